// SKILL STOPPER: one lit rung races up and down the top screen's cash ladder
// with a rising step sound; START or 30 s stops it and its value is paid.
#include "features/SkillStopper.h"

#include <algorithm>

#include "engine/FastMode.h"
#include "engine/GameTimer.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/TouchButtons.h"
#include "features/FeatureButtons.h"
#include "features/FeatureSounds.h"
#include "features/FeatureTable.h"
#include "game/LampGroups.h"
#include "game/Pools.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"

namespace {
// --- Module state -------------------------------------------------------------
StateVar state;
int16_t rung = 1;
int16_t direction = 1;
int16_t steps = 0;
bool stopRequested = false;
GameTimer stepTimer;
GameTimer runTimer;

const char* const kSoundNames[] = {"Sounds\\SkillStopper-Offer.wav", "Sounds\\LadderStep.wav",
                                   "Sounds\\Stop.wav"};
SoundId sounds[3] = {};
const SoundList kSounds = {kSoundNames, sounds, 3};
SoundId& offerSound = sounds[0];
SoundId& stepSound = sounds[1];
SoundId& stopSound = sounds[2];

constexpr float kRunSeconds = 30.0f;
constexpr float kStepSeconds = 0.04f;
constexpr float kStopSeconds = 0.5f;
constexpr float kShowSeconds = 1.0f;
constexpr int kTargetDrawLimit = 10000;
// The turn when the target draws give up: below every payout limit.
constexpr int16_t kFallbackTarget = 6;
constexpr int kStartButton[] = {kButtonStart};

int LadderSize() { return CashLadderSize; }

void LadderStep() { PlayStepSound(stepSound, rung, LadderSize()); }

void MoveTo(int16_t next) {
  LampGroup::Off(CashLadderLamps, rung);
  rung = next;
  LadderStep();
  LampGroup::On(CashLadderLamps, rung);
}

int16_t DrawTarget() {
  const int L = LadderSize();
  int t = 0;
  if (GetCategoryIndex() == 0) {
    t = RandomInt(L - 5) + 6;
    if (t < 9 && RandomInt(100) < 90) t = RandomInt(L - 6) + 7;
    if (t < 12 && RandomInt(100) < 85) t = RandomInt(L - 7) + 8;
  } else if (MaxWin == 25000) {
    t = RandomInt(L - 9) + 10;
    if (t > 13 && RandomInt(100) < 60) t = RandomInt(L - 5) + 6;
  } else {
    t = RandomInt(L - 5) + 6;
    if (t < 9 && RandomInt(100) < 90) t = RandomInt(L - 7) + 8;
    if (t < 12 && RandomInt(100) < 85) t = RandomInt(L - 8) + 9;
  }
  if (IsJackpotReleased()) t = RandomInt(5) + L - 4;
  return static_cast<int16_t>(t);
}

// The simulated player's stop.
bool FastStop() {
  return (GetPrizeValue(rung) >= (RandomInt(3) + 1) * 100 + SimTakeThreshold && steps > 15) ||
         (steps > 50 && rung >= LadderSize() / 2) || steps > 200;
}
}  // namespace

namespace SkillStopper {

int16_t TargetRung() {
  for (int draws = 1;; ++draws) {
    const int16_t t = DrawTarget();
    if (IsJackpotReleased() || GetPrizeValue(t) < PayoutLimit) return t;
    if (draws >= kTargetDrawLimit) {
      GameLog().Printf("SKILL STOPPER - DRAW LIMIT - TARGET\n");
      return kFallbackTarget;
    }
  }
}

int16_t SlipRung(int16_t at) {
  uint32_t prize = 0, limit = 0;
  GetCurrentFeaturePrize(&prize, &limit);
  if (GetPrizeValue(at) >= static_cast<int>(prize) + RandomInt(3) * 100 + 300) {
    const int level = std::min(GetPoolLevel(PoolStake), 1);
    if (at > level) return static_cast<int16_t>(at - 1);
  }
  return at;
}

bool Update(float dt) {
  if (FeatureButtons::Take() != FeatureButtons::kNoPress) stopRequested = true;
  switch (state.Poll()) {
    case 0: {
      const FeatureButtons::Claim claim = {kStartButton, nullptr, 1};
      FeatureButtons::Set(claim);
      stopRequested = false;
      WinValue = 0;
      LampGroup::Off(CashLadderLamps, -1);
      state.Set(1);
      rung = 1;
      direction = 1;
      SetButtonLampFlash(kButtonStart, 1);
      LampGroup::On(CashLadderLamps, 1);
      runTimer.Start(kRunSeconds);
      runTimer.SetUnskippable(true);
      stepTimer.Start(kStepSeconds);
      SetSoundLooping(offerSound, true);
      PlaySound(offerSound);
      steps = 0;
      return false;
    }
    case 1:
      if (!runTimer.Tick(dt)) stopRequested = true;
      if (stopRequested) {
        const int16_t paid = SlipRung(rung);
        if (paid != rung) MoveTo(paid);
        state.Set(2);
        stepTimer.Start(kStopSeconds);
        StopSound(offerSound);
        StopSound(stepSound);
        SetButtonLampOn(kButtonStart);
        return false;
      }
      if (!stepTimer.Tick(dt)) {
        if (direction > 0) {
          // The light sets off upwards from rung 1: a turn drawn there would
          // step it off the ladder onto a rung worth nothing.
          if ((rung >= TargetRung() || RandomInt(100) < 30) && rung > 1) direction = -1;
        } else {
          if (rung <= 1 || RandomInt(100) < 40) direction = 1;
        }
        MoveTo(static_cast<int16_t>(rung + direction));
        stepTimer.Start(kStepSeconds);
      }
      ++steps;
      if (IsFastMode() && FastStop()) stopRequested = true;
      return false;
    case 2:
      if (stepTimer.Tick(dt)) return false;
      SetButtonLampOff(kButtonStart);
      LampGroup::Flash(CashLadderLamps, rung, 1);
      PlaySound(stopSound);
      stepTimer.Start(kShowSeconds);
      state.Set(3);
      return false;
    case 3:
      if (stepTimer.Tick(dt)) return false;
      LampGroup::On(CashLadderLamps, rung);
      state.Set(4);
      WinValue = GetPrizeValue(rung);
      return false;
    default:
      state.Set(0);
      FeatureButtons::Release();
      stopRequested = false;
      return true;
  }
}

void LoadSounds() { LoadSoundList(kSounds); }

void FreeSounds() { FreeSoundList(kSounds); }

int16_t Rung() { return rung; }
int16_t Direction() { return direction; }
int16_t State() { return static_cast<int16_t>(state.Poll()); }

void ResetForTest() {
  state = StateVar();
  rung = 1;
  direction = 1;
  steps = 0;
  stopRequested = false;
}

}  // namespace SkillStopper
