// The board's WIN SPINS played as a streak of three-of-a-kind wins, their
// running total on the alpha display, and the value planning gives them.
#include "features/Streak.h"

#include <algorithm>

#include "cabinet/CabinetInterface.h"
#include "engine/FastMode.h"
#include "engine/GameTimer.h"
#include "engine/Random.h"
#include "engine/Sound.h"
#include "features/Board.h"
#include "features/BoardBudget.h"
#include "features/Exchange.h"
#include "features/FeatureSounds.h"
#include "game/AlphaMessages.h"
#include "game/LampGroups.h"
#include "game/Pools.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"
#include "game/CabinetQueries.h"

namespace {

// Sound ids live from game open to close: outside the run's state.
enum { kSndIntro, kSndSeries, kSoundCount };
const char* const kSoundNames[kSoundCount] = {"Sounds\\streakint.wav", "Sounds\\supseries.wav"};
SoundId sounds[kSoundCount] = {};
const SoundList soundList = {kSoundNames, sounds, kSoundCount};

// StreakPick stops drawing after this many tries and falls back to a random index from 1 to 3.
constexpr int kPickTries = 2000;

// --- Module state -------------------------------------------------------------
// One streak's state; a reset assigns a fresh one.
struct StreakRun {
  // Run's step number: Poll reads it and Goto moves it. It returns to 0 after the last step, so
  // the next call starts a new streak.
  StateVar state;
  // The ceiling that the total plus the next pick must not pass. It is taken from Streak::Cap once
  // per streak, in Setup.
  int32_t cap = 0;
  int32_t base = 0;     // the prize scale the picks aim at
  int32_t total = 0;    // won so far, capped at the jackpot value
  int32_t banked = 0;   // the total before the spin in play
  int16_t spins = 0;    // spins played
  int16_t index = 1;    // the win index of the spin in play
  // Passed to SpinToSymbol with the index. It is 1 on about half of the picks whose index is 9 or
  // less, and 0 otherwise.
  int16_t side = 0;
  // The value of the spin in play's index, shown on the alpha display and added to the total.
  int32_t prize = 0;
  GameTimer timer;
};
StreakRun streak;

// By StakeSelection: categories B4 and B3, and category C.
const int32_t kCapTable[5] = {5000, 7500, 20000, 25000, 30000};
const int32_t kCapTableC[5] = {4500, 7000, 10000, 10000, 10000};

// The limit the total is clamped to. Once the banked total reaches it, the streak ends.
int JackpotValue() { return cabinet_query::JackpotValue(10000); }

void Play(int i) {
  // In fast mode no sound is started.
  if (!IsFastMode()) PlaySound(sounds[i]);
}

// Ticks the one shared timer by dt and reports whether it has run out. The caller must have
// started the timer first.
bool Expired(float dt) {
  streak.timer.Tick(dt);
  return streak.timer.IsDone();
}

// Draws the prize scale. k is 3 to 5, raised by (level - 4) above level 4, then clamped to 1..18.
// For example, level 6 with a draw of 1 gives k = 4 + 2 = 6, so base = BoardWinSpins *
// CashLadderPrizes[6].
void Setup() {
  const int level = BoardPoolLevel();
  int k = RandomInt(3) + 3;
  // Nothing is paid until case 5 sets the final total.
  WinValue = 0;
  streak.total = 0;
  streak.spins = 0;
  streak.cap = Streak::Cap();
  if (level > 4) k += level - 4;
  k = std::clamp(k, 1, 18);
  streak.base = BoardWinSpins * CashLadderPrizes[k];
}

}  // namespace

// Planning value: each spin is worth the ladder prize at the pool level, with 4 as the lowest
// level used. For example, 3 spins at level 2 give 3 * CashLadderPrizes[4]; zero or negative spins
// give 0.
int32_t StreakValue(int spins) {
  if (spins <= 0) return 0;
  const int level = BoardPoolLevel();
  const int k = level > 4 ? level : 4;
  return spins * CashLadderPrizes[k];
}

// Each boost spin is valued at the prize of win index 1.
int32_t BoostSpinValue(int spins) { return spins * GetPrizeValue(1); }

// Rejection sampling over win indexes 1..n. A draw is kept only if it passes every filter below,
// and some filters apply only in the early tries.
int16_t StreakPick(int32_t a, int32_t b, int32_t banked, int spins) {
  const int level = BoardPoolLevel();
  int n = 4;
  while (n < 9 && GetPrizeValue(n + 1) <= a) ++n;
  const int32_t four = GetPrizeValue(4);
  int i = 1;
  int tries = 1;
  for (;; ++tries) {
    i = RandomInt(n) + 1;
    if (tries >= kPickTries) break;
    const int32_t prize = GetPrizeValue(i);
    // A prize that would take the total past the cap is never kept.
    if (prize + banked > b) continue;
    // Spins 1-3 never pay half the scale or more, except index 1.
    if (spins <= 3 && (prize == b || (i > 1 && prize >= a / 2))) continue;
    // In the first 50 tries, the two highest indexes in range are refused 40% of the time.
    if (i >= n - 1 && RandomInt(100) < 40 && tries < 50) continue;
    // In the first 100 tries, a prize above index 4's that would take the total past a plus index
    // 4's prize is refused 30% of the time.
    if (prize + banked > a + four && prize > four && RandomInt(100) < 30 && tries < 100) continue;
    // At pool level 0, in the first 50 tries, landing exactly on the cap from at least index 4's
    // prize below it is refused 95% of the time.
    if (prize + banked == b && level == 0 && banked <= b - four && RandomInt(100) < 95 && tries < 50)
      continue;
    break;
  }
  // When the tries run out or the pick overshoots the cap, the result is a random index from 1 to
  // 3, and that index is not checked against the cap.
  if (tries >= kPickTries || banked > b - GetPrizeValue(i)) i = RandomInt(3) + 1;
  return static_cast<int16_t>(i);
}

namespace Streak {

// When the jackpot is released, the cap is the jackpot value. Otherwise it comes from the table
// row for StakeSelection, clamped to 0..4, and is halved at pool level 1 or below. For example,
// selection 2 outside category index 0 at level 1 gives 20000 / 2 = 10000.
int32_t Cap() {
  if (IsJackpotReleased()) return JackpotValue();
  const int selection = std::clamp(StakeSelection, 0, 4);
  int32_t cap = GetCategoryIndex() == 0 ? kCapTableC[selection] : kCapTable[selection];
  if (BoardPoolLevel() <= 1) cap /= 2;
  return cap;
}

// Called each frame. It returns false while the streak runs and true once, on the call that resets
// it to state 0.
bool Run(float dt) {
  switch (streak.state.Poll()) {
    case 0:
      Setup();
      Board::PauseMusic();
      Play(kSndIntro);
      streak.timer.Start(0.75f);
      streak.state.Goto(1);
      return false;
    case 1:
      if (!Expired(dt)) return false;
      // The series sound loops from here until case 5 stops it.
      SetSoundLooping(sounds[kSndSeries], true);
      Play(kSndSeries);
      streak.state.Goto(2);
      return false;
    case 2:
      streak.side = 0;
      // The total before this spin is kept. On the way to case 5 it equals the final total, which
      // case 5 pays.
      streak.banked = streak.total;
      // The streak ends when no win spins are left or the total has reached the jackpot value.
      if (BoardWinSpins > 0 && streak.banked < JackpotValue()) {
        ++streak.spins;
        streak.index = StreakPick(streak.base, streak.cap, streak.banked, streak.spins);
        if (streak.index <= 9 && RandomInt(100) < 50) streak.side = 1;
        LampGroup::On(CashLadderLamps, -1);
        LampGroup::On(ReelWindowLamps, -1);
        streak.state.Goto(3);
      } else {
        streak.state.Goto(5);
      }
      return false;
    case 3:
      // Polled each frame until the reels land on the chosen index. The win spin is used up only
      // after that.
      if (!SpinToSymbol(streak.index, streak.side, dt)) return false;
      --BoardWinSpins;
      LampGroup::ShowLadder(CashLadderLamps, streak.index, 0x553, 1);
      LampGroup::Off(ReelWindowLamps, -1);
      LampGroup::Flash(WinLineLamps, -1, 1);
      streak.prize = GetPrizeValue(streak.index);
      // Values are in hundredths: /100 and %100 give the two parts. For example, 250 prints as
      // £2.50.
      AlphaPrintCentred("YOU'VE WON \xA3%ld.%02ld", static_cast<long>(streak.prize / 100),
                        static_cast<long>(streak.prize % 100));
      streak.timer.Start(1.0f);
      streak.state.Goto(4);
      streak.total += streak.prize;
      // Reaching the jackpot clamps the total and clears the win spins, so the next case 2 ends
      // the streak.
      if (streak.total > JackpotValue()) {
        streak.total = JackpotValue();
        BoardWinSpins = 0;
      }
      return false;
    case 4:
      if (!Expired(dt)) return false;
      AlphaRefreshMoneyFields();
      AlphaShowCredit();
      AlphaShowBank();
      GameAlphaDisplay.SetCursorMode(0);
      GameAlphaDisplay.PrintfAt(7, "%ld.%02ld ", static_cast<long>(streak.total / 100),
                                static_cast<long>(streak.total % 100));
      // Case 2 starts the next spin or ends the streak.
      streak.state.Goto(2);
      LampGroup::On(ReelWindowLamps, -1);
      return false;
    case 5:
      WinValue = streak.banked;
      StopSound(sounds[kSndSeries]);
      streak.state.Goto(6);
      return false;
    // Reached as state 6 after case 5. It rewinds to 0 so the next call begins a fresh streak.
    default:
      streak.state.Goto(0);
      return true;
  }
}

void ResetForTest() { streak = StreakRun{}; }

void LoadSounds() { LoadSoundList(soundList); }
void FreeSounds() { FreeSoundList(soundList); }

}  // namespace Streak
