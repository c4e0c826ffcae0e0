// The streak of the board's WIN SPINS: its cap by stake and pool level, the
// pick's rule for the first three spins, the total's ceiling and the value
// the board's planning gives a number of win spins.
#include "features/Streak.h"
#include "support/BoardFixture.h"
#include "support/SeededDraws.h"

namespace {

class StreakTest : public BoardFixture {
 protected:
  void TearDown() override {
    Streak::ResetForTest();
    SetReleased(false);
    BoardFixture::TearDown();
  }
  // Plays the streak to its end; the frames it took.
  int Play() {
    int frames = 0;
    while (!Streak::Run(kDt) && frames < 100000) ++frames;
    return frames;
  }
};

TEST_F(StreakTest, CapByStakeHalvedAtLowLevels) {
  const struct {
    int category, selection, level;
    bool released;
    int32_t cap;
  } cases[] = {
      {1, 0, 2, false, 5000},  {1, 1, 2, false, 7500},  {1, 2, 3, false, 20000}, {1, 3, 6, false, 25000},
      {1, 1, 1, false, 3750},  {1, 2, 0, false, 10000}, {0, 0, 2, false, 4500},  {0, 2, 2, false, 10000},
      {0, 1, 0, false, 3500},  {1, 1, 0, true, 40000},
  };
  for (const auto& c : cases) {
    SetCategoryIndex(c.category);
    StakeSelection = c.selection;
    SetLevel(PoolStake, c.level);
    SetReleased(c.released);
    EXPECT_EQ(Streak::Cap(), c.cap) << c.category << " " << c.selection << " L" << c.level;
  }
}

TEST_F(StreakTest, NoWinSpinsEndsAfterTheIntroWithNothing) {
  BoardWinSpins = 0;
  WinValue = 123;
  const int frames = Play();
  EXPECT_EQ(WinValue, 0);
  EXPECT_NEAR(frames, 77, 3);
}

TEST_F(StreakTest, TotalStaysAtOrBelowTheJackpotValue) {
  SeedGameDraws(41);
  SetReleased(true);
  SetLevel(PoolStake, 6);
  for (int run = 0; run < 200; ++run) {
    BoardWinSpins = 20;
    Play();
    EXPECT_LE(WinValue, 40000);
    EXPECT_GE(WinValue, 0);
  }
}

TEST_F(StreakTest, FirstThreeSpinsNeverPayHalfTheScale) {
  SeedGameDraws(42);
  SetLevel(PoolStake, 3);
  for (int run = 0; run < 3000; ++run) {
    const int32_t base = 300 + 100 * (run % 40);
    const int16_t i = StreakPick(base, 100000, 0, 1 + run % 3);
    ASSERT_GE(i, 1);
    ASSERT_LE(i, 9);
    if (i > 1) {
      EXPECT_LT(GetPrizeValue(i), base / 2) << base << " index " << i;
    }
  }
  // From the fourth spin the rule is off: half the scale or more comes up.
  int large = 0;
  for (int run = 0; run < 3000; ++run) {
    const int32_t base = 300 + 100 * (run % 40);
    const int16_t i = StreakPick(base, 100000, 0, 4);
    if (i > 1 && GetPrizeValue(i) >= base / 2) ++large;
  }
  EXPECT_GT(large, 0);
}

TEST_F(StreakTest, PlanningValues) {
  SetLevel(PoolStake, 2);
  EXPECT_EQ(StreakValue(0), 0);
  EXPECT_EQ(StreakValue(3), 3 * CashLadderPrizes[4]);
  SetLevel(PoolStake, 6);
  EXPECT_EQ(StreakValue(2), 2 * CashLadderPrizes[6]);
  EXPECT_EQ(BoostSpinValue(4), 4 * GetPrizeValue(1));
}

}  // namespace
