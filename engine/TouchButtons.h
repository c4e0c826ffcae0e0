#pragma once
// The 24 touch buttons: on-screen buttons and hot spots, each with a lamp
// state that picks its picture and drives its cabinet lamp when it is bound
// to one. Positions and hit rectangles are window pixels (edges included).
#include <cstdint>
#include <functional>

#include "engine/GameTimer.h"
#include "engine/LampState.h"

using ButtonHandler = void (*)(int index, int x, int y);
using ButtonDrawCallback = void (*)(int index, int x, int y);
using ButtonInputQuery = bool (*)(int input);
using ButtonLampCallback = void (*)(int output, int value);

// Sprite id values with a meaning of their own.
constexpr int kButtonNoSprite = -1;
constexpr int kButtonOnFaded = -2;  // the on sprite at alpha 0.4
constexpr int kButtonOnGrey = -3;   // the on sprite at grey 0.4

class Button {
 public:
  // A button drawn with sprites; its hit rectangle comes from its sprites
  // when they are loaded.
  Button(int x, int y, ButtonHandler handler, int on, int off, int pressed, float pressTime,
         int screen);
  // A hot spot of the given size (press time 0.25 s, no sprites).
  Button(int x, int y, int w, int h, ButtonHandler handler, int screen);

  void SetPosition(int x, int y, int w, int h);
  bool HitTest(int x, int y) const;
  void SetVisible(bool on);
  void SetAlwaysHit(bool on) { alwaysHit = on; }
  void Draw();
  void SetDrawCallback(ButtonDrawCallback callback) { drawCallback = callback; }
  void SetInputQuery(int input, ButtonInputQuery query);
  void SetLampOutput(int lamp, ButtonLampCallback callback);

  // The value a lamp-change callback receives for the current state.
  int LampValue() const;

  bool visible = false;
  bool alwaysHit = false;
  ButtonHandler handler = nullptr;
  LampState lampState = 0;
  int lastReported = -1;
  int spriteOn = kButtonNoSprite;
  int spriteOff = kButtonNoSprite;
  int spritePressed = kButtonNoSprite;
  float pulseMinimum = 0.4f;
  bool pressed = false;
  int x = 0, y = 0;
  int screen = 0;
  int lampOutput = -1;
  int inputNumber = -1;
  int hitLeft = 0, hitTop = 0, hitRight = 0, hitBottom = 0;
  ButtonDrawCallback drawCallback = nullptr;
  int index = 0;
  GameTimer pressTimer;
  float alpha = 1.0f;
  ButtonHandler savedHandler = nullptr;
  ButtonInputQuery inputQuery = nullptr;
  ButtonLampCallback lampCallback = nullptr;
};

constexpr int kButtonCount = 24;
constexpr int kAllButtons = 0xffff;

// Roles of the table's rows.
enum ButtonIndex {
  kButtonExit = 0,
  kButtonHelp = 1,
  kButtonCollect = 2,
  kButtonStake = 3,
  kButtonHold1 = 4,
  kButtonTransfer = 8,
  kButtonStart = 9,
  kButtonTake1 = 10,
  kButtonPick1 = 14,
  kButtonPrizeFight1 = 16,
  kButtonDemoMenu = 18,
  kButtonDemoMenuClose = 19,
  kButtonAddCredit = 20,
  kButtonSimulate = 21,
  kButtonWholeScreen = 22,
  kButtonPlay = 23,
};

extern Button ButtonTable[kButtonCount];

// Table operations; i is a row index or kAllButtons where noted. An index
// outside the table does nothing and reads as false.
void LoadButtonSprites();
void UnloadButtonSprites();
void DrawButtons();
void HideButton(int i);  // or kAllButtons
void ShowButton(int i);
bool IsButtonVisible(int i);
void SetButtonAlwaysHit(int i, bool on);
bool IsButtonInputClosed(int i);
bool IsButtonHit(int i, int x, int y);  // or kAllButtons
void SetButtonLampOn(int i);            // or kAllButtons
void SetButtonLampOff(int i);           // or kAllButtons
void SetButtonLampFlash(int i, int phase);  // or kAllButtons
bool IsButtonLampOn(int i);
void SetButtonHandler(int i, ButtonHandler handler);
void RestoreButtonHandler(int i);
ButtonHandler GetButtonHandlerOverride(int i);
void PressButton(int i, float seconds);
void SetButtonPressed(int i, bool on);

// A design-pixel position in the window's pixels, as the buttons place theirs.
int ScalePosX(int x);
int ScalePosY(int y);

// The window procedure's press dispatch: the first button, in index order,
// that has a handler, is on the message's window (onWindow(screen) says
// whether the button's screen is that window), is visible, is lit or always
// hittable and contains the point gets the press. True when one took it.
bool DispatchButtonPress(int x, int y, const std::function<bool(int screen)>& onWindow);

// The frame loop's press highlight step: advances the press timer of every
// pressed button by dt and clears pressed when it finishes.
void UpdateButtonPressTimers(float dt);
