// 3 OF A KIND and 4 OF A KIND: the caps, the index choice over the board's
// win spins, pool levels, stakes and categories, and both rows played through
// the runner with the real reels.
#include <gtest/gtest.h>

#include <string>

#include "engine/Meters.h"
#include "engine/Random.h"
#include "features/Exchange.h"
#include "features/FeatureTable.h"
#include "features/Kinds.h"
#include "game/AlphaMessages.h"
#include "game/FeatureState.h"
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

// Step handed to RunFeature on every frame; at this step Play's limit of 4999 frames is just under
// 50 seconds of feature time.
constexpr float kDt = 0.01f;

class KindsTest : public FeatureRowFixture {
 protected:
  // Kinds state, the game meters and BoardWinSpins are cleared so that each test starts with no
  // board win spins.
  void SetUp() override {
    StartFeatureRowParts();
    Kinds::ResetForTest();
    GameMeters().Reset();
    BoardWinSpins = 0;
  }
  void TearDown() override {
    // BoardWinSpins is zeroed again here so a value set by one test cannot reach the next.
    BoardWinSpins = 0;
    CloseReels();
    StopGameParts();
  }
  static void SetLevel(int level) {
    SetPoolLevelForTest(PoolStake, level);
  }
  // Plays the row through the runner; the frames it took, or -1.
  int Play(int16_t row) {
    // ChooseFeature must come first; RunFeature then runs once per frame until it returns true,
    // and the frame number it stopped on is returned.
    ChooseFeature(row);
    for (int frame = 1; frame < 5000; ++frame)
      if (RunFeature(kDt, row)) return frame;
    return -1;
  }
};

// Traced through the cases, category 0 gives 5000, 7500, 8500 and 10000 for stakes 0 to 3. Once
// the jackpot record is released, the cap is the cabinet's jackpot of 40000.
TEST_F(KindsTest, CapsFollowStakeCategoryAndRelease) {
  cabinet.jackpot = 40000;
  struct Case {
    int category, stake;
    uint32_t cap;
  } cases[] = {{0, 0, 5000}, {0, 1, 7500}, {0, 2, 8500}, {0, 3, 10000},
               {1, 0, 5000}, {1, 2, 20000}, {2, 3, 25000}};
  for (const Case& c : cases) {
    SetCategoryIndex(c.category);
    StakeSelection = c.stake;
    EXPECT_EQ(Kinds::Cap(), c.cap) << c.category << "/" << c.stake;
  }
  GetJackpotRecord()->released = 1;
  EXPECT_EQ(Kinds::Cap(), 40000u);
}

TEST_F(KindsTest, IndexStaysUnderTheBaseAndTheCap) {
  SeedGameDraws(18);
  for (int spins : {0, 1, 3, 8}) {
    for (int level : {0, 3, 6}) {
      SetLevel(level);
      BoardWinSpins = spins;
      for (int draw = 0; draw < 200; ++draw) {
        const uint32_t base = Kinds::DrawBase();
        // a is 4..6, raised by the level above 4.
        EXPECT_EQ(base % (spins == 0 ? 1u : static_cast<uint32_t>(spins)), 0u);
        // top is the highest index from 4 up to 9 whose prize value is no more than base, so index
        // 4 is always allowed.
        int top = 4;
        while (top < 9 && static_cast<uint32_t>(GetPrizeValue(top + 1)) <= base) ++top;
        for (uint32_t cap : {5000u, 25000u}) {  // the smallest and the largest cap
          const int16_t three = Kinds::ChooseIndex(0, base, cap);
          ASSERT_GE(three, 1);
          ASSERT_LE(three, top) << spins << " " << level;
          ASSERT_LE(static_cast<uint32_t>(GetPrizeValue(three)), cap);
          // Row 1 takes index 10 whatever the base and the cap.
          ASSERT_EQ(Kinds::ChooseIndex(1, base, cap), 10);
        }
      }
    }
  }
}

TEST_F(KindsTest, ImpossibleCapTakesIndexOne) {
  // With base 0 and cap 0, index 1 is returned and the draw-limit line is written to the trace.
  EXPECT_EQ(Kinds::ChooseIndex(0, 0, 0), 1);
  const std::string log = ReadFileBytes(folder.File("System/TraceOutput.txt"));
  EXPECT_NE(log.find("KIND - DRAW LIMIT - INDEX\n"), std::string::npos);
}

TEST_F(KindsTest, RowsSpinToTheirWinAndPayIt) {
  SeedGameDraws(3);
  // Each round plays row 0 and then row 9 with a different BoardWinSpins.
  for (int round = 0; round < 5; ++round) {
    BoardWinSpins = round;
    ASSERT_GT(Play(0), 0);
    const int paid = WinValue;
    EXPECT_GT(paid, 0);
    // The reels' stops must evaluate to the amount paid, so the reels really landed on the win.
    EXPECT_EQ(EvaluateWin(CurrentStops), paid);
    EXPECT_GE(WinIndex, 1);
    EXPECT_LE(WinIndex, 9);

    ASSERT_GT(Play(9), 0);
    EXPECT_EQ(WinValue, GetPrizeValue(10));
    EXPECT_EQ(EvaluateWin(CurrentStops), GetPrizeValue(10));
    EXPECT_EQ(WinIndex, 10);
  }
  // After five rounds of rows 0 and 9, meters 170 and 179 each read 5.
  EXPECT_EQ(GameMeters().Get(170), 5);
  EXPECT_EQ(GameMeters().Get(179), 5);
}

}  // namespace
