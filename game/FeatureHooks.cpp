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
