#pragma once
// State that the game core and the feature modules share: declared and kept
// here so both layers see it; each feature module owns its meaning.
#include <cstdint>

// --- Exchange ladder ------------------------------------------------------------
// The cash ladder rung of the current win (0 none). The board reads it for its
// start prize; ResetGameWin clears it before each game.
extern int16_t ExchangeRung;
// The player exchanged the win for the board game; the main game clears it at
// the start of each game.
extern bool Exchanged;
