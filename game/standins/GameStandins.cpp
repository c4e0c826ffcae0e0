// Stand-ins for the game and feature parts not built yet: each gives the
// neutral outcome (no win, no marks, no feature, nothing drawn) and is
// replaced, one part at a time, by the real code.
#include "game/standins/GameStandins.h"

#include "game/FeatureHooks.h"

// --- Reel bonus games: stand-in, one trail step ---------------------------------
bool ReelBonusRowStandin(float dt) {
  static bool started = false;
  if (!started) {
    started = true;
    CallTrailSetAward(1);
  }
  if (!CallTrailUpdate(dt)) return false;
  started = false;
  return true;
}
