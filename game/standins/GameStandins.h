#pragma once
// Stand-ins for the game and feature parts that are not built yet. Each one
// gives the neutral outcome: no win, no marks, no feature, nothing drawn.
// Every declaration here is a stand-in; the real part replaces it (and its
// definition in GameStandins.cpp) when it lands.
#include <array>
#include <cstdint>

// --- Reel bonus (stand-in) --------------------------------------------------
namespace Bonus {
bool Update(float dt);
}
// The reel bonus's sounds that the trail loads with its own: none yet.
void LoadBonusSharedSounds();
void FreeBonusSharedSounds();
