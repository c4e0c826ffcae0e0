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
constexpr int kTopIndex = 18;
constexpr int kButtons[2] = {kButtonStart, kButtonCollect};
constexpr int kChoices[2] = {kGamble, kCollect};

// The last three are loaded and released with the others but never played.
enum TurboSound { kSoundOffer, kSoundRisk, kSoundStop, kSoundWon, kSoundLost, kSoundCollect, kTurboSoundCount };
constexpr const char* kSoundNames[kTurboSoundCount] = {"Sounds\\TurboWin-Offer.wav", "Sounds\\IncreaseRisk.wav",
                                                       "Sounds\\Stop.wav",          "Sounds\\GambleWon.wav",
                                                       "Sounds\\GambleLost.wav",    "Sounds\\Collect.wav"};
SoundId sounds[kTurboSoundCount] = {};
const SoundList soundList{kSoundNames, sounds, kTurboSoundCount};

StateVar turboState;
int16_t current = 0, lower = 0, upper = 0;
int16_t step = 1;
int16_t raiseCountdown = 4;
int16_t falls = 0;
bool risen = false;
uint32_t down = 0, cur = 0, up = 0;
uint32_t featurePrize = 0, featureLimit = 0;
int16_t choice = kNoChoice;
GameTimer stepTimer, offerTimer;

uint32_t Prize(int index) { return static_cast<uint32_t>(GetPrizeValue(index)); }

void SetUpButtons(bool on) {
  if (on) {
    FeatureButtons::Set({kButtons, kChoices, 2});
  } else {
    FeatureButtons::Release();
  }
  choice = kNoChoice;
}

void EnterOffer() {
  lower = static_cast<int16_t>(current - step < 0 ? 0 : current - step);
  upper = static_cast<int16_t>(current + step > kTopIndex ? kTopIndex : current + step);
  down = Prize(lower);
  cur = Prize(current);
  up = Prize(upper);
  WinValue = static_cast<int>(cur);
  AlphaFlashCentred("GAMBLE / COLLECT", 3);
  FeatureButtons::Take();  // no earlier press stands
  choice = kNoChoice;
  offerTimer.Start(15.0f);
  SetButtonLampFlash(kButtonStart, 1);
  SetButtonLampFlash(kButtonCollect, 0x81);
  LampGroup::Flash(CashLadderLamps, upper, 2);
  LampGroup::Flash(CashLadderLamps, lower, 0x82);
  LampGroup::On(CashLadderLamps, current);
  if (FastMode) choice = cur < static_cast<uint32_t>(SimTakeThreshold) ? kGamble : kCollect;
}

void OfferState(float dt) {
  if (turboState.Entered()) {
    EnterOffer();
    return;
  }
  if (choice == kNoChoice) {
    const int press = FeatureButtons::Take();
    if (press != FeatureButtons::kNoPress) choice = static_cast<int16_t>(press);
  }
  if (choice == kNoChoice) {
    if (!offerTimer.Tick(dt)) choice = kCollect;
    return;
  }
  SetButtonLampOff(kButtonStart);
  SetButtonLampOff(kButtonCollect);
  AlphaSetFlashMode(0);
  if (choice == kCollect) {
    LampGroup::Off(CashLadderLamps, upper);
    LampGroup::Off(CashLadderLamps, lower);
    StopSound(sounds[kSoundOffer]);
    turboState.Goto(9);
  } else {
    turboState.Goto(4);
  }
}

void Decide() {
  if (TurboWin::Rises(down, cur, up, featurePrize, featureLimit, falls, risen)) {
    risen = true;
    falls = 0;
    WinValue = static_cast<int>(up);
    LampGroup::Off(CashLadderLamps, lower);
    LampGroup::Off(CashLadderLamps, current);
    LampGroup::Flash(CashLadderLamps, upper, 1);
    AlphaFlashCentred("RISING", 2);
    current = upper;
    turboState.Goto(5);
    return;
  }
  ++falls;
  WinValue = static_cast<int>(down);
  LampGroup::Off(CashLadderLamps, upper);
  LampGroup::Off(CashLadderLamps, current);
  LampGroup::Flash(CashLadderLamps, lower, 1);
  current = lower;
  if (current > 0) {
    AlphaFlashCentred("FALLING", 1);
    turboState.Goto(5);
  } else {
    turboState.Goto(7);
  }
}

void RaiseState() {
  if (raiseCountdown > 0) --raiseCountdown;
  if (raiseCountdown == 0 && current >= step + 1 && step < 3 && current < 15) {
    raiseCountdown = 3;
    ++step;
    AlphaFlashCentred("RAISE THE STAKES", 1);
    PlaySound(sounds[kSoundRisk]);
    stepTimer.Start(0.75f);
    turboState.Goto(8);
    return;
  }
  turboState.Goto(9);
}

void NextOrEnd() {
  if (current >= 1 && current <= 17 && choice == kGamble) {
    turboState.Goto(3);
    return;
  }
  StopSound(sounds[kSoundOffer]);
  if (current < 1) {
    AlphaFlashCentred("LOST EVERYTHING", 3);
    PlaySound(sounds[kSoundStop]);
    stepTimer.Start(1.0f);
    turboState.Goto(10);
  } else {
    turboState.Goto(11);
  }
}

}  // namespace

namespace TurboWin {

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
  switch (turboState.Poll()) {
    case 0:
      SetUpButtons(true);
      step = 1;
      raiseCountdown = 4;
      falls = 0;
      risen = false;
      current = static_cast<int16_t>(RandomInt(3) + 1);
      WinValue = GetPrizeValue(current);
      GetCurrentFeaturePrize(&featurePrize, &featureLimit);
      turboState.Goto(1);
      return false;
    case 1:
      if (!SpinToSymbol(current, 0, dt)) return false;
      ShowWinLamps(current, 3, 1);
      stepTimer.Start(0.75f);
      turboState.Goto(2);
      return false;
    case 2:
      if (stepTimer.Tick(dt)) return false;
      ShowWinLamps(current, 1, 0);
      PlaySound(sounds[kSoundOffer]);
      SetSoundLooping(sounds[kSoundOffer], true);
      turboState.Goto(3);
      return false;
    case 3:
      OfferState(dt);
      return false;
    case 4:
      Decide();
      return false;
    case 5:
      if (!SpinToSymbol(current, 0, dt)) return false;
      AlphaSetFlashMode(0);
      ShowWinLamps(current, 3, 1);
      stepTimer.Start(0.25f);
      turboState.Goto(6);
      return false;
    case 6:
      if (stepTimer.Tick(dt)) return false;
      if (current > 0) ShowWinLamps(current, 1, 0);
      turboState.Goto(7);
      return false;
    case 7:
      RaiseState();
      return false;
    case 8:
      if (stepTimer.Tick(dt)) return false;
      AlphaSetFlashMode(0);
      turboState.Goto(9);
      return false;
    case 9:
      NextOrEnd();
      return false;
    case 10:
      if (stepTimer.Tick(dt)) return false;
      AlphaSetFlashMode(0);
      LampGroup::Off(CashLadderLamps, 0);
      turboState.Goto(12);
      return false;
    case 11:
      if (ShowWinWinWin(current, dt)) turboState.Goto(12);
      return false;
    default:
      turboState.Goto(0);
      SetUpButtons(false);
      return true;
  }
}

void LoadSounds() { LoadSoundList(soundList); }
void FreeSounds() { FreeSoundList(soundList); }

int16_t Current() { return current; }
int16_t Step() { return step; }
int16_t RaiseCountdown() { return raiseCountdown; }
int State() { return turboState.Poll(); }

void ResetForTest() {
  turboState = StateVar();
  current = lower = upper = 0;
  step = 1;
  raiseCountdown = 4;
  falls = 0;
  risen = false;
  choice = kNoChoice;
}

}  // namespace TurboWin
