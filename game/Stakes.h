#pragma once
// Money settings that follow the stake and the cabinet's category: the
// selectable stakes, the per-stake prize rows and limits, the category-C
// defaults, the return-to-player level and the per-game reset.
#include <atomic>
#include <cstdint>

#include "cabinet/ShellSettings.h"

// The five stakes every per-stake chance table is indexed by.
constexpr int kStakeTableSize = 5;

// Index into GetStakeList() of the current stake ("STAKE OFFSET" in the log).
extern int StakeSelection;
// The current stake in pence as last read from the cabinet.
extern int StakePence;
extern int MaxWin;
extern int PayoutLimit;
extern int16_t CashLadderSize;
// -1 at start; 0 once a stake is applied in category C.
extern int16_t LargePrizeSteps;
extern int SimTakeThreshold;
// Pool contribution factors, thousandths of a penny per penny of stake.
// Written from the shell link's thread ("rtp=").
extern std::atomic<int> StakePoolFactor;
extern std::atomic<int> JackpotPoolFactor;
extern std::atomic<int> BonusPoolFactor;

int16_t GetStakeOffset(int stake);
// Index into the stake table {25, 30, 50, 100, 200} of the current stake; -1
// only for a stake outside it.
int16_t CurrentStakeOffset();
// The row of the per-stake chance tables for the current stake: the offset
// clamped to 0-4 (a stake outside the table gives -1). Every per-stake table
// lookup goes through it; the first clamp of a run is logged.
int StakeRow();
int GetStakeCount();
const int* GetStakeList();
int GetStakeSelection();
int GetGameStakeSelection();
// The copy of StakeSelection made when a game starts (the dashboard writes it).
void SetGameStakeSelection(int selection);

void FindStakeSelection();
// The STAKE action (button or S key): the next stake the credit allows, its
// prize rows, the hold offer and trail hold for it, and the pay table.
void NextStake();
void ApplyStake(int selection);
void LoadStakePrizes();

// Prize rows of a selection (0-4): three of a kind and four of a kind, entry
// n is symbol n (entry 0 is 0). For the pay table, the features and tests.
const int* GetThreeOfAKindRow(int selection);
const int* GetFourOfAKindRow(int selection);
int GetMaxWinRow(int selection);
int GetPayoutLimitRow(int selection);

void SetCategoryFromJackpot();
void ApplyCategoryDefaults();
// At a game boundary: when the shell's category differs from the one in
// force, applies it as game open does (rows, limits, stake list; a stake the
// list lacks steps down to the largest below it), logs the change and
// rebuilds the pay table's amounts, as a STAKE press does. True
// when it changed.
bool ApplyCategoryChange();

// The game's handler of the shell's "rtp=" (registered at start-up).
void ApplyRtp(int percent);
int GetRtpPercent();
void UpdateRtpLevel();
int GetRtpLevel();
void SetPoolFactors(int level);

void ResetGameWin();
void StartSimulationStake();
void SimulationClick(int x, int y);
bool SimulationClicked();
bool BankCounterPlay();

// For tests: a stake offset as a test sets it up.
void SetStakeOffsetForTest(int16_t offset);
// Back to the start-of-run values; for tests.
void ResetStakesForTest();
