// One reel of a reel set: its symbol entries, scroll position, speed model,
// start and stop effects.
#include "engine/ReelStrip.h"

#include <algorithm>
#include <new>

namespace {
// Each constructed strip takes the next column number from this counter, which is never reset
// here, so strips of a later set continue the numbering unless SetColumn overrides it.
int g_nextColumn = 0;
// Used both for the initial run length and as the headroom added whenever SetEntry writes past the
// end.
constexpr int kRunGrowth = 20;
}  // namespace

float ClampReelSpeed(float speed) {
  if (speed > kReelMaxSpeed) return kReelMaxSpeed;
  if (speed <= kReelMinSpeed) return kReelMinSpeed;
  return speed;
}

ReelStrip::ReelStrip() {
  for (GameTimer& timer : timers) {
    timer.Start(0.0f);
    timer.SetUnskippable(true);
  }
  column = g_nextColumn++;
  // On allocation failure the run stays empty; Entry then answers the defaults for every index and
  // SetEntry grows the run on its first write.
  try {
    run.assign(kRunGrowth, ReelEntry{defaultSymbol, defaultExtra});
  } catch (const std::bad_alloc&) {
    run.clear();
  }
}

ReelStrip::~ReelStrip() = default;

void ReelStrip::SetEntry(int index, int symbol, int extra) {
  if (index < 0) {
    defaultSymbol = symbol;
    defaultExtra = extra;
    for (ReelEntry& entry : run) entry = ReelEntry{symbol, extra};
    return;
  }
  // Writing index 25 into a 20-entry run resizes it to 45 entries, the new ones filled with the
  // current defaults.
  if (index >= static_cast<int>(run.size())) {
    try {
      run.resize(static_cast<size_t>(index) + kRunGrowth, ReelEntry{defaultSymbol, defaultExtra});
    } catch (const std::bad_alloc&) {
      return;  // keeps its size; the entry is not written
    }
  }
  run[index] = ReelEntry{symbol, extra};
}

void ReelStrip::SetSequenceEntry(int index, int symbol) {
  if (index < 0) {
    sequenceDefault = symbol;
    for (ReelEntry& entry : sequence) entry.symbol = symbol;
    return;
  }
  if (index >= static_cast<int>(sequence.size())) {
    try {
      // Unlike the run, the sequence grows only to index + 1 entries.
      sequence.resize(static_cast<size_t>(index) + 1, ReelEntry{sequenceDefault, defaultExtra});
    } catch (const std::bad_alloc&) {
      return;
    }
  }
  sequence[index].symbol = symbol;
}

ReelEntry ReelStrip::Entry(int index) const {
  if (index < 0 || index >= static_cast<int>(run.size())) return ReelEntry{defaultSymbol, defaultExtra};
  return run[index];
}

// Extras are left as they are; only symbols are blanked.
void ReelStrip::ClearRunSymbols() {
  defaultSymbol = -1;
  for (ReelEntry& entry : run) entry.symbol = -1;
}

bool ReelStrip::IsSpinning() const {
  return state == REEL_SPINNING || state == REEL_BRAKE_ENTER || state == REEL_BRAKING;
}

void ReelStrip::SetSpeed(float pixelsPerSecond) { speed = ClampReelSpeed(pixelsPerSecond); }

// Example: SymbolHeight 100, travel 30, brakingDistance 450, a = 1, b = 3 gives brakingSymbols 4,
// start = 30 - 4 - 1 = 25, trigger 2500 px and wrap 100 px; with b <= 0 start is just a.
void ReelStrip::SetupSequence(int a, int b) {
  if (a <= 0) {
    sequenceMode = 0;
    return;
  }
  int h = SymbolHeight();
  // Guards the division below against a zero pitch.
  if (h == 0) h = 1;
  int start = a;
  if (b > 0) {
    int brakingSymbols = static_cast<int>(brakingDistance / static_cast<float>(h));
    start = travel - std::max(brakingSymbols, b) - a;
    if (start < a) start = a;
  }
  sequenceStart = start;
  sequenceLength = b;
  sequenceTrigger = static_cast<float>(h) * static_cast<float>(start);
  sequenceWrap = static_cast<float>(h) * static_cast<float>(a);
  try {
    sequence.assign(static_cast<size_t>(a), ReelEntry{-1, defaultExtra});
  } catch (const std::bad_alloc&) {
    sequence.clear();
  }
  sequenceDefault = -1;
  sequenceCounter = 0;
  sequenceMode = 1;
}

void ReelStrip::MotionStep(float dt) {
  // Speed steps are scaled to 30 ms frames: a dt of 0.015 s applies half a step.
  const float ticks = dt / 0.03f;
  const float h = static_cast<float>(SymbolHeight());
  bool enteredBrake = false;

  // Over five symbols of braking distance the speed is first capped at the start speed and the
  // strip moves to REEL_BRAKE_ENTER; otherwise it decelerates harder but stays in REEL_SPINNING.
  auto brake = [&]() {
    if (brakingDistance > 5.0f * h) {
      if (speed > kReelStartSpeed) speed = kReelStartSpeed;
      speed = ClampReelSpeed(speed - 21.75f * ticks);
      state = REEL_BRAKE_ENTER;
      enteredBrake = true;
    } else {
      speed = ClampReelSpeed(speed - 39.0f * ticks);
    }
  };

  if (state == REEL_SPINNING) {
    if (sequenceMode) {
      position += speed * dt;
      // Once past the trigger the strip steps back by one wrap and shifts entries
      // sequenceStart..sequenceStart+length down by a, then appends the sequence after them; with
      // a = 1 and start 25, entries 25..28 move to 24..27 and sequence[0] goes to 28.
      if (position >= sequenceTrigger) {
        position -= sequenceWrap;
        const int a = static_cast<int>(sequence.size());
        for (int i = 0; i <= sequenceLength; ++i) {
          const int to = sequenceStart - a + i;
          if (to < 0) continue;
          ReelEntry from = Entry(sequenceStart + i);
          SetEntry(to, from.symbol, from.extra);
        }
        for (int i = 0; i < a; ++i) {
          SetEntry(sequenceStart - a + sequenceLength + 1 + i, sequence[i].symbol, sequence[i].extra);
        }
        ++sequenceCounter;
      }
      // Sequence mode never brakes and skips the stop clamp below.
      return;
    }
    if (!reverse) {
      const float old = position;
      position += speed * dt;
      // Tests the position before this frame's advance: with travel 30, pitch 100 and braking
      // distance 450, braking begins once it had passed 2550.
      if (old > static_cast<float>(travel) * h - brakingDistance) brake();
    } else {
      position -= speed * dt;
      if (position < 0.0f) brake();
    }
  } else if (state == REEL_BRAKING) {
    position += speed * dt;
    speed = ClampReelSpeed(speed - 21.75f * ticks);
  } else {
    return;
  }

  // Only on the frame that entered REEL_BRAKE_ENTER with bounce on may the position pass
  // stopPosition; a reversed strip is clamped only from above.
  if (!(bounce && enteredBrake) && position > stopPosition) position = stopPosition;
}
