// Stand-ins for the game and feature parts not built yet: each gives the
// neutral outcome (no win, no marks, no feature, nothing drawn) and is
// replaced, one part at a time, by the real code.
#include "game/standins/GameStandins.h"

#include "engine/Sprites.h"
#include "game/Dashboard.h"
#include "game/MainGame.h"
#include "game/ScreenLamps.h"

#include <map>
#include <mutex>
#include <string>

namespace {
std::mutex callsMutex;
std::map<std::string, int>& Calls() {
  static std::map<std::string, int> calls;
  return calls;
}
void Count(const char* name) {
  std::lock_guard<std::mutex> lock(callsMutex);
  ++Calls()[name];
}
}  // namespace

int StandinCallCount(const char* name) {
  std::lock_guard<std::mutex> lock(callsMutex);
  auto it = Calls().find(name);
  return it == Calls().end() ? 0 : it->second;
}

void ResetStandinCalls() {
  std::lock_guard<std::mutex> lock(callsMutex);
  Calls().clear();
}

// --- Game reels: stand-in, the reels stop at once where they stand ----------
namespace {
int targetStops[3][5] = {};
}
const ByteStrips SymbolStrips = {};
const ByteStrips TrailMarkStrips = {};
const ByteStrips HeartMarkStrips = {};
void OpenReels() {}
void CloseReels() {}
bool RunReelSpin(float) {
  Count("RunReelSpin");
  return true;
}
namespace {
bool mainReelsShown = false;
}
void SetMainReelsShown(bool shown) { mainReelsShown = shown; }
// No reels yet: the reel background, then the shades of unlit reel-window lamps.
void DrawMainReels() {
  if (!mainReelsShown) return;
  if (GetSprite(1) != nullptr) DrawSpriteAtPos(1);
  DrawReelWindowShades(12, 0);
}
void ShowHiloReel() {}
void DrawSideReels() { DrawReelWindowShades(1, 1); }
// No side reels yet; the top screen still gets its background and the
// board counters.
void DrawReelLayer() {
  DrawSideReels();
  if (GetSprite(2) != nullptr) DrawSprite(2, 0, 0);
  DrawBoardCounters();
}
int GetReelSetIndex() { return 0; }
int* GetTargetStops(int type) { return targetStops[(type >= 0 && type < 3) ? type : 0]; }
void SlamStopSpinningMainReels() { Count("SlamStop"); }

// The main window's point table: the four reel columns of the three window
// rows, then the rows above and below the window.
void GetReelWindowPos(int point, float* x, float* y) {
  static const float kRowY[5] = {105.0f, 355.0f, 605.0f, -45.0f, 855.0f};
  const int p = (point >= 0 && point < 20) ? point : 0;
  if (x) *x = 459.0f + 250.0f * static_cast<float>(p % 4);
  if (y) *y = kRowY[p / 4];
}

// --- Outcome predetermination: stand-in, the stops do not move --------------
void InitPredetermination() {}
void PredetermineAndSpin(int*) { Count("PredetermineAndSpin"); }

// --- Step model and nudge award: stand-in, no steps, never a nudge ----------
uint16_t CurrentStops[5] = {1, 1, 1, 1, 1};
uint16_t NextStops[5] = {1, 1, 1, 1, 1};
void CommitNextStops() {}
void ClearReelSteps() {}
void StepsToNextStops() {}
int NudgeCheck() { return 0; }
void NudgeOutcomeMeters() {}

// --- Win evaluation: stand-in, never a win ----------------------------------
int WinValue = 0;
uint16_t WinIndex = 0;
int WinSymbol = 0;
int PrizeTable[20] = {};
int CashLadderPrizes[19] = {};
int LimitWinSource = 0;
// Rows 0-8: four of a kind of symbols 9..1; rows 9-17: three of a kind.
PayTableRow PayTable[18] = {
    {9, 4, 0}, {8, 4, 0}, {7, 4, 0}, {6, 4, 0}, {5, 4, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {9, 3, 0}, {8, 3, 0}, {7, 3, 0}, {6, 3, 0}, {5, 3, 0}, {4, 3, 0}, {3, 3, 0}, {2, 3, 0}, {1, 3, 0},
};
int EvaluateWin(const uint16_t*) {
  Count("EvaluateWin");
  WinValue = 0;
  WinIndex = 0;
  WinSymbol = 0;
  return 0;
}
int GetSymbol(const uint16_t* stops, const ByteStrips& strips, int reel) {
  if (stops == nullptr || reel < 0 || reel >= 5) return 0;
  return strips[static_cast<size_t>(reel)][stops[reel] % 16];
}
int GetTrailFeature(const uint16_t*) { return 0; }
int CountHeartMarks(const uint16_t*) { return 0; }
int CountTrailMarks(const uint16_t*) { return 0; }
bool HeartsWouldComplete(const uint16_t*, bool) { return false; }
void CountLimitWin(int) {}
void OpenWinEvaluation() {}

// --- Nudge feature: stand-in, ends at once ----------------------------------
namespace NudgeFeature {
void Setup() {}
bool Update(float) { return true; }
void Press(int) {}
void LoadSounds() {}
void FreeSounds() {}
}  // namespace NudgeFeature

// --- Board game: stand-in, ends at once without a prize ---------------------
bool BoardFromTrail = false;
int32_t WinMeterValue = 0;
int32_t BoardNudges = 0;
int32_t BoardWinSpins = 0;
int16_t ButtonPressed = -1;
namespace Board {
void Start() { GameState.Goto(GS_BOARD_GAME); }
bool Update(float) { return true; }
void Pressed(int) {}
void Click(int, int) {}
void Draw() {}
bool InIntro() { return false; }
void LoadSounds() {}
void FreeSounds() {}
}  // namespace Board

// --- Trail: stand-in, never moves -------------------------------------------
int16_t TrailPosition = 0;
bool TrailEntryFlag = false;
namespace Trail {
void SetAward(int16_t) {}
bool Update(float) { return true; }
void Reset() {}
void StartHold() {}
void UpdateHold(float) {}
void EndHold() {}
void DrawHoldVideo() {}
void CheckHoldStake() {}
void LoadSounds() {}
void FreeSounds() {}
}  // namespace Trail

// --- Reel bonus: stand-in, ends at once -------------------------------------
namespace Bonus {
bool Update(float) { return true; }
}

// --- Vovur Odore: stand-in ---------------------------------------------------
namespace PrizeFight {
void OnButton(int, int, int) {}
void LoadSounds() {}
void FreeSounds() {}
}  // namespace PrizeFight

// --- Hearts and punch pick: stand-in, no hearts, no pick --------------------
int GetHeartsCount() { return 0; }
void SetHeartsCount(int) { Count("SetHeartsCount"); }
bool HeartsComplete() { return false; }
bool HeartsAtThree() { return false; }
bool BonusPoolsReady() { return false; }
bool PunchPickJustPlayed = false;
namespace Hearts {
void Add(int16_t) {}
void SetAward(int16_t) {}
bool Update(float) { return true; }
void Reset() {}
void StartHold() {}
void UpdateHold(float) {}
void EndHold() {}
}  // namespace Hearts
namespace PunchPick {
bool Update(float) { return true; }
void Draw() {}
void Click(int, int) {}
void LoadSounds() {}
void FreeSounds() {}
}  // namespace PunchPick

// --- Exchange ladder: stand-in, ends at once without the board --------------
int16_t ExchangeRung = 0;
bool Exchanged = false;
namespace Exchange {
void Reset() {}
bool Update(float) { return true; }
void Pressed(int) {}
void LoadSounds() {}
void FreeSounds() {}
}  // namespace Exchange
namespace WinnerLadder {
void LoadSounds() {}
void FreeSounds() {}
}  // namespace WinnerLadder

// --- Feature table: stand-in ------------------------------------------------
void LoadFeatureSounds() {}
void FreeFeatureSounds() {}

// --- PICK A BOXER: stand-in --------------------------------------------------
namespace PickABoxer {
void OnButton(int, int, int) {}
}
