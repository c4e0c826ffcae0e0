/*
 * Checks the file helpers inside a temporary working folder: path normalising and prefix
 * resolution, folder creation, case-insensitive opening, and PersistentBlock, which keeps a
 * fixed-size block as two checked copies in one file. GoodFile builds a valid file, and the block
 * tests damage or cut it, then compare both the loaded bytes and the file left on disk. The load
 * results seen here are 0 for a good load, 1 for no block memory, 3 for a missing or too short
 * file and 5 when both copies are bad.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "engine/Files.h"
#include "engine/Log.h"
#include "platform/HostPath.h"
#include "support/TempFolder.h"

namespace {

// NormalisePath works in place, so the input is first copied into a kMaxPath buffer.
std::string Normalised(const char* in) {
  char buf[kMaxPath];
  std::snprintf(buf, sizeof buf, "%s", in);
  NormalisePath(buf);
  return buf;
}

std::string Resolved(const char* in) {
  char out[kMaxPath];
  ResolvePath(in, out);
  return out;
}

// Every separator becomes a backslash and repeats collapse, except a leading pair; '.' components
// go and each '..' drops the component before it, so x\y\z\..\..\w loses z, then y, leaving x\w.
TEST(Paths, NormaliseTable) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Graphics//Video/../Fonts/./System.bff", "Graphics\\Fonts\\System.bff"},
      {"a\\b\\..\\c", "a\\c"},
      {"a//b///c/", "a\\b\\c"},
      {"\\\\server\\share", "\\\\server\\share"},
      {"a\\..\\b", "a\\..\\b"},  // no separator precedes the first component
      {"a\\.hidden\\x", "a\\.hidden\\x"},
      {"a\\.\\b", "a\\b"},
      {"x\\y\\z\\..\\..\\w", "x\\w"},
      {"Sounds\\", "Sounds"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Normalised(c.in), c.out) << c.in;
}

// A tilde is dropped with nothing added, while each $NAME:: prefix becomes one leading backslash,
// even before a backslash already there, and the rest is then normalised.
TEST(Paths, ResolveDropsTildeAndRootsPrefixes) {
  EXPECT_EQ(Resolved("~Sounds/a.wav"), "Sounds\\a.wav");
  EXPECT_EQ(Resolved("$DATA_ROOT::Sounds\\a.wav"), "\\Sounds\\a.wav");
  EXPECT_EQ(Resolved("$MY_DOCUMENTS::\\x.dat"), "\\x.dat");
  EXPECT_EQ(Resolved("$MY_APP_DOCUMENTS::y/../z.dat"), "\\z.dat");
}

// The last component is taken as a file name: the folders above it are made, with either
// separator, but the file itself is not.
TEST(Paths, MakePathCreatesFoldersButNotTheFile) {
  TempFolder tmp;
  MakePath("System\\TraceOutput.txt");
  struct stat st;
  EXPECT_EQ(stat("System", &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_FALSE(FileExists("System/TraceOutput.txt"));
  MakePath("deep/er//folder\\file.bin");
  EXPECT_TRUE(FileExists("deep/er/folder"));
  EXPECT_FALSE(FileExists("deep/er/folder/file.bin"));
}

TEST(Paths, OpenFileRetryFindsFilesInAnyCase) {
  TempFolder tmp;
  MakePath("Graphics\\Fonts\\x");
  WriteFileBytes("Graphics/Fonts/System.bff", "abc");
  FileHandle h;
  ASSERT_TRUE(OpenFileRetry("graphics\\FONTS\\system.BFF", &h));
  char buf[8] = {};
  EXPECT_EQ(h.Read(buf, sizeof buf), 3u);
  EXPECT_EQ(h.Size(), 3);
  EXPECT_TRUE(h.Close());
  EXPECT_FALSE(h.IsOpen());
  EXPECT_FALSE(OpenFileRetry("Graphics\\Fonts\\missing.bff", &h));
  EXPECT_FALSE(OpenFileRetry("Graphics\\Fonts", &h));  // a folder is not a file
}

struct Block {
  uint8_t bytes[8];
};

void FillDefaults(void* block, int length) { std::memset(block, 0x11, static_cast<size_t>(length)); }

// A valid file is the 8 bytes, their sum mod 256 and that sum's complement, written twice: 20
// bytes, with copy 2 starting at offset 10. For {1, ..., 7, 200} the sum is 228 and its complement
// 27.
std::string GoodFile(const uint8_t (&b)[8]) {
  uint8_t sum = 0;
  for (uint8_t v : b) sum = static_cast<uint8_t>(sum + v);
  std::string copy(reinterpret_cast<const char*>(b), 8);
  copy += static_cast<char>(sum);
  copy += static_cast<char>(~sum);
  return copy + copy;
}

// A bare name goes into System with .dat added, a name with a folder is kept as given, and
// construction alone creates the file.
TEST(PersistentBlock, NamesGoToSystemAndGetDat) {
  TempFolder tmp;
  Block b{};
  PersistentBlock a("Reels", &b, 8, nullptr);
  EXPECT_STREQ(a.FileName(), "System\\Reels.dat");
  PersistentBlock c("variable\\NVR.dat", &b, 8, nullptr);
  EXPECT_STREQ(c.FileName(), "variable\\NVR.dat");
  EXPECT_TRUE(FileExists("variable/NVR.dat"));
}

TEST(PersistentBlock, FreshFileGetsDefaultsWrittenTwice) {
  TempFolder tmp;
  Block b{};
  PersistentBlock p("Blk", &b, 8, FillDefaults);
  EXPECT_EQ(p.LastLoadResult(), 3);
  const uint8_t expect[8] = {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
  EXPECT_EQ(ReadFileBytes("System/Blk.dat"), GoodFile(expect));
  EXPECT_EQ(std::memcmp(b.bytes, expect, 8), 0);
}

// Byte 2 lies in copy 1, so the block comes from copy 2 and the file is rewritten whole, still
// with result 0.
TEST(PersistentBlock, DamagedCopyIsRepairedFromTheOther) {
  TempFolder tmp;
  MakePath("System\\x");
  const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 200};
  std::string good = GoodFile(data);
  std::string bad1 = good;
  bad1[2] ^= 0x40;  // copy 1 damaged
  WriteFileBytes("System/Blk.dat", bad1);
  Block b{};
  PersistentBlock p("Blk", &b, 8, FillDefaults);
  EXPECT_EQ(p.LastLoadResult(), 0);
  EXPECT_EQ(std::memcmp(b.bytes, data, 8), 0);
  EXPECT_EQ(ReadFileBytes("System/Blk.dat"), good);

  std::string bad2 = good;
  bad2[12] ^= 1;  // copy 2 damaged, copy 1 good: file left as it is
  WriteFileBytes("System/Blk.dat", bad2);
  EXPECT_EQ(p.Load(), 0);
  EXPECT_EQ(ReadFileBytes("System/Blk.dat"), bad2);
}

// Byte 0 spoils copy 1 and byte 10, the first byte of copy 2, spoils the other.
TEST(PersistentBlock, BothCopiesBadGiveDefaults) {
  TempFolder tmp;
  MakePath("System\\x");
  const uint8_t data[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  std::string bad = GoodFile(data);
  bad[0] ^= 1;
  bad[10] ^= 1;
  WriteFileBytes("System/Blk.dat", bad);
  Block b{};
  GameLog().ResetRun();
  PersistentBlock p("Blk", &b, 8, FillDefaults);
  EXPECT_EQ(p.LastLoadResult(), 5);
  EXPECT_EQ(b.bytes[0], 0x11);
  EXPECT_EQ(ReadFileBytes("System/Blk.dat").size(), 20u);
  // The reset is in the game log, once.
  EXPECT_EQ(ReadFileBytes("System/TraceOutput.txt"), "PERSISTENT BLOCK - BAD, RESET TO DEFAULTS System\\Blk.dat\n");
}

TEST(PersistentBlock, FileCutAtEveryLength) {
  TempFolder tmp;
  MakePath("System\\x");
  const uint8_t data[8] = {10, 20, 30, 40, 50, 60, 70, 80};
  const std::string good = GoodFile(data);
  for (size_t cut = 0; cut < good.size(); ++cut) {
    WriteFileBytes("System/Blk.dat", good.substr(0, cut));
    Block b{};
    PersistentBlock p("Blk", &b, 8, FillDefaults);
    // Under 8 bytes copy 1 has no full data and the file counts as fresh (3); at 8 or 9 the data
    // is there without both check bytes (5); from 10 on copy 1 is complete and good (0), and the
    // short copy 2 is left as it is.
    int expected = cut < 8 ? 3 : (cut < 10 ? 5 : 0);
    EXPECT_EQ(p.LastLoadResult(), expected) << "cut at " << cut;
    if (expected == 0) {
      EXPECT_EQ(std::memcmp(b.bytes, data, 8), 0);
    } else {
      EXPECT_EQ(b.bytes[0], 0x11) << "cut at " << cut;
    }
    // Defaults are written back as a complete file; a good copy 1 leaves the file alone.
    EXPECT_EQ(ReadFileBytes("System/Blk.dat").size(), expected == 0 ? cut : 20u) << "cut at " << cut;
  }
}

// 15 bytes leave copy 2 only 5 of its 10, so a damaged copy 1 has nothing to fall back on.
TEST(PersistentBlock, CopyOneBadAndCopyTwoCutShortCountsAsBothBad) {
  TempFolder tmp;
  MakePath("System\\x");
  const uint8_t data[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  std::string f = GoodFile(data).substr(0, 15);
  f[0] ^= 1;
  WriteFileBytes("System/Blk.dat", f);
  Block b{};
  PersistentBlock p("Blk", &b, 8, FillDefaults);
  EXPECT_EQ(p.LastLoadResult(), 5);
}

TEST(PersistentBlock, SaveInterruptedBeforeRenameKeepsTheOldFile) {
  TempFolder tmp;
  Block b{};
  PersistentBlock p("Blk", &b, 8, FillDefaults);
  const std::string before = ReadFileBytes("System/Blk.dat");
  // The hook is cleared straight after the failed save so it cannot reach the later ones.
  platform::BeforeRenameHook = [] { return false; };
  b.bytes[0] = 0x77;
  EXPECT_FALSE(p.Save());
  platform::BeforeRenameHook = nullptr;
  EXPECT_EQ(ReadFileBytes("System/Blk.dat"), before);
  EXPECT_FALSE(FileExists("System/Blk.dat.tmp"));
  EXPECT_NE(ReadFileBytes("System/TraceOutput.txt").find("PERSISTENT BLOCK - SAVE FAILED"), std::string::npos);
  // A leftover temporary file from a cut save does not disturb the load,
  // and the load clears it away.
  WriteFileBytes("System/Blk.dat.tmp", "garbage");
  Block c{};
  // With no defaults function this block still gets 0x11, read from the good copy 1 that the first
  // block wrote.
  PersistentBlock q("Blk", &c, 8, nullptr);
  EXPECT_EQ(q.LastLoadResult(), 0);
  EXPECT_EQ(c.bytes[0], 0x11);
  EXPECT_FALSE(FileExists("System/Blk.dat.tmp"));
  EXPECT_EQ(ReadFileBytes("System/Blk.dat"), before);
  EXPECT_TRUE(p.Save());
  EXPECT_EQ(ReadFileBytes("System/Blk.dat").size(), 20u);
}

TEST(PersistentBlock, NoMemoryIsResultOne) {
  TempFolder tmp;
  PersistentBlock p("Blk", nullptr, 8, nullptr);
  EXPECT_EQ(p.LastLoadResult(), 1);
}

}  // namespace
