// The engine's win-line base and the game's derived class; the reel-window
// points come from the function the game registers.
#include "engine/Winline.h"

#include <cstdio>

namespace {
// Win-line instance numbers only grow: objects built before a reset keep
// theirs, so the counter is outside what ResetWinAnimCount clears.
int g_winlineInstances = 0;

struct WinlineState {
  int winAnimCount = 0;
};
WinlineState state;

// The game registers this once at open; it lives until close.
ReelWindowPosFn g_reelWindowPos = nullptr;
}  // namespace

Winline::Winline() : instance(g_winlineInstances++) {
  for (GameTimer& timer : timers) {
    timer.Start(0.0f);
    timer.SetUnskippable(true);
  }
}

Winline::~Winline() { delete owned; }

void Winline::FormatMoney(char* out, size_t size, float amount, bool pence) {
  if (!out || size == 0) return;
  if (pence) {
    std::snprintf(out, size, "\xA3%.02f", static_cast<double>(amount / 100.0f));
  } else {
    std::snprintf(out, size, "%.02f", static_cast<double>(amount));
  }
}

void Winline::SymbolPosition(int point, float* x, float* y) {
  if (g_reelWindowPos) {
    g_reelWindowPos(point, x, y);
    return;
  }
  if (x) *x = 0.0f;
  if (y) *y = 0.0f;
}

void SetReelWindowPosFunction(ReelWindowPosFn fn) { g_reelWindowPos = fn; }

void Winline::Reserved(int, int, int, int, int) {}

WinAnim::WinAnim() = default;

int WinlineInstances() { return g_winlineInstances; }

void ResetWinAnimCount() { state = {}; }

int GetWinAnimCount() { return state.winAnimCount; }
