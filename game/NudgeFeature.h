#pragma once
// The nudge feature of main state 21 (the player moves single reels on with
// the hold buttons) and the board's automatic nudges to the best win.
#include <cstdint>


namespace NudgeFeature {
void LoadSounds();
void FreeSounds();
// Main state 21's entry, and again at the end of the count-in.
void Setup();
// One frame; true on the frame the feature has ended.
bool Update(float dt);
// A hold button (4-7) pressed while its lamp is lit.
void Press(int button);
// The sound a main reel makes when it stops during the feature.
void PlayReelStopSound();
// Inspection for tests: the state (0 count-in ... 7 end), the nudges left,
// the main reel of the last nudge.
int CurrentState();
int32_t Left();
int32_t LastReel();
// Start-of-run values; for tests.
void ResetForTest();
}  // namespace NudgeFeature

namespace BoardNudgeWin {
void LoadSounds();
void FreeSounds();
// Board state 31: plays the board's nudges towards the best win; true when
// the win is shown.
bool Update(float dt);
}  // namespace BoardNudgeWin
