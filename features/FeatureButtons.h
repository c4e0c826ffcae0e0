#pragma once
// The touch buttons a feature game claims while it runs: one press handler
// for all of them, their lamps and visibility, and the press it recorded.
#include <cstdint>

namespace FeatureButtons {

constexpr int kNoPress = -1;
constexpr int kMaxClaimed = 8;

struct Claim {
  const int* buttons = nullptr;  // touch button indexes
  const int* values = nullptr;   // what a press of each records
  int count = 0;
  bool alwaysHit = false;  // hittable while a cabinet input overlaps them
  // Presses count whether or not the lamp is lit and whether or not an
  // earlier one is still waiting (a run that takes several presses).
  bool noLampTest = false;
  // Per button (count entries), in place of noLampTest: true where that
  // button takes presses without the lamp test.
  const bool* noLampTestEach = nullptr;
};

// Pushes the handler on each button, its lamp off, the button shown. A new
// claim releases the previous one first.
void Set(const Claim& claim);
// Lamps off, buttons hidden, their handlers restored.
void Release();
// The oldest recorded press's value, taken; kNoPress when none waits.
int Take();
// The oldest recorded press's value, left in place; kNoPress when none waits.
int Peek();
bool IsClaimed(int button);
// Nothing claimed and no press waiting, the buttons themselves untouched (the
// touch buttons' own reset restores them); for tests.
void ResetForTest();

}  // namespace FeatureButtons
