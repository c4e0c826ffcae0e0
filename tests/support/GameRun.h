#pragma once
// An end-to-end run: the stand-in shell (in the test, on port 6669) and the
// real program in a fresh folder, with helpers that follow the shell's frames.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "ShellCore.h"
#include "support/ShellStart.h"
#include "support/GameProcess.h"
#include "support/TempFolder.h"
#include "support/TestPlayer.h"
#include "support/TestTimeScale.h"

class GameRun : public ::testing::Test {
 protected:
  // START's lamp on the default button map, flashing ("sops?...&state=1")
  // while a stake is available in WAIT START.
  static constexpr int kStartOutput = 6;
  static constexpr int kLampFlash = 1;
  static constexpr int kSlowFlash = 5;
  static constexpr int kLampOff = 0;

  void TearDown() override {
    player.reset();
    game.reset();
    if (shell) shell->Stop();
  }

  // Starts the shell with these options, then the program, and waits for
  // the game to reach WAIT FOR CREDIT (unless waitForCredit is false). Call
  // through ASSERT_NO_FATAL_FAILURE.
  void StartGame(cabshell::Options options = {}, bool waitForCredit = true) {
    std::string error;
    shell = StartShellOnGamePort(options, &error);
    ASSERT_TRUE(shell) << error;
    ASSERT_NO_FATAL_FAILURE(LaunchProgram(waitForCredit));
  }

  // Once the program has ended: starts it again in the same folder against
  // the same shell and waits for WAIT FOR CREDIT. The meter bank is written
  // when the program ends, so a test reads it between games this way. Call
  // through ASSERT_NO_FATAL_FAILURE.
  void StartAgain() {
    // The new run rewrites the game log at its first line; the old one
    // must not answer the wait for game open.
    std::remove(game->LogPath().c_str());
    ASSERT_NO_FATAL_FAILURE(LaunchProgram(true));
  }

  // The program in the game folder, connected to the running shell.
  void LaunchProgram(bool waitForCredit) {
    const int connections = shell->Connections();
    std::string error;
    game = std::make_unique<GameProcess>(folder.Path() + "/game");
    game->SetTimeScale(timeScale);
    ASSERT_TRUE(game->Start(&error)) << error;
    ASSERT_TRUE(shell->WaitForConnections(connections + 1, 20)) << "the program did not connect; "
                                                                << game->Describe();
    if (waitForCredit) {
      ASSERT_TRUE(game->WaitForLog("MAIN GAME - OPEN GAME COMPLETE", 90))
          << "game open did not complete; " << game->Describe() << "log:\n" << LogText();
    }
  }

  // Waits for the next frame from the game that begins with prefix. The
  // wait ends when the frame comes; its bound is for a starved machine.
  cabshell::Frame Expect(const std::string& prefix, double seconds = 30) {
    cabshell::Frame frame;
    size_t index = 0;
    const bool found = shell->WaitForFrame(prefix, seconds, &frame, cursor, &index);
    EXPECT_TRUE(found) << "no frame \"" << prefix << "\"\n" << shell->Describe() << "\n"
                       << (game ? game->Describe() : std::string()) << "log:\n" << LogText();
    if (found) cursor = index + 1;
    return frame;
  }

  // The game's frame that puts output's cabinet lamp in state.
  static std::string LampFrame(int output, int state) {
    return "sops?ops=" + std::to_string(1 << output) + "&state=" + std::to_string(state);
  }

  // Whether a frame from the game in [from, to) begins with text.
  bool FrameIn(const std::string& text, size_t from, size_t to) const {
    const std::vector<cabshell::Frame> frames = shell->Received();
    for (size_t i = from; i < to && i < frames.size(); ++i) {
      if (frames[i].text.rfind(text, 0) == 0) return true;
    }
    return false;
  }

  // Waits until the shell has the cabinet lamp in this state.
  bool WaitLamp(int output, int state, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (shell->Lamp(output) != state) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  // True when a frame beginning with prefix arrives within seconds.
  bool Arrives(const std::string& prefix, double seconds) {
    return shell->WaitForFrame(prefix, seconds, nullptr, cursor, nullptr);
  }

  // One game from WAIT START: START pressed through the "closed=" bits,
  // the stake taken, the game played to its report by the test player.
  // Returns the play id (-1 when no stake was asked); the game's win is added
  // to totalWins.
  int PlayOneGame(int stake) {
    EXPECT_TRUE(WaitLamp(kStartOutput, kLampFlash, 30)) << shell->Describe() << LogText();
    std::string error;
    EXPECT_TRUE(shell->Press("START", &error)) << error;
    const bool started = Arrives("newp?spend=" + std::to_string(stake), 30);
    Expect("newp?spend=" + std::to_string(stake), 0);
    const int playId = shell->PlayId();
    EXPECT_TRUE(shell->Release("START", &error)) << error;
    // No stake asked: playing on would wait for a report that never comes.
    if (!started) return -1;
    const std::string end = "endp?pId=" + std::to_string(playId) + "&win=";
    const cabshell::Frame frame = ExpectGameEnd(end);
    if (frame.text.size() > end.size()) totalWins += std::stoll(frame.text.substr(end.size()));
    return playId;
  }

  // From WAIT START: START pressed with the shell told to refuse the next
  // stake; the game asks for it, hears "fail" and logs the refusal. Call
  // through ASSERT_NO_FATAL_FAILURE.
  void StartRefused(int stake) {
    std::string reply;
    ASSERT_EQ(shell->Command("fail", &reply), 0) << reply;
    ASSERT_TRUE(shell->Press("START"));
    Expect("newp?spend=" + std::to_string(stake));
    ASSERT_TRUE(shell->Release("START"));
    ASSERT_TRUE(game->WaitForLog("TAKE CREDIT - STAKE REFUSED", 30)) << LogText();
  }

  // Waits for the game's report ("endp?..."), the test player answering
  // whatever the game waits for meanwhile. The bound is for a failure.
  cabshell::Frame ExpectGameEnd(const std::string& prefix = "endp?") {
    TestPlayer& player = Player();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(480);
    while (!Arrives(prefix, 0.01) && std::chrono::steady_clock::now() < end) player.Step();
    player.LetGo();
    return Expect(prefix);
  }

  // The test player of this run, whose touches go through the program's
  // test input.
  TestPlayer& Player() {
    if (!player) {
      const auto touch = [this](int x, int y) {
        game->SendInput("click " + std::to_string(x) + " " + std::to_string(y), 1.0);
      };
      player.emplace(shell.get(), touch, [this] { return OutsideSight(); });
    }
    return *player;
  }

  // Whether the game in play has been reported: a report after the last
  // frame Expect took.
  virtual bool GameReported() { return shell->WaitForFrame("endp?", 0, nullptr, cursor, nullptr); }

  // What the player sees of the program beyond the cabinet lamps: the view
  // it last wrote (nothing is in play until it has written one, or once
  // the game has been reported).
  TestPlayer::Sight OutsideSight() {
    TestView view;
    uint64_t record = 0;
    const bool seen = game->ReadView(&view, &record);
    TestPlayer::Sight sight = seen ? TestPlayer::SightOf(view) : TestPlayer::Sight{};
    sight.record = record;
    if (GameReported()) sight.between = true;
    return sight;
  }

  // Ends the program and returns its wait status (-1 when it did not end).
  int WaitEnd(double seconds = 20) {
    int status = -1;
    if (!game->WaitExit(seconds, &status)) {
      ADD_FAILURE() << "the program did not end; log:\n" << LogText();
      return -1;
    }
    return status;
  }

  std::string LogText() const {
    std::string text;
    if (!game) return text;
    for (const std::string& line : game->LogLines()) text += "  " + line + "\n";
    return text;
  }

  TempFolder folder;
  // Game time per second of real time for the program StartGame starts.
  double timeScale = kTestTimeScale;
  std::unique_ptr<cabshell::Shell> shell;
  std::unique_ptr<GameProcess> game;
  size_t cursor = 0;
  int64_t totalWins = 0;  // the wins of the games PlayOneGame played
  std::optional<TestPlayer> player;  // see Player()
};
