// CONTINUE YES/NO and SKILL CONTINUE, rows 1 and 0 of REF'S DECISION: each
// decides whether the board goes on.
#include "features/Continue.h"

#include "engine/FastMode.h"
#include "engine/GameTimer.h"
#include "engine/Random.h"
#include "engine/Sound.h"
#include "engine/TouchButtons.h"
#include "features/BoardBudget.h"
#include "features/FeatureSounds.h"
#include "game/AlphaMessages.h"
#include "game/FeatureState.h"
#include "game/Pools.h"
#include "game/WinEvaluation.h"

namespace {

// Indexed by the enum below; loading fills yesNoSounds.
const char* const kYesNoNames[3] = {"Sounds\\contyn.wav", "Sounds\\hilowin.wav", "Sounds\\hilolose.wav"};
SoundId yesNoSounds[3] = {};
const SoundList yesNoList = {kYesNoNames, yesNoSounds, 3};
enum { kSndContYn, kSndWin, kSndLose };

const char* const kSkillNames[2] = {"Sounds\\skillcont.wav", "Sounds\\coinbag.wav"};
SoundId skillSounds[2] = {};
const SoundList skillList = {kSkillNames, skillSounds, 2};
enum { kSndSkill, kSndCoinBag };

const char kContinueText[] = " *  CONTINUE  * ";
// The letter at position pos is kWord[pos - 1].
const char kWord[] = "CONTINUE";

// --- Module state -------------------------------------------------------------
// Both features' state; a reset assigns a fresh one. The sound ids above live
// from game open to close and stay outside it.
struct ContinueRuns {
  // CONTINUE YES/NO.
  StateVar yesNoState;
  bool answer = true;  // true = YES
  // Set by the START hook while its lamp is lit, or at once in fast mode so the answer is drawn on
  // the first poll.
  bool pressed = false;
  GameTimer continueTimer;
  AlphaEffect continueEffect = {};
  // SKILL CONTINUE.
  StateVar skillState;
  int16_t pos = 8;  // 1..8; the word is whole at 8
  int16_t dir = 1;
  // Becomes true once armTimer runs out; START stops the word and COLLECT slows it only after
  // this.
  bool armed = false;
  bool stopped = false;
  // A one-time COLLECT slow-down to a 0.4 second step, offered in state 0.
  bool slowAvailable = false;
  int16_t wins = 0;  // successes in a row, this run only
  float period = 0.065f;
  GameTimer armTimer;
  GameTimer stepTimer;
};
ContinueRuns runs;

// Sounds are skipped in fast mode; the rest of each sequence still runs.
void Play(SoundId id) {
  if (!IsFastMode()) PlaySound(id);
}

// Advances the timer and tests it in the same call, so each frame's dt is counted only once.
bool Expired(GameTimer& timer, float dt) {
  timer.Tick(dt);
  return timer.IsDone();
}

void ShowAnswer() {
  GameAlphaDisplay.SetCursorMode(0);
  // YES fills columns 9 to 11 and NO columns 13 to 14; spaces blank whichever is not shown.
  GameAlphaDisplay.PrintfAt(9, "%s", runs.answer ? "YES" : "   ");
  GameAlphaDisplay.PrintfAt(13, "%s", runs.answer ? "  " : "NO");
}

}  // namespace

void ContinueStartHook(int button, int, int) {
  if (IsButtonLampOn(button)) runs.pressed = true;
}

void SkillContinueStartHook(int button, int, int) {
  if (IsButtonLampOn(button) && runs.armed) runs.stopped = true;
}

void SkillContinueCollectHook(int, int, int) {
  // COLLECT is unlit here: the slow-down has no lamp test.
  if (runs.armed && runs.slowAvailable) {
    runs.period = 0.4f;
    runs.slowAvailable = false;
  }
}

namespace ContinueYesNo {

// YES and NO swap every 0.08 seconds until START, but the shown answer is then replaced by a draw.
// The draw is NO whenever the board is over budget or RandomInt(1000) falls below 200. YES flashes
// CONTINUE and plays the win sound; NO flashes NO, then ends the board with no win.
bool Run(float dt) {
  switch (runs.yesNoState.Poll()) {
    case 0:
      runs.answer = true;
      runs.pressed = IsFastMode();
      runs.continueTimer.Start(0.08f);
      SetButtonHandler(kButtonStart, ContinueStartHook);
      SetButtonLampFlash(kButtonStart, 1);
      ShowButton(kButtonStart);
      SetSoundLooping(yesNoSounds[kSndContYn], true);
      Play(yesNoSounds[kSndContYn]);
      runs.yesNoState.Goto(1);
      return false;
    case 1:
      if (runs.pressed) {
        StopSound(yesNoSounds[kSndContYn]);
        runs.answer = !(BoardOverBudget || RandomInt(1000) < 200);
        runs.yesNoState.Goto(2);
        return false;
      }
      if (Expired(runs.continueTimer, dt)) {
        runs.answer = !runs.answer;
        ShowAnswer();
        // Reset reuses the 0.08 second period for the next swap.
        runs.continueTimer.Reset();
      }
      return false;
    case 2:
      ShowAnswer();
      SetButtonLampOff(kButtonStart);
      runs.continueTimer.Start(0.3f);
      runs.yesNoState.Goto(3);
      return false;
    case 3:
      if (Expired(runs.continueTimer, dt)) runs.yesNoState.Goto(runs.answer ? 4 : 7);
      return false;
    case 4:
      AlphaPrintCentred("%s", kContinueText);
      AlphaSetWindow(4, 11);
      AlphaSetFlashRate(2);
      AlphaSetFlashMode(1);
      Play(yesNoSounds[kSndWin]);
      runs.continueTimer.Start(0.5f);
      runs.yesNoState.Goto(5);
      return false;
    case 5:
      if (!Expired(runs.continueTimer, dt)) return false;
      AlphaSetWindow(0, 15);
      AlphaSetFlashMode(0);
      runs.continueEffect = {};
      runs.continueEffect.text = kContinueText;
      runs.continueEffect.stepTime = 0.02f;
      runs.continueEffect.count = 2;
      GameAlphaDisplay.StartEffect(5, &runs.continueEffect);
      runs.continueTimer.Start(0.4f);
      runs.yesNoState.Goto(6);
      return false;
    case 6:
      // Waits for both the 0.4 seconds and the display effect to finish.
      if (Expired(runs.continueTimer, dt) && !GameAlphaDisplay.IsEffectRunning()) runs.yesNoState.Goto(10);
      return false;
    case 7:
      AlphaSetWindow(13, 14);
      AlphaSetFlashRate(4);
      AlphaSetFlashMode(1);
      Play(yesNoSounds[kSndLose]);
      runs.continueTimer.Start(0.5f);
      runs.yesNoState.Goto(8);
      return false;
    case 8:
      if (!Expired(runs.continueTimer, dt)) return false;
      AlphaSetFlashMode(0);
      AlphaSetWindow(0, 15);
      runs.continueTimer.Start(0.2f);
      runs.yesNoState.Goto(9);
      return false;
    case 9:
      if (!Expired(runs.continueTimer, dt)) return false;
      // A NO ends the board and clears its win.
      BoardOver = true;
      WinValue = 0;
      runs.yesNoState.Goto(10);
      return false;
    // Reached from states 6 and 9 by way of state 10; gives START back its usual handler.
    default:
      runs.yesNoState.Goto(0);
      RestoreButtonHandler(kButtonStart);
      return true;
  }
}

bool Answer() { return runs.answer; }

void LoadSounds() { LoadSoundList(yesNoList); }
void FreeSounds() { FreeSoundList(yesNoList); }

}  // namespace ContinueYesNo

namespace SkillContinue {

float PeriodFor(int wins) { return wins > 5 ? 0.01f : static_cast<float>(65 - 10 * wins) / 1000.0f; }

bool Run(float dt) {
  switch (runs.skillState.Poll()) {
    case 0:
      if (IsFastMode()) {
        // Fast mode skips the game. The position is 8, a success, unless RandomInt(100) exceeds
        // 89; then it is 7, a failure.
        runs.pos = RandomInt(100) > 89 ? 7 : 8;
        runs.skillState.Goto(2);
        return false;
      }
      runs.armed = false;
      runs.pos = 8;
      runs.dir = 1;
      // Arming waits 200 plus RandomInt(200) milliseconds.
      runs.armTimer.Start(static_cast<float>(RandomInt(200) + 200) / 1000.0f);
      runs.period = PeriodFor(runs.wins);
      runs.stepTimer.Start(runs.period);
      AlphaClear();
      AlphaPrintCentred("%s", kWord);
      runs.stopped = false;
      // The slow-down is offered only at pool level 2 or more, and then only when RandomInt(1000)
      // is below 750.
      runs.slowAvailable = BoardPoolLevel() >= 2 && RandomInt(1000) < 750;
      SetButtonHandler(kButtonStart, SkillContinueStartHook);
      SetButtonHandler(kButtonCollect, SkillContinueCollectHook);
      SetButtonLampOff(kButtonStart);
      SetButtonLampOff(kButtonCollect);
      ShowButton(kButtonStart);
      ShowButton(kButtonCollect);
      // COLLECT's lamp is off, so it is set to register presses regardless.
      SetButtonAlwaysHit(kButtonCollect, true);
      SetSoundLooping(skillSounds[kSndSkill], true);
      Play(skillSounds[kSndSkill]);
      runs.skillState.Goto(1);
      return false;
    case 1:
      if (!runs.armed && Expired(runs.armTimer, dt)) {
        runs.armed = true;
        SetButtonLampFlash(kButtonStart, 1);
      }
      if (runs.stopped) {
        AlphaSetFlashRate(1);
        AlphaSetFlashMode(3);
        SetButtonLampOn(kButtonStart);
        SetButtonAlwaysHit(kButtonCollect, false);
        StopSound(skillSounds[kSndSkill]);
        Play(skillSounds[kSndCoinBag]);
        runs.stepTimer.Start(0.25f);
        runs.skillState.Goto(2);
        return false;
      }
      if (Expired(runs.stepTimer, dt)) {
        runs.stepTimer.Start(runs.period);
        // The position bounces between 8 and 1. Since it starts at 8, the first step moves it to 7
        // and breaks the word.
        if (runs.pos > 7) runs.dir = -1;
        if (runs.pos <= 1) runs.dir = 1;
        runs.pos = static_cast<int16_t>(runs.pos + runs.dir);
        GameAlphaDisplay.SetCursorMode(0);
        // Each letter prints at column pos+3 with a space after it.
        GameAlphaDisplay.PrintfAt(runs.pos + 3, "%c ", kWord[runs.pos - 1]);
      }
      return false;
    case 2:
      // The 0.25 second pause after the stop is skipped in fast mode.
      if (!IsFastMode() && !Expired(runs.stepTimer, dt)) return false;
      AlphaSetFlashMode(0);
      // Only a stop with the word whole, at 8, counts. Any other stop ends the board and resets
      // the streak that speeds up the next run.
      if (runs.pos > 7) {
        ++runs.wins;
      } else {
        BoardOver = true;
        runs.wins = 0;
      }
      runs.skillState.Goto(3);
      return false;
    default:
      for (int button : {kButtonStart, kButtonCollect}) {
        SetButtonLampOff(button);
        HideButton(button);
      }
      // Each handler is restored only if it is still this feature's hook.
      if (GetButtonHandlerOverride(kButtonStart) == SkillContinueStartHook) RestoreButtonHandler(kButtonStart);
      if (GetButtonHandlerOverride(kButtonCollect) == SkillContinueCollectHook) RestoreButtonHandler(kButtonCollect);
      runs.skillState.Goto(0);
      return true;
  }
}

int Pos() { return runs.pos; }
bool Armed() { return runs.armed; }
bool Stopped() { return runs.stopped; }
bool SlowAvailable() { return runs.slowAvailable; }
int Wins() { return runs.wins; }
float Period() { return runs.period; }
void SetPeriodForTest(float seconds) { runs.period = seconds; }

void LoadSounds() { LoadSoundList(skillList); }
void FreeSounds() { FreeSoundList(skillList); }

}  // namespace SkillContinue

// Also zeroes the SKILL CONTINUE win streak and restores the default step period.
void ResetContinueForTest() { runs = ContinueRuns{}; }
