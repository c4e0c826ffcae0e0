// EngineInit's option bits under the offscreen driver: a refused full-screen
// change, the window scale values, and the shared tall window of two screens.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Screens.h"
#include "platform/Window.h"
#include "support/TempFolder.h"

namespace {

// Class name and title are fixed; the option bits go through unchanged, so each test states them
// in hex exactly as EngineInit receives them.
EngineOptions Options(int width, int height, int bits, int screens) {
  EngineOptions o;
  o.className = "KestrelHopTest";
  o.title = "test";
  o.width = width;
  o.height = height;
  o.options = bits;
  o.screenCount = screens;
  return o;
}

// TearDown shuts the engine down even after a failed ASSERT and clears the message queue, so
// nothing queued by one test reaches the next.
class EngineStart : public ::testing::Test {
 protected:
  TempFolder folder;  // shutdown saves game files in the working folder
  void TearDown() override {
    EngineShutdown();
    platform::ClearMessageQueue();
  }
};

TEST_F(EngineStart, RefusedFullScreenModeFailsAndAStartWithoutItWorks) {
  // The offscreen display offers no 1920 x 1080 mode, so the change is refused.
  EXPECT_EQ(EngineInit(Options(1920, 1080, 0x10003, 2)), nullptr);
  EXPECT_EQ(MainWindow, nullptr);
  EXPECT_EQ(GetMainDC(), nullptr);
  EngineShutdown();

  HDC dc = nullptr;
  // 0x10002 differs from the refused 0x10003 only in its lowest bit, and the DC written through
  // deviceContextOut must be the one GetMainDC reports.
  EngineOptions windowed = Options(640, 360, 0x10002, 2);
  windowed.deviceContextOut = &dc;
  HWND w = EngineInit(windowed);
  ASSERT_NE(w, nullptr) << platform::LastErrorText();
  EXPECT_EQ(w, MainWindow);
  EXPECT_EQ(dc, GetMainDC());
  EXPECT_EQ(GetScreenCount(), 2);
  EXPECT_EQ(platform::GetWindowCount(), 2);
}

// Each scale is window size over design size: 640 / 1920 and 360 / 1080 are both 1/3, and 960 /
// 1920 is 0.5. With 0x10004 the design size is the window's own, so nothing differs and both
// scales are 1.
TEST_F(EngineStart, WindowScaleAgainstTheDesignResolution) {
  struct Case {
    int width, height, bits;
    int designW, designH;
    bool differs;
    float scaleX, scaleY;
  } cases[] = {
      {640, 360, 0x10000, 1920, 1080, true, 1.0f / 3.0f, 1.0f / 3.0f},
      {640, 360, 0x10004, 640, 360, false, 1.0f, 1.0f},
      {960, 360, 0x10000 | 0x300, 1920, 1080, true, 0.5f, 1.0f / 3.0f},  // unknown orientation
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    ASSERT_NE(EngineInit(Options(c.width, c.height, c.bits, 1)), nullptr);
    EXPECT_EQ(GetDesignWidth(), c.designW);
    EXPECT_EQ(GetDesignHeight(), c.designH);
    EXPECT_EQ(WindowWidth, c.width);
    EXPECT_EQ(WindowHeight, c.height);
    EXPECT_EQ(WindowSizeDiffers, c.differs);
    EXPECT_FLOAT_EQ(WindowScaleX, c.scaleX);
    EXPECT_FLOAT_EQ(WindowScaleY, c.scaleY);
    EXPECT_FLOAT_EQ(WindowAspect, static_cast<float>(c.height) / c.width);
    EXPECT_EQ(GetEngineOrientation(), 0);
    EngineShutdown();
  }
}

std::vector<int> upY;
void OnUp(HWND, int, int y) { upY.push_back(y); }

// With bits 0x0 the two screens share one 640 x 720 window and one GL context; screen 1 draws in
// the viewport that starts at y 360 until BeginFrame sets it back to 0.
TEST_F(EngineStart, SharedWindowStacksTwoScreensInOneTallWindow) {
  HWND w = EngineInit(Options(640, 360, 0x0, 2));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(EngineSharedWindow);
  EXPECT_EQ(platform::GetWindowCount(), 1);
  EXPECT_EQ(GetScreenWindow(1), w);
  EXPECT_EQ(GetRenderTarget(1)->context, GetRenderTarget(0)->context);
  int width = 0, height = 0;
  platform::GetClientSize(w, &width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 720);

  GLint viewport[4] = {};
  SelectScreen(1);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[1], 360);
  EXPECT_EQ(viewport[3], 360);
  BeginFrame();
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[1], 0);

  // The two halves swap in pointer readings.
  upY.clear();
  // Window y 10 comes back as 370 and y 400 as 40, each moved by 360 into the other half; removing
  // the callback afterwards keeps OnUp out of later tests.
  SetInputCallback(2, OnUp);
  EngineWndProc(w, WM_LBUTTONUP, 0, MakePointParam(5, 10));
  EngineWndProc(w, WM_LBUTTONUP, 0, MakePointParam(5, 400));
  SetInputCallback(2, nullptr);
  EXPECT_EQ(upY, (std::vector<int>{370, 40}));
}

}  // namespace
