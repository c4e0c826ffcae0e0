#pragma once
// Values the feature modules own the meaning of but the game itself reads or
// writes too (count-up, dashboard, button handlers, predetermination, holds,
// win evaluation, demo menu): one section per module.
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

// --- Trail ---------------------------------------------------------------------
// Lit trail lamps, 0..11; kept from game to game until drained or entered.
extern int16_t TrailPosition;
// Cleared when a game's outcome is decided (main state 10).
extern bool TrailEntryFlag;

// --- Hearts and the punch pick ---------------------------------------------------
// Hearts held, 0..4; four start the punch pick. Every writer caps it at 4.
extern int HeartsCount;
// Set when the punch pick has run; the hold offer reads and clears it.
extern bool PunchPickJustPlayed;

// --- Exchange ladder ------------------------------------------------------------
// The cash ladder rung of the current win (0 none). The board reads it for its
// start prize; ResetGameWin clears it before each game.
extern int16_t ExchangeRung;
// The player exchanged the win for the board game; the main game clears it at
// the start of each game.
extern bool Exchanged;

// Every shared value back to its start-of-run value; for tests.
void ResetFeatureState();
