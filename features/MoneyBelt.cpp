// MONEY BELT: the belt's values, its marquee on the alpha display, the rest
// position with three values in view and the sum built and flashed there.
#include "features/MoneyBelt.h"

#include <cstdio>
#include <cstring>

#include "engine/FastMode.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sound.h"
#include "engine/TouchButtons.h"
#include "features/FeatureSounds.h"
#include "game/AlphaMessages.h"
#include "game/Pools.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"

// --- Module state -------------------------------------------------------------
int32_t MoneyBeltValues[kMoneyBeltValues] = {};
char MoneyBeltText[kMoneyBeltTextLength + 1] = {};
bool MoneyBeltLowMode = false;
StateVar MoneyBeltState;
int16_t MoneyBeltPos = 0;
bool MoneyBeltOffered = false;
bool MoneyBeltStopped = false;
int16_t MoneyBeltFirst = 0;
int16_t MoneyBeltWide[3] = {};
int16_t MoneyBeltStyle = 4;
int32_t MoneyBeltTotal = 0;
int32_t MoneyBeltStep = 0;

namespace {

enum { kSndOffer, kSndCollect, kSndAddWin, kSndWinFlash, kSndFlashTotal, kSoundCount };
const char* const kSoundNames[kSoundCount] = {"Sounds\\MoneyBelt-Offer.wav", "Sounds\\Collect.wav",
                                              "Sounds\\AddWin.wav", "Sounds\\WinFlash.wav",
                                              "Sounds\\FlashTotal.wav"};
SoundId sounds[kSoundCount] = {};
const SoundList soundList = {kSoundNames, sounds, kSoundCount};

constexpr int kDrawLimit = 10000;
constexpr int kBeltLimit = 100;
constexpr char kPound = '\xA3';

GameTimer scrollTimer;
GameTimer offerTimer;
GameTimer showTimer;
int entered = 0;  // characters scrolled in so far
char totalText[24] = {};
// The presentation's steps: the kind of each, built when the belt rests.
enum StepKind { kPlusOne, kGapOne, kPlusTwo, kGapTwo, kEquals, kTotalChar };
StepKind steps[32];
int stepCount = 0;
int totalChars = 0;

void Play(int i) {
  if (!IsFastMode()) PlaySound(sounds[i]);
}

void ScrollIn() {
  GameAlphaDisplay.WriteChars(&MoneyBeltText[MoneyBeltPos], 1);
  MoneyBeltPos = static_cast<int16_t>((MoneyBeltPos + 1) % kMoneyBeltTextLength);
  ++entered;
}

bool DrawBelt() {
  int32_t* v = MoneyBeltValues;
  for (int i = 0; i < kMoneyBeltValues; ++i) {
    v[i] = MoneyBelt::DrawValue();
    if (i < 2) continue;
    int draws = 0;
    for (;;) {
      bool big = MoneyBelt::TooBig(v[i - 2] + v[i - 1] + v[i]);
      if (!big && i == kMoneyBeltValues - 1) big = MoneyBelt::TooBig(v[19] + v[0] + v[1]) || MoneyBelt::TooBig(v[18] + v[19] + v[0]);
      if (!big) break;
      if (++draws > kDrawLimit) return false;
      v[i] = MoneyBelt::DrawValue();
    }
  }
  return true;
}

void BuildText() {
  char* out = MoneyBeltText;
  for (int i = 0; i < kMoneyBeltValues; ++i) {
    const long pounds = MoneyBeltValues[i] / 100;
    char unit[16];
    if (MoneyBeltValues[i] >= 1000) {
      std::snprintf(unit, sizeof unit, "  %c%ld ", kPound, pounds);
    } else {
      std::snprintf(unit, sizeof unit, "  %c%ld  ", kPound, pounds);
    }
    std::memcpy(out, unit, 6);
    out += 6;
  }
  MoneyBeltText[kMoneyBeltTextLength] = '\0';
}

void WriteAt(int cell, const char* text) {
  GameAlphaDisplay.SetCursor(cell);
  GameAlphaDisplay.WriteChars(text, static_cast<int>(std::strlen(text)));
}

void PlanPresentation() {
  const int w1 = MoneyBeltWide[0], w2 = MoneyBeltWide[1], w3 = MoneyBeltWide[2];
  const int W = w1 + w2 + w3;
  stepCount = 0;
  steps[stepCount++] = kPlusOne;
  for (int i = 0; i < 3 - w1; ++i) steps[stepCount++] = kGapOne;
  steps[stepCount++] = kPlusTwo;
  for (int i = 0; i < 3 - w2; ++i) steps[stepCount++] = kGapTwo;
  steps[stepCount++] = kEquals;
  const long pounds = MoneyBeltTotal / 100;
  if (MoneyBeltStyle == 4) {
    std::snprintf(totalText, sizeof totalText, "%c%ld.00  ", kPound, pounds);
    totalChars = 7 - W;
  } else {
    std::snprintf(totalText, sizeof totalText, "%c%ld  ", kPound, pounds);
    totalChars = 6 - W - (W < 3 ? 1 : 0);
  }
  totalText[16] = '\0';
  if (totalChars > static_cast<int>(std::strlen(totalText))) totalChars = static_cast<int>(std::strlen(totalText));
  for (int i = 0; i < totalChars; ++i) steps[stepCount++] = kTotalChar;
}

void PresentationStep(int index) {
  const int w1 = MoneyBeltWide[0], w2 = MoneyBeltWide[1], w3 = MoneyBeltWide[2];
  const int W = w1 + w2 + w3;
  switch (steps[index]) {
    case kPlusOne:
      WriteAt(2 + w1, "+");
      GameAlphaDisplay.SetWindow(3 + w1, 15);
      GameAlphaDisplay.SetCursor(15);
      break;
    case kGapOne:
    case kGapTwo:
      GameAlphaDisplay.WriteChars(" ", 1);
      break;
    case kPlusTwo:
      GameAlphaDisplay.SetWindow(0, 15);
      WriteAt(5 + w1 + w2, "+");
      GameAlphaDisplay.SetWindow(6 + w1 + w2, 15);
      GameAlphaDisplay.SetCursor(15);
      break;
    case kEquals:
      GameAlphaDisplay.SetWindow(0, 15);
      WriteAt(8 + W, " =");
      GameAlphaDisplay.SetWindow(10 + W, 15);
      GameAlphaDisplay.SetCursor(15);
      break;
    default: {
      const int k = index - (stepCount - totalChars);
      GameAlphaDisplay.WriteChars(&totalText[k], 1);
      break;
    }
  }
}

void FlashStep(int step) {
  const int w1 = MoneyBeltWide[0], w2 = MoneyBeltWide[1], w3 = MoneyBeltWide[2];
  const int W = w1 + w2 + w3;
  const int windows[4][2] = {{0, 1 + w1}, {3 + w1, 4 + w1 + w2}, {6 + w1 + w2, 7 + W}, {10 + W, 15}};
  if (step < 4) {
    GameAlphaDisplay.SetWindow(windows[step][0], windows[step][1]);
    AlphaSetFlashRate(1);
    GameAlphaDisplay.SetFlashMode(1);
    Play(step < 3 ? kSndWinFlash : kSndFlashTotal);
    return;
  }
  GameAlphaDisplay.SetFlashMode(0);
  GameAlphaDisplay.SetWindow(0, 15);
  GameAlphaDisplay.SetCursor(0);
  GameAlphaDisplay.SetCursorMode(0);
}

}  // namespace

void MoneyBeltStartHook(int button, int, int) { MoneyBeltStopped = IsButtonLampOn(button); }

namespace MoneyBelt {

int32_t DrawValue() {
  const int r = RandomInt(100);
  int32_t v;
  if (MoneyBeltLowMode) {
    v = r < 80 ? 100 : 200;
  } else {
    v = r < 60 ? 100 : r < 75 ? 300 : r < 90 ? 400 : 500;
  }
  if (IsJackpotReleased() && RandomInt(1000) < 10) v = MaxWin == 7500 ? 1500 : 2500;
  return v;
}

bool TooBig(int32_t s) {
  if (s > 2500) return true;
  if (s >= PayoutLimit && !IsJackpotReleased()) return true;
  return s >= 700 + 100 * RandomInt(2) && RandomInt(100) < 96;
}

void Generate() {
  MoneyBeltPos = 0;
  MoneyBeltOffered = false;
  MoneyBeltTotal = 0;
  MoneyBeltLowMode = RandomInt(1000) < 750;
  // A belt whose redraws cannot pass (a large value early on) is drawn again
  // from its start; past the bound, a belt of the smallest values stands.
  bool drawn = false;
  for (int belt = 0; belt < kBeltLimit && !drawn; ++belt) {
    drawn = DrawBelt();
    if (!drawn) GameLog().Printf("MONEY BELT - BELT DRAWN AGAIN\n");
  }
  if (!drawn) {
    for (int32_t& v : MoneyBeltValues) v = 100;
  }
  MoneyBeltStep = 0;
  MoneyBeltStopped = false;
}

bool Run(float dt) {
  const bool entry = MoneyBeltState.Entered();
  switch (MoneyBeltState.Poll()) {
    case 0:
      Generate();
      AlphaClear();
      GameAlphaDisplay.SetWindow(0, 15);
      GameAlphaDisplay.SetCursorMode(2);
      GameAlphaDisplay.SetCursor(15);
      BuildText();
      MoneyBeltPos = 0;
      entered = 0;
      SetSoundLooping(sounds[kSndOffer], true);
      Play(kSndOffer);
      scrollTimer.Start(0.09f);
      scrollTimer.Finish();
      offerTimer.Start(30.0f);
      MoneyBeltState.Goto(1);
      SetButtonHandler(kButtonStart, MoneyBeltStartHook);
      return false;
    case 1:
      offerTimer.Tick(dt);
      scrollTimer.Tick(dt);
      if (scrollTimer.IsDone()) {
        scrollTimer.Reset();
        ScrollIn();
        if (entered >= 15 && !MoneyBeltOffered) {
          ShowButton(kButtonStart);
          SetButtonLampFlash(kButtonStart, 0x81);
          MoneyBeltOffered = true;
        }
      }
      if (MoneyBeltOffered && (offerTimer.IsDone() || MoneyBeltStopped || IsFastMode())) MoneyBeltState.Goto(2);
      return false;
    case 2:
      if (entry) {
        StopSound(sounds[kSndOffer]);
        SetButtonLampOff(kButtonStart);
        HideButton(kButtonStart);
        if (GetButtonHandlerOverride(kButtonStart) == MoneyBeltStartHook) RestoreButtonHandler(kButtonStart);
        Play(kSndCollect);
        scrollTimer.Finish();
      }
      scrollTimer.Tick(dt);
      if (!scrollTimer.IsDone()) return false;
      scrollTimer.Reset();
      if (MoneyBeltText[(MoneyBeltPos + 2) % kMoneyBeltTextLength] == kPound) {
        MoneyBeltState.Goto(3);
      } else {
        ScrollIn();
      }
      return false;
    case 3: {
      MoneyBeltPos = static_cast<int16_t>(MoneyBeltPos - 16);
      if (MoneyBeltPos < 0) MoneyBeltPos = static_cast<int16_t>(MoneyBeltPos + kMoneyBeltTextLength);
      MoneyBeltFirst = static_cast<int16_t>(MoneyBeltPos / 6);
      MoneyBeltTotal = 0;
      bool wide = false;
      for (int k = 0; k < 3; ++k) {
        const int32_t v = MoneyBeltValues[(MoneyBeltFirst + k) % kMoneyBeltValues];
        MoneyBeltTotal += v;
        MoneyBeltWide[k] = v >= 1000 ? 1 : 0;
        wide = wide || MoneyBeltWide[k] != 0;
      }
      MoneyBeltStyle = wide ? 1 : 4;
      StopSound(sounds[kSndCollect]);
      GameAlphaDisplay.SetCursorMode(2);
      MoneyBeltStep = 0;
      PlanPresentation();
      showTimer.Start(0.08f);
      MoneyBeltState.Goto(4);
      return false;
    }
    case 4:
    case 5:
      showTimer.Tick(dt);
      if (!showTimer.IsDone()) return false;
      if (MoneyBeltStep >= stepCount) {
        MoneyBeltStep = 0;
        showTimer.Start(0.5f);
        MoneyBeltState.Goto(6);
        return false;
      }
      if (!IsFastMode()) {
        StopSound(sounds[kSndAddWin]);
        PlaySound(sounds[kSndAddWin]);
      }
      PresentationStep(MoneyBeltStep++);
      showTimer.Start(0.08f);
      MoneyBeltState.Goto(MoneyBeltState.Is(4) ? 5 : 4);
      return false;
    case 6:
    case 7:
      if (entry && MoneyBeltStep == 0) FlashStep(MoneyBeltStep++);
      showTimer.Tick(dt);
      if (!showTimer.IsDone()) return false;
      if (MoneyBeltStep > 4) {
        MoneyBeltState.Goto(8);
        return false;
      }
      FlashStep(MoneyBeltStep++);
      showTimer.Start(0.5f);
      return false;
    default:
      MoneyBeltState.Goto(0);
      WinValue = MoneyBeltTotal;
      return true;
  }
}

void LoadSounds() {
  LoadSoundList(soundList);
  MoneyBeltState = StateVar();
}

void FreeSounds() { FreeSoundList(soundList); }

}  // namespace MoneyBelt
