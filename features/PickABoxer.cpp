// PICK A BOXER: the shuffle and the prize draw, the picking with its pulse and
// automatic pick, the reveal, TAKE IT / LEAVE IT and the pay-out, its bottom
// screen and its two touch buttons.
#include "features/PickABoxer.h"

#include <cmath>

#include "engine/FastMode.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Screens.h"
#include "engine/Sound.h"
#include "engine/Sprites.h"
#include "engine/StripFont.h"
#include "engine/TouchButtons.h"
#include "features/Board.h"
#include "features/FeatureSounds.h"
#include "features/PunchPick.h"
#include "game/FeatureState.h"
#include "game/GameOpen.h"
#include "game/LampGroups.h"
#include "game/MainGame.h"
#include "game/Reels.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"

const BoxerSlotPlace BoxerSlotPlaces[kBoxerSlots] = {
    {320, 400, 1.0f}, {640, 400, 1.0f}, {960, 400, 1.0f}, {1280, 400, 1.0f}, {1600, 400, 1.0f},
    {320, 724, 1.0f}, {640, 724, 1.0f}, {960, 724, 1.0f}, {1280, 724, 1.0f}, {1600, 724, 1.0f},
};

const int BoxerPrizeValues[kBoxerPrizeCount] = {
    100, 100, 100, 100, 100, 120, 120, 120, 120, 120, 140, 140, 140, 140, 140, 160, 160, 160,
    160, 160, 180, 180, 180, 180, 180, 200, 200, 200, 200, 200, 220, 220, 220, 220, 220, 240,
    240, 240, 240, 240, 260, 260, 260, 260, 260, 280, 280, 280, 280, 280, 300, 300, 300, 340,
    300, 320, 320, 320, 360, 320, 340, 340, 300, 340, 380, 360, 400, 320, 360, 360, 380, 380,
    380, 340, 380, 360, 400, 400, 400, 400, 500, 600, 700, 800, 900, 1000, 2000, 3000, 4000, 5000,
};

int16_t BoxerSlots[kBoxerSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
StateVar PickABoxerState;

namespace {

// --- Module state ------------------------------------------------------------
constexpr int kBackgroundSprite = 129;
constexpr int kTitleSprite = 132;
constexpr int kPortraitSprite = 134;  // + boxer
constexpr int kTakeButton = 14;
constexpr int kLeaveButton = 15;
constexpr int kStencilFontSlot = 8;
constexpr int kAutoPickPress = 6;  // the board's COLLECT
constexpr int kAutoSlots = 3;
constexpr float kPressSeconds = 0.1f;
constexpr int kRichDraw = 200;        // a below this reaches the big prizes
constexpr int kCommonPrizes = 80;
constexpr int kRedrawBelow = 500;
constexpr int kRedrawChance = 10;
constexpr int kPrizeDrawLimit = 10000;
constexpr int kAmountAboveCentre = 40;
constexpr int kBottomMargin = 65;
constexpr int kDesignWidth = 1920;
constexpr int kDesignHeight = 1080;
constexpr float kBlinkSeconds = 0.2f;
constexpr float kCycleSeconds = 1.5f;
constexpr float kPulseSeconds = 0.6f;
constexpr float kRevealSeconds = 1.0f;
constexpr float kAnswerSeconds = 0.5f;
constexpr float kEndSeconds = 1.0f;
constexpr float kPulseDepth = 0.03f;
constexpr float kRevealShrink = 0.8f;

enum Take { kNoPick = -1, kLeave = 0, kTake = 1 };

int pick = kNoPick;
uint32_t prize = 0;
int boxersLeft = 0;
int autoCounter = 0;
int pulsePhase = 0;
float pulseScale = 1.0f;
bool blink = false;
int revealSlot = -1;
int revealSprite = -1;  // -1: the slot was already empty
float revealScale = 1.0f;
float revealAlpha = 1.0f;
bool revealing = false;
char amount[kPickMoneySize] = {};
int amountSlotX = 0, amountSlotY = 0;
int amountBottomX = 0, amountBottomY = 0;
bool bottomText = false;
BoxerHitRect hitRects[kBoxerSlots] = {};
GameTimer pickTimer, blinkTimer, cycleTimer, pulseTimer, revealTimer;

enum BoxerSound { kMusic, kTakeOrLeave, kReveal, kCollect, kHesOut, kCorrect, kBoxerSoundCount };
const char* const kSoundNames[kBoxerSoundCount] = {
    "Sounds\\PickABoxerFeature.wav", "Sounds\\Bonus03.wav", "Sounds\\ParrotTrans.wav",
    "Sounds\\Collect.wav",           "Sounds\\HesOut01.wav", "Sounds\\Correct.wav",
};
SoundId sounds[kBoxerSoundCount] = {};
const SoundList soundList{kSoundNames, sounds, kBoxerSoundCount};

void PlayLooped(int index) {
  StopSound(sounds[index]);
  SetSoundLooping(sounds[index], true);
  PlaySound(sounds[index]);
}

StripFont* Stencil() { return GetGameStripFont(kStencilFontSlot); }

// A portrait's drawn size times the slot's scale, halved (truncated).
int HalfWidth(int boxer, float scale) {
  return static_cast<int>(static_cast<float>(GetSpriteWidth(kPortraitSprite + boxer)) * scale) / 2;
}
int HalfHeight(int boxer, float scale) {
  return static_cast<int>(static_cast<float>(GetSpriteHeight(kPortraitSprite + boxer)) * scale) / 2;
}

// A portrait centred on its slot at the given scale and alpha.
void DrawPortrait(int sprite, int slot, float scale, float alpha) {
  const int cx = ScalePosX(BoxerSlotPlaces[slot].x);
  const int cy = ScalePosY(BoxerSlotPlaces[slot].y);
  SetSpriteScale(sprite, scale, scale);
  // The quad scales about its centre.
  DrawSpriteColour(sprite, cx - GetSpriteWidth(sprite) / 2, cy - GetSpriteHeight(sprite) / 2, 1.0f, 1.0f, 1.0f,
                   alpha);
  SetSpriteScale(sprite, 1.0f, 1.0f);
}

// Every 0.6 s the phase moves on; the scale rises, falls, falls and rises
// again across the four phases.
void Pulse(float dt) {
  if (!pulseTimer.Tick(dt)) {
    pulsePhase = (pulsePhase + 1) % 4;
    pulseTimer.Start(kPulseSeconds);
  }
  const float t = pulseTimer.Progress();
  switch (pulsePhase) {
    case 0: pulseScale = 1.0f + kPulseDepth * t; break;
    case 1: pulseScale = 1.0f + kPulseDepth - kPulseDepth * t; break;
    case 2: pulseScale = 1.0f - kPulseDepth * t; break;
    default: pulseScale = 1.0f - kPulseDepth + kPulseDepth * t; break;
  }
}

void Start() {
  WinMeterValue = 0;
  LampGroup::Off(BoardPathLamps, BoardPosition);
  PickABoxer::DrawPrize();
  PickABoxerState.Goto(1);
  PickABoxer::SetUpButtons(false, false);
  pick = kNoPick;
  autoCounter = 0;
  pickTimer.Start(PickABoxer::kFirstPickSeconds);
  blinkTimer.Start(kBlinkSeconds);
  cycleTimer.Start(kCycleSeconds);
  SetMainReelsShown(false);
  SetMainScreenShown(false);
  PickABoxer::Shuffle();
  boxersLeft = kBoxerSlots;
  bottomText = false;
  PickABoxer::SetUpButtons(false, true);
  blink = true;
  pulseScale = 1.0f;
  revealScale = 1.0f;
}

void Picking(float dt, bool entered) {
  if (entered) {
    PlayLooped(kMusic);
    pulseTimer.Start(kPulseSeconds);
    pulsePhase = 0;
    pulseScale = 1.0f;
  }
  pickTimer.Tick(dt);
  // A touched slot stands; the automatic pick is for none.
  if (pick == kNoPick && (pickTimer.IsDone() || IsButtonInputClosed(kButtonCollect) ||
                          ButtonPressed == kAutoPickPress || IsFastMode())) {
    pick = autoCounter;
  }
  if (pick == kNoPick) {
    Pulse(dt);
    if (!blinkTimer.Tick(dt)) {
      blink = !blink;
      blinkTimer.Start(kBlinkSeconds);
    }
    if (!cycleTimer.Tick(dt)) {
      autoCounter = (autoCounter + 1) % kAutoSlots;
      cycleTimer.Start(kCycleSeconds);
    }
    return;
  }
  PickABoxerState.Goto(2);
  SetButtonLampOn(kButtonCollect);
  WinMeterValue = static_cast<int32_t>(prize);
  StopSound(sounds[kMusic]);
  revealTimer.Start(kRevealSeconds);
}

void Reveal(float dt, bool entered) {
  if (entered) {
    revealSlot = pick;
    FormatPickMoney(amount, static_cast<int>(prize));
    StripFont* font = Stencil();
    const int width = font != nullptr ? font->GetTextWidth(amount) : 0;
    amountSlotX = ScalePosX(BoxerSlotPlaces[revealSlot].x) - width / 2;
    amountSlotY = ScalePosY(BoxerSlotPlaces[revealSlot].y - kAmountAboveCentre);
    // An automatic pick may name a slot already emptied: its amount shows
    // there with no portrait.
    const int boxer = BoxerSlots[revealSlot];
    revealSprite = boxer >= 0 ? kPortraitSprite + boxer : -1;
    BoxerSlots[revealSlot] = -1;
    revealing = true;
    revealScale = 1.0f;
    revealAlpha = 1.0f;
    --boxersLeft;
    StopSound(sounds[kReveal]);
    PlaySound(sounds[kReveal]);
  }
  if (revealTimer.Tick(dt)) {
    const float t = revealTimer.Progress();
    revealScale = 1.0f - kRevealShrink * t;
    revealAlpha = 1.0f - std::sin(t);
    return;
  }
  revealAlpha = 0.0f;
  PickABoxerState.Goto(3);
}

void ShowAmount(float dt) {
  if (cycleTimer.Tick(dt)) return;
  PickABoxer::SetUpButtons(false, false);
  if (revealing) {
    revealing = false;
    cycleTimer.Start(kCycleSeconds);
    StripFont* font = Stencil();
    const int width = font != nullptr ? font->GetTextWidth(amount) : 0;
    const int height = font != nullptr ? font->GetHeight() : 0;
    amountBottomX = (ScalePosX(kDesignWidth) - width) / 2;
    amountBottomY = ScalePosY(kDesignHeight) - (height + ScalePosY(kBottomMargin));
    bottomText = true;
    return;
  }
  PickABoxerState.Goto(boxersLeft <= 0 ? 6 : 4);
}

void TakeOrLeave(float dt, bool entered) {
  if (entered) {
    pickTimer.Start(PickABoxer::kTakeOrLeaveSeconds);
    PickABoxer::SetUpButtons(true, false);  // the pick still names the slot: they flash
    pick = kNoPick;
    PlayLooped(kTakeOrLeave);
  }
  pickTimer.Tick(dt);
  if (pick == kNoPick) {
    if (IsFastMode()) {
      pick = prize > static_cast<uint32_t>(SimTakeThreshold) ? kTake : kLeave;
    } else if (pickTimer.IsDone()) {
      pick = kLeave;
    }
  }
  if (pick == kNoPick) return;
  StopSound(sounds[kTakeOrLeave]);
  cycleTimer.Start(kAnswerSeconds);
  PickABoxerState.Goto(5);
  if (pick == kTake) {
    SetButtonLampOff(kLeaveButton);
    SetButtonLampOn(kTakeButton);
    PlaySound(sounds[kCollect]);
  } else {
    SetButtonLampOn(kLeaveButton);
    SetButtonLampOff(kTakeButton);
    PlaySound(sounds[kHesOut]);
  }
}

void Answer(float dt) {
  if (cycleTimer.Tick(dt)) return;
  if (pick == kTake) {
    PickABoxerState.Goto(6);
  } else {
    PickABoxer::DrawPrize();
    PickABoxerState.Goto(1);
    pick = kNoPick;
    bottomText = false;
  }
  PickABoxer::SetUpButtons(false, false);
}

void EndSound(float dt, bool entered) {
  if (entered) {
    PickABoxer::SetUpButtons(false, false);
    cycleTimer.Start(kEndSeconds);
    PlaySound(sounds[kCorrect]);
  }
  if (cycleTimer.Tick(dt)) return;
  PickABoxerState.Goto(7);
}

void End() {
  WinValue = WinMeterValue;
  for (int16_t& boxer : BoxerSlots) boxer = -1;
  bottomText = false;
  PickABoxerState.Goto(0);
  SetMainReelsShown(true);
  SetMainScreenShown(true);
  PickABoxer::SetUpButtons(false, true);
}

}  // namespace

namespace PickABoxer {

void LoadSounds() {
  PickABoxerState = StateVar();
  pick = kNoPick;
  LoadSoundList(soundList);
}

void FreeSounds() { FreeSoundList(soundList); }

bool Run(float dt) {
  const bool entered = PickABoxerState.Entered();
  switch (PickABoxerState.Poll()) {
    case 0: Start(); break;
    case 1: Picking(dt, entered); break;
    case 2: Reveal(dt, entered); break;
    case 3: ShowAmount(dt); break;
    case 4: TakeOrLeave(dt, entered); break;
    case 5: Answer(dt); break;
    case 6: EndSound(dt, entered); break;
    default:
      End();
      return true;
  }
  return false;
}

void Draw() {
  if (PickABoxerState.Is(0)) return;
  // The board draws its features inside the top screen's pass; this feature
  // owns the bottom screen.
  const int previous = GetCurrentScreen();
  SelectScreen(0);
  DrawSpriteAtPos(kBackgroundSprite);
  const bool picking = PickABoxerState.Is(1);
  for (int slot = 0; slot < kBoxerSlots; ++slot) {
    if (BoxerSlots[slot] < 0) continue;
    const float scale = BoxerSlotPlaces[slot].scale * (picking ? pulseScale : 1.0f);
    DrawPortrait(kPortraitSprite + BoxerSlots[slot], slot, scale, 1.0f);
  }
  StripFont* font = Stencil();
  if (revealing) {
    StripFont::Printf(font, amountSlotX, amountSlotY, "%s", amount);
    if (revealSprite >= 0) {
      DrawPortrait(revealSprite, revealSlot, BoxerSlotPlaces[revealSlot].scale * revealScale, revealAlpha);
    }
  }
  if (bottomText) StripFont::Printf(font, amountBottomX, amountBottomY, "%s", amount);
  if (picking && blink) DrawSpriteAtPos(kTitleSprite);
  ButtonTable[kTakeButton].Draw();
  ButtonTable[kLeaveButton].Draw();
  SelectScreen(previous);
}

void Click(int x, int y) {
  if (PickABoxerState.Is(1) && pick == kNoPick) pick = SlotAt(x, y);
}

int SlotAt(int x, int y) {
  for (int slot = 0; slot < kBoxerSlots; ++slot) {
    if (BoxerSlots[slot] < 0) continue;
    const BoxerHitRect& r = hitRects[slot];
    if (r.left <= x && x <= r.right && r.top <= y && y <= r.bottom) return slot;
  }
  return kNoPick;
}

void OnButton(int button, int, int) {
  if (!IsButtonLampOn(button)) return;
  PressButton(button, kPressSeconds);
  if (button == kTakeButton) pick = kTake;
  if (button == kLeaveButton) pick = kLeave;
}

void SetUpButtons(bool showLamps, bool hide) {
  if (!hide) {
    ShowButton(kTakeButton);
    ShowButton(kLeaveButton);
  }
  if (!showLamps) {
    SetButtonLampOff(kTakeButton);
    SetButtonLampOff(kLeaveButton);
    if (hide) {
      HideButton(kTakeButton);
      HideButton(kLeaveButton);
    }
  } else if (pick == kNoPick) {
    SetButtonLampOff(kTakeButton);
    SetButtonLampOff(kLeaveButton);
  } else {
    SetButtonLampFlash(kTakeButton, 3);
    SetButtonLampFlash(kLeaveButton, 3 | kLampInvert);
  }
  ButtonPressed = -1;
}

void DrawPrize() {
  const int a = RandomInt(1000);
  const int entries = a < kRichDraw ? kBoxerPrizeCount : kCommonPrizes;
  for (int draws = 1;; ++draws) {
    const int i = RandomInt(entries);
    prize = static_cast<uint32_t>(BoxerPrizeValues[i >= 0 && i < entries ? i : 0]);
    if (prize >= kRedrawBelow || RandomInt(100) >= kRedrawChance) return;
    if (draws >= kPrizeDrawLimit) {
      GameLog().Printf("PICK A BOXER - DRAW LIMIT - PRIZE\n");
      return;
    }
  }
}

void Shuffle() {
  int unplaced[kBoxerSlots];
  for (int b = 0; b < kBoxerSlots; ++b) {
    unplaced[b] = b;
    SetSpriteScale(kPortraitSprite + b, 1.0f, 1.0f);
    SetSpriteAlpha(kPortraitSprite + b, 1.0f);
  }
  for (int slot = 0; slot < kBoxerSlots; ++slot) {
    const int n = kBoxerSlots - slot;
    int j = RandomInt(n);
    if (j < 0 || j >= n) j = 0;
    const int boxer = unplaced[j];
    for (int k = j; k + 1 < n; ++k) unplaced[k] = unplaced[k + 1];
    BoxerSlots[slot] = static_cast<int16_t>(boxer);
    const BoxerSlotPlace& place = BoxerSlotPlaces[slot];
    const int cx = ScalePosX(place.x);
    const int cy = ScalePosY(place.y);
    const int hw = HalfWidth(boxer, place.scale);
    const int hh = HalfHeight(boxer, place.scale);
    hitRects[slot] = {cx - hw, cy - hh, cx + hw, cy + hh};
  }
}

int Pick() { return pick; }
uint32_t Prize() { return prize; }
int BoxersLeft() { return boxersLeft; }
int AutoCounter() { return autoCounter; }
float PickTimeLeft() {
  const float left = pickTimer.duration - pickTimer.elapsed;
  return left > 0.0f ? left : 0.0f;
}
BoxerHitRect HitRect(int slot) { return slot >= 0 && slot < kBoxerSlots ? hitRects[slot] : BoxerHitRect{}; }
int RevealSprite() { return revealSprite; }
const char* AmountText() { return amount; }
bool BottomTextShown() { return bottomText; }
int AmountX() { return bottomText ? amountBottomX : amountSlotX; }
int AmountY() { return bottomText ? amountBottomY : amountSlotY; }

void ResetForTest() {
  PickABoxerState = StateVar();
  pick = kNoPick;
  prize = 0;
  boxersLeft = autoCounter = pulsePhase = 0;
  pulseScale = revealScale = revealAlpha = 1.0f;
  blink = revealing = bottomText = false;
  revealSlot = revealSprite = -1;
  amount[0] = '\0';
  for (int16_t& boxer : BoxerSlots) boxer = -1;
  for (BoxerHitRect& r : hitRects) r = {};
}

}  // namespace PickABoxer
