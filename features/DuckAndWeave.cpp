// DUCK & WEAVE: four four-cell boxes on the message display, three holding
// whole-pound amounts; every 0.3 s one amount sinks out and a new one rises
// into the empty box. COLLECT or 30 s stops it, the gap closes, the three
// boxes count into a total box, and the total slides to the centre.
#include "features/DuckAndWeave.h"

#include <algorithm>
#include <cstdio>

#include "engine/GameTimer.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/TouchButtons.h"
#include "features/FeatureButtons.h"
#include "features/FeatureSounds.h"
#include "game/AlphaMessages.h"
#include "game/Pools.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"

namespace {
using DuckAndWeave::kBoxes;

// --- Module state -------------------------------------------------------------
StateVar state;
int32_t amount[kBoxes] = {};
bool occupied[kBoxes] = {};
int16_t marker[kBoxes] = {};  // 1 filled by a move, -1 being emptied
int16_t target = -1;
int16_t source = -1;
int32_t newAmount = 0;
int32_t base = 500;
int32_t cap = 1500;
bool takeFlag = false;
// The slide in hand: the frames of the outgoing and incoming texts.
int16_t outFrame = 5;
int16_t inFrame = 0;
bool stepping = false;
char outText[4] = {};
char inText[4] = {};
// The count: the box being counted, what it still holds, what the total box
// shows, the sum counted, and the phase and frame within the box.
int16_t countBox = 2;
int32_t remaining = 0;
int32_t shown = 0;
int32_t total = 0;
int16_t countPhase = 0;
int16_t frame = 0;
GameTimer limitTimer;
GameTimer pauseTimer;
GameTimer stepTimer;

const char* const kSoundNames[] = {"Sounds\\Punch04.wav", "Sounds\\swish1.wav", "Sounds\\brdstep.wav",
                                   "Sounds\\Correct.wav"};
SoundId sounds[4] = {};
const SoundList kSounds = {kSoundNames, sounds, 4};
SoundId& moveSound = sounds[0];
SoundId& shiftSound = sounds[1];
SoundId& countSound = sounds[2];
SoundId& resultSound = sounds[3];

constexpr float kLimitSeconds = 30.0f;
constexpr float kPauseSeconds = 0.3f;
constexpr float kSlideStep = 0.01f;
constexpr float kShiftStep = 0.08f;
constexpr float kOpenStep = 0.03f;
constexpr float kCountPause = 0.4f;
constexpr float kFlashSeconds = 0.5f;
constexpr float kCountStep = 0.09f;
constexpr float kCentreStep = 0.07f;
constexpr float kResultSeconds = 1.5f;
constexpr int kDrawLimit = 10000;
constexpr int kLastFrame = 5;
constexpr int kTotalCell = 12;
constexpr int kCentreCell = 6;
constexpr int kCollectButton[] = {kButtonCollect};
constexpr uint8_t kPound = 0xA3;

char CursorByte(int cell) { return static_cast<char>(0x90 + cell); }

// The three characters a box shows: the pound sign and whole pounds.
void BoxText(int32_t pence, char out[4]) {
  char text[16] = {};
  std::snprintf(text, sizeof text, "\xA3%-2ld", static_cast<long>(pence / 100));
  for (int i = 0; i < 3; ++i) out[i] = text[i];
  out[3] = '\0';
}

void WriteBox(int box, const char* text) {
  char bytes[8] = {};
  const int n = std::snprintf(bytes, sizeof bytes, "%c%s", CursorByte(4 * box), text);
  GameAlphaDisplay.WriteChars(bytes, n);
}

void ShowBox(int box) {
  char text[4] = {};
  BoxText(amount[box], text);
  WriteBox(box, text);
}

void BlankBox(int box) { WriteBox(box, "    "); }

void DefineGlyph(char code, uint8_t ch, int f) {
  uint8_t glyph[5] = {};
  DuckAndWeave::SlideGlyph(ch, f, glyph);
  AlphaDefineChar(static_cast<uint8_t>(code), glyph);
}

// 'a'-'c' take the outgoing text's frame, 'd'-'f' the incoming one's.
void DefineSlideGlyphs() {
  for (int i = 0; i < 3; ++i) {
    DefineGlyph(static_cast<char>('a' + i), static_cast<uint8_t>(outText[i]), outFrame);
    DefineGlyph(static_cast<char>('d' + i), static_cast<uint8_t>(inText[i]), inFrame);
  }
}

void StartSlide() {
  DefineSlideGlyphs();
  WriteBox(target, "def");
  WriteBox(source, "abc");
}

void AdvanceFrames() {
  inFrame = static_cast<int16_t>(inFrame + 2);
  outFrame = static_cast<int16_t>(outFrame - 2);
}

int16_t FirstEmptyBox() {
  for (int16_t k = 0; k < kBoxes; ++k)
    if (!occupied[k]) return k;
  return -1;
}

// A random box that is empty (or, with `wantEmpty` false, not `avoid`).
int16_t RandomBox(bool wantEmpty, int avoid) {
  int16_t box = 0;
  for (int draws = 1;; ++draws) {
    box = static_cast<int16_t>(RandomInt(kBoxes));
    if (wantEmpty ? !occupied[box] : box != avoid) return box;
    if (draws >= kDrawLimit) {
      GameLog().Printf("DUCK & WEAVE - DRAW LIMIT - BOX\n");
      return box;
    }
  }
}

// The pound sign and a 0 in cells `cell` and `cell` + 1 at one slide frame.
void WritePoundZero(int cell, int f) {
  DefineGlyph('a', kPound, f);
  DefineGlyph('b', '0', f);
  const char bytes[3] = {CursorByte(cell), 'a', 'b'};
  GameAlphaDisplay.WriteChars(bytes, 3);
}

void WriteTotalBox(int32_t pence) {
  char text[4] = {};
  BoxText(pence, text);
  WriteBox(3, text);
}

void StartMove() {
  target = FirstEmptyBox();
  newAmount = DuckAndWeave::ToPounds(DuckAndWeave::DrawAmount());
  source = DuckAndWeave::PickSource(newAmount);
  state.Set(2);
  outFrame = kLastFrame;
  inFrame = 0;
  stepping = false;
  BoxText(amount[source], outText);
  BoxText(newAmount, inText);
  amount[target] = newAmount;
  occupied[target] = true;
  occupied[source] = true;
  marker[target] = 1;
  marker[source] = -1;
}

// State 2: the move slides one frame pair per tick.
void Slide(float dt) {
  if (!stepping) {
    stepping = true;
    StartSlide();
    StopSound(moveSound);
    PlaySound(moveSound);
    stepTimer.Start(kSlideStep);
    return;
  }
  if (!takeFlag && stepTimer.Tick(dt)) return;
  stepTimer.Start(kSlideStep);
  AdvanceFrames();
  if (inFrame < 6) DefineSlideGlyphs();
  if (!takeFlag && outFrame >= 0) return;
  if (!takeFlag) {
    ShowBox(target);
    BlankBox(source);
    occupied[target] = true;
    occupied[source] = false;
    amount[target] = newAmount;
    amount[source] = 0;
    pauseTimer.Start(kPauseSeconds);
    state.Set(4);
  } else {
    state.Set(5);
  }
}

// State 5: the move in hand is finished before the count.
void FinishMove(float dt) {
  if (state.Entered()) {
    SetButtonLampOff(kButtonCollect);
    for (int16_t k = 0; k < kBoxes; ++k) {
      if (marker[k] == -1) source = k;
      if (marker[k] == 1) target = k;
    }
    BoxText(amount[source], outText);
    BoxText(amount[target], inText);
    outFrame = kLastFrame;
    inFrame = 0;
    StartSlide();
    stepTimer.Start(kSlideStep);
    return;
  }
  if (stepTimer.Tick(dt)) return;
  stepTimer.Start(kSlideStep);
  AdvanceFrames();
  if (inFrame <= kLastFrame) {
    DefineSlideGlyphs();
    return;
  }
  ShowBox(target);
  BlankBox(source);
  occupied[source] = false;
  amount[source] = 0;
  state.Set(6);
}

// State 6: the boxes after the gap move one box left.
void CloseGap(float dt) {
  if (state.Entered()) {
    for (int f = 0; f <= kLastFrame; ++f) DefineGlyph(static_cast<char>('a' + f), '0', f);
    const int16_t gap = FirstEmptyBox();
    const int from = gap < 0 ? kBoxes - 1 : gap;
    for (int k = from; k < kBoxes - 1; ++k) {
      amount[k] = amount[k + 1];
      occupied[k] = occupied[k + 1];
    }
    amount[kBoxes - 1] = 0;
    occupied[kBoxes - 1] = false;
    AlphaSetWindow(4 * from, 15);
    AlphaSetCursorMode(2);
    frame = 0;
    stepTimer.Start(kShiftStep);
    return;
  }
  if (stepTimer.Tick(dt)) return;
  stepTimer.Start(kShiftStep);
  AlphaSetCursor(15);
  GameAlphaDisplay.Write(" ");
  PlaySound(shiftSound);
  if (++frame < 4) return;
  AlphaSetWindow(0, 15);
  AlphaSetCursorMode(0);
  frame = 0;
  stepTimer.Start(kOpenStep);
  state.Set(7);
}

// State 7: the total box opens with a rising "£0".
void OpenTotal(float dt) {
  if (stepTimer.Tick(dt)) return;
  stepTimer.Start(kOpenStep);
  if (frame <= kLastFrame) {
    WritePoundZero(kTotalCell, frame);
    ++frame;
    return;
  }
  WriteTotalBox(0);
  state.Set(8);
  countBox = 2;
  total = 0;
  shown = 0;
  countPhase = 0;
  stepTimer.Start(kCountPause);
}

// State 8: boxes 2, 1, 0 count into the total box £1 at a time.
void CountBoxes(float dt) {
  if (stepTimer.Tick(dt)) return;
  switch (countPhase) {
    case 0:  // the box flashes
      AlphaSetWindow(4 * countBox, 11);
      AlphaSetFlashRate(1);
      AlphaSetFlashMode(1);
      stepTimer.Start(kFlashSeconds);
      countPhase = 1;
      return;
    case 1:  // the count starts
      AlphaSetFlashMode(0);
      AlphaSetWindow(0, 15);
      remaining = amount[countBox];
      countPhase = 2;
      stepTimer.Start(kCountStep);
      return;
    case 2:
      if (remaining > 0) {
        remaining -= 100;
        shown += 100;
        char text[4] = {};
        BoxText(remaining, text);
        WriteBox(countBox, text);
        WriteTotalBox(shown);
        StopSound(countSound);
        PlaySound(countSound);
        stepTimer.Start(kCountStep);
        if (remaining > 0) return;
      }
      total += amount[countBox];
      frame = kLastFrame;
      countPhase = 3;
      stepTimer.Start(kOpenStep);
      return;
    default:  // the emptied box's "£0" sinks out
      if (frame >= 0) {
        WritePoundZero(4 * countBox, frame);
        --frame;
        stepTimer.Start(kOpenStep);
        return;
      }
      BlankBox(countBox);
      if (countBox == 0) {
        state.Set(9);
        return;
      }
      --countBox;
      countPhase = 0;
      stepTimer.Start(0.0f);
      return;
  }
}

// State 9: the total with pence slides to the centre.
void CentreTotal(float dt) {
  if (state.Entered()) {
    frame = total < 1000 ? kTotalCell : kTotalCell - 1;
    char bytes[16] = {};
    const int n = std::snprintf(bytes, sizeof bytes, "%c%c%ld.%02ld", CursorByte(frame), static_cast<char>(kPound),
                                static_cast<long>(total / 100), static_cast<long>(total % 100));
    GameAlphaDisplay.WriteChars(bytes, n);
    AlphaSetWindow(kCentreCell, 15);
    AlphaSetCursorMode(2);
    stepTimer.Start(kCentreStep);
    return;
  }
  if (frame > kCentreCell) {
    if (stepTimer.Tick(dt)) return;
    stepTimer.Start(kCentreStep);
    AlphaSetCursor(15);
    GameAlphaDisplay.Write(" ");
    PlaySound(shiftSound);
    --frame;
    return;
  }
  state.Set(10);
}
}  // namespace

namespace DuckAndWeave {

void SlideGlyph(uint8_t ch, int f, uint8_t out[5]) {
  const uint8_t* glyph = AlphaGlyphs.glyphs[' '];
  if (ch >= '0' && ch <= '9')
    glyph = AlphaGlyphs.glyphs[ch];
  else if (ch == kPound)
    glyph = AlphaGlyphs.glyphs[0];
  for (int c = 0; c < 5; ++c) out[c] = f >= 6 ? glyph[c] : static_cast<uint8_t>(glyph[c] >> (6 - std::max(f, 0)));
}

int32_t DrawAmount() {
  int32_t a = 0;
  for (int draws = 1;; ++draws) {
    const int r = RandomInt(100);
    int p = 0;
    if (r < 13)
      p = 60;
    else if (r < 30)
      p = 75;
    else if (r < 50)
      p = 85;
    else if (r < 65)
      p = 90;
    else if (r < 85 || GetPoolLevel(PoolStake) == 0)
      p = 100;
    else if (r < 88)
      p = 120;
    else if (r < 90)
      p = 130;
    else if (r < 94)
      p = 160;
    else if (r < 97)
      p = 180;
    else if (r < 99)
      p = 200;
    else
      p = MaxWin > 7500 ? 250 : 200;
    const bool released = IsJackpotReleased();
    if (released) p = 250 + 10 * RandomInt(6);
    a = std::min(p * base / 100, cap);
    if (a == 0) a = 20 + RandomInt(30);
    if (a % 10 != 0) a += a % 10;
    if (a < PayoutLimit || released) return a;
    if (draws >= kDrawLimit) {
      GameLog().Printf("DUCK & WEAVE - DRAW LIMIT - AMOUNT\n");
      return a;
    }
  }
}

int32_t ToPounds(int32_t a) {
  const int32_t c = a % 100;
  if (c == 0) return a;
  if (a <= 100 || (c > 40 && RandomInt(100) > 9)) return a - c + 100;
  return a - c;
}

void Deal() {
  int32_t rest = ToPounds(DrawAmount());
  target = -1;
  for (int k = 0; k < kBoxes; ++k) {
    amount[k] = 0;
    occupied[k] = false;
    marker[k] = 0;
  }
  for (int n = 2; n >= 0; --n) {
    const int16_t box = RandomBox(true, -1);
    const int32_t given = n > 0 ? ToPounds(rest / 3) : rest;
    amount[box] = given;
    occupied[box] = true;
    rest -= given;
  }
  for (int k = 0; k < kBoxes; ++k) {
    if (occupied[k])
      ShowBox(k);
    else
      BlankBox(k);
  }
}

int16_t PickSource(int32_t x) {
  const int16_t empty = FirstEmptyBox();
  int16_t candidates[kBoxes] = {};
  int count = 0;
  for (int16_t k = 0; k < kBoxes; ++k) {
    if (k == empty || !occupied[k]) continue;
    int32_t others = 0;
    for (int j = 0; j < kBoxes; ++j)
      if (j != empty && j != k && occupied[j]) others += amount[j];
    if (others < x) candidates[count++] = k;
  }
  if (count > 0) return candidates[RandomInt(count)];
  return RandomBox(false, empty);
}

bool Update(float dt) {
  if (FeatureButtons::Take() != FeatureButtons::kNoPress) takeFlag = true;
  const int now = state.Poll();
  if (now >= 1 && now <= 4) limitTimer.Tick(dt);
  switch (now) {
    case 0: {
      limitTimer.Start(kLimitSeconds);
      state.Set(1);
      const FeatureButtons::Claim claim = {kCollectButton, nullptr, 1};
      FeatureButtons::Set(claim);
      SetButtonLampFlash(kButtonCollect, 129);
      takeFlag = false;
      AlphaClear();
      Deal();
      pauseTimer.Start(0.0f);
      return false;
    }
    case 1:
      StartMove();
      return false;
    case 2:
      Slide(dt);
      return false;
    case 4:
      if (limitTimer.IsDone()) takeFlag = true;
      if (takeFlag)
        state.Set(5);
      else if (!pauseTimer.Tick(dt))
        state.Set(1);
      return false;
    case 5:
      FinishMove(dt);
      return false;
    case 6:
      CloseGap(dt);
      return false;
    case 7:
      OpenTotal(dt);
      return false;
    case 8:
      CountBoxes(dt);
      return false;
    case 9:
      CentreTotal(dt);
      return false;
    case 10:
      FeatureButtons::Release();
      AlphaSetWindow(0, 15);
      AlphaSetFlashMode(1);
      AlphaSetFlashRate(2);
      PlaySound(resultSound);
      stepTimer.Start(kResultSeconds);
      state.Set(11);
      return false;
    case 11:
      if (stepTimer.Tick(dt)) return false;
      AlphaSetFlashMode(0);
      AlphaSetWindow(0, 15);
      AlphaClear();
      AlphaSetCursorMode(0);
      AlphaRefreshCredit = true;
      AlphaRefreshBank = true;
      state.Set(12);
      return false;
    default:
      WinValue = total;
      state.Set(0);
      return true;
  }
}

void LoadSounds() {
  state.Set(0);
  LoadSoundList(kSounds);
}

void FreeSounds() { FreeSoundList(kSounds); }

int32_t BoxAmount(int box) { return box >= 0 && box < kBoxes ? amount[box] : 0; }
bool BoxOccupied(int box) { return box >= 0 && box < kBoxes && occupied[box]; }
int32_t Total() { return total; }
int16_t State() { return static_cast<int16_t>(state.Poll()); }

void ResetForTest() {
  state = StateVar();
  for (int k = 0; k < kBoxes; ++k) {
    amount[k] = 0;
    occupied[k] = false;
    marker[k] = 0;
  }
  takeFlag = false;
  total = 0;
}

}  // namespace DuckAndWeave
