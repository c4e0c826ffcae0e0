#pragma once
// The reel step model: current and next stops, steps and directions of the
// four main reels and the hi-lo reel, and the nudge award of each game.
#include <cstdint>

constexpr int kStepReels = 5;     // four main reels and the hi-lo reel
constexpr int kHiloReel = 4;
constexpr uint16_t kHiloReverseBit = 0x10;
constexpr uint16_t kNoTarget = 0xFFFF;  // StopsToSteps: leave this reel alone

extern const uint8_t StripLengths[kStepReels];  // {16, 16, 16, 16, 6}
extern int16_t ReelSteps[kStepReels];
extern uint16_t NextStops[kStepReels];
extern uint16_t CurrentStops[kStepReels];
extern int16_t NextSymbols[kStepReels];
extern int HiloSymbolBefore;  // the hi-lo symbol before its spin
extern int16_t NudgeCount;    // nudges awarded this game, 0 for none

// A stop index wrapped onto a strip of the given length (never negative).
inline int WrapStop(int value, int length) {
  const int m = value % length;
  return m < 0 ? m + length : m;
}

void ClearReelSteps();
void ApplyStepsToStops();
void ApplyStepsToStop(int reel);
void StepsToNextStops();
int StopAfterSteps(int reel, const uint16_t* stops, int steps);
void AddReelStep(int reel);
void AddReelStepAndApply(int reel);
void PlanReelSteps();
void PlanHiloSpin();
void FoldHiloReelSteps();
void AdvanceStopsBySteps();
void NudgeReelNow(int reel);
void CommitNextStops();
// flags bit 0: reels may run reversed (the reverse bits are cleared first);
// bit 1: a reel already at its target still gets a full move.
void StopsToSteps(const uint16_t* targets, int16_t* steps, int flags, int minimum);

// The win's ladder row and the reels that show its symbol: mode 1 lit,
// mode 3 flashing at the rate; the reel-window lamps go off.
void ShowWinLamps(int index, int mode, int rate);
void HiloHoldLampOn();
void HiloHoldLampOff();

// The nudge check of main state 16, once the caller has applied the
// once-per-game and trail-position rules: returns the nudge count, 0 for none.
int NudgeCheck();
int16_t NudgeCountDecision();
void NudgeLimits();
void NudgeOutcomeMeters();

// Bit n: reel n runs reversed.
uint16_t ReelReverseMask();
// The last non-zero nudge award.
int LastNudgeAwardCount();
// For tests: the reverse bits as a test sets them up.
void SetReelReverseMaskForTest(uint16_t bits);
// Start-of-run values (every stop 0); for tests.
void ResetStepModelForTest();
