// The reel bonus: the look-ahead over the reels' joint positions, the steered
// choice of a bonus game, and the frame that announces it, flickers the names
// until START and runs the chosen game.
#include "features/ReelBonus.h"

#include <algorithm>

#include "engine/FastMode.h"
#include "engine/GameTimer.h"
#include "engine/Log.h"
#include "engine/Meters.h"
#include "engine/Random.h"
#include "engine/Sound.h"
#include "engine/TouchButtons.h"
#include "features/BonusAwards.h"
#include "features/FeatureSounds.h"
#include "features/Hearts.h"
#include "features/Respin.h"
#include "features/RollEm.h"
#include "features/SkillStop.h"
#include "features/Stoppa.h"
#include "game/AlphaMessages.h"
#include "game/Dashboard.h"
#include "game/FeatureState.h"
#include "game/Pools.h"
#include "game/SoundCues.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"

// One row per bonus game, in the order of the row constants Choose uses to index available; state
// 4 of Update calls the chosen row's run each frame until it returns true, and rows with no sound
// hooks are skipped on load and free.
const ReelBonusRow ReelBonus[kReelBonusRows] = {
    {Respin::Run, Respin::LoadSounds, Respin::FreeSounds},
    {Boost::Run, Boost::LoadSounds, Boost::FreeSounds},
    {Stoppa::Run, Stoppa::LoadSounds, Stoppa::FreeSounds},
    {NumbersInView::Run, nullptr, nullptr},
    {RollEm::Run, RollEm::LoadSounds, RollEm::FreeSounds},
    {SkillStop::Run, SkillStop::LoadSounds, SkillStop::FreeSounds},
    {AddAgain::Run, nullptr, nullptr},
};
namespace {
// Names padded to 16 characters, in the same row order as ReelBonus.
const char* const ReelBonusTitles[kReelBonusRows] = {
    "     RESPIN     ", "     BOOST      ", "     STOPPA     ", " NUMBERS IN VIEW",
    "    ROLL 'EM    ", "   SKILL STOP   ", "   ADD AGAIN    ",
};
}  // namespace

namespace Bonus {
// The row Choose picked, set in state 0 before the names flicker, so the flicker never changes the
// outcome.
int16_t chosen = 0;
bool available[kReelBonusRows] = {};
// Whether Choose took the generous branch this time.
bool generous = false;
// Set by BonusStartHook; ends the flicker of names early.
bool startPressed = false;
// The highest WinIndex, trail count and heart count LookAhead found over the look-ahead positions.
int16_t maxWinIndex = 0;
int16_t maxTrailMarks = 0;
int16_t maxHeartMarks = 0;
}  // namespace Bonus

namespace {

// --- Module state ------------------------------------------------------------
// Chance of a generous bonus, percent: a row per stake (25, 30, 50, 100 and
// 200p), a column per level 0-6 of the current stake's pool.
constexpr int kGenerousChance[5][7] = {
    {5, 12, 15, 30, 40, 62, 70}, {5, 15, 25, 45, 55, 62, 70}, {5, 15, 25, 45, 55, 62, 70},
    {8, 20, 30, 50, 57, 62, 70}, {10, 25, 40, 52, 57, 62, 70},
};
// Bounds the redraws in ShowNextName and Choose.
constexpr int kDrawLimit = 10000;
// The trail position that Choose's conditions and the end-of-bonus meter test against.
constexpr int kBoardTrail = 9;
constexpr float kAnnounceSeconds = 1.5f;
constexpr float kFlipSeconds = 0.06f;
constexpr float kNameSeconds = 0.08f;
// The flicker of names stops after this long if START is not pressed.
constexpr float kNamesSeconds = 20.0f;
constexpr float kChosenFlashSeconds = 0.6f;

// What a run changes, with its program-start values; a reset assigns a fresh
// one. The sound ids live from load to free and stay outside it.
struct ModuleState {
  // -1 before any name is shown, so the first draw is never rejected; the two flip phases start
  // opposite so the marks alternate sides.
  int16_t lastShown = -1;
  int16_t flipA = 0;
  int16_t flipB = 1;
  GameTimer phaseTimer;
  GameTimer tickTimer;
  StateVar frameState;
};
ModuleState st;

const char* const kSoundNames[] = {"Sounds\\CaribbeanLoop.wav", "Sounds\\bonann.wav", "Sounds\\bang6.wav"};
enum { kMusic, kAnnounce, kChoice, kSoundCount };
SoundId sounds[kSoundCount] = {};
const SoundList kSounds{kSoundNames, sounds, kSoundCount};

void PlayFromStart(SoundId id) {
  StopSound(id);
  PlaySound(id);
}

// The three-cell groups at cells 0 and 13: the mark in the first cell of a
// group at phase 0 and in its third at phase 1.
void WriteMarks() {
  GameAlphaDisplay.PrintfAt(0, "%s", st.flipA == 0 ? "?  " : "  ?");
  GameAlphaDisplay.PrintfAt(13, "%s", st.flipB == 0 ? "?  " : "  ?");
}

// On entry prints the banner, starts both timers and returns; after that the marks flip every
// kFlipSeconds, about 25 times, until kAnnounceSeconds move it to the names.
void Announce(float dt, bool entered) {
  if (entered) {
    st.flipA = 0;
    st.flipB = 1;
    AlphaPrintCentred("     BONUS      ");
    st.phaseTimer.Start(kAnnounceSeconds);
    st.tickTimer.Start(kFlipSeconds);
    PlayFromStart(sounds[kAnnounce]);
    return;
  }
  st.phaseTimer.Tick(dt);
  st.tickTimer.Tick(dt);
  if (st.tickTimer.IsDone()) {
    st.tickTimer.Restart();
    st.flipA = static_cast<int16_t>((st.flipA + 1) % 2);
    st.flipB = static_cast<int16_t>((st.flipB + 1) % 2);
    WriteMarks();
  }
  if (st.phaseTimer.IsDone()) st.frameState.Goto(2);
}

// Redraws until the row differs from the last one shown, e.g. with row 3 last shown any other row;
// at the draw limit it falls back to the next row round.
void ShowNextName() {
  int16_t r = static_cast<int16_t>(RandomInt(kReelBonusRows));
  for (int draws = 1; r == st.lastShown; ++draws) {
    if (draws >= kDrawLimit) {
      GameLog().Printf("BONUS - DRAW LIMIT - NAME\n");
      r = static_cast<int16_t>((st.lastShown + 1) % kReelBonusRows);
      break;
    }
    r = static_cast<int16_t>(RandomInt(kReelBonusRows));
  }
  st.lastShown = r;
  AlphaPrintCentred("%s", ReelBonusTitles[r]);
}

// Finishing the tick timer at once shows the first name on the entry frame; in fast mode START is
// set pending so the flicker stops at once.
void Names(float dt, bool entered) {
  if (entered) {
    SetButtonLampFlash(kButtonStart, 1);
    PlaySoundCue(static_cast<uint16_t>(sounds[kMusic]), {30, kCueLoop});
    st.lastShown = -1;
    st.tickTimer.Start(kNameSeconds);
    st.tickTimer.Finish();
    st.phaseTimer.Start(kNamesSeconds);
    if (IsFastMode()) SetGameButtonPending(kButtonStart, true);
  } else {
    st.phaseTimer.Tick(dt);
    st.tickTimer.Tick(dt);
  }
  if (!st.phaseTimer.IsDone() && !Bonus::startPressed) {
    if (st.tickTimer.IsDone()) {
      st.tickTimer.Restart();
      ShowNextName();
    }
    return;
  }
  // The flicker ends: START is withdrawn and its handler restored, then the chosen row's name
  // flashes for kChosenFlashSeconds.
  SetButtonLampOff(kButtonStart);
  HideButton(kButtonStart);
  RestoreButtonHandler(kButtonStart);
  StopAllSounds();
  AlphaPrintCentred("%s", ReelBonusTitles[Bonus::chosen]);
  PlayFromStart(sounds[kChoice]);
  AlphaSetFlashRate(1);
  AlphaSetFlashMode(3);
  st.tickTimer.Start(kChosenFlashSeconds);
  st.frameState.Goto(3);
}

}  // namespace

namespace Bonus {

// Steps each of the four reels one position at a time, 16 times, evaluating each joint position;
// the look-ahead then clears WinIndex and the steps so it leaves no win or step behind.
void LookAhead() {
  maxWinIndex = maxTrailMarks = maxHeartMarks = 0;
  ClearReelSteps();
  for (int k = 1; k <= 16; ++k) {
    for (int reel = 0; reel < 4; ++reel) AddReelStep(reel);
    EvaluateWin(NextStops);
    maxWinIndex = std::max<int16_t>(maxWinIndex, WinIndex);
    maxTrailMarks = std::max<int16_t>(maxTrailMarks, static_cast<int16_t>(CountTrailMarks(NextStops)));
    maxHeartMarks = std::max<int16_t>(maxHeartMarks, static_cast<int16_t>(CountHeartMarks(NextStops)));
  }
  WinIndex = 0;
  ClearReelSteps();
}

int16_t Choose() {
  // The heart and trail counts of the reels as they stand, read before LookAhead steps them.
  const int h = CountHeartMarks(CurrentStops);
  const int t = CountTrailMarks(CurrentStops);
  LookAhead();
  std::fill(available, available + kReelBonusRows, false);
  const int H = HeartsCount;
  const int T = TrailPosition;
  // Hearts may be added when the reels' hearts and those held stay below 4, or when the bonus
  // pools are ready.
  const bool heartsAllowed = h + H < 4 || BonusPoolsReady();
  // StakeRow is the one clamp of a stake outside the table (StakeOffset -1).
  if (RandomInt(100) < kGenerousChance[StakeRow()][CurrentStakePoolLevel()]) {
    available[kRespin] = t != 0 && heartsAllowed;
    available[kBoost] = true;
    available[kStoppa] = true;
    available[kSkillStop] = RandomInt(100) < 50;
    available[kNumbersInView] = T + CountTrailMarksInView(CurrentStops) >= kBoardTrail;
    available[kRollEm] = T + maxTrailMarks >= kBoardTrail ||
                         (maxWinIndex > 0 && CashLadderPrizes[std::clamp<int>(maxWinIndex, 0, 18)] <= 200 &&
                          (maxHeartMarks + H < 4 || BonusPoolsReady()));
    available[kAddAgain] = t >= 2 && heartsAllowed;
    generous = true;
  } else {
    // In this branch Stoppa and Skill Stop are never offered, and the trail-based rows only when
    // they keep the trail below kBoardTrail.
    available[kBoost] = true;
    available[kRespin] = T + t < kBoardTrail && t != 0 && h + H < 4 && RandomInt(100) < 80;
    available[kNumbersInView] = T + CountTrailMarksInView(CurrentStops) < kBoardTrail;
    available[kRollEm] = T + maxTrailMarks < kBoardTrail && maxWinIndex == 0 && maxHeartMarks + H < 4;
    available[kAddAgain] = T + t < kBoardTrail && t >= 2 && (h == 0 || h + H < 4);
    // Boost is withdrawn 60% of the time, but only when another row is offered, so at least one
    // row is always available in either branch.
    if ((available[kNumbersInView] || available[kRollEm] || available[kRespin] || available[kAddAgain]) &&
        RandomInt(100) < 60) {
      available[kBoost] = false;
    }
    generous = false;
  }
  // Draws rows at random until one is available; at the draw limit it takes the first available
  // row, or Boost if none.
  for (int draws = 1;; ++draws) {
    const int r = RandomInt(kReelBonusRows);
    if (available[r]) return static_cast<int16_t>(r);
    if (draws >= kDrawLimit) {
      GameLog().Printf("BONUS - DRAW LIMIT - ROW\n");
      const bool* first = std::find(available, available + kReelBonusRows, true);
      return static_cast<int16_t>(first == available + kReelBonusRows ? int{kBoost} : first - available);
    }
  }
}

// State 0 chooses the row and installs the START hook with its lamp off; the later states
// announce, flicker, flash the chosen name and run the game.
bool Update(float dt) {
  const bool entered = st.frameState.Entered();
  switch (st.frameState.Poll()) {
    case 0:
      generous = false;
      chosen = Choose();
      StopAllSounds();
      SetButtonHandler(kButtonStart, BonusStartHook);
      SetButtonLampOff(kButtonStart);
      ShowButton(kButtonStart);
      startPressed = false;
      st.frameState.Goto(1);
      return false;
    case 1:
      Announce(dt, entered);
      return false;
    case 2:
      Names(dt, entered);
      return false;
    case 3:
      st.tickTimer.Tick(dt);
      if (st.tickTimer.IsDone()) {
        AlphaSetFlashMode(0);
        st.frameState.Goto(4);
      }
      return false;
    case 4:
      if (ReelBonus[chosen].run(dt)) st.frameState.Goto(5);
      return false;
    default:
      // The bonus is over: the state resets for the next bonus and the trail-end meter counts
      // bonuses ending with the trail at kBoardTrail or beyond.
      st.frameState = StateVar();
      AlphaRefreshMoneyFields();
      if (TrailPosition >= kBoardTrail) GameMeters().Increment(meter::kBonusEndTrail9);
      return true;
  }
}

int State() { return st.frameState.Poll(); }

const char* Title(int row) { return row >= 0 && row < kReelBonusRows ? ReelBonusTitles[row] : ""; }

// Clears both the module state and every Bonus global that Choose and Update set.
void ResetForTest() {
  st = {};
  chosen = 0;
  generous = startPressed = false;
  std::fill(available, available + kReelBonusRows, false);
  maxWinIndex = maxTrailMarks = maxHeartMarks = 0;
}

}  // namespace Bonus

// Counts a press only while IsButtonLampOn reports the lamp on; Update sets it off in state 0 and
// Names sets it flashing, so early presses are ignored.
void BonusStartHook(int button, int, int) {
  if (IsButtonLampOn(button)) Bonus::startPressed = true;
}

// Loads the shared bonus sounds, then each row's own sounds where the row has a hook.
void LoadBonusSharedSounds() {
  LoadSoundList(kSounds);
  for (const ReelBonusRow& row : ReelBonus) {
    if (row.loadSounds != nullptr) row.loadSounds();
  }
}

void FreeBonusSharedSounds() {
  FreeSoundList(kSounds);
  for (const ReelBonusRow& row : ReelBonus) {
    if (row.freeSounds != nullptr) row.freeSounds();
  }
}
