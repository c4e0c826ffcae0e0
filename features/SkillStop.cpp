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
constexpr float kSlowStepSeconds = 0.3f;
constexpr int16_t kBottom = 4;
constexpr int kPitchRows = 9;
constexpr int kOnlyBottomRow = 0x551;
constexpr int kUpToPosition = 0x151;
constexpr int kButtons[] = {kButtonStart, kButtonCollect};
constexpr bool kNoLampTest[] = {false, true};

StateVar state;
GameTimer stepTimer;
int16_t position = kBottom;
int16_t direction = 1;
int16_t top = 8;
int16_t bounces = 0;
bool stopPressed = false;
bool slowPressed = false;

const char* const kSoundNames[] = {"Sounds\\SkillStopStop.wav", "Sounds\\SkillStop.wav"};
SoundId sounds[2] = {};
const SoundList kSounds{kSoundNames, sounds, 2};
const SoundId& stopSound = sounds[0];
const SoundId& stepSound = sounds[1];

void Move() {
  StopSoundCue(static_cast<uint16_t>(stepSound), {kCueDualPlay2});
  position = static_cast<int16_t>(position + direction);
  if (direction > 0) {
    Trail::RowOn(position);
    if (position == top) {
      direction = -1;
      // The light stops at the top of its last climb.
      if (bounces < 1) stopPressed = true;
    }
  } else {
    Trail::RowOff(position + 1);
    if (position == kBottom) {
      --bounces;
      top = bounces < 2 ? SkillStop::LastTop() : SkillStop::NextTop();
      direction = 1;
    }
  }
  stepTimer.Restart();
  PlayStepSound(stepSound, position, kPitchRows);
}

}  // namespace

namespace SkillStop {

int16_t NextTop() {
  int r = RandomInt(4) + 8;
  if (r == 8) {
    if (bounces <= 2) {
      r = 9;
    } else if (RandomInt(100) < 30) {
      r = 9 + RandomInt(2);
    }
  }
  return static_cast<int16_t>(r);
}

int16_t LastTop() { return static_cast<int16_t>(RandomInt(4) + 5); }

bool FastStop(int16_t at) { return at >= 9 && RandomInt(100) < 70; }

void OnStart(int) { stopPressed = true; }

void OnCollect(int) {
  if (slowPressed || !state.Is(1)) return;
  slowPressed = true;
  stepTimer.duration = kSlowStepSeconds;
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
      LampGroup::ShowLadder(TrailLamps, kBottom, kOnlyBottomRow, 1);
      stopPressed = false;
      slowPressed = false;
      position = kBottom;
      direction = 1;
      bounces = static_cast<int16_t>(RandomInt(6) + 14);
      top = NextTop();
      FeatureButtons::Claim claim;
      claim.buttons = kButtons;
      claim.count = 2;
      claim.noLampTestEach = kNoLampTest;
      FeatureButtons::Set(claim);
      SetButtonAlwaysHit(kButtonCollect, true);
      stepTimer.Start(kStepSeconds);
      state.Goto(1);
      SetButtonLampFlash(kButtonStart, 1);
      return false;
    }
    case 1:
      if (stopPressed || (IsFastMode() && FastStop(position))) {
        state.Goto(2);
        PlaySoundCue(static_cast<uint16_t>(stopSound), {kCuePlayOnce});
        return false;
      }
      if (!stepTimer.Tick(dt)) Move();
      return false;
    default:
      FeatureButtons::Release();
      // COLLECT stays hittable over the cabinet input it shares.
      SetButtonAlwaysHit(kButtonCollect, true);
      state.Goto(0);
      LampGroup::ShowLadder(TrailLamps, position, kUpToPosition, 1);
      TrailPosition = position;
      return true;
  }
}

void LoadSounds() { LoadSoundList(kSounds); }
void FreeSounds() { FreeSoundList(kSounds); }

int16_t Position() { return position; }
int16_t Top() { return top; }
int16_t Bounces() { return bounces; }
float StepSeconds() { return stepTimer.GetDuration(); }
int State() { return state.Poll(); }
void SetBounces(int16_t n) { bounces = n; }

void ResetForTest() {
  state = StateVar();
  stepTimer = GameTimer();
  position = kBottom;
  direction = 1;
  top = 8;
  bounces = 0;
  stopPressed = slowPressed = false;
}

}  // namespace SkillStop
