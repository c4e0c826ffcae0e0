// Stand-ins for the game and feature parts not built yet: each gives the
// neutral outcome (no win, no marks, no feature, nothing drawn) and is
// replaced, one part at a time, by the real code.
#include "game/standins/GameStandins.h"

#include "engine/Random.h"
#include "engine/Sprites.h"
#include "game/Dashboard.h"
#include "game/FeatureHooks.h"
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

// --- Feature games: stand-in, done at once without a win -------------------
bool NeutralFeatureRun(float) {
  Count("NeutralFeatureRun");
  return true;
}

// --- PICK A BOXER: stand-in --------------------------------------------------
namespace PickABoxer {
void OnButton(int, int, int) {}
}
