// REF'S DECISION: the title picker, the decision table and the five
// decisions that change the board (GAME OVER, BOOST, BONUS HEART, CARRY ON,
// BAD BOUT); rows 0 and 1 are the continue features.
#include "features/RefDecision.h"

#include <algorithm>

#include "engine/FastMode.h"
#include "engine/Log.h"
#include "engine/Meters.h"
#include "engine/Random.h"
#include "engine/Sound.h"
#include "engine/TouchButtons.h"
#include "features/Board.h"
#include "features/BoardBudget.h"
#include "features/Continue.h"
#include "features/FeatureSounds.h"
#include "features/FeatureTable.h"
#include "game/AlphaMessages.h"
#include "game/LampGroups.h"
#include "game/Pools.h"
#include "game/SoundCues.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"

// --- Module state -------------------------------------------------------------
StateVar RefDecisionState;
StateVar RefOutcomeState;
int16_t RefDecision = kRefCarryOn;
int16_t RefShown = -1;
int16_t RefShownBefore = -2;
int16_t BoostWinSpins = 0, BoostSecondWinSpins = 0, BoostFeatureSteps = 0, BoostCashSteps = 0;

namespace {

enum SoundIndex { kSndGameOver, kSndCarryOn, kSndBadBout, kSndFineStart, kSndStop, kSndBoost, kSndMystery,
                  kSndParrot, kSoundCount };
const char* const kSoundNames[kSoundCount] = {
    "Sounds\\Vocals\\GameOver.wav", "Sounds\\Vocals\\HandsOffMeBooty.wav",
    "Sounds\\Vocals\\StopBlowingHolesInMeShip.wav", "Sounds\\FineStart.wav", "Sounds\\Stop.wav",
    "Sounds\\Vocals\\LandHo.wav", "Sounds\\mystery.wav", "Sounds\\parrot.wav"};
SoundId sounds[kSoundCount] = {};
const SoundList soundList = {kSoundNames, sounds, kSoundCount};

constexpr int kDrawLimit = 10000;
constexpr int kPressStop = 7;

GameTimer pickerTimer;
GameTimer outcomeTimer;
// BOOST's progress: the part running and the spins still to add.
int boostPart = 0;
int boostLeft = 0;
bool boostStarted = false;
// BAD BOUT.
int32_t badBoutTarget = 0;

void Play(SoundIndex i) {
  if (!IsFastMode()) PlaySound(sounds[i]);
}

// A step timer of the decisions: true once it has expired.
bool Expired(float dt) {
  outcomeTimer.Tick(dt);
  return outcomeTimer.IsDone();
}

bool GameOver(float dt) {
  switch (RefOutcomeState.Poll()) {
    case 0:
      Play(kSndGameOver);
      outcomeTimer.Start(1.0f);
      RefOutcomeState.Goto(1);
      return false;
    default:
      if (!Expired(dt)) return false;
      GameMeters().Increment(574);
      WinMeterValue = 0;
      BoardOver = true;
      WinValue = 0;
      return true;
  }
}

bool CarryOn(float dt) {
  switch (RefOutcomeState.Poll()) {
    case 0:
      Play(kSndCarryOn);
      outcomeTimer.Start(0.75f);
      RefOutcomeState.Goto(1);
      return false;
    case 1:
      if (!Expired(dt)) return false;
      AlphaPrintCentred("FIGHT ON!");
      outcomeTimer.Start(0.5f);
      RefOutcomeState.Goto(2);
      return false;
    default:
      return Expired(dt);
  }
}

bool BonusHeart(float dt) {
  switch (RefOutcomeState.Poll()) {
    case 0:
      Board::AddHeart();
      AlphaFlashCentred("%s", 1, Board::HasExtraLife() ? "EXTRA LIFE" : "BONUS HEART");
      outcomeTimer.Start(0.6f);
      RefOutcomeState.Goto(1);
      return false;
    case 1:
      if (!Expired(dt)) return false;
      if (Board::HasExtraLife()) {
        LampGroup::On(BoardHeartLamps, -1);
      } else {
        LampGroup::ShowLadder(BoardHeartLamps, BoardHearts, 0x151, 1);
      }
      AlphaSetFlashMode(0);
      outcomeTimer.Start(0.5f);
      RefOutcomeState.Goto(2);
      return false;
    default:
      return Expired(dt);
  }
}

// BOOST's parts in order: cash, feature, win spins, second win spins, CARRY ON.
bool Boost(float dt) {
  switch (RefOutcomeState.Poll()) {
    case 0:
      Play(kSndBoost);
      AlphaFlashCentred("%s", 2, "BOOST");
      DrawBoostCounts();
      outcomeTimer.Start(0.5f);
      boostPart = 0;
      boostStarted = false;
      RefOutcomeState.Goto(1);
      return false;
    case 1:
      if (!Expired(dt)) return false;
      AlphaSetFlashMode(0);
      RefOutcomeState.Goto(2);
      [[fallthrough]];
    default:
      break;
  }
  for (;;) {
    switch (boostPart) {
      case 0:
      case 1: {
        const bool cash = boostPart == 0;
        const int n = cash ? BoostCashSteps : BoostFeatureSteps;
        if (n <= 0) {
          ++boostPart;
          continue;
        }
        if (!boostStarted) {
          boostStarted = true;
          AlphaPrintCentred("%s", cash ? "CASH" : "FEATURE");
          if (cash) {
            Board::AddCash(dt, n, true);
          } else {
            Board::AddFeature(dt, n, true);
          }
          return false;
        }
        if (!(cash ? Board::AddCash(dt, n, false) : Board::AddFeature(dt, n, false))) return false;
        boostStarted = false;
        ++boostPart;
        continue;
      }
      case 2:
      case 3: {
        const int n = boostPart == 2 ? BoostWinSpins : BoostSecondWinSpins;
        if (!boostStarted) {
          if (n <= 0) {
            ++boostPart;
            continue;
          }
          boostStarted = true;
          boostLeft = n;
          AlphaPrintCentred("SPINS");
          outcomeTimer.Start(0.2f);
          return false;
        }
        if (!Expired(dt)) return false;
        Board::AddWinSpin();
        if (--boostLeft > 0) {
          outcomeTimer.Start(0.2f);
          return false;
        }
        boostStarted = false;
        ++boostPart;
        continue;
      }
      case 4:
        AlphaPrintCentred("CARRY ON");
        outcomeTimer.Start(0.75f);
        ++boostPart;
        return false;
      default:
        return Expired(dt);
    }
  }
}

int32_t FeaturePrize(int position) {
  uint32_t prize = 0;
  GetFeaturePrize(static_cast<int16_t>(position), &prize, nullptr);
  return static_cast<int32_t>(prize);
}

int32_t LadderPrize(int rung) { return CashLadderPrizes[std::clamp(rung, 0, 18)]; }

// The loss of a bounded unsigned loop: logs once when a loop hits its bound.
bool Bounded(int& steps) {
  if (++steps <= kDrawLimit) return true;
  GameLog().Printf("BAD BOUT - DRAW LIMIT - LOSS\n");
  return false;
}

uint32_t BadBoutAmount(uint32_t base, uint32_t loss) {
  const uint32_t step = 20;
  const bool released = IsJackpotReleased();
  const uint32_t limit = static_cast<uint32_t>(std::max(PayoutLimit, 0));
  int n = 0;
  while ((base - loss) % step != 0 && Bounded(n)) loss += 1;
  n = 0;
  while (loss >= step && loss > base - step && Bounded(n)) loss -= step;
  n = 0;
  while (loss > 0 && (base - loss) % step != 0 && Bounded(n)) loss -= 1;
  n = 0;
  while (base - loss >= limit && !released && Bounded(n)) loss += step;
  n = 0;
  while (base > 100 && loss < base && (base - loss) % 100 != 0 && (base - loss) / 100 == base / 100 && Bounded(n))
    loss += step;
  return base - loss;
}

int TargetRung(int32_t amount) {
  int target = 0;
  for (int r = 0; r <= 18; ++r) {
    if (CashLadderPrizes[r] <= amount) target = r;
  }
  return target;
}

bool BadBout(float dt) {
  switch (RefOutcomeState.Poll()) {
    case 0: {
      Play(kSndBadBout);
      const uint32_t base = static_cast<uint32_t>(LadderPrize(CashLadderPos));
      const uint32_t loss = 40u + 20u * static_cast<uint32_t>(RandomInt(9));
      WinMeterValue = static_cast<int32_t>(BadBoutAmount(base, loss));
      badBoutTarget = TargetRung(WinMeterValue);
      outcomeTimer.Start(0.6f);
      RefOutcomeState.Goto(1);
      return false;
    }
    case 1:
      if (!Expired(dt)) return false;
      if (!IsFastMode()) PlaySoundCue(static_cast<uint16_t>(sounds[kSndFineStart]), {kCuePlayOnce});
      AlphaPrintCentred("PRIZE LOST!");
      outcomeTimer.Start(0.6f);
      RefOutcomeState.Goto(2);
      return false;
    case 2:
      if (!Expired(dt)) return false;
      if (CashLadderPos > badBoutTarget) {
        LampGroup::Off(CashLadderLamps, CashLadderPos);
        --CashLadderPos;
        Play(kSndStop);
        WinMeterValue = LadderPrize(CashLadderPos);
        outcomeTimer.Reset();
        return false;
      }
      outcomeTimer.Start(0.33f);
      RefOutcomeState.Goto(3);
      return false;
    default:
      if (!Expired(dt)) return false;
      BoardOver = true;
      GameMeters().Increment(575);
      Board::TakeCash();
      AlphaPrintCentred("%d.%02d", WinValue / 100, WinValue % 100);
      return true;
  }
}

void ShowTitle(int row) { AlphaPrintCentred("%s", RefDecisionTable[row].title); }

}  // namespace

const RefDecisionEntry RefDecisionTable[kRefDecisionRows] = {
    {SkillContinue::Run, " SKILL CONTINUE ", SkillContinue::LoadSounds, SkillContinue::FreeSounds},
    {ContinueYesNo::Run, "CONTINUE YES/NO ", ContinueYesNo::LoadSounds, ContinueYesNo::FreeSounds},
    {GameOver, "   GAME OVER    ", nullptr, nullptr},
    {Boost, "     BOOST      ", nullptr, nullptr},
    {BonusHeart, "   BONUS HEART  ", nullptr, nullptr},
    {CarryOn, "    CARRY ON    ", nullptr, nullptr},
    {BadBout, "    BAD BOUT    ", nullptr, nullptr},
};

void DrawBoostCounts() {
  BoostWinSpins = BoostSecondWinSpins = BoostFeatureSteps = BoostCashSteps = 0;
  const int32_t budget = BoardBudget;
  while (BoostWinSpins < 4 && BoardWinSpins + BoostWinSpins + 2 <= kBoardCounterTop &&
         (BoostWinSpins + 1) * GetPrizeValue(1) <= budget && RandomInt(100) < 80)
    ++BoostWinSpins;
  while (BoostSecondWinSpins < 3 && BoardNudges + BoostSecondWinSpins < kBoardCounterTop &&
         NudgePrize(BoardNudges + BoostSecondWinSpins + 1) <= budget && RandomInt(100) < 80)
    ++BoostSecondWinSpins;
  while (BoostFeatureSteps < 4 && FeatureLadderPos + BoostFeatureSteps < kFeatureLadderTop &&
         FeaturePrize(FeatureLadderPos + BoostFeatureSteps + 1) <= budget && RandomInt(100) < 90)
    ++BoostFeatureSteps;
  while (BoostCashSteps < 2 && CashLadderPos + BoostCashSteps < 18 &&
         LadderPrize(CashLadderPos + BoostCashSteps + 1) <= budget && RandomInt(100) < 40)
    ++BoostCashSteps;
  if (BoostWinSpins + BoostSecondWinSpins + BoostFeatureSteps + BoostCashSteps != 0) return;
  const bool released = IsJackpotReleased();
  if (CashLadderPos < 18 && LadderPrize(CashLadderPos + 1) <= budget) {
    BoostCashSteps = 1;
  } else if (BoardWinSpins + 2 <= kBoardCounterTop) {
    BoostWinSpins = 1;
  } else if (CurrentFeature < kJackpotFeature || released) {
    BoostFeatureSteps = 1;
  } else if (NudgePrize(BoardNudges + 1) < PayoutLimit || released) {
    BoostSecondWinSpins = 1;
  }
}

uint32_t BadBoutPrize(uint32_t base, int draw) {
  const int32_t amount = static_cast<int32_t>(BadBoutAmount(base, 40u + 20u * static_cast<uint32_t>(draw)));
  return static_cast<uint32_t>(LadderPrize(TargetRung(amount)));
}

void StartRefDecision(int row) {
  RefDecisionState = StateVar();
  RefDecision = static_cast<int16_t>(std::clamp(row, 0, kRefDecisionRows - 1));
  RefShown = -1;
  RefShownBefore = -2;
}

bool RunRefDecision(float dt) {
  const bool entered = RefDecisionState.Entered();
  switch (RefDecisionState.Poll()) {
    case 0:
      pickerTimer.Start(0.8f);
      Play(kSndParrot);
      RefDecisionState.Goto(1);
      return false;
    case 1:
      if (IsFastMode()) {
        RefDecisionState.Goto(3);
        return false;
      }
      pickerTimer.Tick(dt);
      if (!pickerTimer.IsDone()) return false;
      Board::ShowButtons(false);
      ShowButton(kButtonStart);
      SetButtonLampFlash(kButtonStart, 2);
      SetSoundLooping(sounds[kSndMystery], true);
      Play(kSndMystery);
      RefDecisionState.Goto(2);
      ButtonPressed = kBoardNoPress;
      pickerTimer.Start(0.1f);
      return false;
    case 2: {
      const bool press = ButtonPressed == kBoardSpin || ButtonPressed == kPressStop;
      if (press && RefShown == RefDecision) {
        RefDecisionState.Goto(3);
        return false;
      }
      pickerTimer.Tick(dt);
      if (!pickerTimer.IsDone()) return false;
      if (press) {
        RefShown = RefDecision;
        RefDecisionState.Goto(3);
        return false;
      }
      RefShownBefore = RefShown;
      int draws = 0;
      do {
        RefShown = static_cast<int16_t>(RandomInt(kRefDecisionRows));
      } while (RefShown == RefShownBefore && ++draws < kDrawLimit);
      ShowTitle(RefShown);
      pickerTimer.Reset();
      return false;
    }
    case 3:
      if (entered) {
        // START goes out of view but keeps its lamp.
        ButtonTable[kButtonStart].SetVisible(false);
        RefOutcomeState = StateVar();
        ShowTitle(RefDecision);
        StopSound(sounds[kSndMystery]);
      }
      if (RefDecisionTable[RefDecision].run(dt)) {
        SetButtonLampOff(kButtonStart);
        RefDecisionState.Goto(4);
      }
      return false;
    default:
      // A decision that ends the board takes its win; BOOST and BAD BOUT
      // leave theirs to be paid.
      if (BoardOver && RefDecision <= kRefGameOver) WinValue = 0;
      RefDecisionState.Goto(0);
      return true;
  }
}

void LoadRefSounds() {
  LoadSoundList(soundList);
  for (const RefDecisionEntry& row : RefDecisionTable)
    if (row.loadSounds != nullptr) row.loadSounds();
}

void FreeRefSounds() {
  FreeSoundList(soundList);
  for (const RefDecisionEntry& row : RefDecisionTable)
    if (row.loadSounds != nullptr && row.freeSounds != nullptr) row.freeSounds();
}

void ResetRefDecisionForTest() {
  RefDecisionState = StateVar();
  RefOutcomeState = StateVar();
  RefDecision = kRefCarryOn;
  RefShown = -1;
  RefShownBefore = -2;
  BoostWinSpins = BoostSecondWinSpins = BoostFeatureSteps = BoostCashSteps = 0;
  boostPart = 0;
  boostStarted = false;
}
