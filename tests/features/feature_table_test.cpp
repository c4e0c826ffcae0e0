// The feature table and runner against a fake cabinet: the choice of the
// current feature, the booking of a run's win, and the stake-scaled prize.
#include <gtest/gtest.h>

#include <string>

#include "engine/Meters.h"
#include "engine/TouchButtons.h"
#include "features/FeatureTable.h"
#include "game/FeatureState.h"
#include "game/GameOpen.h"
#include "game/Holds.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"
#include "support/GameTestFixture.h"

namespace {

// Each test starts with fresh meters, a reset feature table, no forced feature and the jackpot
// board not over, with MaxWin 20000 and PayoutLimit 5000, so wins of 5000 or more count as at or
// over the limit.
class FeatureRunner : public GameTestFixture {
 protected:
  void SetUp() override {
    StartGameParts();
    GameMeters().Reset();
    ResetFeatureTableForTest();
    ForcedFeature = -1;
    BoardOver = false;
    MaxWin = 20000;
    PayoutLimit = 5000;
    // The ladder's entry 18 is set to MaxWin so it matches the MaxWin value this fixture sets.
    CashLadderPrizes[18] = MaxWin;
  }
  void TearDown() override {
    // ForcedFeature is cleared again on the way out so a forced row cannot carry over into the
    // next test.
    ForcedFeature = -1;
    ResetFeatureTableForTest();
    StopGameParts();
  }
  // Books feature n as if its run had ended with `win` in WinValue (the
  // rows' own runs are tested with their games).
  void Play(int16_t n, int win) {
    // The first call is the start frame and returns false; the second returns true once the ended
    // run has been booked.
    ASSERT_FALSE(RunFeature(0.02f, n));  // start
    EndFeatureRunForTest();              // the run ended
    // WinValue is set only after the start frame, because that frame zeroes it (see
    // StartFrameLogsClearsAndCounts), so the booked win is exactly `win`.
    WinValue = win;
    ASSERT_TRUE(RunFeature(0.02f, n));  // booked
  }
  std::string Log() const { return ReadFileBytes(folder.File("System/TraceOutput.txt")); }
};

TEST_F(FeatureRunner, TitlesAreSixteenCharacters) {
  // Every row's title is exactly 16 characters, the jackpot row has no run function, and row 5 is
  // worth 1500.
  for (const FeatureEntry& row : FeatureTable) EXPECT_EQ(std::string(row.title).size(), 16u) << row.title;
  EXPECT_EQ(FeatureTable[kJackpotFeature].run, nullptr);
  EXPECT_EQ(FeatureTable[5].value, 1500);
}

TEST_F(FeatureRunner, ChooseFeature) {
  struct Case {
    int16_t n;
    int forced;
    int16_t current;
    bool jackpot;
  } cases[] = {
      {0, -1, 0, false}, {10, -1, 10, false}, {11, -1, 11, true}, {15, -1, 11, true},
      {11, 3, 3, false}, {0, 3, 3, false},    {2, 11, 11, true},  {4, 12, 4, false},
  };
  // Traced through the cases: 0 to 10 are taken as given; 11, and 15 above it, become the jackpot
  // row, which sets BoardOver, pays MaxWin and clears the win meter; forced 3 overrides both 11
  // and 0; forced 11 gives the jackpot; forced 12 is ignored and 4 stands.
  for (const Case& c : cases) {
    ForcedFeature = c.forced;
    BoardOver = false;
    // The sentinels 7 and 9 show that a choice other than the jackpot leaves both values
    // untouched.
    WinValue = 7;
    WinMeterValue = 9;
    ChooseFeature(c.n);
    EXPECT_EQ(CurrentFeature, c.current) << c.n << " forced " << c.forced;
    EXPECT_EQ(BoardOver, c.jackpot);
    EXPECT_EQ(WinValue, c.jackpot ? MaxWin : 7);
    EXPECT_EQ(WinMeterValue, c.jackpot ? 0 : 9);
  }
}

TEST_F(FeatureRunner, StartFrameLogsClearsAndCounts) {
  ChooseFeature(5);
  HoldFlags[0] = HoldFlags[3] = HoldFlags[4] = 1;
  WinValue = 300;
  WinMeterValue = 300;
  for (int button : {8, 9, 10, 11, 12, 13}) {
    ShowButton(button);
    SetButtonLampOn(button);
  }
  EXPECT_FALSE(RunFeature(0.02f, 5));
  EXPECT_EQ(HoldFlags[0] + HoldFlags[3], 0);
  EXPECT_EQ(HoldFlags[4], 1);  // the hi-lo reel keeps its hold
  EXPECT_EQ(WinValue, 0);
  EXPECT_EQ(WinMeterValue, 0);
  // Meter 170 + n counts runs of feature n and is already raised on the start frame: 175 for row
  // 5.
  EXPECT_EQ(GameMeters().Get(175), 1);
  // The board's buttons are hidden and unlit while the feature runs.
  for (int button : {8, 9, 10, 11, 12, 13}) {
    EXPECT_FALSE(IsButtonVisible(button)) << button;
    EXPECT_FALSE(IsButtonLampOn(button)) << button;
  }
  // The logged title is the 16-character table entry, leading spaces included.
  EXPECT_NE(Log().find("FEATURE NUMBER 5 TAKEN -   SKILL STOPPER \n"), std::string::npos) << Log();
  EXPECT_EQ(FeatureRunStep(), 1);
}

// Meters 170, 186, 202, 218 and 234 plus n hold count, total, largest, smallest and wins at or
// over PayoutLimit. Traced: 1000, 20000 and 25000 cut to 20000 give total 41000, largest 20000,
// smallest 1000, and two at or over 5000.
TEST_F(FeatureRunner, BookingBelowAtAndAboveMaxWin) {
  const int n = 2;
  Play(n, 1000);
  Play(n, MaxWin);
  Play(n, MaxWin + 5000);
  EXPECT_EQ(WinValue, MaxWin);  // cut to the top
  const MeterBank& m = GameMeters();
  EXPECT_EQ(m.Get(170 + n), 3);
  EXPECT_EQ(m.Get(186 + n), 1000 + 2 * MaxWin);
  EXPECT_EQ(m.Get(202 + n), MaxWin);
  EXPECT_EQ(m.Get(218 + n), 1000);
  EXPECT_EQ(m.Get(234 + n), 2);  // the two at or over the payout limit
  // The next row's total stays 0, so booking writes only row n's slots.
  EXPECT_EQ(m.Get(186 + n + 1), 0);
}

TEST_F(FeatureRunner, SmallestWinRestartsWithEachProgramRun) {
  // A stale smallest of 50 is planted. The first booking replaces it even though 400 is larger,
  // and a later win of 0 then lowers it to 0.
  GameMeters().Set(218 + 4, 50);
  Play(4, 400);
  EXPECT_EQ(GameMeters().Get(218 + 4), 400);  // first win of the run overwrites
  Play(4, 900);
  EXPECT_EQ(GameMeters().Get(218 + 4), 400);
  Play(4, 0);
  EXPECT_EQ(GameMeters().Get(218 + 4), 0);
  EXPECT_EQ(GameMeters().Get(234 + 4), 0);
}

// Rows 11, 12 and -1 have no run: RunFeature returns true at once, zeroes WinValue, touches no
// meter from 170 to 249 and logs nothing.
TEST_F(FeatureRunner, RowWithoutRunEndsAtOnce) {
  for (int16_t n : {int16_t(11), int16_t(12), int16_t(-1)}) {
    WinValue = 500;
    EXPECT_TRUE(RunFeature(0.02f, n)) << n;
    EXPECT_EQ(WinValue, 0);
  }
  for (uint16_t id = 170; id < 250; ++id) EXPECT_EQ(GameMeters().Get(id), 0) << id;
  EXPECT_EQ(Log().find("FEATURE NUMBER"), std::string::npos);
}

TEST_F(FeatureRunner, FeaturePrizeByStakeAndJackpot) {
  PayoutLimit = 2001;
  // Traced: selections 0 and 1 match. Selection 2 gives 1.5 times the prize at positions 1 and 6
  // and twice at 7, and selection 3 gives twice at all three. At selections 2 and 3, positions 12
  // and 13 pay the cabinet jackpot.
  const int16_t positions[6] = {0, 1, 6, 7, 12, 13};
  struct Expect {
    int selection;
    int jackpot;
    uint32_t prize[6];
    uint32_t limit[6];
  } cases[] = {
      {0, 10000, {0, 300, 1500, 2000, 20000, 20000}, {2001, 2001, 2001, 2001, 2001, 2001}},
      {1, 10000, {0, 300, 1500, 2000, 20000, 20000}, {2001, 2001, 2001, 2001, 2001, 2001}},
      {2, 10000, {0, 450, 2250, 4000, 10000, 10000}, {3001, 3001, 3001, 4002, 4002, 4002}},
      {3, 10000, {0, 600, 3000, 4000, 10000, 10000}, {4002, 4002, 4002, 4002, 4002, 4002}},
      {0, 40000, {0, 300, 1500, 2000, 20000, 20000}, {2001, 2001, 2001, 2001, 2001, 2001}},
      {1, 40000, {0, 300, 1500, 2000, 20000, 20000}, {2001, 2001, 2001, 2001, 2001, 2001}},
      {2, 40000, {0, 450, 2250, 4000, 40000, 40000}, {3001, 3001, 3001, 4002, 4002, 4002}},
      {3, 40000, {0, 600, 3000, 4000, 40000, 40000}, {4002, 4002, 4002, 4002, 4002, 4002}},
  };
  for (const Expect& c : cases) {
    StakeSelection = c.selection;
    cabinet.jackpot = c.jackpot;
    for (int i = 0; i < 6; ++i) {
      // Both outputs start at 1, so a prize of 0 at position 0 proves that it was written rather
      // than left alone.
      uint32_t prize = 1, limit = 1;
      GetFeaturePrize(positions[i], &prize, &limit);
      EXPECT_EQ(prize, c.prize[i]) << "stake " << c.selection << " jackpot " << c.jackpot << " position " << positions[i];
      EXPECT_EQ(limit, c.limit[i]) << "stake " << c.selection << " jackpot " << c.jackpot << " position " << positions[i];
    }
  }
  // A small jackpot caps the limit too, but only from 100p.
  cabinet.jackpot = 2500;
  StakeSelection = 2;
  uint32_t prize = 0, limit = 0;
  // At selection 2 the jackpot of 2500 cuts the limit from 3001 to 2500 but leaves the prize of
  // 2250 alone.
  GetFeaturePrize(6, &prize, &limit);
  EXPECT_EQ(prize, 2250u);
  EXPECT_EQ(limit, 2500u);
  StakeSelection = 1;
  ChooseFeature(10);
  // The same values are read through the current feature: row 10 at selection 1 pays 5000, and the
  // limit stays at PayoutLimit, 2001.
  GetCurrentFeaturePrize(&prize, &limit);
  EXPECT_EQ(prize, 5000u);
  EXPECT_EQ(limit, 2001u);
}

}  // namespace
