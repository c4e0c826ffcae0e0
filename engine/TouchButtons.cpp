// The touch buttons: hit tests, lamp states with their pictures, and the
// cabinet lamps and inputs they are bound to.
#include "engine/TouchButtons.h"

#include "engine/Engine.h"
#include "engine/Screens.h"
#include "engine/SpriteObjects.h"
#include "engine/Sprites.h"

namespace {

// Press time shared by the hot-spot constructor and by every sprite row of the table below.
constexpr float kDefaultPressTime = 0.25f;
// Alpha used for kButtonOnFaded, for the dimmed lamp state and for the off phase of a flashing
// kButtonOnGrey button.
constexpr float kFadedAlpha = 0.4f;
constexpr float kGreyLevel = 0.4f;

// Buttons keep their index for life, so the counter only grows (no reset).
int NextIndex() {
  // Function-local static, so it is set up on first call whatever the order of static
  // initialisation. The table's rows are built in order, so when no other Button is built first
  // each row's index equals its position, and handlers receive that index.
  static int next = 0;
  return next++;
}

// kAllButtons (0xffff) fails this test, so every function that accepts it checks for it first.
bool ValidIndex(int i) { return i >= 0 && i < kButtonCount; }

bool SpriteLoaded(int id) {
  // Negative ids never reach GetSprite, and an id with no sprite reads as not loaded.
  const Sprite* s = id >= 0 ? GetSprite(id) : nullptr;
  return s && s->loaded;
}

// Gives the whole-screen hot spot a handler, because DispatchButtonPress skips rows without one.
// The first match wins, so while row 22 is visible and lit or always hittable it takes every press
// on its window that rows 0 to 21 did not, including those inside row 23.
void NoOp(int, int, int) {}

// Draws a sprite on the button's screen, selecting it only when another one
// is current.
void DrawOnScreen(int screen, int id, int x, int y, float grey, float alpha) {
  // The previous screen is restored afterwards, so callers keep their current screen.
  int previous = GetCurrentScreen();
  bool other = screen != previous;
  if (other) SelectScreen(screen);
  DrawSpriteColour(id, x, y, grey, grey, grey, alpha);
  if (other) SelectScreen(previous);
}

}  // namespace

int ScalePosX(int x) {
  // Truncates toward zero; for example x = 1820 at a scale of 0.5 gives 910.
  return WindowSizeDiffers ? static_cast<int>(static_cast<float>(x) * WindowScaleX) : x;
}
int ScalePosY(int y) {
  return WindowSizeDiffers ? static_cast<int>(static_cast<float>(y) * WindowScaleY) : y;
}

// The game fills in the handlers at start-up; the whole-screen hot spot
// only swallows presses.
Button ButtonTable[kButtonCount] = {
    Button(51, 924, nullptr, 43, -1, -1, kDefaultPressTime, 0),
    Button(65, 62, nullptr, 42, -1, -1, kDefaultPressTime, 0),
    Button(194, 924, nullptr, 31, -1, -1, kDefaultPressTime, 0),
    Button(1435, 924, nullptr, 35, -1, -1, kDefaultPressTime, 0),
    Button(511, 899, nullptr, 32, -1, -1, kDefaultPressTime, 0),
    Button(760, 899, nullptr, 33, -1, -1, kDefaultPressTime, 0),
    Button(1010, 899, nullptr, 34, -1, -1, kDefaultPressTime, 0),
    Button(1260, 899, nullptr, 32, -1, -1, kDefaultPressTime, 0),
    Button(1577, 924, nullptr, 41, -1, -1, kDefaultPressTime, 0),
    Button(1720, 899, nullptr, 36, -1, -1, kDefaultPressTime, 0),
    Button(300, 62, nullptr, 37, -1, -1, kDefaultPressTime, 0),
    Button(1494, 62, nullptr, 38, -1, -1, kDefaultPressTime, 0),
    Button(1273, 15, nullptr, 39, -1, -1, kDefaultPressTime, 0),
    Button(523, 15, nullptr, 40, -1, -1, kDefaultPressTime, 0),
    Button(1388, 907, nullptr, 131, -1, -1, kDefaultPressTime, 0),
    Button(132, 907, nullptr, 130, -1, -1, kDefaultPressTime, 0),
    Button(1405, 130, nullptr, 163, -1, -1, kDefaultPressTime, 0),
    Button(1405, 130, nullptr, 164, -1, -1, kDefaultPressTime, 0),
    Button(1820, 0, 100, 100, nullptr, 0),
    Button(1383, 774, 214, 62, nullptr, 0),
    Button(150, 940, 300, 100, nullptr, 0),
    Button(600, 450, nullptr, 44, -1, -1, kDefaultPressTime, 0),
    Button(0, 0, 1920, 1080, NoOp, 0),
    Button(950, 450, nullptr, 45, -1, -1, kDefaultPressTime, 0),
};

// The hit rectangle stays all zeros, matching only the point (0, 0), until LoadButtonSprites sizes
// it from a sprite.
Button::Button(int px, int py, ButtonHandler h, int on, int off, int pressedSprite,
               float pressTime, int screenNumber)
    : handler(h),
      spriteOn(on),
      spriteOff(off),
      spritePressed(pressedSprite),
      x(ScalePosX(px)),
      y(ScalePosY(py)),
      screen(screenNumber),
      index(NextIndex()),
      pressTimer(pressTime) {}

// Width and height are scaled on their own axes; for example x = 1820 and w = 100 at a scale of
// 0.5 give hitLeft 910 and hitRight 960. Edges are inclusive, so the area is one pixel wider than
// w.
Button::Button(int px, int py, int w, int h, ButtonHandler hnd, int screenNumber)
    : handler(hnd),
      x(ScalePosX(px)),
      y(ScalePosY(py)),
      screen(screenNumber),
      index(NextIndex()),
      pressTimer(kDefaultPressTime) {
  hitLeft = x;
  hitTop = y;
  hitRight = x + ScalePosX(w);
  hitBottom = y + ScalePosY(h);
}

void Button::SetPosition(int px, int py, int w, int h) {
  x = ScalePosX(px);
  y = ScalePosY(py);
  // A zero or negative size moves the picture but leaves the old hit rectangle where it was.
  if (w > 0 && h > 0) {
    hitLeft = x;
    hitTop = y;
    hitRight = x + ScalePosX(w);
    hitBottom = y + ScalePosY(h);
  }
}

bool Button::HitTest(int px, int py) const {
  // A lamp state of 0 makes a visible button unhittable, while alwaysHit makes it hittable even
  // when hidden.
  bool active = (visible && lampState != 0) || alwaysHit;
  return active && px >= hitLeft && px <= hitRight && py >= hitTop && py <= hitBottom;
}

void Button::SetVisible(bool on) {
  visible = on;
  // LampValue depends on visibility, so forgetting the last report makes the next Draw send the
  // value again.
  lastReported = -1;
}

void Button::SetInputQuery(int input, ButtonInputQuery query) {
  inputNumber = input;
  inputQuery = query;
}

void Button::SetLampOutput(int lamp, ButtonLampCallback callback) {
  lampOutput = lamp;
  lampCallback = callback;
}

int Button::LampValue() const {
  if (!visible) return 0;
  if (lampState == kLampOn) return 1;
  // Flash and pulse states report their low three bits plus 2; for example flash phase 3 gives 5.
  // Dimmed and colour-pulse states report 0.
  if (lampState & (kLampFlash | kLampPulse)) return (lampState & 7) + 2;
  return 0;
}

void Button::Draw() {
  // Only lamp-state changes are reported here; visibility changes reach the callback because
  // SetVisible, ShowButton and HideButton clear lastReported.
  if (lampState != lastReported) {
    lastReported = lampState;
    if (lampCallback) lampCallback(lampOutput, LampValue());
  }

  if (visible) {
    // The lamp state picks the picture: 0, 1, dimmed, flash, alpha pulse,
    // colour pulse, in that order.
    int sprite = kButtonNoSprite;
    float grey = 1.0f;
    float a = alpha;
    // faded is true only for the dark phase of a flash, where a grey button fades instead of
    // greying.
    auto useOff = [&](bool faded) {
      if (spriteOff == kButtonOnFaded || (faded && spriteOff == kButtonOnGrey)) {
        sprite = spriteOn;
        a = kFadedAlpha;
      } else if (spriteOff == kButtonOnGrey) {
        sprite = spriteOn;
        grey = kGreyLevel;
      } else {
        sprite = spriteOff;
      }
    };
    if (lampState == kLampOff) {
      useOff(false);
    } else if (lampState == kLampOn) {
      sprite = spriteOn;
    } else if (lampState & kLampDim) {
      sprite = spriteOn;
      a = kFadedAlpha;
    } else if (lampState & kLampFlash) {
      // The low three bits index FlashPhase, and kLampInvert swaps the lit and dark phases.
      int lit = FlashPhase[lampState & 7] ^ ((lampState & kLampInvert) ? 1 : 0);
      if (lit)
        sprite = spriteOn;
      else
        useOff(true);
    } else if (lampState & kLampPulse) {
      sprite = spriteOn;
      a = PulseFactor(lampState, pulseMinimum);
    } else if (lampState & kLampColourPulse) {
      sprite = spriteOn;
      grey = PulseFactor(lampState, pulseMinimum);
    }

    // The pressed picture only replaces a drawable base picture; a button whose off sprite is
    // kButtonNoSprite shows nothing while off, even when pressed.
    if (sprite >= 0) {
      if (pressed && spritePressed != kButtonNoSprite) {
        if (spritePressed == kButtonOnFaded) {
          sprite = spriteOn;
          a = kFadedAlpha;
        } else if (spritePressed == kButtonOnGrey) {
          sprite = spriteOn;
          grey = kGreyLevel;
        } else {
          sprite = spritePressed;
        }
      }
      if (sprite >= 0) DrawOnScreen(screen, sprite, x, y, grey, a);
    }
    if (drawCallback) drawCallback(index, x, y);
  } else if (pressed && spritePressed >= 0) {
    // A hidden button shows only a real pressed sprite, at full grey and its own alpha.
    DrawOnScreen(screen, spritePressed, x, y, 1.0f, alpha);
  }
}

void LoadButtonSprites() {
  // Call this after the sprite ids exist. Sprite rows take their hit rectangle from the on
  // sprite's unscaled size. A row without an on sprite falls back to its off or pressed sprite
  // only while hitTop and hitBottom are both 0, so table hot spots keep their sizes.
  for (Button& b : ButtonTable) {
    for (int id : {b.spriteOn, b.spriteOff, b.spritePressed}) {
      // Ids with no sprite entry are skipped, and loaded sprites are not loaded twice.
      if (id >= 0 && GetSprite(id) && !SpriteLoaded(id)) LoadSprite(id);
    }
    int rectSprite = -1;
    if (b.spriteOn >= 0)
      rectSprite = b.spriteOn;
    else if (b.hitTop == 0 && b.hitBottom == 0)
      rectSprite = b.spriteOff >= 0 ? b.spriteOff : b.spritePressed;
    if (rectSprite >= 0 && GetSprite(rectSprite)) {
      b.hitLeft = b.x;
      b.hitTop = b.y;
      b.hitRight = b.x + GetSpriteWidth(rectSprite);
      b.hitBottom = b.y + GetSpriteHeight(rectSprite);
    }
  }
}

void UnloadButtonSprites() {
  // Negative ids mean "no sprite"; passed on they would name every sprite.
  for (Button& b : ButtonTable)
    for (int id : {b.spriteOn, b.spriteOff, b.spritePressed})
      if (id >= 0) EnableSprite(id, false);
}

void DrawButtons() {
  // Rows are drawn in index order, so later rows appear over earlier ones.
  for (Button& b : ButtonTable) b.Draw();
}

void HideButton(int i) {
  auto hide = [](Button& b) {
    b.visible = false;
    // Clearing the lamp also makes the button unhittable unless alwaysHit is set. The reset of
    // lastReported sends 0 to its lamp on the next Draw.
    b.lampState = 0;
    b.lastReported = -1;
  };
  if (i == kAllButtons) {
    for (Button& b : ButtonTable) hide(b);
  } else if (ValidIndex(i)) {
    hide(ButtonTable[i]);
  }
}

void ShowButton(int i) {
  if (!ValidIndex(i)) return;
  // The lamp state is kept, so a button shown with state 0 draws its off picture and takes no
  // presses unless alwaysHit is set.
  ButtonTable[i].visible = true;
  ButtonTable[i].lastReported = -1;
}

bool IsButtonVisible(int i) { return ValidIndex(i) && ButtonTable[i].visible; }

void SetButtonAlwaysHit(int i, bool on) {
  if (ValidIndex(i)) ButtonTable[i].alwaysHit = on;
}

bool IsButtonInputClosed(int i) {
  if (!ValidIndex(i) || !ButtonTable[i].inputQuery) return false;
  // Reads as open (false) when no query was bound with SetInputQuery.
  return ButtonTable[i].inputQuery(ButtonTable[i].inputNumber);
}

bool IsButtonHit(int i, int x, int y) {
  if (i == kAllButtons) {
    for (const Button& b : ButtonTable)
      if (b.HitTest(x, y)) return true;
    return false;
  }
  return ValidIndex(i) && ButtonTable[i].HitTest(x, y);
}

namespace {
void SetLamp(int i, LampState state) {
  if (i == kAllButtons) {
    // lastReported is left alone; the next Draw reports the change.
    for (Button& b : ButtonTable) b.lampState = state;
  } else if (ValidIndex(i)) {
    ButtonTable[i].lampState = state;
  }
}
}  // namespace

void SetButtonLampOn(int i) { SetLamp(i, kLampOn); }
void SetButtonLampOff(int i) { SetLamp(i, kLampOff); }
void SetButtonLampFlash(int i, int phase) {
  // The phase is cut to 16 bits before the flash flag is added; Draw uses only its low three bits.
  SetLamp(i, static_cast<LampState>(static_cast<uint16_t>(phase)) | kLampFlash);
}

bool IsButtonLampOn(int i) {
  if (!ValidIndex(i)) return false;
  LampState s = ButtonTable[i].lampState;
  // Besides the exact on state, a state counts as lit when any bit of this mask is set.
  return s == kLampOn || (s & 0x10708) != 0;
}

void SetButtonHandler(int i, ButtonHandler handler) {
  if (!ValidIndex(i)) return;
  // A second override before a restore saves the first override, so restoring then returns to that
  // override.
  ButtonTable[i].savedHandler = ButtonTable[i].handler;
  ButtonTable[i].handler = handler;
}

void RestoreButtonHandler(int i) {
  if (!ValidIndex(i)) return;
  // Restoring without an earlier override sets the handler to null, and the button then takes no
  // presses.
  ButtonTable[i].handler = ButtonTable[i].savedHandler;
  ButtonTable[i].savedHandler = nullptr;
}

ButtonHandler GetButtonHandlerOverride(int i) {
  // Returns null while no override is in place, even when the button has a handler.
  if (!ValidIndex(i) || !ButtonTable[i].savedHandler) return nullptr;
  return ButtonTable[i].handler;
}

void PressButton(int i, float seconds) {
  if (!ValidIndex(i)) return;
  Button& b = ButtonTable[i];
  b.pressTimer.Start(seconds);
  b.pressed = true;
}

void SetButtonPressed(int i, bool on) {
  if (!ValidIndex(i)) return;
  Button& b = ButtonTable[i];
  b.pressed = on;
  // Setting pressed resets the timer; clearing it leaves the timer as it is.
  if (on) b.pressTimer.Reset();
}

bool DispatchButtonPress(int x, int y, const std::function<bool(int screen)>& onWindow) {
  for (Button& b : ButtonTable) {
    // The window check comes first, and the first qualifying row in index order takes the press.
    if (!b.handler || !onWindow || !onWindow(b.screen)) continue;
    if (!b.visible || (b.lampState == 0 && !b.alwaysHit)) continue;
    if (x < b.hitLeft || x > b.hitRight || y < b.hitTop || y > b.hitBottom) continue;
    b.handler(b.index, x, y);
    return true;
  }
  return false;
}

void UpdateButtonPressTimers(float dt) {
  for (Button& b : ButtonTable) {
    if (!b.pressed) continue;
    if (!b.pressTimer.Tick(dt)) {  // finished
      b.pressed = false;
      // Resetting the timer leaves the next press starting from a clean timer.
      b.pressTimer.Reset();
    }
  }
}
