#pragma once
// Stand-ins for the game and feature parts that are not built yet. Each one
// gives the neutral outcome: no win, no marks, no feature, nothing drawn.
// Every declaration here is a stand-in; the real part replaces it (and its
// definition in GameStandins.cpp) when it lands.
#include <cstdint>


// --- Holds and hold offers (stand-in) ---------------------------------------
extern bool HoldsOffered;
extern bool HoldPatternOffer;
extern bool TrailHeld;
extern bool HeartsHeld;
extern bool HoldOfferWon;
// One per main reel, then the hi-lo reel's.
extern uint8_t HoldFlags[5];
extern int16_t HeldMarkCount;
extern int16_t HoldStreak;
extern bool HoldStreakReached;
extern bool HoldRoll;
extern bool TrailHoldKept;
extern bool WinOnLine;
// The window pair analysis: never a pair here.
extern int16_t PairSymbol;
extern bool SymbolPair;
extern bool TrailPair;
extern int16_t OddReel;
void AnalyseWindowForPairs(const uint16_t* stops);
void PlanHoldOffer();
// Reels the suggestion holds, one bit per main reel.
int HoldSuggestion();
void HoldReel(int reel);
void ClearHoldsIfNotOffered();
void HoldLamps(bool show);
void HoldStatistics();
void TrailHoldCount();
void HeartsHoldCount();
void HoldOfferForStake();
void HoldPress(int button);
bool IsAnyReelHeld();
void LoadHoldSounds();
void FreeHoldSounds();


// --- Board game (stand-in) --------------------------------------------------
extern bool BoardFromTrail;
extern int32_t WinMeterValue;
extern int32_t BoardNudges;
extern int32_t BoardWinSpins;
extern int16_t ButtonPressed;
namespace Board {
void Start();
bool Update(float dt);
void Pressed(int button);
void Click(int x, int y);
void Draw();
bool InIntro();
void LoadSounds();
void FreeSounds();
}  // namespace Board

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

// --- Reel bonus (stand-in) --------------------------------------------------
namespace Bonus {
bool Update(float dt);
}

// --- Vovur Odore (stand-in) -------------------------------------------------
namespace PrizeFight {
void OnButton(int button, int x, int y);
void LoadSounds();
void FreeSounds();
}  // namespace PrizeFight

// --- Hearts and the punch pick (stand-in) -----------------------------------
int GetHeartsCount();
void SetHeartsCount(int count);
bool HeartsComplete();
namespace Hearts {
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

// --- Feature table (stand-in) -----------------------------------------------
void LoadFeatureSounds();
void FreeFeatureSounds();

// --- PICK A BOXER (stand-in) ------------------------------------------------
namespace PickABoxer {
void OnButton(int button, int x, int y);
}

// The stand-ins' call log, for the game's own tests: each stand-in that acts
// on game flow counts its calls here.
int StandinCallCount(const char* name);
void ResetStandinCalls();
