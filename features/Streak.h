#pragma once
// The streak (the board's WIN SPINS): each win spin spins the main reels to a
// three-of-a-kind win chosen in advance against a cap; the prizes add up to
// the board's win. Also the planning value of a number of win spins.
#include <cstdint>

#include "engine/GameTimer.h"

extern StateVar StreakState;
extern int32_t StreakCap;
extern int32_t StreakBase;
extern int32_t StreakTotal;
extern int32_t StreakBanked;
extern int16_t StreakSpins;
extern int16_t StreakIndex;
extern int16_t StreakSide;
extern int32_t StreakPrize;

// By StakeSelection: categories B4 and B3, and category C.
extern const int32_t StreakCapTable[5];
extern const int32_t StreakCapTableC[5];

int32_t StreakValue(int spins);
int32_t BoostSpinValue(int spins);
// The win index (1..9) of the next spin for the prize scale a and cap b.
int16_t StreakPick(int32_t a, int32_t b);

namespace Streak {
bool Run(float dt);
void LoadSounds();
void FreeSounds();
// The cap of a streak started now.
int32_t Cap();
}  // namespace Streak
