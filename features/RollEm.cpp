// ROLL 'EM: the reels nudged together every 0.3 s with the offer sound
// playing and START flashing, then the line win flashing or the hearts and
// trail marks paid; in fast mode the outcome is found at once.
#include "features/RollEm.h"

#include "engine/FastMode.h"
#include "engine/GameTimer.h"
#include "engine/Log.h"
#include "engine/ReelSet.h"
#include "engine/Sound.h"
#include "engine/TouchButtons.h"
#include "features/FeatureButtons.h"
#include "features/FeatureSounds.h"
#include "features/Hearts.h"
#include "features/ReelBonus.h"
#include "features/Trail.h"
#include "game/FeatureState.h"
#include "game/Holds.h"
#include "game/LampGroups.h"
#include "game/Pools.h"
#include "game/Reels.h"
#include "game/SoundCues.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"

namespace {

// --- Module state ------------------------------------------------------------
constexpr float kPauseSeconds = 0.3f;
constexpr float kWinFlashSeconds = 2.0f;
constexpr float kStepSpeed = 2000.0f;
constexpr int kAllMainReels = 0xF;
constexpr int kStartButton[] = {kButtonStart};

// What a run changes, with its program-start values; a reset assigns a fresh
// one. The sound ids live from load to free and stay outside it.
struct ModuleState {
  StateVar state;
  GameTimer timer;
  int stepsLeft = 0;
  bool stopPressed = false;
};
ModuleState st;

const char* const kSoundNames[] = {"Sounds\\SkillStopper-Offer.wav", "Sounds\\StopReels.wav"};
SoundId sounds[2] = {};
const SoundList kSounds{kSoundNames, sounds, 2};
const SoundId& offerSound = sounds[0];
const SoundId& stopReelsSound = sounds[1];

void SetReelStopSound(bool on) { *GetReelStopSoundSwitch() = on ? 1 : 0; }

// Whether the reels stand where the look-ahead's best outcome lies: its top
// win (unless the trail would give more), else the hearts when they can be
// completed, else the most trail marks.
bool AtBestPosition() {
  const int T = TrailPosition;
  const int H = HeartsCount;
  if (WinIndex == Bonus::maxWinIndex && WinIndex + 8 > T + Bonus::maxTrailMarks) return true;
  if (Bonus::maxHeartMarks + H >= Hearts::kMax) return CountHeartMarks(CurrentStops) == Bonus::maxHeartMarks;
  return CountTrailMarks(CurrentStops) == Bonus::maxTrailMarks;
}

// A line win at or above the payout limit is paid only while the jackpot is
// released; the resolved reels never stop on one otherwise.
bool LimitWinWithoutRelease() {
  return !IsJackpotReleased() && CashLadderPrizes[WinIndex] >= PayoutLimit;
}

}  // namespace

namespace RollEm {

void Step() {
  st.state.Goto(2);
  NudgeReels(kAllMainReels, true);
  const int type = GetReelSetIndex();
  ReelSet& set = GetReelSet(type);
  set.Spin(GetTargetStops(type), GetReelSpinFlags(type), GetReelsNum());
  set.SetSpeed(kStepSpeed);
}

void Resolve() {
  Bonus::LookAhead();
  // The 16 joint positions are the look-ahead's own, so one of them matches
  // within a turn. The look-ahead's best may be a limit win that cannot be
  // paid: the reels roll past it, and when no other position matches in the
  // first turn, the second turn takes the first one that pays below the limit.
  bool stopped = false;
  for (int k = 0; k < 2 * kBandStops && !stopped; ++k) {
    for (int reel = 0; reel < kMainReels; ++reel) NudgeReelNow(reel);
    EvaluateWin(CurrentStops);
    if (LimitWinWithoutRelease()) continue;
    stopped = k >= kBandStops || AtBestPosition();
  }
  if (!stopped) GameLog().Printf("ROLL 'EM - DRAW LIMIT - POSITION\n");
  WinValue = CashLadderPrizes[WinIndex];
  if (WinValue == 0) {
    Hearts::Add(static_cast<int16_t>(CountHeartMarks(CurrentStops)));
    Trail::AddCapped(static_cast<int16_t>(CountTrailMarks(CurrentStops)));
  }
}

void SetStartButton(bool on) {
  if (!on) {
    FeatureButtons::Release();
    return;
  }
  FeatureButtons::Claim claim;
  claim.buttons = kStartButton;
  claim.count = 1;
  FeatureButtons::Set(claim);
  st.stopPressed = false;
}

void OnStart(int) { st.stopPressed = true; }

bool Run(float dt) {
  for (int pressed; (pressed = FeatureButtons::Take()) != FeatureButtons::kNoPress;) OnStart(pressed);
  switch (st.state.Poll()) {
    case 0:
      if (IsFastMode()) {
        Resolve();
        return true;
      }
      StopAllSounds();
      ClearHolds();
      SetStartButton(true);
      st.stepsLeft = kSteps;
      ReelSteps[kHiloReel] = 0;
      st.timer.Start(kPauseSeconds);
      st.state.Goto(1);
      PlaySoundCue(static_cast<uint16_t>(offerSound), {30, kCueLoop});
      SetButtonLampFlash(kButtonStart, 1);
      SetReelStopSound(false);
      return false;
    case 1:
      if (!st.stopPressed && st.stepsLeft > 0) {
        --st.stepsLeft;
        Step();
        return false;
      }
      StopSoundCue(static_cast<uint16_t>(offerSound));
      SetButtonLampOff(kButtonStart);
      EvaluateWin(CurrentStops);
      if (WinIndex != 0) {
        st.state.Goto(6);
      } else {
        Hearts::SetAward(static_cast<int16_t>(CountHeartMarks(CurrentStops)));
        st.state.Goto(4);
      }
      return false;
    case 2:
      if (!GetReelSet(GetReelSetIndex()).Update(dt)) return false;
      CommitNextStops();
      st.state.Goto(3);
      return false;
    case 3:
      if (!st.stopPressed && st.timer.Tick(dt)) return false;
      st.state.Goto(1);
      st.timer.Restart();
      return false;
    case 4:
      if (!Hearts::Update(dt)) return false;
      if (HeartsComplete()) {
        st.state.Goto(7);
      } else {
        Trail::SetAward(static_cast<int16_t>(CountTrailMarks(CurrentStops)));
        st.state.Goto(5);
      }
      return false;
    case 5:
      if (Trail::Update(dt)) st.state.Goto(7);
      return false;
    case 6:
      if (st.state.Entered()) {
        PlaySoundCue(static_cast<uint16_t>(stopReelsSound), {30, kCuePlayOnce});
        ReelWindowLampsOff();
        LampGroup::Flash(WinLineLamps, -1, 1);
        st.timer.Start(kWinFlashSeconds);
        return false;
      }
      if (st.timer.Tick(dt)) return false;
      LampGroup::On(WinLineLamps, -1);
      ReelWindowLampsOn();
      st.state.Goto(7);
      return false;
    default:
      SetStartButton(false);
      SetReelStopSound(true);
      st.state.Goto(0);
      return true;
  }
}

void LoadSounds() { LoadSoundList(kSounds); }
void FreeSounds() { FreeSoundList(kSounds); }

int StepsLeft() { return st.stepsLeft; }
int State() { return st.state.Poll(); }

void ResetForTest() { st = {}; }

}  // namespace RollEm
