#pragma once
// End-to-end runs of the board and its awards: demo play (KH_TEST_DEMO), a
// GameConfig.xml that forces what the run should meet, a demo option chosen
// from the hidden menu, and touches repeated until the game takes them. The
// test drives the board: the test player leaves it alone unless told.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/GameRun.h"

class FeatureRun : public GameRun {
 protected:
  // The demo menu's corner hot spot and its rows (bottom screen).
  static constexpr const char* kOpenMenu = "click 1850 50";
  static constexpr const char* kReelWin = "click 1400 180";
  static constexpr const char* kBoardGame = "click 1400 240";
  static constexpr const char* kSuperBoardGame = "click 1400 300";
  // The board's touch buttons.
  static constexpr const char* kTakeCash = "click 375 102";
  static constexpr const char* kTakeFeature = "click 1569 102";
  static constexpr const char* kVovurOdore = "click 1642 989";
  static constexpr const char* kTransfer = "click 1637 984";

  void SetUp() override { setenv("KH_TEST_DEMO", "1", 1); }
  void TearDown() override {
    GameRun::TearDown();
    unsetenv("KH_TEST_DEMO");
  }

  // Writes the game folder's GameConfig.xml with these elements; call before
  // StartGame.
  void WriteConfig(const std::string& elements) {
    const std::string game = folder.Path() + "/game";
    ::mkdir(game.c_str(), 0755);
    std::ofstream config(game + "/GameConfig.xml");
    config << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<GameConfig>\n  " << elements << "\n</GameConfig>\n";
  }

  // With credit for a stake: the demo menu opened and an option chosen (its
  // click and the log line it writes). Returns the play id of the game it
  // starts. Call through ASSERT_NO_FATAL_FAILURE.
  void ChooseDemoOption(const char* option, const std::string& logLine, int* playId) {
    Player().leaveBoard = true;
    shell->InsertCredit(500);
    ASSERT_TRUE(WaitLamp(kStartOutput, kLampFlash, 20)) << LogText();
    game->SendInput(kOpenMenu);
    ASSERT_TRUE(game->WaitForLog("DEMO OPTION MENU OPENED", 30)) << LogText();
    game->SendInput(option);
    ASSERT_TRUE(game->WaitForLog(logLine, 30)) << LogText();
    Expect("newp?spend=50");
    *playId = shell->PlayId();
  }

  // Sends the touch until the log holds line (a board button is taken only
  // once it is lit; a busy machine may light it late).
  bool TouchUntil(const std::string& touch, const std::string& line, int tries = 120) {
    for (int i = 0; i < tries; ++i) {
      game->SendInput(touch);
      if (game->WaitForLog(line, 0.5)) return true;
    }
    return false;
  }

  // Waits for the log line, the test player answering what comes before it
  // (a nudge award before the board).
  bool PlayUntilLog(const std::string& line, double seconds = 90) {
    TestPlayer& player = Player();
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool found = false;
    while (!(found = game->WaitForLog(line, 0.02)) && std::chrono::steady_clock::now() < end) player.Step();
    player.LetGo();
    return found;
  }

  // Waits until the shell has the cabinet lamp lit in any way (on, or
  // flashing at either rate).
  bool WaitLampLit(int output, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (shell->Lamp(output) == kLampOff) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  // Presses the cabinet button once the feature has lit its lamp (on,
  // flashing or flashing slowly, as its phase gives it): the runner first
  // puts out the board's lamps, so a lamp still lit from the board is waited
  // out. Call through ASSERT_NO_FATAL_FAILURE.
  void PressWhenLit(const char* button, int output, double seconds = 60) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (shell->Lamp(output) != kLampOff && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(WaitLampLit(output, seconds)) << shell->Describe() << LogText();
    std::string error;
    EXPECT_TRUE(shell->Press(button, &error)) << error;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(shell->Release(button, &error)) << error;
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

  // The log lines that begin with prefix, without it, in order.
  std::vector<std::string> LogValues(const std::string& prefix) const {
    std::vector<std::string> values;
    for (const std::string& line : game->LogLines()) {
      if (line.rfind(prefix, 0) == 0) values.push_back(line.substr(prefix.size()));
    }
    return values;
  }

  // The win of the game's report, or -1 when it carries none.
  static int64_t WinOf(const cabshell::Frame& frame, const std::string& prefix) {
    if (frame.text.size() <= prefix.size()) return -1;
    return std::stoll(frame.text.substr(prefix.size()));
  }
};
