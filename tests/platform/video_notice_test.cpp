// What the Linux layer says about the display it found: nothing when the
// offscreen driver was asked for, one line when SDL fell back to it by itself;
// swaps never wait offscreen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Window.h"

namespace {

constexpr const char* kNoDisplay = "the game is running without a visible display";

std::string StartVideo() {
  testing::internal::CaptureStderr();
  const bool started = platform::VideoInit();
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(started) << platform::LastErrorText();
  return said;
}

TEST(VideoNotice, AskedForOffscreenSaysNothing) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  EXPECT_EQ(StartVideo(), "");
  EXPECT_FALSE(platform::DisplayVisible());
  HWND window = platform::CreateWindow("t", 0, 0, 64, 64, nullptr);
  ASSERT_NE(window, nullptr);
  HGLRC context = platform::CreateContext(window, nullptr);
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(platform::MakeCurrent(window, context));
  platform::SetSwapWait(window, true);
  EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
  platform::MakeCurrent(nullptr, nullptr);
  platform::DeleteContext(context);
  platform::DestroyWindow(window);
  platform::VideoShutdown();
}

TEST(VideoNotice, FallingBackWithoutADisplayIsSaid) {
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  const std::string said = StartVideo();
  if (platform::DisplayVisible()) {
    // A KMS device answered: a real display, nothing to say.
    EXPECT_EQ(said, "");
  } else {
    EXPECT_NE(said.find(kNoDisplay), std::string::npos) << said;
  }
  platform::VideoShutdown();
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

}  // namespace
