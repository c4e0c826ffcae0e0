#pragma once
// The streak (the board's WIN SPINS): each win spin spins the main reels to a
// three-of-a-kind win chosen in advance against a cap; the prizes add up to
// the board's win. Also the planning value of a number of win spins.
#include <cstdint>

int32_t StreakValue(int spins);
int32_t BoostSpinValue(int spins);
// The win index (1..9) of the next spin for the prize scale a and cap b,
// with banked already won and spins played counting this one.
int16_t StreakPick(int32_t a, int32_t b, int32_t banked, int spins);

namespace Streak {
bool Run(float dt);
void LoadSounds();
void FreeSounds();
// The cap of a streak started now.
int32_t Cap();
// No streak running, nothing won; for tests.
void ResetForTest();
}  // namespace Streak
