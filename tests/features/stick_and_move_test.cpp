// STICK & MOVE in-process through the runner: the shown amounts, the cell
// rule across runs, START and the 30 s stop, the fast-mode stop and booking.
#include <gtest/gtest.h>

#include <set>

#include "engine/FastMode.h"
#include "features/StickAndMove.h"
#include "support/FeatureGameFixture.h"
#include "support/ScriptedDraws.h"
#include "support/SeededDraws.h"

namespace {

class StickAndMoveTest : public FeatureGameFixture {
 protected:
  void SetUp() override {
    StickAndMove::ResetForTest();
    OpenRow(6, {"CardThud.wav", "cheat.wav"});
  }
  void TearDown() override { CloseRow(); }
};

TEST_F(StickAndMoveTest, ShownAmounts) {
  const int cases[][2] = {{2600, 2500}, {2800, 2500}, {3000, 3000}, {2400, 2400}, {2500, 2500}, {200, 200}};
  for (const auto& c : cases) EXPECT_EQ(StickAndMove::ShownAmount(c[0]), c[1]) << c[0];
  // The two draws: 70 % of the time 400..2200, else 200..3000.
  struct Draw {
    std::vector<int> script;
    int amount;
  } draws[] = {{{69, 0}, 400}, {{69, 9}, 2200}, {{70, 0}, 200}, {{70, 12}, 2500}, {{70, 13}, 2500}, {{70, 14}, 3000}};
  for (const Draw& d : draws) {
    ScriptedDraws script(d.script);
    EXPECT_EQ(StickAndMove::NewAmount(), d.amount);
    EXPECT_EQ(script.Taken(), 2);
  }
}

TEST_F(StickAndMoveTest, PositionNeverRepeatsAndWideAmountsEndInside) {
  {
    ScriptedDraws script({5, 5, 5, 7});
    EXPECT_EQ(StickAndMove::NewPosition(400), 5);
    EXPECT_EQ(StickAndMove::NewPosition(400), 7);  // 5 twice redrawn
  }
  {
    ScriptedDraws script({12, 11, 3});  // 12 becomes 11 for £10.00 and more: then a repeat
    EXPECT_EQ(StickAndMove::NewPosition(1000), 11);
    EXPECT_EQ(StickAndMove::NewPosition(2000), 3);
  }
  {
    ScriptedDraws script({12});
    EXPECT_EQ(StickAndMove::NewPosition(800), 12);  // "£8.00" fits from cell 12
  }
}

TEST_F(StickAndMoveTest, StartStopsItAndTheShownAmountIsPaid) {
  ScriptedDraws script({0, 2, 4});  // 800 at cell 4
  ASSERT_FALSE(Frame());            // the runner's start
  EXPECT_NE(Cells().find("STICK & MOVE"), std::string::npos);
  ASSERT_FALSE(Frame());  // the claim
  ASSERT_FALSE(Frame());  // the first amount
  EXPECT_EQ(Cells(), "____$8.00________");
  EXPECT_TRUE(IsButtonVisible(kButtonStart));
  EXPECT_TRUE(IsButtonLampOn(kButtonStart));
  OnCabinetStart();  // the cabinet START reaches the pushed handler
  ASSERT_TRUE(PlayToEnd());
  EXPECT_EQ(WinValue, 800);
  EXPECT_EQ(Meter(170), 1);
  EXPECT_EQ(Meter(186), 800);
  EXPECT_EQ(Meter(202), 800);
  EXPECT_EQ(Meter(218), 800);
  EXPECT_EQ(Meter(234), 0);
  EXPECT_NE(Log().find("FEATURE NUMBER 6 TAKEN -   STICK & MOVE  \n"), std::string::npos);
  ExpectButtonsReleased({kButtonStart});
  EXPECT_EQ(GameAlphaDisplay.flashMode, 0);
  EXPECT_TRUE(AlphaCreditRefreshPending());
  EXPECT_EQ(FeatureRunStep(), 0);
}

TEST_F(StickAndMoveTest, AmountsMoveEveryFifthOfASecondAndStopAtThirtySeconds) {
  SeedGameDraws(7);
  ASSERT_FALSE(Frame());
  int frames = 0, changes = 0, lastCell = -2;
  std::string shown = Cells();
  bool done = false;
  while (!done && frames < 10000) {
    done = Frame();
    ++frames;
    if (Cells() != shown) {
      shown = Cells();
      ++changes;
      const int cell = StickAndMove::LastPosition();
      EXPECT_NE(cell, lastCell);
      lastCell = cell;
    }
  }
  ASSERT_TRUE(done);
  // 30 s of amounts 0.2 s apart, then 1.5 s of flashing.
  EXPECT_NEAR(frames, 3150, 30);
  // One amount per 0.2 s wait and the frame that draws the next.
  EXPECT_GE(changes, 120);
  EXPECT_LE(changes, 151);
  EXPECT_EQ(WinValue, StickAndMove::Amount());
}

TEST_F(StickAndMoveTest, TheStartCellSurvivesIntoTheNextRun) {
  for (int run = 0; run < 2; ++run) {
    const int last = StickAndMove::LastPosition();
    ScriptedDraws script({0, 1, last < 0 ? 3 : last, 9});
    ASSERT_FALSE(Frame());
    ASSERT_FALSE(Frame());
    ASSERT_FALSE(Frame());
    EXPECT_EQ(StickAndMove::LastPosition(), run == 0 ? 3 : 9);
    Touch(kButtonStart);
    ASSERT_TRUE(PlayToEnd());
  }
}

TEST_F(StickAndMoveTest, FastModeStopsAtGoodAmountsOrByChance) {
  StartFastMode(1);
  {
    ScriptedDraws script({0, 6, 0});  // 1600 at cell 0: taken at once
    ASSERT_TRUE(PlayToEnd(100, 2.0f));
    EXPECT_EQ(WinValue, 1600);
  }
  {
    ScriptedDraws script({0, 0, 1, 60, 0, 1, 2, 59});  // 400 passed over (60), 600 taken (59)
    ASSERT_TRUE(PlayToEnd(100, 2.0f));
    EXPECT_EQ(WinValue, 600);
  }
}

}  // namespace
