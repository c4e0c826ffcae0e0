// REF'S DECISION: the title picker, the decision table and the five
// decisions that change the board (GAME OVER, BOOST, BONUS HEART, CARRY ON,
// BAD BOUT); rows 0 and 1 are the continue features.
#include "features/RefDecision.h"

#include <algorithm>

#include "engine/FastMode.h"
#include "engine/GameTimer.h"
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

// The decision drawn for the picker to stop on; the board reads it.
int16_t RefDecision = kRefCarryOn;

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

struct RefDecisionEntry {
  bool (*run)(float dt);  // one step; true on the frame the decision has finished
  char title[17];         // 16 characters and the NUL
  void (*loadSounds)();   // or null
  void (*freeSounds)();   // or null
};

// --- Module state -------------------------------------------------------------
// The picker's and the decisions' state; a reset assigns a fresh one. The
// sound ids above live from game open to close and stay outside it.
struct RefRun {
  // The picker runs 0 (start the 0.8 s lead-in), 1 (lead-in), 2 (titles flashing), 3 (the decision
  // running) and 4 (finish and back to 0).
  StateVar pickerState;
  StateVar outcomeState;  // the running decision of rows 2-6
  int16_t shown = -1;     // the title on the display
  // Starts at -2 so it matches neither a row nor shown's -1; each new title is redrawn until it
  // differs from this one.
  int16_t shownBefore = -2;
  BoostCounts boost;
  GameTimer pickerTimer;
  // Shared by every decision and by BOOST's parts; Expired ticks it, and only one decision runs at
  // a time.
  GameTimer outcomeTimer;
  // BOOST's progress: the part running and the spins still to add.
  int boostPart = 0;
  int boostLeft = 0;
  bool boostStarted = false;
  // BAD BOUT.
  int32_t badBoutTarget = 0;
};
RefRun ref;

// In fast mode the decisions stay silent, but their timers and steps still run.
void Play(SoundIndex i) {
  if (!IsFastMode()) PlaySound(sounds[i]);
}

// A step timer of the decisions: true once it has expired.
bool Expired(float dt) {
  // Ticks before asking, so the time of this frame counts toward the expiry.
  ref.outcomeTimer.Tick(dt);
  return ref.outcomeTimer.IsDone();
}

// GAME OVER waits 1 s after its vocal, then counts meter 574, zeroes both win values and ends the
// board.
bool GameOver(float dt) {
  switch (ref.outcomeState.Poll()) {
    case 0:
      Play(kSndGameOver);
      ref.outcomeTimer.Start(1.0f);
      ref.outcomeState.Goto(1);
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

// CARRY ON leaves the board alone: 0.75 s after its vocal, then FIGHT ON! for 0.5 s.
bool CarryOn(float dt) {
  switch (ref.outcomeState.Poll()) {
    case 0:
      Play(kSndCarryOn);
      ref.outcomeTimer.Start(0.75f);
      ref.outcomeState.Goto(1);
      return false;
    case 1:
      if (!Expired(dt)) return false;
      AlphaPrintCentred("FIGHT ON!");
      ref.outcomeTimer.Start(0.5f);
      ref.outcomeState.Goto(2);
      return false;
    default:
      return Expired(dt);
  }
}

bool BonusHeart(float dt) {
  switch (ref.outcomeState.Poll()) {
    case 0:
      // The heart is added first, so the label and the lamps below read the board after the
      // addition.
      Board::AddHeart();
      AlphaFlashCentred("%s", 1, Board::HasExtraLife() ? "EXTRA LIFE" : "BONUS HEART");
      ref.outcomeTimer.Start(0.6f);
      ref.outcomeState.Goto(1);
      return false;
    case 1:
      if (!Expired(dt)) return false;
      if (Board::HasExtraLife()) {
        // With the extra life every heart lamp is lit (-1); otherwise the ladder shows the current
        // BoardHearts.
        LampGroup::On(BoardHeartLamps, -1);
      } else {
        LampGroup::ShowLadder(BoardHeartLamps, BoardHearts, 0x151, 1);
      }
      AlphaSetFlashMode(0);
      ref.outcomeTimer.Start(0.5f);
      ref.outcomeState.Goto(2);
      return false;
    default:
      return Expired(dt);
  }
}

// BOOST's parts in order: cash, feature, win spins, second win spins, CARRY ON.
bool Boost(float dt) {
  // States 0 and 1 show the BOOST flash for 0.5 s; every later frame goes straight to the part
  // loop below.
  switch (ref.outcomeState.Poll()) {
    case 0:
      Play(kSndBoost);
      AlphaFlashCentred("%s", 2, "BOOST");
      ref.boost = DrawBoostCounts();
      ref.outcomeTimer.Start(0.5f);
      ref.boostPart = 0;
      ref.boostStarted = false;
      ref.outcomeState.Goto(1);
      return false;
    case 1:
      if (!Expired(dt)) return false;
      AlphaSetFlashMode(0);
      ref.outcomeState.Goto(2);
      // Falls through so that the frame on which the flash ends already starts the first part.
      [[fallthrough]];
    default:
      break;
  }
  // Each part with nothing to add is skipped through continue within the same frame. The loop
  // returns whenever a part must wait. For example, with cash 0 and feature 2, part 0 is skipped
  // and part 1 starts in the same frame.
  for (;;) {
    switch (ref.boostPart) {
      case 0:
      case 1: {
        const bool cash = ref.boostPart == 0;
        const int n = cash ? ref.boost.cashSteps : ref.boost.featureSteps;
        if (n <= 0) {
          ++ref.boostPart;
          continue;
        }
        // The first call, with true, starts the board's addition of n steps and prints the label.
        // Later calls, with false, advance it until it reports done.
        if (!ref.boostStarted) {
          ref.boostStarted = true;
          AlphaPrintCentred("%s", cash ? "CASH" : "FEATURE");
          if (cash) {
            Board::AddCash(dt, n, true);
          } else {
            Board::AddFeature(dt, n, true);
          }
          return false;
        }
        if (!(cash ? Board::AddCash(dt, n, false) : Board::AddFeature(dt, n, false))) return false;
        ref.boostStarted = false;
        ++ref.boostPart;
        continue;
      }
      case 2:
      case 3: {
        const int n = ref.boostPart == 2 ? ref.boost.winSpins : ref.boost.secondWinSpins;
        // Spins are added one per 0.2 s. With n = 3, boostLeft goes 3, 2, 1, 0 over three
        // expiries, and then the next part begins.
        if (!ref.boostStarted) {
          if (n <= 0) {
            ++ref.boostPart;
            continue;
          }
          ref.boostStarted = true;
          ref.boostLeft = n;
          AlphaPrintCentred("SPINS");
          ref.outcomeTimer.Start(0.2f);
          return false;
        }
        if (!Expired(dt)) return false;
        Board::AddWinSpin();
        if (--ref.boostLeft > 0) {
          ref.outcomeTimer.Start(0.2f);
          return false;
        }
        ref.boostStarted = false;
        ++ref.boostPart;
        continue;
      }
      // Part 4 puts up CARRY ON for 0.75 s; part 5 and on waits that out and ends BOOST.
      case 4:
        AlphaPrintCentred("CARRY ON");
        ref.outcomeTimer.Start(0.75f);
        ++ref.boostPart;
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

// Rungs outside 0..18 are clamped, so rung 19 reads rung 18's prize and -1 reads rung 0's.
int32_t LadderPrize(int rung) { return CashLadderPrizes[std::clamp(rung, 0, 18)]; }

// The loss of a bounded unsigned loop: logs once when a loop hits its bound.
bool Bounded(int& steps) {
  if (++steps <= kDrawLimit) return true;
  GameLog().Printf("BAD BOUT - DRAW LIMIT - LOSS\n");
  return false;
}

// The loss is first adjusted until base minus loss is a multiple of 20 pence. It is then lowered
// while under 20 pence would remain, and raised by 20 while the remainder is at or over the limit
// with the jackpot held. Finally it is raised by 20 until the remainder falls to the hundred below
// base. For example, base 560 and loss 40 leave 520, then loss 60 leaves 500.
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

// Gives the last rung in 0..18 whose prize is at most amount, or rung 0 when none is.
int TargetRung(int32_t amount) {
  int target = 0;
  for (int r = 0; r <= 18; ++r) {
    if (CashLadderPrizes[r] <= amount) target = r;
  }
  return target;
}

bool BadBout(float dt) {
  switch (ref.outcomeState.Poll()) {
    case 0: {
      Play(kSndBadBout);
      const uint32_t base = static_cast<uint32_t>(LadderPrize(CashLadderPos));
      // RandomInt(9) gives the draw 0..8, so the loss is 40 to 200 pence in steps of 20.
      const uint32_t loss = 40u + 20u * static_cast<uint32_t>(RandomInt(9));
      WinMeterValue = static_cast<int32_t>(BadBoutAmount(base, loss));
      ref.badBoutTarget = TargetRung(WinMeterValue);
      ref.outcomeTimer.Start(0.6f);
      ref.outcomeState.Goto(1);
      return false;
    }
    case 1:
      if (!Expired(dt)) return false;
      if (!IsFastMode()) PlaySoundCue(static_cast<uint16_t>(sounds[kSndFineStart]), {kCuePlayOnce});
      AlphaPrintCentred("PRIZE LOST!");
      ref.outcomeTimer.Start(0.6f);
      ref.outcomeState.Goto(2);
      return false;
    case 2:
      if (!Expired(dt)) return false;
      // Steps down one rung per expiry, and Reset restarts the 0.6 s for the next one. For
      // example, from rung 7 to target 4 takes three steps, with the win meter following each
      // rung's prize.
      if (CashLadderPos > ref.badBoutTarget) {
        LampGroup::Off(CashLadderLamps, CashLadderPos);
        --CashLadderPos;
        Play(kSndStop);
        WinMeterValue = LadderPrize(CashLadderPos);
        ref.outcomeTimer.Reset();
        return false;
      }
      ref.outcomeTimer.Start(0.33f);
      ref.outcomeState.Goto(3);
      return false;
    default:
      if (!Expired(dt)) return false;
      BoardOver = true;
      GameMeters().Increment(575);
      Board::TakeCash();
      // Shows the taken win as pounds and pence, so 1250 prints as 12.50.
      AlphaPrintCentred("%d.%02d", WinValue / 100, WinValue % 100);
      return true;
  }
}

// The order must follow RefDecisionRow, since RefDecision indexes this table. Each title is padded
// to 16 characters to fill the display.
const RefDecisionEntry RefDecisionTable[kRefDecisionRows] = {
    {SkillContinue::Run, " SKILL CONTINUE ", SkillContinue::LoadSounds, SkillContinue::FreeSounds},
    {ContinueYesNo::Run, "CONTINUE YES/NO ", ContinueYesNo::LoadSounds, ContinueYesNo::FreeSounds},
    {GameOver, "   GAME OVER    ", nullptr, nullptr},
    {Boost, "     BOOST      ", nullptr, nullptr},
    {BonusHeart, "   BONUS HEART  ", nullptr, nullptr},
    {CarryOn, "    CARRY ON    ", nullptr, nullptr},
    {BadBout, "    BAD BOUT    ", nullptr, nullptr},
};

void ShowTitle(int row) { AlphaPrintCentred("%s", RefDecisionTable[row].title); }

}  // namespace

// Each count grows one unit at a time while the board has room, the next unit's prize fits
// BoardBudget, and a draw passes (80, 80, 90 and 40 per cent). Each further unit is therefore
// rarer. Win spins also need room for two more on the counter.
BoostCounts DrawBoostCounts() {
  BoostCounts c;
  const int32_t budget = BoardBudget;
  while (c.winSpins < 4 && BoardWinSpins + c.winSpins + 2 <= kBoardCounterTop &&
         (c.winSpins + 1) * GetPrizeValue(1) <= budget && RandomInt(100) < 80)
    ++c.winSpins;
  while (c.secondWinSpins < 3 && BoardNudges + c.secondWinSpins < kBoardCounterTop &&
         NudgePrize(BoardNudges + c.secondWinSpins + 1) <= budget && RandomInt(100) < 80)
    ++c.secondWinSpins;
  while (c.featureSteps < 4 && FeatureLadderPos + c.featureSteps < kFeatureLadderTop &&
         FeaturePrize(FeatureLadderPos + c.featureSteps + 1) <= budget && RandomInt(100) < 90)
    ++c.featureSteps;
  while (c.cashSteps < 2 && CashLadderPos + c.cashSteps < 18 &&
         LadderPrize(CashLadderPos + c.cashSteps + 1) <= budget && RandomInt(100) < 40)
    ++c.cashSteps;
  // When every draw came out zero, a single unit comes from the first of cash, win spin, feature
  // or second spin whose check passes; when none passes, all four stay zero.
  if (c.winSpins + c.secondWinSpins + c.featureSteps + c.cashSteps != 0) return c;
  const bool released = IsJackpotReleased();
  if (CashLadderPos < 18 && LadderPrize(CashLadderPos + 1) <= budget) {
    c.cashSteps = 1;
  } else if (BoardWinSpins + 2 <= kBoardCounterTop) {
    c.winSpins = 1;
  } else if (CurrentFeature < kJackpotFeature || released) {
    c.featureSteps = 1;
  } else if (NudgePrize(BoardNudges + 1) < PayoutLimit || released) {
    c.secondWinSpins = 1;
  }
  return c;
}

// Runs BAD BOUT's arithmetic with the draw given rather than drawn, then rounds down to the prize
// of the rung the ladder walk stops on.
uint32_t BadBoutPrize(uint32_t base, int draw) {
  const int32_t amount = static_cast<int32_t>(BadBoutAmount(base, 40u + 20u * static_cast<uint32_t>(draw)));
  return static_cast<uint32_t>(LadderPrize(TargetRung(amount)));
}

// Resets only the picker and the titles; the row is clamped to a valid one, so 9 gives 6 and -1
// gives 0.
void StartRefDecision(int row) {
  ref.pickerState = StateVar();
  RefDecision = static_cast<int16_t>(std::clamp(row, 0, kRefDecisionRows - 1));
  ref.shown = -1;
  ref.shownBefore = -2;
}

bool RunRefDecision(float dt) {
  // Read before Poll so that state 3 runs its setup only on its first frame.
  const bool entered = ref.pickerState.Entered();
  switch (ref.pickerState.Poll()) {
    case 0:
      ref.pickerTimer.Start(0.8f);
      Play(kSndParrot);
      ref.pickerState.Goto(1);
      return false;
    case 1:
      // Fast mode skips the titles and runs the drawn decision at once.
      if (IsFastMode()) {
        ref.pickerState.Goto(3);
        return false;
      }
      ref.pickerTimer.Tick(dt);
      if (!ref.pickerTimer.IsDone()) return false;
      Board::ShowButtons(false);
      ShowButton(kButtonStart);
      SetButtonLampFlash(kButtonStart, 2);
      SetSoundLooping(sounds[kSndMystery], true);
      Play(kSndMystery);
      ref.pickerState.Goto(2);
      // Clears any earlier press so that only a press during the flashing stops the picker.
      ButtonPressed = kBoardNoPress;
      ref.pickerTimer.Start(0.1f);
      return false;
    case 2: {
      // A press while the drawn decision is on view stops at once. Any other press waits for the
      // 0.1 s step, then sets the display to the drawn decision. Either way the picker ends on
      // RefDecision.
      const bool press = ButtonPressed == kBoardSpin || ButtonPressed == kPressStop;
      if (press && ref.shown == RefDecision) {
        ref.pickerState.Goto(3);
        return false;
      }
      ref.pickerTimer.Tick(dt);
      if (!ref.pickerTimer.IsDone()) return false;
      if (press) {
        ref.shown = RefDecision;
        ref.pickerState.Goto(3);
        return false;
      }
      ref.shownBefore = ref.shown;
      int draws = 0;
      do {
        ref.shown = static_cast<int16_t>(RandomInt(kRefDecisionRows));
      } while (ref.shown == ref.shownBefore && ++draws < kDrawLimit);
      ShowTitle(ref.shown);
      ref.pickerTimer.Reset();
      return false;
    }
    case 3:
      if (entered) {
        // START goes out of view but keeps its lamp.
        ButtonTable[kButtonStart].SetVisible(false);
        // A fresh outcome state, so each decision begins at its own state 0.
        ref.outcomeState = StateVar();
        ShowTitle(RefDecision);
        StopSound(sounds[kSndMystery]);
      }
      if (RefDecisionTable[RefDecision].run(dt)) {
        SetButtonLampOff(kButtonStart);
        ref.pickerState.Goto(4);
      }
      return false;
    default:
      // A decision that ends the board takes its win; BOOST and BAD BOUT
      // leave theirs to be paid.
      if (BoardOver && RefDecision <= kRefGameOver) WinValue = 0;
      ref.pickerState.Goto(0);
      return true;
  }
}

void LoadRefSounds() {
  LoadSoundList(soundList);
  // The shared list loads first, then each row's own sounds, for rows that have a loader.
  for (const RefDecisionEntry& row : RefDecisionTable)
    if (row.loadSounds != nullptr) row.loadSounds();
}

void FreeRefSounds() {
  FreeSoundList(soundList);
  for (const RefDecisionEntry& row : RefDecisionTable)
    if (row.loadSounds != nullptr && row.freeSounds != nullptr) row.freeSounds();
}

int RefPickerState() { return ref.pickerState.Poll(); }
int RefTitleShown() { return ref.shown; }

void ResetRefDecisionForTest() {
  ref = RefRun{};
  // RefDecision goes back to CARRY ON, its program-start value, which the struct reset does not
  // cover.
  RefDecision = kRefCarryOn;
}
