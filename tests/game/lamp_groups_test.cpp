// Lamp groups: row addressing with offsets, the ladder display's mode word
// and the climbing-lamp animation, read back from the lamp table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/LampGroups.h"
#include "game/ScreenLamps.h"
#include "support/GameParts.h"

namespace {

// The state of a lamp as one letter: '.' off, 'O' on, 'o' on dim, 'F' flashing
// (with its rate checked apart), '-' flashing dim.
char Look(uint16_t id) {
  const ScreenLamp& lamp = ScreenLampAt(FindScreenLamp(id));
  if (lamp.state == kScreenLampOff) return '.';
  const bool dim = lamp.alpha < 1.0f;
  if (lamp.state == kScreenLampFlashing) return dim ? '-' : 'F';
  return dim ? 'o' : 'O';
}

std::string Looks(uint16_t first, uint16_t last) {
  std::string s;
  for (int id = first; id <= last; ++id) s += Look(static_cast<uint16_t>(id));
  return s;
}

class LampGroups : public testing::Test {
 protected:
  void SetUp() override { ResetEveryGamePart(); }
  void TearDown() override { ResetScreenLampsForTest(); }
};

TEST_F(LampGroups, RowsAddressStoredRowsPastTheOffset) {
  struct Case {
    int row;
    std::string cash;  // lamps 39-57
  } cases[] = {
      {1, ".O................."},
      {0, "O.................."},
      {-1, ".OOOOOOOOOOOOOOOOOO"},
      {18, "..................O"},
      {19, "..................."},
      {-2, "..................."},
  };
  for (const Case& c : cases) {
    ResetScreenLampsForTest();
    LampGroup::On(CashLadderLamps, c.row);
    EXPECT_EQ(Looks(39, 57), c.cash) << "row " << c.row;
  }
  EXPECT_EQ(LampGroup::Rows(CashLadderLamps), 18);
  EXPECT_EQ(LampGroup::LampId(CashLadderLamps, 1, 0), 40);
  EXPECT_EQ(LampGroup::LampId(CashLadderLamps, 19, 0), 0);
  EXPECT_EQ(LampGroup::LampId(ReelWindowLamps, 2, 3), 11);
  EXPECT_EQ(LampGroup::LampId(ReelColumnLamps, 4, 2), 12);
  EXPECT_EQ(LampGroup::LampId(ReelColumnLamps, 4, 3), 0);
  EXPECT_EQ(LampGroup::LampId(BoardPathLamps, 24, 1), 0);
}

TEST_F(LampGroups, EveryGroupHoldsItsLamps) {
  struct Case {
    const LampGroup* group;
    std::vector<int> ids;
  } cases[] = {
      {&NudgeLamps, {18, 17, 16, 15}},
      {&BoardHeartLamps, {109, 110, 111, 108}},
      {&BoardOptionLamps, {37, 38, 58, 71, 19}},
      {&ReelWindowLamps, {1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12}},
      {&WinLineLamps, {2, 5, 8, 11}},
      {&NumbersInViewLamps, {3, 6, 9, 12, 2, 5, 8, 11, 1, 4, 7, 10}},
      {&HeartLamps, {20, 21, 22, 23}},
      {&BeltLamps, {72, 73, 74, 75}},
  };
  for (const Case& c : cases) {
    std::vector<int> got;
    for (int row = 1; row <= c.group->rows; ++row) {
      for (int col = 0; col < c.group->perRow; ++col) got.push_back(LampGroup::LampId(*c.group, row, col));
    }
    EXPECT_EQ(got, c.ids);
  }
  LampGroup::On(AllFeatureLamps, -1);
  EXPECT_EQ(Looks(14, 19), "OOOOOO");
  EXPECT_EQ(Looks(25, 36), "OOOOOOOOOOOO");
  EXPECT_EQ(Looks(112, 125), "OOOOOOOOOOOOOO");
  EXPECT_EQ(Looks(37, 38), "..");
  LampGroup::On(BoardPathLamps, -1);
  EXPECT_EQ(Looks(76, 99), std::string(24, 'O'));
  ReelWindowLampsOn();
  EXPECT_EQ(Looks(1, 12), std::string(12, 'O'));
  ReelWindowLampsOff();
  EXPECT_EQ(Looks(1, 12), std::string(12, '.'));
  LampGroup::SetAlpha(TrailLamps, 2, 40);
  EXPECT_FLOAT_EQ(GetLampAlpha(26), 0.4f);
  LampGroup::OnDim(TrailLamps, 3);
  EXPECT_EQ(Look(27), 'o');
}

TEST_F(LampGroups, ShowLadderModes) {
  struct Case {
    int position, mode, rate;
    std::string trail;  // lamps 25-35
    int rateOfFirst, rateOfLast;  // -1: not checked
  } cases[] = {
      {4, 0x151, 0, "OOOO.......", -1, -1},
      {4, 0x251, 0, "oooO.......", -1, -1},
      {0, 0x151, 0, "...........", -1, -1},
      {11, 0x151, 0, "OOOOOOOOOOO", -1, -1},
      {3, 0x153, 2, "OOF........", -1, -1},
      {2, 0x1F4, 1, "O----------", 0, 131},
      {1, 0x777, 0, "FFFFFFFFFFF", 131, 131},
      {1, 0x999, 0, "FFFFFFFFFFF", 130, 130},
      {1, 0xBBB, 0, "FFFFFFFFFFF", 129, 129},
      {6, 0x6E6, 0, "FFFFFF-----", 3, 3},
      {6, 0x2006, 0, "OOOOOF-----", 0, 2},  // fifth bit of the above-mode: 16
      {6, 0x40A6, 0, "-----FFFFFF", 2, 1},  // below-mode 16
      {6, 0x4BA6, 0, "OOOOOFFFFFF", 0, 1},  // below-mode 27 leaves the rows
  };
  for (const Case& c : cases) {
    ResetScreenLampsForTest();
    LampGroup::On(TrailLamps, -1);
    LampGroup::ShowLadder(TrailLamps, c.position, c.mode, c.rate);
    EXPECT_EQ(Looks(25, 35), c.trail) << std::hex << c.mode << " at " << c.position;
    if (c.rateOfFirst >= 0) {
      EXPECT_EQ(ScreenLampAt(FindScreenLamp(25)).rate, c.rateOfFirst) << std::hex << c.mode;
      EXPECT_EQ(ScreenLampAt(FindScreenLamp(35)).rate, c.rateOfLast) << std::hex << c.mode;
    }
  }
  // The fifth mode bits: 0x1000 makes the at-mode 16 (FlashDim at 2).
  ResetScreenLampsForTest();
  LampGroup::ShowLadder(TrailLamps, 1, 0x1000, 0);
  EXPECT_EQ(Look(25), '-');
  EXPECT_EQ(ScreenLampAt(FindScreenLamp(25)).rate, 2);
}

// Plays a stack to its end; one string of the 12 feature-ladder lamps per step.
std::vector<std::string> Climb(LampStack& stack) {
  std::vector<std::string> frames;
  for (int guard = 0; guard < 100; ++guard) {
    const int moving = LampStack::Step(stack);
    frames.push_back(Looks(59, 70));
    if (moving == 0) break;
  }
  return frames;
}

TEST_F(LampGroups, StackClimbsOntoTheFilledRows) {
  LampGroup::On(FeatureLadderLamps, 1);
  LampGroup::On(FeatureLadderLamps, 2);
  LampStack stack;
  LampStack::Start(stack, FeatureLadderLamps, 10, 5, 0, 0);
  EXPECT_EQ(stack.count, 2) << "only two rows are free";
  ASSERT_TRUE(stack.positions);
  EXPECT_EQ(stack.positions[0], 13);
  EXPECT_EQ(stack.positions[1], 15) << "12 - 10 - 1 + 1 rows above the first";

  // A small case traced row by row: 2 filled, 2 lamps, rows 3-12 free.
  ResetScreenLampsForTest();
  LampGroup::On(FeatureLadderLamps, 1);
  LampGroup::On(FeatureLadderLamps, 2);
  LampStack small;
  LampStack::Start(small, FeatureLadderLamps, 2, 2, kStackFixedSpacing | 1, 0);
  EXPECT_EQ(small.positions[0], 13);
  EXPECT_EQ(small.positions[1], 15);
  const std::vector<std::string> frames = Climb(small);
  const std::vector<std::string> expected = {
      "OO.........O",  // first lamp enters at the top
      "OO........O.",
      "OO.......O.O",  // second lamp enters two rows behind
      "OO......O.O.",
      "OO.....O.O..",
      "OO....O.O...",
      "OO...O.O....",
      "OO..O.O.....",
      "OO.O.O......",
      "OOO.O.......",  // first arrives on row 3
      "OOOO........",  // second on row 4
  };
  EXPECT_EQ(frames, expected);
  EXPECT_EQ(small.filled, 4);
  EXPECT_FALSE(small.positions) << "released when all arrived";
  EXPECT_EQ(LampStack::Step(small), 0);

  // With the dim flag the rows under the top turn dim as lamps arrive.
  ResetScreenLampsForTest();
  LampStack dim;
  LampStack::Start(dim, FeatureLadderLamps, 0, 2, kStackDimBelow, 0);
  const std::vector<std::string> dimFrames = Climb(dim);
  EXPECT_EQ(dimFrames.back(), "oO..........");

  // Base delays the arrival: one extra step per unit.
  ResetScreenLampsForTest();
  LampStack late;
  LampStack::Start(late, FeatureLadderLamps, 11, 1, 0, 3);
  EXPECT_EQ(Climb(late).size(), 4u);
  EXPECT_EQ(Look(70), 'O');

  // A full ladder moves nothing.
  LampStack full;
  LampStack::Start(full, FeatureLadderLamps, 12, 3, 0, 0);
  EXPECT_EQ(full.count, 0);
  EXPECT_EQ(LampStack::Step(full), 0);
}

}  // namespace
