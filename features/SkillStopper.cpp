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
// What a run changes, with its program-start values; a reset assigns a fresh
// one. The sound ids live from load to free and stay outside it.
struct ModuleState {
  StateVar state;
  int16_t rung = 1;
  int16_t direction = 1;
  // Counts frames spent in state 1, not moves, so FastStop's thresholds are in frames.
  int16_t steps = 0;
  // Set by a START press, by the run timer running out, or by FastStop. State 1 acts on it in the
  // same frame.
  bool stopRequested = false;
  GameTimer stepTimer;
  // Bounds the whole run at 30 s; state 0 makes it unskippable.
  GameTimer runTimer;
};
ModuleState st;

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

// The step tone is pitched by rung against the ladder size.
void LadderStep() { PlayStepSound(stepSound, st.rung, LadderSize()); }

void MoveTo(int16_t next) {
  LampGroup::Off(CashLadderLamps, st.rung);
  st.rung = next;
  LadderStep();
  LampGroup::On(CashLadderLamps, st.rung);
}

// Each branch draws from a range and then, with high odds, redraws from a higher one, pushing the
// turn up. For example, category 0 draws 6 up to the ladder size; a result below 9 is redrawn from
// 7 up 9 times in 10, and below 12 from 8 up 85 times in 100. With the jackpot released, all of
// this is replaced by one of the top five rungs.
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
  // The simulated player takes a rung worth 100-300 over SimTakeThreshold once past 15 frames.
  // After 50 frames it settles for the upper half of the ladder, and it stops anyway after 200.
  return (GetPrizeValue(st.rung) >= (RandomInt(3) + 1) * 100 + SimTakeThreshold && st.steps > 15) ||
         (st.steps > 50 && st.rung >= LadderSize() / 2) || st.steps > 200;
}
}  // namespace

namespace SkillStopper {

// Redraws until the rung pays under PayoutLimit, unless the jackpot is released. After 10000 draws
// it logs and falls back to rung 6.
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

// Example: with a feature prize of 500, a rung worth 900 meets the 800 and 900 thresholds (margin
// draws 0 and 1) but not 1000, so it slips two times in three. level is at most 1, so from pool
// level 1 up a slip never goes below rung 1.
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
  // Only one press is taken per frame, and any press asks for a stop.
  if (FeatureButtons::Take() != FeatureButtons::kNoPress) st.stopRequested = true;
  switch (st.state.Poll()) {
    case 0: {
      const FeatureButtons::Claim claim = {kStartButton, nullptr, 1};
      FeatureButtons::Set(claim);
      st.stopRequested = false;
      // WinValue stays 0 until state 3 pays the rung.
      WinValue = 0;
      LampGroup::Off(CashLadderLamps, -1);
      st.state.Set(1);
      st.rung = 1;
      st.direction = 1;
      SetButtonLampFlash(kButtonStart, 1);
      LampGroup::On(CashLadderLamps, 1);
      st.runTimer.Start(kRunSeconds);
      st.runTimer.SetUnskippable(true);
      st.stepTimer.Start(kStepSeconds);
      SetSoundLooping(offerSound, true);
      PlaySound(offerSound);
      st.steps = 0;
      return false;
    }
    case 1:
      // Tick returning false means the 30 s have run out, which forces the stop just as a press
      // would.
      if (!st.runTimer.Tick(dt)) st.stopRequested = true;
      if (st.stopRequested) {
        // The slip happens before the pause, so the lamp flashed later is the rung that is paid.
        const int16_t paid = SlipRung(st.rung);
        if (paid != st.rung) MoveTo(paid);
        st.state.Set(2);
        st.stepTimer.Start(kStopSeconds);
        StopSound(offerSound);
        StopSound(stepSound);
        SetButtonLampOn(kButtonStart);
        return false;
      }
      if (!st.stepTimer.Tick(dt)) {
        // On a climb the turning point is redrawn at every step. The light therefore turns at the
        // first rung that reaches a fresh draw, or at random 3 times in 10.
        if (st.direction > 0) {
          // The light sets off upwards from rung 1: a turn drawn there would
          // step it off the ladder onto a rung worth nothing.
          if ((st.rung >= TargetRung() || RandomInt(100) < 30) && st.rung > 1) st.direction = -1;
        } else {
          // A falling light always turns at rung 1, so it never steps below the ladder; elsewhere
          // it turns up 4 times in 10.
          if (st.rung <= 1 || RandomInt(100) < 40) st.direction = 1;
        }
        MoveTo(static_cast<int16_t>(st.rung + st.direction));
        st.stepTimer.Start(kStepSeconds);
      }
      // Counted on every frame, whether or not the light moved.
      ++st.steps;
      if (IsFastMode() && FastStop()) st.stopRequested = true;
      return false;
    case 2:
      // After the 0.5 s pause the rung flashes for 1 s, then is lit steady and paid.
      if (st.stepTimer.Tick(dt)) return false;
      SetButtonLampOff(kButtonStart);
      LampGroup::Flash(CashLadderLamps, st.rung, 1);
      PlaySound(stopSound);
      st.stepTimer.Start(kShowSeconds);
      st.state.Set(3);
      return false;
    case 3:
      if (st.stepTimer.Tick(dt)) return false;
      LampGroup::On(CashLadderLamps, st.rung);
      st.state.Set(4);
      // The prize is set here, and Update reports completion one frame later from the default
      // case.
      WinValue = GetPrizeValue(st.rung);
      return false;
    default:
      // Back to state 0, so the next call starts a fresh run.
      st.state.Set(0);
      FeatureButtons::Release();
      st.stopRequested = false;
      return true;
  }
}

void LoadSounds() { LoadSoundList(kSounds); }

void FreeSounds() { FreeSoundList(kSounds); }

int16_t Rung() { return st.rung; }
int16_t Direction() { return st.direction; }
int16_t State() { return static_cast<int16_t>(st.state.Poll()); }

void ResetForTest() { st = {}; }

}  // namespace SkillStopper
