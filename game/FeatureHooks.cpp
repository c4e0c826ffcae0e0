// The feature layer's registered entry points, and the calls the game makes
// through them.
#include "game/FeatureHooks.h"

namespace {
FeatureHooks hooks;
}  // namespace

void RegisterFeatureHooks(const FeatureHooks& h) { hooks = h; }

void CallFeatureLoadSounds() {
  if (hooks.loadSounds != nullptr) hooks.loadSounds();
}

void CallFeatureFreeSounds() {
  if (hooks.freeSounds != nullptr) hooks.freeSounds();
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
