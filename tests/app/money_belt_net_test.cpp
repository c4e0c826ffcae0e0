// MONEY BELT as a player meets it: the demo menu's SUPER BOARD GAME (demo
// play, 50p, B4) with every feature pick forced to MONEY BELT, the feature
// taken from the board, START to stop the belt, and its prize paid.
#include <string>
#include <vector>

#include "support/FeatureRun.h"

namespace {

class MoneyBeltRun : public FeatureRun {};

TEST_F(MoneyBeltRun, SuperBoardGameFeaturePaysTheBelt) {
  WriteConfig("<FeatureForce enabled=\"true\" feature=\"2\"/>");
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int playId = 0;
  ASSERT_NO_FATAL_FAILURE(ChooseDemoOption(kSuperBoardGame, "SUPER BOARD GAME DEMO OPTION", &playId));
  ASSERT_TRUE(game->WaitForLog("EntryUpdate - Extra Life", 90)) << LogText();
  ASSERT_TRUE(game->WaitForLog("EntryUpdate - Multi Add", 90)) << LogText();
  ASSERT_TRUE(game->WaitForLog("MeterTopGame - 25, 'c', 1", 90)) << LogText();
  // TAKE FEATURE is lit at the first choice: touch it until the feature runs.
  ASSERT_TRUE(TouchUntil(kTakeFeature, "FEATURE NUMBER 1 TAKEN -    MONEY BELT   ")) << LogText();
  // START is offered (flashing slowly) once the belt has scrolled in; a tap
  // stops it. The board's own START lamp is waited out first.
  ASSERT_NO_FATAL_FAILURE(PressWhenLit("START", kStartOutput));
  const std::string end = "endp?pId=" + std::to_string(playId) + "&win=";
  const cabshell::Frame frame = ExpectGameEnd(end);
  const int64_t win = WinOf(frame, end);
  EXPECT_GE(win, 300);
  EXPECT_LE(win, 1500);

  shell->SendTerm();
  ASSERT_TRUE(ExitedWith(WaitEnd(), 0));
  const std::vector<int64_t> meters = game->Meters();
  ASSERT_EQ(meters.size(), 777u);
  EXPECT_EQ(meters[171], 1);
  EXPECT_EQ(meters[187], win);
}

}  // namespace
