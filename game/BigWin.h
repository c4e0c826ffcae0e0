#pragma once
// The big-win celebration of main state 26: a game win of 50 pounds or more
// flashes " B I G   MONEY " (" J A C K P O T " at the maximum win) on the
// message display, runs the big-win lamp show and plays the jackpot sound
// for the longer of the sound and 10 s.
namespace BigWin {
constexpr int kThreshold = 5000;  // pence
constexpr float kSeconds = 10.0f;

// One frame of main state 26; true once the celebration is over, or at once
// for a win below the threshold.
bool Update(float dt);
void LoadSounds();
void FreeSounds();
// 0 resting, 1 celebrating, 2 ending; for tests.
int State();
// Back to rest (state 0, no timer); for tests.
void ResetForTest();
}  // namespace BigWin
