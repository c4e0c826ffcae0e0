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
constexpr int kTopRung = 18;
constexpr int kTextCount = 6;
constexpr int kChoiceButtons[4] = {5, 6, 8, 2};
constexpr uint16_t kHigherLamp = 100, kLowerLamp = 101, kChoiceLamp = 39, kBandLamp = 120;
// The reel searches of the feature spin give up after this many steps.
constexpr int kStopSearchLimit = 22;

struct ChoiceText {
  const char* text;
  float seconds;
};
constexpr ChoiceText kChoiceTexts[kTextCount] = {
    {" GAMBLE  HIGHER ", 0.81f}, {"  GAMBLE LOWER  ", 0.81f}, {"   COLLECT WIN  ", 0.81f},
    {"  EXCHANGE FOR  ", 0.51f}, {"     FEATURE    ", 0.61f}, {"MILLIONAIRES ROW", 0.61f},
};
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

StateVar exchangeState;
int16_t startRung = 0;
int16_t exchangePoint = 0;
int16_t choice = Exchange::kNoChoice;
bool callWon = false;
bool offeredOnce = false, offeredHigh = false;
bool chaserOn = false;
int16_t chaserOffset = 0;
bool bandFlashPhase = false;
int16_t textIndex = 0;
bool textNow = false;
bool textEnabled[kTextCount] = {};
GameTimer bandFlashTimer, bandPeriodTimer, chaserTimer, textTimer;
GameTimer stateTimer, fadeTimer;

// The winner ladder's reveal.
constexpr const char* kLadderSoundNames[2] = {"Sounds\\reelwin.wav", "Sounds\\explode.wav"};
SoundId ladderSounds[2] = {};
const SoundList ladderSoundList{kLadderSoundNames, ladderSounds, 2};
StateVar ladderState;
GameTimer ladderTimer;
int16_t ladderTarget = 0, ladderUpper = 0, ladderLower = 0;

// SpinToSymbol and WIN WIN WIN.
bool keepFirstOrLast = false;
StateVar spinState;
int savedWinValue = 0;
int16_t savedWinIndex = 0;
StateVar winWinState;
GameTimer winWinTimer;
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
int Prize(int rung) { return CashLadderPrizes[rung < 0 ? 0 : (rung > kTopRung ? kTopRung : rung)]; }

void DrawLimitReached(const char* name) { GameLog().Printf("EXCHANGE - DRAW LIMIT - %s\n", name); }

// Draws the hi-lo outcome until the condition holds, at most kSteerDrawLimit
// times; the last draw stands.
template <typename Condition>
void DrawUntil(const char* name, Condition holds) {
  for (int draws = 1;; ++draws) {
    Exchange::DrawHilo();
    if (holds()) return;
    if (draws >= kSteerDrawLimit) {
      DrawLimitReached(name);
      return;
    }
  }
}

bool IsMiddle(int n) { return n == 3 || n == 4; }
bool IsEnd(int n) { return n == 1 || n == 6; }
}  // namespace

namespace Exchange {

int HiloNumber() { return SymbolStrips[kHiloReel][WrapStop(CurrentStops[kHiloReel], kHiloStops)]; }
int NextHiloNumber() { return SymbolStrips[kHiloReel][WrapStop(NextStops[kHiloReel], kHiloStops)]; }

bool CallWins(int call) {
  const int now = HiloNumber();
  const int next = NextHiloNumber();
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
  if (w0 && !released && ((IsMiddle(cur) && RandomInt(100) < kLossChance[level]) || Prize(rung + 1) >= limit)) {
    DrawLoss(call);
    return SteerForm::kLoss;
  }
  if (w0 && !released && (RandomInt(100) < kMiddleChance[level] || Prize(rung + 2) >= limit)) {
    DrawMiddle(call);
    return SteerForm::kMiddle;
  }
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
  if (prize >= PayoutLimit && !IsEnd(cur) && prize >= SimTakeThreshold) return kTake;
  if (cur <= 2 || (cur == 3 && RandomInt(100) < 25)) return kHigher;
  if (cur >= 5 || (cur == 4 && RandomInt(100) < 25)) return kLower;
  if (prize >= SimTakeThreshold && exchangePoint <= rung && rung <= kBandTop) return kExchange;
  return kTake;
}

void CountByHilo(uint16_t base) {
  const int n = HiloNumber();
  if (n >= 1 && n <= 6) GameMeters().Increment(static_cast<uint16_t>(base + n - 1));
}

}  // namespace Exchange

int16_t LadderRowForPrize(int p) {
  int16_t row = 0;
  while (row < kTopRung && CashLadderPrizes[row + 1] <= p) ++row;
  return row;
}

// --- The exchange's state machine ----------------------------------------------
namespace {

using Exchange::HiloNumber;

bool ExchangeOpen() { return exchangePoint <= ExchangeRung && ExchangeRung <= kBandTop; }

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
  if (!chaserOn || chaserTimer.Tick(dt)) return;
  chaserTimer.Restart();
  chaserOffset = static_cast<int16_t>((chaserOffset + 1) % 6);
  LampGroup::On(BoardPathLamps, -1);
  for (int row = chaserOffset; row <= LampGroup::Rows(BoardPathLamps); row += 6) LampGroup::Off(BoardPathLamps, row);
}

void StartChaser() {
  chaserTimer.Start(0.1f);
  chaserOn = true;
  LampGroup::Off(BoardPathLamps, -1);
}

int BandBottom() { return exchangePoint > ExchangeRung ? exchangePoint : ExchangeRung; }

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
  textIndex = kTextCollect;
  textNow = true;
  textTimer.Start(0.8f);
  textEnabled[kTextHigher] = cur < 6;
  textEnabled[kTextLower] = cur > 1;
  textEnabled[kTextCollect] = true;
  const bool open = ExchangeOpen();
  textEnabled[kTextExchangeFor] = open;
  textEnabled[kTextFeature] = open && ExchangeRung < kHighBand;
  textEnabled[kTextMillionaires] = open && ExchangeRung >= kHighBand;
}

void StepTextCycle(float dt) {
  const bool due = !textTimer.Tick(dt);
  if (!textNow && !due) return;
  textNow = false;
  for (int i = 0; i < kTextCount; ++i) {
    textIndex = static_cast<int16_t>((textIndex + 1) % kTextCount);
    if (textEnabled[textIndex]) break;
  }
  AlphaPrintCentred("%s", kChoiceTexts[textIndex].text);
  textTimer.Start(kChoiceTexts[textIndex].seconds);
}

// The ladder's top: the top prize is paid and the exchange ends.
void ReachTop() {
  MeterBank& meters = GameMeters();
  exchangeState.Goto(15);
  meters.Increment(static_cast<uint16_t>(402 + ExchangeRung));
  meters.Add(570, Prize(ExchangeRung));
  WinIndex = ExchangeRung;
  WinValue = MaxWin;
  StopExchangeLoop();
}

void EnterChoice() {
  const int cur = HiloNumber();
  if (FastMode) {
    choice = Exchange::FastChoice(ExchangeRung, exchangePoint);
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
    choice = Exchange::kNoChoice;
    HiloHoldLampOn();
  }
  SetUpTextCycle();
  if (ExchangeOpen()) {
    GameMeters().Increment(static_cast<uint16_t>(443 + ExchangeRung));
    Exchange::CountByHilo(545);
  }
}

void ChoiceState(float dt) {
  if (exchangeState.Entered()) {
    EnterChoice();
    return;
  }
  StepTextCycle(dt);
  if (choice == Exchange::kNoChoice) return;
  ResetChoiceLamps();
  switch (choice) {
    case Exchange::kHigher:
      SetButtonLampOff(5);
      SetLampOn(kHigherLamp);
      AlphaPrintCentred("HIGHER");
      exchangeState.Goto(6);
      break;
    case Exchange::kLower:
      SetButtonLampOff(6);
      SetLampOn(kLowerLamp);
      AlphaPrintCentred("LOWER");
      exchangeState.Goto(6);
      break;
    case Exchange::kTake:
      StopAllSounds();
      exchangeState.Goto(12);
      break;
    default:
      StopAllSounds();
      exchangeState.Goto(13);
      break;
  }
}

// The band of exchange rungs flashes faster and faster, then stays dim.
void BandState(float dt) {
  if (exchangeState.Entered()) {
    bandFlashPhase = true;
    bandFlashTimer.Start(0.2f);
    bandPeriodTimer.Start(0.22f);
    if (ExchangeRung < exchangePoint)
      AlphaPrintCentred("EXCHANGE AT \xA3%ld\n", static_cast<long>(Prize(exchangePoint) / 100));
    SetBandRows(true);
    PlaySound(sounds[kSoundHiloAct]);
    SetLampFlash(kBandLamp, 1);
    return;
  }
  if (!bandFlashTimer.Tick(dt)) {
    bandFlashTimer.Restart();
    bandFlashPhase = !bandFlashPhase;
    SetBandRows(bandFlashPhase);
  }
  if (!bandPeriodTimer.Tick(dt)) {
    bandFlashTimer.duration -= 0.02f;
    bandPeriodTimer.duration -= 0.02f;
    bandPeriodTimer.Restart();
    if (bandPeriodTimer.duration < 0.01f) {
      for (int row = kBandTop; row >= BandBottom(); --row) LampGroup::OnDim(CashLadderLamps, row);
      SetLampOff(kBandLamp);
      exchangeState.Goto(4);
    }
  }
}

// Returns true when the state moved on at once (no offer to show).
bool OfferState(float dt) {
  if (exchangeState.Entered()) {
    MeterBank& meters = GameMeters();
    const bool offer = ExchangeOpen() && !(offeredOnce && (offeredHigh || ExchangeRung < kHighBand));
    if (offer) {
      if (ExchangeRung < kHighBand) {
        meters.Increment(572);
      } else {
        if (!offeredOnce) meters.Increment(572);
        offeredHigh = true;
      }
      offeredOnce = true;
      StartChaser();
      PlaySoundCue(static_cast<uint16_t>(sounds[kSoundGunCock]), {10, kCuePlayOnce});
      LampGroup::Flash(BoardPathLamps, -1, 1);
      AlphaPrintCentred("EXCHANGE NOW");
      stateTimer.Start(1.0f);
    }
    meters.Increment(static_cast<uint16_t>(383 + ExchangeRung));
    Exchange::CountByHilo(527);
    if (!offer) {
      exchangeState.Goto(5);
      return true;
    }
    return false;
  }
  if (stateTimer.Tick(dt)) return false;
  LampGroup::On(BoardPathLamps, -1);
  exchangeState.Goto(5);
  return false;
}

void GambleState() {
  Exchange::Steer(choice, ExchangeRung);
  callWon = Exchange::CallWins(choice);
  GameMeters().Increment(static_cast<uint16_t>(462 + ExchangeRung));
  Exchange::CountByHilo(539);
  LampGroup::Off(CashLadderLamps, ExchangeRung + 1);
  LampGroup::Off(CashLadderLamps, 0);
  HiloSpinRequest = true;
  exchangeState.Goto(7);
  PlaySound(sounds[kSoundHiloSpin]);
}

void CallResultState() {
  MeterBank& meters = GameMeters();
  LampGroup::Off(CashLadderLamps, ExchangeRung);
  if (!callWon) {
    chaserOn = false;
    StopExchangeLoop();
    meters.Increment(static_cast<uint16_t>(501 + ExchangeRung));
    Exchange::CountByHilo(563);
    meters.Add(570, Prize(ExchangeRung));
    exchangeState.Goto(10);
    ExchangeRung = 0;
    exchangePoint = 0;
    WinValue = 0;
    return;
  }
  meters.Increment(static_cast<uint16_t>(481 + ExchangeRung));
  Exchange::CountByHilo(557);
  ++ExchangeRung;
  WinValue = Prize(ExchangeRung);
  if (ExchangeRung > exchangePoint) exchangePoint = ExchangeRung;
  if (exchangePoint >= 12) chaserOn = false;
  AlphaPrintCentred("WINNER");
  exchangeState.Goto(9);
}

void TakeState(float dt) {
  if (exchangeState.Entered()) {
    MeterBank& meters = GameMeters();
    WinValue = Prize(ExchangeRung);
    AlphaShowMeters();
    WinMeterValue = WinValue;
    chaserOn = false;
    ResetChoiceLamps();
    StopExchangeLoop();
    SetButtonLampOn(kButtonCollect);
    LampGroup::ShowLadder(CashLadderLamps, ExchangeRung, 0x551, 0);
    LampGroup::Off(CashLadderLamps, 0);
    PlaySound(sounds[kSoundTreasure]);
    exchangePoint = 0;
    meters.Increment(static_cast<uint16_t>(402 + ExchangeRung));
    Exchange::CountByHilo(533);
    meters.Add(570, Prize(ExchangeRung));
    stateTimer.Start(0.75f);
    return;
  }
  if (!stateTimer.Tick(dt)) exchangeState.Goto(15);
}

void ExchangeState(float dt) {
  if (exchangeState.Entered()) {
    ReelWindowLampsOff();
    chaserOn = false;
    ResetChoiceLamps();
    LampGroup::Off(CashLadderLamps, -1);
    LampGroup::Off(CashLadderLamps, 0);
    StopExchangeLoop();
    stateTimer.Start(0.5f);
    AlphaPrintCentred("EXCHANGED");
    PlaySound(sounds[kSoundExchange]);
    return;
  }
  if (stateTimer.Tick(dt)) return;
  MeterBank& meters = GameMeters();
  const int prize = Prize(ExchangeRung);
  WinValue = 0;
  Exchanged = true;
  meters.Add(573, prize);
  meters.Increment(static_cast<uint16_t>(423 + ExchangeRung));
  Exchange::CountByHilo(551);
  meters.Add(570, prize);
  meters.Add(571, prize);
  meters.Increment(19);
  for (int reel = 0; reel < kMainReels; ++reel) HoldFlags[reel] = 0;
  meters.Increment(ExchangeRung < kHighBand ? 359 : 356);
  Exchange::SetUpFeatureSpin();
  exchangeState.Goto(14);
}

void LostState(float dt) {
  if (exchangeState.Entered()) {
    stateTimer.Start(1.5f);
    fadeTimer.Start(1.2f);
  }
  fadeTimer.Tick(dt);
  if (stateTimer.Tick(dt)) {
    SetAllLampsAlpha(static_cast<int>(100.0f - 100.0f * fadeTimer.Progress()));
    return;
  }
  SetAllLampsAlpha(100);
  AllLampsOff();
  exchangeState.Goto(15);
}

void FinalState() {
  HiloHoldLampOff();
  ResetChoiceLamps();
  AlphaRefreshCredit = true;
  AlphaRefreshBank = true;
  if (WinValue == 0 && !Exchanged) AlphaShowMeters();
  if (WinValue >= PayoutLimit && ExchangeRung > startRung) GameMeters().Increment(IsJackpotReleased() ? 328 : 317);
}

// One step of the state machine; true when the next state runs in this frame.
bool Step(float dt, bool* done) {
  MeterBank& meters = GameMeters();
  switch (exchangeState.Poll()) {
    case 0:
      exchangeState.Goto(1);
      WinnerLadder::Start(WinIndex);
      ExchangeRung = startRung = LadderRowForPrize(GetLinePrize(WinIndex));
      meters.Increment(static_cast<uint16_t>(363 + ExchangeRung));
      Exchange::CountByHilo(521);
      meters.Add(569, Prize(startRung));
      Nvr.gsln = 0;
      MarkNvrDirty();
      WinIndex = 0;
      WinValue = 0;
      offeredOnce = offeredHigh = chaserOn = false;
      HideChoiceButtons();
      return false;
    case 1:
      if (WinnerLadder::Update(dt)) exchangeState.Goto(2);
      return false;
    case 2:
      if (ExchangeRung >= CashLadderSize) {
        ReachTop();
        return false;
      }
      WinValue = Prize(ExchangeRung);
      exchangePoint = static_cast<int16_t>(5 + RandomInt(6));
      HiloHoldLampOn();
      exchangeState.Goto(ExchangeRung <= kBandTop ? 3 : 4);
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
        exchangeState.Goto(8);
        CommitNextStops();
        StopSound(sounds[kSoundHiloSpin]);
      }
      return false;
    case 8:
      CallResultState();
      return false;
    case 9:
      if (exchangeState.Entered()) {
        LampGroup::Flash(CashLadderLamps, ExchangeRung, 1);
        PlaySound(sounds[kSoundHiloWin]);
        stateTimer.Start(0.5f);
        return false;
      }
      if (stateTimer.Tick(dt)) return false;
      LampGroup::On(CashLadderLamps, ExchangeRung);
      if (ExchangeRung < CashLadderSize) {
        AlphaPrintCentred("WINNER");
        exchangeState.Goto(4);
      } else {
        ReachTop();
      }
      return false;
    case 10:
      PlaySound(sounds[kSoundHiloLose]);
      LampGroup::Flash(CashLadderLamps, 0, 1);
      AlphaPrintCentred("LOSE");
      exchangeState.Goto(11);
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
        exchangeState.Goto(15);
        CommitNextStops();
      }
      return false;
    default:
      if (exchangeState.Entered()) FinalState();
      *done = true;
      return false;
  }
}

// Steps a reel until its trail mark at NextStops is (or is not) there.
void StepUntilMark(int reel, bool wanted) {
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

void Reset() { exchangeState.Set(0); }

bool Update(float dt) {
  RunChaser(dt);
  bool done = false;
  while (Step(dt, &done)) dt = 0.0f;
  return done;
}

void Pressed(int button) {
  if (!IsButtonVisible(button) || !exchangeState.Is(5)) return;
  const int cur = HiloNumber();
  if (button == kButtonCollect) {
    choice = kTake;
  } else if (button == 5 && cur < 6) {
    choice = kHigher;
  } else if (button == 6 && cur > 1) {
    choice = kLower;
  } else if (button == kButtonTransfer && ExchangeOpen()) {
    choice = kExchange;
  }
}

void LoadSounds() { LoadSoundList(soundList); }
void FreeSounds() { FreeSoundList(soundList); }

int State() { return exchangeState.Poll(); }
int ExchangePoint() { return exchangePoint; }

void SetUpFeatureSpin() {
  PlanReelSteps();
  for (int reel = 0; reel < 3; ++reel) StepUntilMark(reel, true);
  StepUntilMark(3, ExchangeRung >= kHighBand);
  if (IsJackpotReleased() && RandomInt(100) < 100) {
    // A released exchange always shows the same line.
    constexpr uint16_t kReleasedStops[kMainReels] = {1, 14, 3, 13};
    for (int reel = 0; reel < kMainReels; ++reel) StepUntilStop(reel, kReleasedStops[reel]);
  }
  StopsToSteps(NextStops, ReelSteps, 2, 6);
  HoldFlags[kHiloReel] = 1;
  StartMainReelSpin(GetTargetStops(GetReelSetIndex()));
  RestartReelSpin();
}

void ResetForTest() {
  exchangeState = StateVar();
  startRung = exchangePoint = 0;
  choice = kNoChoice;
  callWon = offeredOnce = offeredHigh = chaserOn = bandFlashPhase = textNow = false;
  chaserOffset = textIndex = 0;
  ExchangeRung = 0;
  Exchanged = false;
}

}  // namespace Exchange

// --- The winner ladder -----------------------------------------------------------
namespace WinnerLadder {

void Start(int winIndex) {
  ladderTarget = LadderRowForPrize(GetLinePrize(winIndex));
  AlphaPrintCentred("WINNER");
  ReelWindowLampsOff();
  const int symbol = winIndex > 9 ? winIndex - 9 : winIndex;
  for (int reel = 0; reel < kMainReels; ++reel)
    if (SymbolStrips[reel][WrapStop(CurrentStops[reel], kBandStops)] == symbol) LampGroup::Flash(WinLineLamps, reel + 1, 1);
  ladderUpper = static_cast<int16_t>(ladderTarget + 19);
  ladderLower = static_cast<int16_t>(ladderTarget - 19);
  while (ladderUpper >= 20 && ladderLower < 0) {
    --ladderUpper;
    ++ladderLower;
  }
}

bool Update(float dt) {
  switch (ladderState.Poll()) {
    case 0:
      ladderTimer.Start(0.05f);
      ladderState.Goto(1);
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
      ladderState.Goto(2);
      return false;
    case 2: {
      if (ladderTarget >= ladderUpper || ladderLower >= ladderTarget) {
        ladderState.Goto(4);
        return false;
      }
      const int size = CashLadderSize > 0 ? CashLadderSize : 18;
      if (ladderUpper < 20) {
        const uint16_t explode = static_cast<uint16_t>(ladderSounds[1]);
        StopSoundCue(explode);
        PlaySoundCue(explode, {kCueLevelAbsolute, 44 - 2 * (size - ladderUpper), kCuePlayOnce});
        SetSoundPitch(ladderSounds[1], static_cast<float>(ladderUpper) / static_cast<float>(size) + 0.5f);
        LampGroup::Off(CashLadderLamps, ladderUpper);
      }
      if (ladderLower > 0) LampGroup::Off(CashLadderLamps, ladderLower);
      --ladderUpper;
      ++ladderLower;
      ladderTimer.Start(0.05f);
      ladderState.Goto(3);
      return false;
    }
    case 3:
      if (!ladderTimer.Tick(dt)) ladderState.Goto(2);
      return false;
    default:
      LampGroup::On(CashLadderLamps, ladderTarget);
      ladderState.Goto(0);
      return true;
  }
}

void LoadSounds() { LoadSoundList(ladderSoundList); }
void FreeSounds() { FreeSoundList(ladderSoundList); }

void ResetForTest() {
  ladderState = StateVar();
  ladderTimer = GameTimer();
  ladderTarget = ladderUpper = ladderLower = 0;
}

}  // namespace WinnerLadder

// --- Spin to a symbol, WIN WIN WIN -------------------------------------------------
namespace {

// Steps the reel one stop at a time, at least 6, until its symbol at
// NextStops is (or is not) the symbol.
void StepReelToSymbol(int reel, int symbol, bool show, int target) {
  for (int steps = 0;; ++steps) {
    const bool shows = SymbolStrips[reel][NextStops[reel]] == symbol;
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
  savedWinValue = WinValue;
  savedWinIndex = WinIndex;
  ClearReelSteps();
  ApplyStepsToStops();
  int symbol = target;
  int excluded = -1;
  if (target >= 10) {
    symbol = target - 9;
  } else if (side == 0 || (side == -1 && RandomInt(100) < 50)) {
    excluded = 3;
  } else {
    excluded = 0;
  }
  for (int reel = 0; reel < kMainReels; ++reel) {
    if (reel == excluded && keepFirstOrLast) continue;
    StepReelToSymbol(reel, symbol, reel != excluded, target);
  }
  ClearHolds();
  RestartReelSpin();
  StartMainReelSpin(GetTargetStops(GetReelSetIndex()));
  PlaySound(sounds[kSoundSpinToWin]);
}

}  // namespace

bool SpinToSymbol(int16_t target, int16_t side, float dt) {
  switch (spinState.Poll()) {
    case 0:
      StartSymbolSpin(target, side);
      spinState.Goto(1);
      return false;
    case 1:
      if (!RunReelSpin(dt, kSymbolSpinSpeed)) return false;
      CommitNextStops();
      WinValue = savedWinValue;
      WinIndex = savedWinIndex;
      spinState.Goto(2);
      return false;
    default:
      spinState.Goto(0);
      return true;
  }
}

void SetKeepFirstOrLast(bool keep) { keepFirstOrLast = keep; }
bool GetKeepFirstOrLast() { return keepFirstOrLast; }

bool ShowWinWinWin(int16_t winIndex, float dt) {
  switch (winWinState.Poll()) {
    case 0:
      if (winIndex < 1 || winIndex > 18) return true;
      EvaluateWin(CurrentStops);
      if (GetPrizeValue(winIndex) == WinValue) {
        PlaySoundCue(static_cast<uint16_t>(sounds[kSoundReelWin]), {30, kCuePlayOnce});
        AlphaFlashCentred("WIN WIN WIN", 2);
      }
      winWinTimer.Start(1.5f);
      winWinState.Goto(1);
      ShowWinLamps(winIndex, 3, 1);
      return false;
    case 1:
      if (winWinTimer.Tick(dt)) return false;
      ShowWinLamps(winIndex, 1, 0);
      AlphaSetFlashMode(0);
      winWinState.Goto(2);
      return false;
    default:
      winWinState.Goto(0);
      return true;
  }
}

void ResetReelShowsForTest() {
  keepFirstOrLast = false;
  spinState = StateVar();
  winWinState = StateVar();
  winWinTimer = GameTimer();
}
