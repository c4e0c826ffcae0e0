// The feature layer's registered entry points, and the calls the game makes
// through them.
#include "game/FeatureHooks.h"

#include "game/MainGame.h"

namespace {
FeatureHooks hooks;
BoardHooks boardHooks;
}  // namespace

void RegisterFeatureHooks(const FeatureHooks& h) { hooks = h; }

void CallFeatureLoadSounds() {
  if (hooks.loadSounds != nullptr) hooks.loadSounds();
}

void CallFeatureFreeSounds() {
  if (hooks.freeSounds != nullptr) hooks.freeSounds();
}

// --- Board game ------------------------------------------------------------
void RegisterBoardHooks(const BoardHooks& h) { boardHooks = h; }

void CallBoardStart() { GameState.Goto(GS_BOARD_GAME); }

bool CallBoardUpdate(float dt) { return boardHooks.update == nullptr || boardHooks.update(dt); }

void CallBoardPressed(int button) {
  if (boardHooks.pressed != nullptr) boardHooks.pressed(button);
}

void CallBoardClick(int x, int y) {
  if (boardHooks.click != nullptr) boardHooks.click(x, y);
}

void CallBoardDraw() {
  if (boardHooks.draw != nullptr) boardHooks.draw();
}

bool CallBoardInIntro() { return boardHooks.inIntro != nullptr && boardHooks.inIntro(); }

void CallBoardLoadSounds() {
  if (boardHooks.loadSounds != nullptr) boardHooks.loadSounds();
}

void CallBoardFreeSounds() {
  if (boardHooks.freeSounds != nullptr) boardHooks.freeSounds();
}

// --- Vovur Odore -------------------------------------------------------------
namespace {
PrizeFightHooks prizeFightHooks;
}  // namespace

void RegisterPrizeFightHooks(const PrizeFightHooks& h) { prizeFightHooks = h; }

void CallPrizeFightOnButton(int button, int x, int y) {
  if (prizeFightHooks.onButton != nullptr) prizeFightHooks.onButton(button, x, y);
}

void CallPrizeFightLoadSounds() {
  if (prizeFightHooks.loadSounds != nullptr) prizeFightHooks.loadSounds();
}

void CallPrizeFightFreeSounds() {
  if (prizeFightHooks.freeSounds != nullptr) prizeFightHooks.freeSounds();
}
