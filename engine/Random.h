#pragma once
// The random source: MT19937 (one generator state shared by every object),
// with an optional switch to the 15-bit runtime-library generator.
#include <cstdint>
#include <memory>

class LogFile;

// The published MT19937 generator (genrand_int32 / init_by_array).
class MTRand_int32 {
 public:
  static void Seed(uint32_t s);
  static void Seed(const uint32_t* key, int length);
  static bool IsSeeded();
  uint32_t operator()();
};

// Real draws of MT19937 with their own record and replay history.
class MTRand53 : public MTRand_int32 {
 public:
  virtual ~MTRand53();
  double Next();  // genrand_res53: [0, 1)

  double* history = nullptr;
  int historyCapacity = 0;
  int historyPosition = 0;
  bool record = false;
  bool replay = false;
};

class Random {
 public:
  Random();
  ~Random();
  Random(const Random&) = delete;
  Random& operator=(const Random&) = delete;

  int RandomInt(int n);
  int RandomRange(int a, int b);
  double RandomReal(double x);
  double NextUnit();
  void SetUseCrtRand(bool on) { useCrtRand = on; }
  void RecordValue(int value);

  int* history = nullptr;
  int historyCapacity = 0;
  int historyPosition = 0;
  bool record = false;
  bool replay = false;
  MTRand53 generator;
  bool trace = false;
  bool useCrtRand = false;
  LogFile* traceLog = nullptr;
};

// The engine's object (every game decision) and the game's object
// (runtime-library mode: the reels' opening symbols, the insert-credit animation).
Random& EngineRandom();
Random& GameRandom();

// Draws on the engine's object.
int RandomInt(int n);
int RandomRange(int a, int b);
double RandomReal(double x);
