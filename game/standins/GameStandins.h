#pragma once
// Stand-ins for the game and feature parts that are not built yet. Each one
// gives the neutral outcome: no win, no marks, no feature, nothing drawn.
// Every declaration here is a stand-in; the real part replaces it (and its
// definition in GameStandins.cpp) when it lands.
#include <array>
#include <cstdint>



// --- Board game (stand-in) --------------------------------------------------
extern bool BoardFromTrail;
extern int32_t WinMeterValue;
extern int32_t BoardNudges;
extern int32_t BoardWinSpins;
extern int16_t ButtonPressed;
// Set when the board is to end at its next choice (the JACKPOT row).
extern bool BoardOver;
// The square the board stands on, 1..24.
extern int16_t BoardPosition;
extern int32_t CashLadderPos;     // 0..19
extern int32_t FeatureLadderPos;  // 0..12
extern int32_t BoardHearts;       // 0..3
namespace Board {
// Shows or hides the board's touch buttons.
void ShowButtons(bool show);
// The helpers the trail's board entry calls: they keep the counters (so
// that EXTRA LIFE ends), and a ladder addition ends on its first frame.
bool AddCash(float dt, int n, bool start);
bool AddFeature(float dt, int n, bool start);
void AddNudge();
void AddWinSpin();
void AddHeart();
bool HasExtraLife();
void Start();
bool Update(float dt);
void Pressed(int button);
void Click(int x, int y);
void Draw();
bool InIntro();
void LoadSounds();
void FreeSounds();
}  // namespace Board

// --- Reel bonus (stand-in) --------------------------------------------------
namespace Bonus {
bool Update(float dt);
}
// The reel bonus's sounds that the trail loads with its own: none yet.
void LoadBonusSharedSounds();
void FreeBonusSharedSounds();

// --- Vovur Odore (stand-in) -------------------------------------------------
namespace PrizeFight {
void OnButton(int button, int x, int y);
void LoadSounds();
void FreeSounds();
}  // namespace PrizeFight

// --- Exchange ladder (stand-in) ---------------------------------------------
extern int16_t ExchangeRung;
extern bool Exchanged;
namespace Exchange {
void Reset();
bool Update(float dt);
void Pressed(int button);
void LoadSounds();
void FreeSounds();
}  // namespace Exchange
namespace WinnerLadder {
void LoadSounds();
void FreeSounds();
}  // namespace WinnerLadder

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
