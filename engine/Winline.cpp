#include "engine/Winline.h"

#include <cstdio>

#include "game/standins/GameStandins.h"

namespace {
int g_winlineInstances = 0;
int g_winAnimCount = 0;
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

void Winline::SymbolPosition(int point, float* x, float* y) { GetReelWindowPos(point, x, y); }

void Winline::Reserved(int, int, int, int, int) {}

WinAnim::WinAnim() = default;

int WinlineInstances() { return g_winlineInstances; }

void ResetWinAnimCount() { g_winAnimCount = 0; }

int GetWinAnimCount() { return g_winAnimCount; }
