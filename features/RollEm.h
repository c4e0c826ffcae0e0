#pragma once
// ROLL 'EM, a reel bonus game: the four main reels roll together one stop at
// a time until START (or 64 steps); the line they stop on then pays.
#include <cstdint>

namespace RollEm {

// The reel bonus row: one frame, true when finished.
bool Run(float dt);
void LoadSounds();
void FreeSounds();

// All four reels one stop on (down), spinning on screen.
void Step();
// Fast mode: the reels moved up one stop at a time to the look-ahead's best
// position, paid without display.
void Resolve();
// START with the game's own handler (lamp off, shown), or given back.
void SetStartButton(bool on);
void OnStart(int button);

constexpr int kSteps = 64;
int StepsLeft();
int State();
void ResetForTest();

}  // namespace RollEm
