#pragma once
// Values the feature modules own the meaning of but the game itself reads or
// writes too (predetermination, holds, win evaluation, demo menu): one
// section per module.
#include <cstdint>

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
