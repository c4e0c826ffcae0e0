#pragma once
// Lamp groups: fixed tables of on-screen lamps in rows (ladders, reel-window
// grids, the board ring), switched a row or all rows at a time, shown as a
// ladder position by one mode word, or animated climbing with a LampStack.
#include <cstdint>
#include <memory>

// Rows count from 1; row r addresses stored row r + offset, and a row whose
// stored row falls outside 1..rows is ignored. Row -1 means every usable row.
struct LampGroup {
  const uint16_t* ids;  // rows x perRow lamp ids, row by row
  int16_t rows;
  int16_t perRow;
  int16_t offset;       // leading stored rows that are not addressed

  static void On(const LampGroup& group, int row);
  static void OnDim(const LampGroup& group, int row);
  static void Off(const LampGroup& group, int row);
  static void Flash(const LampGroup& group, int row, int rate);
  static void FlashDim(const LampGroup& group, int row, int rate);
  static void SetAlpha(const LampGroup& group, int row, int percent);
  // The id at a row and a column (0 .. perRow - 1); 0 outside the group.
  static uint16_t LampId(const LampGroup& group, int row, int column);
  static int16_t Rows(const LampGroup& group);
  // Three 5-bit modes (at, above, below the position) from the mode word.
  static void ShowLadder(const LampGroup& group, int position, int mode, int rate);
};

extern const LampGroup BoardPathLamps;
extern const LampGroup BoardSpareLamps;
extern const LampGroup CashLadderLamps;
extern const LampGroup FeatureLadderLamps;
extern const LampGroup NudgeLamps;
extern const LampGroup BeltLamps;
extern const LampGroup BoardHeartLamps;
extern const LampGroup BoardOptionLamps;
extern const LampGroup ReelWindowLamps;
extern const LampGroup ReelColumnLamps;
extern const LampGroup WinLineLamps;
extern const LampGroup NumbersInViewLamps;
extern const LampGroup TrailLamps;
extern const LampGroup HeartLamps;
extern const LampGroup AllFeatureLamps;

void ReelWindowLampsOn();
void ReelWindowLampsOff();

// Flags of a LampStack.
constexpr int16_t kStackFixedSpacing = 0x10;  // spacing (flags & 0xF) + 1 rows
constexpr int16_t kStackDimBelow = 0x20;      // rows below the top of the stack dim

// Lamps dropping one row per step onto the lit rows at the bottom of a group.
struct LampStack {
  const LampGroup* group = nullptr;
  std::unique_ptr<int16_t[]> positions;  // current row of each moving lamp
  int16_t flags = 0;
  int16_t filled = 0;
  int16_t count = 0;
  int16_t arrived = 0;

  // base delays the first lamp's arrival by that many steps.
  static void Start(LampStack& stack, const LampGroup& group, int filled, int count, int flags,
                    int base);
  // One row of movement; returns the number of lamps still moving.
  static int16_t Step(LampStack& stack);
};
