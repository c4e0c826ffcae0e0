// The main game state machine, its draw pass, clicks, test keys, the cabinet
// lamp and input callbacks, the insert-credit animation and the close.
#include "game/MainGame.h"

#include <cstdio>

#include "cabinet/CabinetInterface.h"
#include "game/CabinetQueries.h"
#include "engine/BffFont.h"
#include "engine/FastMode.h"
#include "engine/Log.h"
#include "engine/Meters.h"
#include "engine/RecordSaves.h"
#include "engine/Random.h"
#include "engine/Screens.h"
#include "engine/Sound.h"
#include "engine/Sprites.h"
#include "engine/TouchButtons.h"
#include "game/AlphaMessages.h"
#include "game/BigWin.h"
#include "game/Dashboard.h"
#include "game/DemoMenu.h"
#include "game/GameOpen.h"
#include "game/Holds.h"
#include "game/InfoPage.h"
#include "game/LampGroups.h"
#include "game/Nvr.h"
#include "game/Pools.h"
#include "game/ScreenLamps.h"
#include "game/Stakes.h"
#include "game/Reels.h"
#include "game/StatsPage.h"
#include "game/WinEvaluation.h"
#include "game/Predetermination.h"
#include "game/StepModel.h"
#include "game/FeatureHooks.h"
#include "game/FeatureState.h"
#include "game/NudgeFeature.h"
#include "platform/MessageBox.h"

// Shared state variable. RunState, Draw and OnClick each dispatch on its polled value. States that
// need one-off work test Entered() at the top. Goto and Set both change it, and several states
// call Goto more than once in a frame, so the last call wins: ReelsStoppedState sets GS_RESULT and
// then, with no win, GS_HEARTS.
StateVar GameState;
// Set by the game-exit checks in WAITFORCREDIT, WAITSTART and TIDY_UP, and by the lit EXIT button.
// PerFrameWork turns it into GS_EXIT on every frame it is true. Only ResetMainGameForTest clears
// it.
std::atomic<bool> ExitRequested{false};
// Moved by one per arrow key in OnKey, whatever the state. The arrow keys return before any other
// key handling.
int InfoTestOffsetX = 0;
int InfoTestOffsetY = 0;

namespace {

// WaitForCredit picks one of these two sprites as animSprite each time the animation starts
// showing.
constexpr int kInsertCreditSprite = 47;
constexpr int kCollectOrTransferSprite = 50;
// Interval between count-up steps. Each step moves CountUpStep(countUpLeft) from the win to the
// shown bank.
constexpr float kCountUpStepSeconds = 0.045f;
// Started at game end and at tidy up. In autoplay, WaitStartState runs StartChecks only once it is
// done, which spaces out automatic games.
constexpr float kAutoplayPauseSeconds = 0.8f;

// While out of service, the NVR and meter saves are retried each time this interval runs out.
constexpr float kRecordRetrySeconds = 2.0f;

// What no other module reads. A reset assigns a fresh one, so it is
// complete by construction.
struct MainGameState {
  // Count-up.
  int countUpSubStep = 0;
  // Part of GameWin not yet moved to the bank display. The bank shows BankGet() plus GameWin minus
  // this.
  int countUpLeft = 0;
  // Ticked with TickRemaining every count-up frame and restarted after each step, so steps come at
  // a steady pace.
  GameTimer countUpTimer;

  // Ticked every WAITSTART frame, including frames where StartChecks is skipped.
  GameTimer autoplayPause;
  // Set by SPACE in OnKey while waiting with a stake available. StartChecks acts on it only in
  // demo mode. TidyUpState clears it.
  bool spaceStart = false;
  // Cleared on each WAIT START entry and set by the first NudgeCheckState that gets past its
  // guards. A game therefore calls NudgeCheck at most once.
  bool nudgeDecided = false;

  // The hold offer planned on entering WAIT START stands until a game is
  // played: a START that plays no game (a refused stake, no stake, records
  // that cannot be saved) comes back to it, holds and lamps as they were,
  // and nothing is drawn again. The game stake selection it was planned
  // against comes back with it.
  bool offerPlanned = false;
  // Recorded when the offer is planned and put back by ReturnToOffer.
  int offerStakeSelection = 1;

  // A stake the shell has not answered yet: the game waits in TAKE CREDIT.
  bool stakeAwaited = false;
  // The stake value read when the shell deferred its answer. StakeTaken is given this value, not a
  // fresh read, once the shell accepts late.
  int awaitedStake = 0;

  // While a record (meters, non-volatile block) cannot be saved the game is
  // out of service: no stake, and the saves are tried again every few seconds.
  bool outOfService = false;
  // Restarted on entering out of service and after each retry.
  GameTimer recordRetry;

  // Insert-credit animation.
  bool animShowing = false;
  // Chosen when the animation starts showing. DrawInsertCreditAnim draws it only while animShowing
  // is true and the sprite exists.
  int animSprite = kInsertCreditSprite;
  // Top-left position in window pixels. It moves by 2 per step and bounces between 0 and the
  // window size minus the sprite size.
  int animX = 0;
  int animY = 0;
  bool animRight = true;
  bool animDown = true;
  // When it has run out and the animation is not showing, WaitForCredit starts showing it. It is
  // then restarted with half a second.
  GameTimer animStartDelay{0.0f};
  // Each time it runs out, the sprite moves 2 pixels on each axis and the timer restarts with the
  // same 0.01 seconds.
  GameTimer animStepTimer{0.01f};

  // Gates the dashboard, alpha display, demo menu, screen lamps and animation drawing on the main
  // screen.
  bool mainScreenShown = true;
  // Chooses what Draw puts on the second screen: the reel layer, its lamps and the pay table, or
  // else the side reels.
  bool topScreenMode = true;
};
// The single instance. ResetMainGameForTest replaces it with a default-built one.
MainGameState mainGame;

// Loaded at game open and freed at close: a reset keeps them.
SoundId countUpSound = 0;
// Created in Open and deleted and nulled in Close. GetMainGameFont gives nullptr before Open,
// after Close, or for an index outside 0 to 2.
BffFont* mainFonts[3] = {};
constexpr const char* kMainFontPaths[3] = {
    "Graphics\\Fonts\\System.bff",
    "Graphics\\Fonts\\Arimo.bff",
    "Graphics\\Fonts\\Arial.bff",
};

// May give nullptr. Most callers here treat a missing interface as no stake, a refused answer, or
// an open switch.
CabinetInterface* Cabinet() { return GetCabinetInterface(); }
using cabinet_query::StakeAvailable;
using cabinet_query::DemoMode;
using cabinet_query::SingleMeter;
using cabinet_query::BankGet;
inline bool CabinetGameExit() { return cabinet_query::GameExit(); }

// WinEvaluation leaves a nonzero WinIndex when the stops won. The states below branch on this, not
// on WinValue.
bool HasWin() { return WinIndex != 0; }

// Sprite size in window pixels; 0 for an empty slot.
int SpriteWidth(int id) { return GetSprite(id) != nullptr ? GetSpriteWidth(id) : 0; }
int SpriteHeight(int id) { return GetSprite(id) != nullptr ? GetSpriteHeight(id) : 0; }

// --- States -------------------------------------------------------------------

void OpenComplete() {
  // Shows the main screen sprite and game buttons and hides the start-screen buttons. Every
  // feature lamp is switched on and then at once off, so they are all dark as the credit wait
  // begins.
  EnableSprite(0, true);
  ScreenLampOn(106);
  SetMainReelsShown(true);
  HideButton(kButtonPlay);
  HideButton(kButtonSimulate);
  ShowGameButtons();
  ShowBoardCounters(false);
  DashboardLamps();
  GameLog().Printf("MAIN GAME - OPEN GAME COMPLETE, GOING TO WAIT FOR CREDIT\n");
  LampGroup::On(AllFeatureLamps, -1);
  LampGroup::Off(AllFeatureLamps, -1);
  // GS_PRE_WAIT moves on to WAITFORCREDIT on the next frame, where WaitForCreditState sees the
  // entry.
  GameState.Goto(GS_PRE_WAIT);
}

// A stake becoming available ends the credit wait at once: the animation is hidden and the game
// goes to WAITSTART. Otherwise the animation starts once animStartDelay runs out and then bounces
// around the window.
void WaitForCredit(float dt) {
  mainGame.animStartDelay.Tick(dt);
  if (StakeAvailable()) {
    mainGame.animShowing = false;
    EnableSprite(kInsertCreditSprite, false);
    GameState.Goto(WAITSTART);
    return;
  }
  if (mainGame.animStartDelay.IsDone() && !mainGame.animShowing) {
    mainGame.animShowing = true;
    // With a single meter or an empty bank, the first sprite is shown; otherwise the second.
    mainGame.animSprite = (SingleMeter() || BankGet() == 0) ? kInsertCreditSprite : kCollectOrTransferSprite;
    mainGame.animStartDelay.Start(0.5f);
    GameLog().Printf("WAIT CREDIT - INSERT CREDIT ANIM SHOWING\n");
  }
  if (!mainGame.animShowing) return;
  mainGame.animStepTimer.Tick(dt);
  if (!mainGame.animStepTimer.IsDone()) return;
  // Bounce limits. A sprite 300 wide gives right = 1620: x climbs by 2 until it is at least 1620
  // and then falls until it goes below 0 (reaching -2) before turning again. An empty sprite slot
  // gives width 0, so the limit is the full 1920.
  const int right = 1920 - SpriteWidth(mainGame.animSprite);
  const int bottom = 1080 - SpriteHeight(mainGame.animSprite);
  if (mainGame.animRight) {
    mainGame.animX += 2;
    if (mainGame.animX >= right) mainGame.animRight = false;
  } else {
    mainGame.animX -= 2;
    if (mainGame.animX < 0) mainGame.animRight = true;
  }
  if (mainGame.animDown) {
    mainGame.animY += 2;
    if (mainGame.animY >= bottom) mainGame.animDown = false;
  } else {
    mainGame.animY -= 2;
    if (mainGame.animY < 0) mainGame.animDown = true;
  }
  mainGame.animStepTimer.Start(0.01f);
}

// True while the game is out of service because a record cannot be saved:
// the message display says so and the failed saves are tried again. The
// first frame in which every record saves again puts the meters back.
bool OutOfService(float dt, bool entered) {
  // Checked first on every call. The first saveable frame after an outage clears the flag and
  // shows the meters again; later saveable frames do nothing.
  if (RecordsSaveable()) {
    if (mainGame.outOfService) {
      mainGame.outOfService = false;
      GameLog().Printf("MAIN GAME - BACK IN SERVICE\n");
      AlphaShowMeters();
    }
    return false;
  }
  // Runs on the first unsaveable frame and again whenever WAITFORCREDIT is re-entered while still
  // out of service. The retry timer restarts, the animation is hidden and the message is printed.
  // The log line is written only on the first of these.
  if (!mainGame.outOfService || entered) {
    if (!mainGame.outOfService) GameLog().Printf("MAIN GAME - OUT OF SERVICE - RECORDS CANNOT BE SAVED\n");
    mainGame.outOfService = true;
    mainGame.recordRetry.Start(kRecordRetrySeconds);
    mainGame.animShowing = false;
    EnableSprite(kInsertCreditSprite, false);
    AlphaReset();
    AlphaPrintCentred("OUT OF SERVICE");
  }
  // Each expiry retries the NVR save and then the failed meter save. Success is seen on a later
  // call through RecordsSaveable.
  mainGame.recordRetry.Tick(dt);
  if (mainGame.recordRetry.IsDone()) {
    mainGame.recordRetry.Start(kRecordRetrySeconds);
    RetryNvrSave();
    GameMeters().RetryFailedSave();
  }
  return true;
}

// The category change and dashboard lamps run even while out of service. The game-exit check comes
// before the out-of-service check, so an exit is still honoured during an outage. Out of service
// skips the credit wait and the meter refresh.
void WaitForCreditState(float dt) {
  const bool entered = GameState.Entered();
  if (entered) {
    mainGame.animShowing = false;
    AlphaShowMeters();
  }
  ApplyCategoryChange();
  DashboardLamps();
  if (CabinetGameExit()) {
    GameLog().Printf("MAIN GAME - WAITFORCREDIT - GAME EXIT CALLED\n");
    ExitRequested.store(true);
    return;
  }
  if (OutOfService(dt, entered)) return;
  WaitForCredit(dt);
  AlphaRefreshMeters();
}

// Back in WAIT START with no game played since the offer: the offer, the
// held reels and the trail and hearts holds stand; only the lamps that TAKE
// CREDIT put out are lit again.
void ReturnToOffer() {
  // Only the stake selection and hold lamps are restored. The holds and feature holds were left in
  // place because nothing cleared them.
  SetGameStakeSelection(mainGame.offerStakeSelection);
  HoldLampsRefresh();
}

// Runs on every WAIT START entry. nudgeDecided is cleared even when an existing offer is returned
// to. A fresh entry lights the ladder, board and belt lamps, darkens the hearts, clears the game
// win and plans a new hold offer.
void WaitStartEntry() {
  mainGame.nudgeDecided = false;
  if (mainGame.offerPlanned) {
    ReturnToOffer();
    return;
  }
  ReelWindowLampsOn();
  LampGroup::On(CashLadderLamps, -1);
  LampGroup::On(FeatureLadderLamps, -1);
  LampGroup::On(BoardPathLamps, -1);
  LampGroup::On(BoardOptionLamps, -1);
  LampGroup::On(BeltLamps, -1);
  LampGroup::Off(BoardHeartLamps, -1);
  ResetGameWin();
  PlanHoldOffer();
  // Autoplay picks and applies suggested holds only for a plain reel-hold offer, not a pattern
  // offer. This happens before ClearHoldsIfNotOffered runs.
  if (IsAutoplay() && HoldsOffered && !HoldPatternOffer) {
    HoldSuggestion();
    HoldSuggestedReels();
  }
  ClearHoldsIfNotOffered();
  CallTrailStartHold();
  CallHeartsStartHold();
  // Stays true until StakeTaken, so a START that leads back here by any other path reuses this
  // offer.
  mainGame.offerPlanned = true;
  mainGame.offerStakeSelection = GetGameStakeSelection();
}

// Runs each WAITSTART frame, except in autoplay while the pause is still running. In autoplay, a
// count of zero or below stops autoplay, an available stake starts the game, and no stake stops
// autoplay with a log line.
void StartChecks() {
  if (IsAutoplay()) PlayStartSound();
  if (IsFastMode()) SetGameButtonPending(kButtonStart, true);
  DashboardLamps();
  HoldLampsRefresh();
  if (IsAutoplay()) {
    GameLog().Printf("WAITSTART - AUTOPLAY ACTIVE\n");
    if (GetAutoplayCount() <= 0) {
      SetAutoplay(false);
    } else if (StakeAvailable()) {
      GameLog().Printf("WAITSTART - AUTOPLAY ACTIVE SO GOING TO TAKE CREDIT STAKE\n");
      GameState.Goto(GS_TAKE_CREDIT);
    } else {
      SetAutoplay(false);
      GameLog().Printf("WAITSTART - AUTOPLAY DISABLED DUE TO LACK OF CREDIT\n");
    }
  }
  // In demo mode, a SPACE start with a stake moves straight to TAKE CREDIT and darkens the stake,
  // exit, help and collect or transfer lamps.
  if (DemoMode() && mainGame.spaceStart && StakeAvailable()) {
    GameLog().Printf("MAIN GAME - WAIT START - SPACE BAR STARTED GAME, GOING TO TAKE CREDIT\n");
    GameState.Set(GS_TAKE_CREDIT);
    SetButtonLampOff(kButtonStake);
    SetButtonLampOff(kButtonExit);
    SetButtonLampOff(kButtonHelp);
    SetButtonLampOff(SingleMeter() ? kButtonCollect : kButtonTransfer);
  }
}

// Entry work comes first so the offer is ready before anything else in the frame. Unsaveable
// records send the game back to WAITFORCREDIT, where OutOfService shows the message; the planned
// offer survives because offerPlanned stays set.
void WaitStartState(float dt) {
  if (GameState.Entered()) WaitStartEntry();
  mainGame.autoplayPause.Tick(dt);
  if (CabinetGameExit()) {
    ExitRequested.store(true);
    GameLog().Printf("MAIN GAME - WAIT START - GAME EXIT CALLED\n");
    return;
  }
  if (!RecordsSaveable()) {
    GameState.Goto(WAITFORCREDIT);
    return;
  }
  // Between games only: a game is played to its end with the category
  // it started with.
  ApplyCategoryChange();
  CallTrailUpdateHold(dt);
  CallHeartsUpdateHold(dt);
  AlphaRefreshMeters();
  if (!IsAutoplay() || mainGame.autoplayPause.IsDone()) StartChecks();
}

// The three outcomes of TakeStake. Only kAwaited leaves the game in TAKE CREDIT.
enum class Stake { kTaken, kRefused, kAwaited };

// The stake is taken: the game goes on to predetermination.
void StakeTaken(int stake) {
  mainGame.offerPlanned = false;  // this game plays the offer; the next plans its own
  // The win meter starts the game at zero.
  SetWinMeter(0);
  GameState.Goto(PREDET);
  // Autoplay counts down one game per taken stake. When the count reaches 0, autoplay stops, but
  // the game just staked still plays.
  if (GetAutoplayCount() != 0 && IsAutoplay()) {
    if (CountDownAutoplay() == 0) {
      SetAutoplay(false);
      SetAutoplayCount(0);
    }
  }
  // Money in is counted only for a taken stake, with the amount read from the cabinet.
  GameMeters().Add(meter::kMoneyIn, stake);
}

void StakeRefused() {
  // The shell kept the credit: no game, and autoplay does not keep asking.
  GameLog().Printf("TAKE CREDIT - STAKE REFUSED\n");
  SetAutoplay(false);
  GameState.Goto(WAITFORCREDIT);
}

// The stake step: a stake that is refused, or whose request never reached
// the shell, plays no game; one the shell has not answered yet is awaited.
Stake TakeStake() {
  // Records are checked first. The stake is read only from a present cabinet, and CreditUse runs
  // only when a stake is available. A positive shortfall then either waits on the shell or
  // refuses. With no cabinet, available is false, stake is 0 and shortfall is 1, so the game
  // returns to WAITFORCREDIT with autoplay left as it was.
  CabinetInterface* c = Cabinet();
  if (!RecordsSaveable()) {
    // Whatever started the game, no stake while the records cannot be kept.
    GameLog().Printf("TAKE CREDIT - OUT OF SERVICE, NO STAKE\n");
    SetAutoplay(false);
    GameState.Goto(WAITFORCREDIT);
    return Stake::kRefused;
  }
  const bool available = c != nullptr && c->StakeAvailable();
  const int stake = c != nullptr ? c->StakeGet() : 0;
  const int shortfall = available ? c->CreditUse(stake) : 1;
  // A shortfall of zero or less means CreditUse covered the whole stake.
  if (available && shortfall <= 0) {
    StakeTaken(stake);
    return Stake::kTaken;
  }
  // StakeAwaited is asked only after CreditUse reported a shortfall.
  if (available && c->StakeAwaited()) {
    mainGame.awaitedStake = stake;
    return Stake::kAwaited;
  }
  if (available) {
    StakeRefused();
  } else {
    GameState.Goto(WAITFORCREDIT);
  }
  return Stake::kRefused;
}

// The next state was already chosen by StakeTaken, StakeRefused or TakeStake. The meters are shown
// again in every case.
void FinishTakeCredit(bool taken) {
  GameLog().Printf("MAIN GAME - TAKE CREDIT DONE\n");
  AlphaShowMeters();
  // A game that was not played leaves the player's trail and hearts alone.
  if (!taken) return;
  // A taken stake clears the trail or hearts progress unless that feature is held.
  if (!TrailHeld) CallTrailReset();
  if (!HeartsHeld) CallHeartsReset();
}

// Each frame of a stake the shell has not answered: the game waits, saying
// so on the message display, until the shell takes or refuses it, or the wait
// is given up (the link lost, "term", the program told to quit).
void AwaitStake() {
  // A negative answer means still pending, and the game stays in TAKE CREDIT. A missing cabinet
  // counts as answer 1, a refusal. Zero plays the game with the stake saved when it was deferred;
  // any positive answer refuses.
  CabinetInterface* c = Cabinet();
  const int answer = c != nullptr ? c->StakeAnswer() : 1;
  if (answer < 0) return;
  mainGame.stakeAwaited = false;
  if (answer == 0) {
    GameLog().Printf("TAKE CREDIT - STAKE TAKEN LATE\n");
    StakeTaken(mainGame.awaitedStake);
  } else {
    StakeRefused();
  }
  FinishTakeCredit(answer == 0);
}

// The first frame ends the feature holds, clears the cabinet's last win paid and the game win,
// then takes the stake. While a stake is awaited, later frames only call AwaitStake, so this setup
// is not repeated.
void TakeCreditState() {
  if (mainGame.stakeAwaited) {
    AwaitStake();
    return;
  }
  CallTrailEndHold();
  CallHeartsEndHold();
  if (CabinetInterface* c = Cabinet()) c->LastWinPaidClear();
  GameWin = 0;
  DashboardLamps();
  const Stake stake = TakeStake();
  if (stake == Stake::kAwaited) {
    // Cleared by AwaitStake once the shell answers.
    mainGame.stakeAwaited = true;
    GameLog().Printf("TAKE CREDIT - WAITING FOR THE SHELL\n");
    AlphaReset();
    AlphaFlashCentred("PLEASE WAIT", 3);
    return;
  }
  FinishTakeCredit(stake == Stake::kTaken);
}

// Exchanged and TrailEntryFlag are cleared before the spin, so later states read only this game's
// values. The stops come from the current reel set, and the games-played meter counts after the
// spin state is set.
void PredetState() {
  if (HoldsOffered) HoldStatistics();
  TrailHoldCount();
  HeartsHoldCount();
  Exchanged = false;
  TrailEntryFlag = false;
  PredetermineAndSpin(GetTargetStops(GetReelSetIndex()));
  GameState.Set(GS_SPIN);
  GameMeters().Increment(meter::kGamesPlayed);
  DashboardLamps();
  HoldLamps(false);
  GameLog().Printf("MAIN GAME - PREDET DONE\n");
  AlphaRefreshMeters();
}

void ReelsStoppedState() {
  // The next stops are committed once, on entry. They are then evaluated as CurrentStops.
  if (GameState.Entered()) CommitNextStops();
  GameState.Goto(GS_RESULT);
  ScreenLampOff(36);
  ScreenLampOff(24);
  EvaluateWin(CurrentStops);
  if (HasWin()) {
    HoldOfferWon = true;
    // Each win index has its own meter. WinIndex 3 increments meter kWinIndexBase + 3.
    GameMeters().Increment(static_cast<uint16_t>(meter::kWinIndexBase + WinIndex));
    CountLimitWin(0);
    return;
  }
  GameState.Goto(GS_HEARTS);
  // A losing game with a trail result counts in a held or not-held meter, with an extra meter for
  // trail result 2.
  const int trail = GetTrailFeature(CurrentStops);
  if (trail != 0) {
    if (IsAnyReelHeld()) {
      GameMeters().Increment(meter::kTrailNoWinHeld);
      if (trail == 2) GameMeters().Increment(meter::kTrail2NoWinHeld);
    } else {
      GameMeters().Increment(meter::kTrailNoWinNotHeld);
      if (trail == 2) GameMeters().Increment(meter::kTrail2NoWinNotHeld);
    }
  }
}

// The default is GS_RESULT. A trail position of 4, or of 9 or more, skips the nudge without
// marking it decided. Only a nonzero NudgeCheck sends the game to GS_NUDGE_NOW.
void NudgeCheckState() {
  GameState.Goto(GS_RESULT);
  if (mainGame.nudgeDecided || TrailPosition == 4 || TrailPosition >= 9) return;
  mainGame.nudgeDecided = true;
  if (NudgeCheck() != 0) GameState.Goto(GS_NUDGE_NOW);
}

void ResultState() {
  // A win not reached through the trail's board stops autoplay and goes to the exchange. A board
  // game's own win ends the game.
  if (HasWin() && !BoardFromTrail) {
    SetAutoplay(false);
    GameState.Goto(GS_EXCHANGE);
    return;
  }
  GameState.Goto(GS_GAME_END);
  if (HasWin()) return;
  // A losing game whose stops complete the hearts goes to punch pick. Otherwise a trail result
  // outside a board game starts the board.
  if (HeartsWouldComplete(CurrentStops, false)) {
    GameState.Goto(GS_PUNCH_PICK);
  } else if (!BoardFromTrail && GetTrailFeature(CurrentStops) != 0) {
    GameState.Goto(GS_BOARD_START);
  }
}

// A stored minimum of 0 counts as none yet, so the next pick replaces it. For example, with min 0,
// a pick of 150 sets 150, and a later pick of 80 sets 80.
void PunchPickDone() {
  MeterBank& meters = GameMeters();
  meters.Increment(meter::kPunchPicks);
  meters.Add(meter::kPunchPickTotal, WinValue);
  if (meters.Get(meter::kPunchPickMin) == 0 || WinValue < meters.Get(meter::kPunchPickMin)) {
    meters.Set(meter::kPunchPickMin, WinValue);
  }
  if (WinValue > meters.Get(meter::kPunchPickMax)) meters.Set(meter::kPunchPickMax, WinValue);
  GameState.Goto(GS_GAME_END);
}

// Ends every game. Autoplay stops without a stake, and money out takes GameWin. The cabinet gets
// BankAdd for a nonzero win and GameEnd with any win, including 0. GameWin is cleared only after
// these uses. A second game-exit check follows.
void TidyUpState() {
  static const int kTidyLamps[] = {102, 103, 104, 105, 107, 0};
  DashboardLamps();
  ScreenLampsOnList(kTidyLamps);
  if (IsAutoplay() && !StakeAvailable()) {
    GameLog().Printf("TIDY_UP - AUTOPLAY DISABLED DUE TO LACK OF CREDIT\n");
    SetAutoplay(false);
  }
  GameState.Goto(WAITFORCREDIT);
  mainGame.spaceStart = false;
  GameMeters().Add(meter::kMoneyOut, GameWin);
  mainGame.autoplayPause.Start(kAutoplayPauseSeconds);
  CabinetInterface* c = Cabinet();
  if (c != nullptr) {
    if (GameWin != 0) c->BankAdd(GameWin);
    c->GameEnd(GameWin);
  }
  SetBankCountUp(false, 0);
  GameWin = 0;
  if (CabinetGameExit()) {
    GameLog().Printf("Cab->GameExit #2\n");
    ExitRequested.store(true);
  }
}

// Sub-step 0 sets up the count and starts the looping sound. Sub-step 1 moves one step per timer
// expiry until nothing is left, then shows the full bank and stops the sound. Sub-step 2 and then
// the default case add two more frames before the reset to 0 and TIDY_UP.
void CountUpState(float dt) {
  mainGame.countUpTimer.TickRemaining(dt);
  switch (mainGame.countUpSubStep) {
    case 0:
      mainGame.countUpLeft = GameWin;
      SetBankCountUp(true, BankGet());
      PlaySound(countUpSound);
      SetSoundLooping(countUpSound, true);
      mainGame.countUpTimer.Start(kCountUpStepSeconds);
      mainGame.countUpSubStep = 1;
      AlphaShowMeters();
      break;
    case 1:
      if (!mainGame.countUpTimer.IsDone()) break;
      if (mainGame.countUpLeft > 0) {
        mainGame.countUpTimer.Restart();
        const int step = CountUpStep(mainGame.countUpLeft);
        // Clamps at zero. With 5 left, CountUpStep gives 10, so the count ends at 0 rather than
        // going negative.
        mainGame.countUpLeft = step > mainGame.countUpLeft ? 0 : mainGame.countUpLeft - step;
        // The separate win meter value falls by the same step, clamped at zero, and only while it
        // is nonzero.
        if (WinMeterValue != 0) WinMeterValue = WinMeterValue > step ? WinMeterValue - step : 0;
        // With a bank of 1000 and a win of 2350, the first step of 500 leaves 1850, so the bank
        // shows 1000 + 500 = 1500.
        SetBankCountUp(true, BankGet() + (GameWin - mainGame.countUpLeft));
        SetWinMeter(mainGame.countUpLeft);
        AlphaRefreshMeters();
      } else {
        SetBankCountUp(true, BankGet() + GameWin);
        SetWinMeter(0);
        mainGame.countUpSubStep = 2;
        StopSound(countUpSound);
      }
      break;
    case 2:
      mainGame.countUpSubStep = 3;
      break;
    default:
      mainGame.countUpSubStep = 0;
      GameState.Goto(TIDY_UP);
      break;
  }
}

// Play goes to open complete. Simulate hides sprites 44 and 45 and enters the simulation state.
void StartScreenClick(int x, int y) {
  if (IsButtonHit(kButtonPlay, x, y)) {
    GameState.Set(GS_OPEN_COMPLETE);
  } else if (IsButtonHit(kButtonSimulate, x, y)) {
    EnableSprite(44, false);
    EnableSprite(45, false);
    GameState.Set(GS_SIMULATION);
  }
}

// One state step per frame, chosen by the polled state. Update runs PerFrameWork after this.
void RunState(HWND window, float dt) {
  (void)window;
  switch (GameState.Poll()) {
    case GS_OPEN:
      // Game open runs unguarded: the zeroed state variable never reports
      // an entry into state 0.
      GameOpen();
      break;
    case GS_START_SCREEN:
      DashboardLamps();
      break;
    case GS_OPEN_COMPLETE:
      OpenComplete();
      break;
    case GS_SIMULATION:
      // Fast mode and the simulation stake are started and the game continues through open
      // complete, so simulated games pass through the same states as played ones.
      StartFastMode(100000);
      StartSimulationStake();
      GameState.Goto(GS_OPEN_COMPLETE);
      break;
    case GS_PRE_WAIT:
      GameState.Goto(WAITFORCREDIT);
      break;
    case WAITFORCREDIT:
      WaitForCreditState(dt);
      break;
    case WAITSTART:
      WaitStartState(dt);
      break;
    case GS_TAKE_CREDIT:
      TakeCreditState();
      break;
    case PREDET:
      PredetState();
      break;
    case GS_SPIN:
      if (RunReelSpin(dt)) GameState.Goto(GS_REELS_STOPPED);
      break;
    case GS_REELS_STOPPED:
      ReelsStoppedState();
      break;
    case GS_HEARTS:
      // On entry the hearts award is set from the hearts marks on the stops. When the feature
      // finishes, complete hearts go to punch pick and anything else goes to the trail.
      if (GameState.Entered()) CallHeartsSetAward(static_cast<int16_t>(CountHeartMarks(CurrentStops)));
      if (CallHeartsUpdate(dt)) GameState.Goto(CallHeartsComplete() ? GS_PUNCH_PICK : GS_TRAIL);
      break;
    case GS_TRAIL:
      if (GameState.Entered()) CallTrailSetAward(static_cast<int16_t>(CountTrailMarks(CurrentStops)));
      // The trail award comes from the trail marks. Finishing at position 4 enters the bonus; any
      // other position goes to the nudge check.
      if (CallTrailUpdate(dt)) GameState.Goto(TrailPosition == 4 ? GS_BONUS : GS_NUDGE_CHECK);
      break;
    case GS_BONUS:
      // The bonus repeats while there is no win and the trail stays at position 4. Goto to the
      // same state does not count as an entry.
      if (CallBonusUpdate(dt)) {
        if (HasWin()) {
          GameState.Goto(GS_RESULT);
        } else if (TrailPosition == 4) {
          GameState.Goto(GS_BONUS);  // again, without entry work
        } else {
          GameState.Goto(GS_NUDGE_CHECK);
        }
      }
      break;
    case GS_NUDGE_CHECK:
      NudgeCheckState();
      break;
    case GS_RESULT:
      ResultState();
      break;
    case GS_EXCHANGE:
      if (GameState.Entered()) {
        SetAutoplay(false);
        CallExchangeReset();
      }
      if (CallExchangeUpdate(dt)) GameState.Goto(Exchanged ? GS_BOARD_GAME : GS_GAME_END);
      break;
    case GS_BOARD_START:
      // Setting BoardFromTrail makes ResultState neither send the board's win to the exchange nor
      // start another board.
      BoardFromTrail = true;
      SetAutoplay(false);
      CallBoardStart();
      break;
    case GS_NUDGE_NOW:
      if (GameState.Entered()) NudgeFeature::Setup();
      // When the nudge ends, its outcome meters and limit check run. A nudge that left no win at
      // trail position 4 goes to the bonus instead of the result.
      if (NudgeFeature::Update(dt)) {
        GameState.Goto(GS_RESULT);
        NudgeOutcomeMeters();
        CountLimitWin(1);
        if (!HasWin() && TrailPosition == 4) GameState.Goto(GS_BONUS);
      }
      break;
    case GS_BOARD_GAME:
      if (CallBoardUpdate(dt)) GameState.Goto(GS_GAME_END);
      break;
    case GS_PUNCH_PICK:
      if (CallPunchPickUpdate(dt)) PunchPickDone();
      break;
    case GS_GAME_END:
      EndGameAccounting();
      // The game win is taken from WinValue here. Every finished game starts the autoplay pause,
      // and a zero win skips the win show and count-up.
      GameWin = WinValue;
      mainGame.autoplayPause.Start(kAutoplayPauseSeconds);
      GameState.Goto(GameWin != 0 ? GS_WIN_SHOW : TIDY_UP);
      break;
    case GS_WIN_SHOW:
      if (BigWin::Update(dt)) {
        // The count-up always starts from sub-step 0.
        GameState.Goto(GS_COUNT_UP);
        mainGame.countUpSubStep = 0;
      }
      break;
    case TIDY_UP:
      TidyUpState();
      break;
    case GS_COUNT_UP:
      CountUpState(dt);
      break;
    case GS_HELP:
      DashboardLamps();
      if (InfoPage::Update(dt)) {
        GameLog().Printf("EXIT FROM HELP SCREENS\n");
        GameState.Return(0);
      }
      break;
    case GS_EXIT:
      GameLog().Printf("GS_EXIT\n");
      // Posted on every frame the game stays in GS_EXIT.
      platform::PostQuitMessage(0);
      break;
    default:
      break;  // 1, 8, 20, 22, 28 and unknown numbers: only the per-frame work
  }
}

// The EXIT input is read every frame, and only a closed input while the EXIT lamp is lit requests
// the exit. A pending exit request forces GS_EXIT each frame, after the state step has run.
void PerFrameWork(float dt) {
  PollGameButtons();
  AlphaUpdate(dt);
  UpdateScreenLamps(dt);
  PayTableDisplay::Update(dt);
  // Read every frame, lit or not, so that a press made while EXIT was dark
  // is not taken later.
  const bool exitClosed = IsButtonInputClosed(kButtonExit);
  if (IsButtonLampOn(kButtonExit) && exitClosed) {
    GameLog().Printf("EXIT GAME - BUTTON PRESSED\n");
    ExitRequested.store(true);
  }
  if (ExitRequested.load()) {
    GameState.Goto(GS_EXIT);
    GameLog().Printf("EXIT GAME SET\n");
  }
}

}  // namespace

// Indexes 0 to 2 only; anything else gives nullptr.
const char* MainFontPath(int index) { return (index >= 0 && index < 3) ? kMainFontPaths[index] : nullptr; }

BffFont* GetMainGameFont(int index) { return (index >= 0 && index < 3) ? mainFonts[index] : nullptr; }

// Bigger amounts move in bigger steps: 6000 moves 1000, 5000 moves 500, exactly 1000 moves 100,
// 999 moves 20, and 100 or less moves 10. A win of 1200 counts 500 to 700, then thirty steps of 20
// to 100, then ten steps of 10.
int CountUpStep(int amountLeft) {
  if (amountLeft > 5000) return 1000;
  if (amountLeft > 1000) return 500;
  if (amountLeft == 1000) return 100;
  if (amountLeft > 100) return 20;
  return 10;
}

namespace MainGame {

// The state step comes first. Per-frame work and the exit check follow unless game open has
// stopped.
void Update(HWND window, float dt, float invDt) {
  (void)invDt;
  RunState(window, dt);
  // A game open that stopped has left nothing to run: the program is ending.
  if (GameOpenStopped()) return;
  PerFrameWork(dt);
}

// Which main-screen layers are drawn depends on the state. The default draws only while the main
// screen is shown. With two or more screens, screen 1 is drawn outside the simulation. Screen 0 is
// selected again at the end so later drawing lands on the main screen.
void Draw() {
  const int state = GameState.Poll();
  switch (state) {
    case GS_SIMULATION:
      StatsPage::Draw();
      break;
    case GS_PUNCH_PICK:
      CallPunchPickDraw();
      break;
    case GS_WIN_SHOW:
      DashboardDraw();
      DrawAlphaDisplay();
      break;
    case GS_SPIN:
      DashboardDraw();
      DrawAlphaDisplay();
      DemoMenu::Draw();
      break;
    case GS_NUDGE_NOW:
      DashboardDraw();
      DemoMenu::Draw();
      DrawAlphaDisplay();
      break;
    default:
      if (mainGame.mainScreenShown) {
        DashboardDraw();
        DrawAlphaDisplay();
        DemoMenu::Draw();
        CallTrailDrawHoldVideo();
      }
      break;
  }
  if (mainGame.mainScreenShown) {
    DrawScreenLamps(0);
    // The animation is drawn only in WAITFORCREDIT. DrawInsertCreditAnim also checks animShowing
    // and that the sprite exists.
    if (state == WAITFORCREDIT) DrawInsertCreditAnim();
  }
  if (GetScreenCount() >= 2 && state != GS_SIMULATION) {
    SelectScreen(1);
    if (state == GS_HELP) {
      InfoPage::Draw();
    } else if (mainGame.topScreenMode) {
      DrawReelLayer();
      DrawScreenLamps(1);
      PayTableDisplay::Draw();
    } else {
      DrawSideReels();
    }
    if (state == GS_BOARD_GAME) CallBoardDraw();
    SelectScreen(0);
  }
}

void OnClick(HWND window, int x, int y) {
  // Only clicks on the main screen window are handled.
  if (window != GetScreenWindow(0)) return;
  const int state = GameState.Poll();
  switch (state) {
    case GS_START_SCREEN:
      StartScreenClick(x, y);
      DemoMenu::Click(x, y);
      break;
    case WAITFORCREDIT:
    case WAITSTART:
      DemoMenu::Click(x, y);
      break;
    case GS_SIMULATION:
      SimulationClick(x, y);
      break;
    case GS_BOARD_GAME:
      CallBoardClick(x, y);
      break;
    case GS_PUNCH_PICK:
      CallPunchPickClick(x, y);
      break;
    case GS_HELP:
      InfoPage::Click(x, y);
      break;
    default:
      // State numbers of 33 or more raise a message box. Other unhandled states ignore the click.
      if (state >= 33) {
        char text[64];
        std::snprintf(text, sizeof text, "UNKNOWN STATE %d", state);
        platform::MessageBox(window, text, "Onclick Game state unknown", platform::MB_OK);
      }
      break;
  }
}

// Arrow keys adjust the offsets in any state. Outside the two waiting states, SPACE cancels a
// counted autoplay or slam-stops spinning reels, and A cancels autoplay. While waiting, SPACE
// marks a space start, A toggles autoplay with a count of 10000, C and R work only in demo mode,
// and S steps the stake.
void OnKey(int key) {
  CabinetInterface* c = Cabinet();
  const bool waiting = GameState.Is(WAITFORCREDIT) || GameState.Is(WAITSTART);
  switch (key) {
    case VK_LEFT:
      --InfoTestOffsetX;
      return;
    case VK_RIGHT:
      ++InfoTestOffsetX;
      return;
    case VK_UP:
      --InfoTestOffsetY;
      return;
    case VK_DOWN:
      ++InfoTestOffsetY;
      return;
    default:
      break;
  }
  if (!waiting) {
    if (key == VK_SPACE) {
      if (GetAutoplayCount() > 0 && BankCounterPlay()) {
        SetAutoplay(false);
        SetAutoplayCount(0);
      } else {
        GameLog().Printf("KEYBOARD PRESS - SPACE = SLAM STOP\n");
        if (GameState.Is(GS_SPIN)) SlamStopSpinningMainReels();
      }
    } else if (key == 'A' && IsAutoplay()) {
      GameLog().Printf("KEYBOARD PRESS - A = AUTOPLAY CANCELLED\n");
      SetAutoplay(false);
    }
    return;
  }
  switch (key) {
    case VK_SPACE:
      if (StakeAvailable()) {
        GameLog().Printf("KEYBOARD PRESS - SPACE = GAME STARTED\n");
        mainGame.spaceStart = true;
        // SPACE also switches autoplay on when a count is left and BankCounterPlay agrees.
        if (GetAutoplayCount() > 0 && BankCounterPlay()) SetAutoplay(true);
      }
      break;
    case 'A':
      if (IsAutoplay()) {
        GameLog().Printf("KEYBOARD PRESS - A = AUTOPLAY CANCELLED\n");
        SetAutoplay(false);
      } else {
        GameLog().Printf("KEYBOARD PRESS - A = AUTOPLAY STARTED\n");
        SetAutoplay(true);
        SetAutoplayCount(10000);
      }
      break;
    // The two money keys go into the win the next "endp?" reports: a test
    // cabinet's only, never a player's.
    case 'C':
      if (!DemoMode()) break;
      GameLog().Printf("KEYBOARD PRESS - C = \xA3" "20 CASH ADDED TO BANK\n");
      if (c != nullptr) c->BankAdd(2000);
      break;
    case 'R':
      if (!DemoMode()) break;
      GameLog().Printf("KEYBOARD PRESS - R = BANK CLEARED\n");
      // Adding the negative balance empties the bank. A bank of 2500 gets BankAdd(-2500) and ends
      // at 0.
      if (c != nullptr) c->BankAdd(-c->BankGet());
      break;
    case 'S':
      GameLog().Printf("KEYBOARD PRESS - S = STAKE CHANGED\n");
      NextStake();
      break;
    default:
      TracePrintf("Key = %x\n", key);
      break;
  }
}

// Resets autoplay, the pay table display and the meters. The fonts, count-up sound and sprite 45
// are loaded here and live until Close. Cabinet buttons are bound last.
void Open() {
  GameLog().Printf("GAME OPEN - V%s E=%s\n", kGameVersion, ExitRequested.load() ? "YES" : "NO");
  if (DemoMode()) Cabinet()->LastWinPaidClear();
  SetAutoplayCount(0);
  PayTableDisplay::Reset();
  GameMeters().Reset();
  for (int i = 0; i < 3; ++i) mainFonts[i] = new BffFont(kMainFontPaths[i]);
  countUpSound = LoadSound("Sounds\\CountUp.wav");
  LoadSprite(45);
  BindCabinetButtons();
  GameLog().Printf("MAIN GAME OPEN - COMPLETE\n");
  GameLog().Printf("EXIT = %s\n", ExitRequested.load() ? "YES" : "NO");
}

// Releases what Open loaded, nulling the sound id and each font pointer, then frees everything
// else with FreeAll.
void Close() {
  ReleaseSound(countUpSound);
  countUpSound = 0;
  for (BffFont*& font : mainFonts) {
    delete font;
    font = nullptr;
  }
  FreeAll();
}

}  // namespace MainGame

// Value 0 switches the lamp off and 1 on. Values 2 to 6 flash it with index value - 2, so 4 gives
// LampFlash(output, 2). Any other value, or a missing cabinet, changes nothing.
void ButtonLampOutput(int output, int value) {
  CabinetInterface* c = Cabinet();
  if (c == nullptr) return;
  if (value == 0) {
    c->LampOff(output);
  } else if (value == 1) {
    c->LampOn(output);
  } else if (value >= 2 && value <= 6) {
    c->LampFlash(output, value - 2);
  }
}

// Reads as open when there is no cabinet.
bool ButtonInputRead(int input) {
  CabinetInterface* c = Cabinet();
  return c != nullptr && c->SwitchRead(input);
}

void SetMainScreenShown(bool shown) {
  mainGame.mainScreenShown = shown;
  // Sprite 0 is enabled or disabled together with the flag.
  EnableSprite(0, shown);
}
bool IsMainScreenShown() { return mainGame.mainScreenShown; }
void SetTopScreenMode(bool on) { mainGame.topScreenMode = on; }
bool IsTopScreenMode() { return mainGame.topScreenMode; }

// Picks a random direction on each axis and a random start scaled to the 1920 by 1080 window. A
// start past the sprite's limit turns back on the first step in that direction.
void InitInsertCreditAnim() {
  Random& random = GameRandom();
  mainGame.animRight = random.RandomInt(2) != 0;
  mainGame.animDown = random.RandomInt(2) != 0;
  mainGame.animX = static_cast<int>(random.RandomReal(1920));
  mainGame.animY = static_cast<int>(random.RandomReal(1080));
}

void DrawInsertCreditAnim() {
  if (mainGame.animShowing && GetSprite(mainGame.animSprite) != nullptr) DrawSprite(mainGame.animSprite, mainGame.animX, mainGame.animY);
}

void ClearInsertCreditAnim() { mainGame.animShowing = false; }
bool IsInsertCreditAnimShowing() { return mainGame.animShowing; }
int GetInsertCreditSprite() { return mainGame.animSprite; }
void GetInsertCreditPosition(int* x, int* y) {
  if (x != nullptr) *x = mainGame.animX;
  if (y != nullptr) *y = mainGame.animY;
}

// Puts back a default main-game state and state variable and clears the exit request and the test
// offsets. The fonts and count-up sound are left as they are.
void ResetMainGameForTest() {
  mainGame = {};
  GameState = StateVar();
  ExitRequested.store(false);
  InfoTestOffsetX = InfoTestOffsetY = 0;
}
