// SKILL STOP: the light's climbs and falls on the trail lamps with a tone
// that rises with it, START and COLLECT, and the trail set to where it stops.
#include "features/SkillStop.h"

#include "engine/FastMode.h"
#include "engine/GameTimer.h"
#include "engine/Random.h"
#include "engine/Sound.h"
#include "engine/TouchButtons.h"
#include "features/FeatureButtons.h"
#include "features/FeatureSounds.h"
#include "features/Trail.h"
#include "game/FeatureState.h"
#include "game/LampGroups.h"
#include "game/SoundCues.h"

namespace {

// --- Module state ------------------------------------------------------------
constexpr float kStepSeconds = 0.06f;
// The step length after a COLLECT press; OnCollect writes it into the step timer, and the next
// Restart in Move picks it up.
constexpr float kSlowStepSeconds = 0.3f;
constexpr int16_t kBottom = 4;
constexpr int kPitchRows = 9;
constexpr int kOnlyBottomRow = 0x551;
constexpr int kUpToPosition = 0x151;
constexpr int kButtons[] = {kButtonStart, kButtonCollect};
constexpr bool kNoLampTest[] = {false, true};

// What a run changes, with its program-start values; a reset assigns a fresh
// one. The sound ids live from load to free and stay outside it.
struct ModuleState {
  StateVar state;
  GameTimer stepTimer;
  int16_t position = kBottom;
  int16_t direction = 1;
  int16_t top = 8;
  // The returns to the bottom still left. Move counts it down and NextTop reads it, so state 0
  // sets it before drawing the first top.
  int16_t bounces = 0;
  bool stopPressed = false;
  bool slowPressed = false;
};
ModuleState st;

const char* const kSoundNames[] = {"Sounds\\SkillStopStop.wav", "Sounds\\SkillStop.wav"};
SoundId sounds[2] = {};
const SoundList kSounds{kSoundNames, sounds, 2};
const SoundId& stopSound = sounds[0];
const SoundId& stepSound = sounds[1];

// One step of the light. On a climb the row reached is lit; on a fall the row just left is put
// out. The lit rows therefore always run from the bottom up to the light.
void Move() {
  StopSoundCue(static_cast<uint16_t>(stepSound), {kCueDualPlay2});
  st.position = static_cast<int16_t>(st.position + st.direction);
  if (st.direction > 0) {
    Trail::RowOn(st.position);
    if (st.position == st.top) {
      st.direction = -1;
      // The light stops at the top of its last climb.
      if (st.bounces < 1) st.stopPressed = true;
    }
  } else {
    Trail::RowOff(st.position + 1);
    if (st.position == kBottom) {
      // Example: a return that leaves 1 bounce draws a low climb from LastTop. The fall after it
      // leaves 0 and draws another low climb, and at its top bounces < 1 stops the light. So the
      // last two climbs turn at 5-8.
      --st.bounces;
      st.top = st.bounces < 2 ? SkillStop::LastTop() : SkillStop::NextTop();
      st.direction = 1;
    }
  }
  // Restart reuses the timer's current duration, so a COLLECT press slows every step after it.
  st.stepTimer.Restart();
  PlayStepSound(stepSound, st.position, kPitchRows);
}

}  // namespace

namespace SkillStop {

// 8 stands only when more than 2 bounces are left, and then 7 times in 10. Otherwise it becomes 9,
// or 9-10 when the 30% draw raises it.
int16_t NextTop() {
  int r = RandomInt(4) + 8;
  if (r == 8) {
    if (st.bounces <= 2) {
      r = 9;
    } else if (RandomInt(100) < 30) {
      r = 9 + RandomInt(2);
    }
  }
  return static_cast<int16_t>(r);
}

int16_t LastTop() { return static_cast<int16_t>(RandomInt(4) + 5); }

// Run asks this on every frame of state 1 in fast mode, so the light tends to stop at row 9 or
// above.
bool FastStop(int16_t at) { return at >= 9 && RandomInt(100) < 70; }

void OnStart(int) { st.stopPressed = true; }

// Ignored outside the running state and after the first press, so the slowdown happens at most
// once per run.
void OnCollect(int) {
  if (st.slowPressed || !st.state.Is(1)) return;
  st.slowPressed = true;
  st.stepTimer.duration = kSlowStepSeconds;
}

bool Run(float dt) {
  // Every queued press is drained this frame; any button other than COLLECT counts as START.
  for (int pressed; (pressed = FeatureButtons::Take()) != FeatureButtons::kNoPress;) {
    if (pressed == kButtonCollect) {
      OnCollect(pressed);
    } else {
      OnStart(pressed);
    }
  }
  switch (st.state.Poll()) {
    case 0: {
      LampGroup::ShowLadder(TrailLamps, kBottom, kOnlyBottomRow, 1);
      st.stopPressed = false;
      st.slowPressed = false;
      st.position = kBottom;
      st.direction = 1;
      // This draws 14-19 returns. It must be set before NextTop, which reads it.
      st.bounces = static_cast<int16_t>(RandomInt(6) + 14);
      st.top = NextTop();
      FeatureButtons::Claim claim;
      claim.buttons = kButtons;
      claim.count = 2;
      claim.noLampTestEach = kNoLampTest;
      FeatureButtons::Set(claim);
      SetButtonAlwaysHit(kButtonCollect, true);
      st.stepTimer.Start(kStepSeconds);
      st.state.Goto(1);
      SetButtonLampFlash(kButtonStart, 1);
      return false;
    }
    case 1:
      // The stop is checked before the timer is ticked, so the light stays on the row it already
      // shows.
      if (st.stopPressed || (IsFastMode() && FastStop(st.position))) {
        st.state.Goto(2);
        PlaySoundCue(static_cast<uint16_t>(stopSound), {kCuePlayOnce});
        return false;
      }
      if (!st.stepTimer.Tick(dt)) Move();
      return false;
    default:
      FeatureButtons::Release();
      // COLLECT stays hittable over the cabinet input it shares.
      SetButtonAlwaysHit(kButtonCollect, true);
      st.state.Goto(0);
      LampGroup::ShowLadder(TrailLamps, st.position, kUpToPosition, 1);
      // The trail takes the row where the light stopped, which may be partway down a fall.
      TrailPosition = st.position;
      return true;
  }
}

void LoadSounds() { LoadSoundList(kSounds); }
void FreeSounds() { FreeSoundList(kSounds); }

int16_t Position() { return st.position; }
int16_t Top() { return st.top; }
int16_t Bounces() { return st.bounces; }
float StepSeconds() { return st.stepTimer.GetDuration(); }
int State() { return st.state.Poll(); }
void SetBounces(int16_t n) { st.bounces = n; }

void ResetForTest() { st = {}; }

}  // namespace SkillStop
