#pragma once
// Three reel bonus games the player only watches: BOOST adds trail steps,
// NUMBERS IN VIEW pays every trail mark in view, ADD AGAIN pays the game's
// hearts and trail marks once more.
#include <cstdint>

namespace Boost {
// The reel bonus row: one frame, true when finished.
bool Run(float dt);
void LoadSounds();
void FreeSounds();
// The steps to add (drawn as the game starts).
int16_t DrawSteps();
int State();
void ResetForTest();
}  // namespace Boost

namespace NumbersInView {
bool Run(float dt);
int State();
void ResetForTest();
}  // namespace NumbersInView

namespace AddAgain {
bool Run(float dt);
int State();
void ResetForTest();
}  // namespace AddAgain
