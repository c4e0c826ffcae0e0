// BOOST, NUMBERS IN VIEW and ADD AGAIN: trail steps (and hearts) paid one at
// a time with their lamps, the step count of BOOST steered by the bonus's
// generous decision and the stake's pool level.
#include "features/BonusAwards.h"

#include "engine/GameTimer.h"
#include "engine/Random.h"
#include "engine/Sound.h"
#include "features/FeatureSounds.h"
#include "features/Hearts.h"
#include "features/ReelBonus.h"
#include "features/Trail.h"
#include "game/FeatureState.h"
#include "game/LampGroups.h"
#include "game/Pools.h"
#include "game/Reels.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"

namespace {

// --- Module state ------------------------------------------------------------
constexpr float kBoostStepSeconds = 0.06f;
constexpr float kNumbersPauseSeconds = 0.3f;
constexpr float kAgainStepSeconds = 0.06f;
constexpr float kAgainEndSeconds = 0.2f;
constexpr int kBoardTrail = 9;

// BOOST.
StateVar boostState;
GameTimer boostTimer;
int16_t stepsToAdd = 0;
const char* const kBoostSoundNames[] = {"Sounds\\Add.wav"};
SoundId addSound = 0;
const SoundList kBoostSounds{kBoostSoundNames, &addSound, 1};

// NUMBERS IN VIEW.
StateVar numbersState;
GameTimer numbersTimer;
int numbersReel = 0;
int numbersRow = -1;
int16_t marks = 0;

// ADD AGAIN.
StateVar againState;
GameTimer againTimer;
int16_t trailAgain = 0;
int16_t heartsAgain = 0;

// The cash ladder hands over to the trail once the trail reaches the board.
void CashLadderOffAtBoard() {
  if (TrailPosition == kBoardTrail) LampGroup::Off(CashLadderLamps, -1);
}

}  // namespace

namespace Boost {

int16_t DrawSteps() {
  const int T = TrailPosition;
  const int level = CurrentStakePoolLevel();
  int n = 0;
  if (Bonus::generous) {
    for (;;) {
      while (T + n < 9 + RandomInt(2)) ++n;
      if (T + n < 12 && RandomInt(100) < 15 * level) {
        ++n;
      } else if (T + n < 12 + level && RandomInt(100) < 10) {
        ++n;
      } else {
        break;
      }
    }
  } else {
    n = level == 0 ? 2 : RandomInt(3) + 2;
    if (n > 2 && T + n >= kBoardTrail) n = 2;
  }
  while (T + n > Trail::kTop) --n;
  return static_cast<int16_t>(n < 1 ? 1 : n);
}

bool Run(float dt) {
  switch (boostState.Poll()) {
    case 0:
      boostState.Goto(1);
      stepsToAdd = DrawSteps();
      boostTimer.Start(kBoostStepSeconds);
      return false;
    case 1:
      if (boostTimer.Tick(dt)) return false;
      boostTimer.Restart();
      StopSound(addSound);
      SetSoundPitch(addSound, 1.0f + 0.1f * static_cast<float>(TrailPosition));
      PlaySound(addSound);
      Trail::Step();
      Trail::RowOn(TrailPosition);
      CashLadderOffAtBoard();
      if (--stepsToAdd < 1) boostState.Goto(2);
      return false;
    default:
      boostState.Goto(0);
      return true;
  }
}

void LoadSounds() { LoadSoundList(kBoostSounds); }
void FreeSounds() { FreeSoundList(kBoostSounds); }
int State() { return boostState.Poll(); }

void ResetForTest() {
  boostState = StateVar();
  boostTimer = GameTimer();
  stepsToAdd = 0;
}

}  // namespace Boost

namespace NumbersInView {

bool Run(float dt) {
  switch (numbersState.Poll()) {
    case 0:
      ReelWindowLampsOff();
      numbersReel = 0;
      numbersRow = -1;
      numbersState.Goto(1);
      return false;
    case 1:
      if (numbersReel >= kMainReels || TrailPosition > 10) {
        numbersState.Goto(6);
      } else {
        numbersRow = 0;
        numbersState.Goto(2);
      }
      return false;
    case 2:
      if (numbersRow >= kReelRows || TrailPosition > 10) {
        ++numbersReel;
        numbersState.Goto(1);
        return false;
      }
      // Row 0 is the position after the stop, row 2 the one before it.
      marks = static_cast<int16_t>(GetSymbolAt(CurrentStops, TrailMarkStrips, numbersReel, 1 - numbersRow));
      if (marks > 0) {
        LampGroup::Flash(NumbersInViewLamps, numbersReel + kMainReels * numbersRow + 1, 1);
        numbersState.Goto(4);
      }
      ++numbersRow;
      return false;
    case 4:
      if (!Trail::AddSteps(marks, dt, true)) return false;
      LampGroup::Off(NumbersInViewLamps, -1);
      numbersTimer.Start(kNumbersPauseSeconds);
      numbersState.Goto(5);
      return false;
    case 5:
      if (!numbersTimer.Tick(dt)) numbersState.Goto(2);
      return false;
    default:
      ReelWindowLampsOn();
      numbersState.Goto(0);
      return true;
  }
}

int State() { return numbersState.Poll(); }

void ResetForTest() {
  numbersState = StateVar();
  numbersTimer = GameTimer();
  numbersReel = 0;
  numbersRow = -1;
  marks = 0;
}

}  // namespace NumbersInView

namespace AddAgain {

bool Run(float dt) {
  switch (againState.Poll()) {
    case 0:
      trailAgain = static_cast<int16_t>(CountTrailMarks(CurrentStops));
      heartsAgain = static_cast<int16_t>(CountHeartMarks(CurrentStops));
      againTimer.Start(kAgainStepSeconds);
      againState.Goto(1);
      return false;
    case 1:
      if (againTimer.Tick(dt)) return false;
      againTimer.Start(kAgainStepSeconds);
      againState.Goto(heartsAgain != 0 ? 2 : 3);
      return false;
    case 2:
      if (!Hearts::AwardStep(heartsAgain, dt, true)) return false;
      if (HeartsCount >= Hearts::kMax) {
        // Four hearts: the punch pick is due, and the trail marks are not paid.
        againTimer.Start(kAgainEndSeconds);
        againState.Goto(4);
      } else {
        againState.Goto(3);
      }
      return false;
    case 3:
      if (againTimer.Tick(dt)) return false;
      againTimer.Restart();
      Trail::Step();
      if (TrailPosition < kBoardTrail) Trail::RowOn(TrailPosition);
      CashLadderOffAtBoard();
      if (--trailAgain < 1 || TrailPosition == Trail::kTop) {
        againTimer.Start(kAgainEndSeconds);
        againState.Goto(4);
      }
      return false;
    case 4:
      if (!againTimer.Tick(dt)) againState.Goto(5);
      return false;
    default:
      againState.Goto(0);
      return true;
  }
}

int State() { return againState.Poll(); }

void ResetForTest() {
  againState = StateVar();
  againTimer = GameTimer();
  trailAgain = heartsAgain = 0;
}

}  // namespace AddAgain
