// Sprite objects with their lamp behaviour (on, off, flash, pulse) and frame
// animations.
#include "engine/SpriteObjects.h"

#include "engine/Engine.h"
#include "engine/FastMode.h"
#include "engine/Sprites.h"
#include "engine/VideoPlayer.h"

namespace {

// Alpha of a lamp that is off, or in the dark half of a flash.
constexpr float kUnlitAlpha = 0.4f;

// Truncates toward zero, so 12.9 gives 12 and -1.7 gives -1.
int Trunc(float v) { return static_cast<int>(v); }

}  // namespace

// Interpolates between minimum and 1.0 by the progress p of pulse clock n: rising gives minimum +
// (1 - minimum) * p, falling gives 1 - (1 - minimum) * p; with minimum 0.4 and p 0.25, rising
// gives 0.55 and falling 0.85.
float PulseFactor(LampState state, float minimum) {
  const int n = state & 7;
  // The direction comes from the phase table entry at 8 + n.
  bool rising = FlashPhase[8 + n] != 0;
  if (state & 0x80) rising = !rising;
  float p = 0.0f;
  // Only clocks 0-4 exist; a state naming 5-7 stands still at progress 0.
  if (n < kFlashClockCount) {
    const GameTimer& clock = GetPulseClock(n);
    if (clock.duration == 0.0f) {
      p = 0.0f;
    } else if (clock.elapsed >= clock.duration || (IsFastMode() && !clock.unskippable)) {
      p = 1.0f;
    } else {
      p = clock.elapsed / clock.duration;
    }
  }
  return rising ? minimum + (1.0f - minimum) * p : 1.0f - (1.0f - minimum) * p;
}

// --- FrameAnimation ---------------------------------------------------------

FrameAnimation::FrameAnimation() : frameTimer(0.0f) { frameTimer.SetUnskippable(true); }

FrameAnimation::~FrameAnimation() {
  // The lists are freed only when this animation made them; otherwise they are left to whoever
  // owns them.
  if (ownsLists) {
    delete[] frameList;
    delete[] baseFrame;
    frameList = nullptr;
    baseFrame = nullptr;
  }
  ownsLists = 0;
}

void FrameAnimation::Draw(float r, float g, float b, float a) {
  if (!(flags & kVisible)) return;
  int id;
  if (frameList) {
    // An explicit frame list wins; otherwise frames are consecutive ids from *baseFrame, so base
    // 200 with frameIndex 3 draws sprite 203.
    id = frameList[frameIndex];
  } else if (baseFrame) {
    id = *baseFrame + frameIndex;
  } else {
    return;
  }
  Sprite* sprite = GetSprite(id);
  int x = Trunc(drawX);
  uint8_t oldFlipX = 0, oldFlipY = 0;
  // Mirroring sets the shared sprite's flip flags for this one draw and restores them afterwards,
  // so other users of the same id are unaffected; a mirrored draw also moves left by mirrorOffset.
  if (sprite && (flags & kMirrorX)) {
    oldFlipX = sprite->flipX;
    sprite->flipX = 1;
    x -= mirrorOffset;
  }
  if (sprite && (flags & kMirrorY)) {
    oldFlipY = sprite->flipY;
    sprite->flipY = 1;
  }
  // The size override likewise swaps the sprite's scale in only around the draw.
  if (sprite && sizeOverride) {
    const float oldX = sprite->scaleX, oldY = sprite->scaleY;
    sprite->scaleX = sizeOverrideX;
    sprite->scaleY = sizeOverrideY;
    DrawSpriteColour(id, x, Trunc(drawY), r, g, b, a);
    sprite->scaleX = oldX;
    sprite->scaleY = oldY;
  } else {
    DrawSpriteColour(id, x, Trunc(drawY), r, g, b, a);
  }
  if (sprite && (flags & kMirrorX)) sprite->flipX = oldFlipX;
  if (sprite && (flags & kMirrorY)) sprite->flipY = oldFlipY;
}

// --- SpriteObject -----------------------------------------------------------

SpriteObject::SpriteObject(int x, int y, int reel, bool centreOn) {
  // Reset runs first so every field has its default before the position and reel are set.
  Reset();
  baseX = drawX = static_cast<float>(x);
  baseY = drawY = static_cast<float>(y);
  reelIndex = reel;
  centre = centreOn ? 1 : 0;
}

SpriteObject::~SpriteObject() = default;

void SpriteObject::Reset() {
  scale = 1.0f;
  offsetX = offsetY = 0.0f;
  baseX = baseY = 0.0f;
  reelIndex = 0;
  locked = 0;
  scaleA = scaleB = 0;
  lampState = 1;
  pulseMinimum = 0.4f;
  fixedAlpha = 1.0f;
  centre = 0;
  drawX = drawY = 0.0f;
  animation = nullptr;
  video = nullptr;
}

void SpriteObject::SetSprite(int id) {
  sprite = id;
  if (centre) CentreOn(id);
}

void SpriteObject::CentreOn(int id) {
  if (centre) {
    // Width and height are halved as integers, so a 101-pixel sprite shifts by 50.
    drawX = baseX - static_cast<float>(GetSpriteWidth(id) / 2);
    drawY = baseY - static_cast<float>(GetSpriteHeight(id) / 2);
  } else {
    drawX = baseX;
    drawY = baseY;
  }
}

void SpriteObject::GetPosition(int* x, int* y) const {
  if (x) *x = Trunc(drawX + offsetX);
  if (y) *y = Trunc(drawY + offsetY);
}

void SpriteObject::Draw(float alpha) {
  bool skipVideo = false;
  if (animation) {
    // A finished animation is dropped below and the object falls back to its own sprite.
    if (!(animation->flags & FrameAnimation::kFinished)) {
      const float x = drawX + offsetX;
      const float y = drawY + offsetY;
      animation->x = x;
      animation->y = y;
      // A centred animation takes its offset from the size of sprite *baseFrame, even when a frame
      // list picks the frames.
      if ((animation->flags & FrameAnimation::kCentre) && animation->baseFrame) {
        const int base = *animation->baseFrame;
        animation->drawX = x - static_cast<float>(GetSpriteWidth(base) / 2);
        animation->drawY = y - static_cast<float>(GetSpriteHeight(base) / 2);
      } else {
        animation->drawX = x;
        animation->drawY = y;
      }
      animation->Draw(1.0f, 1.0f, 1.0f, alpha);
      return;
    }
    animation = nullptr;
    CentreOn(sprite);
    // On the draw where the animation ends, the video check is skipped and the plain sprite is
    // drawn.
    skipVideo = true;
  }
  if (video && !skipVideo) {
    if (video->IsPlaying()) {
      video->SetAlpha(alpha);
      video->DrawAt(Trunc(drawX + offsetX), Trunc(drawY + offsetY));
      return;
    }
    // A video that stopped is dropped, and the object recentres on its own sprite.
    video = nullptr;
    CentreOn(sprite);
  }
  Sprite* s = GetSprite(sprite);
  if (!s) return;
  // The scale is written into the shared sprite record; without either scale flag it is set back
  // to 1, so an earlier scaled draw does not carry over.
  if (scaleA || scaleB) {
    s->scaleX = s->scaleY = scale;
  } else {
    s->scaleX = s->scaleY = 1.0f;
  }
  // Sprite objects test off, flash, pulse, dim in that order (the touch
  // buttons use their own order).
  float a;
  const LampState st = lampState;
  if (st == 0) {
    a = kUnlitAlpha;
  } else if (st & 0x8) {
    bool on = FlashPhase[st & 7] != 0;
    if (st & 0x80) on = !on;
    a = on ? alpha : kUnlitAlpha;
  } else if (st & 0x200) {
    a = PulseFactor(st, pulseMinimum);
  } else if (st & 0x100) {
    a = fixedAlpha;
  } else {
    a = alpha;
  }
  // This alpha also stays on the shared sprite record after the draw.
  s->alpha = a;
  DrawSprite(sprite, Trunc(drawX + offsetX), Trunc(drawY + offsetY));
}
