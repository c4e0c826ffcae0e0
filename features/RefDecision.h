#pragma once
// REF'S DECISION: the picker that flashes the seven decision titles until
// START stops it on the decision drawn in advance, and the decisions GAME
// OVER, BOOST, BONUS HEART, CARRY ON and BAD BOUT that it then runs.
#include <cstdint>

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

// The decision drawn for the picker to stop on (a RefDecisionRow).
extern int16_t RefDecision;

void StartRefDecision(int row);
// One frame of the picker and the decision; true when done.
bool RunRefDecision(float dt);
void LoadRefSounds();
void FreeRefSounds();

// BOOST's counts, in the order they are drawn.
struct BoostCounts {
  int16_t winSpins = 0;
  int16_t secondWinSpins = 0;
  int16_t featureSteps = 0;
  int16_t cashSteps = 0;
};
// BOOST's counts against the budget (drawn at BOOST's start).
BoostCounts DrawBoostCounts();
// BAD BOUT's reduced prize from a base in pence and the loss draw (0..8);
// the same unsigned arithmetic the decision runs.
uint32_t BadBoutPrize(uint32_t base, int draw);

// The picker's state (0 idle, 2 titles flashing, 3 the decision running)
// and the title on the display (a row, -1 none yet).
int RefPickerState();
int RefTitleShown();

// Start-of-run values; for tests.
void ResetRefDecisionForTest();
