// The board's WIN SPINS played as a streak of three-of-a-kind wins, their
// running total on the alpha display, and the value planning gives them.
#include "features/Streak.h"

#include <algorithm>

#include "cabinet/CabinetInterface.h"
#include "engine/FastMode.h"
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

// --- Module state -------------------------------------------------------------
StateVar StreakState;
int32_t StreakCap = 0;
int32_t StreakBase = 0;
int32_t StreakTotal = 0;
int32_t StreakBanked = 0;
int16_t StreakSpins = 0;
int16_t StreakIndex = 1;
int16_t StreakSide = 0;
int32_t StreakPrize = 0;

const int32_t StreakCapTable[5] = {5000, 7500, 20000, 25000, 30000};
const int32_t StreakCapTableC[5] = {4500, 7000, 10000, 10000, 10000};

namespace {

enum { kSndIntro, kSndSeries, kSoundCount };
const char* const kSoundNames[kSoundCount] = {"Sounds\\streakint.wav", "Sounds\\supseries.wav"};
SoundId sounds[kSoundCount] = {};
const SoundList soundList = {kSoundNames, sounds, kSoundCount};

constexpr int kPickTries = 2000;
GameTimer streakTimer;

int JackpotValue() {
  CabinetInterface* cabinet = GetCabinetInterface();
  return cabinet != nullptr ? cabinet->JackpotValue() : 10000;
}

void Play(int i) {
  if (!IsFastMode()) PlaySound(sounds[i]);
}

bool Expired(float dt) {
  streakTimer.Tick(dt);
  return streakTimer.IsDone();
}

void Setup() {
  const int level = BoardPoolLevel();
  int k = RandomInt(3) + 3;
  WinValue = 0;
  StreakTotal = 0;
  StreakSpins = 0;
  StreakCap = Streak::Cap();
  if (level > 4) k += level - 4;
  k = std::clamp(k, 1, 18);
  StreakBase = BoardWinSpins * CashLadderPrizes[k];
}

}  // namespace

int32_t StreakValue(int spins) {
  if (spins <= 0) return 0;
  const int level = BoardPoolLevel();
  const int k = level > 4 ? level : 4;
  return spins * CashLadderPrizes[k];
}

int32_t BoostSpinValue(int spins) { return spins * GetPrizeValue(1); }

int16_t StreakPick(int32_t a, int32_t b) {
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
    if (prize + StreakBanked > b) continue;
    // Spins 1-3 never pay half the scale or more, except index 1.
    if (StreakSpins <= 3 && (prize == b || (i > 1 && prize >= a / 2))) continue;
    if (i >= n - 1 && RandomInt(100) < 40 && tries < 50) continue;
    if (prize + StreakBanked > a + four && prize > four && RandomInt(100) < 30 && tries < 100) continue;
    if (prize + StreakBanked == b && level == 0 && StreakBanked <= b - four && RandomInt(100) < 95 && tries < 50)
      continue;
    break;
  }
  if (tries >= kPickTries || StreakBanked > b - GetPrizeValue(i)) i = RandomInt(3) + 1;
  return static_cast<int16_t>(i);
}

namespace Streak {

int32_t Cap() {
  if (IsJackpotReleased()) return JackpotValue();
  const int selection = std::clamp(StakeSelection, 0, 4);
  int32_t cap = GetCategoryIndex() == 0 ? StreakCapTableC[selection] : StreakCapTable[selection];
  if (BoardPoolLevel() <= 1) cap /= 2;
  return cap;
}

bool Run(float dt) {
  switch (StreakState.Poll()) {
    case 0:
      Setup();
      Board::PauseMusic();
      Play(kSndIntro);
      streakTimer.Start(0.75f);
      StreakState.Goto(1);
      return false;
    case 1:
      if (!Expired(dt)) return false;
      SetSoundLooping(sounds[kSndSeries], true);
      Play(kSndSeries);
      StreakState.Goto(2);
      return false;
    case 2:
      StreakSide = 0;
      StreakBanked = StreakTotal;
      if (BoardWinSpins > 0 && StreakBanked < JackpotValue()) {
        ++StreakSpins;
        StreakIndex = StreakPick(StreakBase, StreakCap);
        if (StreakIndex <= 9 && RandomInt(100) < 50) StreakSide = 1;
        LampGroup::On(CashLadderLamps, -1);
        LampGroup::On(ReelWindowLamps, -1);
        StreakState.Goto(3);
      } else {
        StreakState.Goto(5);
      }
      return false;
    case 3:
      if (!SpinToSymbol(StreakIndex, StreakSide, dt)) return false;
      --BoardWinSpins;
      LampGroup::ShowLadder(CashLadderLamps, StreakIndex, 0x553, 1);
      LampGroup::Off(ReelWindowLamps, -1);
      LampGroup::Flash(WinLineLamps, -1, 1);
      StreakPrize = GetPrizeValue(StreakIndex);
      AlphaPrintCentred("YOU'VE WON \xA3%ld.%02ld", static_cast<long>(StreakPrize / 100),
                        static_cast<long>(StreakPrize % 100));
      streakTimer.Start(1.0f);
      StreakState.Goto(4);
      StreakTotal += StreakPrize;
      if (StreakTotal > JackpotValue()) {
        StreakTotal = JackpotValue();
        BoardWinSpins = 0;
      }
      return false;
    case 4:
      if (!Expired(dt)) return false;
      AlphaRefreshCredit = true;
      AlphaRefreshBank = true;
      AlphaShowCredit();
      AlphaShowBank();
      GameAlphaDisplay.SetCursorMode(0);
      GameAlphaDisplay.PrintfAt(7, "%ld.%02ld ", static_cast<long>(StreakTotal / 100),
                                static_cast<long>(StreakTotal % 100));
      StreakState.Goto(2);
      LampGroup::On(ReelWindowLamps, -1);
      return false;
    case 5:
      WinValue = StreakBanked;
      StopSound(sounds[kSndSeries]);
      StreakState.Goto(6);
      return false;
    default:
      StreakState.Goto(0);
      return true;
  }
}

void LoadSounds() { LoadSoundList(soundList); }
void FreeSounds() { FreeSoundList(soundList); }

}  // namespace Streak
