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

int16_t toAward = 0;
bool holdShowing = false;
SoundId heartSound = 0;
GameTimer stepTimer;
GameTimer holdTimer;
LampDrain drain(HeartLamps, kMaxHearts);
StateVar updateState;
StateVar awardState;

void CapCount() { HeartsCount = std::clamp(HeartsCount, 0, Hearts::kMax); }

void ShowHeldSteady() {
  SetLampOn(Hearts::kHeldLamp);
  holdShowing = false;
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
  updateState = StateVar();
  toAward = n;
}

bool Update(float dt) {
  for (;;) {
    switch (updateState.Poll()) {
      case 0:
        if (toAward == 0) return true;
        updateState.Goto(2);
        break;
      case 1:
        stepTimer.Tick(dt);
        if (!stepTimer.IsDone()) return false;
        dt = 0.0f;
        updateState.Goto(2);
        break;
      case 2:
        if (toAward > 0 && HeartsCount < kMax) {
          AddOne();
          --toAward;
          LampGroup::On(HeartLamps, HeartsCount);
          stepTimer.Start(kAwardStepSeconds);
          updateState.Goto(1);
          return false;
        }
        updateState.Goto(4);
        break;
      default:
        // Hearts beyond the fourth are dropped.
        ReelWindowLampsOn();
        toAward = 0;
        updateState = StateVar();
        SetLampOn(kHeldLamp);
        return true;
    }
  }
}

bool AwardStep(int16_t& n, float dt, bool linger) {
  switch (awardState.Poll()) {
    case 0:
      if (n < 1) return true;
      stepTimer.Start(kBonusStepSeconds);
      awardState.Goto(2);
      return false;
    case 2:
      stepTimer.Tick(dt);
      if (!stepTimer.IsDone()) return false;
      --n;
      if (HeartsCount >= kMax) {
        n = 0;
      } else {
        AddOne();
        LightRow(static_cast<int16_t>(HeartsCount));
      }
      if (n != 0) {
        stepTimer.Restart();
      } else if (linger) {
        stepTimer.Start(kLingerSeconds);
        awardState.Goto(3);
      } else {
        awardState.Goto(4);
      }
      return false;
    case 3:
      stepTimer.Tick(dt);
      if (stepTimer.IsDone()) awardState.Goto(4);
      return false;
    default:
      awardState = StateVar();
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
    holdShowing = true;
    holdTimer.Start(kHoldSeconds);
    Trail::PlayHeldSound();
    LampGroup::ShowLadder(HeartLamps, HeartsCount, kLadderFlashing, 0x80);
  } else {
    SetLampOff(kHeldLamp);
    holdShowing = false;
  }
}

void UpdateHold(float dt) {
  if (!holdShowing) return;
  holdTimer.Tick(dt);
  if (holdTimer.IsDone()) ShowHeldSteady();
}

void EndHold() {
  if (holdShowing) ShowHeldSteady();
}

void Reset() {
  const int16_t from = static_cast<int16_t>(HeartsCount);
  HeartsCount = 0;
  drain.Cancel();
  if (!HeartsHeld) drain.Start(from);
}

void UpdateDrain(float dt) { drain.Update(dt); }

bool IsDraining() { return drain.IsRunning(); }
bool IsHoldShowing() { return holdShowing; }
void SetSound(SoundId id) { heartSound = id; }

void ResetForTest() {
  HeartsCount = 0;
  toAward = 0;
  holdShowing = false;
  drain.ResetForTest();
  stepTimer = holdTimer = GameTimer();
  updateState = awardState = StateVar();
}

}  // namespace Hearts
