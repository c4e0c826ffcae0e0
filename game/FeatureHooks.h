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
