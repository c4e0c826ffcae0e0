#pragma once
// Stand-ins for the game and feature parts that are not built yet. Each one
// gives the neutral outcome: no win, no marks, no feature, nothing drawn.
// Every declaration here is a stand-in; the real part replaces it (and its
// definition in GameStandins.cpp) when it lands.
#include <array>
#include <cstdint>

// --- Game reels (stand-in) --------------------------------------------------
// The bands as byte strips, one row per reel: symbols, trail and heart marks.
using ByteStrips = std::array<std::array<uint8_t, 16>, 5>;
extern const ByteStrips SymbolStrips;
extern const ByteStrips TrailMarkStrips;
extern const ByteStrips HeartMarkStrips;
void OpenReels();
void CloseReels();
bool RunReelSpin(float dt);
void SetMainReelsShown(bool shown);
void DrawMainReels();
void ShowHiloReel();
void DrawSideReels();
// The top screen's layer: side reels, background sprite 2, board counters.
void DrawReelLayer();
int GetReelSetIndex();
int* GetTargetStops(int type);
// Slam-stops every main reel that is still spinning (space key in state 11).
void SlamStopSpinningMainReels();
// x and y of a point of the current reel set type's window point table.
void GetReelWindowPos(int point, float* x, float* y);

// --- Outcome predetermination (stand-in) ------------------------------------
void InitPredetermination();
void PredetermineAndSpin(int* stops);

// --- Spin step model and nudge award (stand-in) -----------------------------
extern uint16_t CurrentStops[5];
extern uint16_t NextStops[5];
void CommitNextStops();
void ClearReelSteps();
void StepsToNextStops();
// The award decision of the nudge check of main state 16 (the caller has
// already applied the once-per-game and trail-position rules); returns the
// nudge count, 0 for none.
int NudgeCheck();
void NudgeOutcomeMeters();

// --- Win evaluation (stand-in) ----------------------------------------------
struct PayTableRow {
  int symbol;
  int count;
  int prize;
};
extern int WinValue;
extern uint16_t WinIndex;
extern int WinSymbol;
extern int PrizeTable[20];
extern int CashLadderPrizes[19];
extern PayTableRow PayTable[18];
// 0, or the source number plus one of the last win counted at the limit.
extern int LimitWinSource;
int EvaluateWin(const uint16_t* stops);
int GetSymbol(const uint16_t* stops, const ByteStrips& strips, int reel);
int GetTrailFeature(const uint16_t* stops);
int CountHeartMarks(const uint16_t* stops);
int CountTrailMarks(const uint16_t* stops);
bool HeartsWouldComplete(const uint16_t* stops, bool always);
void CountLimitWin(int source);
void OpenWinEvaluation();

// --- Nudge feature (stand-in) -----------------------------------------------
namespace NudgeFeature {
void Setup();
bool Update(float dt);
void Press(int button);
void LoadSounds();
void FreeSounds();
}  // namespace NudgeFeature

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
