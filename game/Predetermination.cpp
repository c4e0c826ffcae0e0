// Outcome predetermination: plans the reel steps of a game, then redraws or
// adjusts them until the outcome fits the chance tables, holds and limits.
#include "game/Predetermination.h"

#include <algorithm>

#include "cabinet/CabinetInterface.h"
#include "engine/Log.h"
#include "engine/Meters.h"
#include "engine/Random.h"
#include "game/CabinetQueries.h"
#include "game/NudgeAnalysis.h"
#include "game/Pools.h"
#include "game/Reels.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"
#include "game/Holds.h"

namespace {

// --- Module state -------------------------------------------------------------
// What no other module reads. A reset assigns a fresh one, so it is
// complete by construction.
struct PredeterminationState {
  // The jackpot-keep switch (1 at start).
  uint8_t JackpotKeep = 1;
  // Bound on every redraw and step loop below; tests may lower it.
  int redrawLimit = kPredetRedrawLimit;
};
PredeterminationState state;

// Chance tables in percent, by the pool level 0-6; the per-stake ones have a
// row per stake offset (25, 30, 50, 100, 200 p).
constexpr uint8_t kReject100[7] = {100, 100, 100, 98, 96, 90, 70};
constexpr uint8_t kReject200[7] = {100, 100, 100, 99, 98, 90, 70};
// Rejection chance by pool level for wins of 1000 up to the payout limit.
constexpr uint8_t kReject1000[7] = {100, 100, 100, 100, 100, 98, 95};
// Rows come from StakeRow, columns from Level().
constexpr uint8_t kAvoidLevel1[5][7] = {{100, 99, 98, 96, 80, 50, 50},
                                        {100, 98, 96, 90, 75, 50, 50},
                                        {100, 98, 90, 80, 70, 50, 50},
                                        {98, 93, 85, 75, 65, 50, 50},
                                        {95, 90, 80, 70, 65, 50, 50}};
constexpr uint8_t kAvoidLevel2[5][7] = {{100, 100, 99, 95, 92, 75, 50},
                                        {100, 98, 97, 94, 90, 75, 50},
                                        {100, 98, 97, 94, 90, 75, 50},
                                        {100, 98, 95, 93, 90, 75, 50},
                                        {100, 98, 95, 93, 90, 75, 50}};
// Chance of steering trail marks onto the line when no board entry shows; it is always 0 at pool
// level 0.
constexpr uint8_t kMarkHelp[5][7] = {{0, 3, 4, 4, 7, 12, 30},
                                     {0, 5, 6, 8, 15, 30, 50},
                                     {0, 10, 14, 17, 25, 30, 50},
                                     {0, 12, 15, 20, 27, 33, 60},
                                     {0, 12, 17, 22, 27, 33, 60}};

constexpr int kMainReelCount = 4;
constexpr int kJackpotKeepLevel = 6;
// Compared with the stake that cabinet_query::StakeGet returns.
constexpr int kJackpotKeepStake = 20;

bool Held(int reel) { return HoldFlags[reel] != 0; }

int HeldCount() {
  int held = 0;
  for (int reel = 0; reel < kMainReelCount; ++reel) held += Held(reel) ? 1 : 0;
  return held;
}

// A nonzero entry in a reel's trail-mark strip at that stop marks it.
bool NextStopMarked(int reel) { return TrailMarkStrips[reel][NextStops[reel]] != 0; }
bool CurrentStopMarked(int reel) { return TrailMarkStrips[reel][CurrentStops[reel]] != 0; }
int NextSymbol(int reel) { return SymbolStrips[reel][NextStops[reel]]; }

// Clamped so it indexes the seven columns of the chance tables.
int Level() { return std::clamp(PredetPoolLevel(), 0, 6); }

// Plans fresh steps and evaluates them; WinIndex and WinValue then describe NextStops.
void Draw() {
  PlanReelSteps();
  EvaluateWin(NextStops);
}

bool Released() { return IsJackpotReleased(); }

// Unheld main reels step through every combination, reel 0 fastest, until
// the line shows no win; nothing found leaves the steps as they were.
bool SearchNoWinSteps() {
  int16_t kept[kMainReelCount];
  std::copy(ReelSteps, ReelSteps + kMainReelCount, kept);
  int free[kMainReelCount];
  int freeCount = 0;
  for (int reel = 0; reel < kMainReelCount; ++reel) {
    if (!Held(reel)) free[freeCount++] = reel;
  }
  int combinations = 1;
  for (int i = 0; i < freeCount; ++i) combinations *= StripLengths[free[i]];
  for (int code = 1; code < combinations; ++code) {
    int rest = code;
    for (int i = 0; i < freeCount; ++i) {
      const int length = StripLengths[free[i]];
      ReelSteps[free[i]] = static_cast<int16_t>(rest % length);
      rest /= length;
    }
    ApplyStepsToStops();
    // Accepted only when the evaluation returns 0 and WinIndex is 0.
    if (EvaluateWin(NextStops) == 0 && WinIndex == 0) return true;
  }
  std::copy(kept, kept + kMainReelCount, ReelSteps);
  ApplyStepsToStops();
  EvaluateWin(NextStops);
  return false;
}

// No win instead of an outcome no loop could bring under the limit: the
// reels stay where they are when their line pays nothing.
void FallBackToNoWin() {
  // Zero steps leave the reels where they are, which is only chosen when the current line pays
  // nothing.
  EvaluateWin(CurrentStops);
  if (WinIndex == 0) {
    for (int reel = 0; reel < kMainReelCount; ++reel) ReelSteps[reel] = 0;
    ApplyStepsToStops();
    EvaluateWin(NextStops);
    return;
  }
  SearchNoWinSteps();
}

// A loop that met its bound: the last outcome stands while the payout limit
// allows it, else the game falls back to no win.
void RedrawLimitReached(const char* loop) {
  // The outcome stands if its prize is under PayoutLimit or the jackpot is released.
  GameLog().Printf("PREDET - REDRAW LIMIT IN %s\n", loop);
  EvaluateWin(NextStops);
  if (GetLinePrize(WinIndex) < PayoutLimit || Released()) return;
  FallBackToNoWin();
}

// Steps a reel one stop at a time until done() holds (at most the bound).
template <class Done>
bool StepUntil(int reel, Done done) {
  // Up to redrawLimit steps, then a final check. False means the condition still fails after the
  // bound.
  for (int steps = 0; steps < state.redrawLimit; ++steps) {
    if (done()) return true;
    AddReelStepAndApply(reel);
  }
  return done();
}

// Redraws until the prize of the line is under the payout limit.
void RedrawUnderPayoutLimit(const char* loop) {
  // Trusts WinIndex from the caller's last evaluation; each Draw refreshes it.
  for (int draws = 0; GetLinePrize(WinIndex) >= PayoutLimit && !Released(); ++draws) {
    if (draws >= state.redrawLimit) {
      RedrawLimitReached(loop);
      return;
    }
    Draw();
  }
}

// Bands on the win value: 100-199, 200-999, and 1000 up to below PayoutLimit. Other values are
// never rejected. At level 5 a 150 win is rejected when RandomInt(100) is below 90.
bool IsRejected(int value) {
  const int level = Level();
  const unsigned v = static_cast<unsigned>(value);
  if (v >= 100 && v <= 199) return RandomInt(100) < kReject100[level];
  if (v >= 200 && v <= 999) return RandomInt(100) < kReject200[level];
  if (v >= 1000 && v < static_cast<unsigned>(PayoutLimit)) return RandomInt(100) < kReject1000[level];
  return false;
}

// Prints stop, symbol name and trail mark (or "-") of each main reel.
void TraceOutcome() {
  for (int reel = 0; reel < kMainReelCount; ++reel) {
    const int stop = NextStops[reel];
    TracePrintf("[%d]%s(", stop, SymbolName(SymbolStrips[reel][stop]));
    const int mark = TrailMarkStrips[reel][stop];
    if (mark != 0) {
      TracePrintf("%d)\t", mark);
    } else {
      TracePrintf("-)\t");
    }
  }
  TracePrintf("\n");
}

// The hilo reel is held only under HoldRoll with symbol 1 or 6 showing, and only if the next prize
// up (index capped at 18) stays under the limit or the jackpot is released. Otherwise a spin is
// planned and folded into the steps.
void DecideHiloReel() {
  const int shown = SymbolStrips[kHiloReel][CurrentStops[kHiloReel]];
  bool hold = false;
  if (HoldRoll && (shown == 1 || shown == 6)) {
    hold = Released() || GetLinePrize(std::min(WinIndex + 1, 18)) < PayoutLimit;
  }
  if (hold) {
    HiloHoldLampOn();
    TracePrintf("HILO HOLD\n");
  } else {
    PlanHiloSpin();
    FoldHiloReelSteps();
    HiloHoldLampOff();
    TracePrintf("HILO SPIN\n");
  }
}

}  // namespace

// Reads pool 0 (STAKE 1) whatever the selected stake.
int PredetPoolLevel() { return GetPoolLevel(0); }

// A limit of 0 or less restores the default.
void SetPredetRedrawLimitForTest(int limit) { state.redrawLimit = limit > 0 ? limit : kPredetRedrawLimit; }

// Resets only the jackpot-keep switch; ResetPredetermination also restores the redraw limit.
void InitPredetermination() { state.JackpotKeep = 1; }

void ResetPredetermination() { state = {}; }

void PredetermineAndSpin(int* stops) {
  Predetermine();
  StartMainReelSpin(stops);
}

// Cases by priority: a kept trail hold (dropped if any reel is held), a hold streak of 3+ with a
// reel free, a pattern offer with nothing held, else the chance case. The final EvaluateWin leaves
// WinIndex describing CurrentStops.
void Predetermine() {
  const int heldWin = HeldLineWin();
  const int held = HeldCount();
  if (held > 0) TrailHoldKept = 0;
  MeterBank& meters = GameMeters();
  if (TrailHoldKept) {
    FeatureDueCase();
    meters.Increment(meter::kPredetTrailHoldKept);
    TrailHoldKept = 0;
  } else if (HoldStreak >= 3 && held < kMainReelCount) {
    if (HeldMarkCount >= 2 && HeldMarksMatch()) {
      HeldMarksCase();
      meters.Increment(meter::kPredetHeldMarks);
    } else {
      StreakCase(heldWin);
    }
  } else if (HoldPatternOffer && held == 0) {
    PatternCase();
    meters.Increment(meter::kPredetPatternCase);
    if (GetTrailFeature(NextStops) != 0) {
      meters.Increment(meter::kPredetPatternBoardLevel);
    } else if (WinIndex >= 1 && WinIndex <= 9) {
      meters.Increment(static_cast<uint16_t>(meter::kPatternNoLevelWinBase + WinIndex));
    }
  } else {
    ChanceCase();
  }
  HoldPatternOffer = 0;
  DecideHiloReel();
  TraceOutcome();
  EvaluateWin(CurrentStops);
}

// Returns WinIndex only when exactly three reels are held and they show one symbol; else 0.
int HeldLineWin() {
  if (WinIndex == 0 || HeldCount() != 3 || (Held(0) && Held(3))) return 0;
  // Three held reels without both ends are three adjacent reels.
  const int first = Held(0) ? 0 : 1;
  const int symbol = SymbolStrips[first][CurrentStops[first]];
  for (int reel = first; reel < first + 3; ++reel) {
    if (SymbolStrips[reel][CurrentStops[reel]] != symbol) return 0;
  }
  return WinIndex;
}

// True when every held reel is on a mark, or when each held middle reel (1, 2) is; with neither
// middle reel held, that alone is enough.
bool HeldMarksMatch() {
  bool everyHeldMarked = true;
  for (int reel = 0; reel < kMainReelCount; ++reel) {
    if (Held(reel) && !CurrentStopMarked(reel)) everyHeldMarked = false;
  }
  const bool middleReady = (!Held(1) || CurrentStopMarked(1)) && (!Held(2) || CurrentStopMarked(2));
  return everyHeldMarked || middleReady;
}

// A draw is accepted when the line pays nothing, does not beat the held win, or is under index 9
// after 20 draws, and the best win within 4 nudges stays under the limit. A released jackpot
// accepts anything.
void StreakCase(int heldWin) {
  bool accepted = false;
  for (int draws = 1; draws <= state.redrawLimit; ++draws) {
    Draw();
    AnalyseNudges(NextStops, 4);
    if (draws > 200) {
      TracePrintf("lock up in pred case 2 s %d bt %d on %d %d %d %d \n", WinIndex, BestWinByNudges[2],
                  NextSymbols[0], NextSymbols[1], NextSymbols[2], NextSymbols[3]);
      TracePrintf("\t\t      mnp %d %d %d %d \n", NextStops[0], NextStops[1], NextStops[2], NextStops[3]);
    }
    const bool lineFits = WinIndex == 0 || WinIndex <= heldWin || (draws > 20 && WinIndex < 9);
    if (Released() || (lineFits && GetLinePrize(BestWinByNudges[4]) < PayoutLimit)) {
      accepted = true;
      break;
    }
  }
  if (!accepted) RedrawLimitReached("STREAK CASE");
  HoldStreakReached = true;
}

void ChanceCase() {
  PlanReelSteps();
  if (HeldCount() == kMainReelCount) return;
  // Row and level pick the table entries used in steps 4 and 5.
  const int row = StakeRow();
  const int level = Level();
  const bool released = Released();

  // 2. Reject or accept the drawn line.
  EvaluateWin(NextStops);
  const bool rejected = IsRejected(WinValue);
  const bool accepted = !rejected && (GetLinePrize(std::min(WinIndex + 1, 18)) < PayoutLimit || released);

  // 3. Redraw a line that was not accepted.
  if (!accepted && WinIndex != 0) {
    const int stake = cabinet_query::StakeGet();
    // When the switch is on, the jackpot is released, JACKPOT is at level 6 and the stake is at
    // least 20, a rejected line stands.
    const bool keepJackpot = state.JackpotKeep != 0 && released && GetPoolLevel(kPoolJackpot) >= kJackpotKeepLevel &&
                             stake >= kJackpotKeepStake;
    if (!keepJackpot) {
      // Redraws while winning, up to 20 draws, or up to 50 while WinIndex is above 9.
      for (int draws = 0; (WinIndex != 0 && draws < 20) || (WinIndex > 9 && draws < 50); ++draws) Draw();
      RedrawUnderPayoutLimit("CHANCE CASE");
    }
  }

  // 4. Board entries avoided, or trail marks brought onto the line.
  const int boardLevel = GetTrailFeature(NextStops);
  // A level-1 entry with held marks is avoided only after a further 28 percent draw.
  if ((boardLevel == 1 && RandomInt(100) < kAvoidLevel1[row][level] &&
       (HeldMarkCount == 0 || RandomInt(100) < 28)) ||
      (boardLevel == 2 && RandomInt(100) < kAvoidLevel2[row][level])) {
    AvoidFeatureRedraw();
  } else if (boardLevel == 0 && RandomInt(100) < kMarkHelp[row][level]) {
    // With no held marks, help comes only on an extra 20 percent draw.
    if (HeldMarkCount > 0 || RandomInt(100) < 20) MarkHelp();
  }

  // 5. A near miss on a board entry.
  if (GetTrailFeature(NextStops) != 0 && RandomInt(100) < 33) MarkNearMiss();

  // 6. The payout limit.
  RedrawUnderPayoutLimit("PAYOUT LIMIT");
}

// Up to 10 redraws to clear board entries and wins, or 21 while a level-2 entry shows. Then up to
// 100 more draws clear any win, which may bring an entry back.
void AvoidFeatureRedraw() {
  for (int redraws = 0; (GetTrailFeature(NextStops) != 0 || WinIndex != 0) &&
                        (redraws < 10 || (GetTrailFeature(NextStops) == 2 && redraws <= 20));
       ++redraws) {
    Draw();
  }
  for (int more = 0; WinIndex != 0 && more < 100; ++more) Draw();
}

// Goes on only with no reel held, or one or two held with one or two of them marked. The steps are
// then replanned from scratch.
void MarkHelp() {
  const int held = HeldCount();
  int heldMarked = 0;
  for (int reel = 0; reel < kMainReelCount; ++reel) {
    if (Held(reel) && CurrentStopMarked(reel)) ++heldMarked;
  }
  if (!((heldMarked == 1 || heldMarked == 2) && held <= 2) && held != 0) return;
  PlanReelSteps();
  bool bounded = true;
  auto stepToMark = [&](int reel) {
    if (!Held(reel) && !StepUntil(reel, [reel] { return NextStopMarked(reel); })) bounded = false;
  };
  if (held >= 2) {
    // Target reel, numbered 1-4 as the rules are written.
    int target = 1;
    if (Held(0) && Held(1)) {
      target = 3;
    } else if (Held(0) && Held(2)) {
      target = 2;
    } else if (Held(1) && Held(3)) {
      target = 3;
    } else if (Held(2) && Held(3)) {
      target = 2;
    } else if (Held(1) && Held(2)) {
      target = RandomInt(100) >= 50 ? 4 : 1;
    } else if (Held(0) && Held(3)) {
      target = RandomInt(2) + 2;
    }
    stepToMark(target - 1);
  } else {
    // Three adjacent reels are stepped onto marks: start 1 covers reels 0-2, start 2 reels 1-3.
    int start = 1;
    if (Held(0)) {
      start = 1;
    } else if (Held(3)) {
      start = 2;
    } else {
      start = RandomInt(2) + 1;
    }
    for (int reel = start - 1; reel < start + 2; ++reel) stepToMark(reel);
  }
  // A level-2 result gets one extra step on one reel: reel 0 if free, else reel 3 unless held,
  // else reel 1 or 2.
  if (GetTrailFeature(NextStops) == 2) {
    int reel = 3;
    if (!Held(0)) {
      reel = 0;
    } else if (Held(3)) {
      reel = RandomInt(2) + 1;
    }
    AddReelStepAndApply(reel);
  }
  if (held == 0 && RandomInt(100) < 90) MarkNearMiss();
  EvaluateWin(NextStops);
  if (!bounded) RedrawLimitReached("MARK HELP");
}

// Up to 20 random picks for an unheld reel on a mark. Then four 70 percent chances each move it
// back one stop. If that makes a win, it is stepped forward once.
void MarkNearMiss() {
  int found = -1;
  for (int pick = 0; pick < 20 && found < 0; ++pick) {
    const int reel = RandomInt(4);
    if (!Held(reel) && NextStopMarked(reel)) found = reel;
  }
  if (found >= 0) {
    for (int i = 0; i < 4; ++i) {
      if (RandomInt(100) < 70) {
        --ReelSteps[found];
        ApplyStepsToStop(found);
      }
    }
    EvaluateWin(NextStops);
    if (WinIndex != 0) AddReelStepAndApply(found);
  }
  EvaluateWin(NextStops);
}

// Accepts a no-win line with a level-1 entry, or a higher entry when RandomInt(1000) is 700 or
// more.
void FeatureDueCase() {
  for (int draws = 0; draws < state.redrawLimit; ++draws) {
    Draw();
    const int level = GetTrailFeature(NextStops);
    if (WinIndex == 0 && level >= 1 && (level == 1 || RandomInt(1000) >= 700)) return;
  }
  RedrawLimitReached("FEATURE DUE CASE");
}

void HeldMarksCase() {
  ApplyStepsToStops();
  for (int reel = 0; reel < kMainReelCount; ++reel) {
    if (Held(reel) || CurrentStopMarked(reel)) continue;
    // Steps the first unheld, unmarked reel at least 5 stops and until it lands on a mark; the
    // break leaves the other reels alone.
    for (int steps = 0; steps < 5 || !NextStopMarked(reel); ++steps) {
      if (steps >= state.redrawLimit) {
        RedrawLimitReached("HELD MARKS CASE");
        return;
      }
      AddReelStepAndApply(reel);
    }
    break;
  }
  EvaluateWin(NextStops);
}

void PatternCase() {
  ClearReelSteps();
  ApplyStepsToStops();
  AnalyseWindowForPairs(CurrentStops);
  bool bounded = true;
  // Steps two reels in lockstep until done() holds or the bound is hit.
  auto together = [&](int a, int b, auto done) {
    for (int steps = 0; !done(); ++steps) {
      if (steps >= state.redrawLimit) {
        bounded = false;
        return;
      }
      AddReelStepAndApply(a);
      AddReelStepAndApply(b);
    }
  };
  auto alone = [&](int reel, auto done) {
    if (!StepUntil(reel, done)) bounded = false;
  };
  if (TrailPair) {
    if (OddReel == 1) {
      together(0, 1, [] { return !NextStopMarked(0); });
      alone(1, [] { return NextStopMarked(1); });
    } else if (OddReel == 2) {
      together(2, 3, [] { return NextStopMarked(2); });
      alone(3, [] { return !NextStopMarked(3); });
    }
  } else if (SymbolPair) {
    if (OddReel == 1) {
      together(0, 1, [] { return NextSymbol(0) != NextSymbol(2); });
      alone(1, [] { return NextSymbol(1) == NextSymbol(2); });
    } else if (OddReel == 2) {
      together(2, 3, [] { return NextSymbol(2) == NextSymbol(1); });
      alone(3, [] { return NextSymbol(3) != NextSymbol(1); });
    }
  }
  for (int reel = 0; reel < kMainReelCount; ++reel) {
    // Adding a whole strip length keeps each stop but gives every reel a full turn before landing.
    ReelSteps[reel] = static_cast<int16_t>(ReelSteps[reel] + StripLengths[reel]);
    ApplyStepsToStop(reel);
  }
  EvaluateWin(NextStops);
  if (!bounded) RedrawLimitReached("PATTERN CASE");
}
