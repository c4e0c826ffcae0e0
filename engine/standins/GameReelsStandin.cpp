// TEMPORARY stand-in (see GameReelsStandin.h). Weak, so the game's real
// definition replaces it as soon as it exists.
#include "engine/standins/GameReelsStandin.h"

__attribute__((weak)) void GetReelWindowPos(int, float* x, float* y) {
  if (x) *x = 0.0f;
  if (y) *y = 0.0f;
}
