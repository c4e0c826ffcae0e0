// Registers the feature layer's entry points with the game at start-up, so
// the game reaches the features without including their headers.
#include "features/Features.h"

#include "features/Exchange.h"
#include "features/FeatureTable.h"
#include "game/FeatureHooks.h"

void RegisterFeatureGames() {
  FeatureHooks hooks;
  hooks.loadSounds = LoadFeatureSounds;
  hooks.freeSounds = FreeFeatureSounds;
  RegisterFeatureHooks(hooks);

  ExchangeHooks exchange;
  exchange.reset = Exchange::Reset;
  exchange.update = Exchange::Update;
  exchange.pressed = Exchange::Pressed;
  exchange.loadSounds = [] {
    Exchange::LoadSounds();
    WinnerLadder::LoadSounds();
  };
  exchange.freeSounds = [] {
    Exchange::FreeSounds();
    WinnerLadder::FreeSounds();
  };
  RegisterExchangeHooks(exchange);
}
