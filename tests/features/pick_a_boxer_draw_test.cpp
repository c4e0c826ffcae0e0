// PICK A BOXER's screen on two real screens: the board draws features inside
// the top screen's pass, yet the boxing hall lands on the bottom screen and
// the top screen stays selected and untouched.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/Screens.h"
#include "engine/Sprites.h"
#include "features/PickABoxer.h"
#include "platform/Window.h"
#include "support/ScriptedDraws.h"
#include "support/TempFolder.h"

namespace {

constexpr uint32_t kBlack = 0x000000, kBlue = 0x0000FF, kRed = 0xFF0000;

GLuint SolidTexture(uint8_t r, uint8_t g, uint8_t b) {
  const uint8_t px[16] = {r, g, b, 255, r, g, b, 255, r, g, b, 255, r, g, b, 255};
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return t;
}

// Window pixel (x, y), y downwards, of the current screen's back buffer.
uint32_t ReadPixel(int x, int y) {
  uint8_t px[4] = {};
  glFinish();
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, 1080 - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  return (uint32_t{px[0]} << 16) | (uint32_t{px[1]} << 8) | px[2];
}

class PickABoxerDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::make_unique<TempFolder>();
    EngineOptions options;
    options.className = "KestrelHopTest";
    options.title = "test";
    options.width = 1920;
    options.height = 1080;
    options.options = 0x10002;
    options.screenCount = 2;
    ASSERT_NE(EngineInit(options), nullptr) << platform::LastErrorText();
    ASSERT_EQ(GetScreenCount(), 2);
    SelectScreen(0);
    LoadSpriteList(nullptr, 0, 439);
    MakeSprite(129, 1920, 1080, 0, 0, SolidTexture(0, 0, 255));
    const GLuint red = SolidTexture(255, 0, 0);
    for (int b = 0; b < kBoxerSlots; ++b) MakeSprite(134 + b, 260, 290, 0, 0, red);
    PickABoxer::ResetForTest();
  }
  void TearDown() override {
    PickABoxer::ResetForTest();
    FreeAllSprites();
    EngineShutdown();
    folder.reset();
  }
  static void MakeSprite(int id, int w, int h, int x, int y, GLuint texture) {
    ASSERT_TRUE(CreateSprite(id, 1, w, h, x, y, 0, 0, 1.0f, 1.0f));
    Sprite* s = GetSprite(id);
    s->textures[0] = texture;
    s->loaded = 1;
  }
  static void ClearScreen(int n) {
    SelectScreen(n);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  std::unique_ptr<TempFolder> folder;
};

TEST_F(PickABoxerDraw, DrawsOnTheBottomScreenFromTheTopScreensPass) {
  {
    ScriptedDraws deal({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    PickABoxer::Shuffle();
  }
  PickABoxer::EmptySlotForTest(7);  // picked: the hall shows through
  PickABoxer::SetStateForTest(4);
  ClearScreen(0);
  ClearScreen(1);

  PickABoxer::Draw();  // with the top screen selected, as the board calls it
  EXPECT_EQ(GetCurrentScreen(), 1);
  EXPECT_EQ(ReadPixel(320, 400), kBlack);
  EXPECT_EQ(ReadPixel(100, 100), kBlack);

  SelectScreen(0);
  for (int slot = 0; slot < kBoxerSlots; ++slot) {
    const BoxerSlotPlace p = PickABoxer::SlotPlace(slot);
    const uint32_t expected = slot == 7 ? kBlue : kRed;
    EXPECT_EQ(ReadPixel(p.x, p.y), expected) << slot;
    EXPECT_EQ(ReadPixel(p.x - 125, p.y - 140), expected) << slot;  // inside the portrait's corner
    EXPECT_EQ(ReadPixel(p.x - 135, p.y), kBlue) << slot;           // just outside it
  }
  EXPECT_EQ(ReadPixel(100, 100), kBlue);
  EXPECT_EQ(ReadPixel(960, 562), kBlue);  // between the rows

  // Before the feature has set up (state 0) nothing is drawn.
  PickABoxer::SetStateForTest(0);
  ClearScreen(0);
  SelectScreen(1);
  PickABoxer::Draw();
  SelectScreen(0);
  EXPECT_EQ(ReadPixel(320, 400), kBlack);
}

}  // namespace
