// The nudge feature (count-in, bell, a hold-button press nudges one reel one
// stop, hearts and trail after each nudge) and the board's automatic nudges.
#include "game/NudgeFeature.h"

#include <algorithm>

#include "engine/FastMode.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/ReelSet.h"
#include "engine/Sound.h"
#include "engine/TouchButtons.h"
#include "game/AlphaMessages.h"
#include "game/LampGroups.h"
#include "game/NudgeAnalysis.h"
#include "game/Nvr.h"
#include "game/Reels.h"
#include "game/ScreenLamps.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"
#include "game/Holds.h"
#include "game/FeatureState.h"
#include "game/FeatureHooks.h"
#include "game/FeatureState.h"

// --- Module state -------------------------------------------------------------
StateVar NudgeFeatureState;
int32_t NudgesLeft = 0;
int32_t NudgeReelIndex = 0;
int16_t NudgePlan[4] = {};

namespace {

constexpr int kFirstHoldButton = 4;
constexpr int kStartButton = 9;
constexpr int kHoldFlashPhase = 4;
constexpr uint16_t kNudgeNowLamp = 14;
constexpr int kLampRate = 1;
constexpr int16_t kCountInFlags = 18;
constexpr float kNudgeSpeed = 2000.0f;
constexpr float kBellSeconds = 1.0f;
constexpr float kPauseSeconds = 0.2f;
constexpr float kMusicFadeSeconds = 0.01f;

LampStack countIn;
GameTimer countInStep;
bool countInDone = true;
GameTimer bellTimer(kBellSeconds);
GameTimer pauseTimer(kPauseSeconds);
SoundId bellSound = 0;
SoundId musicSound = 0;
SoundId punchSound = 0;

// Board nudges.
StateVar boardState;
int boardReel = 0;
int16_t boardPlan[4] = {};
GameTimer boardTimer;
SoundId reelWinSound = 0;

void ResetButtons() {
  for (int b = kFirstHoldButton; b < kFirstHoldButton + 4; ++b) {
    ShowButton(b);
    SetButtonLampOff(b);
  }
  SetButtonLampOff(kStartButton);
}

// Spins the main set to the targets NudgeReel has set, at nudge speed.
void SpinNudgedReel() {
  const int type = GetReelSetIndex();
  ReelSet& set = GetReelSet(type);
  set.Spin(GetTargetStops(type), GetReelSpinFlags(type), GetReelsNum());
  set.SetSpeed(kNudgeSpeed);
}

void TraceWinLine() {
  for (int reel = 0; reel < 4; ++reel) {
    const int stop = CurrentStops[reel];
    TracePrintf("%d%c ", SymbolStrips[reel][stop], TrailMarkStrips[reel][stop] != 0 ? '*' : ' ');
  }
  TracePrintf("\n");
}

void ChoosePlan() {
  const int16_t* chosen = BestPairVector;
  if (BestNudgeWin > 5) {
    chosen = BestWinVector;
  } else if (BestHearts >= 4) {
    chosen = BestHeartsVector;
  } else if (BestTrailByNudges[std::clamp(NudgesLeft, 0, kMaxAnalysedNudges)] >= 9) {
    chosen = BestTrailVector;
  } else if (TrailReachesFour[std::clamp(NudgesLeft, 0, kMaxAnalysedNudges)] != 0) {
    chosen = ReachFourVector;
  } else if (BestNudgeWin > 0) {
    chosen = BestWinVector;
  }
  std::copy(chosen, chosen + 4, NudgePlan);
}

// Fast mode presses for the player: the plan first, then a reel that brings
// a trail mark onto the line, else any reel.
void FastPress() {
  for (int reel = 0; reel < 4; ++reel) {
    if (NudgePlan[reel] > 0) {
      --NudgePlan[reel];
      NudgeFeature::Press(kFirstHoldButton + reel);
      return;
    }
  }
  for (int reel = 0; reel < 4; ++reel) {
    const int above = WrapStop(CurrentStops[reel] - 1, StripLengths[reel]);
    if (TrailMarkStrips[reel][above] != 0) {
      NudgeFeature::Press(kFirstHoldButton + reel);
      return;
    }
  }
  NudgeFeature::Press(kFirstHoldButton + RandomInt(4));
}

void CountIn(float dt) {
  if (countInDone) {
    countInStep.Start(NudgeCount == 4 ? 0.04f : 0.05f);
    countInDone = false;
    LampGroup::Off(NudgeLamps, -1);
    LampStack::Start(countIn, NudgeLamps, 0, NudgeCount, kCountInFlags, 0);
  }
  countInStep.Tick(dt);
  if (countInStep.IsDone()) {
    countInStep.Restart();
    if (LampStack::Step(countIn) == 0) countInDone = true;
  }
  if (!countInDone) return;
  bellTimer.Start(kBellSeconds);
  ClearReelSteps();
  for (int reel = 0; reel < 4; ++reel) HoldFlags[reel] = 0;
  Nvr.gsln = 0;
  MarkNvrDirty();
  NudgeFeature::Setup();
  NudgeFeatureState.Goto(1);
  TraceWinLine();
}

void Bell(float dt) {
  if (NudgeFeatureState.Entered()) {
    PlaySound(bellSound);
    ResetButtons();
  }
  bellTimer.Tick(dt);
  if (IsSoundPlaying(bellSound) && !bellTimer.IsDone()) return;
  PlaySound(musicSound);
  SetSoundLooping(musicSound, true);
  SetSoundVolume(musicSound, 1.0f);
  NudgeFeatureState.Goto(2);
  AlphaPrintCentred("NUDGE NOW");
}

void WaitForPress() {
  if (NudgeFeatureState.Entered()) {
    for (int row = 1; row <= 4; ++row) {
      if (row <= NudgesLeft) {
        LampGroup::Flash(NudgeLamps, row, kLampRate);
      } else {
        LampGroup::Off(NudgeLamps, row);
      }
    }
    SetLampFlash(kNudgeNowLamp, kLampRate);
    for (int b = kFirstHoldButton; b < kFirstHoldButton + 4; ++b) {
      ShowButton(b);
      SetButtonLampFlash(b, kHoldFlashPhase);
    }
    if (IsFastMode()) {
      FastPress();
      return;
    }
  }
  if (!IsSoundPlaying(musicSound)) {
    PlaySound(musicSound);
    SetSoundLooping(musicSound, true);
  }
}

void ReelMoving(float dt) {
  if (!GetReelSet(GetReelSetIndex()).Update(dt)) return;
  FadeSound(musicSound, kMusicFadeSeconds, 0.2f, 1.0f);
  CommitNextStops();
  TraceWinLine();
  EvaluateWin(CurrentStops);
  NudgeFeatureState.Goto(4);
}

void HeartsStep(float dt) {
  if (NudgeFeatureState.Entered() && WinIndex == 0) {
    CallHeartsSetAward(HeartMarkStrips[NudgeReelIndex][CurrentStops[NudgeReelIndex]]);
  }
  if (CallHeartsUpdate(dt)) NudgeFeatureState.Goto(CallHeartsComplete() ? 7 : 5);
}

void TrailStep(float dt) {
  if (NudgeFeatureState.Entered() && WinIndex == 0) {
    CallTrailSetAward(TrailMarkStrips[NudgeReelIndex][CurrentStops[NudgeReelIndex]]);
  }
  if (!CallTrailUpdate(dt)) return;
  const int level = GetTrailFeature(CurrentStops);
  int next = (NudgesLeft == 0 || WinIndex != 0 || level == 2) ? 7 : 6;
  if (level == 1) {
    AnalyseNudges(CurrentStops, NudgesLeft);
    if (BestTrailByNudges[std::clamp(NudgesLeft, 0, kMaxAnalysedNudges)] <= TrailPosition) next = 7;
  }
  NudgeFeatureState.Goto(next);
}

void Pause(float dt) {
  if (NudgeFeatureState.Entered()) pauseTimer.Start(kPauseSeconds);
  pauseTimer.Tick(dt);
  if (pauseTimer.IsDone()) NudgeFeatureState.Goto(2);
}

void End() {
  StopSound(musicSound);
  ResetButtons();
  LampGroup::Off(NudgeLamps, -1);
  SetLampOff(kNudgeNowLamp);
  HoldStreak = 0;
  AlphaRefreshCredit = true;
  AlphaRefreshBank = true;
  if (WinIndex == 0 || GetTrailFeature(CurrentStops) != 0) AlphaShowMeters();
  NudgeFeatureState.Goto(0);
}

}  // namespace

namespace NudgeFeature {

void LoadSounds() {
  bellSound = LoadSound("Sounds\\Bell02.wav");
  musicSound = LoadSound("Sounds\\Bosunby.wav");
  punchSound = LoadSound("Sounds\\Punch06.wav");
}

void FreeSounds() {
  ReleaseSound(bellSound);
  ReleaseSound(musicSound);
  ReleaseSound(punchSound);
  bellSound = musicSound = punchSound = 0;
}

void PlayReelStopSound() {
  StopSound(punchSound);
  PlaySound(punchSound);
}

void Setup() {
  NudgeFeatureState.Set(0);
  NudgesLeft = NudgeCount;
  ResetButtons();
  if (!IsFastMode()) return;
  for (int reel = 0; reel < 4; ++reel) HoldFlags[reel] = 0;
  AnalyseNudges(CurrentStops, NudgesLeft);
  ChoosePlan();
}

bool Update(float dt) {
  switch (NudgeFeatureState.Poll()) {
    case 0:
      CountIn(dt);
      break;
    case 1:
      Bell(dt);
      break;
    case 2:
      WaitForPress();
      break;
    case 3:
      ReelMoving(dt);
      break;
    case 4:
      HeartsStep(dt);
      break;
    case 5:
      TrailStep(dt);
      break;
    case 6:
      Pause(dt);
      break;
    case 7:
      End();
      return true;
    default:
      break;
  }
  return false;
}

void Press(int button) {
  if (!NudgeFeatureState.Is(2)) return;
  const int reel = button - kFirstHoldButton;
  if (reel < 0 || reel > 3) return;
  NudgeReelIndex = reel;
  TracePrintf("NUDGES REEL %d\n", reel + 1);
  FadeSound(musicSound, kMusicFadeSeconds, 1.0f, 0.2f);
  ResetButtons();
  SetButtonLampFlash(button, kHoldFlashPhase);
  NudgeFeatureState.Goto(3);
  NudgeReel(reel, true);
  --NudgesLeft;
  if (NudgesLeft > 0) LampGroup::On(NudgeLamps, NudgesLeft);
  SpinNudgedReel();
}

void ResetForTest() {
  NudgeFeatureState = StateVar();
  NudgesLeft = 0;
  NudgeReelIndex = 0;
  std::fill(NudgePlan, NudgePlan + 4, 0);
  countIn = LampStack{};
  countInDone = true;
  boardState = StateVar();
}

}  // namespace NudgeFeature

namespace BoardNudgeWin {

void LoadSounds() { reelWinSound = LoadSound("Sounds\\ReelWin.wav"); }

void FreeSounds() {
  ReleaseSound(reelWinSound);
  reelWinSound = 0;
}

bool Update(float dt) {
  switch (boardState.Poll()) {
    case 0:
      for (int reel = 0; reel < 4; ++reel) HoldFlags[reel] = 0;
      ReelWindowLampsOn();
      boardReel = 0;
      boardState.Goto(1);
      AnalyseNudges(CurrentStops, BoardNudges);
      TracePrintf("BWIN %d NUDGES = %d\n", BoardNudges, BestNudgeWin);
      TracePrintf("NUDGES = %d %d %d %d\n", BestWinVector[0], BestWinVector[1], BestWinVector[2],
                  BestWinVector[3]);
      std::copy(BestWinVector, BestWinVector + 4, boardPlan);
      break;
    case 1:
      if (boardReel == 4) {
        boardState.Goto(4);
        break;
      }
      TracePrintf("REEL %d - STEPS = %d\n", boardReel + 1, boardPlan[boardReel]);
      if (boardPlan[boardReel] <= 0) {
        ++boardReel;
        break;
      }
      --boardPlan[boardReel];
      --BoardNudges;
      boardState.Goto(2);
      NudgeReel(boardReel, true);
      SpinNudgedReel();
      break;
    case 2:
      if (!GetReelSet(GetReelSetIndex()).Update(dt)) break;
      CommitNextStops();
      boardTimer.Start(0.3f);
      boardState.Goto(3);
      break;
    case 3:
      boardTimer.Tick(dt);
      if (boardTimer.IsDone()) boardState.Goto(1);
      break;
    case 4:
      if (boardState.Entered()) {
        PlaySound(reelWinSound);
        EvaluateWin(CurrentStops);
        ReelWindowLampsOff();
        LampGroup::Flash(WinLineLamps, -1, kLampRate);
        LampGroup::Flash(CashLadderLamps, WinIndex, kLampRate);
        boardTimer.Start(2.0f);
      }
      boardTimer.Tick(dt);
      if (boardTimer.IsDone()) {
        ReelWindowLampsOn();
        LampGroup::On(CashLadderLamps, WinIndex);
        boardState.Goto(5);
      }
      break;
    case 5:
      boardState.Goto(0);
      return true;
    default:
      break;
  }
  return false;
}

}  // namespace BoardNudgeWin
