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
  from_ = from;
  running_ = from != 0;
  if (!running_) return;
  LampGroup::ShowLadder(lamps_, from, kLadderSteady, 0);
  row_ = from;
  timed_ = false;
}

void LampDrain::Update(float dt) {
  if (!running_) return;
  if (!timed_) {
    timed_ = true;
    const int steps = *std::max_element(ReelSteps, ReelSteps + 4);
    timer_.Start(static_cast<float>(steps * 60) / static_cast<float>(from_ * 1000));
  } else {
    timer_.Tick(dt);
  }
  if (!timer_.IsDone()) return;
  timer_.Restart();
  if (row_ <= topRow_) LampGroup::Off(lamps_, row_);
  if (row_ != 0) {
    --row_;
    return;
  }
  Cancel();
  LampGroup::Off(lamps_, -1);
}

void LampDrain::Cancel() {
  running_ = false;
  from_ = 0;
}

void LampDrain::ResetForTest() {
  from_ = row_ = 0;
  running_ = timed_ = false;
  timer_ = GameTimer();
}
