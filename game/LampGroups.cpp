// Lamp groups: the fixed group tables, row operations on them, the ladder
// display and the climbing-lamp animation.
#include "game/LampGroups.h"

#include <algorithm>
#include <initializer_list>
#include <new>

#include "game/ScreenLamps.h"

// --- The group tables ----------------------------------------------------------------
namespace {

// 24 rows of two ids as EachLamp reads them, each row a board lamp followed by a 0.
constexpr uint16_t kBoardPath[48] = {76, 0, 77, 0, 78, 0, 79, 0, 80, 0, 81, 0, 82, 0, 83, 0,
                                     84, 0, 85, 0, 86, 0, 87, 0, 88, 0, 89, 0, 90, 0, 91, 0,
                                     92, 0, 93, 0, 94, 0, 95, 0, 96, 0, 97, 0, 98, 0, 99, 0};
constexpr uint16_t kBoardSpare[2] = {0, 0};
constexpr uint16_t kCashLadder[19] = {39, 40, 41, 42, 43, 44, 45, 46, 47, 48,
                                      49, 50, 51, 52, 53, 54, 55, 56, 57};
constexpr uint16_t kFeatureLadder[12] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70};
constexpr uint16_t kNudge[4] = {18, 17, 16, 15};
constexpr uint16_t kBelt[4] = {72, 73, 74, 75};
constexpr uint16_t kBoardHeart[4] = {109, 110, 111, 108};
constexpr uint16_t kBoardOption[5] = {37, 38, 58, 71, 19};
// Three rows of four, one per window row across the reels; the middle row matches kWinLine.
constexpr uint16_t kReelWindow[12] = {1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12};
// Four rows of three: reel n's column holds lamps 3n + 1 to 3n + 3.
constexpr uint16_t kReelColumn[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr uint16_t kWinLine[4] = {2, 5, 8, 11};
constexpr uint16_t kNumbersInView[12] = {3, 6, 9, 12, 2, 5, 8, 11, 1, 4, 7, 10};
constexpr uint16_t kTrail[11] = {25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35};
constexpr uint16_t kHeart[4] = {20, 21, 22, 23};
constexpr uint16_t kAllFeature[32] = {25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,
                                      36,  112, 113, 114, 115, 116, 117, 118, 119, 120, 121,
                                      122, 123, 124, 125, 14,  15,  16,  17,  18,  19};

}  // namespace

// The numbers are the stored rows, the lamps per row and the row offset, in the way EachLamp reads
// them; rows times lamps per row equals each table's length.
const LampGroup BoardPathLamps{kBoardPath, 24, 2, 0};
const LampGroup BoardSpareLamps{kBoardSpare, 2, 1, 0};
// With offset 1, caller row r is stored row r + 1: row 0 is lamp 39, and whole-group calls (-1)
// start at stored row 2, so lamp 39 is left out of them.
const LampGroup CashLadderLamps{kCashLadder, 19, 1, 1};
const LampGroup FeatureLadderLamps{kFeatureLadder, 12, 1, 0};
const LampGroup NudgeLamps{kNudge, 4, 1, 0};
const LampGroup BeltLamps{kBelt, 4, 1, 0};
const LampGroup BoardHeartLamps{kBoardHeart, 4, 1, 0};
const LampGroup BoardOptionLamps{kBoardOption, 5, 1, 0};
const LampGroup ReelWindowLamps{kReelWindow, 3, 4, 0};
const LampGroup ReelColumnLamps{kReelColumn, 4, 3, 0};
const LampGroup WinLineLamps{kWinLine, 4, 1, 0};
const LampGroup NumbersInViewLamps{kNumbersInView, 12, 1, 0};
const LampGroup TrailLamps{kTrail, 11, 1, 0};
const LampGroup HeartLamps{kHeart, 4, 1, 0};
const LampGroup AllFeatureLamps{kAllFeature, 32, 1, 0};

namespace {

// The five lamp operations the groups are made of, in this order: on, off,
// full alpha, dim alpha, flash (the only one that reads the rate).
enum LampCallbackIndex { kLampCbOn, kLampCbOff, kLampCbFullAlpha, kLampCbDimAlpha, kLampCbFlash };
using LampCallback = void (*)(uint16_t id, int rate);
// Indexed by LampCallbackIndex, so this order must stay the same as the enum's.
const LampCallback LampCallbacks[5] = {
    [](uint16_t id, int) { ScreenLampOn(id); },
    [](uint16_t id, int) { ScreenLampOff(id); },
    [](uint16_t id, int) { SetLampFullAlpha(id); },
    [](uint16_t id, int) { SetLampDimAlpha(id); },
    [](uint16_t id, int rate) { ScreenLampFlash(id, rate); },
};

// Calls fn(id) for every lamp of the row, or of every usable row for -1.
template <typename Fn>
void EachLamp(const LampGroup& group, int row, Fn fn) {
  // A single row maps to stored row + offset; -1 covers stored rows offset + 1 up to rows. The
  // loop's bounds keep only stored rows 1 to rows, so a row outside them lights nothing.
  int first = row + group.offset, last = first;
  if (row == -1) {
    first = group.offset + 1;
    last = group.rows;
  }
  for (int stored = std::max(first, 1); stored <= std::min<int>(last, group.rows); ++stored) {
    // The ids are stored row by row, perRow to a row.
    const uint16_t* ids = group.ids + (stored - 1) * group.perRow;
    for (int k = 0; k < group.perRow; ++k) fn(ids[k]);
  }
}

// Runs the callbacks in order on every lamp of the row(s).
void ForRows(const LampGroup& group, int row, int rate, std::initializer_list<LampCallbackIndex> ops) {
  EachLamp(group, row, [&](uint16_t id) {
    for (LampCallbackIndex op : ops) LampCallbacks[op](id, rate);
  });
}

// The 5-bit mode of one of the three fields: four bits in the low word and
// a fifth from bits 12-14.
int ModeField(int word, int field) { return ((word >> (4 * field)) & 0xF) | (((word >> (12 + field)) & 1) << 4); }

void ShowRowMode(const LampGroup& group, int row, int mode, int rate) {
  // Modes 6-11 flash and 14-19 flash dim at these rates; mode 5 is handled by ShowLadder, and any
  // other mode leaves the row untouched.
  static const int kFlashRates[6] = {3, 131, 2, 130, 1, 129};
  if (mode == 1) {
    LampGroup::On(group, row);
  } else if (mode == 2) {
    LampGroup::OnDim(group, row);
  } else if (mode == 3) {
    LampGroup::Flash(group, row, rate);
  } else if (mode == 4) {
    LampGroup::FlashDim(group, row, rate);
  } else if (mode >= 6 && mode <= 11) {
    LampGroup::Flash(group, row, kFlashRates[mode - 6]);
  } else if (mode >= 14 && mode <= 19) {
    LampGroup::FlashDim(group, row, kFlashRates[mode - 14]);
  }
}

}  // namespace

void LampGroup::On(const LampGroup& group, int row) { ForRows(group, row, 0, {kLampCbFullAlpha, kLampCbOn}); }
void LampGroup::OnDim(const LampGroup& group, int row) { ForRows(group, row, 0, {kLampCbDimAlpha, kLampCbOn}); }
void LampGroup::Off(const LampGroup& group, int row) { ForRows(group, row, 0, {kLampCbOff}); }

void LampGroup::Flash(const LampGroup& group, int row, int rate) {
  ForRows(group, row, rate, {kLampCbOff, kLampCbFullAlpha, kLampCbFlash});
}

void LampGroup::FlashDim(const LampGroup& group, int row, int rate) {
  ForRows(group, row, rate, {kLampCbOff, kLampCbDimAlpha, kLampCbFlash});
}

void LampGroup::SetAlpha(const LampGroup& group, int row, int percent) {
  EachLamp(group, row, [percent](uint16_t id) {
    if (percent == 100) {
      SetLampFullAlpha(id);
    } else {
      SetLampAlphaPercent(id, percent);
    }
  });
}

uint16_t LampGroup::LampId(const LampGroup& group, int row, int column) {
  const int stored = row + group.offset;
  if (stored < 1 || stored > group.rows || column < 0 || column >= group.perRow) return 0;
  return group.ids[(stored - 1) * group.perRow + column];
}

int16_t LampGroup::Rows(const LampGroup& group) { return static_cast<int16_t>(group.rows - group.offset); }

void LampGroup::ShowLadder(const LampGroup& group, int position, int mode, int rate) {
  const int at = ModeField(mode, 0), above = ModeField(mode, 1), below = ModeField(mode, 2);
  // Rows below the position take field 2, the position itself field 0, and rows above it field 1.
  auto modeOf = [&](int row) { return row < position ? below : (row == position ? at : above); };
  for (int row = 1; row <= group.rows; ++row) {
    // Every mode-5 row is turned off in a first pass, before any row is lit.
    if (modeOf(row) == 5) Off(group, row);
  }
  // These are caller rows, so the offset applies; with an offset, the last rows fall outside the
  // group and change nothing.
  for (int row = 1; row <= group.rows; ++row) ShowRowMode(group, row, modeOf(row), rate);
}

void ReelWindowLampsOn() { LampGroup::On(ReelWindowLamps, -1); }
void ReelWindowLampsOff() { LampGroup::Off(ReelWindowLamps, -1); }

void LampStack::Start(LampStack& stack, const LampGroup& group, int filled, int count, int flags, int base) {
  const int rows = LampGroup::Rows(group);
  // Only as many lamps climb as there are empty rows, e.g. 12 rows with 10 filled cap a count of 5
  // at 2.
  int c = filled >= rows ? 0 : std::min(count, rows - filled);
  if (c < 0) c = 0;
  stack.group = &group;
  stack.flags = static_cast<int16_t>(flags);
  stack.filled = static_cast<int16_t>(filled);
  stack.positions.reset();
  if (c > 0) {
    stack.positions.reset(new (std::nothrow) int16_t[c]);
    if (stack.positions) {
      // The first lamp starts base + 1 rows above the top; each next lamp starts higher by the
      // fixed gap (low four bits + 1) or by rows - filled - i + 1. With 12 rows, 10 filled and
      // base 0, this gives 13 then 15.
      stack.positions[0] = static_cast<int16_t>(base + rows + 1);
      for (int i = 1; i < c; ++i) {
        const int gap = (flags & kStackFixedSpacing) ? (flags & 0xF) + 1 : rows - filled - i + 1;
        stack.positions[i] = static_cast<int16_t>(stack.positions[i - 1] + gap);
      }
    } else {
      // If the positions cannot be allocated, the ladder is shown at once at its final height and
      // nothing climbs.
      LampGroup::ShowLadder(group, filled + c, (flags & kStackDimBelow) ? 0x251 : 0x151, 0);
      c = 0;
    }
  }
  stack.count = static_cast<int16_t>(c);
  stack.arrived = 0;
}

int16_t LampStack::Step(LampStack& stack) {
  // With no group or no positions, returns the lamps still moving, which is 0 once a stack has
  // finished or could not start.
  if (stack.group == nullptr || !stack.positions) return static_cast<int16_t>(stack.count - stack.arrived);
  const LampGroup& group = *stack.group;
  const int rows = LampGroup::Rows(group);
  // Lamps start one above the other and move alike, so they arrive in order.
  for (int i = stack.arrived; i < stack.count; ++i) {
    int16_t& row = stack.positions[i];
    // A lamp is drawn only inside the group's rows; positions above the top stay unseen until they
    // come down.
    if (row <= rows) LampGroup::Off(group, row);
    --row;
    if (row <= rows) {
      if ((stack.flags & kStackDimBelow) && row <= stack.filled) {
        LampGroup::OnDim(group, row);
      } else {
        LampGroup::On(group, row);
      }
    }
    // A lamp arrives on the row just above the filled ones; filled then grows, so the next lamp
    // stops one row higher. With dim-below, the row under it turns dim.
    if (row <= stack.filled + 1) {
      ++stack.filled;
      ++stack.arrived;
      if ((stack.flags & kStackDimBelow) && row > 1) LampGroup::OnDim(group, row - 1);
    }
  }
  const int16_t moving = static_cast<int16_t>(stack.count - stack.arrived);
  // Once every lamp has arrived the array is freed, and later steps return 0.
  if (moving == 0) stack.positions.reset();
  return moving;
}
