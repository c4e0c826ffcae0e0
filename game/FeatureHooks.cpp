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

// --- Exchange ladder ------------------------------------------------------------
namespace {
ExchangeHooks exchangeHooks;
}  // namespace

void RegisterExchangeHooks(const ExchangeHooks& h) { exchangeHooks = h; }

void CallExchangeReset() {
  if (exchangeHooks.reset != nullptr) exchangeHooks.reset();
}

bool CallExchangeUpdate(float dt) { return exchangeHooks.update == nullptr || exchangeHooks.update(dt); }

void CallExchangePressed(int button) {
  if (exchangeHooks.pressed != nullptr) exchangeHooks.pressed(button);
}

void CallExchangeLoadSounds() {
  if (exchangeHooks.loadSounds != nullptr) exchangeHooks.loadSounds();
}

void CallExchangeFreeSounds() {
  if (exchangeHooks.freeSounds != nullptr) exchangeHooks.freeSounds();
}
