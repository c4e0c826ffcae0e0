/*
 * GameTimer counts seconds fed in by Tick toward a duration, and unless it is unskippable it
 * counts as done at once while fast mode is on. StateVar keeps a 16-bit current state next to the
 * previous one, so Entered reports each change once, and it has one pushed slot that Call fills
 * and Return empties.
 */
#pragma once
// The two value types behind every wait and every state machine of the game.
#include <cstdint>

class GameTimer {
 public:
  GameTimer();
  explicit GameTimer(float duration);
  virtual ~GameTimer();

  void Start(float seconds);
  GameTimer& Set(float seconds);
  void Reset();
  void Restart();
  bool Tick(float dt);
  float TickRemaining(float dt);
  bool IsDone() const;
  float Progress() const;
  void Finish();
  float GetDuration() const { return duration; }
  void AddDuration(float seconds) { duration += seconds; }
  void SetUnskippable(bool value) { unskippable = value; }

  float duration = 0.0f;
  float elapsed = 0.0f;
  bool paused = false;
  // Starts true, so fast mode skips a timer only after SetUnskippable(false).
  bool unskippable = true;
};

class StateVar {
 public:
  StateVar() = default;
  explicit StateVar(uint16_t initial) : current(initial), previous(initial) {}

  uint16_t Poll() const { return current; }
  bool Is(int n) const { return current == static_cast<uint16_t>(n); }
  bool Entered();
  uint16_t Set(int n);
  StateVar& Goto(int n);
  void Call(int n);
  bool Return(int n);
  StateVar Advance();

  uint16_t current = 0;
  uint16_t previous = 0;
  // Zero means nothing is pushed, so Call from state 0 cannot be returned to.
  uint16_t pushed = 0;
};
