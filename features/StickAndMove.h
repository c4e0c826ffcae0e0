#pragma once
// STICK & MOVE, a numbered feature: a cash amount jumps about the message
// display until START (or the run time) freezes it, and that amount is won.
#include <cstdint>

namespace StickAndMove {

// The feature table row's functions.
bool Update(float dt);
void LoadSounds();
void FreeSounds();

// The amount a raw draw shows: above 2500 only whole multiples of 500 stand.
int32_t ShownAmount(int32_t raw);
// A drawn amount and the cell it starts at (never the last run's cell).
int32_t NewAmount();
int16_t NewPosition(int32_t amount);

int32_t Amount();
int16_t LastPosition();
// Back to program start: state 0, no last cell.
void ResetForTest();

}  // namespace StickAndMove
