#pragma once
// Stand-ins for the game and feature parts that are not built yet. Each one
// gives the neutral outcome: no win, no marks, no feature, nothing drawn.
// Every declaration here is a stand-in; the real part replaces it (and its
// definition in GameStandins.cpp) when it lands.
#include <array>
#include <cstdint>



// --- Trail and board entry (stand-in) ---------------------------------------
extern int16_t TrailPosition;
// Cleared when a game's outcome is decided (main state 10).
extern bool TrailEntryFlag;
namespace Trail {
void SetAward(int16_t n);
bool Update(float dt);
void Reset();
void StartHold();
void UpdateHold(float dt);
void EndHold();
void DrawHoldVideo();
void CheckHoldStake();
bool IsDraining();
void UpdateDrain(float dt);
void LoadSounds();
void FreeSounds();
}  // namespace Trail
// The board entry from the trail (board state 1): done at once.
void EntryInit();
bool EntryUpdate(float dt);

// --- Reel bonus (stand-in) --------------------------------------------------
namespace Bonus {
bool Update(float dt);
}

// --- Hearts and the punch pick (stand-in) -----------------------------------
int GetHeartsCount();
void SetHeartsCount(int count);
bool HeartsComplete();
bool HeartsAtThree();
bool BonusPoolsReady();
// Set when the punch pick has run; the hold offer reads and clears it.
extern bool PunchPickJustPlayed;
namespace Hearts {
void Add(int16_t n);
void SetAward(int16_t n);
bool Update(float dt);
void Reset();
void StartHold();
void UpdateHold(float dt);
void EndHold();
bool IsDraining();
void UpdateDrain(float dt);
}  // namespace Hearts
namespace PunchPick {
bool Update(float dt);
void Draw();
void Click(int x, int y);
void LoadSounds();
void FreeSounds();
}  // namespace PunchPick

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
// Spins the main reels to show a win index's symbol: done at once, the
// reels left where they are.
bool SpinToSymbol(int16_t target, int16_t side, float dt);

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
