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

// What a run changes, with its program-start values; a reset assigns a fresh
// one. The sound ids live from load to free and stay outside it.
struct ModuleState {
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
};
ModuleState st;

const char* const kSoundNames[] = {"Sounds\\Stoppa.wav"};
SoundId stoppaSound = 0;
const SoundList kSounds{kSoundNames, &stoppaSound, 1};

// A new row for the pointer, never the one it shows.
int16_t DrawPointer() {
  int16_t p = static_cast<int16_t>(st.low + RandomRange(1, st.high - st.low));
  for (int draws = 1; p == st.lastPointer; ++draws) {
    if (draws >= kDrawLimit) {
      // Only one row lies above the trail: it stands.
      GameLog().Printf("STOPPA - DRAW LIMIT - POINTER\n");
      break;
    }
    p = static_cast<int16_t>(st.low + RandomRange(1, st.high - st.low));
  }
  return p;
}

void Jump() {
  st.pointer = DrawPointer();
  PlayStepSound(stoppaSound, st.pointer, kPitchRows);
  st.stepsToAdd = static_cast<int16_t>(st.pointer - TrailPosition);
  if (st.lastPointer > 0) Trail::RowOff(st.lastPointer);
  Trail::RowOn(st.pointer);
  st.lastPointer = st.pointer;
  st.stepTimer.Restart();
}

}  // namespace

namespace Stoppa {

int16_t DrawGoal() {
  const int spread = CurrentStakePoolLevel() < 3 ? 2 : 4;
  return static_cast<int16_t>(10 + RandomInt(spread));
}

void OnStart(int) { st.stopPressed = true; }

void OnCollect(int) {
  if (st.slowPressed || !st.state.Is(1)) return;
  st.slowPressed = true;
  st.stepsToAdd = static_cast<int16_t>(st.pointer - TrailPosition);
  st.stepTimer.Start(kSlowStepSeconds);
}

bool Run(float dt) {
  for (int pressed; (pressed = FeatureButtons::Take()) != FeatureButtons::kNoPress;) {
    if (pressed == kButtonCollect) {
      OnCollect(pressed);
    } else {
      OnStart(pressed);
    }
  }
  switch (st.state.Poll()) {
    case 0: {
      st.stopPressed = false;
      st.slowPressed = false;
      st.goal = DrawGoal();
      st.low = TrailPosition;
      st.high = st.goal > 8 ? st.goal : 9;
      st.stepsToAdd = static_cast<int16_t>(st.goal - TrailPosition);
      // Until its first jump the pointer stands at the goal, as stepsToAdd says.
      st.pointer = st.goal;
      FeatureButtons::Claim claim;
      claim.buttons = kButtons;
      claim.count = 2;
      claim.noLampTestEach = kNoLampTest;
      FeatureButtons::Set(claim);
      SetButtonAlwaysHit(kButtonCollect, true);
      for (int row = TrailPosition + 1; row <= Trail::kTop; ++row) Trail::RowOff(row);
      st.lastPointer = -1;
      st.stepTimer.Start(kStepSeconds);
      st.state.Goto(1);
      return false;
    }
    case 1:
      if (st.state.Entered()) {
        SetButtonLampFlash(kButtonStart, 1);
        st.stopPressed = false;
        st.limitTimer.Start(kLimitSeconds);
      }
      st.limitTimer.Tick(dt);
      if (st.stopPressed || st.limitTimer.IsDone()) {
        st.state.Goto(2);
        PlayStepSound(stoppaSound, st.pointer, kPitchRows);
        SetButtonLampOff(kButtonStart);
        return false;
      }
      if (!st.stepTimer.Tick(dt)) Jump();
      return false;
    case 2:
      if (st.state.Entered()) {
        Trail::FlashRow(TrailPosition + st.stepsToAdd, 1);
        st.stepTimer.Start(kFlashSeconds);
        return false;
      }
      if (st.stepTimer.Tick(dt)) return false;
      st.state.Goto(3);
      st.stepTimer.Start(kAddSeconds);
      return false;
    case 3:
      // A count that could never reach 0 adds nothing.
      if (st.stepsToAdd > 0) {
        if (st.stepTimer.Tick(dt)) return false;
        Trail::Step();
        Trail::RowOn(TrailPosition);
        --st.stepsToAdd;
        st.stepTimer.Restart();
        return false;
      }
      st.state.Goto(4);
      st.stepTimer.Start(kLingerSeconds);
      return false;
    case 4:
      if (!st.stepTimer.Tick(dt)) st.state.Goto(5);
      return false;
    default:
      FeatureButtons::Release();
      // COLLECT stays hittable over the cabinet input it shares.
      SetButtonAlwaysHit(kButtonCollect, true);
      st.state.Goto(0);
      return true;
  }
}

void LoadSounds() { LoadSoundList(kSounds); }
void FreeSounds() { FreeSoundList(kSounds); }

int16_t Pointer() { return st.pointer; }
int16_t StepsToAdd() { return st.stepsToAdd; }
float StepSeconds() { return st.stepTimer.GetDuration(); }
int State() { return st.state.Poll(); }

void ResetForTest() { st = {}; }

}  // namespace Stoppa
