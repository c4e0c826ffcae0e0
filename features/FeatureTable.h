#pragma once
// The twelve numbered features of the board's feature ladder: their table,
// the choice of the current one, the runner that plays and books it, and the
// feature prize scaled by stake.
#include <cstdint>

struct FeatureEntry {
  bool (*run)(float dt);           // true on the frame the feature ended with its win in WinValue
  void (*draw)();                  // its own screen while it runs, or null
  void (*loadSounds)();            // at game open, or null
  void (*freeSounds)();            // at game close, or null
  void (*click)(int x, int y);     // a release while it runs, or null
  int32_t value;                   // nominal value, pence
  char title[17];                  // 16 characters and the NUL
};

constexpr int kFeatureCount = 12;
constexpr int kJackpotFeature = 11;
extern const FeatureEntry FeatureTable[kFeatureCount];

extern int16_t CurrentFeature;  // 0..11, -1 none

void LoadFeatureSounds();
void FreeFeatureSounds();
void ChooseFeature(int16_t n);
bool RunFeature(float dt, int16_t n);
void DrawFeature();
void ClickFeature(int x, int y);
void GetFeaturePrize(int16_t position, uint32_t* prize, uint32_t* limit);
void GetCurrentFeaturePrize(uint32_t* prize, uint32_t* limit);

// The runner's state: 0 no feature running, 1 its run, 2 booking its win.
int FeatureRunStep();
// Ends the run in progress, so the next frame books WinValue; for tests.
void EndFeatureRunForTest();

// Back to program start: no feature, runner at its start, no win seen.
void ResetFeatureTableForTest();
