#pragma once
// Payout pools and jackpot control: the running balance of stakes taken and
// wins paid per stake and for the BONUS and JACKPOT kinds, their levels, the
// end-of-game accounting and the switch that lets a game pay the limit.
#include <cstdint>

#include "game/Nvr.h"

// Pool indexes, in construction order.
enum PoolIndex {
  kPoolStake1 = 0,
  kPoolStake2 = 1,
  kPoolStake3 = 2,
  kPoolStake4 = 3,
  kPoolBonus = 4,
  kPoolJackpot = 5,
};
constexpr int kPoolCount = 6;
constexpr int kStakePoolCount = 4;
constexpr int kPoolThresholdCount = 6;
// No minimum or maximum.
constexpr int64_t kPoolNoLimit = INT64_MIN;

// The StakeSelection whose stake pool takes the bookkeeping.
extern int PoolStake;
// Set when the Vovur Odore's win is taken: the end of the game charges the
// win to the BONUS pool as well. Cleared at the end of every game.
extern bool VovurOdoreWin;

// Every pool amount is 64-bit: a stake spread or a large win can exceed
// 32 bits of pool units.
void AddToPool(int pool, int64_t amount);
int SetPoolValue(int pool, int64_t value);
int64_t GetPoolValue(int pool);
int GetPoolLevel(int pool);
// The level (0-6) of the current stake's pool (PoolStake); 0 without one.
int CurrentStakePoolLevel();
int64_t GetPoolMin(int pool);
int64_t GetPoolMax(int pool);
// The level a value has against a pool's current thresholds.
int PoolLevelOf(int pool, int64_t value);
void DumpPools();

// The thresholds of the current category: category C's for STAKE 1-3 and
// JACKPOT, else the normal ones. Stored levels are not recomputed.
void ApplyPoolCategoryThresholds();

void JackpotControlOpen();
void SetPoolStake();
bool IsJackpotReleased();
JackpotRecord* GetJackpotRecord();

void StepStakeSpread();
void PrepareStakeSpread();
// Once per game, when the game's win is final in WinValue.
void EndGameAccounting();

// A pool's name as the dumps print it ("STAKE 1" ... "JACKPOT").
const char* PoolName(int pool);
// Threshold index (0-5) of a pool in pool units (thousandths of a penny).
int64_t PoolThresholdUnits(int pool, int index);
// For tests: a pool's stored level, written as a test sets it up.
void SetPoolLevelForTest(int pool, int level);
// Back to the start-of-run values (normal thresholds, no jackpot record,
// flags clear); the NVR block itself is left alone. For tests.
void ResetPoolsForTest();
