#pragma once
// DUCK & WEAVE, a numbered feature: three cash boxes weave on the message
// display until COLLECT (or the run time) stops them; their total is paid.
#include <cstdint>

namespace DuckAndWeave {

constexpr int kBoxes = 4;

// The feature table row's functions.
bool Update(float dt);
void LoadSounds();
void FreeSounds();

// A drawn amount in pence, whole tens, at most 1500 (the stake plays no part).
int32_t DrawAmount();
// The amount in whole pounds: usually the pence dropped, sometimes rounded up.
int32_t ToPounds(int32_t pence);
// Three full boxes sharing one drawn amount; one box left empty.
void Deal();
// The full box that empties when the new amount slides into the empty one.
int16_t PickSource(int32_t newAmount);
// The glyph of a character (a digit, the pound sign, else a blank) pushed
// down inside its cell: frame 0 shows its top row at the bottom, frame 5 six
// rows; frame 6 and above is the plain glyph.
void SlideGlyph(uint8_t ch, int frame, uint8_t out[5]);

int32_t BoxAmount(int box);
bool BoxOccupied(int box);
int32_t Total();
int16_t State();
void ResetForTest();

}  // namespace DuckAndWeave
