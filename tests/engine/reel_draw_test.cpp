// Drawing a reel set under the offscreen driver: the stencil window, the tint
// quads, moving strips and which sprite objects show.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/ReelSet.h"
#include "engine/SpriteObjects.h"
#include "engine/Sprites.h"
#include "support/GlTestContext.h"

namespace {

constexpr int kSize = 64;
constexpr int kWindowSprite = 5;
constexpr int kStopSprite = 6;

constexpr uint32_t kBlack = 0x000000FF;  // the window has no alpha channel
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGreen = 0x00FF00FF;
constexpr uint32_t kBlue = 0x0000FFFF;

// A moving strip paints its whole column blue.
class PaintStrip : public ReelStrip {
 public:
  bool Draw(int reel) override {
    const bool textured = glIsEnabled(GL_TEXTURE_2D);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glColor4f(0, 0, 1, 1);
    const float left = reel == 0 ? -1.0f : 0.0f;
    glBegin(GL_QUADS);
    glVertex2f(left, -1);
    glVertex2f(left, 1);
    glVertex2f(left + 1, 1);
    glVertex2f(left + 1, -1);
    glEnd();
    glColor4f(1, 1, 1, 1);
    if (textured) glEnable(GL_TEXTURE_2D);
    return true;
  }
  int SymbolHeight() override { return 16; }
  int SymbolWidth() override { return 32; }
};

GLuint SolidTexture(uint32_t rgba) {
  const uint8_t px[4] = {static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16),
                         static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba)};
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  return name;
}

void MakeSprite(int id, uint32_t rgba) {
  ASSERT_TRUE(CreateSprite(id, 1, 16, 16, 0, 0, 0, 0, 1.0f, 1.0f));
  Sprite* s = GetSprite(id);
  ASSERT_NE(s, nullptr);
  s->textures[0] = SolidTexture(rgba);
  s->loaded = 1;
}

// Two reels of one row on a 64 x 64 window: reel 0 on the left half, reel 1
// on the right. Windows at y 24..40, upper stops at 0..16, lower at 48..64.
class ReelDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    gl = std::make_unique<GlTestContext>(kSize, kSize);
    if (!gl->ok()) GTEST_SKIP() << "no OpenGL context";
    WindowWidth = kSize;
    WindowHeight = kSize;
    WindowAspect = 1.0f;
    WindowScaleX = 1.0f;
    WindowScaleY = 1.0f;
    ASSERT_FALSE(LoadSpriteList(nullptr, 0, 16));
    MakeSprite(kWindowSprite, kWhite);
    MakeSprite(kStopSprite, kGreen);
    objects.reserve(6);
    for (int reel = 0; reel < 2; ++reel) objects.emplace_back(8 + 32 * reel, 24, reel, false);
    for (int reel = 0; reel < 2; ++reel) objects.emplace_back(8 + 32 * reel, 0, reel, false);
    for (int reel = 0; reel < 2; ++reel) objects.emplace_back(8 + 32 * reel, 48, reel, false);
    for (int i = 0; i < 2; ++i) objects[i].SetSprite(kWindowSprite);
    for (int i = 2; i < 6; ++i) objects[i].SetSprite(kStopSprite);
    set = MakeSet();
    set->visible = true;
    set->tintOn = false;
  }
  void TearDown() override {
    if (gl && gl->ok()) FreeAllSprites();
  }

  std::unique_ptr<ReelSet> MakeSet() {
    return std::make_unique<ReelSet>(2, 1, nullptr, kCorners, strips, objects.data(), objects.data() + 2, 0, 0);
  }

  std::vector<uint32_t> Frame(ReelSet& target) {
    gl->SetupScreenState();
    target.Draw();
    return {gl->PixelAt(16, 32), gl->PixelAt(48, 32), gl->PixelAt(16, 8), gl->PixelAt(48, 56),
            gl->PixelAt(16, 44)};
  }

  static constexpr int kCorners[8] = {0, 0, 32, 64, 32, 0, 64, 64};
  std::unique_ptr<GlTestContext> gl;
  PaintStrip strips[2];
  std::vector<SpriteObject> objects;
  std::unique_ptr<ReelSet> set;
};

}  // namespace

TEST_F(ReelDraw, IdleReelsShowTheirWindowAndStopObjects) {
  // window 0, window 1, upper stop 0, lower stop 1, gap under window 0
  EXPECT_EQ(Frame(*set), (std::vector<uint32_t>{kWhite, kWhite, kGreen, kGreen, kBlack}));
  set->visible = false;
  EXPECT_EQ(Frame(*set), (std::vector<uint32_t>{kBlack, kBlack, kBlack, kBlack, kBlack}));
}

TEST_F(ReelDraw, MovingReelDrawsItsRunInsteadOfItsObjects) {
  strips[0].state = REEL_SPINNING;
  EXPECT_EQ(Frame(*set), (std::vector<uint32_t>{kBlue, kWhite, kBlue, kGreen, kBlue}));
  // A locked window object stays in front of the moving run.
  objects[0].locked = 1;
  EXPECT_EQ(Frame(*set), (std::vector<uint32_t>{kWhite, kWhite, kBlue, kGreen, kBlue}));
  objects[0].locked = 0;
  // Bouncing or waiting reels are not moving.
  for (int state : {REEL_BOUNCE, REEL_WAITING}) {
    strips[0].state = state;
    EXPECT_EQ(Frame(*set)[0], kWhite) << state;
  }
}

TEST_F(ReelDraw, StencilWindowClipsTheSet) {
  strips[0].state = REEL_SPINNING;
  strips[1].state = REEL_SPINNING;
  // Only the left half, in OpenGL units (left, top, right, bottom).
  const float clip[4] = {-1.0f, 1.0f, 0.0f, -1.0f};
  set->clipOn = true;
  std::copy(clip, clip + 4, set->clipRect);
  std::vector<uint32_t> px = Frame(*set);
  EXPECT_EQ(px[0], kBlue);
  EXPECT_EQ(px[1], kBlack);
  EXPECT_EQ(px[3], kBlack);
  EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST)) << "the stencil test is off after the set";

  // Sets built later have higher ids; every one of them needs a reference the
  // stencil can hold (1 << 31 is negative and would let everything through).
  std::vector<std::unique_ptr<ReelSet>> more;
  while (more.empty() || more.back()->setId % 32 != 31) more.push_back(MakeSet());
  for (const auto& other : more) {
    other->visible = true;
    other->tintOn = false;
    other->clipOn = true;
    std::copy(clip, clip + 4, other->clipRect);
    std::vector<uint32_t> p = Frame(*other);
    EXPECT_EQ(p[0], kBlue) << "set " << other->setId;
    EXPECT_EQ(p[1], kBlack) << "set " << other->setId;
  }
}

TEST_F(ReelDraw, StripClipReferenceSwitchesTheWindow) {
  strips[0].state = REEL_SPINNING;
  strips[1].state = REEL_SPINNING;
  // Reel 0 may only draw in the lower half of its column; reel 1 has no window.
  strips[0].clipReference = 3;
  const float lower[4] = {-1.0f, 0.0f, 0.0f, -1.0f};
  std::copy(lower, lower + 4, strips[0].clipRect);
  std::vector<uint32_t> px = Frame(*set);
  EXPECT_EQ(px[2], kBlack);  // top of reel 0: outside its window
  EXPECT_EQ(px[4], kBlue);   // lower half of reel 0
  EXPECT_EQ(px[1], kBlue);   // reel 1 has none: the test is off again
  EXPECT_EQ(px[3], kBlue);
  strips[0].clipReference = 0;
}

TEST_F(ReelDraw, TintQuadsCoverEachReelColumn) {
  for (SpriteObject& o : objects) o.sprite = 99;  // nothing drawn over the tint
  set->SetTint(1.0f, 0.0f, 0.0f, 1.0f);
  std::vector<uint32_t> px = Frame(*set);
  EXPECT_EQ(px[0], 0xFF0000FFu);
  EXPECT_EQ(px[1], 0xFF0000FFu);

  // Only the first reel's column: corners (0, 0)-(32, 64) window pixels.
  const int one[4] = {0, 0, 32, 64};
  ReelSet single(1, 1, nullptr, one, strips, objects.data(), objects.data() + 1, 0, 0);
  single.visible = true;
  single.SetTint(1.0f, 0.0f, 0.0f, 1.0f);
  single.alphaOn = true;
  single.alphaFactor = 0.5f;
  px = Frame(single);
  EXPECT_NEAR(static_cast<int>(px[0] >> 24), 128, 2);
  EXPECT_EQ(px[1] >> 8, 0u);
}
