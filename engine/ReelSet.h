#pragma once
// A reel set spins a group of reels on screen and stops each on a symbol
// sequence the game decided beforehand. The game answers one callback for
// filler symbols, symbol images and the set's reactions.
#include <concepts>
#include <cstdint>
#include <vector>

#include "engine/GameTimer.h"
#include "engine/ReelStrip.h"

class SpriteObject;

// Spin flag word, one per reel.
constexpr uint32_t SPIN_COUNT_MASK = 0x00000FFF;
constexpr uint32_t SPIN_ADD_COUNT = 0x00001000;
constexpr uint32_t SPIN_FAST = 0x00002000;
constexpr uint32_t SPIN_PLUS10 = 0x00004000;
constexpr uint32_t SPIN_PLUS20 = 0x00008000;
constexpr uint32_t SPIN_SYNC_ALL = 0x00010000;
constexpr uint32_t SPIN_SYNC = 0x00020000;
constexpr uint32_t SPIN_SEQUENCE = 0x00040000;
constexpr uint32_t SPIN_NO_WINDUP = 0x00080000;
constexpr uint32_t SPIN_NO_BOUNCE = 0x00100000;
constexpr uint32_t SPIN_NUDGE = 0x00200000;
constexpr uint32_t SPIN_CHAIN_LEAD = 0x00400000;
constexpr uint32_t SPIN_REVERSE = 0x00800000;

// Callback codes.
constexpr int REEL_CB_IMAGE = 1;        // a = symbol -> sprite id
constexpr int REEL_CB_SYMBOL = 2;       // a = reel, b = entry, c = last run-in entry (0 above)
constexpr int REEL_CB_EXTRA = 3;        // same -> extra value
constexpr int REEL_CB_SEQUENCE = 4;     // a = reel, b = 0, c = rows -> symbol or < 0 for the band
constexpr int REEL_CB_ALL_MOVING = 6;   // a = reels, b = moving, c = held
constexpr int REEL_CB_DECELERATE = 7;   // a = reel
constexpr int REEL_CB_STOPPED = 8;      // a = reel

using ReelCallbackFn = int (*)(int setId, int code, int a, int b, int c);

// Millisecond timer on the 64-bit monotonic tick count.
class Timer1ms {
 public:
  virtual ~Timer1ms() = default;
  void Restart(uint64_t milliseconds);
  bool IsDone() const;

  uint64_t duration = 0;
  uint64_t deadline = 0;
  uint64_t start = 0;
};

// Set states.
enum ReelSetState {
  REELSET_START_REQUESTED = 0,
  REELSET_STARTING = 1,
  REELSET_SPINNING = 2,
  REELSET_STOPPED = 3,
};

class ReelSet {
 public:
  // corners: 2 x reels (x, y) int pairs, top-left and bottom-right of each
  // reel's window column. windows: reels x rows objects, row-major, row 0 at
  // the top. stops: [reel] one row above the window, [reels + reel] below.
  // Strips, windows and stop objects stay owned by the caller; strips is an
  // array of the game's strip class.
  template <std::derived_from<ReelStrip> StripType>
  ReelSet(int reels, int rows, ReelCallbackFn callback, const int* corners, StripType* strips,
          SpriteObject* windows, SpriteObject* stops, int xOffset, int yOffset) {
    std::vector<ReelStrip*> list;
    if (strips) {
      for (int i = 0; i < reels; ++i) list.push_back(&strips[i]);
    }
    Init(reels, rows, callback, corners, strips ? list.data() : nullptr, windows, stops, xOffset,
         yOffset);
  }
  ReelSet(int reels, int rows, ReelCallbackFn callback, const int* corners, ReelStrip* const* strips,
          SpriteObject* windows, SpriteObject* stops, int xOffset, int yOffset) {
    Init(reels, rows, callback, corners, strips, windows, stops, xOffset, yOffset);
  }
  ~ReelSet();
  ReelSet(const ReelSet&) = delete;
  ReelSet& operator=(const ReelSet&) = delete;

  void Clear();
  // targets and extras: reels x rows, row-major; extras may be null. flags:
  // one word per reel (required).
  int Spin(const int* targets, const uint32_t* flags, const int* extras);
  // One frame; true once every reel has stopped.
  bool Update(float dt);
  void Draw();
  void SetSpeed(float pixelsPerSecond);
  // A reel outside 0..reels-1 addresses every reel.
  void SlamStop(int reel, bool jump);
  void SetTint(float r, float g, float b, float a);
  int CountSpinning() const;
  bool IsReelSpinning(int reel) const;
  bool IsVisible() const { return visible; }
  void SetVisible(bool on) { visible = on; }
  ReelCallbackFn* GetCallback() { return &callback; }

  ReelStrip* Strip(int reel) const;
  SpriteObject* WindowObject(int reel, int row) const;
  SpriteObject* UpperStopObject(int reel) const;
  SpriteObject* LowerStopObject(int reel) const;

  bool visible = false;
  int reelCount = 0;
  int rows = 0;
  int cellCount = 0;
  int cornerCount = 0;
  int setId = 0;
  StateVar state;
  ReelCallbackFn callback = nullptr;
  std::vector<ReelStrip*> strips;
  SpriteObject* windows = nullptr;
  SpriteObject* stops = nullptr;
  int xOffset = 0;
  int yOffset = 0;
  bool clipOn = false;
  float clipRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float alphaFactor = 1.0f;
  bool alphaOn = false;
  std::vector<float> corners;  // 2 x reels (x, y) pairs, offsets added
  float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  bool tintOn = true;
  Timer1ms spinTimer;
  uint64_t spinPeriod = 30;

 private:
  void Init(int reels, int rows, ReelCallbackFn callback, const int* corners,
            ReelStrip* const* strips, SpriteObject* windows, SpriteObject* stops, int xOffset,
            int yOffset);
  int Ask(int code, int a, int b, int c) const;
  void ResetOffsets(int reel);
  void MoveObjects(int reel, float dy, bool add);
  void NextSequenceSymbol(int reel);
};
