// Hearts: the count the glove marks fill, its award steps, the held display
// at WAIT START and the drain of the lamps while the next spin runs.
#include "features/Hearts.h"

#include <algorithm>

#include "engine/GameTimer.h"
#include "features/LampDrain.h"
#include "features/Trail.h"
#include "game/FeatureState.h"
#include "game/Holds.h"
#include "game/LampGroups.h"
#include "game/Pools.h"
#include "game/ScreenLamps.h"
#include "game/StepModel.h"

namespace {

// --- Module state ------------------------------------------------------------
constexpr float kAwardStepSeconds = 0.03f;
constexpr float kBonusStepSeconds = 0.1f;
constexpr float kLingerSeconds = 0.3f;
constexpr float kHoldSeconds = 1.0f;
constexpr int kLadderSteady = 0x101;
constexpr int kLadderFlashing = 0x353;
constexpr int kLadderHeld = 0x151;
constexpr int kMaxHearts = 4;  // every writer of the count caps it here

// The heart sound is loaded with the punch pick's sounds and lives until they
// are freed; the drain keeps its own state and reset.
SoundId heartSound = 0;
LampDrain drain(HeartLamps, kMaxHearts);
// What a run changes, with its program-start values; a reset assigns a fresh
// one.
struct ModuleState {
  int16_t toAward = 0;
  bool holdShowing = false;
  GameTimer stepTimer;
  GameTimer holdTimer;
  StateVar updateState;
  StateVar awardState;
};
ModuleState st;

void CapCount() { HeartsCount = std::clamp(HeartsCount, 0, Hearts::kMax); }

void ShowHeldSteady() {
  SetLampOn(Hearts::kHeldLamp);
  st.holdShowing = false;
  LampGroup::ShowLadder(HeartLamps, HeartsCount, kLadderHeld, 0x81);
}

}  // namespace

bool HeartsComplete() { return HeartsCount > 3; }
bool HeartsAtThree() { return HeartsCount == 3; }
bool BonusPoolsReady() { return GetPoolLevel(kPoolBonus) >= 5 && GetPoolLevel(PoolStake) >= 3; }

namespace Hearts {

void Add(int16_t n) {
  HeartsCount += n;
  CapCount();
}

void AddOne() {
  if (HeartsCount >= kMax) return;
  StopSound(heartSound);
  PlaySound(heartSound);
  ++HeartsCount;
}

void LightRow(int16_t row) {
  if (row <= kMax) LampGroup::On(HeartLamps, row);
}

void SetAward(int16_t n) {
  st.updateState = StateVar();
  st.toAward = n;
}

bool Update(float dt) {
  for (;;) {
    switch (st.updateState.Poll()) {
      case 0:
        if (st.toAward == 0) return true;
        st.updateState.Goto(2);
        break;
      case 1:
        st.stepTimer.Tick(dt);
        if (!st.stepTimer.IsDone()) return false;
        dt = 0.0f;
        st.updateState.Goto(2);
        break;
      case 2:
        if (st.toAward > 0 && HeartsCount < kMax) {
          AddOne();
          --st.toAward;
          LampGroup::On(HeartLamps, HeartsCount);
          st.stepTimer.Start(kAwardStepSeconds);
          st.updateState.Goto(1);
          return false;
        }
        st.updateState.Goto(4);
        break;
      default:
        // Hearts beyond the fourth are dropped.
        ReelWindowLampsOn();
        st.toAward = 0;
        st.updateState = StateVar();
        SetLampOn(kHeldLamp);
        return true;
    }
  }
}

bool AwardStep(int16_t& n, float dt, bool linger) {
  switch (st.awardState.Poll()) {
    case 0:
      if (n < 1) return true;
      st.stepTimer.Start(kBonusStepSeconds);
      st.awardState.Goto(2);
      return false;
    case 2:
      st.stepTimer.Tick(dt);
      if (!st.stepTimer.IsDone()) return false;
      --n;
      if (HeartsCount >= kMax) {
        n = 0;
      } else {
        AddOne();
        LightRow(static_cast<int16_t>(HeartsCount));
      }
      if (n != 0) {
        st.stepTimer.Restart();
      } else if (linger) {
        st.stepTimer.Start(kLingerSeconds);
        st.awardState.Goto(3);
      } else {
        st.awardState.Goto(4);
      }
      return false;
    case 3:
      st.stepTimer.Tick(dt);
      if (st.stepTimer.IsDone()) st.awardState.Goto(4);
      return false;
    default:
      st.awardState = StateVar();
      return true;
  }
}

void StartHold() {
  // A drain that outlasted its spin must not finish in the next spin over
  // hearts that are held by then.
  if (drain.IsRunning()) {
    drain.Cancel();
    LampGroup::ShowLadder(HeartLamps, HeartsCount, kLadderSteady, 0);
  }
  if (HeartsCount > 0 && HeartsHeld) {
    SetLampFlash(kHeldLamp, 1);
    st.holdShowing = true;
    st.holdTimer.Start(kHoldSeconds);
    Trail::PlayHeldSound();
    LampGroup::ShowLadder(HeartLamps, HeartsCount, kLadderFlashing, 0x80);
  } else {
    SetLampOff(kHeldLamp);
    st.holdShowing = false;
  }
}

void UpdateHold(float dt) {
  if (!st.holdShowing) return;
  st.holdTimer.Tick(dt);
  if (st.holdTimer.IsDone()) ShowHeldSteady();
}

void EndHold() {
  if (st.holdShowing) ShowHeldSteady();
}

void Reset() {
  const int16_t from = static_cast<int16_t>(HeartsCount);
  HeartsCount = 0;
  drain.Cancel();
  if (!HeartsHeld) drain.Start(from);
}

void UpdateDrain(float dt) { drain.Update(dt); }

bool IsDraining() { return drain.IsRunning(); }
bool IsHoldShowing() { return st.holdShowing; }
void SetSound(SoundId id) { heartSound = id; }

void ResetForTest() {
  HeartsCount = 0;
  st = {};
  drain.ResetForTest();
}

}  // namespace Hearts
