// The on-screen lamps: the lamp table, switching, flash and glow clocks, and
// the reel-window shades read back from an offscreen frame.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/FastMode.h"
#include "engine/Screens.h"
#include "engine/Sprites.h"
#include "game/ScreenLamps.h"
#include "support/GlTestContext.h"

namespace {

// Every test starts and ends with the lamp table reset, so lamps lit, flashing or glowing in one
// test never carry into the next; the fast-mode state is reset before each test as well.
class ScreenLamps : public testing::Test {
 protected:
  void SetUp() override {
    ResetFastModeState();
    ResetScreenLampsForTest();
  }
  void TearDown() override { ResetScreenLampsForTest(); }
};

// Entry 0 is left out because the loop reads from entry 1. The 119 entries after it hold ids 1 to
// 101 and then 108 to 125, so ids 102 to 107 have no entry.
TEST_F(ScreenLamps, TableHoldsTheGivenLamps) {
  std::vector<int> ids;
  for (int i = 1; i < kScreenLampCount; ++i) ids.push_back(ScreenLampAt(i).id);
  ASSERT_EQ(ids.size(), 119u);
  for (int i = 0; i < 101; ++i) EXPECT_EQ(ids[i], i + 1);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(ids[101 + i], 108 + i);
  // glowOrCell holds the reel-window cell for rows with flags 2. For rows with flags 1 it holds
  // the glow slot: lamp 80 has 4, the slot the glow test reads with GetLampGlowValue(4).
  struct Row {
    int id, screen, x, y, sprite, flags, glowOrCell;
  } rows[] = {
      {1, 0, 0, 0, -1, 2, 0},       {4, 0, 0, 0, -1, 2, 1},        {12, 0, 0, 0, -1, 2, 11},
      {13, 1, 0, 0, -1, 2, 1},      {14, 0, 90, 321, 3, 0, 0},     {19, 0, 1497, 159, 8, 0, 0},
      {23, 0, 1013, 792, 30, 0, 0}, {24, 0, 895, 764, 9, 0, 0},    {32, 0, 1746, 19, 119, 0, 0},
      {35, 1, 1736, 467, 122, 0, 0}, {37, 0, 1594, 0, 124, 0, 0},  {38, 1, 1775, 660, 125, 0, 0},
      {39, 1, 137, 1019, 51, 0, 0}, {56, 1, 87, 98, 68, 0, 0},     {58, 1, 328, 35, 70, 0, 0},
      {71, 1, 1395, 61, 107, 0, 0}, {75, 1, 1085, 417, 128, 0, 0}, {76, 1, 1240, 840, 71, 1, 0},
      {80, 1, 792, 854, 75, 1, 4},  {99, 1, 1254, 728, 94, 1, 23}, {101, 1, 944, 541, 127, 0, 0},
      {111, 1, 982, 274, 111, 0, 0}, {112, 0, 51, 924, 43, 0, 0},  {125, 0, 523, 15, 40, 0, 0},
  };
  for (const Row& r : rows) {
    const ScreenLamp& lamp = ScreenLampAt(FindScreenLamp(r.id));
    EXPECT_EQ(lamp.id, r.id);
    EXPECT_EQ(lamp.screen, r.screen) << r.id;
    EXPECT_EQ(lamp.x, r.x) << r.id;
    EXPECT_EQ(lamp.y, r.y) << r.id;
    EXPECT_EQ(lamp.onSprite, r.sprite) << r.id;
    EXPECT_EQ(lamp.offSprite, -1) << r.id;
    EXPECT_EQ(lamp.flags, r.flags) << r.id;
    EXPECT_EQ(lamp.glowOrCell, r.glowOrCell) << r.id;
    EXPECT_EQ(lamp.alpha, 0.0f) << r.id;
  }
  // Lamps 1 to 12 run down each reel in turn, while cells run across the rows (cell = row × 4 +
  // reel). For example, lamp 5 is reel 1, row 1 counting from 0, so its cell is 5.
  const int cells[12] = {0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11};
  for (int id = 1; id <= 12; ++id) EXPECT_EQ(ScreenLampAt(FindScreenLamp(id)).glowOrCell, cells[id - 1]);
  // FindScreenLamp answers 0, the spare entry, for id 0, for the absent ids 102 to 107 and for
  // 126, which is past the table.
  for (int id : {0, 102, 103, 104, 105, 106, 107, 126}) EXPECT_EQ(FindScreenLamp(id), 0) << id;
}

// One row: a lamp, what is done to it, the time that passes, what it shows.
struct LampCase {
  const char* name;
  uint16_t id;
  void (*act)(uint16_t id);
  float seconds;  // in frames of 0.01 s
  bool lit;
  float alpha;
};

TEST_F(ScreenLamps, SwitchingTable) {
  // The case names read the flash byte this way: the low five bits pick the clock (2 here; 5 and
  // 31 name none, leaving the lamp dark) and 0x80 and 0x20 each invert the phase, cancelling when
  // both are set. The Set calls leave alpha at 1, while ScreenLampOn and ScreenLampFlash leave it
  // at 0. AllLampsOff and SetAllLampsAlpha stop short of lamps 120 to 125.
  const LampCase cases[] = {
      {"SetLampOn shows the lamp", 24, [](uint16_t id) { SetLampOn(id); }, 0.0f, true, 1.0f},
      {"ScreenLampOn alone stays invisible", 24, [](uint16_t id) { ScreenLampOn(id); }, 0.0f, true, 0.0f},
      {"off keeps the alpha", 24, [](uint16_t id) { SetLampOn(id); SetLampOff(id); }, 0.0f, false, 1.0f},
      {"dim alpha", 60, [](uint16_t id) { SetLampDimAlpha(id); ScreenLampOn(id); }, 0.0f, true, 0.5f},
      {"percent", 60, [](uint16_t id) { SetLampAlphaPercent(id, 30); }, 0.0f, false, 0.3f},
      {"0x82 lit at phase 0", 30, [](uint16_t id) { SetLampFlash(id, 0x82); }, 0.0f, true, 1.0f},
      {"0x82 dark after 0.2 s", 30, [](uint16_t id) { SetLampFlash(id, 0x82); }, 0.205f, false, 1.0f},
      {"0x82 lit again after 0.4 s", 30, [](uint16_t id) { SetLampFlash(id, 0x82); }, 0.405f, true, 1.0f},
      {"rate 2 dark at phase 0", 30, [](uint16_t id) { SetLampFlash(id, 2); }, 0.0f, false, 1.0f},
      {"rate 2 lit after 0.2 s", 30, [](uint16_t id) { SetLampFlash(id, 2); }, 0.205f, true, 1.0f},
      {"0x20 inverts like 0x80", 30, [](uint16_t id) { ScreenLampFlash(id, 0x22); }, 0.0f, true, 0.0f},
      {"0xA2 inverts twice", 30, [](uint16_t id) { ScreenLampFlash(id, 0xA2); }, 0.0f, false, 0.0f},
      {"clock 5 names no clock", 30, [](uint16_t id) { ScreenLampFlash(id, 0x85); }, 0.5f, false, 0.0f},
      {"clock 31 names no clock", 30, [](uint16_t id) { ScreenLampFlash(id, 0x3F); }, 0.5f, false, 0.0f},
      {"stop flashing", 30, [](uint16_t id) { SetLampFlash(id, 0x80); StopFlashingLamps(); }, 0.3f, false, 1.0f},
      {"all off spares 120-125", 121, [](uint16_t id) { SetLampOn(id); AllLampsOff(); }, 0.0f, true, 1.0f},
      {"all off reaches 119", 119, [](uint16_t id) { SetLampOn(id); AllLampsOff(); }, 0.0f, false, 1.0f},
      {"all alpha spares 120-125", 125, [](uint16_t) { SetAllLampsAlpha(100); }, 0.0f, false, 0.0f},
      {"all alpha 40", 119, [](uint16_t) { SetAllLampsAlpha(40); }, 0.0f, false, 0.4f},
  };
  for (const LampCase& c : cases) {
    // Each case starts from a reset table, so an earlier case's flash clock or alpha cannot leak
    // in.
    ResetScreenLampsForTest();
    c.act(c.id);
    // Rounds the time to whole 0.01 s frames. For example, 0.205 s gives 20.5 + 0.5 = 21 updates,
    // one frame past a 0.2 s toggle, so a toggle landing one frame late still counts.
    for (int frame = 0; frame < static_cast<int>(c.seconds * 100.0f + 0.5f); ++frame) UpdateScreenLamps(0.01f);
    EXPECT_EQ(IsLampLit(c.id), c.lit) << c.name;
    EXPECT_FLOAT_EQ(GetLampAlpha(c.id), c.alpha) << c.name;
  }
}

// SetLampOn with an id that has no entry falls on entry 0, the spare, through FindScreenLamp
// answering 0.
TEST_F(ScreenLamps, UnknownIdsOnlyTouchTheSpare) {
  for (uint16_t id = 102; id <= 107; ++id) SetLampOn(id);
  EXPECT_EQ(ScreenLampAt(0).lit, 1);
  for (int i = 1; i < kScreenLampCount; ++i) EXPECT_EQ(ScreenLampAt(i).lit, 0) << i;
  const int list[] = {102, 103, 104, 105, 107, 0};
  // The list is read up to its 0, and each unknown id again lands only on the spare.
  ScreenLampsOnList(list);
  for (int i = 1; i < kScreenLampCount; ++i) EXPECT_EQ(ScreenLampAt(i).lit, 0) << i;
  const int real[] = {24, 30, 0, 31};
  ScreenLampsOnList(real);
  EXPECT_TRUE(IsLampLit(24));
  EXPECT_TRUE(IsLampLit(30));
  EXPECT_FALSE(IsLampLit(31)) << "the list ends at 0";
}

TEST_F(ScreenLamps, FlashClockToggleFollowsItsHalfPeriod) {
  SetLampFlash(30, 0x82);
  std::vector<int> toggles;
  bool last = IsLampLit(30);
  for (int frame = 1; frame <= 100; ++frame) {
    UpdateScreenLamps(0.01f);
    // With 0x82 the lamp is lit exactly when clock 2's phase is 0, the inverse of plain rate 2,
    // which is dark at phase 0.
    EXPECT_EQ(IsLampLit(30), GetFlashClockPhase(2) == 0) << frame;
    if (IsLampLit(30) != last) toggles.push_back(frame);
    last = IsLampLit(30);
  }
  // 0.2 s half period: toggles at 0.2, 0.4, 0.6, 0.8 and 1.0 s (float steps
  // may land one frame late).
  ASSERT_EQ(toggles.size(), 5u);
  for (size_t i = 0; i < toggles.size(); ++i) EXPECT_NEAR(toggles[i], 20 * static_cast<int>(i + 1), 1);
}

TEST_F(ScreenLamps, GlowShrinksFromOnePointTwoOverAQuarterSecond) {
  // With glow switched off, a lit lamp's glow value stays at 1.0.
  SetLampOn(80);  // glow off: no glow
  EXPECT_FLOAT_EQ(GetLampGlowValue(4), 1.0f);
  SetLampGlow(true);
  SetLampOn(80);
  EXPECT_FLOAT_EQ(GetLampGlowValue(4), 1.2f);
  // The glow falls linearly from 1.2 to 1.0 over 0.25 s. After 0.125 s it reads 1.2 − 0.2 × 0.5 =
  // 1.1. After 0.225 s it reads 1.2 − 0.2 × 0.9 = 1.02. After 0.255 s it is held at 1.0.
  UpdateScreenLamps(0.125f);
  EXPECT_NEAR(GetLampGlowValue(4), 1.1f, 1e-4);
  UpdateScreenLamps(0.1f);
  EXPECT_NEAR(GetLampGlowValue(4), 1.02f, 1e-4);
  UpdateScreenLamps(0.03f);
  EXPECT_FLOAT_EQ(GetLampGlowValue(4), 1.0f);
  // A glow stopped early keeps its elapsed time: the next glow goes on from there.
  SetLampOn(80);
  UpdateScreenLamps(0.1f);
  SetLampOff(80);
  EXPECT_FLOAT_EQ(GetLampGlowValue(4), 1.0f);
  SetLampOn(80);
  // Relit, the lamp reads 1.2 at once. The next 0.1 s brings it to 1.04, the value at 0.2 s, so
  // the 0.1 s before the lamp went off still counts.
  EXPECT_FLOAT_EQ(GetLampGlowValue(4), 1.2f);
  UpdateScreenLamps(0.1f);
  EXPECT_NEAR(GetLampGlowValue(4), 1.04f, 1e-4) << "0.2 s of the 0.25 s gone";
  // 0.26 s in total is past the 0.25 s glow, so the value is held at 1.0.
  UpdateScreenLamps(0.06f);
  EXPECT_FLOAT_EQ(GetLampGlowValue(4), 1.0f);
}

// --- Drawing ----------------------------------------------------------------------------

class LampDrawing : public ScreenLamps {
 protected:
  // A 1920 × 1080 window with scale 1 and no size difference makes screen coordinates equal to the
  // pixel coordinates read back from the frame.
  void SetUp() override {
    ScreenLamps::SetUp();
    ASSERT_TRUE(gl.ok());
    WindowWidth = 1920;
    WindowHeight = 1080;
    WindowSizeDiffers = false;
    WindowScaleX = WindowScaleY = 1.0f;
    WindowAspect = 1080.0f / 1920.0f;
    gl.SetupScreenState();
  }
  void ClearWhite() {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // Takes the top byte of the packed pixel, which these tests read as the red channel.
  int Red(int x, int y) { return static_cast<int>(gl.PixelAt(x, y) >> 24); }

  GlTestContext gl{1920, 1080};
};

// Black at alpha 0.4 over white leaves 255 × 0.6 = 153 in red. The window starts at (459, 105)
// with 250-pixel cells, so +125 samples each cell's centre.
TEST_F(LampDrawing, UnlitReelWindowLampsShadeTheirCells) {
  // Every main lamp unlit: all twelve cells darkened by black at 0.4.
  ClearWhite();
  DrawReelWindowShades(12, 0);
  for (int reel = 0; reel < 4; ++reel) {
    for (int row = 0; row < 3; ++row) {
      EXPECT_NEAR(Red(459 + 250 * reel + 125, 105 + 250 * row + 125), 153, 2) << reel << "," << row;
    }
  }
  EXPECT_EQ(Red(450, 300), 255) << "left of the window";
  EXPECT_EQ(Red(600, 870), 255) << "below the window";

  // Lamp 5 lit clears reel 2, row 2 only.
  SetLampOn(5);
  ClearWhite();
  DrawReelWindowShades(12, 0);
  // Cell 5 is the second reel's second row, at (709, 355). Both its centre and a point 2 pixels
  // inside its corner are white, so the whole cell is cleared.
  EXPECT_EQ(Red(709 + 125, 355 + 125), 255);
  EXPECT_EQ(Red(709 + 2, 355 + 2), 255);
  EXPECT_NEAR(Red(709 + 125, 105 + 125), 153, 2) << "row 1 of reel 2";
  EXPECT_NEAR(Red(959 + 125, 355 + 125), 153, 2) << "row 2 of reel 3";

  // The count limits the lamps: only lamp 1 (cell 0) with a count of 1.
  ClearWhite();
  // With a count of 1 only lamp 1 is considered: cell 0 is shaded, and cell 4 (lamp 2) stays white
  // even though lamp 2 is unlit.
  DrawReelWindowShades(1, 0);
  EXPECT_NEAR(Red(459 + 125, 105 + 125), 153, 2);
  EXPECT_EQ(Red(459 + 125, 355 + 125), 255);
}

TEST_F(LampDrawing, HiloShadeOnTheTopScreen) {
  ClearWhite();
  DrawReelWindowShades(1, 1);
  // The top screen's table has a single 170-pixel square at (878, 369). It is shaded near its
  // corner as well as at its centre, and lamp 13 clears it below.
  EXPECT_NEAR(Red(878 + 85, 369 + 85), 153, 2);
  EXPECT_NEAR(Red(878 + 2, 369 + 2), 153, 2);
  EXPECT_EQ(Red(878 + 85, 369 + 175), 255) << "170 high";
  EXPECT_EQ(Red(878 + 175, 369 + 85), 255) << "170 wide";
  EXPECT_EQ(Red(709 + 10, 105 + 10), 255) << "not the main table's point 1";
  SetLampOn(13);
  ClearWhite();
  DrawReelWindowShades(1, 1);
  EXPECT_EQ(Red(878 + 85, 369 + 85), 255);
  ClearWhite();
  DrawReelWindowShades(1, 0);
  EXPECT_NEAR(Red(459 + 125, 105 + 125), 153, 2) << "the bottom screen's first lamp is lamp 1";
}

// A loaded white sprite of its own texture, like a sheet sprite.
void MakeWhiteSprite(int id, int w, int h) {
  ASSERT_TRUE(CreateSprite(id, 1, w, h, 0, 0, 0, 0, 1.0f, 1.0f));
  const uint8_t px[4] = {255, 255, 255, 255};
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  Sprite* sprite = GetSprite(id);
  sprite->textures[0] = t;
  sprite->loaded = 1;
}

// Sprites 9 and 75 are the on-sprites of lamps 24 and 80 in the table. Lamp 24's 130 × 36 sprite
// sits at (895, 764), so (955, 782) is its middle.
TEST_F(LampDrawing, SpriteLampsDrawWhenLitWithTheirAlphaAndGlow) {
  CreateRenderTargets(1);
  SetCurrentScreen(0);
  ASSERT_FALSE(LoadSpriteList(nullptr, 0, 130));
  MakeWhiteSprite(9, 130, 36);
  MakeWhiteSprite(75, 100, 100);
  auto black = [&] {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  };
  // ScreenLampOn lights the lamp but leaves alpha 0, so nothing is drawn.
  ScreenLampOn(24);
  black();
  DrawScreenLamps(0);
  EXPECT_EQ(Red(895 + 60, 764 + 18), 0) << "alpha 0: invisible";
  SetLampOn(24);
  black();
  DrawScreenLamps(0);
  EXPECT_EQ(Red(895 + 60, 764 + 18), 255);
  // 893 lies just left of the sprite's left edge at 895, so it stays black.
  EXPECT_EQ(Red(895 - 2, 764 + 18), 0);
  SetLampDimAlpha(24);
  black();
  DrawScreenLamps(0);
  // Dim alpha 0.5 over black gives about 128.
  EXPECT_NEAR(Red(895 + 60, 764 + 18), 128, 2);
  SetLampOff(24);
  black();
  DrawScreenLamps(0);
  EXPECT_EQ(Red(895 + 60, 764 + 18), 0);

  // Lamp 80 is a top-screen lamp: only its screen's pass draws it, scaled
  // by its glow.
  SetLampGlow(true);
  SetLampOn(80);
  black();
  DrawScreenLamps(0);
  EXPECT_EQ(Red(792 + 50, 854 + 50), 0);
  DrawScreenLamps(1);
  EXPECT_EQ(Red(792 + 50, 854 + 50), 255);
  // Drawing sets the sprite's scale from the glow, 1.2 right after the lamp lights.
  EXPECT_FLOAT_EQ(GetSprite(75)->scaleX, 1.2f);
  // 0.3 s is past the 0.25 s glow, so the next draw puts the scale back to 1.0.
  UpdateScreenLamps(0.3f);
  DrawScreenLamps(1);
  EXPECT_FLOAT_EQ(GetSprite(75)->scaleY, 1.0f);
  // Sprites and render targets are freed, and then the test context is made current again.
  FreeAllSprites();
  DestroyRenderTargets();
  gl.MakeCurrent();
}

}  // namespace
