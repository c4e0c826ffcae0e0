#pragma once
// TURBO WIN: a line win gambled up and down the ladder of win indexes, the
// reels spun to each new win; COLLECT keeps it. Row 8 of the feature table.
#include <cstdint>

namespace TurboWin {
bool Run(float dt);
void LoadSounds();
void FreeSounds();
// The rise rule with the prizes a step below, at and a step above the win,
// the feature's prize and limit, the falls since the last rise and whether
// the feature has risen yet.
bool Rises(uint32_t down, uint32_t cur, uint32_t up, uint32_t prize, uint32_t limit, int falls, bool risen);
// For tests: the win index shown, the step and the raise countdown.
int16_t Current();
int16_t Step();
int16_t RaiseCountdown();
int State();
void ResetForTest();
}  // namespace TurboWin
