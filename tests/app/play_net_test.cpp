// The program as a player meets it: credit in at the shell, START on the
// cabinet, each game staked with "newp?" and reported with "endp?", the
// meters written at the end.
#include <signal.h>

#include <string>
#include <vector>

#include "support/GameRun.h"

namespace {

// The last four log lines a SIGTERM shutdown must leave, in this order; "EXIT GAME SET" appears
// twice.
const std::vector<std::string> kTermTail = {"ShutDown Called!!", "EXIT GAME SET", "GS_EXIT",
                                            "EXIT GAME SET"};

// Returns the last n lines, or every line when there are fewer than n.
std::vector<std::string> Tail(const std::vector<std::string>& lines, size_t n) {
  if (lines.size() < n) return lines;
  return std::vector<std::string>(lines.end() - static_cast<long>(n), lines.end());
}

class PlayTest : public GameRun {};

TEST_F(PlayTest, GamesAreStakedReportedAndMetered) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  // The first frame the shell received is the program's opening one; `raw` keeps the frame's start
  // and end control bytes around the text.
  const cabshell::Frame hello = shell->Received().at(0);
  EXPECT_EQ(hello.raw, "\x02" "1/ini?ver=1.0.08&appId=KestrelHop.?&\x03");

  shell->InsertCredit(500);
  int previous = 0;
  // Four 50p games from 500 leave 300 of credit, since wins are not added back to credit.
  for (int game = 0; game < 4; ++game) {
    const int playId = PlayOneGame(50);
    // Play ids must rise strictly from one game to the next.
    EXPECT_GT(playId, previous);
    previous = playId;
  }
  EXPECT_EQ(shell->Credit(), 300);

  shell->SendTerm();
  const int status = WaitEnd();
  EXPECT_TRUE(ExitedWith(status, 0)) << status;
  EXPECT_EQ(Tail(game->LogLines(), 4), kTermTail) << LogText();

  const std::vector<int64_t> meters = game->Meters();
  ASSERT_EQ(meters.size(), 777u);
  EXPECT_EQ(meters[0], 4);    // games played
  EXPECT_EQ(meters[1], 200);  // stakes taken
  // The wins meter must match the total of the wins reported over the run.
  EXPECT_EQ(meters[2], totalWins);  // wins paid
}

TEST_F(PlayTest, LogFollowsTheGameOpenAndEachGame) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(100);
  PlayOneGame(50);
  const std::vector<std::string> lines = game->LogLines();
  const std::vector<std::string> expected = {
      "DASHBOARD OPEN COMPLETE",
      "GAME OPEN - V1.0.08 E=NO",
      "MAIN GAME OPEN - COMPLETE",
      "EXIT = NO",
      "MAIN GAME - OPEN GAME COMPLETE, GOING TO WAIT FOR CREDIT",
      "START PRESSED",
      "MAIN GAME - TAKE CREDIT DONE",
      "MAIN GAME - PREDET DONE",
  };
  // The expected lines appear in this order (other parts may log between).
  size_t at = 0;
  // Matches the expected lines in order: `at` moves on only at the next expected line, so extra
  // lines between them are ignored but a line out of turn is not counted.
  for (const std::string& line : lines) {
    if (at < expected.size() && line == expected[at]) ++at;
  }
  EXPECT_EQ(at, expected.size()) << LogText();
  shell->SendTerm();
  WaitEnd();
}

TEST_F(PlayTest, HeldStartFiresOnceUntilReleased) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(500);
  // This frame is awaited again after the game, which marks the return before the check that no
  // second game starts.
  Expect("sops?ops=64&state=1");
  ASSERT_TRUE(shell->Press("START"));
  Expect("newp?spend=50");
  ExpectGameEnd();
  // Back in WAIT START with START still closed: no second game.
  Expect("sops?ops=64&state=1");
  // While START stays held, no new stake may arrive; releasing alone starts nothing either, and
  // only a fresh press starts a game.
  EXPECT_FALSE(Arrives("newp?", 1.0));
  ASSERT_TRUE(shell->Release("START"));
  EXPECT_FALSE(Arrives("newp?", 0.5));
  ASSERT_TRUE(shell->Press("START"));
  Expect("newp?spend=50");
  ASSERT_TRUE(shell->Release("START"));
  ExpectGameEnd();
  shell->SendTerm();
  WaitEnd();
  EXPECT_EQ(game->Meters().at(0), 2);
}

TEST_F(PlayTest, NoGameWithoutCredit) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  // After the extra 10 the credit is exactly 50, one stake; the stakes meter of 50 shows that the
  // refused press took nothing.
  shell->InsertCredit(40);  // below the 50p stake
  ASSERT_TRUE(shell->Press("START"));
  EXPECT_FALSE(Arrives("newp?", 1.5));
  ASSERT_TRUE(game->WaitForLog("WAIT CREDIT - INSERT CREDIT ANIM SHOWING", 30)) << LogText();
  ASSERT_TRUE(shell->Release("START"));
  shell->InsertCredit(10);
  PlayOneGame(50);
  shell->SendTerm();
  WaitEnd();
  EXPECT_EQ(game->Meters().at(1), 50);
}

// The S test key steps the stake, as the cabinet's STAKE button does.
TEST_F(PlayTest, StakeKeyChangesTheNextSpend) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(1000);
  ASSERT_TRUE(WaitLamp(kStartOutput, kLampFlash, 30));
  PlayOneGame(50);  // 950 left

  struct Step {
    int stake;
    std::string logged;
  };
  // Each S press moves one offset up, wrapping from 200 (offset 3) to 25 (offset 0); the run
  // starts at offset 1, 50.
  const Step steps[] = {
      {100, "STAKE OFFSET NOW 2, STAKE = 100"},
      {200, "STAKE OFFSET NOW 3, STAKE = 200"},
      {25, "STAKE OFFSET NOW 0, STAKE = 25"},
      {50, "STAKE OFFSET NOW 1, STAKE = 50"},
  };
  // Carries the search position forward, so each wait only looks past the previous match and never
  // reuses the same line from an earlier round.
  size_t logLine = 0;
  for (const Step& step : steps) {
    ASSERT_TRUE(game->SendInput("key s"));
    ASSERT_TRUE(game->WaitForLog("KEYBOARD PRESS - S = STAKE CHANGED", 5, logLine, &logLine))
        << LogText();
    ASSERT_TRUE(game->WaitForLog(step.logged, 5, logLine, &logLine)) << LogText();
    PlayOneGame(step.stake);
  }
  // 1000 minus 425 staked leaves 575.
  EXPECT_EQ(shell->Credit(), 1000 - 50 - 100 - 200 - 25 - 50);
  game->Signal(SIGTERM);
  EXPECT_TRUE(ExitedWith(WaitEnd(), 0));
  EXPECT_EQ(game->Meters().at(1), 425);
}

TEST_F(PlayTest, StakeKeySkipsStakesAboveTheCredit) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(60);
  ASSERT_TRUE(WaitLamp(kStartOutput, kLampFlash, 30));
  // With 60 of credit, 100 and 200 are above it, so the stake wraps to 25.
  ASSERT_TRUE(game->SendInput("key s"));  // 50 -> 100 and 200 skipped -> 25
  ASSERT_TRUE(game->WaitForLog("STAKE OFFSET NOW 0, STAKE = 25", 30)) << LogText();
  PlayOneGame(25);  // 35 left
  // With 35 left, 50, 100 and 200 are all above it, so the stake wraps back to offset 0.
  ASSERT_TRUE(game->SendInput("key s"));  // 25 -> 50 is above 35 -> ... -> 25
  size_t line = 0;
  ASSERT_TRUE(game->WaitForLog("INCREMENT STAKE OFFSET - INITIAL STAKE 25", 5, 0, &line));
  // Searching from just after the INITIAL line skips the matching line logged by the first press.
  ASSERT_TRUE(game->WaitForLog("STAKE OFFSET NOW 0, STAKE = 25", 5, line)) << LogText();
  PlayOneGame(25);
  shell->SendTerm();
  WaitEnd();
}

}  // namespace
