// The reel step model: the arithmetic of stops, steps and directions that
// predetermination, the nudges and the features share, and the nudge award.
#include "game/StepModel.h"

#include <algorithm>

#include "cabinet/CabinetInterface.h"
#include "engine/Log.h"
#include "engine/Meters.h"
#include "engine/Random.h"
#include "game/CabinetQueries.h"
#include "game/NudgeAnalysis.h"
#include "game/Nvr.h"
#include "game/LampGroups.h"
#include "game/Pools.h"
#include "game/Reels.h"
#include "game/ScreenLamps.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"
#include "game/Holds.h"

// --- Module state -------------------------------------------------------------
const uint8_t StripLengths[kStepReels] = {16, 16, 16, 16, 6};
// Steps each reel still has to move; held reels get 0, and a reel with 0 steps is left alone by
// AdvanceStopsBySteps and CommitNextStops.
int16_t ReelSteps[kStepReels] = {};
// Where each reel will stop once its steps are played out; SetNextStop writes it together with
// NextSymbols.
uint16_t NextStops[kStepReels] = {};
uint16_t CurrentStops[kStepReels] = {};
// Symbol under each next stop, always written in the same call as NextStops so the two stay
// paired.
int16_t NextSymbols[kStepReels] = {};
// Symbol the hilo reel showed before PlanHiloSpin moved it.
int HiloSymbolBefore = 0;
// Nudges on offer: NudgeCountDecision draws it, then NudgeLimits may cancel, restore or raise it.
int16_t NudgeCount = 0;

namespace {

// What no other module reads. A reset assigns a fresh one, so it is
// complete by construction.
struct StepModelState {
  // One bit per reel; a set bit makes that reel step the other way in ApplyStepsToStop,
  // AdvanceStopsBySteps and StopsToSteps.
  uint16_t ReelReverseBits = 0;
  // The last nonzero award, kept so NudgeOutcomeMeters can meter the outcome against it after
  // NudgeCount has moved on.
  int LastNudgeAward = 0;
  // Working value of PlanReelSteps.
  int16_t stepTotal = 0;
};
StepModelState state;

constexpr uint16_t kHiloHoldLamp = 13;
// Cash ladder mode words: rows off above and below, the win's row lit or
// flashing at the given rate.
constexpr int kLadderLitAt = 1361;
constexpr int kLadderFlashAt = 1363;

// Nudge award tables, rows by stake offset (25, 30, 50, 100, 200 p), columns
// by the pool level 0-6 of the current stake's pool.
constexpr uint8_t kAwardChance[5][7] = {{1, 1, 2, 3, 5, 7, 15},
                                        {3, 4, 6, 7, 10, 15, 20},
                                        {10, 16, 18, 20, 20, 33, 35},
                                        {12, 18, 21, 25, 27, 33, 35},
                                        {12, 19, 22, 27, 29, 33, 35}};
// Games without a nudge (Nvr.gsln) at which an award is forced in NudgeCheck and a single nudge is
// restored in step 4 of NudgeLimits.
constexpr uint8_t kGamesSinceNudge[5][7] = {{80, 66, 52, 47, 40, 30, 15},
                                            {60, 50, 48, 43, 25, 20, 15},
                                            {35, 28, 22, 18, 15, 10, 10},
                                            {30, 25, 18, 15, 12, 10, 10},
                                            {30, 25, 18, 15, 12, 10, 10}};
// Percent chance of cancelling an award that reaches no win (step 1).
constexpr uint8_t kCancelNoWin[5][7] = {{50, 50, 50, 50, 50, 50, 40},
                                        {50, 50, 50, 48, 48, 48, 48},
                                        {48, 48, 48, 48, 48, 48, 48},
                                        {44, 44, 44, 44, 44, 44, 44},
                                        {44, 44, 44, 44, 44, 44, 44}};
// Percent chance of cancelling an award reaching win index 3 or above (step 2).
constexpr uint8_t kCancelWinIndex3[5][7] = {{97, 92, 87, 82, 75, 70, 60},
                                            {95, 88, 85, 82, 70, 60, 60},
                                            {92, 82, 75, 70, 60, 60, 60},
                                            {90, 80, 70, 65, 50, 50, 50},
                                            {90, 80, 70, 65, 50, 50, 50}};
// Percent chance, for win indices above 5 and below kWinIndexBound, of the step 2 cancel; a
// jackpot pool below level 4 forces it regardless.
constexpr uint8_t kCancelWinIndex6[5][7] = {{100, 100, 99, 98, 95, 90, 70},
                                            {100, 100, 99, 97, 90, 90, 70},
                                            {100, 100, 98, 96, 90, 90, 70},
                                            {100, 100, 98, 95, 90, 90, 70},
                                            {100, 100, 98, 95, 90, 90, 70}};
// Percent chance of cancelling an award whose trail total is 9 or 10 (step 3).
constexpr uint8_t kCancelTrail9[5][7] = {{97, 88, 82, 76, 70, 50, 0},
                                         {96, 83, 77, 70, 60, 10, 0},
                                         {95, 67, 50, 25, 0, 0, 0},
                                         {94, 67, 50, 25, 10, 0, 0},
                                         {94, 67, 50, 25, 10, 0, 0}};
constexpr uint8_t kCancelTrailAbove10[5][7] = {{100, 99, 99, 97, 95, 90, 70},
                                               {100, 99, 98, 96, 93, 90, 70},
                                               {100, 99, 97, 94, 90, 80, 70},
                                               {100, 99, 96, 93, 90, 80, 70},
                                               {100, 99, 96, 93, 90, 80, 70}};
// Exclusive upper bound, by stake row, on the win index the kCancelWinIndex6 test applies to.
constexpr int16_t kWinIndexBound[5] = {13, 14, 15, 15, 15};
// NudgeCheck subtracts 30 and floors at 0, so level 3 gives a 55 percent extra chance and level 0
// or 1 none.
constexpr int kReleasedBoost[7] = {0, 60, 80, 85, 90, 90, 90};

bool ReelHeldFlag(int reel) { return HoldFlags[reel] != 0; }

bool IsReversed(int reel) { return (state.ReelReverseBits & (1u << reel)) != 0; }

// The stop must lie within the reel's strip, since it indexes SymbolStrips directly.
void SetNextStop(int reel, int stop) {
  NextStops[reel] = static_cast<uint16_t>(stop);
  NextSymbols[reel] = static_cast<int16_t>(SymbolStrips[reel][stop]);
}

// StakeRow clamps to 0-4, so the row always fits the five rows of the award tables.
int StakeRowIndex() { return StakeRow(); }
// Clamped to 0-6 to match the seven level columns of the award tables.
int PoolLevelIndex(int pool) { return std::clamp(GetPoolLevel(pool), 0, 6); }
// The pool level of the current stake's pool.
int StakePoolLevel() { return PoolLevelIndex(PoolStake); }

int StakeGetPence() {
  return cabinet_query::StakeGet();
}

bool HiloShowsOneOrSix() {
  const int symbol = SymbolStrips[kHiloReel][CurrentStops[kHiloReel]];
  return symbol == 1 || symbol == 6;
}

}  // namespace

// --- Step operations ----------------------------------------------------------

void ClearReelSteps() {
  for (int16_t& steps : ReelSteps) steps = 0;
}

// Honours the reel's reverse bit: the wrapped steps a become length - a, and the next stop is
// current minus a; 5 steps from stop 3 on a 16-stop strip give WrapStop(14, 16), or WrapStop(8,
// 16) when reversed.
void ApplyStepsToStop(int reel) {
  const int length = StripLengths[reel];
  int a = WrapStop(ReelSteps[reel], length);
  if (IsReversed(reel)) a = length - a;
  SetNextStop(reel, WrapStop(CurrentStops[reel] + length - a, length));
}

void ApplyStepsToStops() {
  for (int reel = 0; reel < kStepReels; ++reel) ApplyStepsToStop(reel);
}

// Unlike ApplyStepsToStop, ignores the reverse bits and subtracts the raw steps for every reel.
void StepsToNextStops() {
  for (int reel = 0; reel < kStepReels; ++reel) {
    SetNextStop(reel, WrapStop(CurrentStops[reel] - ReelSteps[reel], StripLengths[reel]));
  }
}

// Works from the stops passed in rather than CurrentStops, so a caller can try steps against any
// set of stops.
int StopAfterSteps(int reel, const uint16_t* stops, int steps) {
  return WrapStop(stops[reel] - steps, StripLengths[reel]);
}

// Recomputes all five next stops without direction; AddReelStepAndApply touches only this reel and
// honours its direction.
void AddReelStep(int reel) {
  ++ReelSteps[reel];
  StepsToNextStops();
}

void AddReelStepAndApply(int reel) {
  ++ReelSteps[reel];
  ApplyStepsToStop(reel);
}

// Each unheld reel of 0-3 gets RandomInt(6) plus the previous unheld reel's steps plus 2, starting
// from 2; a first draw of 3 gives 7 steps, and the next reel then gets RandomInt(6) + 9. The hilo
// reel's steps are not changed here, but ApplyStepsToStops still recomputes its stop.
void PlanReelSteps() {
  state.stepTotal = 2;
  for (int reel = 0; reel < 4; ++reel) {
    if (ReelHeldFlag(reel)) {
      ReelSteps[reel] = 0;
    } else {
      // Holding state.stepTotal as the running total makes later reels travel further than earlier
      // ones whenever RandomInt returns no negative value.
      ReelSteps[reel] = static_cast<int16_t>(RandomInt(6) + state.stepTotal + 2);
      state.stepTotal = ReelSteps[reel];
    }
  }
  ApplyStepsToStops();
}

void PlanHiloSpin() {
  HiloSymbolBefore = SymbolStrips[kHiloReel][CurrentStops[kHiloReel]];
  ReelSteps[kHiloReel] = static_cast<int16_t>(RandomInt(6) + 2);
  ApplyStepsToStops();
}

// The next stops computed by PlanHiloSpin stand: only the steps and the
// direction change, so the reel travels a shorter way to the same stop.
void FoldHiloReelSteps() {
  // Steps are reduced by whole turns of six, then 0, 1 or 2 become 6, 5 or 4 with the reverse bit
  // set; 8 folds to 2 and then to 4 reversed. From 3 to 5 the bit is left as it was.
  int16_t& steps = ReelSteps[kHiloReel];
  while (steps > 5) steps = static_cast<int16_t>(steps - 6);
  if (steps < 3) {
    steps = static_cast<int16_t>(6 - steps);
    state.ReelReverseBits |= kHiloReverseBit;
  }
}

// Moves each reel with steps forward, or back when reversed, wraps the result into its strip and
// clears its steps.
void AdvanceStopsBySteps() {
  for (int reel = 0; reel < kStepReels; ++reel) {
    if (ReelSteps[reel] == 0) continue;
    const int length = StripLengths[reel];
    const int moved = IsReversed(reel) ? CurrentStops[reel] - ReelSteps[reel]
                                       : CurrentStops[reel] + ReelSteps[reel];
    CurrentStops[reel] = static_cast<uint16_t>(WrapStop(moved, length));
    ReelSteps[reel] = 0;
  }
}

// Clears every reverse bit first, so the nudged reel and any reel with pending steps all move
// forward.
void NudgeReelNow(int reel) {
  ++ReelSteps[reel];
  state.ReelReverseBits = 0;
  AdvanceStopsBySteps();
}

// A held reel that still has steps is only traced; its next stop is committed all the same.
void CommitNextStops() {
  for (int reel = 0; reel < kStepReels; ++reel) {
    if (ReelSteps[reel] == 0) continue;
    if (ReelHeldFlag(reel)) TracePrintf("ERROR - REEL HELD\n");
    CurrentStops[reel] = NextStops[reel];
    ReelSteps[reel] = 0;
  }
}

// Flags bit 0 lets directions be chosen (clearing all reverse bits first); bit 1 moves a reel
// already on its target. With reversing allowed, a 16-stop reel at stop 14 aiming for 2 has f = 12
// > 8, so it reverses to 4; with minimum 6 it flips back to 12, which meets the minimum.
void StopsToSteps(const uint16_t* targets, int16_t* steps, int flags, int minimum) {
  const bool mayReverse = (flags & 1) != 0;
  if (mayReverse) state.ReelReverseBits = 0;
  for (int reel = 0; reel < kStepReels; ++reel) {
    // Reels with no target keep whatever steps the caller's array already holds.
    if (targets[reel] == kNoTarget) continue;
    if (targets[reel] == CurrentStops[reel] && (flags & 2) == 0) {
      steps[reel] = 0;
      continue;
    }
    const int length = StripLengths[reel];
    const uint16_t bit = static_cast<uint16_t>(1u << reel);
    int f = WrapStop(CurrentStops[reel] - targets[reel], length);
    if (mayReverse && f > length / 2) state.ReelReverseBits ^= bit;
    if (IsReversed(reel)) f = length - f;
    // Flipping only while f is below half a strip leaves f above half, so the loop then only adds
    // whole turns and ends.
    while (f < minimum) {
      if (!mayReverse || f >= length / 2) {
        f += length;
      } else {
        state.ReelReverseBits ^= bit;
        f = length - f;
      }
    }
    steps[reel] = static_cast<int16_t>(f);
  }
}

void HiloHoldLampOn() { ScreenLampOn(kHiloHoldLamp); }
void HiloHoldLampOff() { ScreenLampOff(kHiloHoldLamp); }

// --- Win lamps ----------------------------------------------------------------

void ShowWinLamps(int index, int mode, int rate) {
  // Indices above 9 are four-of-a-kind entries, so 12 stands for symbol 3.
  const int symbol = index > 9 ? index - 9 : index;
  // Lamps go off first, so any mode other than 1 or 3 leaves them dark.
  ReelWindowLampsOff();
  if (mode != 1 && mode != 3) return;
  const bool flash = mode == 3;
  LampGroup::ShowLadder(CashLadderLamps, index, flash ? kLadderFlashAt : kLadderLitAt, flash ? rate : 0);
  // The reels light only while they show the win being shown.
  if (EvaluateWin(CurrentStops) != GetPrizeValue(index)) return;
  for (int reel = 0; reel < 4; ++reel) {
    if (SymbolStrips[reel][CurrentStops[reel]] != symbol) continue;
    if (flash) {
      LampGroup::Flash(WinLineLamps, reel + 1, rate);
    } else {
      LampGroup::On(WinLineLamps, reel + 1);
    }
  }
}

// --- Nudge award --------------------------------------------------------------

int NudgeCheck() {
  // Row comes from the stake offset and level from the current stake's pool, the same indices
  // NudgeLimits uses.
  const int row = StakeRowIndex();
  const int level = StakePoolLevel();
  int boost = 0;
  if (IsJackpotReleased()) {
    AnalyseNudges(CurrentStops, 4);
    boost = std::max(kReleasedBoost[level] - 30, 0);
  }
  // Short-circuit evaluation means the boost roll is taken only when the chance roll fails and the
  // streak is below 3.
  bool award = RandomInt(100) < kAwardChance[row][level] || HoldStreak >= 3 || RandomInt(100) < boost;
  if (!award) award = Nvr.gsln >= kGamesSinceNudge[row][level];
  if (!award) return 0;
  return NudgeCountDecision();
}

int16_t NudgeCountDecision() {
  // r of 0-54 gives 1 nudge, 55-79 gives 2, 80-91 gives 3, and anything higher gives 4.
  const int r = RandomInt(100);
  HoldPatternOffer = 0;
  NudgeCount = static_cast<int16_t>(r < 55 ? 1 : r < 80 ? 2 : r < 92 ? 3 : 4);
  AnalyseNudges(CurrentStops, 4);
  // When four nudges reach a trail of 11 or more, each count from NudgeCount down to 0 that
  // reaches less has its trail zeroed, so the later trail steps see no trail there.
  if (BestTrailByNudges[4] >= 11) {
    for (int c = NudgeCount; c >= 0; --c) {
      if (BestTrailByNudges[c] < 11) BestTrailByNudges[c] = 0;
    }
  }
  NudgeLimits();
  if (NudgeCount != 0) {
    state.LastNudgeAward = NudgeCount;
    Nvr.gsln = 0;
    MarkNvrDirty();
    MeterBank& meters = GameMeters();
    meters.Increment(static_cast<uint16_t>(meter::kNudgeAwardBase + NudgeCount));
    // Metered here only for awards that reach no win and a trail below 9.
    if (BestWinByNudges[NudgeCount] == 0 && BestTrailByNudges[NudgeCount] < 9) {
      meters.Increment(meter::kNudgeAwardNoWinLowTrail);
    }
  }
  return NudgeCount;
}

// Each step reads the count as the steps before it left it; a cancelled
// award (0) may be restored to one nudge by steps 4 and 5.
void NudgeLimits() {
  const int16_t* bw = BestWinByNudges;
  const int16_t* bt = BestTrailByNudges;
  const int row = StakeRowIndex();
  const int level = StakePoolLevel();
  const bool released = IsJackpotReleased();
  int n = NudgeCount;

  // 1. An award that reaches no win.
  if (bw[n] == 0 && RandomInt(100) < kCancelNoWin[row][level]) n = 0;

  // 2. Small wins, then larger ones and the payout limit.
  bool cancelledSmall = false;
  // Once n is 0, later tests read bw[0] and bt[0]; the flag skips the larger-win tests after a
  // small-win cancel.
  if ((bw[n] == 1 || bw[n] == 2) && RandomInt(100) < 47 && bt[n] < 9) {
    n = 0;
    cancelledSmall = true;
  }
  if (!cancelledSmall) {
    if (bw[n] >= 3 && RandomInt(100) < kCancelWinIndex3[row][level]) {
      n = 0;
    } else if (bw[n] > 5 && bw[n] < kWinIndexBound[row] &&
               (RandomInt(100) < kCancelWinIndex6[row][level] || PoolLevelIndex(kPoolJackpot) < 4) &&
               (bw[n] > 6 || RandomInt(100) < 35)) {
      n = 0;
    } else {
      // A hilo showing 1 or 6 adds one to the win index, capped at 18, before the line prize is
      // compared with PayoutLimit.
      const int hilo = HiloShowsOneOrSix() ? 1 : 0;
      if (GetLinePrize(std::min(bw[n] + hilo, 18)) >= PayoutLimit && !released) n = 0;
    }
  }

  // 3. Trail totals that reach the board.
  if ((bt[n] == 9 || bt[n] == 10) && RandomInt(100) < kCancelTrail9[row][level]) n = 0;
  if (bt[n] > 10 && RandomInt(100) < kCancelTrailAbove10[row][level]) n = 0;

  // 4. A long wait without nudges.
  if (Nvr.gsln >= kGamesSinceNudge[row][level] && bw[1] < 3 && (bw[1] == 0 || RandomInt(100) < 30) &&
      (bt[n] < 9 || level > 2 || (level == 2 && StakeGetPence() >= 20)) && HoldRoll) {
    // Reinstates one nudge even after an earlier cancel, but only when HoldRoll is set and one
    // nudge reaches no win above index 2.
    n = 1;
    GameMeters().Increment(meter::kNudgeByThreshold);
  }

  // 5. A hold streak.
  if (HoldStreakReached) {
    // Overrides every earlier step, including the cancels.
    n = 1;
    GameMeters().Increment(meter::kNudgeByHoldStreak);
  }

  // 6. and 7. Extra nudges that change nothing.
  if (n > 0 && RandomInt(100) < 50) {
    while (n <= 3 && bw[n + 1] == bw[n] && bt[n + 1] == bt[n]) ++n;
  }
  // Raises n by one while the next count reaches the same win and trail; n stays at most 4, so
  // bw[n + 1] stays in range.
  if (n > 0 && n < 4 && bw[n] > 0 && bw[n + 1] == bw[n] && bt[n + 1] == bt[n]) ++n;

  // 8. Four of a kind straight after three with the middle reels matching.
  if (n > 0 && SymbolStrips[1][CurrentStops[1]] == SymbolStrips[2][CurrentStops[2]]) {
    // Cancels a four of a kind that is exactly nine above a win one to three nudges give, for
    // example 12 after 3.
    if (bw[n] >= 10 && (bw[n] == bw[1] + 9 || bw[n] == bw[2] + 9 || bw[n] == bw[3] + 9)) n = 0;
  }

  // The hold streak's nudge (step 5) is restored whatever it reaches: no
  // award may lead to a win at the payout limit while the jackpot is held.
  if (n > 0 && !released && GetLinePrize(std::min(bw[n] + (HiloShowsOneOrSix() ? 1 : 0), 18)) >= PayoutLimit) {
    // Checked last, so it also covers the nudges restored in steps 4 and 5.
    n = 0;
  }
  NudgeCount = static_cast<int16_t>(n);
}

void NudgeOutcomeMeters() {
  MeterBank& meters = GameMeters();
  if (WinIndex != 0) {
    // WinOnLine and the meters follow WinIndex after the nudge; with no win, the trail level or
    // the window's pairs are metered instead.
    WinOnLine = true;
    meters.Increment(static_cast<uint16_t>(meter::kNudgeLineWinBase + state.LastNudgeAward));
    meters.Increment(static_cast<uint16_t>(meter::kNudgeWinIndexBase + WinIndex));
  } else {
    WinOnLine = false;
    const int level = GetTrailFeature(CurrentStops);
    if (level == 1) {
      meters.Increment(meter::kNudgeNoWinLevel1);
    } else if (level == 2) {
      meters.Increment(meter::kNudgeNoWinLevel2);
    } else {
      // HoldPatternOffer is set before AnalyseWindowForPairs runs.
      HoldPatternOffer = 1;
      AnalyseWindowForPairs(CurrentStops);
      if (SymbolPair || TrailPair) meters.Increment(meter::kNudgeNoWinPair);
    }
  }
  if (GetTrailFeature(CurrentStops) != 0) {
    meters.Increment(static_cast<uint16_t>(meter::kNudgeBoardLevelBase + state.LastNudgeAward));
  }
  // The hold streak ends after every nudge outcome, whatever it was.
  HoldStreak = 0;
}

uint16_t ReelReverseMask() { return state.ReelReverseBits; }
void SetReelReverseMaskForTest(uint16_t bits) { state.ReelReverseBits = bits; }
int LastNudgeAwardCount() { return state.LastNudgeAward; }

// Sets the module back to its start values; StripLengths is constant and is not touched.
void ResetStepModelForTest() {
  state = {};
  ClearReelSteps();
  for (int reel = 0; reel < kStepReels; ++reel) {
    CurrentStops[reel] = 0;
    NextStops[reel] = 0;
    NextSymbols[reel] = 0;
  }
  HiloSymbolBefore = 0;
  NudgeCount = 0;
}
