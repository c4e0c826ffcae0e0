/*
 * Checks that host paths turn backslashes into slashes, collapse doubled separators and take the
 * on-disk case of folders and files that exist, keeping the written spelling for parts that do
 * not; and that a durable save swaps the whole file.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/HostPath.h"
#include "support/TempFolder.h"

namespace {

TEST(HostPath, SeparatorsAndCaseInsensitiveFallback) {
  TempFolder tmp;
  platform::MakeFolder("Graphics");
  platform::MakeFolder("Graphics/Loading");
  WriteFileBytes("Graphics/Loading/TopScreenLoading.png", "x");
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Graphics\\Loading\\TopScreenLoading.png", "Graphics/Loading/TopScreenLoading.png"},
      {"graphics/LOADING/topscreenloading.PNG", "Graphics/Loading/TopScreenLoading.png"},
      {"GRAPHICS\\missing\\new.txt", "Graphics/missing/new.txt"},  // missing parts kept as written
      {"Sounds\\a.wav", "Sounds/a.wav"},
      {"a\\\\b", "a/b"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::HostPath(c.in), c.out) << c.in;
}

TEST(SaveFileDurably, ReplacesWholeFileAndLeavesNoTemporary) {
  TempFolder tmp;
  WriteFileBytes("f.bin", "old content");
  ASSERT_TRUE(platform::SaveFileDurably("f.bin", "new", 3));
  EXPECT_EQ(ReadFileBytes("f.bin"), "new");
  EXPECT_FALSE(FileExists("f.bin.tmp"));
  // A missing folder makes the save fail rather than create the path.
  EXPECT_FALSE(platform::SaveFileDurably("no/such/folder/f.bin", "x", 1));
}

}  // namespace
