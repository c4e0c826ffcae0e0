#pragma once
// One spinning reel of a reel set: a run of symbol entries that scrolls down
// through the reel's window, its position and speed model, the timers of its
// start and stop effects, and its band.
#include <cstdint>
#include <vector>

#include "engine/GameTimer.h"
#include "engine/ReelBand.h"

struct ReelEntry {
  int32_t symbol;
  int32_t extra;
};

// Strip states (shared with the reel set).
enum ReelStripState {
  REEL_IDLE = 0,
  REEL_SYNC = 1,      // marked for the synchronised start
  REEL_WAITING = 2,   // waiting to start (wind-up)
  REEL_SPINNING = 3,
  REEL_BRAKE_ENTER = 4,
  REEL_BRAKING = 5,
  REEL_BOUNCE = 6,
};

// Clamp of every reel speed, pixels per second.
constexpr float kReelMinSpeed = 60.0f;
constexpr float kReelMaxSpeed = 6000.0f;
constexpr float kReelStartSpeed = 2100.0f;

// Drawing and the symbol pitch depend on the screen layout, so the game
// derives its strips from this class and supplies the three operations.
class ReelStrip {
 public:
  ReelStrip();
  virtual ~ReelStrip();
  ReelStrip(const ReelStrip&) = delete;
  ReelStrip& operator=(const ReelStrip&) = delete;

  // Draws the moving run of the reel; true when something was drawn.
  virtual bool Draw(int reel) = 0;
  // Pixels between two symbol rows.
  virtual int SymbolHeight() = 0;
  // Pixels between two reels.
  virtual int SymbolWidth() = 0;

  // index < 0 sets the defaults and overwrites every entry; an index at or
  // beyond the count grows the run to index + 20 entries first.
  void SetEntry(int index, int symbol, int extra);
  // index < 0 sets the default symbol and overwrites every entry's symbol.
  void SetSequenceEntry(int index, int symbol);
  void SetHeld(bool on) { held = on ? 1 : 0; }
  void SetColumn(int value) { column = value; }
  int StripLength() const { return static_cast<int>(run.size()); }
  bool IsSpinning() const;
  void SetSpeed(float pixelsPerSecond);

  // Entry of the run, or the defaults beyond it.
  ReelEntry Entry(int index) const;

  // Sequence mode with a entries and length b (the set passes 1 and rows);
  // a <= 0 switches it off.
  void SetupSequence(int a, int b);
  // One frame of motion for a strip in state 3 or 5.
  void MotionStep(float dt);

  // Every entry's symbol and the default symbol := -1.
  void ClearRunSymbols();

  GameTimer timers[7];  // 0 start delay, 1 spin time, 2 spare, 3 wind-up delay,
                        // 4 wind-up step, 5 wind-up length, 6 bounce
  int state = REEL_IDLE;
  ReelBand band;
  float brakingDistance = 0.0f;
  float stopPosition = 0.0f;
  int bandCursor = -1;  // band index of the next sequence symbol; -1 none
  uint8_t windUp = 1;
  uint8_t bounce = 1;
  uint8_t reverse = 0;
  int travel = 0;        // symbol steps from start to stop
  int startStagger = 0;  // steps
  int extraSteps = 0;
  float speed = 0.0f;    // px/s
  float position = 0.0f; // px
  float sequenceWrap = 0.0f;
  float sequenceTrigger = 0.0f;
  int column = 0;
  int setId = 0;
  std::vector<ReelEntry> run;
  int32_t defaultSymbol = 0;
  int32_t defaultExtra = -1;
  std::vector<ReelEntry> sequence;
  int32_t sequenceDefault = 0;
  uint8_t held = 0;
  uint8_t sequenceMode = 0;
  int sequenceCounter = 0;
  int sequenceStart = 0;
  int sequenceLength = 0;
  int clipReference = 0;  // 0 none
  float clipRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // left, top, right, bottom (OpenGL units)
};

// Clamp of a reel speed to 60..6000 (60 or less gives 60).
float ClampReelSpeed(float speed);
