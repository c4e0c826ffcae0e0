// Sprite objects and frame animations: lamp-state alphas, the pulse factor,
// centring, carried animations and videos.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/FastMode.h"
#include "engine/Screens.h"
#include "engine/SpriteObjects.h"
#include "engine/Sprites.h"
#include "engine/VideoPlayer.h"
#include "support/GlTestContext.h"

namespace {

// GetPulseClock hands out a const reference to a shared clock; casting that away lets tests set
// duration and elapsed directly, which is why SetUp saves and TearDown restores every clock.
GameTimer& PulseClock(int n) { return const_cast<GameTimer&>(GetPulseClock(n)); }

// Each test gets a 640 x 400 window at scale 1 and sprites 1, 2 and 3, each 100 x 80 and drawn
// from one opaque pixel of red, green and blue respectively.
class SpriteObjects : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok());
    WindowWidth = 640;
    WindowHeight = 400;
    WindowScaleX = WindowScaleY = 1.0f;
    WindowAspect = 400.0f / 640.0f;
    gl.SetupScreenState();
    // A table of 10 empty slots; ids 1 to 3 are created below and 9 stays empty for the centring
    // test.
    ASSERT_FALSE(LoadSpriteList(nullptr, 0, 10));
    for (int id = 1; id <= 3; ++id) {
      ASSERT_TRUE(CreateSprite(id, 1, 100, 80, 0, 0, 0, 0, 1, 1));
      const uint8_t px[4] = {static_cast<uint8_t>(id == 1 ? 255 : 0), static_cast<uint8_t>(id == 2 ? 255 : 0),
                             static_cast<uint8_t>(id == 3 ? 255 : 0), 255};
      Sprite* s = GetSprite(id);
      glGenTextures(1, &s->textures[0]);
      glBindTexture(GL_TEXTURE_2D, s->textures[0]);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      s->loaded = 1;
      // Marked loaded so it draws, and owning so FreeAllSprites in TearDown deletes the texture.
      s->ownsTextures = 1;
    }
    // The pulse clocks and FlashPhase are globals the tests write, so they are saved here and put
    // back in TearDown.
    for (int n = 0; n < kFlashClockCount; ++n) saved[n] = PulseClock(n);
    std::copy(FlashPhase, FlashPhase + 16, savedPhase);
  }
  void TearDown() override {
    FreeAllSprites();
    for (int n = 0; n < kFlashClockCount; ++n) {
      PulseClock(n).duration = saved[n].duration;
      PulseClock(n).elapsed = saved[n].elapsed;
      PulseClock(n).unskippable = saved[n].unskippable;
    }
    std::copy(savedPhase, savedPhase + 16, FlashPhase);
    FastMode = false;
    WindowWidth = 1920;
    WindowHeight = 1080;
    WindowAspect = 0.5625f;
  }
  // Shifts off the low byte so colours compare as 0xRRGGBB.
  uint32_t Px(int x, int y) { return gl.PixelAt(x, y) >> 8; }

  GlTestContext gl{640, 400};
  GameTimer saved[kFlashClockCount];
  uint8_t savedPhase[16];
};

TEST_F(SpriteObjects, LampStateGivesTheAlpha) {
  SpriteObject object(0, 0, 0, false);
  object.SetSprite(1);
  object.fixedAlpha = 0.6f;
  PulseClock(1).duration = 1.0f;
  // Clock 1 sits half way through a one-second period with FlashPhase[9] (8 plus the clock number)
  // rising, for the pulse cases on clock 1.
  PulseClock(1).elapsed = 0.5f;
  FlashPhase[9] = 1;
  struct Case {
    LampState state;
    uint8_t phase2;
    float alpha;
  } cases[] = {
      {0, 0, 0.4f},         {1, 0, 0.8f},          {0x100, 0, 0.6f},     {0x8 + 2, 1, 0.8f},
      {0x8 + 2, 0, 0.4f},   {0x88 + 2, 1, 0.4f},   {0x88 + 2, 0, 0.8f},  {0x200 + 1, 0, 0.7f},
      {0x10000 + 1, 0, 0.8f}, {0x108 + 2, 0, 0.4f},  // flash before dim
      {0x300 + 1, 0, 0.7f},  // pulse before dim
  };
  // The low bits pick the clock: 0x8 + 2 flashes on clock 2 and follows FlashPhase[2], 0x80
  // inverts that, so 0x88 + 2 gives 0.4 where 0x8 + 2 gives 0.8; 0x100 alone yields the object's
  // fixedAlpha of 0.6, state 1 the draw alpha 0.8 and state 0 gives 0.4.
  for (const Case& c : cases) {
    FlashPhase[2] = c.phase2;
    object.lampState = c.state;
    // Set before each draw so a Draw that changed the colour would fail the check below.
    GetSprite(1)->red = 0.25f;
    object.Draw(0.8f);
    EXPECT_FLOAT_EQ(GetSprite(1)->alpha, c.alpha) << std::hex << c.state;
    EXPECT_FLOAT_EQ(GetSprite(1)->red, 0.25f);  // only the alpha is written
  }
}

TEST_F(SpriteObjects, PulseFactorIsATriangleWave) {
  struct Case {
    LampState state;
    float duration, elapsed;
    uint8_t rising;
    float expected;
  } cases[] = {
      {0x200, 1.0f, 0.5f, 1, 0.7f},   {0x200, 1.0f, 0.5f, 0, 0.7f},  {0x200, 1.0f, 0.0f, 1, 0.4f},
      {0x200, 1.0f, 0.0f, 0, 1.0f},   {0x280, 1.0f, 0.0f, 1, 1.0f},  // inverted
      {0x280, 1.0f, 0.0f, 0, 0.4f},   {0x200, 1.0f, 2.0f, 1, 1.0f},  // past the period
      {0x200, 0.0f, 0.0f, 1, 0.4f},   // no duration: progress 0
  };
  // With floor m and progress p = elapsed / duration capped at 1, a rising phase gives m + (1 -
  // m)p and a falling one 1 - (1 - m)p: at p = 0.5 both give 0.4 + 0.6 x 0.5 = 0.7, at p = 0 they
  // give 0.4 and 1.0, and 0x80 swaps the direction.
  for (const Case& c : cases) {
    PulseClock(0).duration = c.duration;
    PulseClock(0).elapsed = c.elapsed;
    FlashPhase[8] = c.rising;
    EXPECT_FLOAT_EQ(PulseFactor(c.state, 0.4f), c.expected)
        << std::hex << c.state << " " << c.elapsed << " " << int(c.rising);
  }
  // Fast mode ends a skippable clock's period at once.
  PulseClock(4).duration = 1.0f;
  PulseClock(4).elapsed = 0.25f;
  FlashPhase[12] = 1;
  PulseClock(4).unskippable = true;
  FastMode = true;
  // Unskippable: fast mode is ignored, so progress 0.25 rising from floor 0 gives 0.25.
  EXPECT_FLOAT_EQ(PulseFactor(0x204, 0.0f), 0.25f);
  PulseClock(4).unskippable = false;
  EXPECT_FLOAT_EQ(PulseFactor(0x204, 0.0f), 1.0f);
  FastMode = false;
  // Clocks 5-7 do not exist: they stand still.
  for (int n = 5; n < 8; ++n) EXPECT_FLOAT_EQ(PulseFactor(0x200 + n, 0.4f), 1.0f);
}

TEST_F(SpriteObjects, CentringPositionAndScale) {
  SpriteObject object(500, 300, 2, true);
  EXPECT_EQ(object.reelIndex, 2);
  object.SetSprite(1);  // 100 x 80
  int x = 0, y = 0;
  object.GetPosition(&x, &y);
  // Centred, the 100 x 80 sprite's top left is (500 - 50, 300 - 40) = (450, 260).
  EXPECT_EQ(x, 450);
  EXPECT_EQ(y, 260);
  glClear(GL_COLOR_BUFFER_BIT);
  object.Draw(1.0f);
  EXPECT_EQ(Px(450, 260), 0xFF0000u);
  EXPECT_EQ(Px(449, 260), 0u);
  EXPECT_EQ(Px(549, 339), 0xFF0000u);

  object.offsetX = 10.7f;
  object.offsetY = -5.2f;
  object.GetPosition(&x, &y);
  // 450 + 10.7 and 260 - 5.2 lose their fractions, giving 460 and 254.
  EXPECT_EQ(x, 460);
  EXPECT_EQ(y, 254);

  SpriteObject plain(40, 50, 0, false);
  plain.SetSprite(2);
  plain.GetPosition(&x, &y);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 50);

  plain.scale = 0.5f;
  plain.Draw(1.0f);
  EXPECT_FLOAT_EQ(GetSprite(2)->scaleX, 1.0f);  // no scale byte set
  plain.scaleB = 1;
  plain.Draw(1.0f);
  EXPECT_FLOAT_EQ(GetSprite(2)->scaleX, 0.5f);
  EXPECT_FLOAT_EQ(GetSprite(2)->scaleY, 0.5f);

  plain.SetSymbol(7);
  plain.SetOverlay(3);
  plain.locked = 1;
  plain.Reset();
  EXPECT_EQ(plain.GetSymbol(), 7);
  EXPECT_EQ(plain.GetOverlay(), 3);
  EXPECT_EQ(plain.sprite, 2);
  EXPECT_EQ(plain.IsLocked(), 0);
  EXPECT_EQ(plain.lampState, 1);

  SpriteObject empty(0, 0, 0, true);
  empty.SetSprite(9);  // an empty slot: no size, no crash
  empty.Draw(1.0f);
}

TEST_F(SpriteObjects, FrameAnimationsMirrorAndOverrideThenHandBack) {
  int frames[2] = {1, 2};
  FrameAnimation animation;
  animation.frameList = frames;
  animation.frameIndex = 1;
  animation.drawX = 100;
  animation.drawY = 100;
  glClear(GL_COLOR_BUFFER_BIT);
  animation.Draw(1, 1, 1, 1);
  EXPECT_EQ(Px(100, 100), 0u);  // not visible
  animation.flags = FrameAnimation::kVisible | FrameAnimation::kMirrorX | FrameAnimation::kMirrorY;
  animation.mirrorOffset = 30;
  animation.sizeOverride = 1;
  animation.sizeOverrideX = 0.5f;
  animation.sizeOverrideY = 0.5f;
  animation.Draw(1, 1, 1, 1);
  // Frame 2 at x 70, scaled to 50 x 40 about its centre (120, 140).
  EXPECT_EQ(Px(96, 121), 0x00FF00u);
  EXPECT_EQ(Px(90, 121), 0u);
  // The mirror flags and size override last only for the draw: sprite 2's flips and scale read 0,
  // 0 and 1 afterwards.
  EXPECT_EQ(GetSprite(2)->flipX, 0);
  EXPECT_EQ(GetSprite(2)->flipY, 0);
  EXPECT_FLOAT_EQ(GetSprite(2)->scaleX, 1.0f);

  // Without a list the frame is base + index.
  int base = 2;
  FrameAnimation byBase;
  byBase.baseFrame = &base;
  byBase.frameIndex = 1;
  byBase.flags = FrameAnimation::kVisible | FrameAnimation::kCentre;
  SpriteObject object(300, 200, 0, false);
  object.SetSprite(1);
  object.animation = &byBase;
  glClear(GL_COLOR_BUFFER_BIT);
  object.Draw(1.0f);
  // Centred on (300, 200), the 100 x 80 box spans x 250 to 349 and y 160 to 239, so both pixels
  // fall inside it.
  EXPECT_EQ(Px(251, 161), 0x0000FFu);  // sprite 3 centred on (300, 200)
  EXPECT_EQ(Px(301, 201), 0x0000FFu);
  EXPECT_EQ(object.animation, &byBase);

  byBase.flags |= 0x1000;  // finished: dropped, the object's own sprite shows
  glClear(GL_COLOR_BUFFER_BIT);
  object.Draw(1.0f);
  EXPECT_EQ(object.animation, nullptr);
  EXPECT_EQ(Px(301, 201), 0xFF0000u);
}

// Records the alpha and position it is given and counts draws, while running decides what
// IsPlaying reports.
class FakeVideo : public VideoPlayer {
 public:
  bool IsPlaying() override { return running; }
  void SetAlpha(float a) override { alphaSet = a; }
  void DrawAt(int x, int y) override {
    drawnX = x;
    drawnY = y;
    ++draws;
  }
  bool running = true;
  float alphaSet = -1;
  int drawnX = -1, drawnY = -1, draws = 0;
};

TEST_F(SpriteObjects, CarriedVideoDrawsUntilItStops) {
  FakeVideo video;
  SpriteObject object(20, 30, 0, false);
  object.SetSprite(1);
  object.offsetX = 1.9f;
  object.video = &video;
  glClear(GL_COLOR_BUFFER_BIT);
  // While the video plays it is drawn at the object's position with the draw alpha, and the sprite
  // itself is not drawn.
  object.Draw(0.5f);
  EXPECT_EQ(video.draws, 1);
  EXPECT_FLOAT_EQ(video.alphaSet, 0.5f);
  // 20 + 1.9 loses its fraction, giving 21.
  EXPECT_EQ(video.drawnX, 21);
  EXPECT_EQ(video.drawnY, 30);
  EXPECT_EQ(Px(25, 35), 0u);
  video.running = false;
  // Once IsPlaying is false the object drops the video without drawing it again and shows its own
  // red sprite.
  object.Draw(1.0f);
  EXPECT_EQ(object.video, nullptr);
  EXPECT_EQ(video.draws, 1);
  EXPECT_EQ(Px(25, 35), 0xFF0000u);
}

}  // namespace
