/*
 * Tests for the saved-state block. The file holds two copies of the 136-byte block, 276 bytes in
 * all, and each copy is followed by an 8-bit byte sum and that sum's complement. The tests cover
 * the zero default on a new machine, where fields lie and their byte order, a round trip through a
 * restart, repair of damaged or short files, that a save happens only after a marked change, and
 * the record lookup. The fixture clears the block before each test and closes it after.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "game/Nvr.h"
#include "support/TempFolder.h"

namespace {

const char kFile[] = "variable/NVR.dat";

// One copy as the file stores it: the block, then the low 8 bits of its byte sum, then the
// complement of that sum. An all-zero block gives 0x00 then 0xFF.
std::string Copy(const std::string& block) {
  uint8_t sum = 0;
  for (char c : block) sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
  return block + static_cast<char>(sum) + static_cast<char>(~sum);
}

// The same copy twice: 2 × (136 + 2) = 276 bytes for a full block.
std::string FileOf(const std::string& block) { return Copy(block) + Copy(block); }

// The in-memory block's raw bytes in host layout, compared directly with what the file holds.
std::string BlockBytes() { return std::string(reinterpret_cast<const char*>(&Nvr), sizeof Nvr); }

// The state after one game on a fresh machine at 50p (STAKE 2).
void SetOneGameFixture() {
  // Start from all zeros so only the fields set below differ from the new-machine state.
  Nvr = {};
  Nvr.gsln = 1;
  Nvr.pools[1].value = 40000;
  Nvr.pools[1].level = 3;
  Nvr.pools[4].value = 12500;
  Nvr.pools[4].level = 3;
  Nvr.pools[5].value = 6000;
  Nvr.pools[5].level = 3;
  Nvr.jackpot.spreadStake = 1;
}

class NvrTest : public ::testing::Test {
 protected:
  void SetUp() override { Nvr = {}; }
  void TearDown() override { CloseNvr(); }
  TempFolder folder;
};

TEST_F(NvrTest, ANewMachineWritesTwoZeroCopies) {
  OpenNvr();
  // A missing file gives result 3, as the short and empty files below do, and the zero default is
  // written at once.
  EXPECT_EQ(NvrLoadResult(), 3);
  std::string expected = FileOf(std::string(136, '\0'));
  ASSERT_EQ(expected.size(), 276u);
  EXPECT_EQ(expected[136], '\x00');
  EXPECT_EQ(expected[137], '\xFF');
  EXPECT_EQ(ReadFileBytes(folder.File(kFile)), expected);
  EXPECT_EQ(Nvr.gsln, 0);
  for (const PoolRecord& p : Nvr.pools) EXPECT_EQ(p.value, 0);
  EXPECT_EQ(Nvr.jackpot.released, 0);
  EXPECT_FALSE(FileExists(folder.File("System")));  // the name has a folder of its own
}

TEST_F(NvrTest, FieldsLieAtTheirOffsets) {
  // These offsets fix the file layout: pool records are 16 bytes apart, so changing a field's type
  // or order moves the bytes on disk.
  struct Case {
    size_t offset, expected;
  } cases[] = {
      {offsetof(NvrBlock, gsln), 0},
      {offsetof(NvrBlock, pools) + 16 * 0 + offsetof(PoolRecord, value), 8},
      {offsetof(NvrBlock, pools) + 16 * 5 + offsetof(PoolRecord, level), 16 * 5 + 16},
      {offsetof(NvrBlock, jackpot) + offsetof(JackpotRecord, GamesInLimbo), 104},
      {offsetof(NvrBlock, jackpot) + offsetof(JackpotRecord, released), 108},
      {offsetof(NvrBlock, jackpot) + offsetof(JackpotRecord, spreadStake), 110},
      {offsetof(NvrBlock, jackpot) + offsetof(JackpotRecord, transferPerGame), 112},
      {offsetof(NvrBlock, jackpot) + offsetof(JackpotRecord, gamesLeft), 128},
  };
  for (const Case& c : cases) EXPECT_EQ(c.offset, c.expected);

  OpenNvr();
  Nvr.gsln = 0x0102;
  Nvr.pools[2].value = 0x1122334455667788LL;
  Nvr.pools[2].level = 6;
  Nvr.jackpot.GamesInLimbo = 1201;
  Nvr.jackpot.released = 1;
  Nvr.jackpot.transferPerGame[3] = -7;
  Nvr.jackpot.gamesLeft[1] = 300;
  MarkNvrDirty();
  SaveNvr();
  std::string bytes = ReadFileBytes(folder.File(kFile));
  ASSERT_EQ(bytes.size(), 276u);
  const auto at = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  EXPECT_EQ(at(0), 0x02);
  EXPECT_EQ(at(1), 0x01);
  // Pool 2's value starts at 8 + 2 × 16 = 40 and fills bytes 40 to 47, low byte first.
  EXPECT_EQ(at(40), 0x88);  // pool 2 value, little-endian
  EXPECT_EQ(at(47), 0x11);
  EXPECT_EQ(at(48), 6);  // pool 2 level
  EXPECT_EQ(at(104), 1201 & 0xFF);
  EXPECT_EQ(at(105), 1201 >> 8);
  EXPECT_EQ(at(108), 1);
  // transferPerGame starts at 112 with 4-byte entries, so entry 3 is at 124. -7 in two's
  // complement little-endian is F9 FF FF FF.
  EXPECT_EQ(at(124), 0xF9);  // transfer for stake pool 3 = -7
  EXPECT_EQ(at(127), 0xFF);
  EXPECT_EQ(at(130), 300 & 0xFF);
  // The second copy's block starts at 138, after the first block and its two check bytes.
  EXPECT_EQ(bytes.substr(138, 136), bytes.substr(0, 136));
}

TEST_F(NvrTest, OneGameSurvivesARestartByteForByte) {
  OpenNvr();
  SetOneGameFixture();
  MarkNvrDirty();
  SaveNvr();
  std::string bytes = ReadFileBytes(folder.File(kFile));
  EXPECT_EQ(bytes, FileOf(BlockBytes()));
  // For this fixture the byte sum is 0x72 and the complement 0x8D; together they always add to
  // 0xFF.
  EXPECT_EQ(static_cast<uint8_t>(bytes[136]), 0x72);
  EXPECT_EQ(static_cast<uint8_t>(bytes[137]), 0x8D);
  EXPECT_EQ(static_cast<uint8_t>(bytes[274]), 0x72);
  EXPECT_EQ(static_cast<uint8_t>(bytes[275]), 0x8D);
  CloseNvr();

  Nvr = {};
  OpenNvr();
  EXPECT_EQ(NvrLoadResult(), 0);
  EXPECT_EQ(Nvr.gsln, 1);
  EXPECT_EQ(Nvr.pools[1].value, 40000);
  EXPECT_EQ(Nvr.pools[5].level, 3);
  EXPECT_EQ(Nvr.jackpot.spreadStake, 1);
  // Loading a good file leaves it byte-for-byte as it was.
  EXPECT_EQ(ReadFileBytes(folder.File(kFile)), bytes);
}

TEST_F(NvrTest, DamagedCopiesAreRepairedOrDefaulted) {
  SetOneGameFixture();
  const std::string good = FileOf(BlockBytes());
  const std::string zeros = FileOf(std::string(136, '\0'));
  struct Case {
    const char* what;
    std::string file;
    int result;
    std::string after;
  } cases[] = {
      {"copy 1 has a changed byte", [&] { std::string s = good; s[24] ^= 0x01; return s; }(), 0, good},
      {"copy 1 has a wrong sum", [&] { std::string s = good; s[136] = 0x71; return s; }(), 0, good},
      {"copy 1 has a wrong complement", [&] { std::string s = good; s[137] = 0x00; return s; }(), 0, good},
      {"copy 2 damaged only", [&] { std::string s = good; s[200] ^= 0x40; return s; }(), 0,
       [&] { std::string s = good; s[200] ^= 0x40; return s; }()},
      {"both copies damaged", [&] { std::string s = good; s[3] = 9; s[141] = 9; return s; }(), 5, zeros},
      {"copy 2 missing after a bad copy 1", [&] { std::string s = good.substr(0, 138); s[0] = 5; return s; }(), 5,
       zeros},
      {"shorter than one block", good.substr(0, 100), 3, zeros},
      {"empty", "", 3, zeros},
  };
  // If the first copy is bad and the second good, the file is rewritten from the second. If only
  // the second copy is damaged, the file is left as is with result 0. If both are bad, the result
  // is 5 and zeros are written. A file shorter than one block counts as missing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::mkdir("variable", 0777);
    WriteFileBytes(folder.File(kFile), c.file);
    Nvr = {};
    OpenNvr();
    EXPECT_EQ(NvrLoadResult(), c.result);
    EXPECT_EQ(ReadFileBytes(folder.File(kFile)), c.after);
    // After every load the block is either the full good state or all zeros, never a mix.
    EXPECT_EQ(FileOf(BlockBytes()), c.result == 0 ? good : zeros);
    CloseNvr();
  }
}

TEST_F(NvrTest, SavingWithoutAChangeWritesNothing) {
  OpenNvr();
  Nvr.gsln = 4;
  MarkNvrDirty();
  EXPECT_TRUE(IsNvrDirty());
  SaveNvr();
  EXPECT_FALSE(IsNvrDirty());
  // With the file removed, the second save shows whether anything is written when no change was
  // marked.
  ASSERT_EQ(::unlink(kFile), 0);
  SaveNvr();
  EXPECT_FALSE(FileExists(folder.File(kFile)));
  Nvr.gsln = 5;  // changed but not marked: still not written
  CloseNvr();
  EXPECT_FALSE(FileExists(folder.File(kFile)));
}

TEST_F(NvrTest, CloseSavesAMarkedChangeAndAFailedSaveIsRetried) {
  OpenNvr();
  Nvr.pools[0].value = 123;
  MarkNvrDirty();
  ASSERT_EQ(::mkdir("variable/NVR.dat.tmp", 0777), 0);  // the write cannot happen
  SaveNvr();
  // A failed save keeps the dirty mark and leaves the old file in place, so the close below
  // retries it.
  EXPECT_TRUE(IsNvrDirty());
  EXPECT_EQ(ReadFileBytes(folder.File(kFile)), FileOf(std::string(136, '\0')));
  ::rmdir("variable/NVR.dat.tmp");
  CloseNvr();
  EXPECT_FALSE(IsNvrDirty());
  EXPECT_EQ(ReadFileBytes(folder.File(kFile)), FileOf(BlockBytes()));
}

TEST_F(NvrTest, RecordsPointIntoTheBlock) {
  // Record 0 is the pool array and record 1 the jackpot record; indices out of range on either
  // side give null.
  EXPECT_EQ(GetNvrRecord(0), static_cast<void*>(Nvr.pools));
  EXPECT_EQ(GetNvrRecord(1), static_cast<void*>(&Nvr.jackpot));
  EXPECT_EQ(GetNvrRecord(2), nullptr);
  EXPECT_EQ(GetNvrRecord(-1), nullptr);
}

}  // namespace
