#pragma once
// The 15-bit C-runtime generator that the runtime-library random mode assumes
// (glibc's rand() is 31 bits wide): seed = seed * 214013 + 2531011,
// result (seed >> 16) & 0x7FFF, starting from seed 1.
namespace platform {
constexpr int kCrtRandMax = 0x7FFF;
int CrtRand();
void CrtSrand(unsigned seed);
}  // namespace platform
