// Stand-ins for the game and feature parts not built yet: each gives the
// neutral outcome (no win, no marks, no feature, nothing drawn) and is
// replaced, one part at a time, by the real code.
#include "game/standins/GameStandins.h"

#include "engine/Random.h"
#include "engine/Sprites.h"
#include "game/Dashboard.h"
#include "game/FeatureState.h"
#include "game/MainGame.h"
#include "game/Reels.h"

#include <algorithm>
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


// --- Board game: stand-in, ends at once without a prize ---------------------
bool BoardFromTrail = false;
int32_t WinMeterValue = 0;
int32_t BoardNudges = 0;
int32_t BoardWinSpins = 0;
int16_t ButtonPressed = -1;
bool BoardOver = false;
int16_t BoardPosition = 2;
int32_t CashLadderPos = 0;
int32_t FeatureLadderPos = 0;
int32_t BoardHearts = 0;
namespace Board {
bool AddCash(float, int n, bool start) {
  if (start) CashLadderPos = std::min(CashLadderPos + n, 19);
  return true;
}
bool AddFeature(float, int n, bool start) {
  if (start) FeatureLadderPos = std::min(FeatureLadderPos + n, 12);
  return true;
}
void AddNudge() { BoardNudges = std::min(BoardNudges + 1, 20); }
void AddWinSpin() { BoardWinSpins = std::min(BoardWinSpins + 1, 20); }
void AddHeart() { BoardHearts = std::min(BoardHearts + 1, 3); }
bool HasExtraLife() { return BoardHearts >= 3; }
void Start() { GameState.Goto(GS_BOARD_GAME); }
bool Update(float) { return true; }
void Pressed(int) {}
void Click(int, int) {}
void Draw() {}
bool InIntro() { return false; }
void LoadSounds() {}
void FreeSounds() {}
void ShowButtons(bool show) { Count(show ? "Board::ShowButtons(true)" : "Board::ShowButtons(false)"); }
}  // namespace Board

// --- Reel bonus: stand-in, ends at once -------------------------------------
namespace Bonus {
// The trail would stand at 4 again and the game would play the bonus for
// ever: the stand-in moves it one step on, the least a bonus gives.
bool Update(float) {
  if (TrailPosition == 4) TrailPosition = 5;
  return true;
}
}
void LoadBonusSharedSounds() {}
void FreeBonusSharedSounds() {}

// --- Vovur Odore: stand-in ---------------------------------------------------
namespace PrizeFight {
void OnButton(int, int, int) {}
void LoadSounds() {}
void FreeSounds() {}
}  // namespace PrizeFight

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

// --- Feature games: stand-in, done at once without a win -------------------
bool NeutralFeatureRun(float) {
  Count("NeutralFeatureRun");
  return true;
}

// --- PICK A BOXER: stand-in --------------------------------------------------
namespace PickABoxer {
void OnButton(int, int, int) {}
}
