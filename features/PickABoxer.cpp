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

namespace {

// Slot centres in the 1920 by 1080 design space, scaled to the screen by ScalePosX and ScalePosY:
// two rows of five, all at scale 1.
const BoxerSlotPlace BoxerSlotPlaces[kBoxerSlots] = {
    {320, 400, 1.0f}, {640, 400, 1.0f}, {960, 400, 1.0f}, {1280, 400, 1.0f}, {1600, 400, 1.0f},
    {320, 724, 1.0f}, {640, 724, 1.0f}, {960, 724, 1.0f}, {1280, 724, 1.0f}, {1600, 724, 1.0f},
};

// DrawPrize draws from the first kCommonPrizes entries, or from every entry in a rich draw.
// Entries from kCommonPrizes on can only come from a rich draw.
const int BoxerPrizeValues[kBoxerPrizeCount] = {
    100, 100, 100, 100, 100, 120, 120, 120, 120, 120, 140, 140, 140, 140, 140, 160, 160, 160,
    160, 160, 180, 180, 180, 180, 180, 200, 200, 200, 200, 200, 220, 220, 220, 220, 220, 240,
    240, 240, 240, 240, 260, 260, 260, 260, 260, 280, 280, 280, 280, 280, 300, 300, 300, 340,
    300, 320, 320, 320, 360, 320, 340, 340, 300, 340, 380, 360, 400, 320, 360, 360, 380, 380,
    380, 340, 380, 360, 400, 400, 400, 400, 500, 600, 700, 800, 900, 1000, 2000, 3000, 4000, 5000,
};

// --- Module state ------------------------------------------------------------
constexpr int kBackgroundSprite = 129;
constexpr int kTitleSprite = 132;
constexpr int kTakeButton = 14;
constexpr int kLeaveButton = 15;
constexpr int kStencilFontSlot = 8;
constexpr int kAutoPickPress = 6;  // the board's COLLECT
// The automatic pick cycles over slots 0 to 2 only, moving on every kCycleSeconds.
constexpr int kAutoSlots = 3;
constexpr float kPressSeconds = 0.1f;
constexpr int kRichDraw = 200;        // a below this reaches the big prizes
constexpr int kCommonPrizes = 80;
// A prize below 500 is redrawn 10 times in 100.
constexpr int kRedrawBelow = 500;
constexpr int kRedrawChance = 10;
constexpr int kPrizeDrawLimit = 10000;
// The revealed amount is drawn this far above the slot's centre, in design units.
constexpr int kAmountAboveCentre = 40;
// The gap, in design units, between the bottom text and the screen's bottom edge.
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

// pick holds a slot index while picking and, from TAKE IT / LEAVE IT on, one of these answers.
// kNoPick is -1, the same value SlotAt returns for a miss.
enum Take { kNoPick = -1, kLeave = 0, kTake = 1 };

// What a run changes, with its program-start values; a reset assigns a fresh
// one. The sound ids live from load to free and stay outside it.
struct ModuleState {
  // The boxer (0..9) standing in each slot, -1 once picked.
  int16_t slots[kBoxerSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  StateVar state;
  int pick = kNoPick;
  uint32_t prize = 0;
  int boxersLeft = 0;
  // The slot the automatic pick takes, 0 to 2.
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
  // Screen-space rectangles set by Shuffle from each portrait's unpulsed size; SlotAt tests
  // touches against them.
  BoxerHitRect hitRects[kBoxerSlots] = {};
  GameTimer pickTimer, blinkTimer, cycleTimer, pulseTimer, revealTimer;
};
ModuleState st;

enum BoxerSound { kMusic, kTakeOrLeave, kReveal, kCollect, kHesOut, kCorrect, kBoxerSoundCount };
const char* const kSoundNames[kBoxerSoundCount] = {
    "Sounds\\PickABoxerFeature.wav", "Sounds\\Bonus03.wav", "Sounds\\ParrotTrans.wav",
    "Sounds\\Collect.wav",           "Sounds\\HesOut01.wav", "Sounds\\Correct.wav",
};
SoundId sounds[kBoxerSoundCount] = {};
const SoundList soundList{kSoundNames, sounds, kBoxerSoundCount};

// Stopping first makes the sound restart from its beginning; it then loops until stopped.
void PlayLooped(int index) {
  StopSound(sounds[index]);
  SetSoundLooping(sounds[index], true);
  PlaySound(sounds[index]);
}

StripFont* Stencil() { return GetGameStripFont(kStencilFontSlot); }

// A portrait's drawn size times the slot's scale, halved (truncated).
int HalfWidth(int boxer, float scale) {
  // At slot scale 1.0, a portrait 300 pixels wide gives 150.
  return static_cast<int>(static_cast<float>(GetSpriteWidth(kBoxerPortraitSprite + boxer)) * scale) / 2;
}
int HalfHeight(int boxer, float scale) {
  return static_cast<int>(static_cast<float>(GetSpriteHeight(kBoxerPortraitSprite + boxer)) * scale) / 2;
}

// A portrait centred on its slot at the given scale and alpha.
void DrawPortrait(int sprite, int slot, float scale, float alpha) {
  const int cx = ScalePosX(BoxerSlotPlaces[slot].x);
  const int cy = ScalePosY(BoxerSlotPlaces[slot].y);
  SetSpriteScale(sprite, scale, scale);
  // The quad scales about its centre.
  DrawSpriteColour(sprite, cx - GetSpriteWidth(sprite) / 2, cy - GetSpriteHeight(sprite) / 2, 1.0f, 1.0f, 1.0f,
                   alpha);
  // The sprite's scale goes back to 1 so that later draws of it are unaffected.
  SetSpriteScale(sprite, 1.0f, 1.0f);
}

// Every 0.6 s the phase moves on; the scale rises, falls, falls and rises
// again across the four phases.
void Pulse(float dt) {
  // Tick returns false once the timer has run out; the phase then advances and the timer restarts.
  // With 0.6 s phases and a depth of 0.03, the scale runs 1.00 to 1.03, back to 1.00, down to 0.97
  // and back, one cycle every 2.4 s.
  if (!st.pulseTimer.Tick(dt)) {
    st.pulsePhase = (st.pulsePhase + 1) % 4;
    st.pulseTimer.Start(kPulseSeconds);
  }
  const float t = st.pulseTimer.Progress();
  switch (st.pulsePhase) {
    case 0: st.pulseScale = 1.0f + kPulseDepth * t; break;
    case 1: st.pulseScale = 1.0f + kPulseDepth - kPulseDepth * t; break;
    case 2: st.pulseScale = 1.0f - kPulseDepth * t; break;
    default: st.pulseScale = 1.0f - kPulseDepth + kPulseDepth * t; break;
  }
}

// The prize is drawn before the boxers are shuffled, so the slot picked has no bearing on it. The
// buttons are first shown with their lamps off, then hidden once the slots are placed.
void Start() {
  WinMeterValue = 0;
  LampGroup::Off(BoardPathLamps, BoardPosition);
  PickABoxer::DrawPrize();
  st.state.Goto(1);
  PickABoxer::SetUpButtons(false, false);
  st.pick = kNoPick;
  st.autoCounter = 0;
  st.pickTimer.Start(PickABoxer::kFirstPickSeconds);
  st.blinkTimer.Start(kBlinkSeconds);
  st.cycleTimer.Start(kCycleSeconds);
  // The main reels and main screen stay hidden until End shows them again.
  SetMainReelsShown(false);
  SetMainScreenShown(false);
  PickABoxer::Shuffle();
  st.boxersLeft = kBoxerSlots;
  st.bottomText = false;
  PickABoxer::SetUpButtons(false, true);
  st.blink = true;
  st.pulseScale = 1.0f;
  st.revealScale = 1.0f;
}

void Picking(float dt, bool entered) {
  if (entered) {
    PlayLooped(kMusic);
    st.pulseTimer.Start(kPulseSeconds);
    st.pulsePhase = 0;
    st.pulseScale = 1.0f;
  }
  st.pickTimer.Tick(dt);
  // A touched slot stands; the automatic pick is for none.
  if (st.pick == kNoPick && (st.pickTimer.IsDone() || IsButtonInputClosed(kButtonCollect) ||
                          ButtonPressed == kAutoPickPress || IsFastMode())) {
    // Takes whichever slot the cycle points at, even one already emptied by an earlier pick.
    st.pick = st.autoCounter;
  }
  if (st.pick == kNoPick) {
    Pulse(dt);
    if (!st.blinkTimer.Tick(dt)) {
      st.blink = !st.blink;
      st.blinkTimer.Start(kBlinkSeconds);
    }
    if (!st.cycleTimer.Tick(dt)) {
      st.autoCounter = (st.autoCounter + 1) % kAutoSlots;
      st.cycleTimer.Start(kCycleSeconds);
    }
    return;
  }
  // With a pick made, the COLLECT lamp lights, the win meter shows the prize drawn earlier and the
  // music stops.
  st.state.Goto(2);
  SetButtonLampOn(kButtonCollect);
  WinMeterValue = static_cast<int32_t>(st.prize);
  StopSound(sounds[kMusic]);
  st.revealTimer.Start(kRevealSeconds);
}

void Reveal(float dt, bool entered) {
  if (entered) {
    st.revealSlot = st.pick;
    FormatPickMoney(st.amount, static_cast<int>(st.prize));
    StripFont* font = Stencil();
    const int width = font != nullptr ? font->GetTextWidth(st.amount) : 0;
    // Centres the amount's width on the slot; with no font, the width counts as 0.
    st.amountSlotX = ScalePosX(BoxerSlotPlaces[st.revealSlot].x) - width / 2;
    st.amountSlotY = ScalePosY(BoxerSlotPlaces[st.revealSlot].y - kAmountAboveCentre);
    // An automatic pick may name a slot already emptied: its amount shows
    // there with no portrait.
    const int boxer = st.slots[st.revealSlot];
    st.revealSprite = boxer >= 0 ? kBoxerPortraitSprite + boxer : -1;
    // The slot is emptied at once, so Draw no longer draws it as a standing portrait and SlotAt
    // ignores it. The fading copy comes from revealSprite.
    st.slots[st.revealSlot] = -1;
    st.revealing = true;
    st.revealScale = 1.0f;
    st.revealAlpha = 1.0f;
    --st.boxersLeft;
    StopSound(sounds[kReveal]);
    PlaySound(sounds[kReveal]);
  }
  if (st.revealTimer.Tick(dt)) {
    // Over the 1 s reveal, the portrait shrinks from scale 1.0 to 0.2 and its alpha falls as 1 -
    // sin(t), reaching about 0.16 at t = 1. The frame on which the timer runs out sets alpha to 0.
    const float t = st.revealTimer.Progress();
    st.revealScale = 1.0f - kRevealShrink * t;
    st.revealAlpha = 1.0f - std::sin(t);
    return;
  }
  st.revealAlpha = 0.0f;
  st.state.Goto(3);
}

// Waits twice on cycleTimer. The first wait runs out whatever is left of the timer; the amount
// then moves to the bottom of the screen and a fresh 1.5 s starts. When that runs out, the run
// goes to the end if no boxers are left, otherwise to TAKE IT / LEAVE IT.
void ShowAmount(float dt) {
  if (st.cycleTimer.Tick(dt)) return;
  PickABoxer::SetUpButtons(false, false);
  if (st.revealing) {
    st.revealing = false;
    st.cycleTimer.Start(kCycleSeconds);
    StripFont* font = Stencil();
    const int width = font != nullptr ? font->GetTextWidth(st.amount) : 0;
    const int height = font != nullptr ? font->GetHeight() : 0;
    st.amountBottomX = (ScalePosX(kDesignWidth) - width) / 2;
    st.amountBottomY = ScalePosY(kDesignHeight) - (height + ScalePosY(kBottomMargin));
    st.bottomText = true;
    return;
  }
  // With no boxers left, the last prize is paid without the question.
  st.state.Goto(st.boxersLeft <= 0 ? 6 : 4);
}

void TakeOrLeave(float dt, bool entered) {
  if (entered) {
    st.pickTimer.Start(PickABoxer::kTakeOrLeaveSeconds);
    PickABoxer::SetUpButtons(true, false);  // the pick still names the slot: they flash
    // Cleared only after the lamps are set up; OnButton then writes the answer here.
    st.pick = kNoPick;
    PlayLooped(kTakeOrLeave);
  }
  st.pickTimer.Tick(dt);
  if (st.pick == kNoPick) {
    // In fast mode the simulated player takes prizes above SimTakeThreshold; otherwise running out
    // of time counts as LEAVE IT.
    if (IsFastMode()) {
      st.pick = st.prize > static_cast<uint32_t>(SimTakeThreshold) ? kTake : kLeave;
    } else if (st.pickTimer.IsDone()) {
      st.pick = kLeave;
    }
  }
  if (st.pick == kNoPick) return;
  StopSound(sounds[kTakeOrLeave]);
  // cycleTimer is reused to hold the answer's lamps and sound for 0.5 s.
  st.cycleTimer.Start(kAnswerSeconds);
  st.state.Goto(5);
  if (st.pick == kTake) {
    SetButtonLampOff(kLeaveButton);
    SetButtonLampOn(kTakeButton);
    PlaySound(sounds[kCollect]);
  } else {
    SetButtonLampOn(kLeaveButton);
    SetButtonLampOff(kTakeButton);
    PlaySound(sounds[kHesOut]);
  }
}

// TAKE IT goes on to the end sound and the pay-out. LEAVE IT draws a new prize and returns to
// picking, with the remaining slots still standing.
void Answer(float dt) {
  if (st.cycleTimer.Tick(dt)) return;
  if (st.pick == kTake) {
    st.state.Goto(6);
  } else {
    PickABoxer::DrawPrize();
    st.state.Goto(1);
    st.pick = kNoPick;
    st.bottomText = false;
  }
  PickABoxer::SetUpButtons(false, false);
}

void EndSound(float dt, bool entered) {
  if (entered) {
    PickABoxer::SetUpButtons(false, false);
    st.cycleTimer.Start(kEndSeconds);
    PlaySound(sounds[kCorrect]);
  }
  if (st.cycleTimer.Tick(dt)) return;
  st.state.Goto(7);
}

void End() {
  // WinMeterValue was set to the prize at the last pick, so the pay-out is the prize taken, or the
  // last prize when no boxers remain.
  WinValue = WinMeterValue;
  for (int16_t& boxer : st.slots) boxer = -1;
  st.bottomText = false;
  // Back to 0, so the next Run call starts with a fresh draw and shuffle.
  st.state.Goto(0);
  SetMainReelsShown(true);
  SetMainScreenShown(true);
  PickABoxer::SetUpButtons(false, true);
}

}  // namespace

namespace PickABoxer {

void LoadSounds() {
  // Loading also resets the machine to state 0 with no pick.
  st.state = StateVar();
  st.pick = kNoPick;
  LoadSoundList(soundList);
}

void FreeSounds() { FreeSoundList(soundList); }

bool Run(float dt) {
  // Entered is read before Poll, and each step handler that needs it receives it to do its one-off
  // set-up.
  const bool entered = st.state.Entered();
  switch (st.state.Poll()) {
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
  // Nothing is drawn while the machine is at state 0, before Start runs or after End.
  if (st.state.Is(0)) return;
  // The board draws its features inside the top screen's pass; this feature
  // owns the bottom screen.
  const int previous = GetCurrentScreen();
  SelectScreen(0);
  DrawSpriteAtPos(kBackgroundSprite);
  const bool picking = st.state.Is(1);
  for (int slot = 0; slot < kBoxerSlots; ++slot) {
    if (st.slots[slot] < 0) continue;
    // Standing portraits pulse only while picking; the hit rectangles keep their unpulsed size.
    const float scale = BoxerSlotPlaces[slot].scale * (picking ? st.pulseScale : 1.0f);
    DrawPortrait(kBoxerPortraitSprite + st.slots[slot], slot, scale, 1.0f);
  }
  StripFont* font = Stencil();
  if (st.revealing) {
    StripFont::Printf(font, st.amountSlotX, st.amountSlotY, "%s", st.amount);
    if (st.revealSprite >= 0) {
      DrawPortrait(st.revealSprite, st.revealSlot, BoxerSlotPlaces[st.revealSlot].scale * st.revealScale,
                   st.revealAlpha);
    }
  }
  if (st.bottomText) StripFont::Printf(font, st.amountBottomX, st.amountBottomY, "%s", st.amount);
  // The title blinks every 0.2 s, and only during picking.
  if (picking && st.blink) DrawSpriteAtPos(kTitleSprite);
  ButtonTable[kTakeButton].Draw();
  ButtonTable[kLeaveButton].Draw();
  SelectScreen(previous);
}

void Click(int x, int y) {
  // Only a touch during picking with no pick yet counts. A miss returns kNoPick and leaves the
  // pick open.
  if (st.state.Is(1) && st.pick == kNoPick) st.pick = SlotAt(x, y);
}

int SlotAt(int x, int y) {
  for (int slot = 0; slot < kBoxerSlots; ++slot) {
    if (st.slots[slot] < 0) continue;
    const BoxerHitRect& r = st.hitRects[slot];
    // Edges count as hits. Empty slots are skipped, so a touch on an emptied slot misses.
    if (r.left <= x && x <= r.right && r.top <= y && y <= r.bottom) return slot;
  }
  return kNoPick;
}

void OnButton(int button, int, int) {
  // Ignored unless the button's lamp is on; TakeOrLeave sets both lamps flashing once a pick is
  // held.
  if (!IsButtonLampOn(button)) return;
  PressButton(button, kPressSeconds);
  if (button == kTakeButton) st.pick = kTake;
  if (button == kLeaveButton) st.pick = kLeave;
}

// With hide false, both buttons are shown. With showLamps false, their lamps go off, and with hide
// true the buttons are also hidden. With showLamps true, the lamps flash in opposite phase when a
// pick is held and stay off otherwise. ButtonPressed is cleared so that an old press cannot count
// as the automatic-pick press.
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
  } else if (st.pick == kNoPick) {
    SetButtonLampOff(kTakeButton);
    SetButtonLampOff(kLeaveButton);
  } else {
    SetButtonLampFlash(kTakeButton, 3);
    SetButtonLampFlash(kLeaveButton, 3 | kLampInvert);
  }
  ButtonPressed = -1;
}

void DrawPrize() {
  // A draw of a below 200 out of 1000, a rich draw one time in five, reaches every table entry;
  // otherwise only the first 80 are drawn from.
  const int a = RandomInt(1000);
  const int entries = a < kRichDraw ? kBoxerPrizeCount : kCommonPrizes;
  for (int draws = 1;; ++draws) {
    const int i = RandomInt(entries);
    st.prize = static_cast<uint32_t>(BoxerPrizeValues[i >= 0 && i < entries ? i : 0]);
    // Prizes of 500 or more always stand; smaller ones stand 90 times in 100. After 10000 draws,
    // the last prize drawn stands and a log line is written.
    if (st.prize >= kRedrawBelow || RandomInt(100) >= kRedrawChance) return;
    if (draws >= kPrizeDrawLimit) {
      GameLog().Printf("PICK A BOXER - DRAW LIMIT - PRIZE\n");
      return;
    }
  }
}

void Shuffle() {
  int unplaced[kBoxerSlots];
  // Scale and alpha are reset on every portrait before placing, undoing any reveal.
  for (int b = 0; b < kBoxerSlots; ++b) {
    unplaced[b] = b;
    SetSpriteScale(kBoxerPortraitSprite + b, 1.0f, 1.0f);
    SetSpriteAlpha(kBoxerPortraitSprite + b, 1.0f);
  }
  for (int slot = 0; slot < kBoxerSlots; ++slot) {
    const int n = kBoxerSlots - slot;
    int j = RandomInt(n);
    if (j < 0 || j >= n) j = 0;
    const int boxer = unplaced[j];
    // The chosen boxer is removed by shifting the rest down, so each of the ten is placed exactly
    // once.
    for (int k = j; k + 1 < n; ++k) unplaced[k] = unplaced[k + 1];
    st.slots[slot] = static_cast<int16_t>(boxer);
    const BoxerSlotPlace& place = BoxerSlotPlaces[slot];
    const int cx = ScalePosX(place.x);
    const int cy = ScalePosY(place.y);
    const int hw = HalfWidth(boxer, place.scale);
    const int hh = HalfHeight(boxer, place.scale);
    // The hit rectangle is the slot centre in screen space, plus and minus half the portrait's
    // size at the slot's scale.
    st.hitRects[slot] = {cx - hw, cy - hh, cx + hw, cy + hh};
  }
}

BoxerSlotPlace SlotPlace(int slot) {
  return slot >= 0 && slot < kBoxerSlots ? BoxerSlotPlaces[slot] : BoxerSlotPlace{};
}
int PrizeValue(int entry) { return entry >= 0 && entry < kBoxerPrizeCount ? BoxerPrizeValues[entry] : 0; }
int BoxerIn(int slot) { return slot >= 0 && slot < kBoxerSlots ? st.slots[slot] : -1; }
int State() { return st.state.Poll(); }
int Pick() { return st.pick; }
uint32_t Prize() { return st.prize; }
int BoxersLeft() { return st.boxersLeft; }
int AutoCounter() { return st.autoCounter; }
float PickTimeLeft() {
  // The time left on pickTimer, which serves both picking and TAKE IT / LEAVE IT, never below 0.
  const float left = st.pickTimer.duration - st.pickTimer.elapsed;
  return left > 0.0f ? left : 0.0f;
}
BoxerHitRect HitRect(int slot) { return slot >= 0 && slot < kBoxerSlots ? st.hitRects[slot] : BoxerHitRect{}; }
int RevealSprite() { return st.revealSprite; }
const char* AmountText() { return st.amount; }
bool BottomTextShown() { return st.bottomText; }
// The bottom position once the amount has moved there; before that, the slot position.
int AmountX() { return st.bottomText ? st.amountBottomX : st.amountSlotX; }
int AmountY() { return st.bottomText ? st.amountBottomY : st.amountSlotY; }

// Also ends any run, since the state returns to its start value.
void ResetForTest() { st = {}; }

void EmptySlotForTest(int slot) {
  if (slot >= 0 && slot < kBoxerSlots) st.slots[slot] = -1;
}

void SetStateForTest(int state) { st.state.Goto(state); }

}  // namespace PickABoxer
