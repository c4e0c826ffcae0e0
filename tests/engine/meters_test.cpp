#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "engine/Log.h"
#include "engine/Meters.h"
#include "engine/RecordSaves.h"
#include "platform/HostPath.h"
#include "support/TempFolder.h"

namespace {

const char kFile[] = "System/Game.mtr";

std::string Le64(int64_t v) {
  std::string s(8, '\0');
  for (int i = 0; i < 8; ++i) s[i] = static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF);
  return s;
}

TEST(MeterBank, FirstStartCreatesTheFileWithZeros) {
  TempFolder folder;
  MeterBank bank(kMeterCount);
  EXPECT_FALSE(bank.HasValues());
  EXPECT_EQ(bank.Get(0), 0);
  bank.Load();
  EXPECT_EQ(ReadFileBytes(folder.File(kFile)), std::string(6216, '\0'));
  for (int id = 0; id < kMeterCount; ++id) ASSERT_EQ(bank.Get(static_cast<uint16_t>(id)), 0) << id;
}

TEST(MeterBank, OutOfRangeIdsReadZeroAndAreNotWritten) {
  TempFolder folder;
  MeterBank bank(kMeterCount);
  bank.Load();
  bank.Set(776, 9);
  for (uint16_t id : {uint16_t{777}, uint16_t{778}, uint16_t{0xFFFF}}) {
    bank.Add(id, 5);
    bank.Set(id, 7);
    bank.Increment(id);
    EXPECT_EQ(bank.Get(id), 0);
    EXPECT_EQ(bank.GetInt(id), 0);
    EXPECT_EQ(bank.GetFloat(id), 0.0f);
  }
  bank.Close();
  std::string bytes = ReadFileBytes(folder.File(kFile));
  EXPECT_EQ(bytes, std::string(6208, '\0') + Le64(9));
}

TEST(MeterBank, ReadsAsIntegerLowBitsAndFloat) {
  TempFolder folder;
  MeterBank bank(kMeterCount);
  bank.Load();
  struct Case {
    int64_t value;
    int asInt;
    float asFloat;
  } cases[] = {
      {(int64_t{1} << 32) + 5, 5, 4294967301.0f},
      {(int64_t{1} << 31) + 1, INT32_MIN + 1, 2147483649.0f},
      {-3, -3, -3.0f},
      {123456, 123456, 123456.0f},
  };
  for (const Case& c : cases) {
    bank.Set(meter::kMoneyIn, c.value);
    EXPECT_EQ(bank.GetInt(meter::kMoneyIn), c.asInt) << c.value;
    EXPECT_EQ(bank.GetFloat(meter::kMoneyIn), c.asFloat) << c.value;
  }
}

TEST(MeterBank, ARunSurvivesARestartByteForByteAndTheNextRunStartsAtZero) {
  TempFolder folder;
  std::string expected(6216, '\0');
  {
    MeterBank bank(kMeterCount);
    bank.Load();
    EXPECT_EQ(bank.dirty, 0);
    bank.Increment(meter::kGamesPlayed);
    bank.Increment(meter::kGamesPlayed);
    bank.Add(meter::kMoneyIn, 100);
    bank.Add(meter::kMoneyOut, -250);  // signed meters stay signed
    bank.Set(meter::kPunchPickTotal, INT64_MAX);
    bank.Add(meter::kPoolLevelBase + 8 * 5 + 3, 1);
    EXPECT_EQ(bank.dirty, 1);
    // Nothing reaches the disk before the end of the run.
    EXPECT_EQ(ReadFileBytes(folder.File(kFile)), expected);
  }  // the destructor closes the bank, which is the only save
  expected.replace(0, 8, Le64(2));
  expected.replace(8, 8, Le64(100));
  expected.replace(16, 8, Le64(-250));
  expected.replace(8 * 774, 8, Le64(INT64_MAX));
  expected.replace(8 * 121, 8, Le64(1));
  EXPECT_EQ(ReadFileBytes(folder.File(kFile)), expected);
  EXPECT_FALSE(FileExists(folder.File("System/Game.mtr.tmp")));

  MeterBank next(kMeterCount);
  next.Load();
  EXPECT_EQ(next.Get(meter::kGamesPlayed), 2);
  EXPECT_EQ(next.Get(meter::kMoneyOut), -250);
  EXPECT_EQ(next.Get(meter::kPunchPickTotal), INT64_MAX);
  EXPECT_EQ(ReadFileBytes(folder.File(kFile)), expected);  // loading writes nothing
  next.Reset();
  EXPECT_EQ(next.Get(meter::kGamesPlayed), 0);
  EXPECT_EQ(next.Get(meter::kPunchPickTotal), 0);
  EXPECT_EQ(ReadFileBytes(folder.File(kFile)), std::string(6216, '\0'));
  next.Close();
  next.Close();  // a second close has nothing to save
  EXPECT_FALSE(next.HasValues());
}

TEST(MeterBank, ShortAndLongFilesAreReadAsFarAsTheyGo) {
  TempFolder folder;
  ::mkdir("System", 0777);
  struct Case {
    const char* what;
    std::string file;
    int64_t m0, m1, m2, m776;
  } cases[] = {
      {"empty", "", 0, 0, 0, 0},
      {"two values and a torn third", Le64(7) + Le64(-8) + "\x05\x00\x00", 7, -8, 0, 0},
      {"longer than the bank", Le64(1) + std::string(8 * 775, '\0') + Le64(42) + Le64(99) + "xyz", 1, 0, 0, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(folder.File(kFile), c.file);
    MeterBank bank(kMeterCount);
    bank.Load();
    EXPECT_EQ(bank.Get(0), c.m0);
    EXPECT_EQ(bank.Get(1), c.m1);
    EXPECT_EQ(bank.Get(2), c.m2);
    EXPECT_EQ(bank.Get(776), c.m776);
  }
}

TEST(MeterBank, LoadClearsAwayWhatACutSaveLeftBehind) {
  TempFolder folder;
  ::mkdir("System", 0777);
  const std::string meters = Le64(9) + std::string(8 * 776, '\0');
  WriteFileBytes(folder.File(kFile), meters);
  WriteFileBytes(folder.File("System/Game.mtr.tmp"), Le64(1));  // a save cut before its rename
  MeterBank bank(kMeterCount);
  bank.Load();
  EXPECT_EQ(bank.Get(0), 9);  // the whole old file counts
  EXPECT_FALSE(FileExists(folder.File("System/Game.mtr.tmp")));
  EXPECT_EQ(ReadFileBytes(folder.File(kFile)), meters);
}

// A save that fails keeps the old file, is told once (standard error and
// the game log, with the file and the reason) however often it fails again,
// and holds the records back until a save works.
TEST(MeterBank, AFailedSaveKeepsTheOldFileAndIsToldOnce) {
  TempFolder folder;
  GameLog().ResetRun();
  ResetRecordSavesForTest();
  MeterBank bank(kMeterCount);
  bank.Load();
  bank.Set(meter::kGamesPlayed, 5);
  // A folder where the temporary file must go makes the write fail.
  ASSERT_EQ(::mkdir("System/Game.mtr.tmp", 0777), 0);
  testing::internal::CaptureStderr();
  bank.Save();
  bank.Save();
  bank.RetryFailedSave();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadFileBytes(folder.File(kFile)), std::string(6216, '\0'));
  EXPECT_FALSE(RecordsSaveable());
  EXPECT_EQ(err, "records: cannot save System/Game.mtr (Is a directory); no stake is taken until it can be saved\n");
  const std::string log = ReadFileBytes(folder.File("System/TraceOutput.txt"));
  const std::string line = "RECORDS - CANNOT SAVE System/Game.mtr - Is a directory\n";
  EXPECT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line), log.rfind(line)) << log;
  EXPECT_EQ(bank.Get(meter::kGamesPlayed), 5);  // the run goes on
  ::rmdir("System/Game.mtr.tmp");
  bank.RetryFailedSave();
  EXPECT_TRUE(RecordsSaveable());
  EXPECT_EQ(ReadFileBytes(folder.File(kFile)).substr(0, 8), Le64(5));
  EXPECT_NE(ReadFileBytes(folder.File("System/TraceOutput.txt")).find("RECORDS - SAVED AGAIN System/Game.mtr\n"),
            std::string::npos);
  bank.Close();
}

// The records are saved at every game's end. While every save works, the
// bookkeeping of failed saves looks nothing up on the disk: in a simulation
// the records live in memory, and a lookup a game halved its speed.
TEST(MeterBank, GoodSavesWithNothingFailingLookUpNoPath) {
  TempFolder folder;
  GameLog().ResetRun();
  ResetRecordSavesForTest();
  static int lookups;
  lookups = 0;
  platform::HostPathObserver = [](const char*) { ++lookups; };
  NoteRecordSave("System\\Game.mtr", true, 0);
  NoteRecordSave("variable\\NVR.dat", true, 0);
  const bool failing = RecordSaveFailing("System\\Game.mtr");
  platform::HostPathObserver = nullptr;
  EXPECT_FALSE(failing);
  EXPECT_TRUE(RecordsSaveable());
  EXPECT_EQ(lookups, 0);
  // With one file failing, a good save of another leaves that failure standing.
  NoteRecordSave("System\\Game.mtr", false, EACCES);
  NoteRecordSave("variable\\NVR.dat", true, 0);
  EXPECT_TRUE(RecordSaveFailing("System\\Game.mtr"));
  EXPECT_FALSE(RecordSaveFailing("variable\\NVR.dat"));
  EXPECT_FALSE(RecordsSaveable());
  NoteRecordSave("System\\Game.mtr", true, 0);
  EXPECT_TRUE(RecordsSaveable());
}

TEST(MeterBank, AnUnreadableFileIsNotOverwrittenByLoad) {
  TempFolder folder;
  ::mkdir("System", 0777);
  ASSERT_EQ(::mkdir("System/Game.mtr", 0777), 0);  // there, but not a file
  MeterBank bank(kMeterCount);
  bank.Load();
  EXPECT_TRUE(bank.HasValues());
  EXPECT_EQ(bank.Get(0), 0);
  struct stat st;
  ASSERT_EQ(::stat("System/Game.mtr", &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  bank.Close();  // the save fails too, and leaves it alone
  ASSERT_EQ(::stat("System/Game.mtr", &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST(MeterBank, TheGameBankHas777Meters) {
  EXPECT_EQ(GameMeters().Count(), 777);
  EXPECT_EQ(&GameMeters(), &GameMeters());
  EXPECT_FALSE(GameMeters().HasValues());
}

}  // namespace
