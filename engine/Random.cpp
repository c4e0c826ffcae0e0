// The random sources: MT19937 shared by every Random object, the 15-bit
// runtime-library mode, and the draw record and replay.
#include "engine/Random.h"

#include <cstdlib>
#include <cstring>

#include "engine/Log.h"
#include "platform/Clock.h"
#include "platform/CrtRand.h"

namespace {
// Number of 32-bit words in the MT19937 state, and the distance to the partner word used when
// regenerating it.
constexpr int kN = 624;
constexpr int kM = 397;
// The generator shared by every Random object. Seed writes every field, so
// it is the generator's complete reset; tests seed rather than reset.
struct MtState {
  uint32_t words[kN] = {};
  int index = kN + 1;  // past the end: not yet seeded
  bool seeded = false;
};
MtState mt;

// Regenerates all kN words in place. The second loop wraps each partner back to the front, and the
// last word pairs with word 0, so no modulo is needed. Index 0 then hands out all kN words before
// the next reload.
void Reload() {
  static const uint32_t mag01[2] = {0u, 0x9908b0dfu};
  int k = 0;
  for (; k < kN - kM; ++k) {
    uint32_t y = (mt.words[k] & 0x80000000u) | (mt.words[k + 1] & 0x7fffffffu);
    mt.words[k] = mt.words[k + kM] ^ (y >> 1) ^ mag01[y & 1u];
  }
  for (; k < kN - 1; ++k) {
    uint32_t y = (mt.words[k] & 0x80000000u) | (mt.words[k + 1] & 0x7fffffffu);
    mt.words[k] = mt.words[k + (kM - kN)] ^ (y >> 1) ^ mag01[y & 1u];
  }
  uint32_t y = (mt.words[kN - 1] & 0x80000000u) | (mt.words[0] & 0x7fffffffu);
  mt.words[kN - 1] = mt.words[kM - 1] ^ (y >> 1) ^ mag01[y & 1u];
  mt.index = 0;
}

// Maps a 15-bit runtime-library draw into [0, 1): 16384 becomes 0.5.
constexpr double kCrtScale = 1.0 / 32768.0;  // 2^-15

// The next recorded draw; the end of the history ends both record and replay.
int TakeReplayed(Random& r) {
  // Reached only with replay on and a history present. Clearing both flags after the last entry
  // keeps later calls from reading past it.
  int value = r.history[r.historyPosition++];
  if (r.historyPosition >= r.historyCapacity) {
    r.record = false;
    r.replay = false;
  }
  return value;
}
}  // namespace

// Each word follows from its predecessor and its index. Index kN makes the first draw reload.
void MTRand_int32::Seed(uint32_t s) {
  mt.words[0] = s;
  for (int i = 1; i < kN; ++i)
    mt.words[i] = 1812433253u * (mt.words[i - 1] ^ (mt.words[i - 1] >> 30)) + static_cast<uint32_t>(i);
  mt.index = kN;
  mt.seeded = true;
}

// Mixes the key in over max(kN, length) steps so every key word and every state word is touched,
// then mixes again over kN - 1 steps.
void MTRand_int32::Seed(const uint32_t* key, int length) {
  Seed(19650218u);
  int i = 1, j = 0;
  for (int k = (kN > length ? kN : length); k; --k) {
    mt.words[i] = (mt.words[i] ^ ((mt.words[i - 1] ^ (mt.words[i - 1] >> 30)) * 1664525u)) + key[j] +
                 static_cast<uint32_t>(j);
    ++i;
    ++j;
    if (i >= kN) {
      mt.words[0] = mt.words[kN - 1];
      i = 1;
    }
    if (j >= length) j = 0;
  }
  for (int k = kN - 1; k; --k) {
    mt.words[i] = (mt.words[i] ^ ((mt.words[i - 1] ^ (mt.words[i - 1] >> 30)) * 1566083941u)) -
                 static_cast<uint32_t>(i);
    ++i;
    if (i >= kN) {
      mt.words[0] = mt.words[kN - 1];
      i = 1;
    }
  }
  // A set top bit keeps the state from being all zeros, which would yield only zeros.
  mt.words[0] = 0x80000000u;
  mt.index = kN;
  mt.seeded = true;
}

bool MTRand_int32::IsSeeded() { return mt.seeded; }

uint32_t MTRand_int32::operator()() {
  if (!mt.seeded) Seed(5489u);
  if (mt.index >= kN) Reload();
  uint32_t y = mt.words[mt.index++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
  return y;
}

MTRand53::~MTRand53() { std::free(history); }

double MTRand53::Next() {
  // Replay returns the stored doubles in order. Once they run out, draws are fresh again, though
  // the replay flag stays on.
  if (replay && history && historyPosition < historyCapacity) return history[historyPosition++];
  uint32_t a = (*this)() >> 5;
  uint32_t b = (*this)() >> 6;
  // a has 27 bits and b has 26, so a * 2^26 + b is a 53-bit integer, and dividing by 2^53 gives
  // [0, 1) at full double precision.
  double value = (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
  if (record) {
    if (historyPosition >= historyCapacity) {
      // Grows two entries at a time. On a failed realloc the old block stays and the value goes
      // unrecorded.
      int capacity = historyCapacity + 2;
      void* grown = std::realloc(history, sizeof(double) * static_cast<size_t>(capacity));
      if (!grown) return value;
      history = static_cast<double*>(grown);
      historyCapacity = capacity;
    }
    history[historyPosition++] = value;
  }
  return value;
}

Random::Random() {
  if (!MTRand_int32::IsSeeded()) MTRand_int32::Seed(5489u);
  // Every construction reseeds the one shared generator from the clock, two runtime-library draws
  // and the tick count.
  platform::CrtSrand(static_cast<unsigned>(platform::WallSeconds()));
  uint32_t key[4] = {static_cast<uint32_t>(platform::WallSeconds()),
                     static_cast<uint32_t>(platform::CrtRand()), platform::TickCountMs(),
                     static_cast<uint32_t>(platform::CrtRand())};
  MTRand_int32::Seed(key, 4);
}

Random::~Random() {
  delete traceLog;
  std::free(history);
}

double Random::NextUnit() { return generator.Next(); }

void Random::RecordValue(int value) {
  if (historyPosition >= historyCapacity) {
    int capacity = historyCapacity + 2;
    void* grown = std::realloc(history, sizeof(int) * static_cast<size_t>(capacity));
    if (!grown) return;
    history = static_cast<int*>(grown);
    historyCapacity = capacity;
  }
  history[historyPosition++] = value;
}

int Random::RandomInt(int n) {
  int result;
  // With n = 6, a runtime-library draw of 20000 gives 20000 / 32768 * 6 = 3.66, which truncates to
  // 3.
  if (useCrtRand || (replay && !history)) {
    result = static_cast<int>(platform::CrtRand() * kCrtScale * n);
  } else if (replay) {
    result = TakeReplayed(*this);
  } else {
    // For positive n the result lies in [0, n - 1]. The history stores these ints, not the doubles
    // behind them.
    result = static_cast<int>(NextUnit() * n);
    if (record) RecordValue(result);
  }
  if (trace && traceLog) traceLog->Write("(%d)->%d\n", n, result);
  return result;
}

int Random::RandomRange(int a, int b) {
  int span = b - a + 1;
  int result;
  if (useCrtRand || (replay && !history)) {
    result = static_cast<int>(platform::CrtRand() * kCrtScale * span + a);
  } else if (replay) {
    result = TakeReplayed(*this);
  } else {
    result = static_cast<int>(NextUnit() * span + a);
    if (record) RecordValue(result);
  }
  if (trace && traceLog && !useCrtRand) traceLog->Write("RandomRange(%d,%d)->%d\n", a, b, result);
  return result;
}

double Random::RandomReal(double x) {
  // Bypasses the int history entirely; only the generator's own record and replay flags apply.
  double result = useCrtRand ? platform::CrtRand() * kCrtScale * x : NextUnit() * x;
  if (trace && traceLog) traceLog->Write("(%f)->%f\n", x, result);
  return result;
}

// The game's object is built before the engine's, so the engine's key decides
// the shared generator state that the game plays with.
Random& GameRandom() {
  static Random random;
  return random;
}

Random& EngineRandom() {
  static Random random;
  return random;
}

// These go through the engine's object, so its mode, history and trace settings apply.
int RandomInt(int n) { return EngineRandom().RandomInt(n); }
int RandomRange(int a, int b) { return EngineRandom().RandomRange(a, b); }
double RandomReal(double x) { return EngineRandom().RandomReal(x); }
