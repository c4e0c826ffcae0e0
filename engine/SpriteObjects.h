#pragma once
// Sprite objects (a sprite placed in the scene with its own lamp behaviour)
// and frame animations (a sequence of sprite ids shown in turn).
#include <cstdint>

#include "engine/GameTimer.h"
#include "engine/LampState.h"

class VideoPlayer;

class FrameAnimation {
 public:
  FrameAnimation();
  ~FrameAnimation();
  FrameAnimation(const FrameAnimation&) = delete;
  FrameAnimation& operator=(const FrameAnimation&) = delete;

  void Draw(float r, float g, float b, float a);

  static constexpr uint16_t kVisible = 0x1;
  static constexpr uint16_t kMirrorX = 0x4;
  static constexpr uint16_t kMirrorY = 0x8;
  static constexpr uint16_t kCentre = 0x40;
  static constexpr uint16_t kFinished = 0x1000 | 0x2000;

  GameTimer frameTimer;
  float x = 0.0f, y = 0.0f;
  float drawX = 0.0f, drawY = 0.0f;
  float sizeOverrideX = 1.0f, sizeOverrideY = 1.0f;
  int sizeOverride = 0;
  int mirrorOffset = 0;
  int* frameList = nullptr;
  int frameIndex = 0;
  uint16_t flags = 0;
  int* baseFrame = nullptr;
  uint8_t ownsLists = 0;  // frameList and baseFrame were made with new[]
};

class SpriteObject {
 public:
  SpriteObject(int x, int y, int reelIndex, bool centre);
  ~SpriteObject();

  void Reset();
  void SetSprite(int id);
  void CentreOn(int id);
  void SetSymbol(int value) { symbol = value; }
  int GetSymbol() const { return symbol; }
  void SetOverlay(int value) { overlay = value; }
  int GetOverlay() const { return overlay; }
  uint8_t IsLocked() const { return locked; }
  void GetPosition(int* x, int* y) const;
  void Draw(float alpha);

  float scale = 1.0f;
  float offsetX = 0.0f, offsetY = 0.0f;
  float baseX = 0.0f, baseY = 0.0f;
  int reelIndex = 0;
  int symbol = 0;
  int sprite = 0;
  int overlay = 0;
  uint8_t locked = 0;
  uint8_t scaleA = 0, scaleB = 0;
  LampState lampState = 1;
  float pulseMinimum = 0.4f;
  float fixedAlpha = 1.0f;
  uint8_t centre = 0;
  float drawX = 0.0f, drawY = 0.0f;
  GameTimer timers[3];
  FrameAnimation* animation = nullptr;
  VideoPlayer* video = nullptr;
};

// The pulse alpha of a lamp state: a triangle wave between minimum and 1.0 on
// pulse clock (state & 7); bit 0x80 inverts the direction.
float PulseFactor(LampState state, float minimum);

