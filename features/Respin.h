#pragma once
// RESPIN, a reel bonus game: for 1.5 s the player may hold main reels, the
// others spin again to a planned stop, then its hearts and trail marks pay.
#include <cstdint>

// The sums over the held main reels (hold flags) of the trail marks and of
// the heart marks at these stops.
int HeldTrailMarks(const uint16_t* stops);
int HeldHeartMarks(const uint16_t* stops);

namespace Respin {

// The reel bonus row: one frame, true when finished.
bool Run(float dt);
void LoadSounds();
void FreeSounds();

// Whether the candidate at NextStops (its win already evaluated) keeps to the
// bonus's generous decision.
bool Acceptable();
// Up to 20 candidates for the unheld reels; the first acceptable one stands,
// else the last. Nothing is drawn when every reel is held.
void Plan();
// Buttons 4-7 as HOLD buttons (lamps off, shown, always hittable), or given
// back.
void SetHoldButtons(bool on);
// A HOLD press (no lamp test): holds its reel until the spin starts.
void OnHoldButton(int button);

int State();
void ResetForTest();

}  // namespace Respin
