// MONEY BELT: the belt's values, its marquee on the alpha display, the rest
// position with three values in view and the sum built and flashed there.
#include "features/MoneyBelt.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/FastMode.h"
#include "engine/GameTimer.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sound.h"
#include "engine/TouchButtons.h"
#include "features/FeatureSounds.h"
#include "game/AlphaMessages.h"
#include "game/Pools.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"

namespace {

// Indexes into kSoundNames and sounds. Play skips every sound in fast mode.
enum { kSndOffer, kSndCollect, kSndAddWin, kSndWinFlash, kSndFlashTotal, kSoundCount };
const char* const kSoundNames[kSoundCount] = {"Sounds\\MoneyBelt-Offer.wav", "Sounds\\Collect.wav",
                                              "Sounds\\AddWin.wav", "Sounds\\WinFlash.wav",
                                              "Sounds\\FlashTotal.wav"};
// Filled by LoadSoundList in LoadSounds and released in FreeSounds; the run only plays and stops
// them.
SoundId sounds[kSoundCount] = {};
const SoundList soundList = {kSoundNames, sounds, kSoundCount};

// The number of redraws one value may take before DrawBelt gives up on the whole belt.
constexpr int kDrawLimit = 10000;
// The number of whole belts Generate tries before filling every value with 100.
constexpr int kBeltLimit = 100;
constexpr char kPound = '\xA3';

// --- Module state -------------------------------------------------------------
// The presentation's steps: the kind of each, built when the belt rests.
enum StepKind { kPlusOne, kGapOne, kPlusTwo, kGapTwo, kEquals, kTotalChar };

// One run's state; a reset assigns a fresh one. The sound ids above live from
// game open to close and stay outside it.
struct BeltRun {
  // Values are in pence. Generate draws them so that every run of three neighbours round the ring
  // passes TooBig.
  int32_t values[kMoneyBeltValues] = {};
  char text[kMoneyBeltTextLength + 1] = {};  // six characters a value
  bool lowMode = false;
  StateVar state;
  int16_t pos = 0;  // the next character of text to scroll in
  bool offered = false;
  bool stopped = false;
  int16_t first = 0;  // the first value in view at rest
  // 1 for a value of 1000 pence or more, whose two-digit pound figure takes one more cell. The
  // presentation shifts its '+', '=' and flash windows by these flags.
  int16_t wide[3] = {};
  // 4 when all three values in view are narrow, 1 when any is wide. It picks the total's format
  // and how many of its characters show.
  int16_t style = 4;
  int32_t total = 0;
  // The next presentation step in states 4 and 5, then the next flash step in states 6 and 7.
  int32_t step = 0;
  GameTimer scrollTimer;
  GameTimer offerTimer;
  GameTimer showTimer;
  int entered = 0;  // characters scrolled in so far
  char totalText[24] = {};
  StepKind steps[32] = {};
  int stepCount = 0;
  int totalChars = 0;
};
BeltRun belt;

void Play(int i) {
  if (!IsFastMode()) PlaySound(sounds[i]);
}

// pos wraps at the text length, so the 20 values scroll as an endless ring.
void ScrollIn() {
  GameAlphaDisplay.WriteChars(&belt.text[belt.pos], 1);
  belt.pos = static_cast<int16_t>((belt.pos + 1) % kMoneyBeltTextLength);
  ++belt.entered;
}

// From the third value on, each value is redrawn until its sum with the two values before it
// passes TooBig. The last value must also pass the two triples that wrap round, 19-0-1 and
// 18-19-0. Earlier values stay fixed, so a triple that cannot pass makes this return false after
// kDrawLimit redraws.
bool DrawBelt() {
  int32_t* v = belt.values;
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

// Each value becomes exactly six characters: two spaces, the pound sign, the whole pounds and
// padding. 300 gives one pound digit and two trailing spaces; 1500 gives two digits and one space.
// Only six bytes are copied, so snprintf's terminator is dropped and the text ends with a single
// terminator.
void BuildText() {
  char* out = belt.text;
  for (int i = 0; i < kMoneyBeltValues; ++i) {
    const long pounds = belt.values[i] / 100;
    char unit[16];
    if (belt.values[i] >= 1000) {
      std::snprintf(unit, sizeof unit, "  %c%ld ", kPound, pounds);
    } else {
      std::snprintf(unit, sizeof unit, "  %c%ld  ", kPound, pounds);
    }
    std::memcpy(out, unit, 6);
    out += 6;
  }
  belt.text[kMoneyBeltTextLength] = '\0';
}

void WriteAt(int cell, const char* text) {
  GameAlphaDisplay.SetCursor(cell);
  GameAlphaDisplay.WriteChars(text, static_cast<int>(std::strlen(text)));
}

// Builds the ordered steps the presentation plays: the first '+', then 3 - w1 spaces, the second
// '+', then 3 - w2 spaces, the '=', and finally totalChars characters of the total.
void PlanPresentation() {
  const int w1 = belt.wide[0], w2 = belt.wide[1], w3 = belt.wide[2];
  const int W = w1 + w2 + w3;
  belt.stepCount = 0;
  belt.steps[belt.stepCount++] = kPlusOne;
  for (int i = 0; i < 3 - w1; ++i) belt.steps[belt.stepCount++] = kGapOne;
  belt.steps[belt.stepCount++] = kPlusTwo;
  for (int i = 0; i < 3 - w2; ++i) belt.steps[belt.stepCount++] = kGapTwo;
  belt.steps[belt.stepCount++] = kEquals;
  const long pounds = belt.total / 100;
  if (belt.style == 4) {
    std::snprintf(belt.totalText, sizeof belt.totalText, "%c%ld.00  ", kPound, pounds);
    // With all values narrow, the total prints with .00 (900 pence as pound, 9.00 and two spaces),
    // and up to 7 characters show.
    belt.totalChars = 7 - W;
  } else {
    std::snprintf(belt.totalText, sizeof belt.totalText, "%c%ld  ", kPound, pounds);
    // With any wide value there are no pence, one cell fewer per wide value, and one more lost
    // when W is 1 or 2. One wide value with a 2500 total gives 4 characters: pound, 25 and a
    // space.
    belt.totalChars = 6 - W - (W < 3 ? 1 : 0);
  }
  belt.totalText[16] = '\0';
  // The steps never run past the formatted total, whatever the width arithmetic gives.
  if (belt.totalChars > static_cast<int>(std::strlen(belt.totalText))) belt.totalChars = static_cast<int>(std::strlen(belt.totalText));
  for (int i = 0; i < belt.totalChars; ++i) belt.steps[belt.stepCount++] = kTotalChar;
}

// Each step writes at cells worked out from the widths. After each '+' or '=', the window narrows
// to the cells right of it and the cursor goes to cell 15, where the spaces and total characters
// that follow are written. With all values narrow, the '+' signs land at cells 2 and 5 and the '
// =' at 8.
void PresentationStep(int index) {
  const int w1 = belt.wide[0], w2 = belt.wide[1], w3 = belt.wide[2];
  const int W = w1 + w2 + w3;
  switch (belt.steps[index]) {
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
      // The total characters are the last totalChars steps, so k counts from 0 within the total
      // text.
      const int k = index - (belt.stepCount - belt.totalChars);
      GameAlphaDisplay.WriteChars(&belt.totalText[k], 1);
      break;
    }
  }
}

// Steps 0 to 3 each flash one window: the three values, then the total. With all values narrow
// these are cells 0-1, 3-4, 6-7 and 10-15. Step 4 stops flashing and restores the whole window,
// the cursor and the cursor mode.
void FlashStep(int step) {
  const int w1 = belt.wide[0], w2 = belt.wide[1], w3 = belt.wide[2];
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

// Stopped counts only a START press made while the START lamp is on, which Run turns on once START
// is offered.
void MoneyBeltStartHook(int button, int, int) { belt.stopped = IsButtonLampOn(button); }

namespace MoneyBelt {

// Low belts (75% of belts, chosen in Generate) give 100 in 80 draws of 100 and 200 otherwise.
// Other belts give 100 60%, 300 15%, 400 15% and 500 10%. With a jackpot released, 10 draws in
// 1000 become 1500 when MaxWin is 7500, else 2500.
int32_t DrawValue() {
  const int r = RandomInt(100);
  int32_t v;
  if (belt.lowMode) {
    v = r < 80 ? 100 : 200;
  } else {
    v = r < 60 ? 100 : r < 75 ? 300 : r < 90 ? 400 : 500;
  }
  if (IsJackpotReleased() && RandomInt(1000) < 10) v = MaxWin == 7500 ? 1500 : 2500;
  return v;
}

// A sum beyond 2500, or at the payout limit with no jackpot released, is always too big. Otherwise
// a limit of 700 or 800 is drawn on each call, and a sum at or over it is rejected 96 times in
// 100. A sum of 700 is thus rejected about half the time, and one of 800 or more 96% of the time.
bool TooBig(int32_t s) {
  if (s > 2500) return true;
  if (s >= PayoutLimit && !IsJackpotReleased()) return true;
  return s >= 700 + 100 * RandomInt(2) && RandomInt(100) < 96;
}

// Clears the offer, total and scroll start before drawing. lowMode is chosen first because
// DrawValue reads it.
void Generate() {
  belt.pos = 0;
  belt.offered = false;
  belt.total = 0;
  belt.lowMode = RandomInt(1000) < 750;
  // A belt whose redraws cannot pass (a large value early on) is drawn again
  // from its start; past the bound, a belt of the smallest values stands.
  bool drawn = false;
  for (int belt = 0; belt < kBeltLimit && !drawn; ++belt) {
    drawn = DrawBelt();
    if (!drawn) GameLog().Printf("MONEY BELT - BELT DRAWN AGAIN\n");
  }
  if (!drawn) {
    for (int32_t& v : belt.values) v = 100;
  }
  belt.step = 0;
  belt.stopped = false;
}

bool Run(float dt) {
  const bool entry = belt.state.Entered();
  switch (belt.state.Poll()) {
    case 0:
      Generate();
      AlphaClear();
      GameAlphaDisplay.SetWindow(0, 15);
      GameAlphaDisplay.SetCursorMode(2);
      GameAlphaDisplay.SetCursor(15);
      BuildText();
      belt.pos = 0;
      belt.entered = 0;
      SetSoundLooping(sounds[kSndOffer], true);
      Play(kSndOffer);
      // Started and then finished at once, so the first character scrolls in on the first frame of
      // state 1.
      belt.scrollTimer.Start(0.09f);
      belt.scrollTimer.Finish();
      belt.offerTimer.Start(30.0f);
      belt.state.Goto(1);
      // State 2 restores the handler only if this hook is still the one installed.
      SetButtonHandler(kButtonStart, MoneyBeltStartHook);
      return false;
    case 1:
      belt.offerTimer.Tick(dt);
      belt.scrollTimer.Tick(dt);
      if (belt.scrollTimer.IsDone()) {
        belt.scrollTimer.Reset();
        ScrollIn();
        // START is offered once 15 characters have scrolled in, and only once per run.
        if (belt.entered >= 15 && !belt.offered) {
          ShowButton(kButtonStart);
          SetButtonLampFlash(kButtonStart, 0x81);
          belt.offered = true;
        }
      }
      // Once START is offered, any of the 30 s offer time running out, a lit START press or fast
      // mode moves the run to the stopping scroll.
      if (belt.offered && (belt.offerTimer.IsDone() || belt.stopped || IsFastMode())) belt.state.Goto(2);
      return false;
    case 2:
      if (entry) {
        StopSound(sounds[kSndOffer]);
        SetButtonLampOff(kButtonStart);
        HideButton(kButtonStart);
        if (GetButtonHandlerOverride(kButtonStart) == MoneyBeltStartHook) RestoreButtonHandler(kButtonStart);
        Play(kSndCollect);
        // Finished so that the stopping scroll takes its first step on this frame.
        belt.scrollTimer.Finish();
      }
      belt.scrollTimer.Tick(dt);
      if (!belt.scrollTimer.IsDone()) return false;
      belt.scrollTimer.Reset();
      // Each value's pound sign sits two characters into its six. Stopping here leaves pos at the
      // start of a value, with the display ending on a whole value.
      if (belt.text[(belt.pos + 2) % kMoneyBeltTextLength] == kPound) {
        belt.state.Goto(3);
      } else {
        ScrollIn();
      }
      return false;
    case 3: {
      // The 16 characters on the display start 16 before pos. With pos 24 they are characters 8 to
      // 23: value 1 from its pound sign, then values 2 and 3, so first is 1. With pos 0 the wrap
      // gives 104 and first 17, showing values 17, 18 and 19.
      belt.pos = static_cast<int16_t>(belt.pos - 16);
      if (belt.pos < 0) belt.pos = static_cast<int16_t>(belt.pos + kMoneyBeltTextLength);
      belt.first = static_cast<int16_t>(belt.pos / 6);
      belt.total = 0;
      bool wide = false;
      for (int k = 0; k < 3; ++k) {
        const int32_t v = belt.values[(belt.first + k) % kMoneyBeltValues];
        belt.total += v;
        belt.wide[k] = v >= 1000 ? 1 : 0;
        wide = wide || belt.wide[k] != 0;
      }
      belt.style = wide ? 1 : 4;
      StopSound(sounds[kSndCollect]);
      GameAlphaDisplay.SetCursorMode(2);
      belt.step = 0;
      PlanPresentation();
      belt.showTimer.Start(0.08f);
      belt.state.Goto(4);
      return false;
    }
    case 4:
    case 5:
      belt.showTimer.Tick(dt);
      if (!belt.showTimer.IsDone()) return false;
      // Once every step has played, half a second passes before the flashes begin.
      if (belt.step >= belt.stepCount) {
        belt.step = 0;
        belt.showTimer.Start(0.5f);
        belt.state.Goto(6);
        return false;
      }
      if (!IsFastMode()) {
        StopSound(sounds[kSndAddWin]);
        PlaySound(sounds[kSndAddWin]);
      }
      PresentationStep(belt.step++);
      belt.showTimer.Start(0.08f);
      // Each step switches between states 4 and 5, which share this code.
      belt.state.Goto(belt.state.Is(4) ? 5 : 4);
      return false;
    case 6:
    case 7:
      // The first flash comes on entry. Flashes 1 to 3 and the end of flashing follow at 0.5 s
      // intervals, and 0.5 s after that the run moves to state 8. Nothing here moves to state 7.
      if (entry && belt.step == 0) FlashStep(belt.step++);
      belt.showTimer.Tick(dt);
      if (!belt.showTimer.IsDone()) return false;
      if (belt.step > 4) {
        belt.state.Goto(8);
        return false;
      }
      FlashStep(belt.step++);
      belt.showTimer.Start(0.5f);
      return false;
    // Reached at state 8: the sum of the three values in view becomes the prize, and the machine
    // returns to 0 for the next run.
    default:
      belt.state.Goto(0);
      WinValue = belt.total;
      return true;
  }
}

int State() { return belt.state.Poll(); }
bool Offered() { return belt.offered; }
bool Stopped() { return belt.stopped; }
int First() { return belt.first; }
int32_t Total() { return belt.total; }
const int32_t* Values() { return belt.values; }

// Only the values, their text and pos are set; other run fields keep what they had.
void PlaceForTest(const int32_t (&values)[kMoneyBeltValues], int pos) {
  std::copy(std::begin(values), std::end(values), belt.values);
  BuildText();
  belt.pos = static_cast<int16_t>(pos);
}

void ResetForTest() { belt = BeltRun{}; }

void LoadSounds() {
  LoadSoundList(soundList);
  // Loading also restarts the run machine at state 0.
  belt.state = StateVar();
}

void FreeSounds() { FreeSoundList(soundList); }

}  // namespace MoneyBelt
