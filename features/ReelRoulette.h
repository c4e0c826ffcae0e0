#pragma once
// REEL ROULETTE: a light runs round the ten outer cells of the reel window,
// stops on a cell drawn in advance, and the reels spin to that cell's win.
#include <cstdint>

#include "game/LampGroups.h"

struct RouletteCell {
  int16_t reel;
  int16_t row;  // +1 above the win line, 0 on it, -1 below it
};
constexpr int kRouletteCells = 10;
// Positions 1..10 at indexes 0..9: the top row left to right, down the right
// reel, the bottom row right to left, back to the left reel's line cell.
extern const RouletteCell RouletteCells[kRouletteCells];
extern const LampGroup RouletteLamps;
// Step delays (ms) by the steps left 0..15; 16 or more use 85 ms.
extern const int RouletteDelays[16];

namespace ReelRoulette {
bool Run(float dt);
void LoadSounds();
void FreeSounds();
// The win index of position 1..10 at CurrentStops: the cell's symbol, or its
// four of a kind when the far end reel shows it on the line.
int16_t CellWinIndex(int position);
// Fills the cell indexes and the limits from the current feature, then draws
// the target position.
int16_t StartAndDrawTarget();
// The slowing steps from the light to the target: 10 to 19.
int16_t StepsLeft(int target, int light);
int16_t Target();
int State();
void ResetForTest();
}  // namespace ReelRoulette
