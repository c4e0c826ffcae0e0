#pragma once
// Values the feature modules own the meaning of but the game itself reads or
// writes too (count-up, dashboard, button handlers): one section per module.
#include <cstdint>

// --- Board game ------------------------------------------------------------
// Set when the board was entered from the trail (main state 19); cleared at
// the board's end.
extern bool BoardFromTrail;
// The prize the board holds so far, in pence; the count-up lowers it.
extern int32_t WinMeterValue;
extern int32_t BoardNudges;    // 0..20
extern int32_t BoardWinSpins;  // 0..20
// The board press waiting to be acted on, -1 none (the punch pick uses it too).
extern int16_t ButtonPressed;
// The board ends at its next choice.
extern bool BoardOver;
