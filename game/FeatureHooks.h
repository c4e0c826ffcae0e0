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

// --- Vovur Odore -------------------------------------------------------------
struct PrizeFightHooks {
  void (*onButton)(int button, int x, int y) = nullptr;  // START while a roll waits; buttons 16, 17
  void (*loadSounds)() = nullptr;  // at game open: also lowers its wins to JackpotValue
  void (*freeSounds)() = nullptr;
};

void RegisterPrizeFightHooks(const PrizeFightHooks& hooks);
void CallPrizeFightOnButton(int button, int x, int y);
void CallPrizeFightLoadSounds();
void CallPrizeFightFreeSounds();
