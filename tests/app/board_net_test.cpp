// The board as a player meets it: the demo menu's BOARD GAME (demo play, 50p,
// category B4) lands on the trail's board entry, the board lights up, TAKE
// CASH ends it and the shell receives the board's win.
#include <string>
#include <vector>

#include "support/FeatureRun.h"

namespace {

class BoardRun : public FeatureRun {};

TEST_F(BoardRun, BoardGameTakeCashPaysTheFirstRung) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int playId = 0;
  ASSERT_NO_FATAL_FAILURE(ChooseDemoOption(kBoardGame, "BOARD GAME DEMO OPTION", &playId));
  ASSERT_TRUE(PlayUntilLog("BOARD INIT")) << LogText();

  ASSERT_NO_FATAL_FAILURE(ExpectInOrder(
      {"BOARD INIT", "->EntryInit (9)", "EntryUpdate - Tidy", "TRAIL ENTRY DONE - GOING TO BOARD ENTRY VIS",
       "BS_INTRO_VIS - STARTED", "BOARD INTRO VIS - INIT", "BOARD INTRO VIS - INIT DONE", "BOARD INTRO VIS - COMPLETE",
       "BS_INTRO_VIS - COMPLETE", "BS_NUDGE_PREDET - board autonudge", "BS_NUDGE_PREDET - Set Max",
       "BS_NUDGE_PREDET - GOING TO UPDATE POS", "BS_UPDATE_POS - meter top game - path = 2, type = c ",
       "MeterTopGame - 25, 'c', 1"},
      90));
  // TAKE CASH is lit once the first rung has climbed in: touch it until the
  // board takes the press.
  ASSERT_TRUE(TouchUntil(kTakeCash, "Board::Pressed( 10 ) - ButtonPressed = 6")) << LogText();
  ExpectGameEnd("endp?pId=" + std::to_string(playId) + "&win=100");

  shell->SendTerm();
  ASSERT_TRUE(ExitedWith(WaitEnd(), 0));
  const std::vector<int64_t> meters = game->Meters();
  ASSERT_EQ(meters.size(), 777u);
  EXPECT_EQ(meters[11], 1);
  EXPECT_EQ(meters[33], 1);
  EXPECT_EQ(meters[57], 100);
  EXPECT_EQ(meters[362], 100);
  EXPECT_EQ(meters[363], 1);
  EXPECT_EQ(meters[21], 1);
  EXPECT_GE(meters[12], 160);
  EXPECT_EQ(meters[25], 1);
}

// REEL WIN lands four cherries (rung 10); TRANSFER exchanges them for the
// board, which starts with rung 10's 1200 and keeps it through the first
// landing, so TAKE CASH pays 1200.
TEST_F(BoardRun, ExchangedWinStartsTheBoardWithItsPrize) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int playId = 0;
  ASSERT_NO_FATAL_FAILURE(ChooseDemoOption(kReelWin, "REEL WIN DEMO OPTION", &playId));
  ASSERT_TRUE(TouchUntil(kTransfer, "BOARD INIT", 240)) << LogText();
  ASSERT_TRUE(game->WaitForLog("MeterTopGame - 25, 'c', 1", 90)) << LogText();
  for (const std::string& line : game->LogLines()) EXPECT_EQ(line.rfind("->EntryInit", 0), std::string::npos);
  ASSERT_TRUE(TouchUntil(kTakeCash, "Board::Pressed( 10 ) - ButtonPressed = 6")) << LogText();
  ExpectGameEnd("endp?pId=" + std::to_string(playId) + "&win=1200");
  shell->SendTerm();
  ASSERT_TRUE(ExitedWith(WaitEnd(), 0));
}

}  // namespace
