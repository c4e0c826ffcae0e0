#pragma once
// The real game run inside the test's own process against the stand-in shell
// (port 6669) on the offscreen driver, so a test can look at the game's state
// between frames. The cabinet reports demo play (KH_TEST_DEMO), so the demo
// menu's prepared stops land. One game per process: the cabinet interface is
// built once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "ShellCore.h"
#include "app/HeadlessGame.h"
#include "cabinet/CabinetInterface.h"
#include "engine/Engine.h"
#include "engine/Screens.h"
#include "features/Features.h"
#include "game/GameOpen.h"
#include "game/MainGame.h"
#include "platform/Window.h"
#include "support/ShellStart.h"
#include "support/GeneratedData.h"
#include "support/SeededDraws.h"
#include "support/TempFolder.h"
#include "support/TestPlayer.h"
#include "support/TestTimeScale.h"

class InProcessGame : public ::testing::Test {
 protected:
  using Clock = std::chrono::steady_clock;

  // Game open, with the shell's credit, to WAIT START. Call through
  // ASSERT_NO_FATAL_FAILURE.
  void OpenGame(int credit) {
    ASSERT_NO_FATAL_FAILURE(LinkGeneratedData(folder.Path()));
    cabshell::Options options;
    options.credit = credit;
    std::string error;
    shell = StartShellOnGamePort(options, &error);
    ASSERT_TRUE(shell) << error;
    ::setenv("KH_TEST_DEMO", "1", 1);
    CreateStartUpObjects();
    RegisterFeatureGames();
    CreateCabinetInterface(OnShutDown);
    ASSERT_TRUE(shell->WaitForConnection(20));
    player.emplace(shell.get(), [](int x, int y) { PostTouch(x, y); }, TestPlayer::InProcessSight);
    window = EngineInit(GameEngineOptions());
    ASSERT_NE(window, nullptr);
    SetGameTimeScale(static_cast<float>(kTestTimeScale));
    // As the program's test runs: frames at a 60 Hz display's pace in game
    // time, and no pixels filled unless the test reads them.
    platform::SetOffscreenBlankRate(60.0 * kTestTimeScale);
    platform::SetPixelFillOff(!readsPixels);
    ASSERT_NO_FATAL_FAILURE(FinishGame());
    SeedGameDraws(20261215u);
  }
  void TearDown() override {
    SetGameTimeScale(1.0f);
    platform::SetOffscreenBlankRate(0.0);
    platform::SetPixelFillOff(false);
    if (window != nullptr) EngineShutdown();
    ShutdownCabinetInterface();
    if (shell) shell->Stop();
    ::unsetenv("KH_TEST_DEMO");
  }

  // One frame of the program's loop: the window messages, the update, the
  // drawing (whose swap paces the frames; game time keeps to the clock, run
  // kTestTimeScale times faster).
  virtual void Frame() {
    PumpWindowMessages();
    FrameUpdate(window);
    RenderGame();
  }
  template <class Done>
  bool RunUntil(Done done, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (Clock::now() > end) return false;
      Frame();
    }
    return true;
  }
  // As RunUntil, with the test player answering whatever the game waits for.
  template <class Done>
  bool PlayUntil(Done done, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (Clock::now() > end) return false;
      Frame();
      player->Step();
    }
    return true;
  }
  // A touch on the bottom screen, taken in the next frame.
  static void PostTouch(int x, int y) {
    platform::PostMessage(GetScreenWindow(0), WM_LBUTTONDOWN, 0, MakePointParam(x, y));
    platform::PostMessage(GetScreenWindow(0), WM_LBUTTONUP, 0, MakePointParam(x, y));
  }
  // A touch on the bottom screen, then one frame.
  void Touch(int x, int y) {
    PostTouch(x, y);
    Frame();
  }
  // To the next WAIT START, past its entry work (the hold offer's lamps), the
  // player answering the game on the way. Its bound is for a failure.
  void FinishGame() {
    ASSERT_TRUE(PlayUntil([] { return GameState.Is(WAITSTART); }, 300)) << "state " << GameState.Poll();
    player->LetGo();
    Frame();
    Frame();
  }

  TempFolder folder;
  std::unique_ptr<cabshell::Shell> shell;
  HWND window = nullptr;
  std::optional<TestPlayer> player;  // from OpenGame on
  bool readsPixels = false;  // a test that looks at the screens sets it
};
