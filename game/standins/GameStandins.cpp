// Stand-ins for the game and feature parts not built yet: each gives the
// neutral outcome (no win, no marks, no feature, nothing drawn) and is
// replaced, one part at a time, by the real code.
#include "game/standins/GameStandins.h"

#include "game/FeatureState.h"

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
