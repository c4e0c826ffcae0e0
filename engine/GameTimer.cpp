// GameTimer (a wait that fast mode may skip) and StateVar (a state machine's
// current, previous and pushed state).
#include "engine/GameTimer.h"

#include "engine/FastMode.h"

GameTimer::GameTimer() = default;
GameTimer::GameTimer(float d) : duration(d) {}
GameTimer::~GameTimer() = default;

void GameTimer::Start(float seconds) {
  duration = seconds;
  elapsed = 0.0f;
  paused = false;
}

GameTimer& GameTimer::Set(float seconds) {
  Start(seconds);
  return *this;
}

void GameTimer::Reset() {
  elapsed = 0.0f;
  paused = false;
}

// With duration 2 and elapsed 2.3, the next period starts at 0.3; a timer that is not yet due
// starts again from 0.
void GameTimer::Restart() {
  // Carries at most one period of overshoot so periodic timers do not drift.
  elapsed = elapsed >= duration ? elapsed - duration : 0.0f;
  paused = false;
}

// Returns true while the wait goes on. A paused timer always goes on, with elapsed frozen. Once
// elapsed reaches duration the result is false. Before that, fast mode ends a skippable timer by
// returning false, while elapsed still only counts dt.
bool GameTimer::Tick(float dt) {
  if (paused) return true;
  elapsed += dt;
  if (elapsed >= duration) return false;
  return unskippable || !FastMode;
}

// Ignores fast mode and unskippable. A paused timer reports its whole duration, not what is left
// of it.
float GameTimer::TickRemaining(float dt) {
  if (paused) return duration;
  elapsed += dt;
  return elapsed >= duration ? 0.0f : duration - elapsed;
}

bool GameTimer::IsDone() const {
  if (!unskippable && FastMode) return true;
  return elapsed >= duration;
}

// A zero duration yields 0 even though IsDone is already true. With duration 4 and elapsed 1, the
// result is 0.25.
float GameTimer::Progress() const {
  if (duration == 0.0f) return 0.0f;
  if (elapsed >= duration || (!unskippable && FastMode)) return 1.0f;
  return elapsed / duration;
}

// An overshoot is kept, and paused is not cleared, so a paused timer's Tick still returns true.
void GameTimer::Finish() {
  if (elapsed < duration) elapsed = duration;
}

// After Set, Goto or Call to a different state this is true exactly once. A Goto to the state
// already current never shows as entered.
bool StateVar::Entered() {
  if (current == previous) return false;
  previous = current;
  return true;
}

uint16_t StateVar::Set(int n) {
  uint16_t old = current;
  previous = current;
  current = static_cast<uint16_t>(n);
  return old;
}

StateVar& StateVar::Goto(int n) {
  previous = current;
  current = static_cast<uint16_t>(n);
  return *this;
}

void StateVar::Call(int n) {
  pushed = current;
  previous = current;
  current = static_cast<uint16_t>(n);
}

// With a pushed state, restores it and makes previous equal to it, so Entered stays false there.
// Without one, goes to n, or for n 0 back to the state before: with previous 3 and current 5,
// Return(0) gives current 3 and previous 5.
bool StateVar::Return(int n) {
  uint16_t before = previous;
  previous = current;
  if (pushed != 0) {
    current = pushed;
    previous = pushed;
    pushed = 0;
    return true;
  }
  current = n != 0 ? static_cast<uint16_t>(n) : before;
  return false;
}

// Returns the state as it was before the step; current 65535 wraps to 0.
StateVar StateVar::Advance() {
  StateVar copy = *this;
  previous = current;
  current = static_cast<uint16_t>(current + 1);
  return copy;
}
