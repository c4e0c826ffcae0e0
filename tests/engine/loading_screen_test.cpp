// Loading screens on two real screen windows: one picture per screen, the
// centred text, the progress redraws, and nothing while switched off.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "engine/BffFont.h"
#include "engine/Engine.h"
#include "engine/LoadingScreen.h"
#include "engine/Screens.h"
#include "engine/Sprites.h"
#include "platform/HostPath.h"
#include "support/ImageFixtures.h"
#include "support/TempFolder.h"

namespace {

constexpr int W = 192, H = 108;

Bytes SolidPng(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b});
  return MakePng(w, h, PNG_COLOR_TYPE_RGB, 8, px);
}

// A 32-bit font whose every cell is an opaque white box, 8 x 8, from ' '.
Bytes BoxFont() {
  Bytes s(kBffHeaderSize, '\0');
  s[0] = static_cast<char>(0xBF);
  s[1] = static_cast<char>(0xF2);
  PutU32(s, 2, 128);
  PutU32(s, 6, 128);
  PutU32(s, 10, 8);
  PutU32(s, 14, 8);
  s[18] = 32;
  s[19] = ' ';
  for (int c = 0; c < 256; ++c) s[20 + c] = 8;
  return s + Bytes(128 * 128 * 4, '\xFF');
}

class LoadingScreens : public testing::Test {
 protected:
  void SetUp() override {
    WindowWidth = W;
    WindowHeight = H;
    WindowSizeDiffers = false;
    WindowScaleX = WindowScaleY = 1.0f;
    WindowAspect = static_cast<float>(H) / W;
    EngineSharedWindow = false;
    CreateRenderTargets(2);
    for (int i = 0; i < 2; ++i) {
      RenderTarget* t = GetRenderTarget(i);
      ASSERT_TRUE(t->Create(nullptr, "test", "test", 0, 0, W, H, false));
      t->EnableOpenGL();
      ASSERT_NE(t->context, nullptr);
      SetRenderTarget(t);
      t->InitGL();
    }
    SelectScreen(0);
    platform::MakeFolder(platform::HostPath("Graphics"));
    platform::MakeFolder(platform::HostPath("Graphics/Loading"));
    platform::MakeFolder(platform::HostPath("Graphics/Fonts"));
    WriteFileBytes(dir.File("Graphics/Loading/BottomScreenLoading.png"), SolidPng(W, H, 255, 0, 0));
    WriteFileBytes(dir.File("Graphics/Loading/TopScreenLoading.png"), SolidPng(96, 54, 0, 255, 0));
    WriteFileBytes(dir.File("Graphics/Fonts/System.bff"), BoxFont());
  }
  void TearDown() override {
    SelectScreen(0);
    FreeLoadingScreen();
    FreeAllSprites();
    DestroyRenderTargets();
    WindowWidth = 1920;
    WindowHeight = 1080;
    WindowAspect = 0.5625f;
  }
  // Screen i's picture, 0xRRGGBB, y downwards.
  uint32_t Px(int screen, int x, int y) {
    SelectScreen(screen);
    uint8_t px[4] = {};
    glFinish();
    glReadBuffer(GL_BACK);
    glReadPixels(x, H - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return (uint32_t{px[0]} << 16) | (uint32_t{px[1]} << 8) | px[2];
  }
  void Fill(int screen, float r, float g, float b) {
    SelectScreen(screen);
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0.5f);
  }

  TempFolder dir;
};

TEST_F(LoadingScreens, EachScreenShowsItsPictureAndScreenZeroTheText) {
  LoadLoadingImage("Graphics\\Loading\\BottomScreenLoading.png");
  LoadLoadingImage("Graphics\\Loading\\TopScreenLoading.png");
  ASSERT_EQ(GetLoadingPictureCount(), 2);

  Fill(0, 0, 0, 1);
  Fill(1, 0, 0, 1);
  const int before = GetLoadingRedrawCount();
  DrawLoadingScreen();  // off: nothing drawn
  EXPECT_EQ(GetLoadingRedrawCount(), before);
  EXPECT_EQ(Px(0, 10, 10), 0x0000FFu);
  EXPECT_EQ(Px(1, 10, 10), 0x0000FFu);

  EnableLoadingScreen(true);
  DrawLoadingScreen();
  EXPECT_EQ(Px(0, 0, 0), 0xFF0000u);
  EXPECT_EQ(Px(0, W - 1, H - 1), 0xFF0000u);
  // The 96 x 54 picture sits at its own size in the middle of screen 1.
  EXPECT_EQ(Px(1, W / 2, H / 2), 0x00FF00u);
  EXPECT_EQ(Px(1, 48, 27), 0x00FF00u);
  EXPECT_EQ(Px(1, 47, 27), 0u);
  EXPECT_EQ(Px(1, 143, 80), 0x00FF00u);
  EXPECT_EQ(Px(1, 144, 80), 0u);
  EXPECT_EQ(GetCurrentScreen(), 1);

  // x below 0 centres the text: 3 cells of 8 give x = 96 - 12 = 84.
  static const char kVersion[] = "1.0";
  SetLoadingText(kVersion, -1, 100);
  ASSERT_NE(GetLoadingFont(), nullptr);
  ASSERT_EQ(GetLoadingFont()->GetTextWidth(kVersion), 24);
  DrawLoadingScreen();
  EXPECT_EQ(Px(0, 86, 97), 0xFFFFFFu);
  EXPECT_EQ(Px(0, 106, 97), 0xFFFFFFu);
  EXPECT_EQ(Px(0, 82, 97), 0xFF0000u);
  EXPECT_EQ(Px(0, 109, 97), 0xFF0000u);
  EXPECT_EQ(Px(1, 86, 97), 0u);  // screen 1 has no text

  FreeLoadingScreen();
  EXPECT_FALSE(IsLoadingScreenOn());
  EXPECT_EQ(GetLoadingPictureCount(), 0);
  EXPECT_EQ(GetLoadingFont(), nullptr);
}

// A window uncovered (or shown) while loading gets its loading picture back
// at once, never a black fill; after loading, or with no picture, black.
TEST_F(LoadingScreens, UncoveredWindowShowsTheLoadingPicture) {
  LoadLoadingImage("Graphics\\Loading\\BottomScreenLoading.png");
  LoadLoadingImage("Graphics\\Loading\\TopScreenLoading.png");
  EnableLoadingScreen(true);
  DrawLoadingScreen();
  const int redraws = GetLoadingRedrawCount();
  SetEngineReadyForTest(false);
  for (int screen : {0, 1}) {
    SCOPED_TRACE(screen);
    Fill(0, 0, 0, 1);
    Fill(1, 0, 0, 1);
    SelectScreen(1);
    EXPECT_EQ(EngineWndProc(GetScreenWindow(screen), WM_ERASEBKGND, 0, 0), 1);
    EXPECT_EQ(GetCurrentScreen(), 1);
    EXPECT_EQ(Px(0, 10, 10), 0xFF0000u);
    EXPECT_EQ(Px(1, W / 2, H / 2), 0x00FF00u);
  }
  EXPECT_EQ(GetLoadingRedrawCount(), redraws);

  FreeLoadingScreen();
  Fill(0, 0, 0, 1);
  EXPECT_EQ(EngineWndProc(GetScreenWindow(0), WM_ERASEBKGND, 0, 0), 1);
  EXPECT_EQ(Px(0, 10, 10), 0u);
}

TEST_F(LoadingScreens, OnePictureLeavesTheOtherScreenCleared) {
  LoadLoadingImage("Graphics\\Loading\\BottomScreenLoading.png");
  Fill(1, 0, 0, 1);
  EnableLoadingScreen(true);
  DrawLoadingScreen();
  EXPECT_EQ(Px(0, 50, 50), 0xFF0000u);
  EXPECT_EQ(Px(1, 50, 50), 0u);

  // A picture that cannot be read takes its slot but draws nothing; a fourth is refused.
  LoadLoadingImage("Graphics\\Loading\\Missing.png");
  LoadLoadingImage("Graphics\\Loading\\TopScreenLoading.png");
  LoadLoadingImage("Graphics\\Loading\\TopScreenLoading.png");
  EXPECT_EQ(GetLoadingPictureCount(), 3);
  DrawLoadingScreen();
  EXPECT_EQ(Px(1, W / 2, H / 2), 0u);
}

TEST_F(LoadingScreens, LoadingManySpritesRedrawsOncePerPercent) {
  LoadLoadingImage("Graphics\\Loading\\BottomScreenLoading.png");
  static std::vector<SpriteFileEntry> list;
  list.clear();
  for (int id = 0; id < 439; ++id) list.push_back({static_cast<uint16_t>(id), 0, 1, 10, 10, 0, 0, 0, 0, 1, 1, "x.png"});

  // The created count runs from program start, so the percent follows it.
  EnableLoadingScreen(true);
  int before = GetLoadingRedrawCount();
  const int created = GetSpritesCreated();
  ASSERT_FALSE(LoadSpriteList(list.data(), 439, 439));
  const int redraws = GetLoadingRedrawCount() - before;
  EXPECT_GT(redraws, 0);
  EXPECT_LE(redraws, 100);
  if (created == 0) {
    EXPECT_EQ(redraws, 100);
    EXPECT_EQ(LoadingProgressState.percent, 100);
  }
  EXPECT_EQ(LoadingProgressState.total, 439);

  EnableLoadingScreen(false);
  before = GetLoadingRedrawCount();
  ASSERT_FALSE(LoadSpriteList(list.data(), 439, 439));  // loading off: no redraws
  EXPECT_EQ(GetLoadingRedrawCount(), before);
  EXPECT_EQ(LoadingProgressState.percent, 0);
}

}  // namespace
