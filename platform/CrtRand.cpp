// The 15-bit runtime-library generator that the Random object's second mode
// draws from.
#include "platform/CrtRand.h"

#include <cstdint>

namespace platform {
namespace {
uint32_t g_seed = 1;
}
int CrtRand() {
  g_seed = g_seed * 214013u + 2531011u;
  return static_cast<int>((g_seed >> 16) & 0x7FFF);
}
void CrtSrand(unsigned seed) { g_seed = seed; }
}  // namespace platform
