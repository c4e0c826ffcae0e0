// The spin to a symbol over every start of the four main reels, every win
// index 1-18 and both sides, with and without the roulette flag: where the
// reels are sent, what the line then shows and pays; and whole spins that
// end there with the win put back.
#include <gtest/gtest.h>

#include "features/Exchange.h"
#include "game/Holds.h"
#include "game/Pools.h"
#include "game/Reels.h"
#include "game/ScreenLamps.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"
#include "support/GameTestFixture.h"
#include "support/SeededDraws.h"

namespace {

class SpinToSymbolTest : public GameTestFixture {
 protected:
  void SetUp() override {
    StartGameParts();
    OpenStakedGame();
    ResetReelShowsForTest();
  }
  void TearDown() override {
    ResetReelShowsForTest();
    CloseReels();
    StopGameParts();
  }
  static int LineSymbol(const uint16_t* stops, int reel) { return GetSymbol(stops, SymbolStrips, reel); }
  static void SetStarts(int combo) {
    for (int reel = 0; reel < kMainReels; ++reel) {
      CurrentStops[reel] = static_cast<uint16_t>((combo >> (4 * reel)) & 15);
      NextStops[reel] = CurrentStops[reel];
    }
  }
};

// The plan of each spin (the spin's first frame) for all 16^4 starts.
TEST_F(SpinToSymbolTest, EveryStartTargetAndSideEndsOnTheTarget) {
  ASSERT_EQ(StripLengths[0], 16);
  int failures = 0;
  for (int keep = 0; keep <= 1; ++keep) {
    for (int combo = 0; combo < 1 << 16 && failures < 20; ++combo) {
      for (int16_t target = 1; target <= 18; ++target) {
        for (int16_t side = 0; side <= 1; ++side) {
          // Four of a kind has no side and no excluded reel to keep.
          if (target >= 10 && (side == 1 || keep != 0)) continue;
          SetStarts(combo);
          uint16_t starts[kMainReels];
          for (int reel = 0; reel < kMainReels; ++reel) starts[reel] = CurrentStops[reel];
          ResetReelShowsForTest();
          SetKeepFirstOrLast(keep != 0);
          WinValue = 77;
          WinIndex = 5;
          ASSERT_FALSE(SpinToSymbol(target, side, 0.0f));
          const int symbol = target >= 10 ? target - 9 : target;
          const int excluded = target >= 10 ? -1 : (side == 0 ? 3 : 0);
          bool ok = true;
          for (int reel = 0; reel < kMainReels; ++reel) {
            const bool shows = LineSymbol(NextStops, reel) == symbol;
            if (reel == excluded && keep != 0) {
              ok = ok && NextStops[reel] == starts[reel];  // the roulette flag: left where it was
            } else {
              ok = ok && shows == (reel != excluded);
            }
          }
          // The line pays the target; with the roulette flag a kept reel
          // showing the symbol makes it four of a kind.
          const bool kept = excluded >= 0 && keep != 0 && LineSymbol(NextStops, excluded) == symbol;
          EvaluateWin(NextStops);
          const int index = WinIndex;
          ok = ok && index == (kept ? target + 9 : target);
          if (!ok) {
            ++failures;
            ADD_FAILURE() << "starts " << starts[0] << "," << starts[1] << "," << starts[2] << "," << starts[3]
                          << " target " << target << " side " << side << " keep " << keep << ": stops "
                          << NextStops[0] << "," << NextStops[1] << "," << NextStops[2] << "," << NextStops[3]
                          << " pay index " << index;
          }
        }
      }
    }
  }
}

// Whole spins: the reels stop where they were sent, the line shows the
// symbol, and the caller's win is as it was.
TEST_F(SpinToSymbolTest, WholeSpinsStopOnTheLineAndPutTheWinBack) {
  SeedGameDraws(26);
  for (int16_t target = 1; target <= 18; ++target) {
    for (int16_t side = -1; side <= 1; ++side) {
      SCOPED_TRACE(testing::Message() << "target " << target << " side " << side);
      SetStarts((target * 7919 + side * 104729 + 65536) & 0xFFFF);
      WinValue = 1234;
      WinIndex = 7;
      int frames = 0;
      while (!SpinToSymbol(target, side, 0.02f) && frames < 5000) ++frames;
      ASSERT_LT(frames, 5000);
      EXPECT_EQ(WinValue, 1234);
      EXPECT_EQ(WinIndex, 7);
      for (int reel = 0; reel < kMainReels; ++reel) EXPECT_EQ(CurrentStops[reel], NextStops[reel]);
      const int symbol = target >= 10 ? target - 9 : target;
      int showing = 0;
      for (int reel = 0; reel < kMainReels; ++reel) showing += LineSymbol(CurrentStops, reel) == symbol ? 1 : 0;
      EXPECT_EQ(showing, target >= 10 ? 4 : 3);
      EXPECT_EQ(EvaluateWin(CurrentStops), GetPrizeValue(target));
      EXPECT_EQ(WinIndex, target);
      if (target < 10 && side >= 0) {
        EXPECT_NE(LineSymbol(CurrentStops, side == 0 ? 3 : 0), symbol);
      }
    }
  }
}

}  // namespace
