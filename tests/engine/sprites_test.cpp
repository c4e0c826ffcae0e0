// The sprite table: placement, flips, rotation and colour read back from the
// frame buffer; the file list, enabling and unloading; empty slots tolerated.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <vector>

#include "engine/Engine.h"
#include "engine/Screens.h"
#include "engine/Sprites.h"
#include "support/GlTestContext.h"
#include "support/ImageFixtures.h"
#include "support/TempFolder.h"

namespace {

// Colours as 0xRRGGBB (the frame buffer may have no alpha channel).
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// 2 x 2 texture: bottom row red, green; top row blue, white.
GLuint QuadrantTexture() {
  const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return t;
}

class SpriteTable : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok());
    SetWindow(1920, 1080);
    gl.SetupScreenState();
    CreateRenderTargets(1);  // one screen, for the screen mask
    SetCurrentScreen(0);
  }
  void TearDown() override {
    FreeAllSprites();
    DestroyRenderTargets();
    gl.MakeCurrent();
    SetWindow(1920, 1080);
  }
  static void SetWindow(int w, int h) {
    WindowWidth = w;
    WindowHeight = h;
    WindowSizeDiffers = w != 1920 || h != 1080;
    WindowScaleX = w / 1920.0f;
    WindowScaleY = h / 1080.0f;
    WindowAspect = static_cast<float>(h) / w;
  }
  // A loaded sprite of its own texture, like a sheet sprite.
  int MakeSprite(int id, int w, int h, int x, int y) {
    EXPECT_TRUE(CreateSprite(id, 1, w, h, x, y, 0, 0, 1.0f, 1.0f));
    Sprite* s = GetSprite(id);
    s->textures[0] = texture = QuadrantTexture();
    s->loaded = 1;
    return id;
  }
  void Clear() { glClear(GL_COLOR_BUFFER_BIT); }
  uint32_t Px(int x, int y) { return gl.PixelAt(x, y) >> 8; }

  TempFolder dir;
  GlTestContext gl{1920, 1080};
  GLuint texture = 0;
};

TEST_F(SpriteTable, PlacementFlipsRotationAndScale) {
  ASSERT_FALSE(LoadSpriteList(nullptr, 0, 10));
  const int id = MakeSprite(3, 200, 160, 600, 450);
  Clear();
  DrawSpriteAtPos(id);
  // Covers x 600-799 and y 450-609; the texture's top row is at the top.
  EXPECT_EQ(Px(600, 450), kBlue);
  EXPECT_EQ(Px(799, 450), kWhite);
  EXPECT_EQ(Px(600, 609), kRed);
  EXPECT_EQ(Px(799, 609), kGreen);
  for (auto [x, y] : {std::pair{599, 500}, {800, 500}, {700, 449}, {700, 610}})
    EXPECT_EQ(Px(x, y), 0u) << x << "," << y;

  struct Flip {
    uint8_t x, y;
    uint32_t topLeft;
  } flips[] = {{1, 0, kWhite}, {0, 1, kRed}, {1, 1, kGreen}};
  for (const Flip& f : flips) {
    GetSprite(id)->flipX = f.x;
    GetSprite(id)->flipY = f.y;
    Clear();
    DrawSprite(id, 600, 450);
    EXPECT_EQ(Px(601, 451), f.topLeft) << int(f.x) << int(f.y);
  }
  GetSprite(id)->flipX = GetSprite(id)->flipY = 0;

  // A quarter turn about the pivot (700, 530): 160 wide, 200 high.
  SetSpriteRotation(id, 0, 0, 90);
  Clear();
  DrawSprite(id, 600, 450);
  EXPECT_NE(Px(700, 435), 0u);
  EXPECT_EQ(Px(610, 530), 0u);
  EXPECT_NE(Px(625, 530), 0u);
  SetSpriteRotation(id, 0, 0, 0);
  SetSpriteScale(id, 0.5f, 0.5f);
  Clear();
  DrawSprite(id, 600, 450);
  EXPECT_EQ(Px(640, 530), 0u);
  EXPECT_EQ(Px(651, 491), kBlue);
  EXPECT_EQ(Px(749, 569), kGreen);
  SetSpriteScale(id, 1.0f, 1.0f);

  // Fractional and coloured draws.
  Clear();
  DrawSpriteF(id, 10.0f, 20.0f);
  EXPECT_EQ(Px(10, 20), kBlue);
  Clear();
  DrawSpriteColour(id, 0, 0, 1.0f, 1.0f, 1.0f, 0.5f);
  const uint32_t half = Px(199, 0);  // white at half alpha over black
  EXPECT_NEAR(static_cast<int>(half >> 16), 128, 2);
}

TEST_F(SpriteTable, DrawsNothingForMissingSpritesAndResetsTheMatrix) {
  ASSERT_FALSE(LoadSpriteList(nullptr, 0, 10));
  const int id = MakeSprite(1, 100, 100, 0, 0);
  Clear();
  DrawSprite(id, 100, 100);  // leaves a translated matrix behind
  GLfloat m[16];
  for (int missing : {2, 10, 5000, -1}) {
    DrawSprite(missing, 0, 0);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[12], 0.0f) << missing;
    EXPECT_EQ(m[13], 0.0f) << missing;
    DrawSpriteAtPos(missing);
    DrawSpriteF(missing, 0, 0);
    DrawSpriteColour(missing, 0, 0, 1, 1, 1, 1);
  }
  GetSprite(id)->loaded = 0;
  Clear();
  DrawSprite(id, 0, 0);
  EXPECT_EQ(Px(50, 50), 0u);

  // Every getter and setter takes an empty slot or a bad id.
  for (int missing : {2, 10, -5, 0xFFFF}) {
    SetSpriteAlpha(missing, 0.5f);
    SetSpriteColour(missing, 1, 1, 1, 1);
    SetSpriteRotation(missing, 1, 2, 3);
    SetSpriteSize(missing, 10, 10);
    SetSpriteSizeF(missing, 10.5f, 10.5f);
    SetSpriteScale(missing, 2, 2);
    EXPECT_EQ(GetSpriteWidth(missing), 0);
    EXPECT_EQ(GetSpriteHeight(missing), 0);
    EXPECT_EQ(GetSpriteX(missing), 0);
    EXPECT_EQ(GetSpriteY(missing), 0);
    int x = 7, y = 7;
    GetSpritePos(missing, &x, &y);
    EXPECT_EQ(x, 0);
    GetSpritePos(missing, nullptr, nullptr);
    LoadSprite(missing);
    if (missing != 0xFFFF) EnableSprite(missing, true);
  }
  EXPECT_EQ(GetSprite(2), nullptr);
}

TEST_F(SpriteTable, ScreenSpritesDrawOnlyActiveOnesOfTheCurrentScreen) {
  ASSERT_FALSE(LoadSpriteList(nullptr, 0, 10));
  MakeSprite(1, 10, 10, 0, 0);
  MakeSprite(2, 10, 10, 20, 0);
  MakeSprite(3, 10, 10, 40, 0);
  GetSprite(2)->screen = 1;
  EnableSprite(1, true);
  EnableSprite(2, true);
  EXPECT_EQ(GetSpriteScreenMask(), 1);  // screen 1 does not exist here
  SetSpriteColour(1, 0, 0, 0, 0.5f);     // drawn white with the sprite's alpha
  SetSpriteRotation(1, 0, 0, 0);
  Clear();
  DrawScreenSprites();
  EXPECT_NEAR(static_cast<int>(Px(0, 0) & 0xFF), 128, 2);  // blue half
  EXPECT_EQ(Px(20, 0), 0u);
  EXPECT_EQ(Px(40, 0), 0u);
  EnableSprite(1, false);
  EXPECT_EQ(GetSpriteScreenMask(), 0);
}

TEST_F(SpriteTable, FileListForceLoadEnableAndUnload) {
  const Bytes png = MakePng(2, 2, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(12, 200));
  WriteFileBytes(dir.File("a.png"), png);
  WriteFileBytes(dir.File("b.png"), png);
  static const SpriteFileEntry list[] = {
      {4, kSpriteForceLoad, 1, 200, 160, 600, 450, 0, 0, 1.0f, 1.0f, "a.png"},
      {5, 0, 1, 20, 20, 10, 10, 0, 0, 1.0f, 1.0f, "b.png"},
      {5, kSpriteForceLoad, 1, 99, 99, 1, 1, 0, 0, 1.0f, 1.0f, "a.png"},  // same id: ignored
      {6, kSpriteNearest, 1, 20, 20, 0, 0, 0, 0, 1.0f, 1.0f, "missing.png"},
      {50, 0, 1, 20, 20, 0, 0, 0, 0, 1.0f, 1.0f, "b.png"},  // beyond the table
  };
  const int before = GetSpritesCreated();
  ASSERT_FALSE(LoadSpriteList(list, 5, 8));
  EXPECT_EQ(GetSpritesCreated() - before, 3);
  EXPECT_EQ(GetSpriteSlotCount(), 8);
  EXPECT_EQ(GetSprite(0), nullptr);
  ASSERT_NE(GetSprite(4), nullptr);
  EXPECT_EQ(GetSprite(4)->loaded, 1);
  EXPECT_EQ(GetSprite(4)->unloadable, 0);
  EXPECT_EQ(GetSprite(4)->ownsTextures, 1);
  EXPECT_EQ(GetSpriteWidth(5), 20);
  EXPECT_EQ(GetSprite(5)->loaded, 0);
  EXPECT_EQ(GetSprite(5)->unloadable, 1);
  // A sheet-like sprite: loaded, neither owning nor unloadable.
  MakeSprite(7, 10, 10, 0, 0);

  EnableSprite(kAllSprites, true);
  EXPECT_EQ(GetSprite(5)->loaded, 1);
  EXPECT_NE(GetSprite(5)->textures[0], 0u);
  EXPECT_EQ(GetSprite(6)->loaded, 0);  // the picture is missing: stays not loaded
  EXPECT_EQ(GetSpriteScreenMask(), 1);
  Clear();
  DrawScreenSprites();  // the missing picture draws nothing and does not crash
  EXPECT_NE(Px(605, 455), 0u);

  EnableSprite(kAllSprites, false);
  EXPECT_EQ(GetSprite(5)->loaded, 0);
  EXPECT_EQ(GetSprite(5)->textures[0], 0u);
  EXPECT_EQ(GetSprite(4)->loaded, 1);  // force-loaded keeps its texture
  EXPECT_EQ(GetSprite(7)->loaded, 1);  // sheet sprite keeps its texture
  EXPECT_TRUE(glIsTexture(GetSprite(7)->textures[0]));
  EXPECT_EQ(GetSprite(4)->active, 0);
  EXPECT_EQ(GetSpriteScreenMask(), 0);

  LoadSprite(5);
  EXPECT_EQ(GetSprite(5)->loaded, 1);
  EXPECT_EQ(GetSprite(5)->active, 0);
  const GLuint owned = GetSprite(5)->textures[0];
  FreeAllSprites();
  EXPECT_FALSE(glIsTexture(owned));
  EXPECT_TRUE(glIsTexture(texture));  // not owned: the package keeps it
  EXPECT_EQ(GetSpriteSlotCount(), 0);
  EXPECT_EQ(GetSprite(4), nullptr);
}

TEST_F(SpriteTable, SizesScaleFromDesignPixels) {
  SetWindow(960, 540);
  ASSERT_FALSE(LoadSpriteList(nullptr, 0, 4));
  ASSERT_TRUE(CreateSprite(1, 1, 200, 540, 600, 450, 0, 0, 1, 1));
  EXPECT_EQ(GetSpriteWidth(1), 100);
  EXPECT_EQ(GetSpriteHeight(1), 540);  // equal to the window height: unchanged
  EXPECT_EQ(GetSpriteX(1), 300);
  EXPECT_EQ(GetSpriteY(1), 225);
  SetSpriteSize(1, 960, 101);
  EXPECT_EQ(GetSpriteWidth(1), 960);
  EXPECT_EQ(GetSpriteHeight(1), 50);
  SetSpriteSizeF(1, 41.9f, 21.9f);
  EXPECT_EQ(GetSpriteWidth(1), 20);
  EXPECT_EQ(GetSpriteHeight(1), 10);
  EXPECT_EQ(ScaleToWindowY(540, false), 540);
  EXPECT_EQ(ScaleToWindowY(540, true), 270);
  EXPECT_EQ(ScaleToWindowY(101, false), 50);
}

TEST_F(SpriteTable, RectanglesAndPointsOnTheirEdges) {
  const ScreenRect r{10, 20, 30, 40};
  struct Case {
    int x, y;
    bool inside;
  } cases[] = {{10, 20, true}, {30, 40, true}, {10, 40, true}, {30, 20, true}, {20, 30, true},
               {9, 30, false}, {31, 30, false}, {20, 19, false}, {20, 41, false}};
  for (const Case& c : cases) EXPECT_EQ(PointInRect(&r, c.x, c.y), c.inside) << c.x << "," << c.y;
  EXPECT_FALSE(PointInRect(nullptr, 0, 0));

  Clear();
  FillScreenRect(&r, 1, 0, 0, 1);
  EXPECT_EQ(Px(20, 30), kRed);
  EXPECT_EQ(Px(50, 30), 0u);
  Clear();
  DrawRectOutline(&r, 0, 1, 0);
  EXPECT_EQ(Px(20, 30), 0u);  // outline only
  bool edge = false;
  for (int y = 19; y <= 21; ++y) edge = edge || Px(20, y) == kGreen;
  EXPECT_TRUE(edge);
}

}  // namespace
