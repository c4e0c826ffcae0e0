// TURBO WIN: the rise rule as a table of scripted draws, the step growing over
// ten gambles, and the offer's time-out collecting, through the runner.
#include <gtest/gtest.h>

#include <vector>

#include "engine/TouchButtons.h"
#include "features/Exchange.h"
#include "features/FeatureButtons.h"
#include "features/FeatureTable.h"
#include "features/TurboWin.h"
#include "game/AlphaMessages.h"
#include "game/Holds.h"
#include "game/Pools.h"
#include "game/Reels.h"
#include "game/ScreenLamps.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"
#include "support/FeatureRowFixture.h"
#include "support/ScriptedDraws.h"
#include "support/SeededDraws.h"

namespace {

// One frame of 0.01 s, so the 1400 frames asserted in the time-out test are 14 s of play.
constexpr float kDt = 0.01f;

class TurboWinTest : public FeatureRowFixture {
 protected:
  void SetUp() override {
    StartFeatureRowParts();
    TurboWin::ResetForTest();
  }
  // The feature's buttons are released before the reels close and the game parts stop.
  void TearDown() override {
    FeatureButtons::Release();
    CloseReels();
    StopGameParts();
  }
  // Runs the row until it stands in state (-1: until booked); frames or -1.
  int RunUntil(int state, int limit = 20000) {
    // Each frame runs feature 8, the row ChooseFeature(8) picks. The first frame that meets the
    // condition gives its count; after `limit` frames without it the result is -1.
    for (int frame = 1; frame <= limit; ++frame) {
      const bool done = RunFeature(kDt, 8);
      // A negative state waits for RunFeature to report the feature done rather than for a
      // TurboWin state.
      if (state < 0 ? done : TurboWin::State() == state) return frame;
    }
    return -1;
  }
};

TEST_F(TurboWinTest, RiseRule) {
  // The "at the payout limit" cases offer an up value of exactly this 5000.
  PayoutLimit = 5000;
  struct Case {
    const char* what;
    uint32_t down, cur, up, p, limit;
    int falls;
    bool risen, released;
    std::vector<int> script;
    bool rise;
  } cases[] = {
      {"above the feature's limit", 100, 200, 3000, 3500, 2500, 0, true, false, {}, false},
      {"at the payout limit", 100, 200, 5000, 3500, 8000, 0, true, false, {}, false},
      {"at the payout limit, released", 100, 200, 5000, 3500, 8000, 0, true, true, {50}, true},
      {"weighted draw rises", 100, 200, 300, 3500, 8000, 0, true, false, {99}, true},
      {"weighted draw falls, under the prize", 100, 200, 300, 3500, 8000, 0, true, false, {100, 0, 91}, true},
      {"weighted draw falls, 92 draw", 100, 200, 300, 3500, 8000, 0, true, false, {100, 0, 92}, false},
      {"up not under the prize less a pound", 1000, 2000, 3400, 3500, 8000, 0, true, false, {1000, 1}, false},
      {"first fall to nothing turns", 0, 100, 160, 100, 8000, 1, false, false, {159, 0}, true},
      {"no turn after a rise", 0, 100, 160, 100, 8000, 1, true, false, {159, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The jackpot record's released flag is set per case; it alone separates the two "at the
    // payout limit" cases.
    GetJackpotRecord()->released = c.released ? 1 : 0;
    ScriptedDraws draws(c.script);
    EXPECT_EQ(TurboWin::Rises(c.down, c.cur, c.up, c.p, c.limit, c.falls, c.risen), c.rise);
    // Rises must take every scripted draw and no more, so a case with an empty script takes no
    // draw at all.
    EXPECT_EQ(draws.Taken(), draws.Count());
  }
}

TEST_F(TurboWinTest, OfferTimesOutAndCollects) {
  SeedGameDraws(4);
  ChooseFeature(8);
  // State 3 is the offer, where START and COLLECT are shown.
  ASSERT_GT(RunUntil(3), 0);
  const int first = TurboWin::Current();
  EXPECT_GE(first, 1);
  EXPECT_LE(first, 3);
  EXPECT_TRUE(IsButtonVisible(kButtonStart));
  EXPECT_TRUE(IsButtonVisible(kButtonCollect));
  const int frames = RunUntil(-1);
  ASSERT_GT(frames, 1400);  // the 15 s offer, then WIN WIN WIN
  EXPECT_EQ(WinValue, GetPrizeValue(first));
  // The reels are left on stops that evaluate to the same prize that was paid.
  EXPECT_EQ(EvaluateWin(CurrentStops), GetPrizeValue(first));
  EXPECT_FALSE(IsButtonVisible(kButtonStart));
}

TEST_F(TurboWinTest, StepGrowsOverTenGambles) {
  SeedGameDraws(9);
  // Wins far under every limit: the weighted draw decides.
  PayoutLimit = 1000000;
  StakeSelection = 3;
  ChooseFeature(8);
  std::vector<int> steps;
  for (int gamble = 0; gamble < 10; ++gamble) {
    if (RunUntil(3) < 0) break;
    RunFeature(kDt, 8);  // the offer set up
    // The gamble is pressed only while the offer still stands after its set-up frame.
    if (TurboWin::State() != 3) break;
    // The START handler is called directly with the button's own index.
    ButtonTable[kButtonStart].handler(kButtonStart, 0, 0);
    // In state 9 the gamble has settled, so Step and Current hold its outcome.
    ASSERT_GT(RunUntil(9), 0);
    steps.push_back(TurboWin::Step());
    const int current = TurboWin::Current();
    ASSERT_GE(current, 0);
    ASSERT_LE(current, 18);
    // At 0 or 18 the ladder has no further step, and the loop ends.
    if (current < 1 || current > 17) break;
  }
  ASSERT_FALSE(steps.empty());
  // The step never shrinks, grows one at a time, at most to 3, and not
  // before the fourth gamble.
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_LE(steps[i], 3);
    if (i < 3) {
      EXPECT_EQ(steps[i], 1) << i;
    }
    if (i > 0) {
      EXPECT_TRUE(steps[i] == steps[i - 1] || steps[i] == steps[i - 1] + 1) << i;
    }
  }
  // The feature is played through to booking before TearDown runs.
  RunUntil(-1);
}

}  // namespace
