#pragma once
// REF'S DECISION: the picker that flashes the seven decision titles until
// START stops it on the decision drawn in advance, and the decisions GAME
// OVER, BOOST, BONUS HEART, CARRY ON and BAD BOUT that it then runs.
#include <cstdint>

#include "engine/GameTimer.h"

struct RefDecisionEntry {
  bool (*run)(float dt);  // one step; true on the frame the decision has finished
  char title[17];         // 16 characters and the NUL
  void (*loadSounds)();   // or null
  void (*freeSounds)();   // or null
};

enum RefDecisionRow : int16_t {
  kRefSkillContinue = 0,
  kRefContinueYesNo = 1,
  kRefGameOver = 2,
  kRefBoost = 3,
  kRefBonusHeart = 4,
  kRefCarryOn = 5,
  kRefBadBout = 6,
};
constexpr int kRefDecisionRows = 7;
extern const RefDecisionEntry RefDecisionTable[kRefDecisionRows];

extern StateVar RefDecisionState;
extern StateVar RefOutcomeState;  // the running decision of rows 2-6
extern int16_t RefDecision;
extern int16_t RefShown;
extern int16_t RefShownBefore;
// BOOST's counts, in the order they are drawn.
extern int16_t BoostWinSpins, BoostSecondWinSpins, BoostFeatureSteps, BoostCashSteps;

void StartRefDecision(int row);
// One frame of the picker and the decision; true when done.
bool RunRefDecision(float dt);
void LoadRefSounds();
void FreeRefSounds();

// BOOST's counts against the budget (drawn at BOOST's start).
void DrawBoostCounts();
// BAD BOUT's reduced prize from a base in pence and the loss draw (0..8);
// the same unsigned arithmetic the decision runs.
uint32_t BadBoutPrize(uint32_t base, int draw);

// Start-of-run values; for tests.
void ResetRefDecisionForTest();
