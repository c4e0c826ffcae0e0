// Stand-ins for the game and feature parts not built yet: each gives the
// neutral outcome (no win, no marks, no feature, nothing drawn) and is
// replaced, one part at a time, by the real code.
#include "game/standins/GameStandins.h"

#include "engine/Sprites.h"
#include "game/Dashboard.h"
#include "game/MainGame.h"
#include "game/Reels.h"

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


// --- Holds: stand-in, never an offer ----------------------------------------
bool HoldsOffered = false;
bool HoldPatternOffer = false;
bool TrailHeld = false;
bool HeartsHeld = false;
bool HoldOfferWon = false;
uint8_t HoldFlags[5] = {};
int16_t HeldMarkCount = 0;
int16_t HoldStreak = 0;
bool HoldStreakReached = false;
bool HoldRoll = false;
bool TrailHoldKept = false;
bool WinOnLine = false;
int16_t PairSymbol = 0;
bool SymbolPair = false;
bool TrailPair = false;
int16_t OddReel = -1;
void AnalyseWindowForPairs(const uint16_t*) {
  PairSymbol = 0;
  SymbolPair = false;
  TrailPair = false;
  OddReel = -1;
}
void PlanHoldOffer() {}
int HoldSuggestion() { return 0; }
void HoldReel(int) {}
void ClearHoldsIfNotOffered() {}
void HoldLamps(bool) {}
void HoldStatistics() {}
void TrailHoldCount() {}
void HeartsHoldCount() {}
void HoldOfferForStake() {}
void HoldPress(int) { Count("HoldPress"); }
bool IsAnyReelHeld() { return false; }
void LoadHoldSounds() {}
void FreeHoldSounds() {}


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
void SetAward(int16_t) { Count("Trail::SetAward"); }
bool Update(float) { return true; }
void Reset() {}
void StartHold() {}
void UpdateHold(float) {}
void EndHold() {}
void DrawHoldVideo() {}
void CheckHoldStake() {}
bool IsDraining() { return false; }
void UpdateDrain(float) {}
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
namespace Hearts {
void SetAward(int16_t) { Count("Hearts::SetAward"); }
bool Update(float) { return true; }
void Reset() {}
void StartHold() {}
void UpdateHold(float) {}
void EndHold() {}
bool IsDraining() { return false; }
void UpdateDrain(float) {}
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
