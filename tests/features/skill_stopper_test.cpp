// SKILL STOPPER in-process through the runner: the turning point's draw and
// its bound, the slip back, START and the 30 s stop (also in fast mode), the
// fast-mode stop and the booking of the rung's value.
#include <gtest/gtest.h>

#include "engine/FastMode.h"
#include "features/SkillStopper.h"
#include "game/LampGroups.h"
#include "support/FeatureGameFixture.h"
#include "support/ScriptedDraws.h"
#include "support/SeededDraws.h"

namespace {

class SkillStopperTest : public FeatureGameFixture {
 protected:
  void SetUp() override {
    SkillStopper::ResetForTest();
    OpenRow(5, {"SkillStopper-Offer.wav", "LadderStep.wav", "Stop.wav"});
  }
  void TearDown() override {
    SetCategoryIndex(1);
    CloseRow();
  }
  void Release(bool on) { GetJackpotRecord()->released = on ? 1 : 0; }
  static bool RowLit(int r) { return IsLampLit(LampGroup::LampId(CashLadderLamps, r, 0)); }
};

TEST_F(SkillStopperTest, TurningPointStaysBelowThePayoutLimitUnlessReleased) {
  struct Case {
    int category, maxWin, limit;
    bool released;
    int low, high;
  } cases[] = {
      {1, 20000, 7500, false, 6, 15}, {0, 10000, 5000, false, 6, 14}, {1, 25000, 10000, false, 6, 16},
      {1, 20000, 5000, true, 14, 18},
  };
  SeedGameDraws(11);
  for (const Case& c : cases) {
    SetCategoryIndex(c.category);
    MaxWin = c.maxWin;
    PayoutLimit = c.limit;
    Release(c.released);
    int seen[19] = {};
    for (int i = 0; i < 3000; ++i) {
      const int t = SkillStopper::TargetRung();
      ASSERT_GE(t, c.low) << c.category << " " << c.maxWin;
      ASSERT_LE(t, c.high) << c.category << " " << c.maxWin;
      if (!c.released) {
        ASSERT_LT(GetPrizeValue(t), PayoutLimit);
      }
      ++seen[t];
    }
    EXPECT_GT(seen[c.high], 0) << "the highest rung below the limit is reached";
  }
  Release(false);
}

TEST_F(SkillStopperTest, TargetDrawsGiveUpAtRungSix) {
  PayoutLimit = 100;  // every turning point is worth more
  EXPECT_EQ(SkillStopper::TargetRung(), 6);
  EXPECT_NE(Log().find("SKILL STOPPER - DRAW LIMIT - TARGET\n"), std::string::npos);
}

TEST_F(SkillStopperTest, TargetDrawsByCategory) {
  struct Case {
    int category, maxWin;
    std::vector<int> script;
    int target;
  } cases[] = {
      {1, 20000, {2, 89, 0, 84, 4}, 13},  // 8 -> 8 (redrawn as 0 + 8) -> 13
      {1, 20000, {5, 85}, 11},            // 11 kept
      {1, 20000, {12}, 18},
      {0, 20000, {1, 89, 1, 84, 3}, 11},  // category C: 7 -> 8 -> 11
      {1, 25000, {4, 59, 0}, 6},          // 14 redrawn as 6 with 60 %
      {1, 25000, {3}, 13},
  };
  for (const Case& c : cases) {
    SetCategoryIndex(c.category);
    MaxWin = c.maxWin;
    PayoutLimit = 1000000;
    ScriptedDraws script(c.script);
    EXPECT_EQ(SkillStopper::TargetRung(), c.target) << c.category << " " << c.maxWin;
    EXPECT_EQ(script.Taken(), script.Count());
  }
}

TEST_F(SkillStopperTest, SlipBackTable) {
  uint32_t prize = 0, limit = 0;
  GetCurrentFeaturePrize(&prize, &limit);
  ASSERT_EQ(prize, 1500u);
  struct Case {
    int rung, draw, level, paid;
  } cases[] = {
      {11, 0, 0, 10},  // 2000 >= 1500 + 0 + 300
      {11, 2, 0, 10},  // 2000 >= 2000
      {11, 2, 3, 10},
      {10, 0, 0, 10},  // 1500 is below 1800
      {12, 2, 1, 11},
      {16, 1, 0, 15},
      {1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SetPoolLevel(c.level);
    ScriptedDraws script({c.draw});
    EXPECT_EQ(SkillStopper::SlipRung(static_cast<int16_t>(c.rung)), c.paid) << c.rung << " " << c.draw;
  }
}

TEST_F(SkillStopperTest, StartStopsTheLightAndItsRungIsPaid) {
  SeedGameDraws(3);
  ASSERT_FALSE(Frame());
  ASSERT_FALSE(Frame());
  EXPECT_TRUE(RowLit(1));
  EXPECT_TRUE(IsButtonLampOn(kButtonStart));
  int highest = 1;
  ASSERT_TRUE(FramesUntil([&] {
    highest = std::max<int>(highest, SkillStopper::Rung());
    return SkillStopper::Rung() >= 5 && SkillStopper::Direction() > 0;
  }));
  Touch(kButtonStart);
  ASSERT_FALSE(Frame());
  const int stopped = SkillStopper::Rung();
  EXPECT_TRUE(RowLit(stopped));
  ASSERT_TRUE(PlayToEnd());
  EXPECT_EQ(WinValue, GetPrizeValue(stopped));
  EXPECT_EQ(Meter(186), WinValue);
  EXPECT_EQ(Meter(170), 1);
  EXPECT_NE(Log().find("FEATURE NUMBER 5 TAKEN -   SKILL STOPPER \n"), std::string::npos);
  ExpectButtonsReleased({kButtonStart});
  EXPECT_EQ(FeatureRunStep(), 0);
  EXPECT_EQ(SkillStopper::State(), 0);
}

TEST_F(SkillStopperTest, LightTurnsAtRungOneAndStopsItselfAtThirtySeconds) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SeedGameDraws(seed);
    ASSERT_FALSE(Frame());
    int frames = 1, lowest = 18, highest = 1;
    bool done = false;
    while (!done && frames < 10000) {
      done = Frame();
      ++frames;
      lowest = std::min<int>(lowest, SkillStopper::Rung());
      highest = std::max<int>(highest, SkillStopper::Rung());
    }
    ASSERT_TRUE(done);
    EXPECT_NEAR(frames, 3000 + 50 + 100, 20) << seed;  // 30 s, the 0.5 s stop, the 1 s flash
    EXPECT_GE(lowest, 1);
    EXPECT_LT(GetPrizeValue(highest), PayoutLimit);
    EXPECT_LT(WinValue, PayoutLimit);
  }
}

TEST_F(SkillStopperTest, FirstStepNeverLeavesTheLadderBelowRungOne) {
  // Every draw 0: the turning point is low and the 30 % turn is drawn at the
  // very first step, while the light is still on rung 1.
  ScriptedDraws script(std::vector<int>(12, 0));
  ASSERT_FALSE(Frame());
  ASSERT_TRUE(FramesUntil([] { return SkillStopper::Rung() != 1; }, 100));
  EXPECT_EQ(SkillStopper::Rung(), 2);
  EXPECT_GT(script.Taken(), 0);
  Touch(kButtonStart);
  ASSERT_TRUE(PlayToEnd());
  EXPECT_EQ(WinValue, GetPrizeValue(2));
  EXPECT_GT(WinValue, 0);
}

TEST_F(SkillStopperTest, FastModeKeepsTheRunTimerAndStopsByItsOwnRule) {
  StartFastMode(1);
  SimTakeThreshold = 1000000;  // never content: only the 30 s run timer stops it
  SeedGameDraws(9);
  int frames = 0;
  while (!Frame(2.0f) && frames < 1000) ++frames;
  EXPECT_GE(frames, 15);  // 30 s of 2 s frames
  EXPECT_LE(frames, 20);
  // Content with anything: stops as soon as the steps pass 15.
  SimTakeThreshold = -300;
  frames = 0;
  while (SkillStopper::State() != 2 && frames < 10000) {
    Frame(0.001f);
    ++frames;
  }
  EXPECT_EQ(frames, 2 + 17);  // the starts, 16 running frames, the stop
  ASSERT_TRUE(PlayToEnd());
}

}  // namespace
