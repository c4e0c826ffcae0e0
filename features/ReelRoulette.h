#pragma once
// REEL ROULETTE: a light runs round the ten outer cells of the reel window,
// stops on a cell drawn in advance, and the reels spin to that cell's win.
#include <cstdint>

// The outer cells of the reel window, positions 1..10.
constexpr int kRouletteCells = 10;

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
// The light's step delay while it slows, seconds, by the steps left: the
// table's 0-15, and 0.085 from 16.
float StepDelay(int stepsLeft);
int16_t Target();
int State();
void ResetForTest();
}  // namespace ReelRoulette
