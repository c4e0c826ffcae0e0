// The reel step model: the stop arithmetic of every step operation, the
// hi-lo fold, StopsToSteps, the nudge count and the limits on an award.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Meters.h"
#include "game/MainGame.h"
#include "game/NudgeAnalysis.h"
#include "game/Nvr.h"
#include "game/Pools.h"
#include "game/Reels.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"
#include "game/Holds.h"
#include "game/FeatureState.h"
#include "support/CoreGameFixture.h"
#include "support/FakeCabinet.h"
#include "support/ScriptedDraws.h"
#include "support/TempFolder.h"

namespace {

// Each test runs at a 50p stake with all game meters reset to 0.
class StepModelTest : public CoreGameTest {
 protected:
  void SetUp() override {
    // The order matters: the core game starts before the cabinet stake is set and applied, and the
    // meters are loaded before they are reset.
    StartCoreGame();
    cabinet.StakeSet(50);
    FindStakeSelection();
    ApplyStake(StakeSelection);
    GameMeters().Load();
    GameMeters().Reset();
  }
  void TearDown() override {
    // Stops the game before closing the meters it writes to.
    StopCoreGame();
    GameMeters().Close();
  }
  void SetCurrent(std::vector<int> stops) {
    // Writes only the first stops.size() reels and leaves the rest as they are.
    for (size_t r = 0; r < stops.size(); ++r) CurrentStops[r] = static_cast<uint16_t>(stops[r]);
  }

};

// --- Stop arithmetic -----------------------------------------------------------

TEST_F(StepModelTest, PlanReelStepsChainsTheUnheldReels) {
  // Index 1 is held, so it takes no draw and no steps.
  HoldFlags[1] = 1;  // reel 2 held
  struct Case {
    std::vector<int> draws;
    std::vector<int> steps;
  };
  // Each unheld reel takes one draw. Reel 0 gets 4 + d0, reel 2 gets reel 0 + 2 + d1, reel 3 gets
  // reel 2 + 2 + d2; for {5,5,5} that is 9, 9+2+5 = 16, 16+2+5 = 23.
  for (const Case& c : {Case{{0, 0, 0}, {4, 0, 6, 8}}, Case{{5, 5, 5}, {9, 0, 16, 23}},
                        Case{{2, 0, 3}, {6, 0, 8, 13}}}) {
    ScriptedDraws draws(c.draws);
    PlanReelSteps();
    EXPECT_EQ(draws.Taken(), 3);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(ReelSteps[r], c.steps[r]) << "reel " << r;
    for (int r = 0; r < 4; ++r) {
      // Checks that the planned stop is StopAfterSteps from the current stops and the symbol comes
      // from that stop's strip.
      EXPECT_EQ(NextStops[r], StopAfterSteps(r, CurrentStops, ReelSteps[r]));
      EXPECT_EQ(NextSymbols[r], SymbolStrips[r][NextStops[r]]);
    }
  }
  // Over the generator: reel 1 gets 4-9, reel 3 two to seven more.
  for (int i = 0; i < 500; ++i) {
    // Unscripted draws: reel 0 takes 0 to 5 and reel 2 adds 0 to 5 on top of its 2.
    PlanReelSteps();
    EXPECT_GE(ReelSteps[0], 4);
    EXPECT_LE(ReelSteps[0], 9);
    EXPECT_EQ(ReelSteps[1], 0);
    EXPECT_GE(ReelSteps[2] - ReelSteps[0], 2);
    EXPECT_LE(ReelSteps[2] - ReelSteps[0], 7);
  }
}

TEST_F(StepModelTest, HiloFoldShortensTheWayButKeepsTheStop) {
  struct Case {
    int steps;
    int folded;
    bool reversed;
  };
  // The hi-lo strip has 6 stops. Steps of 3 to 5 stay. Otherwise the remainder r mod 6 is replaced
  // by 6 - r the other way: 7 and 13 leave remainder 1 and become 5 reversed, 2 becomes 4
  // reversed, and 6 (remainder 0) becomes 6 reversed.
  for (const Case& c : {Case{2, 4, true}, Case{3, 3, false}, Case{4, 4, false}, Case{5, 5, false},
                        Case{6, 6, true}, Case{7, 5, true}, Case{13, 5, true}}) {
    // Clears the mask each case, so the reverse check sees only this fold.
    SetReelReverseMaskForTest(0);
    CurrentStops[kHiloReel] = 2;
    // The draw is the steps less 2, so a draw of d plans d + 2 steps.
    ScriptedDraws draws({c.steps - 2});
    PlanHiloSpin();
    ASSERT_EQ(ReelSteps[kHiloReel], c.steps);
    const uint16_t planned = NextStops[kHiloReel];
    // A planned spin moves the stop down by its steps, modulo 6.
    EXPECT_EQ(planned, WrapStop(2 - c.steps, 6));
    EXPECT_EQ(HiloSymbolBefore, 3);
    FoldHiloReelSteps();
    EXPECT_EQ(ReelSteps[kHiloReel], c.folded) << c.steps;
    EXPECT_EQ((ReelReverseMask() & kHiloReverseBit) != 0, c.reversed) << c.steps;
    EXPECT_EQ(NextStops[kHiloReel], planned);
    // The folded steps in their direction reach the same stop.
    ApplyStepsToStop(kHiloReel);
    EXPECT_EQ(NextStops[kHiloReel], planned) << c.steps;
  }
}

TEST_F(StepModelTest, StopsWrapWithATrueModulo) {
  SetCurrent({14, 1, 0, 15, 0});
  // A forward step lowers the stop, wrapping at 16 for reels 0 to 3 and at 6 for reel 4. 14 - (-3)
  // = 17 wraps to 1, 0 - 1 wraps to 15, 0 - (-33) = 33 wraps to 1, and 0 - 7 on six stops wraps to
  // 5.
  EXPECT_EQ(StopAfterSteps(0, CurrentStops, -3), 1);
  EXPECT_EQ(StopAfterSteps(2, CurrentStops, 1), 15);
  EXPECT_EQ(StopAfterSteps(2, CurrentStops, -33), 1);
  EXPECT_EQ(StopAfterSteps(4, CurrentStops, 7), 5);

  // A reversed reel at stop 1 advanced by 3 lands on 14; forward raises.
  ReelSteps[1] = 3;
  ReelSteps[3] = 3;
  // Bit 1 reverses reel 1 only.
  SetReelReverseMaskForTest(1u << 1);
  // Works on CurrentStops directly. Reversed reel 1 goes 1 - 3 = -2, which wraps to 14; forward
  // reel 3 goes 15 + 3 = 18, which wraps to 2. All steps are then cleared.
  AdvanceStopsBySteps();
  EXPECT_EQ(CurrentStops[1], 14);
  EXPECT_EQ(CurrentStops[3], 2);
  EXPECT_EQ(ReelSteps[1], 0);
  EXPECT_EQ(ReelSteps[3], 0);

  // Negative steps go the other way without a negative index.
  SetCurrent({3, 0, 0, 0, 0});
  SetReelReverseMaskForTest(0);
  ReelSteps[0] = -5;
  // 3 - (-5) = 8, with no negative index along the way.
  StepsToNextStops();
  EXPECT_EQ(NextStops[0], 8);
  ApplyStepsToStop(0);
  EXPECT_EQ(NextStops[0], 8);
}

TEST_F(StepModelTest, NudgeReelNowRaisesTheStopAndClearsTheDirections) {
  SetCurrent({15, 4, 4, 4, 0});
  // 0x1F sets the reverse bit of all five reels.
  SetReelReverseMaskForTest(0x1F);
  // Stop 15 + 1 wraps to 0.
  NudgeReelNow(0);
  EXPECT_EQ(CurrentStops[0], 0);
  EXPECT_EQ(ReelReverseMask(), 0);
  EXPECT_EQ(ReelSteps[0], 0);
}

TEST_F(StepModelTest, CommitTakesTheNextStopsOfReelsWithSteps) {
  SetCurrent({1, 2, 3, 4, 5});
  ReelSteps[0] = 2;
  ReelSteps[2] = 1;
  // Reel 0 goes 1 - 2, which wraps to 15; reel 2 goes 3 - 1 = 2.
  ApplyStepsToStops();
  ReelSteps[4] = 0;
  NextStops[4] = 0;  // no steps: stays
  // Only reels with nonzero steps take their NextStops. Reel 4's NextStops of 0 is ignored, and it
  // stays at 5.
  CommitNextStops();
  EXPECT_EQ(CurrentStops[0], 15);
  EXPECT_EQ(CurrentStops[1], 2);
  EXPECT_EQ(CurrentStops[2], 2);
  EXPECT_EQ(CurrentStops[4], 5);
  for (int16_t s : ReelSteps) EXPECT_EQ(s, 0);
}

TEST_F(StepModelTest, ClearReelStepsKeepsTheDirections) {
  ReelSteps[4] = 3;
  SetReelReverseMaskForTest(kHiloReverseBit);
  // Zeroes the steps but keeps the reverse mask.
  ClearReelSteps();
  EXPECT_EQ(ReelSteps[4], 0);
  EXPECT_EQ(ReelReverseMask(), kHiloReverseBit);
}

struct StopsToStepsCase {
  const char* name;
  int current;
  int target;
  // In these cases, bit 0 picks the shorter direction, setting or clearing the reel's reverse bit.
  // With bit 0 clear the reel keeps its current direction. Bit 1 makes a reel already on its
  // target take a full turn.
  int flags;
  // A route shorter than this gains a turn of 16 or, with bit 0, goes the other way.
  int minimum;
  bool reversedBefore;
  int steps;
  bool reversedAfter;
};

class StopsToStepsTest : public StepModelTest, public ::testing::WithParamInterface<StopsToStepsCase> {};

TEST_P(StopsToStepsTest, GivesStepsThatReachTheTarget) {
  const StopsToStepsCase& c = GetParam();
  SetCurrent({c.current, 0, 0, 0, 0});
  SetReelReverseMaskForTest(c.reversedBefore ? 1 : 0);
  const uint16_t targets[5] = {static_cast<uint16_t>(c.target), kNoTarget, kNoTarget, kNoTarget, kNoTarget};
  // -7 marks untouched entries, so a write to any reel with kNoTarget shows up.
  int16_t steps[5] = {-7, -7, -7, -7, -7};
  StopsToSteps(targets, steps, c.flags, c.minimum);
  EXPECT_EQ(steps[0], c.steps);
  EXPECT_EQ((ReelReverseMask() & 1) != 0, c.reversedAfter);
  for (int r = 1; r < 5; ++r) EXPECT_EQ(steps[r], -7) << "skipped reel " << r;
  // Applied in the reel's direction, the steps land on the target.
  ReelSteps[0] = steps[0];
  ApplyStepsToStop(0);
  EXPECT_EQ(NextStops[0], c.target);
}

// A forward move from 5 to 3 takes 2 steps, and 3 to 5 takes 14. With bit 0 and target 3 to 5,
// reversed 2 is shorter. With minimum 6, 5 to 3 forward is 2 + 16 = 18. With 7 to 5 under bits 0
// and 1, reversed 14 beats forward 18.
INSTANTIATE_TEST_SUITE_P(
    Flags, StopsToStepsTest,
    ::testing::Values(StopsToStepsCase{"Forward", 5, 3, 0, 0, false, 2, false},
                      StopsToStepsCase{"ForwardTheLongWay", 3, 5, 0, 0, false, 14, false},
                      StopsToStepsCase{"ForwardKeepsAReverseBit", 3, 5, 0, 0, true, 2, true},
                      StopsToStepsCase{"ReverseTheShortWay", 3, 5, 1, 0, false, 2, true},
                      StopsToStepsCase{"ReverseBitsClearedFirst", 5, 3, 1, 0, true, 2, false},
                      StopsToStepsCase{"AtTargetNoMove", 7, 7, 0, 6, false, 0, false},
                      StopsToStepsCase{"AtTargetFullTurn", 7, 7, 2, 6, false, 16, false},
                      StopsToStepsCase{"MinimumAddsATurn", 5, 3, 0, 6, false, 18, false},
                      StopsToStepsCase{"MinimumTurnsAround", 7, 5, 3, 6, false, 14, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Nudge award ---------------------------------------------------------------

// Stops from which four nudges reach no win and no board level.
std::vector<uint16_t> QuietStops() {
  // Tries all 256 stop pairs of reels 0 and 1, with reels 2 and 3 at 5 and 9 and reel 4 at 0.
  uint16_t stops[5] = {};
  for (int a = 0; a < 16; ++a) {
    for (int b = 0; b < 16; ++b) {
      stops[0] = static_cast<uint16_t>(a);
      stops[1] = static_cast<uint16_t>(b);
      stops[2] = 5;
      stops[3] = 9;
      AnalyseNudges(stops, 4);
      // Returns the first four stops whose best win after four nudges is 0 and whose best trail
      // stays below 9. Empty means no pair qualifies.
      if (BestWinByNudges[4] == 0 && BestTrailByNudges[4] < 9) return {stops[0], stops[1], stops[2], stops[3]};
    }
  }
  return {};
}

TEST_F(StepModelTest, NudgeCountFollowsTheFirstDraw) {
  const std::vector<uint16_t> quiet = QuietStops();
  ASSERT_FALSE(quiet.empty());
  // Draw boundaries: up to 54 gives 1 nudge, 55 to 79 gives 2, 80 to 91 gives 3, and 92 gives 4.
  for (auto [r, count] : std::vector<std::pair<int, int>>{{54, 1}, {55, 2}, {79, 2}, {80, 3}, {91, 3}, {92, 4}}) {
    SetCurrent({quiet[0], quiet[1], quiet[2], quiet[3], 2});
    // Reset to 0 by an award.
    Nvr.gsln = 7;
    // Read before, so the award meter's rise by exactly one can be checked.
    const int64_t awards = GameMeters().Get(static_cast<uint16_t>(meter::kNudgeAwardBase + count));
    // The count, the no-win cancel (not taken), the extra-nudge draw (not taken).
    ScriptedDraws draws({r, 99, 99});
    EXPECT_EQ(NudgeCountDecision(), count) << r;
    EXPECT_EQ(draws.Taken(), 3) << r;
    EXPECT_EQ(LastNudgeAwardCount(), count);
    EXPECT_EQ(Nvr.gsln, 0);
    EXPECT_TRUE(IsNvrDirty());
    EXPECT_EQ(GameMeters().Get(static_cast<uint16_t>(meter::kNudgeAwardBase + count)), awards + 1);
  }
  // One per case over the six cases, since the meters start at 0.
  EXPECT_EQ(GameMeters().Get(meter::kNudgeAwardNoWinLowTrail), 6);
}

TEST_F(StepModelTest, NudgeCheckDrawsOnlyAsFarAsNeeded) {
  // 50p, pool level 3: award chance 20, games-since-nudge threshold 18.
  for (PoolRecord& p : Nvr.pools) p.level = 3;
  // Set with the pool levels to give the 50p tables named above.
  PoolStake = 1;
  const std::vector<uint16_t> quiet = QuietStops();
  ASSERT_FALSE(quiet.empty());
  SetCurrent({quiet[0], quiet[1], quiet[2], quiet[3], 2});
  {
    // Not awarded: one draw (the boost draw is made but its chance is 0).
    ScriptedDraws draws({20, 0});
    // Just below the threshold of 18, and a draw of 20 does not meet the chance of 20, so no
    // award.
    Nvr.gsln = 17;
    EXPECT_EQ(NudgeCheck(), 0);
    EXPECT_EQ(draws.Taken(), 2);
  }
  {
    // Awarded by the threshold, then counted and limited.
    ScriptedDraws draws({20, 99, 54, 99, 99});
    // At the threshold: check, boost, count (54 gives 1), cancel and extra draws, five in all.
    Nvr.gsln = 18;
    EXPECT_EQ(NudgeCheck(), 1);
    EXPECT_EQ(draws.Taken(), 5);
  }
  {
    // A hold streak awards without the boost draw.
    HoldStreak = 3;
    // No boost draw this time, so four draws: check, count, cancel and extra.
    ScriptedDraws draws({50, 54, 99, 99});
    EXPECT_EQ(NudgeCheck(), 1);
    EXPECT_EQ(draws.Taken(), 4);
  }
}

struct LimitCase {
  const char* name;
  int count;
  // Index n is the best win index reachable with n nudges.
  std::vector<int> bw;  // BestWinByNudges 0-4
  std::vector<int> bt;  // BestTrailByNudges 0-4
  std::vector<int> draws;
  int expected;
  int level = 3;
  bool holdRoll = false;
  // Games since the last nudge, copied into Nvr.gsln.
  int gsln = 0;
  bool streak = false;
  // Sets the jackpot record's released flag.
  bool released = false;
};

class NudgeLimitsTest : public StepModelTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(NudgeLimitsTest, CancelsOrExtendsTheAward) {
  const LimitCase& c = GetParam();
  // 50p (row 2); the stake pool and JACKPOT at the case's level.
  for (PoolRecord& p : Nvr.pools) p.level = static_cast<int16_t>(c.level);
  PoolStake = 1;
  GetJackpotRecord()->released = c.released ? 1 : 0;
  HoldRoll = c.holdRoll;
  HoldStreakReached = c.streak;
  Nvr.gsln = static_cast<int16_t>(c.gsln);
  // Stops 0 to 3 on the main reels and 2 on the hi-lo reel.
  SetCurrent({0, 1, 2, 3, 2});  // reels 2 and 3 differ; hi-lo shows 3
  for (int n = 0; n <= 4; ++n) {
    BestWinByNudges[n] = static_cast<int16_t>(c.bw[n]);
    BestTrailByNudges[n] = static_cast<int16_t>(c.bt[n]);
  }
  NudgeCount = static_cast<int16_t>(c.count);
  ScriptedDraws draws(c.draws);
  NudgeLimits();
  EXPECT_EQ(NudgeCount, c.expected);
  // Each case lists exactly the draws NudgeLimits takes, no more and no fewer.
  EXPECT_EQ(draws.Taken(), static_cast<int>(c.draws.size()));
}

// 50p tables at level 3: no-win 48, win index >= 3: 70, 6 and up: 96,
// trail 9-10: 25, above 10: 94, threshold 18.
INSTANTIATE_TEST_SUITE_P(
    Limits, NudgeLimitsTest,
    ::testing::Values(
        LimitCase{"NoWinCancelled", 2, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {47}, 0},
        LimitCase{"NoWinKept", 2, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {48, 99}, 2},
        LimitCase{"SmallWinCancelled", 1, {0, 2, 2, 2, 2}, {0, 0, 0, 0, 0}, {46}, 0},
        LimitCase{"SmallWinNearBoardKept", 1, {0, 2, 3, 3, 3}, {0, 9, 9, 9, 9}, {46, 99, 99}, 1},
        LimitCase{"SmallWinDrawFails", 1, {0, 2, 3, 3, 3}, {0, 0, 0, 0, 0}, {47, 99}, 1},
        LimitCase{"WinIndex3Cancelled", 1, {0, 4, 4, 4, 4}, {0, 0, 0, 0, 0}, {69}, 0},
        LimitCase{"WinIndex6Cancelled", 1, {0, 7, 7, 7, 7}, {0, 0, 0, 0, 0}, {70, 95}, 0},
        LimitCase{"WinIndex6NeedsTheSecondDraw", 1, {0, 6, 7, 7, 7}, {0, 0, 0, 0, 0}, {70, 95, 35, 99}, 1},
        LimitCase{"WinIndexAtBoundSkipsItsTable", 1, {0, 15, 15, 15, 15}, {0, 0, 0, 0, 0}, {70, 99}, 2},
        LimitCase{"TrailNineCancelled", 1, {0, 0, 0, 0, 0}, {0, 9, 9, 9, 9}, {48, 24}, 0},
        LimitCase{"TrailElevenCancelled", 1, {0, 0, 0, 0, 0}, {0, 11, 11, 11, 11}, {48, 93}, 0},
        LimitCase{"ThresholdRestoresOne", 2, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 99}, 1, 3, true, 18},
        LimitCase{"ThresholdNeedsTheRoll", 2, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0}, 0, 3, false, 18},
        LimitCase{"StreakRestoresOne", 3, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 99}, 1, 3, false, 0, true},
        // Restored by the streak, then raised to the same win: a limit prize.
        LimitCase{"StreakNeverRestoresALimitPrize", 2, {0, 18, 18, 18, 18}, {0, 0, 0, 0, 0}, {99, 99}, 0, 3, false,
                  0, true},
        LimitCase{"StreakRestoresALimitPrizeWhenReleased", 2, {0, 18, 18, 18, 18}, {0, 0, 0, 0, 0}, {99, 99}, 2, 3,
                  false, 0, true, true},
        LimitCase{"EqualNudgesAddedHalfTheTime", 1, {0, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {47, 49}, 4},
        LimitCase{"EqualNudgesAddedOnceWithAWin", 1, {0, 1, 1, 3, 3}, {0, 0, 0, 0, 0}, {47, 50}, 2},
        LimitCase{"LimitPrizeCancelled", 1, {0, 18, 18, 18, 18}, {0, 0, 0, 0, 0}, {99}, 0, 3},
        LimitCase{"LimitPrizeReleasedKept", 1, {0, 18, 18, 18, 18}, {0, 0, 0, 0, 0}, {99, 99}, 2, 3, false, 0,
                  false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StepModelTest, NoAwardAtTrailFourOrNineAndAbove) {
  for (int trail : {4, 9, 10, 11, 3, 0}) {
    // Each pass starts from a reset main game.
    ResetMainGameForTest();
    TrailPosition = static_cast<int16_t>(trail);
    Nvr.gsln = 0;
    GameState.Set(GS_NUDGE_CHECK);
    ScriptedDraws draws({99, 99});
    MainGame::Update(nullptr, 0.02f, 50.0f);
    // At trail 4 or at 9 and above no draw is taken. At trails 3 and 0 two are taken. In every
    // case the state moves on to GS_RESULT.
    EXPECT_EQ(draws.Taken(), (trail == 4 || trail >= 9) ? 0 : 2) << trail;
    EXPECT_TRUE(GameState.Is(GS_RESULT)) << trail;
  }
}

}  // namespace
