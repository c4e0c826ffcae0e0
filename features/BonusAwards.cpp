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
// Pause after one square's trail marks have been paid, before NUMBERS IN VIEW reads the next
// square.
constexpr float kNumbersPauseSeconds = 0.3f;
constexpr float kAgainStepSeconds = 0.06f;
constexpr float kAgainEndSeconds = 0.2f;
// Trail position of the board; CashLadderOffAtBoard turns the cash ladder lamps off only when the
// trail stands exactly here.
constexpr int kBoardTrail = 9;

const char* const kBoostSoundNames[] = {"Sounds\\Add.wav"};
// Lives from game open to close, outside the games' state.
SoundId addSound = 0;
// One-sound list used by LoadSounds and FreeSounds; loading fills addSound through the pointer.
const SoundList kBoostSounds{kBoostSoundNames, &addSound, 1};

// Each game's state; its reset assigns a fresh one.
struct BoostRun {
  StateVar state;
  GameTimer timer;
  // Counts down once per paid step; state 1 leaves for state 2 when it drops below 1.
  int16_t stepsToAdd = 0;
};
struct NumbersRun {
  StateVar state;
  GameTimer timer;
  int reel = 0;
  // Stays -1 until state 1 starts a reel at row 0.
  int row = -1;
  // Trail marks on the square being read, paid as that many trail steps in state 4.
  int16_t marks = 0;
};
struct AgainRun {
  StateVar state;
  GameTimer timer;
  // Counts taken from the current stops in state 0; both count down as they are paid.
  int16_t trailAgain = 0;
  int16_t heartsAgain = 0;
};
struct BonusAwardsState {
  BoostRun boost;
  NumbersRun numbers;
  AgainRun again;
};
BonusAwardsState bonus;

// The cash ladder hands over to the trail once the trail reaches the board.
void CashLadderOffAtBoard() {
  if (TrailPosition == kBoardTrail) LampGroup::Off(CashLadderLamps, -1);
}

}  // namespace

namespace Boost {

// Generous: steps are first added until T+n reaches 9 plus RandomInt(2), redrawn on each test.
// Then, below 12, a 15*level percent draw adds one more. Otherwise, below 12+level, a 10 percent
// draw adds one. Each added step loops back, and the first failed draw stops. Otherwise: 2 steps
// at level 0, else 2+RandomInt(3), cut back to 2 if more would reach the board. For example, T=5
// at level 0 and not generous gives 2, landing on 7. Every result is trimmed so T+n stays within
// Trail::kTop.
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
  // Never returns less than 1, even when the trim above takes n to 0.
  return static_cast<int16_t>(n < 1 ? 1 : n);
}

// State 0 draws the steps, state 1 pays one step each time the timer runs out, and the next poll
// resets to 0 and returns true.
bool Run(float dt) {
  switch (bonus.boost.state.Poll()) {
    case 0:
      bonus.boost.state.Goto(1);
      bonus.boost.stepsToAdd = DrawSteps();
      bonus.boost.timer.Start(kBoostStepSeconds);
      return false;
    case 1:
      // Tick stays true while the time is still running.
      if (bonus.boost.timer.Tick(dt)) return false;
      bonus.boost.timer.Restart();
      StopSound(addSound);
      // Pitch rises 0.1 per trail position: at position 5 the step sound plays at 1.5.
      SetSoundPitch(addSound, 1.0f + 0.1f * static_cast<float>(TrailPosition));
      PlaySound(addSound);
      Trail::Step();
      Trail::RowOn(TrailPosition);
      CashLadderOffAtBoard();
      if (--bonus.boost.stepsToAdd < 1) bonus.boost.state.Goto(2);
      return false;
    default:
      bonus.boost.state.Goto(0);
      return true;
  }
}

void LoadSounds() { LoadSoundList(kBoostSounds); }
void FreeSounds() { FreeSoundList(kBoostSounds); }
int State() { return bonus.boost.state.Poll(); }

void ResetForTest() { bonus.boost = BoostRun{}; }

}  // namespace Boost

namespace NumbersInView {

// Walks the window reel by reel and row by row. Each square with marks flashes its lamp, pays
// through Trail::AddSteps, then pauses. The scan ends early once the trail passes 10.
bool Run(float dt) {
  switch (bonus.numbers.state.Poll()) {
    case 0:
      ReelWindowLampsOff();
      bonus.numbers.reel = 0;
      bonus.numbers.row = -1;
      bonus.numbers.state.Goto(1);
      return false;
    case 1:
      if (bonus.numbers.reel >= kMainReels || TrailPosition > 10) {
        bonus.numbers.state.Goto(6);
      } else {
        bonus.numbers.row = 0;
        bonus.numbers.state.Goto(2);
      }
      return false;
    case 2:
      if (bonus.numbers.row >= kReelRows || TrailPosition > 10) {
        ++bonus.numbers.reel;
        bonus.numbers.state.Goto(1);
        return false;
      }
      // Row 0 is the position after the stop, row 2 the one before it.
      bonus.numbers.marks = static_cast<int16_t>(
          GetSymbolAt(CurrentStops, TrailMarkStrips, bonus.numbers.reel, 1 - bonus.numbers.row));
      if (bonus.numbers.marks > 0) {
        // Lamps are numbered from 1, a whole row of kMainReels lamps per window row.
        LampGroup::Flash(NumbersInViewLamps, bonus.numbers.reel + kMainReels * bonus.numbers.row + 1, 1);
        bonus.numbers.state.Goto(4);
      }
      // Advanced before the pay so that, after the pause, state 2 resumes at the next square.
      ++bonus.numbers.row;
      return false;
    case 4:
      // Called each frame until AddSteps reports the marks fully paid.
      if (!Trail::AddSteps(bonus.numbers.marks, dt, true)) return false;
      LampGroup::Off(NumbersInViewLamps, -1);
      bonus.numbers.timer.Start(kNumbersPauseSeconds);
      bonus.numbers.state.Goto(5);
      return false;
    case 5:
      if (!bonus.numbers.timer.Tick(dt)) bonus.numbers.state.Goto(2);
      return false;
    default:
      // Puts back the reel window lamps that state 0 turned off.
      ReelWindowLampsOn();
      bonus.numbers.state.Goto(0);
      return true;
  }
}

int State() { return bonus.numbers.state.Poll(); }

void ResetForTest() { bonus.numbers = NumbersRun{}; }

}  // namespace NumbersInView

namespace AddAgain {

// After one short wait, hearts are paid first, if any; then trail marks are paid one step per
// timer expiry, then a closing pause.
bool Run(float dt) {
  switch (bonus.again.state.Poll()) {
    case 0:
      bonus.again.trailAgain = static_cast<int16_t>(CountTrailMarks(CurrentStops));
      bonus.again.heartsAgain = static_cast<int16_t>(CountHeartMarks(CurrentStops));
      bonus.again.timer.Start(kAgainStepSeconds);
      bonus.again.state.Goto(1);
      return false;
    case 1:
      if (bonus.again.timer.Tick(dt)) return false;
      bonus.again.timer.Start(kAgainStepSeconds);
      // With no hearts to pay, goes straight to the trail steps.
      bonus.again.state.Goto(bonus.again.heartsAgain != 0 ? 2 : 3);
      return false;
    case 2:
      if (!Hearts::AwardStep(bonus.again.heartsAgain, dt, true)) return false;
      if (HeartsCount >= Hearts::kMax) {
        // Four hearts: the punch pick is due, and the trail marks are not paid.
        bonus.again.timer.Start(kAgainEndSeconds);
        bonus.again.state.Goto(4);
      } else {
        bonus.again.state.Goto(3);
      }
      return false;
    case 3:
      if (bonus.again.timer.Tick(dt)) return false;
      bonus.again.timer.Restart();
      Trail::Step();
      // Row lamps are lit only below the board position.
      if (TrailPosition < kBoardTrail) Trail::RowOn(TrailPosition);
      CashLadderOffAtBoard();
      // Stops on the last counted mark or at the trail's top, whichever comes first.
      if (--bonus.again.trailAgain < 1 || TrailPosition == Trail::kTop) {
        bonus.again.timer.Start(kAgainEndSeconds);
        bonus.again.state.Goto(4);
      }
      return false;
    case 4:
      if (!bonus.again.timer.Tick(dt)) bonus.again.state.Goto(5);
      return false;
    default:
      bonus.again.state.Goto(0);
      return true;
  }
}

int State() { return bonus.again.state.Poll(); }

void ResetForTest() { bonus.again = AgainRun{}; }

}  // namespace AddAgain
