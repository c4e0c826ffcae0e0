// The exchange ladder's state machine (main state 18) and its hi-lo gamble:
// outcome draws steered by the stake pool's level, the jackpot release and the
// payout limit, the simulated player's choice, and the feature spin.
#include "features/Exchange.h"

#include "engine/FastMode.h"
#include "engine/GameTimer.h"
#include "engine/Log.h"
#include "engine/Meters.h"
#include "engine/Random.h"
#include "engine/Sound.h"
#include "engine/TouchButtons.h"
#include "features/FeatureSounds.h"
#include "game/AlphaMessages.h"
#include "game/FeatureState.h"
#include "game/Holds.h"
#include "game/LampGroups.h"
#include "game/LampShow.h"
#include "game/Nvr.h"
#include "game/Pools.h"
#include "game/Reels.h"
#include "game/ScreenLamps.h"
#include "game/SoundCues.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"

namespace {

// --- Module state ------------------------------------------------------------
// The exchange opens from exchangePoint up to this rung.
constexpr int kBandTop = 11;
// From this rung the exchange leads to the top of the board (MILLIONAIRES ROW).
constexpr int kHighBand = 9;
// The last rung Prize will read. Higher rungs read this rung's prize.
constexpr int kTopRung = 18;
constexpr int kTextCount = 6;
// The buttons shown and hidden together for the choice. Pressed maps 5 to HIGHER and 6 to LOWER.
constexpr int kChoiceButtons[4] = {5, 6, 8, 2};
constexpr uint16_t kHigherLamp = 100, kLowerLamp = 101, kChoiceLamp = 39, kBandLamp = 120;
// The reel searches of the feature spin give up after this many steps.
constexpr int kStopSearchLimit = 22;

// A choice text and how long it stays on the display before the next one.
struct ChoiceText {
  const char* text;
  float seconds;
};
constexpr ChoiceText kChoiceTexts[kTextCount] = {
    {" GAMBLE  HIGHER ", 0.81f}, {"  GAMBLE LOWER  ", 0.81f}, {"   COLLECT WIN  ", 0.81f},
    {"  EXCHANGE FOR  ", 0.51f}, {"     FEATURE    ", 0.61f}, {"MILLIONAIRES ROW", 0.61f},
};
// Indexes kChoiceTexts and textEnabled in the same order.
enum TextRow { kTextHigher, kTextLower, kTextCollect, kTextExchangeFor, kTextFeature, kTextMillionaires };

enum ExchangeSound {
  kSoundExchange, kSoundGunCock, kSoundHiloWin, kSoundHiloLose, kSoundHiloLoop,
  kSoundHiloAct, kSoundHiloSpin, kSoundTreasure, kSoundSpinToWin, kSoundReelWin, kExchangeSoundCount
};
constexpr const char* kSoundNames[kExchangeSoundCount] = {
    "Sounds\\exchange.wav", "Sounds\\guncock.wav", "Sounds\\hilowin.wav", "Sounds\\hilolose.wav",
    "Sounds\\hilo2.wav", "Sounds\\hiloact.wav", "Sounds\\HLSPIN.wav", "Sounds\\TheyBeTreasreThere.wav",
    "Sounds\\SpinToWin.wav", "Sounds\\reelwin.wav"};
SoundId sounds[kExchangeSoundCount] = {};
const SoundList soundList{kSoundNames, sounds, kExchangeSoundCount};

// What a run changes, with its program-start values; a reset assigns a fresh
// one, as the ladder's and the reel shows' below do. The sound ids live from
// load to free and stay outside them.
struct ModuleState {
  // The ladder's step, read by Step: 0 starts, 1 runs the winner ladder, 2 sets up, 3 flashes the
  // band, 4 offers, 5 waits for a choice, 6 to 9 gamble and win, 10 and 11 lose, 12 takes, 13 and
  // 14 exchange and spin, and 15 or more ends.
  StateVar exchangeState;
  int16_t startRung = 0;
  // The lowest rung the exchange opens from. It is drawn in state 2, raised to each rung won, and
  // zeroed on a loss or a take.
  int16_t exchangePoint = 0;
  // kNoChoice while state 5 waits. Pressed, or FastChoice in fast mode, fills it.
  int16_t choice = Exchange::kNoChoice;
  // Fixed in GambleState before the reel spins, and read in CallResultState after the reel stops.
  bool callWon = false;
  // Let OfferState offer at most once below the high band, and once more at or above it if the
  // first offer came lower.
  bool offeredOnce = false, offeredHigh = false;
  // While on, RunChaser moves the dark gaps round the board path every 0.1 s.
  bool chaserOn = false;
  int16_t chaserOffset = 0;
  bool bandFlashPhase = false;
  // The text row on show and its on/off flags. textNow forces the next StepTextCycle call to move
  // on without waiting.
  int16_t textIndex = 0;
  bool textNow = false;
  bool textEnabled[kTextCount] = {};
  GameTimer bandFlashTimer, bandPeriodTimer, chaserTimer, textTimer;
  GameTimer stateTimer, fadeTimer;
};
ModuleState st;

// The winner ladder's reveal.
constexpr const char* kLadderSoundNames[2] = {"Sounds\\reelwin.wav", "Sounds\\explode.wav"};
SoundId ladderSounds[2] = {};
const SoundList ladderSoundList{kLadderSoundNames, ladderSounds, 2};
// The rung to reveal, plus an upper and a lower rung that close in on it one step at a time.
struct LadderState {
  StateVar ladderState;
  GameTimer ladderTimer;
  int16_t ladderTarget = 0, ladderUpper = 0, ladderLower = 0;
};
LadderState ladder;

// SpinToSymbol and WIN WIN WIN (no sounds of their own).
struct ReelShowState {
  bool keepFirstOrLast = false;
  StateVar spinState;
  // WinValue and WinIndex as they were before the symbol spin; they are put back once the reels
  // stop.
  int savedWinValue = 0;
  int16_t savedWinIndex = 0;
  StateVar winWinState;
  GameTimer winWinTimer;
};
ReelShowState shows;
constexpr float kSymbolSpinSpeed = 2000.0f;

// --- Gamble logic --------------------------------------------------------------
// Steering chances by the stake pool's level 0-6, percent.
constexpr int kLossChance[7] = {30, 20, 15, 10, 5, 0, 0};
constexpr int kMiddleChance[7] = {40, 20, 10, 0, 0, 0, 0};
constexpr int kKeepChance[7] = {0, 10, 20, 30, 50, 60, 90};
// The steering draws give up here and keep their last draw.
constexpr int kSteerDrawLimit = 210;
// A hi-lo plan repeats at most this often.
constexpr int kHiloPlanLimit = 10000;
// Clamps the rung to 0 to 18: Prize(-1) reads rung 0 and Prize(19) reads rung 18.
int Prize(int rung) { return CashLadderPrizes[rung < 0 ? 0 : (rung > kTopRung ? kTopRung : rung)]; }

void DrawLimitReached(const char* name) { GameLog().Printf("EXCHANGE - DRAW LIMIT - %s\n", name); }

// Draws the hi-lo outcome until the condition holds, at most kSteerDrawLimit
// times; the last draw stands.
template <typename Condition>
void DrawUntil(const char* name, Condition holds) {
  for (int draws = 1;; ++draws) {
    // Each pass plans a new hi-lo landing, and the condition tests that plan.
    Exchange::DrawHilo();
    if (holds()) return;
    if (draws >= kSteerDrawLimit) {
      DrawLimitReached(name);
      return;
    }
  }
}

// Numbers 3 and 4 are the middle of the 1 to 6 reel; 1 and 6 are its ends.
bool IsMiddle(int n) { return n == 3 || n == 4; }
bool IsEnd(int n) { return n == 1 || n == 6; }
}  // namespace

namespace Exchange {

// HiloNumber reads the number at the hi-lo reel's current stop. NextHiloNumber reads the number at
// its planned stop.
int HiloNumber() { return SymbolStrips[kHiloReel][WrapStop(CurrentStops[kHiloReel], kHiloStops)]; }
int NextHiloNumber() { return SymbolStrips[kHiloReel][WrapStop(NextStops[kHiloReel], kHiloStops)]; }

bool CallWins(int call) {
  const int now = HiloNumber();
  const int next = NextHiloNumber();
  // Equal numbers win either call. DrawHilo keeps replanning until they differ, unless it reaches
  // its limit.
  return (call == kHigher && next >= now) || (call == kLower && next <= now);
}

void DrawHilo() {
  for (int plans = 1;; ++plans) {
    PlanHiloSpin();
    if (NextHiloNumber() != HiloNumber()) return;
    if (plans >= kHiloPlanLimit) {
      DrawLimitReached("DrawHilo");
      return;
    }
  }
}

void DrawMiddle(int) {
  DrawUntil("DrawMiddle", [] { return IsMiddle(NextHiloNumber()); });
}
void DrawExtremeWin(int call) {
  // The landing must be 1 or 6 on the winning side: 6 for a higher call, 1 for a lower one.
  DrawUntil("DrawExtremeWin", [call] { return IsEnd(NextHiloNumber()) && CallWins(call); });
}
void DrawLoss(int call) {
  DrawUntil("DrawLoss", [call] { return !CallWins(call); });
}
void DrawWin(int call) {
  DrawUntil("DrawWin", [call] { return CallWins(call); });
}
void DrawMiddleWin(int call) {
  DrawUntil("DrawMiddleWin", [call] { return CallWins(call) && IsMiddle(NextHiloNumber()); });
}

void SetHilo(int n) {
  // A number the reel does not carry would never come: one plan stands.
  if (n < 1 || n > 6) {
    PlanHiloSpin();
    return;
  }
  // Replans until the landing is n, for at most kHiloPlanLimit plans.
  for (int plans = 1;; ++plans) {
    PlanHiloSpin();
    if (NextHiloNumber() == n) return;
    if (plans >= kHiloPlanLimit) {
      DrawLimitReached("SetHilo");
      return;
    }
  }
}

namespace {
SteerForm SteerDraws(int call, int rung) {
  const int cur = HiloNumber();
  const int level = CurrentStakePoolLevel();
  const int limit = PayoutLimit;
  const bool released = IsJackpotReleased();
  DrawHilo();
  // The first plain draw's result. kFirstDraw keeps this draw, and every other form replans over
  // it.
  const bool w0 = CallWins(call);
  // Each RandomInt below is drawn only when the conditions before it hold.
  if (released && w0 && RandomInt(100) < 25 && (rung > 10 || RandomInt(100) < 15) &&
      (Prize(rung) < limit || RandomInt(100) < 10)) {
    DrawExtremeWin(call);
    return SteerForm::kExtremeWin;
  }
  if (released && RandomInt(100) < 25 && (Prize(rung) < limit || RandomInt(100) < 15) &&
      (IsEnd(cur) || RandomInt(100) < 5)) {
    DrawWin(call);
    return SteerForm::kWin;
  }
  // With no release, a winning first draw becomes a loss on a middle number by the level's chance
  // (30% at level 0, none from level 5). It always becomes a loss when the next rung's prize
  // reaches PayoutLimit.
  if (w0 && !released && ((IsMiddle(cur) && RandomInt(100) < kLossChance[level]) || Prize(rung + 1) >= limit)) {
    DrawLoss(call);
    return SteerForm::kLoss;
  }
  if (w0 && !released && (RandomInt(100) < kMiddleChance[level] || Prize(rung + 2) >= limit)) {
    DrawMiddle(call);
    return SteerForm::kMiddle;
  }
  // The keep draw must beat kKeepChance. At level 6 only draws above 90 pass. Those passing draws
  // force a loss when the next rung is 9 or higher, and a middle landing when the rung after that
  // is.
  if (w0 && !IsEnd(cur) && !released && RandomInt(100) > kKeepChance[level]) {
    if (rung + 1 >= 9) {
      DrawLoss(call);
      return SteerForm::kLoss;
    }
    if (rung + 2 >= 9) {
      DrawMiddle(call);
      return SteerForm::kMiddle;
    }
  }
  return SteerForm::kFirstDraw;
}
}  // namespace

SteerForm Steer(int call, int rung) {
  const SteerForm form = SteerDraws(call, rung);
  // At least one whole turn of the reel before it lands on the drawn number.
  if (ReelSteps[kHiloReel] < kHiloStops) ReelSteps[kHiloReel] = static_cast<int16_t>(ReelSteps[kHiloReel] + kHiloStops);
  HoldFlags[kHiloReel] = 0;
  StartHiloReelSpin(GetTargetStops(kReelsHilo), kReelsHilo);
  return form;
}

int16_t FastChoice(int rung, int exchangePoint) {
  const int cur = HiloNumber();
  const int prize = Prize(rung);
  // The simulated player takes a prize at or above both PayoutLimit and SimTakeThreshold unless
  // the number is 1 or 6. Otherwise 1 and 2 call higher and 5 and 6 call lower. A 3 or 4 calls
  // away from itself one time in four, and otherwise exchanges when open and the prize is large
  // enough, or else takes.
  if (prize >= PayoutLimit && !IsEnd(cur) && prize >= SimTakeThreshold) return kTake;
  if (cur <= 2 || (cur == 3 && RandomInt(100) < 25)) return kHigher;
  if (cur >= 5 || (cur == 4 && RandomInt(100) < 25)) return kLower;
  if (prize >= SimTakeThreshold && exchangePoint <= rung && rung <= kBandTop) return kExchange;
  return kTake;
}

// Adds one to one of six meters, base + number - 1: base 521 with a 4 counts meter 524.
void CountByHilo(uint16_t base) {
  const int n = HiloNumber();
  if (n >= 1 && n <= 6) GameMeters().Increment(static_cast<uint16_t>(base + n - 1));
}

}  // namespace Exchange

// Walks up while the next rung's prize is at most p, and stops at the top rung. A p below rung 1's
// prize gives 0.
int16_t LadderRowForPrize(int p) {
  int16_t row = 0;
  while (row < kTopRung && CashLadderPrizes[row + 1] <= p) ++row;
  return row;
}

// --- The exchange's state machine ----------------------------------------------
namespace {

using Exchange::HiloNumber;

// Open only from exchangePoint up to rung 11. A rung above 11 never opens it.
bool ExchangeOpen() { return st.exchangePoint <= ExchangeRung && ExchangeRung <= kBandTop; }

void StopExchangeLoop() { StopSound(sounds[kSoundHiloLoop]); }

void ResetChoiceLamps() {
  SetLampOff(kHigherLamp);
  SetLampOff(kLowerLamp);
  SetLampOff(kChoiceLamp);
  for (int button : kChoiceButtons) {
    HideButton(button);
    SetButtonLampOff(button);
  }
}

void HideChoiceButtons() {
  for (int button : kChoiceButtons) HideButton(button);
}

// Every 0.1 s the dark gaps of the board ring move one lamp on.
void RunChaser(float dt) {
  // Restart keeps the 0.1 s period. All lamps come on, then every sixth row from the offset goes
  // dark: at offset 2, rows 2, 8 and 14.
  if (!st.chaserOn || st.chaserTimer.Tick(dt)) return;
  st.chaserTimer.Restart();
  st.chaserOffset = static_cast<int16_t>((st.chaserOffset + 1) % 6);
  LampGroup::On(BoardPathLamps, -1);
  for (int row = st.chaserOffset; row <= LampGroup::Rows(BoardPathLamps); row += 6) LampGroup::Off(BoardPathLamps, row);
}

void StartChaser() {
  st.chaserTimer.Start(0.1f);
  st.chaserOn = true;
  LampGroup::Off(BoardPathLamps, -1);
}

// The band runs from rung 11 down to whichever is higher, the exchange point or the current rung.
int BandBottom() { return st.exchangePoint > ExchangeRung ? st.exchangePoint : ExchangeRung; }

void SetBandRows(bool on) {
  for (int row = kBandTop; row >= BandBottom(); --row) {
    if (on) {
      LampGroup::On(CashLadderLamps, row);
    } else {
      LampGroup::Off(CashLadderLamps, row);
    }
  }
}

void SetUpTextCycle() {
  const int cur = HiloNumber();
  // Starting at COLLECT with textNow set makes the first step show the next enabled row after it.
  // When the exchange is open that is EXCHANGE FOR; otherwise it is HIGHER, or LOWER when the
  // number is 6.
  st.textIndex = kTextCollect;
  st.textNow = true;
  st.textTimer.Start(0.8f);
  st.textEnabled[kTextHigher] = cur < 6;
  st.textEnabled[kTextLower] = cur > 1;
  st.textEnabled[kTextCollect] = true;
  const bool open = ExchangeOpen();
  st.textEnabled[kTextExchangeFor] = open;
  st.textEnabled[kTextFeature] = open && ExchangeRung < kHighBand;
  st.textEnabled[kTextMillionaires] = open && ExchangeRung >= kHighBand;
}

void StepTextCycle(float dt) {
  const bool due = !st.textTimer.Tick(dt);
  if (!st.textNow && !due) return;
  st.textNow = false;
  // COLLECT is always enabled, so the search of six rows always finds a row.
  for (int i = 0; i < kTextCount; ++i) {
    st.textIndex = static_cast<int16_t>((st.textIndex + 1) % kTextCount);
    if (st.textEnabled[st.textIndex]) break;
  }
  AlphaPrintCentred("%s", kChoiceTexts[st.textIndex].text);
  st.textTimer.Start(kChoiceTexts[st.textIndex].seconds);
}

// The ladder's top: the top prize is paid and the exchange ends.
void ReachTop() {
  MeterBank& meters = GameMeters();
  // The top prize is paid as MaxWin, and the state machine ends in state 15.
  st.exchangeState.Goto(15);
  meters.Increment(static_cast<uint16_t>(402 + ExchangeRung));
  meters.Add(570, Prize(ExchangeRung));
  WinIndex = ExchangeRung;
  WinValue = MaxWin;
  StopExchangeLoop();
}

void EnterChoice() {
  const int cur = HiloNumber();
  if (FastMode) {
    // In fast mode no lamps or buttons are set up. The choice is made at once and acted on in the
    // next frame.
    st.choice = Exchange::FastChoice(ExchangeRung, st.exchangePoint);
  } else {
    ResetChoiceLamps();
    if (cur < 6) SetLampFlash(kHigherLamp, 2);
    if (cur > 1) SetLampFlash(kLowerLamp, 0x82);
    LampGroup::On(CashLadderLamps, ExchangeRung);
    LampGroup::Flash(CashLadderLamps, ExchangeRung + 1, 2);
    LampGroup::Flash(CashLadderLamps, 0, 0x82);
    for (int button : kChoiceButtons) ShowButton(button);
    if (cur < 6) SetButtonLampFlash(5, 2);
    if (cur > 1) SetButtonLampFlash(6, 130);
    SetButtonLampFlash(kButtonCollect, 129);
    if (ExchangeOpen()) SetButtonLampFlash(kButtonTransfer, 129);
    st.choice = Exchange::kNoChoice;
    HiloHoldLampOn();
  }
  SetUpTextCycle();
  if (ExchangeOpen()) {
    // The choice meters count only while the exchange is open.
    GameMeters().Increment(static_cast<uint16_t>(443 + ExchangeRung));
    Exchange::CountByHilo(545);
  }
}

void ChoiceState(float dt) {
  if (st.exchangeState.Entered()) {
    EnterChoice();
    return;
  }
  StepTextCycle(dt);
  if (st.choice == Exchange::kNoChoice) return;
  ResetChoiceLamps();
  switch (st.choice) {
    case Exchange::kHigher:
      SetButtonLampOff(5);
      SetLampOn(kHigherLamp);
      AlphaPrintCentred("HIGHER");
      st.exchangeState.Goto(6);
      break;
    case Exchange::kLower:
      SetButtonLampOff(6);
      SetLampOn(kLowerLamp);
      AlphaPrintCentred("LOWER");
      st.exchangeState.Goto(6);
      break;
    case Exchange::kTake:
      StopAllSounds();
      st.exchangeState.Goto(12);
      break;
    // The exchange choice is the only one left, so any other choice goes to state 13.
    default:
      StopAllSounds();
      st.exchangeState.Goto(13);
      break;
  }
}

// The band of exchange rungs flashes faster and faster, then stays dim.
void BandState(float dt) {
  if (st.exchangeState.Entered()) {
    st.bandFlashPhase = true;
    st.bandFlashTimer.Start(0.2f);
    // Each period that ends cuts both timers by 0.02 s. The periods run 0.22, 0.20 ... 0.02,
    // eleven in all (1.32 s), and then the band stays dim and the offer state starts.
    st.bandPeriodTimer.Start(0.22f);
    // A rung below the exchange point shows the prize, in whole pounds, at which the exchange
    // opens.
    if (ExchangeRung < st.exchangePoint)
      AlphaPrintCentred("EXCHANGE AT \xA3%ld\n", static_cast<long>(Prize(st.exchangePoint) / 100));
    SetBandRows(true);
    PlaySound(sounds[kSoundHiloAct]);
    SetLampFlash(kBandLamp, 1);
    return;
  }
  if (!st.bandFlashTimer.Tick(dt)) {
    st.bandFlashTimer.Restart();
    st.bandFlashPhase = !st.bandFlashPhase;
    SetBandRows(st.bandFlashPhase);
  }
  if (!st.bandPeriodTimer.Tick(dt)) {
    st.bandFlashTimer.duration -= 0.02f;
    st.bandPeriodTimer.duration -= 0.02f;
    st.bandPeriodTimer.Restart();
    if (st.bandPeriodTimer.duration < 0.01f) {
      for (int row = kBandTop; row >= BandBottom(); --row) LampGroup::OnDim(CashLadderLamps, row);
      SetLampOff(kBandLamp);
      st.exchangeState.Goto(4);
    }
  }
}

// Returns true when the state moved on at once (no offer to show).
bool OfferState(float dt) {
  if (st.exchangeState.Entered()) {
    MeterBank& meters = GameMeters();
    const bool offer = ExchangeOpen() && !(st.offeredOnce && (st.offeredHigh || ExchangeRung < kHighBand));
    if (offer) {
      if (ExchangeRung < kHighBand) {
        meters.Increment(572);
      } else {
        if (!st.offeredOnce) meters.Increment(572);
        st.offeredHigh = true;
      }
      st.offeredOnce = true;
      StartChaser();
      PlaySoundCue(static_cast<uint16_t>(sounds[kSoundGunCock]), {10, kCuePlayOnce});
      LampGroup::Flash(BoardPathLamps, -1, 1);
      AlphaPrintCentred("EXCHANGE NOW");
      st.stateTimer.Start(1.0f);
    }
    // These counts are made whether or not the offer shows.
    meters.Increment(static_cast<uint16_t>(383 + ExchangeRung));
    Exchange::CountByHilo(527);
    if (!offer) {
      st.exchangeState.Goto(5);
      return true;
    }
    return false;
  }
  if (st.stateTimer.Tick(dt)) return false;
  LampGroup::On(BoardPathLamps, -1);
  st.exchangeState.Goto(5);
  return false;
}

void GambleState() {
  // Steer plans where the reel lands, so callWon is known before the spin that shows it.
  Exchange::Steer(st.choice, ExchangeRung);
  st.callWon = Exchange::CallWins(st.choice);
  GameMeters().Increment(static_cast<uint16_t>(462 + ExchangeRung));
  Exchange::CountByHilo(539);
  LampGroup::Off(CashLadderLamps, ExchangeRung + 1);
  LampGroup::Off(CashLadderLamps, 0);
  // Lets the hi-lo reel spin that state 7 runs through SpinHiloReel.
  HiloSpinRequest = true;
  st.exchangeState.Goto(7);
  PlaySound(sounds[kSoundHiloSpin]);
}

void CallResultState() {
  MeterBank& meters = GameMeters();
  LampGroup::Off(CashLadderLamps, ExchangeRung);
  if (!st.callWon) {
    st.chaserOn = false;
    StopExchangeLoop();
    meters.Increment(static_cast<uint16_t>(501 + ExchangeRung));
    Exchange::CountByHilo(563);
    meters.Add(570, Prize(ExchangeRung));
    st.exchangeState.Goto(10);
    // A loss closes the ladder: the rung, the exchange point and the win are all zeroed before the
    // lose display.
    ExchangeRung = 0;
    st.exchangePoint = 0;
    WinValue = 0;
    return;
  }
  meters.Increment(static_cast<uint16_t>(481 + ExchangeRung));
  Exchange::CountByHilo(557);
  // A win climbs one rung and pays that rung's prize. Rung 12 and above stop the chaser.
  ++ExchangeRung;
  WinValue = Prize(ExchangeRung);
  if (ExchangeRung > st.exchangePoint) st.exchangePoint = ExchangeRung;
  if (st.exchangePoint >= 12) st.chaserOn = false;
  AlphaPrintCentred("WINNER");
  st.exchangeState.Goto(9);
}

void TakeState(float dt) {
  if (st.exchangeState.Entered()) {
    MeterBank& meters = GameMeters();
    WinValue = Prize(ExchangeRung);
    AlphaShowMeters();
    WinMeterValue = WinValue;
    st.chaserOn = false;
    ResetChoiceLamps();
    StopExchangeLoop();
    SetButtonLampOn(kButtonCollect);
    LampGroup::ShowLadder(CashLadderLamps, ExchangeRung, 0x551, 0);
    LampGroup::Off(CashLadderLamps, 0);
    PlaySound(sounds[kSoundTreasure]);
    st.exchangePoint = 0;
    meters.Increment(static_cast<uint16_t>(402 + ExchangeRung));
    Exchange::CountByHilo(533);
    meters.Add(570, Prize(ExchangeRung));
    // The taken prize shows for 0.75 s before the end state.
    st.stateTimer.Start(0.75f);
    return;
  }
  if (!st.stateTimer.Tick(dt)) st.exchangeState.Goto(15);
}

void ExchangeState(float dt) {
  if (st.exchangeState.Entered()) {
    ReelWindowLampsOff();
    st.chaserOn = false;
    ResetChoiceLamps();
    LampGroup::Off(CashLadderLamps, -1);
    LampGroup::Off(CashLadderLamps, 0);
    StopExchangeLoop();
    st.stateTimer.Start(0.5f);
    AlphaPrintCentred("EXCHANGED");
    PlaySound(sounds[kSoundExchange]);
    return;
  }
  if (st.stateTimer.Tick(dt)) return;
  MeterBank& meters = GameMeters();
  const int prize = Prize(ExchangeRung);
  // The exchanged prize leaves WinValue, so the line win is no longer paid, and goes into the
  // exchange meters. The main reels' holds are cleared before the feature spin is set up.
  WinValue = 0;
  Exchanged = true;
  meters.Add(573, prize);
  meters.Increment(static_cast<uint16_t>(423 + ExchangeRung));
  Exchange::CountByHilo(551);
  meters.Add(570, prize);
  meters.Add(571, prize);
  meters.Increment(19);
  for (int reel = 0; reel < kMainReels; ++reel) HoldFlags[reel] = 0;
  // The feature spin's meter depends on whether the exchange was made below the high band.
  meters.Increment(ExchangeRung < kHighBand ? 359 : 356);
  Exchange::SetUpFeatureSpin();
  st.exchangeState.Goto(14);
}

void LostState(float dt) {
  if (st.exchangeState.Entered()) {
    st.stateTimer.Start(1.5f);
    st.fadeTimer.Start(1.2f);
  }
  st.fadeTimer.Tick(dt);
  if (st.stateTimer.Tick(dt)) {
    // The lamps fade over 1.2 s: a progress of 0.5 gives an alpha of 50. They stay faded until 1.5
    // s, when full alpha returns with every lamp off.
    SetAllLampsAlpha(static_cast<int>(100.0f - 100.0f * st.fadeTimer.Progress()));
    return;
  }
  SetAllLampsAlpha(100);
  AllLampsOff();
  st.exchangeState.Goto(15);
}

void FinalState() {
  HiloHoldLampOff();
  ResetChoiceLamps();
  AlphaRefreshMoneyFields();
  if (WinValue == 0 && !Exchanged) AlphaShowMeters();
  // Counts a win at or above PayoutLimit only when it was reached by climbing above the starting
  // rung, with one meter for a released jackpot and another without.
  if (WinValue >= PayoutLimit && ExchangeRung > st.startRung) GameMeters().Increment(IsJackpotReleased() ? 328 : 317);
}

// One step of the state machine; true when the next state runs in this frame.
bool Step(float dt, bool* done) {
  MeterBank& meters = GameMeters();
  switch (st.exchangeState.Poll()) {
    case 0:
      st.exchangeState.Goto(1);
      WinnerLadder::Start(WinIndex);
      // The line prize sets the starting rung. WinIndex and WinValue are then cleared, and state 2
      // sets WinValue to the rung's prize.
      ExchangeRung = st.startRung = LadderRowForPrize(GetLinePrize(WinIndex));
      meters.Increment(static_cast<uint16_t>(363 + ExchangeRung));
      Exchange::CountByHilo(521);
      meters.Add(569, Prize(st.startRung));
      Nvr.gsln = 0;
      MarkNvrDirty();
      WinIndex = 0;
      WinValue = 0;
      st.offeredOnce = st.offeredHigh = st.chaserOn = false;
      HideChoiceButtons();
      return false;
    case 1:
      if (WinnerLadder::Update(dt)) st.exchangeState.Goto(2);
      return false;
    case 2:
      if (ExchangeRung >= CashLadderSize) {
        ReachTop();
        return false;
      }
      WinValue = Prize(ExchangeRung);
      // The exchange point is drawn only here, once per run. A later win in state 9 goes back to
      // state 4, not to state 2.
      st.exchangePoint = static_cast<int16_t>(5 + RandomInt(6));
      HiloHoldLampOn();
      // A rung above 11 skips the band and goes straight to the offer, which stays closed there.
      st.exchangeState.Goto(ExchangeRung <= kBandTop ? 3 : 4);
      // The loop sound is started only if it is not already playing, and it plays until a choice,
      // loss or end stops it.
      if (!IsSoundPlaying(sounds[kSoundHiloLoop])) {
        PlaySound(sounds[kSoundHiloLoop]);
        SetSoundLooping(sounds[kSoundHiloLoop], true);
      }
      return false;
    case 3:
      BandState(dt);
      return false;
    case 4:
      return OfferState(dt);
    case 5:
      ChoiceState(dt);
      return false;
    case 6:
      GambleState();
      return false;
    case 7:
      if (SpinHiloReel(dt)) {
        st.exchangeState.Goto(8);
        // CommitNextStops makes the planned stop current, so HiloNumber reads the number that
        // landed.
        CommitNextStops();
        StopSound(sounds[kSoundHiloSpin]);
      }
      return false;
    case 8:
      CallResultState();
      return false;
    case 9:
      if (st.exchangeState.Entered()) {
        LampGroup::Flash(CashLadderLamps, ExchangeRung, 1);
        PlaySound(sounds[kSoundHiloWin]);
        st.stateTimer.Start(0.5f);
        return false;
      }
      if (st.stateTimer.Tick(dt)) return false;
      LampGroup::On(CashLadderLamps, ExchangeRung);
      if (ExchangeRung < CashLadderSize) {
        AlphaPrintCentred("WINNER");
        st.exchangeState.Goto(4);
      } else {
        ReachTop();
      }
      return false;
    case 10:
      PlaySound(sounds[kSoundHiloLose]);
      LampGroup::Flash(CashLadderLamps, 0, 1);
      AlphaPrintCentred("LOSE");
      st.exchangeState.Goto(11);
      // The first frame of LostState runs at once, with dt 0.
      return true;
    case 11:
      LostState(dt);
      return false;
    case 12:
      TakeState(dt);
      return false;
    case 13:
      ExchangeState(dt);
      return false;
    case 14:
      if (RunReelSpin(dt)) {
        st.exchangeState.Goto(15);
        CommitNextStops();
      }
      return false;
    default:
      if (st.exchangeState.Entered()) FinalState();
      *done = true;
      return false;
  }
}

// Steps a reel until its trail mark at NextStops is (or is not) there.
void StepUntilMark(int reel, bool wanted) {
  // Steps until the reel's trail mark at NextStops is present (or absent). It logs and gives up
  // after kStopSearchLimit steps, leaving the reel where it is.
  for (int steps = 0; (TrailMarkStrips[reel][NextStops[reel]] != 0) != wanted; ++steps) {
    if (steps >= kStopSearchLimit) {
      GameLog().Printf("EXCHANGE - NO STOP ON REEL %d\n", reel);
      return;
    }
    AddReelStepAndApply(reel);
  }
}

void StepUntilStop(int reel, uint16_t stop) {
  for (int steps = 0; NextStops[reel] != stop; ++steps) {
    if (steps >= kStopSearchLimit) {
      GameLog().Printf("EXCHANGE - NO STOP ON REEL %d\n", reel);
      return;
    }
    AddReelStepAndApply(reel);
  }
}

}  // namespace

namespace Exchange {

void Reset() { st.exchangeState.Set(0); }

bool Update(float dt) {
  RunChaser(dt);
  bool done = false;
  while (Step(dt, &done)) dt = 0.0f;
  return done;
}

void Pressed(int button) {
  // Presses count only in state 5 and on visible buttons. A call that can't be made, such as
  // HIGHER on a 6, is ignored.
  if (!IsButtonVisible(button) || !st.exchangeState.Is(5)) return;
  const int cur = HiloNumber();
  if (button == kButtonCollect) {
    st.choice = kTake;
  } else if (button == 5 && cur < 6) {
    st.choice = kHigher;
  } else if (button == 6 && cur > 1) {
    st.choice = kLower;
  } else if (button == kButtonTransfer && ExchangeOpen()) {
    st.choice = kExchange;
  }
}

void LoadSounds() { LoadSoundList(soundList); }
void FreeSounds() { FreeSoundList(soundList); }

int State() { return st.exchangeState.Poll(); }
int ExchangePoint() { return st.exchangePoint; }

void SetUpFeatureSpin() {
  PlanReelSteps();
  // Reels 0 to 2 always stop on a marked stop. Reel 3 stops on a marked one only at or above the
  // high band, and on an unmarked one below it.
  for (int reel = 0; reel < 3; ++reel) StepUntilMark(reel, true);
  StepUntilMark(3, ExchangeRung >= kHighBand);
  if (IsJackpotReleased() && RandomInt(100) < 100) {
    // A released exchange always shows the same line.
    constexpr uint16_t kReleasedStops[kMainReels] = {1, 14, 3, 13};
    for (int reel = 0; reel < kMainReels; ++reel) StepUntilStop(reel, kReleasedStops[reel]);
  }
  StopsToSteps(NextStops, ReelSteps, 2, 6);
  // The hi-lo reel is held, so the feature spin moves only the main reels.
  HoldFlags[kHiloReel] = 1;
  StartMainReelSpin(GetTargetStops(GetReelSetIndex()));
  RestartReelSpin();
}

void ResetForTest() {
  // Resets the ladder's run state and the shared rung and exchanged flag. The sound ids are kept.
  st = {};
  ExchangeRung = 0;
  Exchanged = false;
}

}  // namespace Exchange

// --- The winner ladder -----------------------------------------------------------
namespace WinnerLadder {

void Start(int winIndex) {
  ladder.ladderTarget = LadderRowForPrize(GetLinePrize(winIndex));
  AlphaPrintCentred("WINNER");
  ReelWindowLampsOff();
  // Indices above 9 use the same symbol as index - 9. Each reel showing that symbol flashes its
  // win line lamp.
  const int symbol = winIndex > 9 ? winIndex - 9 : winIndex;
  for (int reel = 0; reel < kMainReels; ++reel)
    if (SymbolStrips[reel][WrapStop(CurrentStops[reel], kBandStops)] == symbol) LampGroup::Flash(WinLineLamps, reel + 1, 1);
  ladder.ladderUpper = static_cast<int16_t>(ladder.ladderTarget + 19);
  ladder.ladderLower = static_cast<int16_t>(ladder.ladderTarget - 19);
  // Both ends move in together until the upper end is below 20. For target 5 they start at 24 and
  // -14 and end at 19 and -9.
  while (ladder.ladderUpper >= 20 && ladder.ladderLower < 0) {
    --ladder.ladderUpper;
    ++ladder.ladderLower;
  }
}

bool Update(float dt) {
  switch (ladder.ladderState.Poll()) {
    case 0:
      ladder.ladderTimer.Start(0.05f);
      ladder.ladderState.Goto(1);
      LampShow::Start(0);
      LampShow::Add(WinnerLadderLampShow);
      PlaySoundCue(static_cast<uint16_t>(ladderSounds[0]), {kCuePlayOnce});
      return false;
    case 1:
      LampShow::Update();
      if (!LampShow::IsFinished()) return false;
      LampShow::Stop(false);
      LampGroup::On(CashLadderLamps, -1);
      LampGroup::On(ReelWindowLamps, -1);
      ladder.ladderState.Goto(2);
      return false;
    case 2: {
      // One rung comes off at each end every 0.05 s until the ends meet the target: from 19 down
      // to 5 takes 14 steps.
      if (ladder.ladderTarget >= ladder.ladderUpper || ladder.ladderLower >= ladder.ladderTarget) {
        ladder.ladderState.Goto(4);
        return false;
      }
      const int size = CashLadderSize > 0 ? CashLadderSize : 18;
      if (ladder.ladderUpper < 20) {
        const uint16_t explode = static_cast<uint16_t>(ladderSounds[1]);
        StopSoundCue(explode);
        // The explosion gets louder and higher as the upper end rises. With 18 rungs, rung 18
        // gives level 44 and pitch 1.5, and rung 9 gives level 26 and pitch 1.0.
        PlaySoundCue(explode, {kCueLevelAbsolute, 44 - 2 * (size - ladder.ladderUpper), kCuePlayOnce});
        SetSoundPitch(ladderSounds[1], static_cast<float>(ladder.ladderUpper) / static_cast<float>(size) + 0.5f);
        LampGroup::Off(CashLadderLamps, ladder.ladderUpper);
      }
      if (ladder.ladderLower > 0) LampGroup::Off(CashLadderLamps, ladder.ladderLower);
      --ladder.ladderUpper;
      ++ladder.ladderLower;
      ladder.ladderTimer.Start(0.05f);
      ladder.ladderState.Goto(3);
      return false;
    }
    case 3:
      if (!ladder.ladderTimer.Tick(dt)) ladder.ladderState.Goto(2);
      return false;
    default:
      LampGroup::On(CashLadderLamps, ladder.ladderTarget);
      ladder.ladderState.Goto(0);
      return true;
  }
}

void LoadSounds() { LoadSoundList(ladderSoundList); }
void FreeSounds() { FreeSoundList(ladderSoundList); }

void ResetForTest() { ladder = {}; }

}  // namespace WinnerLadder

// --- Spin to a symbol, WIN WIN WIN -------------------------------------------------
namespace {

// Steps the reel one stop at a time, at least 6, until its symbol at
// NextStops is (or is not) the symbol.
void StepReelToSymbol(int reel, int symbol, bool show, int target) {
  for (int steps = 0;; ++steps) {
    const bool shows = SymbolStrips[reel][NextStops[reel]] == symbol;
    // Logs and stops where it is after kStopSearchLimit steps.
    if (steps >= 6 && shows == show) return;
    if (steps >= kStopSearchLimit) {
      GameLog().Printf("SPINTOSYMBOL - NO STOP FOR %d ON REEL %d\n", target, reel);
      return;
    }
    ++ReelSteps[reel];
    ApplyStepsToStop(reel);
  }
}

void StartSymbolSpin(int16_t target, int16_t side) {
  shows.savedWinValue = WinValue;
  shows.savedWinIndex = WinIndex;
  ClearReelSteps();
  ApplyStepsToStops();
  int symbol = target;
  int excluded = -1;
  // Targets 10 and above show symbol target - 9 on all four reels: 12 puts symbol 3 on every reel.
  // Lower targets steer one end reel away from the symbol. It is reel 3 for side 0 or on half the
  // draws with side -1, and reel 0 otherwise.
  if (target >= 10) {
    symbol = target - 9;
  } else if (side == 0 || (side == -1 && RandomInt(100) < 50)) {
    excluded = 3;
  } else {
    excluded = 0;
  }
  for (int reel = 0; reel < kMainReels; ++reel) {
    if (reel == excluded && shows.keepFirstOrLast) continue;
    StepReelToSymbol(reel, symbol, reel != excluded, target);
  }
  ClearHolds();
  RestartReelSpin();
  StartMainReelSpin(GetTargetStops(GetReelSetIndex()));
  PlaySound(sounds[kSoundSpinToWin]);
}

}  // namespace

bool SpinToSymbol(int16_t target, int16_t side, float dt) {
  switch (shows.spinState.Poll()) {
    case 0:
      StartSymbolSpin(target, side);
      shows.spinState.Goto(1);
      return false;
    case 1:
      // Once the reels stop, the saved win is put back. The next call returns true and sets the
      // state to 0 for the next spin.
      if (!RunReelSpin(dt, kSymbolSpinSpeed)) return false;
      CommitNextStops();
      WinValue = shows.savedWinValue;
      WinIndex = shows.savedWinIndex;
      shows.spinState.Goto(2);
      return false;
    default:
      shows.spinState.Goto(0);
      return true;
  }
}

void SetKeepFirstOrLast(bool keep) { shows.keepFirstOrLast = keep; }
bool GetKeepFirstOrLast() { return shows.keepFirstOrLast; }

bool ShowWinWinWin(int16_t winIndex, float dt) {
  switch (shows.winWinState.Poll()) {
    case 0:
      // An index outside 1 to 18 ends the show at once.
      if (winIndex < 1 || winIndex > 18) return true;
      EvaluateWin(CurrentStops);
      // "WIN WIN WIN" shows only when evaluating the current stops gives this index's prize. The
      // win lamps run for 1.5 s either way.
      if (GetPrizeValue(winIndex) == WinValue) {
        PlaySoundCue(static_cast<uint16_t>(sounds[kSoundReelWin]), {30, kCuePlayOnce});
        AlphaFlashCentred("WIN WIN WIN", 2);
      }
      shows.winWinTimer.Start(1.5f);
      shows.winWinState.Goto(1);
      ShowWinLamps(winIndex, 3, 1);
      return false;
    case 1:
      if (shows.winWinTimer.Tick(dt)) return false;
      ShowWinLamps(winIndex, 1, 0);
      AlphaSetFlashMode(0);
      shows.winWinState.Goto(2);
      return false;
    default:
      shows.winWinState.Goto(0);
      return true;
  }
}

// Resets the symbol spin, the WIN WIN WIN state and the keep flag.
void ResetReelShowsForTest() { shows = {}; }
