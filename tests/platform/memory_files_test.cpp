// The in-memory file layer: the game's own writes (game log, persistent
// blocks, meter bank) reach it and never the disk while it is installed.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Meters.h"
#include "platform/MemoryFiles.h"
#include "support/TempFolder.h"

namespace {

class MemoryFilesTest : public ::testing::Test {
 protected:
  // Each test installs the memory layer and TearDown takes it away again with nullptr, so later
  // tests write to the disk once more.
  void SetUp() override { platform::SetFileLayer(&memory); }
  void TearDown() override { platform::SetFileLayer(nullptr); }

  // Regular files on disk below the test folder (folders may be made).
  int FilesOnDisk() const {
    // Only regular files count, so the folders that the test folder or the code makes do not break
    // the zero expected at the end.
    int count = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder.Path())) {
      if (e.is_regular_file()) ++count;
    }
    return count;
  }

  TempFolder folder;
  platform::MemoryFiles memory;
};

TEST_F(MemoryFilesTest, OneFileWhateverTheSpelling) {
  // Saved under one spelling, the file is then read under others: lookup ignores case, the kind of
  // separator and doubled separators, while a shorter name such as "NVR.da" is a different file.
  ASSERT_TRUE(memory.Save("variable\\NVR.dat", "abc", 3));
  std::string out;
  for (const char* spelling : {"variable\\NVR.dat", "variable/nvr.DAT", "VARIABLE\\\\nvr.dat"}) {
    ASSERT_TRUE(memory.Read(spelling, out)) << spelling;
    EXPECT_EQ(out, "abc") << spelling;
  }
  EXPECT_FALSE(memory.Read("variable\\NVR.da", out));
  EXPECT_TRUE(memory.Remove("Variable/NVR.dat"));
  EXPECT_FALSE(memory.Exists("variable\\NVR.dat"));
}

TEST_F(MemoryFilesTest, AppendTruncatesOnRequestAndKeepsTheNewestBytesUnderItsCap) {
  memory.Append("log.txt", "old\n", 4, false, true);
  // With truncation asked for, this append drops the earlier "old\n", so only "one\ntwo\n" is left
  // afterwards.
  memory.Append("log.txt", "one\n", 4, true, true);
  memory.Append("log.txt", "two\n", 4, false, true);
  std::string out;
  ASSERT_TRUE(memory.Read("log.txt", out));
  EXPECT_EQ(out, "one\ntwo\n");
  memory.SetAppendCap(16);
  // Ten 11-byte lines make 110 bytes, but under the 16-byte cap at most 16 are kept, and they end
  // with the newest whole line.
  for (int i = 0; i < 10; ++i) memory.Append("log.txt", "0123456789\n", 11, false, false);
  ASSERT_TRUE(memory.Read("log.txt", out));
  EXPECT_LE(out.size(), 16u);
  EXPECT_EQ(out.substr(out.size() - 11), "0123456789\n");
}

TEST_F(MemoryFilesTest, GameLogBlocksAndMetersStayInMemory) {
  LogFile log("System\\TraceOutput.txt", false);
  log.Printf("FIRST %d\n", 1);
  // A line far longer than a short line still reaches the layer whole.
  log.Printf("%s\n", std::string(2000, 'x').c_str());  // longer than a short line
  std::string text;
  ASSERT_TRUE(memory.Read("System\\TraceOutput.txt", text));
  EXPECT_EQ(text, "FIRST 1\n" + std::string(2000, 'x') + "\n");
  log.Delete();
  EXPECT_FALSE(memory.Exists("System\\TraceOutput.txt"));

  uint8_t block[4] = {1, 2, 3, 4};
  {
    PersistentBlock nvr("variable\\NVR.dat", block, 4, nullptr);
    EXPECT_EQ(nvr.LastLoadResult(), 3);  // not there: made, and the defaults saved
    block[0] = 9;
    ASSERT_TRUE(nvr.Save());
  }
  ASSERT_TRUE(memory.Read("variable\\NVR.dat", text));
  // The stored record is 12 bytes for the 4-byte block, and its first byte is the block's first
  // byte.
  ASSERT_EQ(text.size(), 12u);
  EXPECT_EQ(static_cast<uint8_t>(text[0]), 9);
  uint8_t again[4] = {};
  PersistentBlock reload("variable\\NVR.dat", again, 4, nullptr);
  EXPECT_EQ(reload.LastLoadResult(), 0);
  EXPECT_EQ(again[0], 9);

  MeterBank meters(4);
  meters.Load();
  meters.Add(1, 50);
  meters.Save();
  ASSERT_TRUE(memory.Read("System\\Game.mtr", text));
  // Four meters save as 32 bytes, 8 for each meter, so meter 1's value of 50 lies at byte 8.
  ASSERT_EQ(text.size(), 32u);
  EXPECT_EQ(static_cast<uint8_t>(text[8]), 50);
  meters.Close();

  // All these writes stayed in memory, and no file reached the disk.
  EXPECT_EQ(FilesOnDisk(), 0);
}

}  // namespace
