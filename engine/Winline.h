#pragma once
// The engine's base of a win-line presentation over the reels, and the game's
// class derived from it.
#include <cstddef>

#include "engine/GameTimer.h"

class Winline {
 public:
  Winline();
  virtual ~Winline();
  Winline(const Winline&) = delete;
  Winline& operator=(const Winline&) = delete;

  // With pence: the pound byte 0xA3 and "%.02f" of amount / 100; else "%.02f"
  // of the amount. The text is cut to fit out (size bytes with the 0).
  virtual void FormatMoney(char* out, size_t size, float amount, bool pence);
  // A point of the current reel set's window point table.
  virtual void SymbolPosition(int point, float* x, float* y);
  virtual void Reserved(int a, int b, int c, int d, int e);

  GameTimer timers[3];
  int instance = 0;
  unsigned char flag = 0;
  int value = 0;
  int* owned = nullptr;
  int values[2] = {0, 0};
};

class WinAnim : public Winline {
 public:
  WinAnim();
  int animValues[2] = {0, 0};
};

// Where the game's reel-window points come from (registered by the game when
// its reels open); without one SymbolPosition gives (0, 0).
using ReelWindowPosFn = void (*)(int point, float* x, float* y);
void SetReelWindowPosFunction(ReelWindowPosFn fn);

// Winlines built so far (the next instance number).
int WinlineInstances();
// The module's count, 0 at game open.
void ResetWinAnimCount();
int GetWinAnimCount();
