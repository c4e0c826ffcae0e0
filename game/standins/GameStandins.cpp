// Stand-ins for the game and feature parts not built yet: each gives the
// neutral outcome (no win, no marks, no feature, nothing drawn) and is
// replaced, one part at a time, by the real code.
#include "game/standins/GameStandins.h"

#include "engine/Random.h"
#include "engine/Sprites.h"
#include "game/Dashboard.h"
#include "game/MainGame.h"
#include "game/Reels.h"
#include "game/WinEvaluation.h"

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
void EntryInit() {}
bool EntryUpdate(float) { return true; }

// --- Reel bonus: stand-in, ends at once -------------------------------------
namespace Bonus {
bool Update(float) { return true; }
}

// --- Hearts and punch pick: stand-in, no hearts, no pick --------------------
int GetHeartsCount() { return 0; }
void SetHeartsCount(int) { Count("SetHeartsCount"); }
bool HeartsComplete() { return false; }
bool HeartsAtThree() { return false; }
bool BonusPoolsReady() { return false; }
bool PunchPickJustPlayed = false;
namespace Hearts {
void Add(int16_t) {}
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
bool SpinToSymbol(int16_t, int16_t, float) { return true; }

// --- Feature games: stand-in, done at once without a win -------------------
bool NeutralFeatureRun(float) {
  Count("NeutralFeatureRun");
  return true;
}

// --- PICK A BOXER: stand-in --------------------------------------------------
namespace PickABoxer {
void OnButton(int, int, int) {}
}
