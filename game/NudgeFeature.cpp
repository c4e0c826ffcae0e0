// The nudge feature (count-in, bell, a hold-button press nudges one reel one
// stop, hearts and trail after each nudge) and the board's automatic nudges.
#include "game/NudgeFeature.h"

#include <algorithm>

#include "engine/FastMode.h"
#include "engine/GameTimer.h"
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

// --- Module state -------------------------------------------------------------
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

// What no other module reads. A reset assigns a fresh one, so it is
// complete by construction.
struct NudgeState {
  // The feature's step: 0 count-in, 1 bell, 2 wait for a press, 3 reel moving, 4 hearts, 5 trail,
  // 6 pause, 7 end. Update dispatches on it, and Press acts only in step 2.
  StateVar NudgeFeatureState{};
  int32_t NudgesLeft = 0;
  int32_t NudgeReelIndex = 0;
  int16_t NudgePlan[4] = {};
  LampStack countIn{};
  GameTimer countInStep{};
  // This starts true, so the first CountIn call starts the lamp count-in. It becomes true again
  // when the count-in ends, which lets the next feature start its own count-in.
  bool countInDone = true;
  GameTimer bellTimer{kBellSeconds};
  GameTimer pauseTimer{kPauseSeconds};
  // Board nudges.
  StateVar boardState{};
  int boardReel = 0;
  int16_t boardPlan[4] = {};
  GameTimer boardTimer{};
};
NudgeState state;

// Loaded at game open and freed at close: a reset keeps them.
SoundId bellSound = 0;
SoundId musicSound = 0;
SoundId punchSound = 0;
SoundId reelWinSound = 0;

// Shows the four hold buttons (4-7) with their lamps off and puts the start button's lamp off.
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

// Priority order: a win above 5, then four or more hearts, then a trail of 9 or more reachable
// with the nudges left, then reaching trail position 4, then any win, else the pair vector. For
// example, with 3 nudges left, BestNudgeWin 3, BestHearts 2, BestTrailByNudges[3] 5 and
// TrailReachesFour[3] 1, the plan is ReachFourVector.
void ChoosePlan() {
  const int16_t* chosen = BestPairVector;
  if (BestNudgeWin > 5) {
    chosen = BestWinVector;
  } else if (BestHearts >= 4) {
    chosen = BestHeartsVector;
  } else if (BestTrailByNudges[std::clamp(state.NudgesLeft, 0, kMaxAnalysedNudges)] >= 9) {
    chosen = BestTrailVector;
  } else if (TrailReachesFour[std::clamp(state.NudgesLeft, 0, kMaxAnalysedNudges)] != 0) {
    chosen = ReachFourVector;
  } else if (BestNudgeWin > 0) {
    chosen = BestWinVector;
  }
  std::copy(chosen, chosen + 4, state.NudgePlan);
}

// Fast mode presses for the player: the plan first, then a reel that brings
// a trail mark onto the line, else any reel.
void FastPress() {
  // Each call spends one planned nudge on the lowest reel that still has some. A plan of {0,2,0,1}
  // presses reel 1 and leaves {0,1,0,1}.
  for (int reel = 0; reel < 4; ++reel) {
    if (state.NudgePlan[reel] > 0) {
      --state.NudgePlan[reel];
      NudgeFeature::Press(kFirstHoldButton + reel);
      return;
    }
  }
  for (int reel = 0; reel < 4; ++reel) {
    // This is the stop one back, which is the stop the analysis takes a nudge to show. A trail
    // mark there would come onto the line.
    const int above = WrapStop(CurrentStops[reel] - 1, StripLengths[reel]);
    if (TrailMarkStrips[reel][above] != 0) {
      NudgeFeature::Press(kFirstHoldButton + reel);
      return;
    }
  }
  NudgeFeature::Press(kFirstHoldButton + RandomInt(4));
}

// The step time is 0.04 s for four nudges and 0.05 s otherwise. Each time the timer expires the
// lamp stack moves one step, and the feature is set up once Step returns 0.
void CountIn(float dt) {
  if (state.countInDone) {
    state.countInStep.Start(NudgeCount == 4 ? 0.04f : 0.05f);
    state.countInDone = false;
    LampGroup::Off(NudgeLamps, -1);
    LampStack::Start(state.countIn, NudgeLamps, 0, NudgeCount, kCountInFlags, 0);
  }
  state.countInStep.Tick(dt);
  if (state.countInStep.IsDone()) {
    state.countInStep.Restart();
    if (LampStack::Step(state.countIn) == 0) state.countInDone = true;
  }
  if (!state.countInDone) return;
  state.bellTimer.Start(kBellSeconds);
  ClearReelSteps();
  // Holds are cleared before Setup because in fast mode Setup runs the analysis and chooses the
  // plan.
  for (int reel = 0; reel < 4; ++reel) HoldFlags[reel] = 0;
  Nvr.gsln = 0;
  MarkNvrDirty();
  NudgeFeature::Setup();
  // Setup sets the step back to 0, so this Goto must come after it.
  state.NudgeFeatureState.Goto(1);
  TraceWinLine();
}

// Waits until the bell sound stops or the 1 s timer runs out, whichever comes first, then starts
// the looping music and moves to the press step.
void Bell(float dt) {
  if (state.NudgeFeatureState.Entered()) {
    PlaySound(bellSound);
    ResetButtons();
  }
  state.bellTimer.Tick(dt);
  if (IsSoundPlaying(bellSound) && !state.bellTimer.IsDone()) return;
  PlaySound(musicSound);
  SetSoundLooping(musicSound, true);
  SetSoundVolume(musicSound, 1.0f);
  state.NudgeFeatureState.Goto(2);
  AlphaPrintCentred("NUDGE NOW");
}

void WaitForPress() {
  if (state.NudgeFeatureState.Entered()) {
    for (int row = 1; row <= 4; ++row) {
      // Flashes a row lamp for each nudge left and puts the rest off. With 2 left, rows 1 and 2
      // flash and rows 3 and 4 go off.
      if (row <= state.NudgesLeft) {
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
      // Press moves the step to 3, so nothing more is done on this frame.
      FastPress();
      return;
    }
  }
  // Restarts the looping music if it has stopped while the game waits for a press.
  if (!IsSoundPlaying(musicSound)) {
    PlaySound(musicSound);
    SetSoundLooping(musicSound, true);
  }
}

void ReelMoving(float dt) {
  // The nudge is complete only on the frame the reel set's Update returns true.
  if (!GetReelSet(GetReelSetIndex()).Update(dt)) return;
  // This fades the music back up after Press faded it down.
  FadeSound(musicSound, kMusicFadeSeconds, 0.2f, 1.0f);
  CommitNextStops();
  TraceWinLine();
  // The line is evaluated here, so WinIndex shows whether this nudge made a win before the hearts
  // and trail steps read it.
  EvaluateWin(CurrentStops);
  state.NudgeFeatureState.Goto(4);
}

void HeartsStep(float dt) {
  // Hearts are awarded only when the nudge made no line win. The award is the heart mark at the
  // nudged reel's new stop.
  if (state.NudgeFeatureState.Entered() && WinIndex == 0) {
    CallHeartsSetAward(HeartMarkStrips[state.NudgeReelIndex][CurrentStops[state.NudgeReelIndex]]);
  }
  if (CallHeartsUpdate(dt)) state.NudgeFeatureState.Goto(CallHeartsComplete() ? 7 : 5);
}

void TrailStep(float dt) {
  if (state.NudgeFeatureState.Entered() && WinIndex == 0) {
    CallTrailSetAward(TrailMarkStrips[state.NudgeReelIndex][CurrentStops[state.NudgeReelIndex]]);
  }
  if (!CallTrailUpdate(dt)) return;
  const int level = GetTrailFeature(CurrentStops);
  // The feature ends when no nudges are left, a win came up, or the trail level is 2. Otherwise it
  // pauses and waits for the next press.
  int next = (state.NudgesLeft == 0 || WinIndex != 0 || level == 2) ? 7 : 6;
  if (level == 1) {
    // At level 1 the remaining nudges are analysed, and the feature ends if none of them could
    // move the trail past its position. For example, with 2 left, TrailPosition 5 and
    // BestTrailByNudges[2] 5, it goes to step 7.
    AnalyseNudges(CurrentStops, state.NudgesLeft);
    if (BestTrailByNudges[std::clamp(state.NudgesLeft, 0, kMaxAnalysedNudges)] <= TrailPosition) next = 7;
  }
  state.NudgeFeatureState.Goto(next);
}

void Pause(float dt) {
  if (state.NudgeFeatureState.Entered()) state.pauseTimer.Start(kPauseSeconds);
  state.pauseTimer.Tick(dt);
  if (state.pauseTimer.IsDone()) state.NudgeFeatureState.Goto(2);
}

void End() {
  StopSound(musicSound);
  ResetButtons();
  LampGroup::Off(NudgeLamps, -1);
  SetLampOff(kNudgeNowLamp);
  HoldStreak = 0;
  AlphaRefreshMoneyFields();
  // The meters come back when there is no line win or the trail feature is on.
  if (WinIndex == 0 || GetTrailFeature(CurrentStops) != 0) AlphaShowMeters();
  state.NudgeFeatureState.Goto(0);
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

// NudgesLeft is taken from NudgeCount, so NudgeCount must be set before this call. In fast mode
// the plan is chosen here from the current stops.
void Setup() {
  state.NudgeFeatureState.Set(0);
  state.NudgesLeft = NudgeCount;
  ResetButtons();
  if (!IsFastMode()) return;
  for (int reel = 0; reel < 4; ++reel) HoldFlags[reel] = 0;
  AnalyseNudges(CurrentStops, state.NudgesLeft);
  ChoosePlan();
}

// Returns true only on the frame End runs, which also sets the step back to 0. Because countInDone
// is true by then, the next call starts a fresh count-in.
bool Update(float dt) {
  switch (state.NudgeFeatureState.Poll()) {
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
  // Presses are ignored outside the wait step and for buttons other than 4-7. For example, button
  // 6 nudges reel 2.
  if (!state.NudgeFeatureState.Is(2)) return;
  const int reel = button - kFirstHoldButton;
  if (reel < 0 || reel > 3) return;
  state.NudgeReelIndex = reel;
  TracePrintf("NUDGES REEL %d\n", reel + 1);
  FadeSound(musicSound, kMusicFadeSeconds, 1.0f, 0.2f);
  ResetButtons();
  SetButtonLampFlash(button, kHoldFlashPhase);
  // The step changes before the nudge is spun, so another press in the same frame is ignored.
  state.NudgeFeatureState.Goto(3);
  NudgeReel(reel, true);
  --state.NudgesLeft;
  // With 3 left, a press leaves 2 and row 2 is set on. When the count reaches 0, no row is set.
  if (state.NudgesLeft > 0) LampGroup::On(NudgeLamps, state.NudgesLeft);
  SpinNudgedReel();
}

int CurrentState() { return state.NudgeFeatureState.Poll(); }
int32_t Left() { return state.NudgesLeft; }
int32_t LastReel() { return state.NudgeReelIndex; }

// The sound ids are outside the state, so they survive this reset.
void ResetForTest() { state = {}; }

}  // namespace NudgeFeature

namespace BoardNudgeWin {

void LoadSounds() { reelWinSound = LoadSound("Sounds\\ReelWin.wav"); }

void FreeSounds() {
  ReleaseSound(reelWinSound);
  reelWinSound = 0;
}

bool Update(float dt) {
  switch (state.boardState.Poll()) {
    case 0:
      // The best-win split for BoardNudges is taken as the plan for each reel.
      for (int reel = 0; reel < 4; ++reel) HoldFlags[reel] = 0;
      ReelWindowLampsOn();
      state.boardReel = 0;
      state.boardState.Goto(1);
      AnalyseNudges(CurrentStops, BoardNudges);
      TracePrintf("BWIN %d NUDGES = %d\n", BoardNudges, BestNudgeWin);
      TracePrintf("NUDGES = %d %d %d %d\n", BestWinVector[0], BestWinVector[1], BestWinVector[2],
                  BestWinVector[3]);
      std::copy(BestWinVector, BestWinVector + 4, state.boardPlan);
      break;
    case 1:
      // Reels are nudged in order 0 to 3, and every planned nudge is spent on a reel before the
      // next reel is started. A plan of {1,0,2,0} nudges reel 0 once and reel 2 twice, which
      // lowers BoardNudges by 3.
      if (state.boardReel == 4) {
        state.boardState.Goto(4);
        break;
      }
      TracePrintf("REEL %d - STEPS = %d\n", state.boardReel + 1, state.boardPlan[state.boardReel]);
      if (state.boardPlan[state.boardReel] <= 0) {
        // A reel with nothing left to nudge moves the walk on by one reel per frame.
        ++state.boardReel;
        break;
      }
      --state.boardPlan[state.boardReel];
      --BoardNudges;
      state.boardState.Goto(2);
      NudgeReel(state.boardReel, true);
      SpinNudgedReel();
      break;
    case 2:
      // Waits for the reel to stop, then commits its stops and holds a 0.3 s gap before the next
      // nudge.
      if (!GetReelSet(GetReelSetIndex()).Update(dt)) break;
      CommitNextStops();
      state.boardTimer.Start(0.3f);
      state.boardState.Goto(3);
      break;
    case 3:
      state.boardTimer.Tick(dt);
      if (state.boardTimer.IsDone()) state.boardState.Goto(1);
      break;
    case 4:
      // Evaluates the final line, flashes the win line and cash ladder for 2 s, then lights the
      // ladder steady at WinIndex.
      if (state.boardState.Entered()) {
        PlaySound(reelWinSound);
        EvaluateWin(CurrentStops);
        ReelWindowLampsOff();
        LampGroup::Flash(WinLineLamps, -1, kLampRate);
        LampGroup::Flash(CashLadderLamps, WinIndex, kLampRate);
        state.boardTimer.Start(2.0f);
      }
      state.boardTimer.Tick(dt);
      if (state.boardTimer.IsDone()) {
        ReelWindowLampsOn();
        LampGroup::On(CashLadderLamps, WinIndex);
        state.boardState.Goto(5);
      }
      break;
    case 5:
      // Sets the step back to 0 so the next board nudge win starts with a fresh analysis.
      state.boardState.Goto(0);
      return true;
    default:
      break;
  }
  return false;
}

}  // namespace BoardNudgeWin
