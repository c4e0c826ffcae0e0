// The one reset of every game part: a test starts from the values a fresh
// program has, whatever an earlier test in the same program left behind.
#include <gtest/gtest.h>

#include <functional>

#include "engine/FastMode.h"
#include "engine/TouchButtons.h"
#include "game/Dashboard.h"
#include "game/FeatureState.h"
#include "game/GameOpen.h"
#include "game/Holds.h"
#include "game/MainGame.h"
#include "game/Nvr.h"
#include "game/Pools.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"
#include "support/GameParts.h"

namespace {

// Every part is dirtied before the single ResetEveryGamePart call, so each fresh check proves that
// call alone restored it; the part's name in the failure message says which one kept its state.
TEST(GameParts, ResetLeavesNothingOfAnEarlierTest) {
  // Each part pairs a call leaving a value a fresh program never has with a check of the fresh
  // value, for example stake offset 2, reverse mask 0, or fast mode and autoplay both off.
  struct Part {
    const char* name;
    std::function<void()> dirty;
    std::function<bool()> fresh;
  } parts[] = {
      {"holds", [] { SetHoldButtonMaskForTest(0b0101); }, [] { return HoldButtonMask() == 0; }},
      {"stakes", [] { SetStakeOffsetForTest(-1); }, [] { return CurrentStakeOffset() == 2; }},
      {"step model", [] { SetReelReverseMaskForTest(0x1F); }, [] { return ReelReverseMask() == 0; }},
      {"win marks",
       [] {
         // Twelve cells with runs of equal symbols so evaluating the pay lines leaves win marks
         // and a line total behind for the reset to clear.
         const int window[12] = {3, 3, 3, 3, 9, 9, 9, 9, 3, 3, 3, 3};
         EvaluatePayLines(window, true);
       },
       [] { return WinMarkAt(4) == 0 && LineWinTotalOfLastLines() == 0; }},
      {"pools and NVR", [] { SetPoolLevelForTest(kPoolStake1, 5); }, [] { return GetPoolLevel(kPoolStake1) == 0; }},
      {"fast mode", [] { StartFastMode(5); }, [] { return !IsFastMode() && !IsAutoplay(); }},
      {"game config", [] { SetAutoplayMode("COUNTER"); }, [] { return GetAutoplayMode() == 0; }},
      {"main game", [] { GameState.Goto(5); }, [] { return GameState.Poll() == 0; }},
      {"dashboard", [] { SetGameButtonPending(kButtonStart, true); },
       [] { return !GameButtonPending(kButtonStart); }},
      {"shared feature values", [] { TrailPosition = 5; }, [] { return TrailPosition == 0; }},
  };
  for (const Part& part : parts) part.dirty();
  ResetEveryGamePart();
  for (const Part& part : parts) EXPECT_TRUE(part.fresh()) << part.name;
}

}  // namespace
