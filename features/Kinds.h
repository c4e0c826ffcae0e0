#pragma once
// 3 OF A KIND and 4 OF A KIND: a line win chosen within a cap, the reels spun
// to show it on the line, and its prize paid. Rows 0 and 9 of the feature table.
#include <cstdint>

namespace Kinds {
bool RunThree(float dt);
bool RunFour(float dt);
// The win index the choice gives for mode 0 (three) or 1 (four), from the
// base and the cap (pence); draws as the run does.
int16_t ChooseIndex(int mode, uint32_t base, uint32_t cap);
// The cap of the current stake, category and jackpot release.
uint32_t Cap();
// BoardWinSpins times a ladder prize drawn by the pool level.
uint32_t DrawBase();
void ResetForTest();
}  // namespace Kinds
