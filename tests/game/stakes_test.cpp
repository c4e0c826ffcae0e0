// Stakes, category and limits: the STAKE step over the selectable list, the
// per-stake limits and prize rows, the category-C defaults and the RTP level.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/Log.h"
#include "game/InfoPage.h"
#include "game/Stakes.h"
#include "game/Reels.h"
#include "game/WinEvaluation.h"
#include "support/CoreGameFixture.h"
#include "support/FakeCabinet.h"
#include "support/TempFolder.h"

namespace {

// NextStake writes the game log into the fixture's folder.
class StakesTest : public CoreGameTest {};

struct StakeWalk {
  const char* name;
  int jackpot;
  int credit;
  int start;
  std::vector<int> stakes;  // after each press of STAKE
};

class NextStakeTest : public StakesTest, public ::testing::WithParamInterface<StakeWalk> {};

TEST_P(NextStakeTest, WalksTheListSkippingStakesAboveTheCredit) {
  const StakeWalk& w = GetParam();
  cabinet.jackpot = w.jackpot;
  cabinet.credit = w.credit;
  cabinet.StakeSet(w.start);
  FindStakeSelection();
  for (int expected : w.stakes) {
    NextStake();
    EXPECT_EQ(cabinet.StakeGet(), expected);
    EXPECT_EQ(StakePence, expected);
    EXPECT_EQ(GetStakeList()[StakeSelection], expected);
    EXPECT_EQ(CurrentStakeOffset(), GetStakeOffset(expected));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Walks, NextStakeTest,
    ::testing::Values(StakeWalk{"B4Rich", 40000, 10000, 50, {100, 200, 25, 50}},
                      StakeWalk{"B4Credit60", 40000, 60, 25, {50, 25, 50}},
                      StakeWalk{"B4Credit10", 40000, 10, 25, {25, 25}},
                      StakeWalk{"CRich", 10000, 10000, 50, {100, 25, 50}},
                      StakeWalk{"B3Rich", 50000, 10000, 200, {25, 50, 100, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever pressed STAKE (the button or the S key), the step is logged and
// the pay table shows the new stake's prizes.
TEST_F(StakesTest, StakeStepLogsTheOldAndNewStakeAndShowsItsPrizes) {
  cabinet.credit = 500;
  cabinet.StakeSet(50);
  FindStakeSelection();
  PayTableDisplay::Open();
  EXPECT_STREQ(PayTableDisplay::GetRow(0).text, "\xA3" "150.00");
  NextStake();
  const std::string log = ReadFileBytes(folder.File("System/TraceOutput.txt"));
  EXPECT_NE(log.find("INCREMENT STAKE OFFSET - INITIAL STAKE 50\n"), std::string::npos) << log;
  EXPECT_NE(log.find("STAKE OFFSET NOW 2, STAKE = 100\nPAYTABLE RESET\n"), std::string::npos) << log;
  EXPECT_STREQ(PayTableDisplay::GetRow(0).text, "\xA3" "250.00");
  EXPECT_STREQ(PayTableDisplay::GetRow(9).text, "\xA3" "10.00");  // three 9s
}

struct Limits {
  bool categoryC;
  int selection;
  int maxWin;
  int payoutLimit;
  int fourNines;
  int threeCherries;
};

class LimitsTest : public StakesTest, public ::testing::WithParamInterface<Limits> {};

TEST_P(LimitsTest, ApplyStakeSetsTheRowOfTheSelection) {
  const Limits& l = GetParam();
  cabinet.jackpot = l.categoryC ? 10000 : 40000;
  SetCategoryFromJackpot();
  ApplyCategoryDefaults();
  StakeSelection = l.selection;
  ApplyStake(l.selection);
  EXPECT_EQ(MaxWin, l.maxWin);
  EXPECT_EQ(PayoutLimit, l.payoutLimit);
  EXPECT_EQ(CashLadderSize, 18);
  EXPECT_EQ(PrizeTable[19], MaxWin);  // four 9s pay the top prize
  EXPECT_EQ(PrizeTable[1], l.threeCherries);
  EXPECT_EQ(PrizeTable[0], 0);
  EXPECT_EQ(PrizeTable[10], 0);
  for (int n = 1; n <= 9; ++n) {
    EXPECT_EQ(CashLadderPrizes[n], PrizeTable[n]);
    EXPECT_EQ(CashLadderPrizes[9 + n], PrizeTable[10 + n]);
  }
  LoadStakePrizes();
  EXPECT_EQ(PayTable[0].prize, l.fourNines);  // four 9s in the pay table's own row
  EXPECT_EQ(PayTable[17].prize, l.threeCherries);
  EXPECT_EQ(LargePrizeSteps, l.categoryC ? 0 : -1);
}

INSTANTIATE_TEST_SUITE_P(Rows, LimitsTest,
                         ::testing::Values(Limits{false, 0, 10000, 7500, 10000, 100},
                                           Limits{false, 1, 15000, 10000, 15000, 100},
                                           Limits{false, 2, 25000, 15000, 25000, 100},
                                           Limits{false, 3, 40000, 20000, 40000, 100},
                                           Limits{true, 0, 10000, 5000, 10000, 50},
                                           Limits{true, 1, 10000, 5500, 10000, 50},
                                           Limits{true, 2, 10000, 6000, 10000, 100},
                                           Limits{true, 3, 10000, 8000, 10000, 100}));

TEST_F(StakesTest, FirstRowCashLadder) {
  cabinet.jackpot = 40000;
  StakeSelection = 0;
  ApplyStake(0);
  const int expected[19] = {0,    100,  160,  200,  300,  400,  500,  600,  800, 1000,
                            1500, 2000, 2500, 3000, 3500, 4000, 5000, 6000, 10000};
  for (int i = 0; i < 19; ++i) EXPECT_EQ(CashLadderPrizes[i], expected[i]) << i;
}

TEST_F(StakesTest, StakeOutsideTheTables) {
  EXPECT_EQ(GetStakeOffset(30), 1);  // in the table, never in a list
  EXPECT_EQ(GetStakeOffset(999), -1);
  cabinet.StakeSet(30);
  StakeSelection = 2;
  FindStakeSelection();
  EXPECT_EQ(StakeSelection, 0);  // prize rows of 25p; the cabinet keeps 30
  EXPECT_EQ(StakePence, 30);
  FindStakeSelection();
  SetCabinetInterface(nullptr);
  StakeSelection = 2;
  FindStakeSelection();
  EXPECT_EQ(StakeSelection, 0);
}

TEST_F(StakesTest, CategoryFollowsTheJackpot) {
  const int cases[][2] = {{10000, 0}, {40000, 1}, {50000, 2}, {60000, 3}, {5000, 0}};
  for (const auto& c : cases) {
    cabinet.jackpot = c[0];
    SetCategoryIndex(7);
    SetCategoryFromJackpot();
    EXPECT_EQ(GetCategoryIndex(), c[1]) << c[0];
  }
  cabinet.jackpot = 10000;
  EXPECT_EQ(GetStakeCount(), 3);
  cabinet.jackpot = 40000;
  EXPECT_EQ(GetStakeCount(), 4);
}

TEST_F(StakesTest, RtpClampLevelAndFactors) {
  const int clamps[][2] = {{60, 72}, {71, 72}, {72, 72}, {85, 85}, {90, 90}, {95, 90}};
  for (const auto& c : clamps) {
    int percent = c[0];
    ClampRtp(&percent);
    EXPECT_EQ(percent, c[1]);
  }
  ClampRtp(nullptr);
  const int levels[][3] = {{72, 0, 720}, {73, 1, 740}, {79, 4, 800},
                           {80, 4, 800}, {81, 5, 820}, {90, 9, 900}};
  for (const auto& c : levels) {
    cabinet.rtp = c[0];
    UpdateRtpLevel();
    EXPECT_EQ(GetRtpLevel(), c[1]) << c[0];
    EXPECT_EQ(StakePoolFactor.load(), c[2]) << c[0];
    EXPECT_EQ(JackpotPoolFactor.load(), 120);
    EXPECT_EQ(BonusPoolFactor.load(), 250);
  }
}

TEST_F(StakesTest, RtpLevelWaitsForTheInterface) {
  SetCabinetInterface(nullptr);
  ApplyRtp(90);  // the start-up handshake: stored only
  EXPECT_EQ(GetRtpPercent(), 90);
  EXPECT_EQ(StakePoolFactor.load(), 780);
  SetCabinetInterface(&cabinet);
  cabinet.rtp = 90;
  UpdateRtpLevel();
  EXPECT_EQ(StakePoolFactor.load(), 900);
}

// The shell may change the category while the game runs; the change is taken
// between games, as game open would take it, a stake the new category
// does not offer steps down, and the pay table on the top screen shows the
// new prizes at once, as after a STAKE press.
TEST_F(StakesTest, CategoryChangeTakesEffectAsGameOpenWould) {
  struct Step {
    int category;
    int jackpot;
    int stakeAfter;
    int maxWin;          // at that stake
    int fourNines;       // four-of-a-kind row entry 9 of selection 2
    const char* logged;  // "" when nothing changed
    const char* shown[2];  // the pay table's top two amounts (four 9s, four 8s)
  };
  SetCategoryIndex(1);  // opened in B4 at 200p
  cabinet.jackpot = 40000;
  ApplyCategoryDefaults();
  cabinet.credit = 10000;
  cabinet.StakeSet(200);
  FindStakeSelection();
  ApplyStake(StakeSelection);
  EXPECT_FALSE(ApplyCategoryChange());

  PayTableDisplay::Open();
  ASSERT_STREQ(PayTableDisplay::GetRow(0).text, "\xA3" "400.00");

  const Step steps[] = {
      {0, 10000, 100, 10000, 10000, "CATEGORY CHANGED TO C", {"\xA3" "100.00", "\xA3" "80.00"}},
      {0, 10000, 100, 10000, 10000, "", {"\xA3" "100.00", "\xA3" "80.00"}},
      // the B rows are back
      {1, 40000, 100, 25000, 25000, "CATEGORY CHANGED TO B4", {"\xA3" "250.00", "\xA3" "100.00"}},
      // an unknown index is C
      {7, 10000, 100, 10000, 10000, "CATEGORY CHANGED TO C", {"\xA3" "100.00", "\xA3" "80.00"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.category);
    const size_t before = ReadFileBytes(folder.File("System/TraceOutput.txt")).size();
    SetCategoryIndex(step.category);
    cabinet.jackpot = step.jackpot;
    EXPECT_EQ(ApplyCategoryChange(), *step.logged != '\0');
    EXPECT_EQ(cabinet.StakeGet(), step.stakeAfter);
    EXPECT_EQ(GetStakeList()[StakeSelection], step.stakeAfter);
    EXPECT_EQ(MaxWin, step.maxWin);
    EXPECT_EQ(GetFourOfAKindRow(2)[9], step.fourNines);
    const std::string added = ReadFileBytes(folder.File("System/TraceOutput.txt")).substr(before);
    EXPECT_EQ(added, *step.logged ? std::string(step.logged) + "\nPAYTABLE RESET\n" : std::string());
    EXPECT_STREQ(PayTableDisplay::GetRow(0).text, step.shown[0]);
    EXPECT_STREQ(PayTableDisplay::GetRow(1).text, step.shown[1]);
  }
}

}  // namespace
