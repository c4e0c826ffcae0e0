// The exchange as a player meets it: the demo menu's prepared wins (the
// cabinet reports demo play), then COLLECT takes the win, the ladder's top
// pays at once, or a touch on TRANSFER exchanges it for the board. The test
// plays the exchange; the test player plays on to the report.
#include <stdlib.h>

#include <string>
#include <vector>

#include "support/GameRun.h"

namespace {

// Cabinet lamp outputs of the default button map.
constexpr int kCollectOutput = 2;
constexpr int kTransferOutput = 5;
// The demo menu's corner and its rows on the bottom screen.
constexpr int kCornerX = 1870, kCornerY = 40;
int RowMiddle(int row) { return 150 + 60 * row + 30; }
constexpr int kReelWin = 0, kBigWin = 5;

class ExchangeRun : public GameRun {
 protected:
  void SetUp() override { ::setenv("KH_TEST_DEMO", "1", 1); }
  void TearDown() override {
    GameRun::TearDown();
    ::unsetenv("KH_TEST_DEMO");
  }
  void Touch(int x, int y) {
    ASSERT_TRUE(game->SendInput("click " + std::to_string(x) + " " + std::to_string(y)));
  }
  // Credit in, the demo menu opened and the option chosen: the game starts
  // with the option's stops. Returns the play id.
  int PlayDemoOption(int option) {
    shell->InsertCredit(500);
    EXPECT_TRUE(WaitLamp(kStartOutput, kLampFlash, 30)) << shell->Describe() << LogText();
    Touch(kCornerX, kCornerY);
    EXPECT_TRUE(game->WaitForLog("DEMO OPTION MENU OPENED", 30)) << LogText();
    Touch(1400, RowMiddle(option));
    Expect("newp?spend=");
    return shell->PlayId();
  }
  // Waits until the cabinet lamp is lit in any way (on or flashing).
  bool WaitLampLit(int output, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (shell->Lamp(output) == 0) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  // Waits for the gamble's choice: COLLECT's cabinet lamp, off while the
  // game runs, flashes.
  void WaitForChoice() { ASSERT_TRUE(WaitLampLit(kCollectOutput, 30)) << shell->Describe() << LogText(); }
  int64_t WinOf(const cabshell::Frame& frame, int playId) {
    const std::string end = "endp?pId=" + std::to_string(playId) + "&win=";
    EXPECT_EQ(frame.text.rfind(end, 0), 0u) << frame.text;
    return frame.text.size() > end.size() ? std::stoll(frame.text.substr(end.size())) : -1;
  }
  std::vector<int64_t> MetersAtExit() {
    shell->SendTerm();
    EXPECT_TRUE(ExitedWith(WaitEnd(), 0));
    return game->Meters();
  }
};

TEST_F(ExchangeRun, ReelWinThenCollectTakesTheWin) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const int playId = PlayDemoOption(kReelWin);
  ASSERT_NO_FATAL_FAILURE(WaitForChoice());
  Touch(194 + 60, 924 + 60);  // COLLECT
  EXPECT_EQ(WinOf(ExpectGameEnd(), playId), 1500);
  const std::vector<int64_t> meters = MetersAtExit();
  ASSERT_EQ(meters.size(), 777u);
  EXPECT_EQ(meters[363 + 10], 1);  // started at rung 10
  EXPECT_EQ(meters[402 + 10], 1);  // taken there
  EXPECT_EQ(meters[569], 1500);
  EXPECT_EQ(meters[570], 1500);
  EXPECT_EQ(meters[19], 0);
}

TEST_F(ExchangeRun, BigWinPaysTheTopPrize) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const int playId = PlayDemoOption(kBigWin);
  const int64_t win = WinOf(ExpectGameEnd(), playId);
  const std::vector<int64_t> meters = MetersAtExit();
  ASSERT_EQ(meters.size(), 777u);
  // The ladder's top (whose prize is MaxWin): no gamble, paid at once.
  EXPECT_GT(win, 0);
  EXPECT_EQ(meters[402 + 18], 1);
  EXPECT_EQ(meters[569], win);
  EXPECT_EQ(meters[570], win);
  int64_t gambles = 0;
  for (int rung = 0; rung < 19; ++rung) gambles += meters[462 + rung];
  EXPECT_EQ(gambles, 0);
  EXPECT_EQ(meters[2], win);
}

TEST_F(ExchangeRun, TransferTouchExchangesForTheBoard) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const int playId = PlayDemoOption(kReelWin);
  ASSERT_NO_FATAL_FAILURE(WaitForChoice());
  ASSERT_TRUE(WaitLampLit(kTransferOutput, 30)) << shell->Describe();
  Touch(1577 + 60, 924 + 60);  // TRANSFER: the cabinet's own button does nothing here
  // The board game follows; the game ends there, so the meters are read at exit.
  ASSERT_TRUE(game->WaitForLog("BOARD INIT", 30)) << LogText();
  EXPECT_FALSE(Arrives("endp?pId=" + std::to_string(playId), 0.1));
  const std::vector<int64_t> meters = MetersAtExit();
  ASSERT_EQ(meters.size(), 777u);
  EXPECT_EQ(meters[19], 1);
  EXPECT_EQ(meters[356], 1);
  EXPECT_EQ(meters[433], 1);
  EXPECT_EQ(meters[571], 1500);
  EXPECT_EQ(meters[573], 1500);
}

}  // namespace
