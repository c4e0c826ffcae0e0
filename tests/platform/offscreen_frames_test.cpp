// Frames without a display, as the end-to-end tests run them: the stand-in
// vertical blank paces only the swaps asked to wait, and a run that reads no
// pixels can leave them unfilled while every draw call still runs.
#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "platform/Window.h"

namespace {

class OffscreenFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(platform::VideoInit()) << platform::LastErrorText();
    window = platform::CreateWindow("t", 0, 0, 64, 64, nullptr);
    ASSERT_NE(window, nullptr);
    context = platform::CreateContext(window, nullptr);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(platform::MakeCurrent(window, context));
  }
  void TearDown() override {
    platform::SetOffscreenBlankRate(0.0);
    platform::SetPixelFillOff(false);
    platform::MakeCurrent(nullptr, nullptr);
    if (context) platform::DeleteContext(context);
    if (window) platform::DestroyWindow(window);
    platform::VideoShutdown();
  }
  // Seconds that this many swaps take.
  double SwapSeconds(int swaps) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < swaps; ++i) EXPECT_TRUE(platform::SwapBuffers(window));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  static uint32_t ClearAndRead(float red, float green, int x, int y) {
    glClearColor(red, green, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    uint8_t pixel[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return (uint32_t{pixel[0]} << 16) | (uint32_t{pixel[1]} << 8) | pixel[2];
  }

  HWND window = nullptr;
  HGLRC context = nullptr;
};

TEST_F(OffscreenFrames, OnlySwapsAskedToWaitKeepTheStandInBlank) {
  // A tick a second: swaps that do not wait stay far below the three
  // seconds of ticks however slowly a busy machine runs them.
  platform::SetOffscreenBlankRate(1.0);
  platform::SetSwapWait(window, false);
  EXPECT_LT(SwapSeconds(4), 2.0) << "a swap that was not asked to wait waited";
  platform::SetSwapWait(window, true);
  // The first swap starts the clock; each later one waits for its tick.
  EXPECT_GE(SwapSeconds(4), 2.9);
  platform::SetOffscreenBlankRate(0.0);
  EXPECT_LT(SwapSeconds(4), 2.0) << "with no rate set the swaps still waited";
}

TEST_F(OffscreenFrames, PixelFillOffDrawsIntoOnePixelUntilTurnedOn) {
  ASSERT_EQ(ClearAndRead(0.0f, 0.0f, 32, 32), 0x000000u);
  platform::SetPixelFillOff(true);
  EXPECT_TRUE(platform::PixelFillOff());
  EXPECT_EQ(ClearAndRead(1.0f, 0.0f, 0, 0), 0xFF0000u) << "the one pixel kept is filled";
  EXPECT_EQ(ClearAndRead(1.0f, 0.0f, 32, 32), 0x000000u) << "a pixel outside it was filled";
  // A context made current again keeps the setting.
  platform::MakeCurrent(nullptr, nullptr);
  ASSERT_TRUE(platform::MakeCurrent(window, context));
  EXPECT_EQ(ClearAndRead(1.0f, 0.0f, 32, 32), 0x000000u);
  platform::SetPixelFillOff(false);
  EXPECT_EQ(ClearAndRead(0.0f, 1.0f, 32, 32), 0x00FF00u) << "filling did not come back";
}

}  // namespace
