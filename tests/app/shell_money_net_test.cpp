// The program's money against an awkward shell: refused and late stakes, a
// shell that pushes without pause, a lost connection, the cabinet STAKE
// button, the test money keys and a category change while the game runs.
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/GameRun.h"

namespace {

class ShellMoneyTest : public GameRun {
 protected:
  size_t CountLog(const std::string& line) const {
    const std::vector<std::string> lines = game->LogLines();
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
  }
  // The texts of every frame from the game that begins with prefix.
  size_t CountReceived(const std::string& prefix) const {
    size_t n = 0;
    for (const cabshell::Frame& f : shell->Received()) n += f.text.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  void Terminate() {
    shell->SendTerm();
    EXPECT_TRUE(ExitedWith(WaitEnd(), 0));
  }
};

TEST_F(ShellMoneyTest, ARefusedStakePlaysNothingAndTheNextStartPlays) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(100);
  ASSERT_TRUE(WaitLamp(kStartOutput, kLampFlash, 30)) << shell->Describe();
  ASSERT_NO_FATAL_FAILURE(StartRefused(50));
  EXPECT_EQ(shell->Credit(), 100);
  // START goes dark for the stake step; the next press waits for it to
  // flash again.
  Expect("sops?ops=64&state=0");

  // Back at WAIT START with the credit untouched: the next START plays.
  const int playId = PlayOneGame(50);
  EXPECT_EQ(playId, 1);
  EXPECT_EQ(CountReceived("newp?"), 2u);
  EXPECT_EQ(CountReceived("endp?"), 1u);
  EXPECT_EQ(shell->Credit(), 50);
  Terminate();
  EXPECT_EQ(CountLog("TAKE CREDIT - STAKE REFUSED"), 1u);
  const std::vector<int64_t> meters = game->Meters();
  ASSERT_GE(meters.size(), 2u);
  EXPECT_EQ(meters[0], 1);   // games played: the refused one is not among them
  EXPECT_EQ(meters[1], 50);  // stakes taken
}

// A slow host: the answer to "newp?" after the game would have ended (or
// a byte at a time). Every game is still reported and the program stays up.
struct LateAnswer {
  const char* name;
  int delayMs;
  bool split;
};

class LateAnswerTest : public ShellMoneyTest, public ::testing::WithParamInterface<LateAnswer> {};

TEST_P(LateAnswerTest, EveryGameIsStillReported) {
  cabshell::Options options;
  options.newpDelayMs = GetParam().delayMs;
  options.newpSplit = GetParam().split;
  ASSERT_NO_FATAL_FAILURE(StartGame(options));
  shell->InsertCredit(150);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(PlayOneGame(50), i);
  EXPECT_TRUE(game->Running());
  Terminate();
  EXPECT_EQ(CountLog("END PLAY - STAKE NOT ACKNOWLEDGED - SHUTDOWN"), 0u);
  EXPECT_EQ(game->Meters().at(0), 3);
}

INSTANTIATE_TEST_SUITE_P(Answers, LateAnswerTest,
                         ::testing::Values(LateAnswer{"Late50ms", 50, false}, LateAnswer{"Late500ms", 500, false},
                                           LateAnswer{"OneByteAtATime", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A shell that pushes every millisecond does not hold back the game's
// requests: ten games, ten stakes and ten reports.
TEST_F(ShellMoneyTest, AShellThatPushesWithoutPauseStillGetsEveryGame) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(500);
  std::atomic<bool> pushing{true};
  std::thread pusher([&] {
    while (pushing.load()) {
      shell->Push("ips?show=0");
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(PlayOneGame(50), i);
  pushing.store(false);
  pusher.join();
  EXPECT_EQ(CountReceived("newp?"), 10u);
  EXPECT_EQ(CountReceived("endp?"), 10u);
  EXPECT_EQ(shell->Credit(), 0);
  Terminate();
}

TEST_F(ShellMoneyTest, ALostShellIsLoggedOnce) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->DropClient();
  ASSERT_TRUE(game->WaitForLog("SHELL LINK - CONNECTION LOST", 30)) << LogText();
  // The game goes on without its shell; its lamps and keys still try the
  // link. Keys act only once it waits for credit, which may come after the
  // loss.
  ASSERT_TRUE(game->WaitForLog("WAIT CREDIT - INSERT CREDIT ANIM SHOWING", 30)) << LogText();
  ASSERT_TRUE(game->SendInput("key s"));
  ASSERT_TRUE(game->WaitForLog("STAKE OFFSET NOW", 30)) << LogText();
  game->Signal(SIGTERM);
  EXPECT_TRUE(ExitedWith(WaitEnd(), 0));
  EXPECT_EQ(CountLog("SHELL LINK - CONNECTION LOST"), 1u) << LogText();
}

// STAKE on the cabinet is lit while the game waits, and steps the stake.
TEST_F(ShellMoneyTest, CabinetStakeButtonChangesTheNextStake) {
  constexpr int kStakeOutput = 4;
  constexpr int kLampOn = 3;
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(1000);
  ASSERT_TRUE(WaitLamp(kStakeOutput, kLampOn, 30)) << shell->Describe();
  ASSERT_TRUE(shell->Tap("STAKE"));
  ASSERT_TRUE(game->WaitForLog("STAKE OFFSET NOW 2, STAKE = 100", 30)) << LogText();
  PlayOneGame(100);
  EXPECT_TRUE(WaitLamp(kStakeOutput, kLampOn, 30)) << shell->Describe();
  Terminate();
}

// Outside demo mode the C and R keys change no money: the reported win
// stays 0 and the shell's bank is untouched.
TEST_F(ShellMoneyTest, MoneyKeysChangeNothingOutsideDemoMode) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(100);
  ASSERT_TRUE(WaitLamp(kStartOutput, kLampFlash, 30));
  ASSERT_TRUE(game->SendInput("key c"));
  ASSERT_TRUE(game->SendInput("key r"));
  ASSERT_TRUE(game->SendInput("key s"));  // handled after C and R
  ASSERT_TRUE(game->WaitForLog("KEYBOARD PRESS - S = STAKE CHANGED", 30)) << LogText();
  ASSERT_TRUE(game->WaitForLog("STAKE OFFSET NOW 2, STAKE = 100", 30)) << LogText();
  PlayOneGame(100);
  Terminate();
  // The report carries the game's own win (its money-out meter), whatever
  // the reels gave, and nothing the keys would have added or cleared.
  const std::vector<int64_t> meters = game->Meters();
  ASSERT_GE(meters.size(), 3u);
  EXPECT_EQ(totalWins, meters[2]);
  EXPECT_EQ(shell->Bank(), meters[2]);
  for (const std::string& line : game->LogLines()) {
    EXPECT_NE(line.rfind("KEYBOARD PRESS - C", 0), 0u) << line;
    EXPECT_NE(line.rfind("KEYBOARD PRESS - R", 0), 0u) << line;
  }
}

TEST_F(ShellMoneyTest, CategoryChangeMovesAStakeTheCategoryLacks) {
  ASSERT_NO_FATAL_FAILURE(StartGame());  // B4
  shell->InsertCredit(1000);
  ASSERT_TRUE(WaitLamp(kStartOutput, kLampFlash, 30));
  ASSERT_TRUE(game->SendInput("key s"));
  ASSERT_TRUE(game->SendInput("key s"));
  ASSERT_TRUE(game->WaitForLog("STAKE OFFSET NOW 3, STAKE = 200", 30)) << LogText();
  PlayOneGame(200);
  shell->Push("wallet?category=C");
  EXPECT_NE(shell->Describe().find("category C "), std::string::npos) << "the shell tells what it pushed";
  size_t changed = 0;
  ASSERT_TRUE(game->WaitForLog("CATEGORY CHANGED TO C", 30, 0, &changed)) << LogText();
  // The pay table on the top screen is rebuilt for the new prizes at once.
  EXPECT_TRUE(game->WaitForLog("PAYTABLE RESET", 30, changed + 1)) << LogText();
  PlayOneGame(100);
  Terminate();
  EXPECT_EQ(CountLog("CATEGORY CHANGED TO C"), 1u);
}

}  // namespace
