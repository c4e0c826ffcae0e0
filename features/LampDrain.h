#pragma once
// The drain of a lit lamp ladder while the next spin runs (the trail's and the
// hearts'): its rows go out one at a time, paced by the spin's longest reel.
#include <cstdint>

#include "engine/GameTimer.h"

struct LampGroup;

class LampDrain {
 public:
  // rows above topRow have no lamp and are passed over silently.
  LampDrain(const LampGroup& lamps, int topRow) : lamps_(lamps), topRow_(topRow) {}

  // Shows rows up to `from` steadily and starts draining them; a ladder of 0
  // has nothing to drain. The pace is set at the first Update, once the
  // reels' steps of the spin are planned.
  void Start(int16_t from);
  // One frame of the spin; when the last row goes out the whole group is
  // switched off and the drain ends.
  void Update(float dt);
  // Ends the drain where it stands; the caller redraws the ladder.
  void Cancel();
  bool IsRunning() const { return run_.running; }
  void ResetForTest();

 private:
  const LampGroup& lamps_;
  int topRow_;
  // What a drain changes, with its start values; ResetForTest assigns a fresh one.
  struct Run {
    int16_t from = 0;
    int16_t row = 0;
    bool running = false;
    bool timed = false;
    GameTimer timer;
  };
  Run run_;
};
