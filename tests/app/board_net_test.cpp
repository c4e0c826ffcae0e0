// The board as a player meets it: the demo menu's BOARD GAME (demo play, 50p,
// category B4) lands on the trail's board entry, the board lights up, TAKE
// CASH ends it and the shell receives the board's win.
#include <cstdlib>
#include <string>
#include <vector>

#include "support/GameRun.h"

namespace {

// The demo menu's corner hot spot and its BOARD GAME row (bottom screen).
constexpr const char* kOpenMenu = "click 1850 50";
constexpr const char* kBoardGame = "click 1400 240";
constexpr const char* kTakeCash = "click 375 102";
constexpr const char* kReelWin = "click 1400 180";
constexpr const char* kTransfer = "click 1637 984";

class BoardRun : public GameRun {
 protected:
  void SetUp() override { setenv("KH_TEST_DEMO", "1", 1); }
  void TearDown() override {
    GameRun::TearDown();
    unsetenv("KH_TEST_DEMO");
  }
  // Each line begins a log line after the one before, in this order.
  void ExpectInOrder(const std::vector<std::string>& lines, double seconds) {
    size_t from = 0;
    for (const std::string& line : lines) {
      size_t at = 0;
      ASSERT_TRUE(game->WaitForLog(line, seconds, from, &at)) << "missing \"" << line << "\"\n" << LogText();
      from = at + 1;
    }
  }
};

TEST_F(BoardRun, BoardGameTakeCashPaysTheFirstRung) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(500);
  ASSERT_TRUE(WaitLamp(kStartOutput, kLampFlash, 20)) << LogText();
  game->SendInput(kOpenMenu);
  ASSERT_TRUE(game->WaitForLog("DEMO OPTION MENU OPENED", 10)) << LogText();
  game->SendInput(kBoardGame);
  ASSERT_TRUE(game->WaitForLog("BOARD GAME DEMO OPTION", 10)) << LogText();
  Expect("newp?spend=50");
  const int playId = shell->PlayId();
  // A nudge award before the board waits for a HOLD touch.
  for (int wait = 0; wait < 40 && !game->WaitForLog("BOARD INIT", 1.0); ++wait) TouchHold(wait % 4);

  ExpectInOrder({"BOARD INIT", "->EntryInit (9)", "EntryUpdate - Tidy", "TRAIL ENTRY DONE - GOING TO BOARD ENTRY VIS", "BS_INTRO_VIS - STARTED",
                 "BOARD INTRO VIS - INIT", "BOARD INTRO VIS - INIT DONE", "BOARD INTRO VIS - COMPLETE",
                 "BS_INTRO_VIS - COMPLETE", "BS_NUDGE_PREDET - board autonudge", "BS_NUDGE_PREDET - Set Max",
                 "BS_NUDGE_PREDET - GOING TO UPDATE POS",
                 "BS_UPDATE_POS - meter top game - path = 2, type = c ", "MeterTopGame - 25, 'c', 1"},
                20);
  // TAKE CASH is lit once the first rung has climbed in: touch it until the
  // board takes the press.
  bool taken = false;
  for (int i = 0; i < 40 && !taken; ++i) {
    game->SendInput(kTakeCash);
    taken = game->WaitForLog("Board::Pressed( 10 ) - ButtonPressed = 6", 0.5);
  }
  ASSERT_TRUE(taken) << LogText();
  Expect("endp?pId=" + std::to_string(playId) + "&win=100", 20);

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
  shell->InsertCredit(500);
  ASSERT_TRUE(WaitLamp(kStartOutput, kLampFlash, 20)) << LogText();
  game->SendInput(kOpenMenu);
  ASSERT_TRUE(game->WaitForLog("DEMO OPTION MENU OPENED", 10)) << LogText();
  game->SendInput(kReelWin);
  Expect("newp?spend=50");
  const int playId = shell->PlayId();
  bool exchanged = false;
  for (int i = 0; i < 60 && !exchanged; ++i) {
    game->SendInput(kTransfer);
    exchanged = game->WaitForLog("BOARD INIT", 0.5);
  }
  ASSERT_TRUE(exchanged) << LogText();
  ASSERT_TRUE(game->WaitForLog("MeterTopGame - 25, 'c', 1", 20)) << LogText();
  for (const std::string& line : game->LogLines()) EXPECT_EQ(line.rfind("->EntryInit", 0), std::string::npos);
  bool taken = false;
  for (int i = 0; i < 40 && !taken; ++i) {
    game->SendInput(kTakeCash);
    taken = game->WaitForLog("Board::Pressed( 10 ) - ButtonPressed = 6", 0.5);
  }
  ASSERT_TRUE(taken) << LogText();
  Expect("endp?pId=" + std::to_string(playId) + "&win=1200", 20);
  shell->SendTerm();
  ASSERT_TRUE(ExitedWith(WaitEnd(), 0));
}

}  // namespace
