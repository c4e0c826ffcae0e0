// STOPPA: the pointer's jumps with their rising tone, START to stop it and
// COLLECT to slow it, then the trail stepped up to the row it stopped on.
#include "features/Stoppa.h"

#include "engine/GameTimer.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sound.h"
#include "engine/TouchButtons.h"
#include "features/FeatureButtons.h"
#include "features/FeatureSounds.h"
#include "features/Trail.h"
#include "game/FeatureState.h"
#include "game/Pools.h"

namespace {

// --- Module state ------------------------------------------------------------
constexpr float kStepSeconds = 0.2f;
constexpr float kSlowStepSeconds = 0.5f;
constexpr float kLimitSeconds = 10.0f;
constexpr float kFlashSeconds = 0.2f;
constexpr float kAddSeconds = 0.1f;
constexpr float kLingerSeconds = 0.3f;
constexpr int kDrawLimit = 10000;
constexpr int kPitchRows = 11;
constexpr int kButtons[] = {kButtonStart, kButtonCollect};
constexpr bool kNoLampTest[] = {false, true};

StateVar state;
GameTimer stepTimer;
GameTimer limitTimer;
int16_t goal = 0;
int16_t low = 0;
int16_t high = 0;
int16_t pointer = 0;
int16_t lastPointer = -1;
int16_t stepsToAdd = 0;
bool stopPressed = false;
bool slowPressed = false;

const char* const kSoundNames[] = {"Sounds\\Stoppa.wav"};
SoundId stoppaSound = 0;
const SoundList kSounds{kSoundNames, &stoppaSound, 1};

// A new row for the pointer, never the one it shows.
int16_t DrawPointer() {
  int16_t p = static_cast<int16_t>(low + RandomRange(1, high - low));
  for (int draws = 1; p == lastPointer; ++draws) {
    if (draws >= kDrawLimit) {
      // Only one row lies above the trail: it stands.
      GameLog().Printf("STOPPA - DRAW LIMIT - POINTER\n");
      break;
    }
    p = static_cast<int16_t>(low + RandomRange(1, high - low));
  }
  return p;
}

void Jump() {
  pointer = DrawPointer();
  PlayStepSound(stoppaSound, pointer, kPitchRows);
  stepsToAdd = static_cast<int16_t>(pointer - TrailPosition);
  if (lastPointer > 0) Trail::RowOff(lastPointer);
  Trail::RowOn(pointer);
  lastPointer = pointer;
  stepTimer.Restart();
}

}  // namespace

namespace Stoppa {

int16_t DrawGoal() {
  const int spread = CurrentStakePoolLevel() < 3 ? 2 : 4;
  return static_cast<int16_t>(10 + RandomInt(spread));
}

void OnStart(int) { stopPressed = true; }

void OnCollect(int) {
  if (slowPressed || !state.Is(1)) return;
  slowPressed = true;
  stepsToAdd = static_cast<int16_t>(pointer - TrailPosition);
  stepTimer.Start(kSlowStepSeconds);
}

bool Run(float dt) {
  for (int pressed; (pressed = FeatureButtons::Take()) != FeatureButtons::kNoPress;) {
    if (pressed == kButtonCollect) {
      OnCollect(pressed);
    } else {
      OnStart(pressed);
    }
  }
  switch (state.Poll()) {
    case 0: {
      stopPressed = false;
      slowPressed = false;
      goal = DrawGoal();
      low = TrailPosition;
      high = goal > 8 ? goal : 9;
      stepsToAdd = static_cast<int16_t>(goal - TrailPosition);
      // Until its first jump the pointer stands at the goal, as stepsToAdd says.
      pointer = goal;
      FeatureButtons::Claim claim;
      claim.buttons = kButtons;
      claim.count = 2;
      claim.noLampTestEach = kNoLampTest;
      FeatureButtons::Set(claim);
      SetButtonAlwaysHit(kButtonCollect, true);
      for (int row = TrailPosition + 1; row <= Trail::kTop; ++row) Trail::RowOff(row);
      lastPointer = -1;
      stepTimer.Start(kStepSeconds);
      state.Goto(1);
      return false;
    }
    case 1:
      if (state.Entered()) {
        SetButtonLampFlash(kButtonStart, 1);
        stopPressed = false;
        limitTimer.Start(kLimitSeconds);
      }
      limitTimer.Tick(dt);
      if (stopPressed || limitTimer.IsDone()) {
        state.Goto(2);
        PlayStepSound(stoppaSound, pointer, kPitchRows);
        SetButtonLampOff(kButtonStart);
        return false;
      }
      if (!stepTimer.Tick(dt)) Jump();
      return false;
    case 2:
      if (state.Entered()) {
        Trail::FlashRow(TrailPosition + stepsToAdd, 1);
        stepTimer.Start(kFlashSeconds);
        return false;
      }
      if (stepTimer.Tick(dt)) return false;
      state.Goto(3);
      stepTimer.Start(kAddSeconds);
      return false;
    case 3:
      // A count that could never reach 0 adds nothing.
      if (stepsToAdd > 0) {
        if (stepTimer.Tick(dt)) return false;
        Trail::Step();
        Trail::RowOn(TrailPosition);
        --stepsToAdd;
        stepTimer.Restart();
        return false;
      }
      state.Goto(4);
      stepTimer.Start(kLingerSeconds);
      return false;
    case 4:
      if (!stepTimer.Tick(dt)) state.Goto(5);
      return false;
    default:
      FeatureButtons::Release();
      // COLLECT stays hittable over the cabinet input it shares.
      SetButtonAlwaysHit(kButtonCollect, true);
      state.Goto(0);
      return true;
  }
}

void LoadSounds() { LoadSoundList(kSounds); }
void FreeSounds() { FreeSoundList(kSounds); }

int16_t Pointer() { return pointer; }
int16_t StepsToAdd() { return stepsToAdd; }
float StepSeconds() { return stepTimer.GetDuration(); }
int State() { return state.Poll(); }

void ResetForTest() {
  state = StateVar();
  stepTimer = GameTimer();
  limitTimer = GameTimer();
  pointer = stepsToAdd = 0;
  lastPointer = -1;
  stopPressed = slowPressed = false;
}

}  // namespace Stoppa
