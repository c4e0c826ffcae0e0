// TURBO WIN: the offer of GAMBLE or COLLECT, the weighted rise or fall by a
// step of win indexes, the growing step, and the spins to each new win.
#include "features/TurboWin.h"

#include "engine/FastMode.h"
#include "engine/GameTimer.h"
#include "engine/Random.h"
#include "engine/Sound.h"
#include "engine/TouchButtons.h"
#include "features/Exchange.h"
#include "features/FeatureButtons.h"
#include "features/FeatureSounds.h"
#include "features/FeatureTable.h"
#include "game/AlphaMessages.h"
#include "game/LampGroups.h"
#include "game/Pools.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"

namespace {

// --- Module state ------------------------------------------------------------
constexpr int16_t kNoChoice = -1, kCollect = 6, kGamble = 8;
// The highest win index. Upper offers are clamped to it, and reaching it ends the gamble.
constexpr int kTopIndex = 18;
// Paired by position with kChoices: START gambles, COLLECT collects.
constexpr int kButtons[2] = {kButtonStart, kButtonCollect};
constexpr int kChoices[2] = {kGamble, kCollect};

// The last three are loaded and released with the others but never played.
enum TurboSound { kSoundOffer, kSoundRisk, kSoundStop, kSoundWon, kSoundLost, kSoundCollect, kTurboSoundCount };
constexpr const char* kSoundNames[kTurboSoundCount] = {"Sounds\\TurboWin-Offer.wav", "Sounds\\IncreaseRisk.wav",
                                                       "Sounds\\Stop.wav",          "Sounds\\GambleWon.wav",
                                                       "Sounds\\GambleLost.wav",    "Sounds\\Collect.wav"};
SoundId sounds[kTurboSoundCount] = {};
const SoundList soundList{kSoundNames, sounds, kTurboSoundCount};

// What a run changes, with its program-start values; a reset assigns a fresh
// one. The sound ids live from load to free and stay outside it.
struct ModuleState {
  StateVar turboState;
  // Win indexes of the held win and of the two offered outcomes.
  int16_t current = 0, lower = 0, upper = 0;
  // How many indexes a rise or fall moves. RaiseState grows it up to 3.
  int16_t step = 1;
  int16_t raiseCountdown = 4;
  // Falls since the last rise, passed to Rises.
  int16_t falls = 0;
  bool risen = false;
  // Prizes of lower, current and upper, taken when the offer opens.
  uint32_t down = 0, cur = 0, up = 0;
  // Filled by GetCurrentFeaturePrize. Rises compares the upper prize with them.
  uint32_t featurePrize = 0, featureLimit = 0;
  int16_t choice = kNoChoice;
  GameTimer stepTimer, offerTimer;
};
ModuleState st;

uint32_t Prize(int index) { return static_cast<uint32_t>(GetPrizeValue(index)); }

void SetUpButtons(bool on) {
  if (on) {
    FeatureButtons::Set({kButtons, kChoices, 2});
  } else {
    FeatureButtons::Release();
  }
  st.choice = kNoChoice;
}

// The outcomes are one step either way, clamped to 0..18. For example, current 2 with step 3 gives
// lower 0 and upper 5.
void EnterOffer() {
  st.lower = static_cast<int16_t>(st.current - st.step < 0 ? 0 : st.current - st.step);
  st.upper = static_cast<int16_t>(st.current + st.step > kTopIndex ? kTopIndex : st.current + st.step);
  st.down = Prize(st.lower);
  st.cur = Prize(st.current);
  st.up = Prize(st.upper);
  // Collecting pays the held win, so it is set before any choice.
  WinValue = static_cast<int>(st.cur);
  AlphaFlashCentred("GAMBLE / COLLECT", 3);
  FeatureButtons::Take();  // no earlier press stands
  st.choice = kNoChoice;
  // Offer time in seconds. When it runs out with no press, the result is COLLECT.
  st.offerTimer.Start(15.0f);
  SetButtonLampFlash(kButtonStart, 1);
  SetButtonLampFlash(kButtonCollect, 0x81);
  LampGroup::Flash(CashLadderLamps, st.upper, 2);
  LampGroup::Flash(CashLadderLamps, st.lower, 0x82);
  LampGroup::On(CashLadderLamps, st.current);
  // Fast mode decides at once: gamble below SimTakeThreshold, collect otherwise.
  if (FastMode) st.choice = st.cur < static_cast<uint32_t>(SimTakeThreshold) ? kGamble : kCollect;
}

void OfferState(float dt) {
  if (st.turboState.Entered()) {
    EnterOffer();
    return;
  }
  if (st.choice == kNoChoice) {
    const int press = FeatureButtons::Take();
    if (press != FeatureButtons::kNoPress) st.choice = static_cast<int16_t>(press);
  }
  if (st.choice == kNoChoice) {
    // Tick returns false once the timer has run out.
    if (!st.offerTimer.Tick(dt)) st.choice = kCollect;
    return;
  }
  SetButtonLampOff(kButtonStart);
  SetButtonLampOff(kButtonCollect);
  AlphaSetFlashMode(0);
  if (st.choice == kCollect) {
    LampGroup::Off(CashLadderLamps, st.upper);
    LampGroup::Off(CashLadderLamps, st.lower);
    StopSound(sounds[kSoundOffer]);
    // State 9 sees the collect choice and pays out through state 11.
    st.turboState.Goto(9);
  } else {
    st.turboState.Goto(4);
  }
}

// On a rise, WinValue becomes the upper prize and the spin goes to upper. On a fall, it becomes
// the lower prize, and a fall to 0 skips the spin.
void Decide() {
  if (TurboWin::Rises(st.down, st.cur, st.up, st.featurePrize, st.featureLimit, st.falls, st.risen)) {
    st.risen = true;
    st.falls = 0;
    WinValue = static_cast<int>(st.up);
    LampGroup::Off(CashLadderLamps, st.lower);
    LampGroup::Off(CashLadderLamps, st.current);
    LampGroup::Flash(CashLadderLamps, st.upper, 1);
    AlphaFlashCentred("RISING", 2);
    st.current = st.upper;
    st.turboState.Goto(5);
    return;
  }
  ++st.falls;
  WinValue = static_cast<int>(st.down);
  LampGroup::Off(CashLadderLamps, st.upper);
  LampGroup::Off(CashLadderLamps, st.current);
  LampGroup::Flash(CashLadderLamps, st.lower, 1);
  st.current = st.lower;
  if (st.current > 0) {
    AlphaFlashCentred("FALLING", 1);
    st.turboState.Goto(5);
  } else {
    st.turboState.Goto(7);
  }
}

// Each decision lowers the countdown until it reaches 0. The step then grows when current is at
// least step + 1, step is below 3 and current is below 15, and the countdown is reset to 3. From
// the start, the first raise can come on the fourth decision and the next ones every third.
void RaiseState() {
  if (st.raiseCountdown > 0) --st.raiseCountdown;
  if (st.raiseCountdown == 0 && st.current >= st.step + 1 && st.step < 3 && st.current < 15) {
    st.raiseCountdown = 3;
    ++st.step;
    AlphaFlashCentred("RAISE THE STAKES", 1);
    PlaySound(sounds[kSoundRisk]);
    st.stepTimer.Start(0.75f);
    st.turboState.Goto(8);
    return;
  }
  st.turboState.Goto(9);
}

// Another offer follows only after a gamble that left current in 1..17. Reaching 0 shows the loss,
// and anything else pays out.
void NextOrEnd() {
  if (st.current >= 1 && st.current <= 17 && st.choice == kGamble) {
    st.turboState.Goto(3);
    return;
  }
  StopSound(sounds[kSoundOffer]);
  if (st.current < 1) {
    AlphaFlashCentred("LOST EVERYTHING", 3);
    PlaySound(sounds[kSoundStop]);
    st.stepTimer.Start(1.0f);
    st.turboState.Goto(10);
  } else {
    st.turboState.Goto(11);
  }
}

}  // namespace

namespace TurboWin {

// The rise chance is (c - d) / (u - d): for d = 100, c = 200 and u = 500, a draw below 100 out of
// 400 rises, which is 25%. Failing that, a rise needs u below p (less 0 or 100 at random), and
// then passes 92% of the time. No rise is drawn when u exceeds the limit or reaches PayoutLimit
// while the jackpot is not released.
bool Rises(uint32_t d, uint32_t c, uint32_t u, uint32_t p, uint32_t limit, int fallsSoFar, bool hasRisen) {
  bool rise;
  if (u > limit || (u >= static_cast<uint32_t>(PayoutLimit) && !IsJackpotReleased())) {
    rise = false;
  } else {
    const int span = static_cast<int>(u - d);
    const int r = RandomInt(span > 0 ? span : 1);
    if (r < static_cast<int>(c - d)) {
      rise = true;
    } else {
      rise = static_cast<int64_t>(u) < static_cast<int64_t>(p) - RandomInt(2) * 100 && RandomInt(100) < 92;
    }
  }
  // A first fall to nothing is always turned into a rise.
  if (d == 0 && fallsSoFar >= 1 && !hasRisen) rise = true;
  return rise;
}

bool Run(float dt) {
  switch (st.turboState.Poll()) {
    case 0:
      SetUpButtons(true);
      st.step = 1;
      st.raiseCountdown = 4;
      st.falls = 0;
      st.risen = false;
      // The first win is index 1 to 3, spun to before the first offer.
      st.current = static_cast<int16_t>(RandomInt(3) + 1);
      WinValue = GetPrizeValue(st.current);
      GetCurrentFeaturePrize(&st.featurePrize, &st.featureLimit);
      st.turboState.Goto(1);
      return false;
    case 1:
      if (!SpinToSymbol(st.current, 0, dt)) return false;
      ShowWinLamps(st.current, 3, 1);
      st.stepTimer.Start(0.75f);
      st.turboState.Goto(2);
      return false;
    case 2:
      // Tick returns true while the timer still runs.
      if (st.stepTimer.Tick(dt)) return false;
      ShowWinLamps(st.current, 1, 0);
      PlaySound(sounds[kSoundOffer]);
      SetSoundLooping(sounds[kSoundOffer], true);
      st.turboState.Goto(3);
      return false;
    case 3:
      OfferState(dt);
      return false;
    case 4:
      Decide();
      return false;
    case 5:
      if (!SpinToSymbol(st.current, 0, dt)) return false;
      AlphaSetFlashMode(0);
      ShowWinLamps(st.current, 3, 1);
      st.stepTimer.Start(0.25f);
      st.turboState.Goto(6);
      return false;
    case 6:
      if (st.stepTimer.Tick(dt)) return false;
      if (st.current > 0) ShowWinLamps(st.current, 1, 0);
      st.turboState.Goto(7);
      return false;
    case 7:
      RaiseState();
      return false;
    case 8:
      if (st.stepTimer.Tick(dt)) return false;
      AlphaSetFlashMode(0);
      st.turboState.Goto(9);
      return false;
    case 9:
      NextOrEnd();
      return false;
    case 10:
      if (st.stepTimer.Tick(dt)) return false;
      AlphaSetFlashMode(0);
      LampGroup::Off(CashLadderLamps, 0);
      st.turboState.Goto(12);
      return false;
    case 11:
      if (ShowWinWinWin(st.current, dt)) st.turboState.Goto(12);
      return false;
    // Reached as state 12. It rewinds to 0 and releases the buttons, returning true once.
    default:
      st.turboState.Goto(0);
      SetUpButtons(false);
      return true;
  }
}

void LoadSounds() { LoadSoundList(soundList); }
void FreeSounds() { FreeSoundList(soundList); }

int16_t Current() { return st.current; }
int16_t Step() { return st.step; }
int16_t RaiseCountdown() { return st.raiseCountdown; }
int State() { return st.turboState.Poll(); }

// Program-start values, such as step 1 and countdown 4. The sound ids are left as loaded.
void ResetForTest() { st = {}; }

}  // namespace TurboWin
