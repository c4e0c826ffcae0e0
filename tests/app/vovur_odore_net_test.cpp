// The Vovur Odore as a player meets it: demo play at 50p in category B4, four
// belts at the board's start (SaffroForce), BOARD GAME from the demo menu,
// VOVUR ODORE touched at the board's first choice, START tapped for every
// roll by the test player, and the run's win (half its record's total, at
// most 25000) reported and booked.
#include <algorithm>
#include <string>
#include <vector>

#include "support/FeatureRun.h"

namespace {

class VovurOdoreRun : public FeatureRun {};

TEST_F(VovurOdoreRun, BoardGameVovurOdorePaysItsRecord) {
  WriteConfig("<SaffroForce enabled=\"true\"/>");
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int playId = 0;
  ASSERT_NO_FATAL_FAILURE(ChooseDemoOption(kBoardGame, "BOARD GAME DEMO OPTION", &playId));
  ASSERT_TRUE(PlayUntilLog("BOARD INIT")) << LogText();
  ASSERT_TRUE(game->WaitForLog("MeterTopGame - 25, 'c', 1", 90)) << LogText();
  ASSERT_TRUE(TouchUntil(kVovurOdore, "Enter Saffro Run")) << LogText();
  ASSERT_NO_FATAL_FAILURE(ExpectInOrder({"Enter Saffro Run", "SaffroRunChance = ", "SaffroRunWinPicked = ",
                                         "SaffroRunWinTablePositonPicked = ", "SaffroRunMoves = ",
                                         "TargetSaffroRunWin = ", "TotalSaffroRunWin = 0 "},
                                        10));

  // START for every roll (and for a title shot), whenever its lamp flashes.
  Player().leaveBoard = false;
  const std::string end = "endp?pId=" + std::to_string(playId) + "&win=";
  const int64_t win = WinOf(ExpectGameEnd(end), end);

  // The record drawn last is the one played (a 20-move record is drawn again).
  const std::vector<std::string> moves = LogValues("SaffroRunMoves = ");
  const std::vector<std::string> targets = LogValues("TargetSaffroRunWin = ");
  ASSERT_FALSE(moves.empty());
  ASSERT_EQ(targets.size(), 1u);
  const int recordMoves = std::stoi(moves.back());
  const int64_t target = std::stoll(targets[0]);
  EXPECT_GE(recordMoves, 3);
  EXPECT_LE(recordMoves, 19);
  EXPECT_EQ(win, std::min<int64_t>(target / 2, 25000)) << LogText();
  const int rolls = static_cast<int>(LogValues("CurrentSaffroMove = ").size());
  if (win < 25000) {
    EXPECT_EQ(rolls, recordMoves) << LogText();
  } else {
    EXPECT_LE(rolls, recordMoves) << LogText();
  }
  for (const std::string& line : game->LogLines()) EXPECT_NE(line, "SAFFRO RUN - NO MOVE LEFT");

  shell->SendTerm();
  ASSERT_TRUE(ExitedWith(WaitEnd(), 0));
  const std::vector<int64_t> meters = game->Meters();
  ASSERT_EQ(meters.size(), 777u);
  EXPECT_EQ(meters[577], 1);  // runs at 50p
  EXPECT_EQ(meters[580], 1);  // runs
  EXPECT_EQ(meters[40], 1);   // the board's Vovur Odore taken
  EXPECT_EQ(meters[581], win);
  EXPECT_EQ(meters[583], win);
  EXPECT_EQ(meters[64], win);
}

}  // namespace
