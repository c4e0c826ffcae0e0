// Fast mode (the simulation's games played at once) and autoplay with its
// game counter.
#include "engine/FastMode.h"

bool FastMode = false;

namespace {
// What no other module reads. A reset assigns a fresh one, so it is
// complete by construction.
struct FastModeState {
  int fastGamesLeft = 0;
  bool autoplay = false;
  int autoplayCount = -1;
};
FastModeState state;
}  // namespace

void StartFastMode(int games) {
  state.fastGamesLeft = games;
  FastMode = games > 0;
  state.autoplay = games > 0;
}

bool IsFastMode() { return FastMode; }

bool IsAutoplay() { return FastMode ? true : state.autoplay; }

void SetAutoplay(bool on) { state.autoplay = on; }

int GetAutoplayCount() { return FastMode ? 1 : state.autoplayCount; }

void SetAutoplayCount(int games) {
  state.autoplayCount = games;
  state.autoplay = games > 0;
}

int CountDownAutoplay() {
  if (state.fastGamesLeft > 0) {
    --state.fastGamesLeft;
    if (state.fastGamesLeft == 0) {
      FastMode = false;
      state.autoplay = true;
      state.autoplayCount = 0;
      return 0;
    }
  }
  if (state.autoplayCount > 0) return --state.autoplayCount;
  return 0;
}

void ResetFastModeState() {
  state = {};
  FastMode = false;
}
