// GARVON GREED: the offer scrolls across the message display, COLLECT takes
// the prize, START reveals the mystery amount: as much or more becomes the
// prize and the offer is made again, less stings and is paid.
#include "features/GarvonGreed.h"

#include <cstdio>

#include "engine/FastMode.h"
#include "engine/GameTimer.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/TouchButtons.h"
#include "features/FeatureButtons.h"
#include "features/FeatureSounds.h"
#include "features/FeatureTable.h"
#include "game/AlphaMessages.h"
#include "game/Pools.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"

namespace {
// --- Module state -------------------------------------------------------------
// What a run changes, with its program-start values; a reset assigns a fresh
// one. The sound ids live from load to free and stay outside it.
struct ModuleState {
  StateVar state;
  // Amounts in signed pence: a step down from a small prize must be seen as
  // below zero, not wrap round to a huge reveal.
  int32_t prize = 0;
  int32_t next = 0;
  int32_t target = 0;
  int16_t choice = -1;
  bool ended = false;
  char offerText[60] = {};
  // StartEffect receives this effect's address, so it lives in the module state for as long as the
  // marquee runs.
  AlphaEffect effect = {};
  // Where COLLECT's two marks stand, -1 while none is shown.
  int collectLeft = -1, collectRight = -1;
  GameTimer stepTimer;
  GameTimer offerTimer;
};
ModuleState st;

const char* const kSoundNames[] = {"Sounds\\GreedIntro.wav", "Sounds\\Greed-Offer.wav", "Sounds\\GreedOK.wav",
                                   "Sounds\\GreedStung.wav", "Sounds\\Gamble.wav",      "Sounds\\Collect.wav"};
// Filled by LoadSoundList from kSoundNames, index by index; the named references below alias these
// slots.
SoundId sounds[6] = {};
const SoundList kSounds = {kSoundNames, sounds, 6};
SoundId& introSound = sounds[0];
SoundId& offerSound = sounds[1];
SoundId& okSound = sounds[2];
SoundId& stungSound = sounds[3];
SoundId& gambleSound = sounds[4];
SoundId& collectSound = sounds[5];

constexpr int16_t kNoChoice = -1;
// START maps to kGamble and COLLECT maps to kTake, pairing kButtons with kChoices by index; these
// values are what FeatureButtons::Take returns.
constexpr int16_t kTake = 6;
constexpr int16_t kGamble = 8;
constexpr int kButtons[] = {kButtonStart, kButtonCollect};
constexpr int kChoices[] = {kGamble, kTake};
constexpr int kMarquee = 13;
constexpr float kMarqueeStep = 0.1f;
constexpr float kOfferSeconds = 10.0f;
constexpr int kTries = 100;
constexpr int kLowerFrom = 50;
constexpr int kStepDownLimit = 10000;
const char kHidden[] = "*****  ";
const char kPushRight[] = "       ";
// sizeof counts the terminating null, so this is 7, the number of blanks the push marquee inserts.
constexpr int kPushCells = sizeof kPushRight - 1;
constexpr int kMysteryCell = 8;  // the mystery half begins here

int32_t StepUp() { return LargePrizeSteps != 0 ? (RandomInt(6) + 1) * 1000 : (RandomInt(8) + 1) * 500; }
int32_t StepDown() { return LargePrizeSteps != 0 ? (RandomInt(4) + 1) * 1000 : (RandomInt(8) + 1) * 500; }

// The text is held by pointer while the effect runs, so only static strings or st.offerText are
// passed; a count of 0 scrolls the offer and hidden text, and a count of 1 drives the single push.
void Marquee(const char* text, int count) {
  ClearAlphaEffect(&st.effect);
  st.effect.text = text;
  st.effect.stepTime = kMarqueeStep;
  st.effect.count = count;
  GameAlphaDisplay.StartEffect(kMarquee, &st.effect);
}

void WriteAt(int cell, const char* text) {
  AlphaSetCursor(cell);
  GameAlphaDisplay.Write(text);
}

// Whether claiming or releasing the buttons, any earlier choice is cleared, so a press from a
// previous run cannot carry over.
void SetUp(bool on) {
  if (on) {
    const FeatureButtons::Claim claim = {kButtons, kChoices, 2};
    FeatureButtons::Set(claim);
  } else {
    FeatureButtons::Release();
  }
  st.choice = kNoChoice;
}

// The prize's place on the display: the cell of its pound sign and the
// first cell after its amount. The scroll moves whole units and a '.' shares
// its digit's cell, so the prize does not always end where the text began.
bool FindPrizeCells(int* pound, int* after) {
  const uint8_t* cells = GameAlphaDisplay.cells;
  if (cells == nullptr) return false;
  for (int i = 0; i < kMysteryCell; ++i) {
    // The offer text puts the pound byte \xA3 just before the amount; the search covers only the
    // left half, and the amount ends at the first blank, the first empty cell or cell 8.
    if (cells[i] != 0xA3) continue;
    int end = i + 1;
    while (end < kMysteryCell && cells[end] != 0 && cells[end] != ' ') ++end;
    *pound = i;
    *after = end;
    return true;
  }
  return false;
}

// COLLECT's marks in the free cells either side of the whole prize text.
void MarkPrize() {
  int pound = 0, after = 0;
  if (FindPrizeCells(&pound, &after)) {
    st.collectLeft = pound - 1;
    st.collectRight = after;
  } else {
    // The fallback brackets cells 1 and 7; if the pound sign sits in cell 0, collectLeft becomes
    // -1 and only the right mark is drawn.
    st.collectLeft = 1;
    st.collectRight = 7;
  }
  if (st.collectLeft >= 0) WriteAt(st.collectLeft, ">");
  WriteAt(st.collectRight, "<");
}

// The else branch serves both START and an offer that timed out with no choice; in case 5 a
// timed-out choice goes to state 8 and the prize is collected.
void ShowChoice() {
  if (st.choice == kTake) {
    SetButtonLampOn(kButtonCollect);
    SetButtonLampOff(kButtonStart);
    StopSound(offerSound);
    PlaySound(collectSound);
    MarkPrize();
  } else {
    // A run-out offer shows the mystery's lamps and sound, then takes the prize.
    SetButtonLampOff(kButtonCollect);
    SetButtonLampOn(kButtonStart);
    PlaySound(gambleSound);
    // Cells 8 and 14 bracket the mystery half, where the reveal is printed at cell 9.
    WriteAt(8, ">");
    WriteAt(14, "<");
  }
}

bool EffectEnded() { return !GameAlphaDisplay.IsEffectRunning(); }
}  // namespace

namespace GarvonGreed {

// The band is a percentage of the prize. With p = 1000, low = 50 and a draw of 37, v = 1000 * 87 /
// 100 = 870, which is rounded up to 900, capped at the limit, and returned if it is under
// PayoutLimit.
int32_t DrawTarget(int32_t p, int32_t limit) {
  int32_t v = 0;
  for (int i = 0; i < kTries; ++i) {
    int low = 50, high = 150;
    if (GetPoolLevel(PoolStake) >= 1) {
      low += 10;
      high += 10;
    }
    const bool released = IsJackpotReleased();
    // A released jackpot raises the band well above the prize and skips the PayoutLimit check
    // altogether.
    if (released) {
      low = RandomInt(30) + 170;
      high = RandomInt(40) + 210;
    }
    v = p * (low + RandomInt(high - low)) / 100;
    // A positive v is rounded up to whole pounds, so 873 becomes 900.
    if (v % 100 != 0) v += 100 - v % 100;
    if (v > limit) v = limit;
    if (v < PayoutLimit || released) return v;
    // From the fiftieth try on, the value is walked down in multiples of 10 pence until it falls
    // under PayoutLimit, rather than being redrawn.
    if (i >= kLowerFrom) {
      while (v >= PayoutLimit) v -= (RandomInt(100) + 1) * 10;
      return v;
    }
  }
  return v;
}

// When every drawn step would overshoot, the amount lands exactly on the target. For example, from
// 800 towards 900, every step of 500 or more overshoots, so the reveal is 900. Once the prize
// reaches the target, the next call steps down, and that reveal stings.
int32_t NextAmount(int32_t from, int32_t to) {
  int32_t amount = to;
  if (from < to) {
    for (int i = 0; i < kTries; ++i) {
      const int32_t up = from + StepUp();
      if (up <= to) {
        amount = up;
        break;
      }
    }
  } else {
    for (int draws = 1;; ++draws) {
      amount = from - StepDown();
      if (amount > 0) break;
      // This stops the loop when no step leaves a positive amount, such as when the prize is
      // smaller than every step.
      if (draws >= kStepDownLimit) {
        GameLog().Printf("GARVON GREED - DRAW LIMIT - NEXT\n");
        amount = 0;
        break;
      }
    }
  }
  if (!IsJackpotReleased() && amount > PayoutLimit) amount = PayoutLimit;
  return amount;
}

// A kNoChoice result leaves the offer open; case 4 calls this again on each update until a take or
// the time-out. Only prizes under £20 are gambled outright.
int16_t FastChoice(int32_t offered) {
  if (offered < 2000) return kGamble;
  if (offered == 2000) return RandomInt(1000) < 500 ? kTake : kNoChoice;
  return RandomInt(1000) < 800 ? kTake : kNoChoice;
}

bool Update(float dt) {
  const int pressed = FeatureButtons::Take();
  // Only the first press of an offer is kept; later presses are ignored until the choice is
  // cleared on entry to state 7 or by SetUp.
  if (pressed != FeatureButtons::kNoPress && st.choice == kNoChoice) st.choice = static_cast<int16_t>(pressed);
  switch (st.state.Poll()) {
    case 0: {
      uint32_t p = 0, limit = 0;
      GetCurrentFeaturePrize(&p, &limit);
      st.target = DrawTarget(static_cast<int32_t>(p), static_cast<int32_t>(limit));
      // The run starts at a whole number of pounds, and the target is already drawn.
      st.prize = (RandomInt(3) + 1) * 100;
      st.next = 0;
      st.ended = false;
      SetUp(true);
      st.state.Set(1);
      return false;
    }
    case 1:
      if (st.state.Entered()) {
        AlphaClear();
        // A space is added to prizes under £10, so the text after the amount is padded.
        std::snprintf(st.offerText, sizeof st.offerText, "GO FOR MYSTERY OR TAKE PRIZE    \xA3%ld.%02ld  %s",
                      static_cast<long>(st.prize / 100), static_cast<long>(st.prize % 100), st.prize < 1000 ? " " : "");
        Marquee(st.offerText, 0);
        PlaySound(introSound);
        return false;
      }
      if (!EffectEnded()) return false;
      // The amount is drawn before the hidden marquee hides it, so the reveal is already fixed
      // while the offer waits.
      st.next = NextAmount(st.prize, st.target);
      Marquee(kHidden, 0);
      st.state.Set(2);
      return false;
    case 2:
      if (EffectEnded()) st.state.Set(3);
      return false;
    case 3:
      StopAllSounds();
      SetSoundLooping(offerSound, true);
      PlaySound(offerSound);
      SetButtonLampFlash(kButtonStart, 1);
      SetButtonLampFlash(kButtonCollect, 0x81);
      st.offerTimer.Start(kOfferSeconds);
      st.state.Set(4);
      return false;
    case 4:
      if (IsFastMode() && st.choice == kNoChoice) st.choice = FastChoice(st.prize);
      // Tick reports that the timer is still running, so the offer waits up to 10 seconds for a
      // choice.
      if (st.choice == kNoChoice && st.offerTimer.Tick(dt)) return false;
      ShowChoice();
      st.stepTimer.Start(0.3f);
      st.state.Set(5);
      return false;
    case 5:
      if (st.stepTimer.Tick(dt)) return false;
      if (st.choice == kGamble) {
        st.state.Set(6);
        AlphaSetCursor(9);
        GameAlphaDisplay.Printf("\xA3%d.%02d ", st.next / 100, st.next % 100);
        st.stepTimer.Start(1.0f);
      } else {
        st.state.Set(8);
      }
      return false;
    case 6:
      if (st.stepTimer.Tick(dt)) return false;
      // A lower reveal pays that lower amount and ends the run. An equal or higher reveal becomes
      // the prize, and state 7 leads back to a new hidden marquee.
      if (st.next < st.prize) {
        WinValue = st.next;
        StopSound(offerSound);
        PlaySound(stungSound);
        st.ended = true;
      } else {
        st.prize = st.next;
        PlaySound(okSound);
      }
      AlphaSetWindow(9, 13);
      st.state.Set(7);
      return false;
    // State 7 is shared by the reveal and the collect paths: it flashes the window for 0.5 s, then
    // restores the full display and clears the 8 and 14 marks.
    case 7:
      if (st.state.Entered()) {
        AlphaSetFlashRate(1);
        AlphaSetFlashMode(1);
        st.stepTimer.Start(0.5f);
        st.choice = kNoChoice;
        return false;
      }
      if (st.stepTimer.Tick(dt)) return false;
      AlphaSetWindow(0, 15);
      AlphaSetFlashMode(0);
      WriteAt(8, " ");
      WriteAt(14, " ");
      if (st.ended) {
        st.state.Set(10);
      } else {
        st.next = NextAmount(st.prize, st.target);
        Marquee(kHidden, 0);
        st.state.Set(2);
      }
      return false;
    // Cells 8 to 13 are blanked before seven blanks push the display right, so the prize moves
    // into the mystery half.
    case 8:
      if (st.state.Entered()) {
        WriteAt(8, "      ");
        Marquee(kPushRight, 1);
        return false;
      }
      if (!EffectEnded()) return false;
      // The blanks pushed COLLECT's marks right with the prize.
      if (st.collectRight >= 0) {
        if (st.collectLeft >= 0) WriteAt(st.collectLeft + kPushCells, " ");
        if (st.collectRight + kPushCells < GameAlphaDisplay.chars) WriteAt(st.collectRight + kPushCells, " ");
      } else {
        WriteAt(8, " ");
        WriteAt(14, " ");
      }
      st.collectLeft = st.collectRight = -1;
      st.stepTimer.Start(0.4f);
      st.state.Set(9);
      return false;
    case 9:
      if (st.stepTimer.Tick(dt)) return false;
      // The collected prize is paid, and state 7 flashes cells 8 to 14 before the run ends.
      WinValue = st.prize;
      st.ended = true;
      AlphaSetWindow(8, 14);
      st.state.Set(7);
      return false;
    case 10:
      // State 10 passes one update before the default case finishes the run.
      st.state.Set(11);
      return false;
    default:
      // The state returns to 0, so the next run draws a new target; only this case reports the
      // feature done.
      st.state.Set(0);
      SetUp(false);
      StopSound(offerSound);
      return true;
  }
}

void LoadSounds() { LoadSoundList(kSounds); }
void FreeSounds() { FreeSoundList(kSounds); }

int32_t Prize() { return st.prize; }
int32_t Target() { return st.target; }
int16_t State() { return static_cast<int16_t>(st.state.Poll()); }

// Assigns a fresh ModuleState; the sound ids sit outside it and stay loaded.
void ResetForTest() { st = {}; }

}  // namespace GarvonGreed
