// REEL ROULETTE: the cells' win indexes over reel windows, the target draw
// under the payout limit, the slowing steps, and the whole row through the
// runner, ending with the line paying the target cell's win.
#include <gtest/gtest.h>

#include <string>

#include "engine/FastMode.h"
#include "features/Exchange.h"
#include "features/FeatureTable.h"
#include "features/ReelRoulette.h"
#include "game/AlphaMessages.h"
#include "game/Holds.h"
#include "game/Pools.h"
#include "game/Reels.h"
#include "game/ScreenLamps.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"
#include "support/FeatureRowFixture.h"
#include "support/SeededDraws.h"

namespace {

constexpr float kDt = 0.01f;

class RouletteTest : public FeatureRowFixture {
 protected:
  void SetUp() override {
    StartFeatureRowParts();
    ReelRoulette::ResetForTest();
    CurrentFeature = 3;
  }
  void TearDown() override {
    FastMode = false;
    CloseReels();
    StopGameParts();
  }
  static void SetStops(int a, int b, int c, int d) {
    const int stops[4] = {a, b, c, d};
    for (int reel = 0; reel < 4; ++reel) CurrentStops[reel] = NextStops[reel] = static_cast<uint16_t>(stops[reel]);
  }
};

TEST_F(RouletteTest, CellIndexCountsTheFarEndReel) {
  // Cell 1 (reel 0, above the line) against reel 3's line symbol, and cell 7
  // (reel 2, below) against reel 0's.
  int fours = 0, threes = 0;
  for (int a = 0; a < kBandStops; ++a) {
    for (int d = 0; d < kBandStops; ++d) {
      SetStops(a, 5, 9, d);
      const int above0 = GetSymbolAbove(CurrentStops, SymbolStrips, 0);
      const int line3 = GetSymbol(CurrentStops, SymbolStrips, 3);
      const int expected = above0 == line3 ? above0 + 9 : above0;
      (above0 == line3 ? fours : threes) += 1;
      ASSERT_EQ(ReelRoulette::CellWinIndex(1), expected) << a << "," << d;
      const int below2 = GetSymbolBelow(CurrentStops, SymbolStrips, 2);
      const int line0 = GetSymbol(CurrentStops, SymbolStrips, 0);
      ASSERT_EQ(ReelRoulette::CellWinIndex(7), below2 == line0 ? below2 + 9 : below2);
    }
  }
  EXPECT_GT(fours, 0);
  EXPECT_GT(threes, 0);
  EXPECT_EQ(ReelRoulette::CellWinIndex(0), 0);
  EXPECT_EQ(ReelRoulette::CellWinIndex(11), 0);
}

TEST_F(RouletteTest, TargetStaysBelowThePayoutLimitUnlessReleased) {
  SeedGameDraws(11);
  int checked = 0;
  for (int round = 0; round < 300; ++round) {
    SetStops(round % 16, (round * 7) % 16, (round * 3) % 16, (round * 5) % 16);
    PayoutLimit = 800;
    const int16_t target = ReelRoulette::StartAndDrawTarget();
    ASSERT_GE(target, 1);
    ASSERT_LE(target, 10);
    bool anyBelow = false;
    for (int p = 1; p <= 10; ++p) anyBelow |= GetPrizeValue(ReelRoulette::CellWinIndex(p)) < PayoutLimit;
    if (!anyBelow) continue;
    ++checked;
    EXPECT_LT(GetPrizeValue(ReelRoulette::CellWinIndex(target)), PayoutLimit) << round;
  }
  EXPECT_GT(checked, 100);
}

TEST_F(RouletteTest, SlowingTakesTenToNineteenSteps) {
  for (int light = 0; light <= 10; ++light) {
    for (int target = 1; target <= 10; ++target) {
      const int steps = ReelRoulette::StepsLeft(target, light);
      EXPECT_GE(steps, 10);
      // Before its first step the light stands on no cell: up to 20 steps.
      EXPECT_LE(steps, light == 0 ? 20 : 19);
      EXPECT_EQ((light + steps) % 10, target % 10) << light << "->" << target;
    }
  }
  EXPECT_FLOAT_EQ(ReelRoulette::StepDelay(16), 0.085f);
  EXPECT_FLOAT_EQ(ReelRoulette::StepDelay(15), 0.0f);
  EXPECT_FLOAT_EQ(ReelRoulette::StepDelay(14), 0.095f);
  EXPECT_FLOAT_EQ(ReelRoulette::StepDelay(1), 0.435f);
  EXPECT_FLOAT_EQ(ReelRoulette::StepDelay(-1), 0.0f);
}

TEST_F(RouletteTest, RowPaysTheTargetCellsWin) {
  SeedGameDraws(5);
  FastMode = true;  // the light slows from the first frame
  for (int round = 0; round < 6; ++round) {
    SetStops(round, 3 * round, 2 + round, 15 - round);
    SetReelPositionsFromStops(CurrentStops);
    ChooseFeature(3);
    ASSERT_FALSE(RunFeature(kDt, 3));  // the runner's start
    ASSERT_FALSE(RunFeature(kDt, 3));  // the roulette's start: the target drawn
    const int index = ReelRoulette::CellWinIndex(ReelRoulette::Target());
    bool done = false;
    for (int frame = 0; frame < 5000 && !done; ++frame) done = RunFeature(kDt, 3);
    ASSERT_TRUE(done);
    EXPECT_EQ(WinValue, GetPrizeValue(index)) << round;
    EXPECT_EQ(EvaluateWin(CurrentStops), GetPrizeValue(index)) << round;
    EXPECT_FALSE(GetKeepFirstOrLast());
    EXPECT_EQ(ReelRoulette::State(), 0);
  }
}

}  // namespace
