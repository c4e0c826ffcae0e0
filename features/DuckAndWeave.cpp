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
#include "features/FeatureDisplay.h"
#include "features/FeatureSounds.h"
#include "game/AlphaMessages.h"
#include "game/Pools.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"

namespace {
using DuckAndWeave::kBoxes;

// --- Module state -------------------------------------------------------------
// What a run changes, with its program-start values; a reset assigns a fresh
// one. The sound ids below live from load to free and stay outside it.
struct ModuleState {
  // The feature's phase, read by Update: 0 deals, 1 starts a move, 2 slides it, 4 pauses between
  // moves, 5 finishes the move in hand, 6 closes the gap, 7 opens the total box, 8 counts, 9
  // centres the total, 10 and 11 show the result, and any later state pays out and returns to 0.
  StateVar state;
  int32_t amount[kBoxes] = {};
  bool occupied[kBoxes] = {};
  int16_t marker[kBoxes] = {};  // 1 filled by a move, -1 being emptied
  // The empty box the new amount slides into and the full box it empties; -1 until StartMove sets
  // them.
  int16_t target = -1;
  int16_t source = -1;
  int32_t newAmount = 0;
  // DrawAmount scales its percentage by base and caps the result at cap, in pence: 60% gives 300,
  // 250% gives 1250, and 300% would give 1500, which is already the cap.
  int32_t base = 500;
  int32_t cap = 1500;
  // Set by any press of a claimed feature button, or by the 30 s limit in state 4; once it is set,
  // no new move starts and the slide in hand goes to state 5.
  bool takeFlag = false;
  // The slide in hand: the frames of the outgoing and incoming texts.
  int16_t outFrame = 5;
  int16_t inFrame = 0;
  // False until Slide's first tick has drawn the start of the move and started its sound.
  bool stepping = false;
  // The three characters BoxText gives, plus a terminator; DefineSlideGlyphs reads only the first
  // three.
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
};
ModuleState st;

const char* const kSoundNames[] = {"Sounds\\Punch04.wav", "Sounds\\swish1.wav", "Sounds\\brdstep.wav",
                                   "Sounds\\Correct.wav"};
SoundId sounds[4] = {};
const SoundList kSounds = {kSoundNames, sounds, 4};
// References into sounds, so the ids LoadSoundList stores there can be used by name.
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
// Box 3 starts at cell 12 (four cells per box), and after the gap closes it is the total box.
constexpr int kTotalCell = 12;
constexpr int kCentreCell = 6;
constexpr int kCollectButton[] = {kButtonCollect};
constexpr uint8_t kPound = 0xA3;

// Every writer puts this byte ahead of its text to pick the cell where the text starts.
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
  // n counts the cursor byte plus the text. A four-character text fits in the eight bytes with its
  // terminator.
  const int n = std::snprintf(bytes, sizeof bytes, "%c%s", CursorByte(4 * box), text);
  GameAlphaDisplay.WriteChars(bytes, n);
}

void ShowBox(int box) {
  char text[4] = {};
  BoxText(st.amount[box], text);
  WriteBox(box, text);
}

// Four spaces clear every cell of the box.
void BlankBox(int box) { WriteBox(box, "    "); }

// Redefines display character `code` so it shows `ch` at slide frame `f`, pushed down as
// SlideGlyph describes.
void DefineGlyph(char code, uint8_t ch, int f) {
  uint8_t glyph[5] = {};
  DuckAndWeave::SlideGlyph(ch, f, glyph);
  AlphaDefineChar(static_cast<uint8_t>(code), glyph);
}

// 'a'-'c' take the outgoing text's frame, 'd'-'f' the incoming one's.
void DefineSlideGlyphs() {
  // This runs again after every frame change, so the "abc" and "def" already written to the boxes
  // redraw without being written again.
  for (int i = 0; i < 3; ++i) {
    DefineGlyph(static_cast<char>('a' + i), static_cast<uint8_t>(st.outText[i]), st.outFrame);
    DefineGlyph(static_cast<char>('d' + i), static_cast<uint8_t>(st.inText[i]), st.inFrame);
  }
}

void StartSlide() {
  // The glyphs are defined before the letters are written, so the boxes show the slide frames and
  // not the plain letters.
  DefineSlideGlyphs();
  WriteBox(st.target, "def");
  WriteBox(st.source, "abc");
}

void AdvanceFrames() {
  st.inFrame = static_cast<int16_t>(st.inFrame + 2);
  st.outFrame = static_cast<int16_t>(st.outFrame - 2);
}

// Returns the lowest-numbered box not occupied, or -1 when all four are full.
int16_t FirstEmptyBox() {
  for (int16_t k = 0; k < kBoxes; ++k)
    if (!st.occupied[k]) return k;
  return -1;
}

// A random box that is empty (or, with `wantEmpty` false, not `avoid`).
int16_t RandomBox(bool wantEmpty, int avoid) {
  int16_t box = 0;
  for (int draws = 1;; ++draws) {
    box = static_cast<int16_t>(RandomInt(kBoxes));
    if (wantEmpty ? !st.occupied[box] : box != avoid) return box;
    if (draws >= kDrawLimit) {
      GameLog().Printf("DUCK & WEAVE - DRAW LIMIT - BOX\n");
      return box;
    }
  }
}

// The pound sign and a 0 in cells `cell` and `cell` + 1 at one slide frame.
void WritePoundZero(int cell, int f) {
  // This uses characters 'a' and 'b', so it overwrites any slide glyphs defined on them.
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
  // PickSource runs before the two boxes are marked occupied, so the empty box it skips is this
  // target. The new amount is stored in the target at once, so a collect mid-slide still finds it
  // there.
  st.target = FirstEmptyBox();
  st.newAmount = DuckAndWeave::ToPounds(DuckAndWeave::DrawAmount());
  st.source = DuckAndWeave::PickSource(st.newAmount);
  st.state.Set(2);
  st.outFrame = kLastFrame;
  st.inFrame = 0;
  st.stepping = false;
  BoxText(st.amount[st.source], st.outText);
  BoxText(st.newAmount, st.inText);
  st.amount[st.target] = st.newAmount;
  st.occupied[st.target] = true;
  st.occupied[st.source] = true;
  st.marker[st.target] = 1;
  st.marker[st.source] = -1;
}

// State 2: the move slides one frame pair per tick.
void Slide(float dt) {
  if (!st.stepping) {
    st.stepping = true;
    StartSlide();
    StopSound(moveSound);
    PlaySound(moveSound);
    st.stepTimer.Start(kSlideStep);
    return;
  }
  // Once takeFlag is set, the step timer is no longer waited on. The next frames are drawn at once
  // and the move goes to state 5.
  if (!st.takeFlag && st.stepTimer.Tick(dt)) return;
  st.stepTimer.Start(kSlideStep);
  AdvanceFrames();
  if (st.inFrame < 6) DefineSlideGlyphs();
  if (!st.takeFlag && st.outFrame >= 0) return;
  // A slide that ends normally commits both boxes. The weaving then rests 0.3 s in state 4 before
  // the next move.
  if (!st.takeFlag) {
    ShowBox(st.target);
    BlankBox(st.source);
    st.occupied[st.target] = true;
    st.occupied[st.source] = false;
    st.amount[st.target] = st.newAmount;
    st.amount[st.source] = 0;
    st.pauseTimer.Start(kPauseSeconds);
    st.state.Set(4);
  } else {
    st.state.Set(5);
  }
}

// State 5: the move in hand is finished before the count.
void FinishMove(float dt) {
  // On entry the last box marked -1 and the last marked 1 are taken as source and target. The
  // slide is replayed from frames 5 and 0 whether or not it had finished, so the boxes always end
  // with the source empty.
  if (st.state.Entered()) {
    SetButtonLampOff(kButtonCollect);
    for (int16_t k = 0; k < kBoxes; ++k) {
      if (st.marker[k] == -1) st.source = k;
      if (st.marker[k] == 1) st.target = k;
    }
    BoxText(st.amount[st.source], st.outText);
    BoxText(st.amount[st.target], st.inText);
    st.outFrame = kLastFrame;
    st.inFrame = 0;
    StartSlide();
    st.stepTimer.Start(kSlideStep);
    return;
  }
  if (st.stepTimer.Tick(dt)) return;
  st.stepTimer.Start(kSlideStep);
  AdvanceFrames();
  // The in frame goes 2, 4, 6, so the replay ends on its third 0.01 s step.
  if (st.inFrame <= kLastFrame) {
    DefineSlideGlyphs();
    return;
  }
  ShowBox(st.target);
  BlankBox(st.source);
  st.occupied[st.source] = false;
  st.amount[st.source] = 0;
  st.state.Set(6);
}

// State 6: the boxes after the gap move one box left.
void CloseGap(float dt) {
  if (st.state.Entered()) {
    // Characters 'a' to 'f' are defined as "0" at frames 0 to 5.
    for (int f = 0; f <= kLastFrame; ++f) DefineGlyph(static_cast<char>('a' + f), '0', f);
    const int16_t gap = FirstEmptyBox();
    // Amounts move one box left from the gap: [A, 0, B, C] becomes [A, B, C, 0]. With no empty
    // box, nothing moves and only box 3 is cleared.
    const int from = gap < 0 ? kBoxes - 1 : gap;
    for (int k = from; k < kBoxes - 1; ++k) {
      st.amount[k] = st.amount[k + 1];
      st.occupied[k] = st.occupied[k + 1];
    }
    st.amount[kBoxes - 1] = 0;
    st.occupied[kBoxes - 1] = false;
    AlphaSetWindow(4 * from, 15);
    AlphaSetCursorMode(2);
    st.frame = 0;
    st.stepTimer.Start(kShiftStep);
    return;
  }
  if (st.stepTimer.Tick(dt)) return;
  st.stepTimer.Start(kShiftStep);
  // The window runs from the gap's first cell to cell 15, in cursor mode 2. Four writes of a space
  // at cell 15, one every 0.08 s with a swish, make up the move of one four-cell box.
  AlphaSetCursor(15);
  GameAlphaDisplay.Write(" ");
  PlaySound(shiftSound);
  if (++st.frame < 4) return;
  AlphaSetWindow(0, 15);
  AlphaSetCursorMode(0);
  st.frame = 0;
  st.stepTimer.Start(kOpenStep);
  st.state.Set(7);
}

// State 7: the total box opens with a rising "£0".
void OpenTotal(float dt) {
  if (st.stepTimer.Tick(dt)) return;
  st.stepTimer.Start(kOpenStep);
  // The pound sign and 0 rise through frames 0 to 5 at 0.03 s each. Then the plain "£0" is written
  // and the count waits 0.4 s.
  if (st.frame <= kLastFrame) {
    WritePoundZero(kTotalCell, st.frame);
    ++st.frame;
    return;
  }
  WriteTotalBox(0);
  st.state.Set(8);
  st.countBox = 2;
  st.total = 0;
  st.shown = 0;
  st.countPhase = 0;
  st.stepTimer.Start(kCountPause);
}

// State 8: boxes 2, 1, 0 count into the total box £1 at a time.
void CountBoxes(float dt) {
  if (st.stepTimer.Tick(dt)) return;
  switch (st.countPhase) {
    case 0:  // the box flashes
      AlphaSetWindow(4 * st.countBox, 11);
      AlphaSetFlashRate(1);
      AlphaSetFlashMode(1);
      st.stepTimer.Start(kFlashSeconds);
      st.countPhase = 1;
      return;
    case 1:  // the count starts
      AlphaSetFlashMode(0);
      AlphaSetWindow(0, 15);
      // A box with 0 in it skips the stepping and goes straight to its sink-out.
      st.remaining = st.amount[st.countBox];
      st.countPhase = 2;
      st.stepTimer.Start(kCountStep);
      return;
    case 2:
      if (st.remaining > 0) {
        // Each 0.09 s step moves £1 from the box to the total box. A 300-pence box shows 200, 100,
        // then 0 pence over three steps; since amounts are whole pounds, the count ends at 0. The
        // last step falls through and closes the box on the same tick.
        st.remaining -= 100;
        st.shown += 100;
        char text[4] = {};
        BoxText(st.remaining, text);
        WriteBox(st.countBox, text);
        WriteTotalBox(st.shown);
        StopSound(countSound);
        PlaySound(countSound);
        st.stepTimer.Start(kCountStep);
        if (st.remaining > 0) return;
      }
      st.total += st.amount[st.countBox];
      st.frame = kLastFrame;
      st.countPhase = 3;
      st.stepTimer.Start(kOpenStep);
      return;
    default:  // the emptied box's "£0" sinks out
      if (st.frame >= 0) {
        WritePoundZero(4 * st.countBox, st.frame);
        --st.frame;
        st.stepTimer.Start(kOpenStep);
        return;
      }
      BlankBox(st.countBox);
      if (st.countBox == 0) {
        st.state.Set(9);
        return;
      }
      --st.countBox;
      st.countPhase = 0;
      // A zero-length timer lets the next box start flashing on the next tick.
      st.stepTimer.Start(0.0f);
      return;
  }
}

// State 9: the total with pence slides to the centre.
void CentreTotal(float dt) {
  if (st.state.Entered()) {
    // Totals under £10 start one cell further right. The text then moves one cell left every 0.07
    // s until its start reaches cell 6: five steps from cell 11, six from cell 12.
    st.frame = st.total < 1000 ? kTotalCell : kTotalCell - 1;
    char bytes[16] = {};
    const int n = std::snprintf(bytes, sizeof bytes, "%c%c%ld.%02ld", CursorByte(st.frame), static_cast<char>(kPound),
                                static_cast<long>(st.total / 100), static_cast<long>(st.total % 100));
    GameAlphaDisplay.WriteChars(bytes, n);
    AlphaSetWindow(kCentreCell, 15);
    AlphaSetCursorMode(2);
    st.stepTimer.Start(kCentreStep);
    return;
  }
  if (st.frame > kCentreCell) {
    if (st.stepTimer.Tick(dt)) return;
    st.stepTimer.Start(kCentreStep);
    AlphaSetCursor(15);
    GameAlphaDisplay.Write(" ");
    PlaySound(shiftSound);
    --st.frame;
    return;
  }
  st.state.Set(10);
}
}  // namespace

namespace DuckAndWeave {

void SlideGlyph(uint8_t ch, int f, uint8_t out[5]) {
  const uint8_t* glyph = AlphaGlyphs.glyphs[' '];
  if (ch >= '0' && ch <= '9')
    glyph = AlphaGlyphs.glyphs[ch];
  else if (ch == kPound)
    glyph = AlphaGlyphs.glyphs[0];
  // Each byte is shifted right by 6 - f bits, so frame 5 shifts by 1 and frame 0 by 6. Frames
  // below 0 count as 0, so frame -1 gives the same shift as frame 0.
  for (int c = 0; c < 5; ++c) out[c] = f >= 6 ? glyph[c] : static_cast<uint8_t>(glyph[c] >> (6 - std::max(f, 0)));
}

int32_t DrawAmount() {
  int32_t a = 0;
  for (int draws = 1;; ++draws) {
    // A draw of r picks a percentage of base. While the stake pool's level is 0, draws from 85 up
    // give only 100%. A released jackpot overrides every draw with 250% to 300% in steps of 10%.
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
    a = std::min(p * st.base / 100, st.cap);
    if (a == 0) a = 20 + RandomInt(30);
    if (a % 10 != 0) a += a % 10;
    // Draws repeat until the amount is under PayoutLimit. A released jackpot takes its first draw.
    if (a < PayoutLimit || released) return a;
    if (draws >= kDrawLimit) {
      GameLog().Printf("DUCK & WEAVE - DRAW LIMIT - AMOUNT\n");
      return a;
    }
  }
}

int32_t ToPounds(int32_t a) {
  // 1230 pence drops to 1200. 1250 goes up to 1300 unless RandomInt(100) gives 9 or less, and then
  // it drops to 1200. Amounts of 100 pence or less with pence always round up: 60 gives 100.
  const int32_t c = a % 100;
  if (c == 0) return a;
  if (a <= 100 || (c > 40 && RandomInt(100) > 9)) return a - c + 100;
  return a - c;
}

void Deal() {
  int32_t rest = ToPounds(DrawAmount());
  st.target = -1;
  for (int k = 0; k < kBoxes; ++k) {
    st.amount[k] = 0;
    st.occupied[k] = false;
    st.marker[k] = 0;
  }
  for (int n = 2; n >= 0; --n) {
    const int16_t box = RandomBox(true, -1);
    // With 1500 drawn, box one gets ToPounds(500) = 500, box two gets ToPounds(1000 / 3) = 300,
    // and the last gets the remaining 700. The parts are whole pounds, so all three are.
    const int32_t given = n > 0 ? ToPounds(rest / 3) : rest;
    st.amount[box] = given;
    st.occupied[box] = true;
    rest -= given;
  }
  for (int k = 0; k < kBoxes; ++k) {
    if (st.occupied[k])
      ShowBox(k);
    else
      BlankBox(k);
  }
}

int16_t PickSource(int32_t x) {
  const int16_t empty = FirstEmptyBox();
  int16_t candidates[kBoxes] = {};
  int count = 0;
  // A full box qualifies when the other two full boxes hold less than the new amount together. For
  // boxes 500, 300 and 700 and a new 900, only the 700 box qualifies, since the others sum to 800.
  for (int16_t k = 0; k < kBoxes; ++k) {
    if (k == empty || !st.occupied[k]) continue;
    int32_t others = 0;
    for (int j = 0; j < kBoxes; ++j)
      if (j != empty && j != k && st.occupied[j]) others += st.amount[j];
    if (others < x) candidates[count++] = k;
  }
  if (count > 0) return candidates[RandomInt(count)];
  // With no qualifier, any box other than the empty one is taken at random.
  return RandomBox(false, empty);
}

bool Update(float dt) {
  // The press is read every frame, but it acts only in the states that test takeFlag.
  if (FeatureButtons::Take() != FeatureButtons::kNoPress) st.takeFlag = true;
  const int now = st.state.Poll();
  // The 30 s limit runs only while the boxes weave (states 1 to 4), and it is acted on only in the
  // pause between moves.
  if (now >= 1 && now <= 4) st.limitTimer.Tick(dt);
  switch (now) {
    case 0: {
      st.limitTimer.Start(kLimitSeconds);
      st.state.Set(1);
      const FeatureButtons::Claim claim = {kCollectButton, nullptr, 1};
      // Only COLLECT is claimed, so only COLLECT can set takeFlag.
      FeatureButtons::Set(claim);
      SetButtonLampFlash(kButtonCollect, 129);
      st.takeFlag = false;
      AlphaClear();
      Deal();
      st.pauseTimer.Start(0.0f);
      return false;
    }
    case 1:
      StartMove();
      return false;
    case 2:
      Slide(dt);
      return false;
    case 4:
      if (st.limitTimer.IsDone()) st.takeFlag = true;
      if (st.takeFlag)
        st.state.Set(5);
      else if (!st.pauseTimer.Tick(dt))
        st.state.Set(1);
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
      // The button claim is given up before the result flashes for 1.5 s.
      FeatureButtons::Release();
      AlphaSetWindow(0, 15);
      AlphaSetFlashMode(1);
      AlphaSetFlashRate(2);
      PlaySound(resultSound);
      st.stepTimer.Start(kResultSeconds);
      st.state.Set(11);
      return false;
    case 11:
      if (st.stepTimer.Tick(dt)) return false;
      AlphaClear();
      HandBackMessageDisplay();
      st.state.Set(12);
      return false;
    default:
      // WinValue gets the total, and state returns to 0 so the next call deals a new run. This is
      // the only call that returns true.
      WinValue = st.total;
      st.state.Set(0);
      return true;
  }
}

void LoadSounds() {
  // The state is set back to 0, so the first Update after a load deals afresh.
  st.state.Set(0);
  LoadSoundList(kSounds);
}

void FreeSounds() { FreeSoundList(kSounds); }

int32_t BoxAmount(int box) { return box >= 0 && box < kBoxes ? st.amount[box] : 0; }
bool BoxOccupied(int box) { return box >= 0 && box < kBoxes && st.occupied[box]; }
int32_t Total() { return st.total; }
int16_t State() { return static_cast<int16_t>(st.state.Poll()); }

// Assigns a fresh ModuleState. The sound ids sit outside it and are kept.
void ResetForTest() { st = {}; }

}  // namespace DuckAndWeave
