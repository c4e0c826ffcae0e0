// CONTINUE YES/NO and SKILL CONTINUE, rows 1 and 0 of REF'S DECISION: each
// decides whether the board goes on.
#include "features/Continue.h"

#include "engine/FastMode.h"
#include "engine/Random.h"
#include "engine/Sound.h"
#include "engine/TouchButtons.h"
#include "features/BoardBudget.h"
#include "features/FeatureSounds.h"
#include "game/AlphaMessages.h"
#include "game/FeatureState.h"
#include "game/Pools.h"
#include "game/WinEvaluation.h"

// --- Module state -------------------------------------------------------------
StateVar ContinueState;
bool ContinueAnswer = true;
bool ContinuePressed = false;

StateVar SkillContinueState;
int16_t SkillContinuePos = 8;
int16_t SkillContinueDir = 1;
bool SkillContinueArmed = false;
bool SkillContinueStopped = false;
bool SkillContinueSlowAvailable = false;
int16_t SkillContinueWins = 0;
float SkillContinuePeriod = 0.065f;

namespace {

const char* const kYesNoNames[3] = {"Sounds\\contyn.wav", "Sounds\\hilowin.wav", "Sounds\\hilolose.wav"};
SoundId yesNoSounds[3] = {};
const SoundList yesNoList = {kYesNoNames, yesNoSounds, 3};
enum { kSndContYn, kSndWin, kSndLose };

const char* const kSkillNames[2] = {"Sounds\\skillcont.wav", "Sounds\\coinbag.wav"};
SoundId skillSounds[2] = {};
const SoundList skillList = {kSkillNames, skillSounds, 2};
enum { kSndSkill, kSndCoinBag };

GameTimer continueTimer;
AlphaEffect continueEffect = {};
const char kContinueText[] = " *  CONTINUE  * ";

GameTimer armTimer;
GameTimer stepTimer;
char word[10] = "CONTINUE";

void Play(SoundId id) {
  if (!IsFastMode()) PlaySound(id);
}

bool Expired(GameTimer& timer, float dt) {
  timer.Tick(dt);
  return timer.IsDone();
}

void ShowAnswer() {
  GameAlphaDisplay.SetCursorMode(0);
  GameAlphaDisplay.PrintfAt(9, "%s", ContinueAnswer ? "YES" : "   ");
  GameAlphaDisplay.PrintfAt(13, "%s", ContinueAnswer ? "  " : "NO");
}

}  // namespace

void ContinueStartHook(int button, int, int) {
  if (IsButtonLampOn(button)) ContinuePressed = true;
}

void SkillContinueStartHook(int button, int, int) {
  if (IsButtonLampOn(button) && SkillContinueArmed) SkillContinueStopped = true;
}

void SkillContinueCollectHook(int, int, int) {
  // COLLECT is unlit here: the slow-down has no lamp test.
  if (SkillContinueArmed && SkillContinueSlowAvailable) {
    SkillContinuePeriod = 0.4f;
    SkillContinueSlowAvailable = false;
  }
}

namespace ContinueYesNo {

bool Run(float dt) {
  switch (ContinueState.Poll()) {
    case 0:
      ContinueAnswer = true;
      ContinuePressed = IsFastMode();
      continueTimer.Start(0.08f);
      SetButtonHandler(kButtonStart, ContinueStartHook);
      SetButtonLampFlash(kButtonStart, 1);
      ShowButton(kButtonStart);
      SetSoundLooping(yesNoSounds[kSndContYn], true);
      Play(yesNoSounds[kSndContYn]);
      ContinueState.Goto(1);
      return false;
    case 1:
      if (ContinuePressed) {
        StopSound(yesNoSounds[kSndContYn]);
        ContinueAnswer = !(BoardOverBudget || RandomInt(1000) < 200);
        ContinueState.Goto(2);
        return false;
      }
      if (Expired(continueTimer, dt)) {
        ContinueAnswer = !ContinueAnswer;
        ShowAnswer();
        continueTimer.Reset();
      }
      return false;
    case 2:
      ShowAnswer();
      SetButtonLampOff(kButtonStart);
      continueTimer.Start(0.3f);
      ContinueState.Goto(3);
      return false;
    case 3:
      if (Expired(continueTimer, dt)) ContinueState.Goto(ContinueAnswer ? 4 : 7);
      return false;
    case 4:
      AlphaPrintCentred("%s", kContinueText);
      AlphaSetWindow(4, 11);
      AlphaSetFlashRate(2);
      AlphaSetFlashMode(1);
      Play(yesNoSounds[kSndWin]);
      continueTimer.Start(0.5f);
      ContinueState.Goto(5);
      return false;
    case 5:
      if (!Expired(continueTimer, dt)) return false;
      AlphaSetWindow(0, 15);
      AlphaSetFlashMode(0);
      continueEffect = {};
      continueEffect.text = kContinueText;
      continueEffect.stepTime = 0.02f;
      continueEffect.count = 2;
      GameAlphaDisplay.StartEffect(5, &continueEffect);
      continueTimer.Start(0.4f);
      ContinueState.Goto(6);
      return false;
    case 6:
      if (Expired(continueTimer, dt) && !GameAlphaDisplay.IsEffectRunning()) ContinueState.Goto(10);
      return false;
    case 7:
      AlphaSetWindow(13, 14);
      AlphaSetFlashRate(4);
      AlphaSetFlashMode(1);
      Play(yesNoSounds[kSndLose]);
      continueTimer.Start(0.5f);
      ContinueState.Goto(8);
      return false;
    case 8:
      if (!Expired(continueTimer, dt)) return false;
      AlphaSetFlashMode(0);
      AlphaSetWindow(0, 15);
      continueTimer.Start(0.2f);
      ContinueState.Goto(9);
      return false;
    case 9:
      if (!Expired(continueTimer, dt)) return false;
      BoardOver = true;
      WinValue = 0;
      ContinueState.Goto(10);
      return false;
    default:
      ContinueState.Goto(0);
      RestoreButtonHandler(kButtonStart);
      return true;
  }
}

void LoadSounds() { LoadSoundList(yesNoList); }
void FreeSounds() { FreeSoundList(yesNoList); }

}  // namespace ContinueYesNo

namespace SkillContinue {

float PeriodFor(int wins) { return wins > 5 ? 0.01f : static_cast<float>(65 - 10 * wins) / 1000.0f; }

bool Run(float dt) {
  switch (SkillContinueState.Poll()) {
    case 0:
      if (IsFastMode()) {
        SkillContinuePos = RandomInt(100) > 89 ? 7 : 8;
        SkillContinueState.Goto(2);
        return false;
      }
      SkillContinueArmed = false;
      SkillContinuePos = 8;
      SkillContinueDir = 1;
      armTimer.Start(static_cast<float>(RandomInt(200) + 200) / 1000.0f);
      SkillContinuePeriod = PeriodFor(SkillContinueWins);
      stepTimer.Start(SkillContinuePeriod);
      AlphaClear();
      AlphaPrintCentred("%s", word);
      SkillContinueStopped = false;
      SkillContinueSlowAvailable = BoardPoolLevel() >= 2 && RandomInt(1000) < 750;
      SetButtonHandler(kButtonStart, SkillContinueStartHook);
      SetButtonHandler(kButtonCollect, SkillContinueCollectHook);
      SetButtonLampOff(kButtonStart);
      SetButtonLampOff(kButtonCollect);
      ShowButton(kButtonStart);
      ShowButton(kButtonCollect);
      SetButtonAlwaysHit(kButtonCollect, true);
      SetSoundLooping(skillSounds[kSndSkill], true);
      Play(skillSounds[kSndSkill]);
      SkillContinueState.Goto(1);
      return false;
    case 1:
      if (!SkillContinueArmed && Expired(armTimer, dt)) {
        SkillContinueArmed = true;
        SetButtonLampFlash(kButtonStart, 1);
      }
      if (SkillContinueStopped) {
        AlphaSetFlashRate(1);
        AlphaSetFlashMode(3);
        SetButtonLampOn(kButtonStart);
        SetButtonAlwaysHit(kButtonCollect, false);
        StopSound(skillSounds[kSndSkill]);
        Play(skillSounds[kSndCoinBag]);
        stepTimer.Start(0.25f);
        SkillContinueState.Goto(2);
        return false;
      }
      if (Expired(stepTimer, dt)) {
        stepTimer.Start(SkillContinuePeriod);
        if (SkillContinuePos > 7) SkillContinueDir = -1;
        if (SkillContinuePos <= 1) SkillContinueDir = 1;
        SkillContinuePos = static_cast<int16_t>(SkillContinuePos + SkillContinueDir);
        GameAlphaDisplay.SetCursorMode(0);
        GameAlphaDisplay.PrintfAt(SkillContinuePos + 3, "%c ", word[SkillContinuePos - 1]);
      }
      return false;
    case 2:
      if (!IsFastMode() && !Expired(stepTimer, dt)) return false;
      AlphaSetFlashMode(0);
      if (SkillContinuePos > 7) {
        ++SkillContinueWins;
      } else {
        BoardOver = true;
        SkillContinueWins = 0;
      }
      SkillContinueState.Goto(3);
      return false;
    default:
      for (int button : {kButtonStart, kButtonCollect}) {
        SetButtonLampOff(button);
        HideButton(button);
      }
      if (GetButtonHandlerOverride(kButtonStart) == SkillContinueStartHook) RestoreButtonHandler(kButtonStart);
      if (GetButtonHandlerOverride(kButtonCollect) == SkillContinueCollectHook) RestoreButtonHandler(kButtonCollect);
      SkillContinueState.Goto(0);
      return true;
  }
}

void LoadSounds() { LoadSoundList(skillList); }
void FreeSounds() { FreeSoundList(skillList); }

}  // namespace SkillContinue

void ResetContinueForTest() {
  ContinueState = StateVar();
  SkillContinueState = StateVar();
  ContinueAnswer = true;
  ContinuePressed = false;
  SkillContinueWins = 0;
  SkillContinueArmed = false;
  SkillContinueStopped = false;
  SkillContinueSlowAvailable = false;
  SkillContinuePos = 8;
  SkillContinueDir = 1;
}
