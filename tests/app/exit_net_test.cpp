// Every way out of the program: no shell or a bad one at start-up, the
// shell's "term", the shell gone mid-game, Escape, a closed window and
// SIGTERM. The program never crashes and always saves its meters.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/GameRun.h"

namespace {

bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line == text) return true;
  }
  return false;
}

class ExitTest : public GameRun {};

// Nothing listens on the shell's port: the program says where it looked and
// fails at once, before game open reads or writes any record.
TEST_F(ExitTest, NoShellFailsAtOnceWithTheAddressOnStandardError) {
  game = std::make_unique<GameProcess>(folder.Path() + "/game");
  std::string error;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(game->Start(&error)) << error;
  int status = 0;
  ASSERT_TRUE(game->WaitExit(300, &status));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_TRUE(ExitedWith(status, 1)) << status;
  EXPECT_LT(seconds, 30.0);  // no game open to sit through first
  const std::string out = ReadFileBytes(game->Folder() + "/program.out");
  EXPECT_NE(out.find("shell link: no cabinet shell answers on 127.0.0.1:6669"), std::string::npos) << out;
  for (const char* record : {"System/Game.mtr", "variable/NVR.dat", "System/Reels.dat", "System/Reels_Num.dat"}) {
    EXPECT_FALSE(FileExists(game->Folder() + "/" + record)) << record;
  }
  EXPECT_FALSE(Contains(game->LogLines(), "EXIT = YES")) << LogText();
}

TEST_F(ExitTest, ShellWithAnOldVersionShutsTheGameDown) {
  cabshell::Options options;
  options.version = "RKT.4";
  ASSERT_NO_FATAL_FAILURE(StartGame(options, false));
  const int status = WaitEnd(300);  // game open runs first; slow under the sanitizers
  EXPECT_TRUE(ExitedWith(status, 0)) << status;
  const std::vector<std::string> lines = game->LogLines();
  // The run's log starts before the handshake: the reason for the shutdown
  // is kept ahead of game open's lines.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
            (std::vector<std::string>{"Version Check - [RKT][5]", "Shell Ini - [RKT][4]", "VERSION BAD - SHUTDOWN",
                                      "ShutDown Called!!"}))
      << LogText();
  EXPECT_TRUE(Contains(lines, "GAME OPEN - V1.0.08 E=YES")) << LogText();
  EXPECT_TRUE(Contains(lines, "EXIT = YES")) << LogText();
  EXPECT_FALSE(Contains(lines, "MAIN GAME - OPEN GAME COMPLETE, GOING TO WAIT FOR CREDIT"));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"EXIT GAME SET", "GS_EXIT", "EXIT GAME SET"}));
  // The meters restart at 0 on every run and are still written at the end.
  const std::vector<int64_t> meters = game->Meters();
  ASSERT_EQ(meters.size(), 777u);
  for (int64_t value : meters) EXPECT_EQ(value, 0);
  // No stake was ever asked for.
  for (const cabshell::Frame& frame : shell->Received()) {
    EXPECT_NE(frame.text.rfind("newp?", 0), 0u) << frame.text;
  }
}

TEST_F(ExitTest, ShellGoneMidGameEndsNothingBadly) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(500);
  Expect("sops?ops=64&state=1");
  ASSERT_TRUE(shell->Press("START"));
  Expect("newp?spend=50");
  shell->DropClient();
  // Whatever the program does next (it may shut itself down when the game
  // cannot be reported), it neither crashes nor plays another game.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  if (game->Running()) game->Signal(SIGTERM);
  const int status = WaitEnd();
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_TRUE(ExitedWith(status, 0)) << status;
  size_t stakes = 0;
  for (const cabshell::Frame& frame : shell->Received()) {
    if (frame.text.rfind("newp?", 0) == 0) ++stakes;
  }
  EXPECT_EQ(stakes, 1u);
  const std::vector<int64_t> meters = game->Meters();
  ASSERT_EQ(meters.size(), 777u);
  EXPECT_LE(meters[0], 1);
  EXPECT_EQ(meters[1], 50 * meters[0]);
}

struct QuitWay {
  const char* name;
  const char* input;  // a line of the input channel, or null for SIGTERM
};

class QuitTest : public GameRun, public ::testing::WithParamInterface<QuitWay> {};

TEST_P(QuitTest, QuitsWithTheMetersSaved) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(200);
  PlayOneGame(50);
  PlayOneGame(50);
  if (GetParam().input != nullptr) {
    ASSERT_TRUE(game->SendInput(GetParam().input));
  } else {
    game->Signal(SIGTERM);
  }
  const int status = WaitEnd();
  EXPECT_TRUE(ExitedWith(status, 0)) << status;
  const std::vector<int64_t> meters = game->Meters();
  ASSERT_EQ(meters.size(), 777u);
  EXPECT_EQ(meters[0], 2);
  EXPECT_EQ(meters[1], 100);
  // These ways quit at once, without the exit state.
  EXPECT_FALSE(Contains(game->LogLines(), "GS_EXIT")) << LogText();
}

INSTANTIATE_TEST_SUITE_P(Ways, QuitTest,
                         ::testing::Values(QuitWay{"Escape", "key escape"},
                                           QuitWay{"WindowClose", "close 0"},
                                           QuitWay{"TopWindowClose", "close 1"},
                                           QuitWay{"Sigterm", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
