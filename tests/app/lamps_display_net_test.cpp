// The message display and the reel-window shades as a person sees them: the
// game runs in-process on the offscreen driver against the stand-in shell,
// and frames are read back before and after credit arrives.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ShellCore.h"
#include "cabinet/CabinetInterface.h"
#include "engine/Engine.h"
#include "engine/Screens.h"
#include "game/AlphaMessages.h"
#include "game/GameOpen.h"
#include "game/MainGame.h"
#include "game/ScreenLamps.h"
#include "support/GeneratedData.h"
#include "support/ShellStart.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

// The main reels' drawing of the render sequence (the game reels' module).
void DrawMainReels();

namespace {

// A screen as drawn this frame (before the swap), RGBA, row 0 on top.
struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* At(int x, int y) const {
    return &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
  }
  int Brightness(int x, int y) const {
    const uint8_t* p = At(x, y);
    return p[0] + p[1] + p[2];
  }
};

// Both screens drawn once; the one asked for is read back.
Frame ReadScreen(int screen) {
  BeginFrame();
  DrawMainReels();
  DrawFrame();
  SelectScreen(screen);
  Frame frame;
  RenderTarget* target = GetRenderTarget(screen);
  frame.width = target->width;
  frame.height = target->height;
  frame.rgba.resize(static_cast<size_t>(frame.width) * frame.height * 4);
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
  EndFrame();
  return frame;
}

class LampsAndDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LinkGeneratedData(folder.Path()));
    cabshell::Options options;
    std::string error;
    shell = StartShellOnGamePort(options, &error);
    ASSERT_TRUE(shell) << error;
  }
  void TearDown() override {
    EngineShutdown();
    ShutdownCabinetInterface();
    if (shell) shell->Stop();
  }

  // Frames until the state is reached (at most limit frames).
  bool RunUntil(int state, int limit) {
    for (int frame = 0; frame < limit; ++frame) {
      FrameUpdate(window);
      RenderGame();
      if (GameState.Is(state)) return true;
    }
    return false;
  }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) {
      FrameUpdate(window);
      RenderGame();
    }
  }

  TempFolder folder;
  std::unique_ptr<cabshell::Shell> shell;
  HWND window = nullptr;
};

// Cyan dots (0, 0.8, 1.0) inside the display's window.
int CyanDots(const Frame& frame) {
  int count = 0;
  for (int y = 58; y < 122; ++y) {
    for (int x = 722; x < 1196; ++x) {
      const uint8_t* p = frame.At(x, y);
      if (p[0] < 30 && p[1] > 180 && p[1] < 225 && p[2] > 240) ++count;
    }
  }
  return count;
}

TEST_F(LampsAndDisplay, DisplayShowsMoneyAndReelCellsClearOnCredit) {
  CreateStartUpObjects();
  CreateCabinetInterface(OnShutDown);
  ASSERT_TRUE(shell->WaitForConnection(20));
  window = EngineInit(GameEngineOptions());
  ASSERT_NE(window, nullptr);

  // Game open leaves the idle text on the display until the wait for credit
  // writes the money fields over it.
  for (int frame = 0; frame < 600 && GameState.Is(GS_OPEN); ++frame) {
    FrameUpdate(window);
    RenderGame();
  }
  ASSERT_FALSE(GameState.Is(GS_OPEN));
  ASSERT_NE(GameAlphaDisplay.cells, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(GameAlphaDisplay.cells), 15), "  KESTREL HOP  ");
  EXPECT_GT(CyanDots(ReadScreen(0)), 200) << "the idle text is not lit";

  ASSERT_TRUE(RunUntil(WAITFORCREDIT, 600)) << "state " << GameState.Poll();
  RunFrames(3);

  // The bouncing insert-credit picture may pass over the cells: hide it for
  // the frame read.
  ClearInsertCreditAnim();
  const Frame before = ReadScreen(0);
  const Frame topBefore = ReadScreen(1);
  EXPECT_GT(CyanDots(before), 200) << "no lit dots in the display window";
  const uint8_t bank[4] = {'0' | 0x80, '0', '0', ' '};  // "0.00 "
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GameAlphaDisplay.cells[i], bank[i]) << "cell " << i;

  shell->InsertCredit(500);
  ASSERT_TRUE(RunUntil(WAITSTART, 2000)) << "state " << GameState.Poll();
  RunFrames(3);
  const Frame after = ReadScreen(0);
  const Frame topAfter = ReadScreen(1);
  EXPECT_GT(CyanDots(after), 200);
  const uint8_t* cells = GameAlphaDisplay.cells;
  EXPECT_EQ(cells[12], ' ');
  EXPECT_EQ(cells[13], '5' | 0x80);
  EXPECT_EQ(cells[14], '0');
  EXPECT_EQ(cells[15], '0');

  // Every one of the twelve reel cells was darkened before credit and is
  // clear after it.
  for (int reel = 0; reel < 4; ++reel) {
    for (int row = 0; row < 3; ++row) {
      const int x = 459 + 250 * reel + 125, y = 105 + 250 * row + 60;
      const int dark = before.Brightness(x, y), clear = after.Brightness(x, y);
      EXPECT_GT(clear, 0) << reel << "," << row;
      EXPECT_NEAR(dark, clear * 0.6, clear * 0.05 + 3) << reel << "," << row;
    }
  }

  // WAIT START lights the ladders and the board: the lamp sprites are drawn
  // over their unlit pictures in the top screen's artwork.
  struct Lamp {
    const char* name;
    int x, y;  // a point inside the lamp's sprite
  } lamps[] = {{"cash ladder row 1 (lamp 40)", 87 + 20, 959 + 20},
               {"feature ladder row 1 (lamp 59)", 1593 + 20, 958 + 20},
               {"board square (lamp 76)", 1240 + 20, 840 + 20}};
  for (const Lamp& lamp : lamps) {
    EXPECT_GT(topAfter.Brightness(lamp.x, lamp.y), topBefore.Brightness(lamp.x, lamp.y) + 30) << lamp.name;
  }

  // The hi-lo reel's cell on the top screen is shaded while lamp 13 is off
  // (it stays off until a spin ends) and clear once it is lit.
  auto hiloCell = [](const Frame& frame) {
    int64_t sum = 0;
    for (int y = 369; y < 539; ++y) {
      for (int x = 878; x < 1048; ++x) sum += frame.Brightness(x, y);
    }
    return static_cast<double>(sum) / (170.0 * 170.0);
  };
  ASSERT_FALSE(IsLampLit(13));
  const double shaded = hiloCell(topAfter);
  SetLampOn(13);
  const double clear = hiloCell(ReadScreen(1));
  EXPECT_GT(clear, 100.0);
  EXPECT_NEAR(shaded, clear * 0.6, clear * 0.05);
}

}  // namespace
