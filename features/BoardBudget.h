#pragma once
// The board's prize budget and the outcomes drawn against it: the landing
// plan of each hi-lo spin, the TITLE SHOT and REF'S DECISION draws, the
// nudge count of a drawn nudge square, and the choices of fast mode.
#include <cstdint>

extern int32_t BoardBudget;
extern bool GenerousBoard;
extern bool BoardOverBudget;
extern int32_t TitleShotResult;  // 0 PRIZE PURSE, 1 KNOCKED OUT, 2 CONTINUE

void DrawBoardBudget();
void TopUpBoardBudget();
void PlanBoardLanding();
void DrawTitleShotResult();
int PickRefDecision();
int16_t BoardAutoChoice();
int16_t BoardAutoSkillStop();
int DrawNudgeCount();

// The prize the board would hold if the player landed on square now.
int32_t CashLandingValue(int square);
int32_t NudgeLandingValue(int square);
int32_t WinSpinLandingValue(int square);
int32_t FeatureLandingValue(int square);
int32_t VovurOdoreLandingValue(int square);
// The prize of the win n nudges reach (the nudge win table, n up to 50).
int32_t NudgePrize(int n);
// The current stake pool's level, 0..6.
int BoardPoolLevel();
// Whether this board's one top-up has been used.
bool BoardBudgetToppedUp();

// Start-of-run values; for tests.
void ResetBoardBudgetForTest();
