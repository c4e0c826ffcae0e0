#pragma once
// The feature games' entry points that the game itself calls. The feature
// layer registers them at start-up; while none is registered a call does nothing.

struct FeatureHooks {
  void (*loadSounds)() = nullptr;  // every feature's sounds, at game open
  void (*freeSounds)() = nullptr;  // and at game close
};

void RegisterFeatureHooks(const FeatureHooks& hooks);
void CallFeatureLoadSounds();
void CallFeatureFreeSounds();

// --- Exchange ladder ------------------------------------------------------------
// Main state 18. While nothing is registered the exchange ends at once, with
// the win as it stands and no board.
struct ExchangeHooks {
  void (*reset)() = nullptr;
  bool (*update)(float dt) = nullptr;
  void (*pressed)(int button) = nullptr;
  void (*loadSounds)() = nullptr;  // the exchange's and the winner ladder's
  void (*freeSounds)() = nullptr;
};
void RegisterExchangeHooks(const ExchangeHooks& hooks);
void CallExchangeReset();
bool CallExchangeUpdate(float dt);
void CallExchangePressed(int button);
void CallExchangeLoadSounds();
void CallExchangeFreeSounds();
