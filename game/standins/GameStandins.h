#pragma once
// Stand-ins for the game and feature parts that are not built yet. Each one
// gives the neutral outcome: no win, no marks, no feature, nothing drawn.
// Every declaration here is a stand-in; the real part replaces it (and its
// definition in GameStandins.cpp) when it lands.
#include <array>
#include <cstdint>

// --- Reel bonus games (stand-in) -------------------------------------------------
// Every bonus game: one trail step added, then done (a game that left the
// trail at 4 would start the bonus again for ever).
bool ReelBonusRowStandin(float dt);
