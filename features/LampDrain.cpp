// The drain of a lit lamp ladder while the next spin runs: one row off per
// tick, the ticks spread over the spin's longest reel move.
#include "features/LampDrain.h"

#include <algorithm>

#include "game/LampGroups.h"
#include "game/StepModel.h"

namespace {
constexpr int kLadderSteady = 0x101;  // every lit row steady, no chase
}

void LampDrain::Start(int16_t from) {
  run_.from = from;
  run_.running = from != 0;
  if (!run_.running) return;
  LampGroup::ShowLadder(lamps_, from, kLadderSteady, 0);
  run_.row = from;
  run_.timed = false;
}

void LampDrain::Update(float dt) {
  if (!run_.running) return;
  if (!run_.timed) {
    run_.timed = true;
    const int steps = *std::max_element(ReelSteps, ReelSteps + 4);
    run_.timer.Start(static_cast<float>(steps * 60) / static_cast<float>(run_.from * 1000));
  } else {
    run_.timer.Tick(dt);
  }
  if (!run_.timer.IsDone()) return;
  run_.timer.Restart();
  if (run_.row <= topRow_) LampGroup::Off(lamps_, run_.row);
  if (run_.row != 0) {
    --run_.row;
    return;
  }
  Cancel();
  LampGroup::Off(lamps_, -1);
}

void LampDrain::Cancel() {
  run_.running = false;
  run_.from = 0;
}

void LampDrain::ResetForTest() { run_ = {}; }
