#pragma once
// Stand-ins for the game and feature parts that are not built yet. Each one
// gives the neutral outcome: no win, no marks, no feature, nothing drawn.
// Every declaration here is a stand-in; the real part replaces it (and its
// definition in GameStandins.cpp) when it lands.
#include <array>
#include <cstdint>

// --- Feature games (stand-in) -----------------------------------------------
// The run of every feature row not built yet: done on its first frame with no
// win and no sounds.
bool NeutralFeatureRun(float dt);

// --- PICK A BOXER (stand-in) ------------------------------------------------
namespace PickABoxer {
void OnButton(int button, int x, int y);
}

// The stand-ins' call log, for the game's own tests: each stand-in that acts
// on game flow counts its calls here.
int StandinCallCount(const char* name);
void ResetStandinCalls();
