#include "engine/FastMode.h"

bool FastMode = false;

namespace {
int g_fastGamesLeft = 0;
bool g_autoplay = false;
int g_autoplayCount = -1;
}  // namespace

void StartFastMode(int games) {
  g_fastGamesLeft = games;
  FastMode = games > 0;
  g_autoplay = games > 0;
}

bool IsFastMode() { return FastMode; }

bool IsAutoplay() { return FastMode ? true : g_autoplay; }

void SetAutoplay(bool on) { g_autoplay = on; }

int GetAutoplayCount() { return FastMode ? 1 : g_autoplayCount; }

void SetAutoplayCount(int games) {
  g_autoplayCount = games;
  g_autoplay = games > 0;
}

int CountDownAutoplay() {
  if (g_fastGamesLeft > 0) {
    --g_fastGamesLeft;
    if (g_fastGamesLeft == 0) {
      FastMode = false;
      g_autoplay = true;
      g_autoplayCount = 0;
      return 0;
    }
  }
  if (g_autoplayCount > 0) return --g_autoplayCount;
  return 0;
}

void ResetFastModeState() {
  FastMode = false;
  g_fastGamesLeft = 0;
  g_autoplay = false;
  g_autoplayCount = -1;
}
