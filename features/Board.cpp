// The board game of main state 23: the ring walk, the ladders and counters,
// the collect options, the special squares and the board's accounting.
#include "features/Board.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cabinet/CabinetInterface.h"
#include "engine/FastMode.h"
#include "engine/GameTimer.h"
#include "engine/Log.h"
#include "engine/Meters.h"
#include "engine/Random.h"
#include "engine/Sound.h"
#include "engine/TouchButtons.h"
#include "features/BoardBudget.h"
#include "features/FeatureSounds.h"
#include "features/FeatureTable.h"
#include "features/PrizeFight.h"
#include "features/Streak.h"
#include "features/Trail.h"
#include "features/RefDecision.h"
#include "game/AlphaMessages.h"
#include "game/ArtLayout.h"
#include "game/Dashboard.h"
#include "game/GameBitmaps.h"
#include "game/GameOpen.h"
#include "game/Holds.h"
#include "game/LampGroups.h"
#include "game/LampShow.h"
#include "game/MainGame.h"
#include "game/NudgeAnalysis.h"
#include "game/NudgeFeature.h"
#include "game/Pools.h"
#include "game/Reels.h"
#include "game/ScreenLamps.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"
#include "game/CabinetQueries.h"

// --- Board counters -----------------------------------------------------------
int16_t BoardPosition = 2;
int32_t CashLadderPos = 0;
int32_t FeatureLadderPos = 0;
int32_t BoardBelts = 0;
int32_t BoardHearts = 0;
int16_t BoardKeys = 0;
// While 1, the first special square reached shows LOW BLOW instead of its own effect. Reset sets
// it back to 1, and MovingStep clears it once a move ends past square 6.
int16_t LowBlowPending = 1;
// Added to the cash rung's value to form PRIZE PURSE's target in PurseEntry.
int32_t PurseAmount = 0;

namespace {

// --- Tables -------------------------------------------------------------------
const int32_t BoardStartPrizes[18] = {0,    40,   100,  140,  240,  360,  500,  500,  800,
                                      1000, 1200, 1600, 2000, 2500, 5000, 7500, 10000, 10000};
// Indexed by option index and used by CycleOptions as the display timer's length. Index 4 has 0.
const float BoardOptionTimes[5] = {1.5f, 1.5f, 1.5f, 0.8f, 0.0f};
// Each text is 16 characters, the width the display shows.
const char* const BoardOptions[5] = {"GAMBLE FOR MORE ", "   TAKE CASH    ", "     NUDGES     ",
                                     "  EXCHANGE FOR  ", "   VOVUR ODORE  "};
const char* const TitleShotTexts[3] = {"PRIZE PURSE", "KNOCKED OUT", "CARRY ON"};
// The skill stop's runs: from home out to endA or endB and back.
struct SkillStopRecord {
  int16_t home, endA, endB, direction;
};
// Indexed by the skill square's value clamped to 0..3. Reaching endA or endB reverses the walk.
// For {7, 12, 2, -1} started at 7, the walk goes down to 2, back up past 7 to 12, and down again.
const SkillStopRecord SkillStopTable[4] = {{1, 6, 20, 1}, {7, 12, 2, -1}, {13, 18, 8, -1}, {19, 24, 14, -1}};
// The first pass lights one pair per 0.05 s, working outwards from 14 to 2. The second pass turns
// the same pairs off in the same order. {14, 14} and {2, 2} name a single square twice.
const int16_t BoardIntroPairs[13][2] = {{14, 14}, {13, 15}, {12, 16}, {11, 17}, {10, 18}, {9, 19}, {8, 20},
                                        {7, 21},  {6, 22},  {5, 23},  {4, 24},  {3, 1},   {2, 2}};

// Value 6 has no name; Update lets it idle. Value 0, value 33 and any value above 34 run
// InitState.
enum BoardStates {
  kInit = 0, kEntry = 1, kIntro = 2, kNudgePredet = 3, kLanded = 4, kChoice = 5, kSpin = 7,
  kSpinning = 8, kMoving = 9, kTakeCash = 10, kFeature = 11, kVovurOdore = 12, kAddingCash = 13,
  kAddingFeature = 14, kPurse = 15, kKey = 16, kNudges = 17, kWinSpins = 18, kHeart = 19, kBelt = 20,
  kSkillStop = 21, kSkillSettle = 22, kDoor = 23, kSpecial = 24, kRefDecision = 25, kLowBlow = 26,
  kOut = 27, kTitleShot = 28, kTitleResult = 29, kExtraLife = 30, kTakeNudges = 31, kTakeWinSpins = 32,
  kInitAgain = 33, kEnd = 34,
};

constexpr int kButtonVovurOdore = 8;
constexpr int kButtonFeature = 11;
constexpr int kButtonNudges = 12;
constexpr int kButtonWinSpins = 13;
// The seven buttons that ShowButtons lights, shows and hides together.
constexpr int kBoardButtons[7] = {kButtonStart, kButtonVovurOdore, kButtonCollect, kButtonTake1,
                                  kButtonFeature, kButtonNudges, kButtonWinSpins};
constexpr uint16_t kRefLamp = 13;
constexpr uint16_t kHiLamp = 100, kLoLamp = 101;
constexpr int kLampRate = 1;
// If the YOU'RE OUT lamp show has not finished within this many seconds, OutStep stops it early.
constexpr float kOutShowTimeOut = 10.0f;

// The order must match kSoundNames; kSoundCount sizes both arrays.
enum SoundIndex {
  kSndMove, kSndNudgeAdd, kSndAddLife, kSndPotAdd, kSndExtraLife, kSndChest, kSndCutlass, kSndLowBlow,
  kSndEpicBattle, kSndAllOver, kSndIntro, kSndMusic, kSndSpin, kSndStep, kSndTitleCycle, kSndTitleFall,
  kSoundCount,
};
const char* const kSoundNames[kSoundCount] = {
    "Sounds\\brdmove.wav",   "Sounds\\NudgeAdd.wav",  "Sounds\\AddLife.wav",
    "Sounds\\potadd.wav",    "Sounds\\ExtraLife.wav", "Sounds\\chesticon.wav",
    "Sounds\\cutlass.wav",   "Sounds\\DoublePunch.wav", "Sounds\\Vocals\\ItsAnEpicBattle.wav",
    "Sounds\\Vocals\\ItsAllOver01.wav", kBoardIntroVocal, "Sounds\\FeatureBoard.wav",
    "Sounds\\brdspin.wav",   "Sounds\\brdstep.wav",   "Sounds\\Bonus01.wav",
    "Sounds\\Fall01.wav"};
SoundId sounds[kSoundCount] = {};
const SoundList soundList = {kSoundNames, sounds, kSoundCount};

// --- Module state -------------------------------------------------------------
// One board's state; a reset assigns a fresh one. The sound ids above live
// from game open to close and stay outside it.
struct BoardRun {
  // The board's state machine. Update hands each value to its step function.
  StateVar state;
  GameTimer stateTimer;
  GameTimer optionTimer;
  GameTimer cycleTimer;       // NUDGES, WIN SPINS, TITLE SHOT
  GameTimer optionTextTimer;  // the NUDGES option's text
  // Move's own sub-state: 0 starts the move, 1 lights the path out, anything higher walks it again
  // and turns the path off.
  StateVar moveState;

  // The ring step Move adds per square. Reset puts it back to 1.
  int16_t moveDirection = 1;
  int32_t startPrize = 0;  // the exchange's start prize, kept as a floor
  // Counted once per SpinStep; End adds it to the meters and counts it in one length bucket.
  int boardThrows = 0;     // hi-lo spins of this board

  // The ladder addition running (AddCash / AddFeature).
  LampStack ladderStack;
  // Rungs the running addition climbs. They are applied only when its lamp stack has no lamp still
  // moving.
  int ladderSteps = 0;

  // The move.
  int movesLeft = 0;
  int16_t pathStart = 0;
  // The square Move's first pass ended on, where the second pass stops.
  int16_t landing = 0;

  // The intro.
  bool introArmed = true;
  // When true, the next Intro call sets the intro up instead of stepping it. Reset rearms it.
  int introStep = 0;
  AlphaEffect introEffect = {};
  AlphaEffect lowBlowEffect = {};

  // The option cycle.
  int optionIndex = 4;
  int optionRecorded = 4;
  // Set on entering the choice so the next CycleOptions call advances at once, whatever the timer
  // holds.
  bool optionRefresh = false;
  // FormatNudgeWin writes at most 16 characters and the terminating zero.
  char nudgeText[32] = {};

  // Counted additions (nudges, win spins) and PRIZE PURSE.
  int addLeft = 0;
  bool purseToFeature = false;
  int purseSteps = 0;

  // The skill stop.
  SkillStopRecord skillRecord = {};
  int16_t skillDirection = 1;
  bool skillReturning = false;
  // The square lit while SkillSettle walks from the run's home to the stopped square.
  int16_t walker = 0;
  int16_t walkerDirection = 1;

  // TITLE SHOT.
  int titleShown = 0;
};
// The single live board. ResetForTest replaces it with a fresh BoardRun.
BoardRun board;

// The press codes of the board's buttons, 0 for none.
int PressCode(int button) {
  // COLLECT and TAKE both take the cash, and START spins. Any other button maps to 0, which
  // Pressed ignores.
  switch (button) {
    case kButtonCollect:
    case kButtonTake1: return kBoardTakeCash;
    case kButtonStart: return kBoardSpin;
    case kButtonVovurOdore: return kBoardVovurOdore;
    case kButtonFeature: return kBoardFeature;
    case kButtonNudges: return kBoardNudges;
    case kButtonWinSpins: return kBoardWinSpins;
    default: return 0;
  }
}

int JackpotValue() { return cabinet_query::JackpotValue(10000); }

void Play(SoundIndex i) {
  // Fast mode plays nothing through this helper; the music calls elsewhere check fast mode
  // themselves.
  if (!IsFastMode()) PlaySound(sounds[i]);
}

int16_t Wrap(int square) {
  // Squares run from 1 to SquareCount. The second modulus wraps negative values: square 0 gives
  // SquareCount, and SquareCount + 1 gives 1.
  const int m = ((square - 1) % Board::SquareCount + Board::SquareCount) % Board::SquareCount;
  return static_cast<int16_t>(m + 1);
}

void SquareOn(int square) {
  // Squares outside 1..SquareCount are ignored by these three lamp helpers.
  if (square >= 1 && square <= Board::SquareCount) LampGroup::On(BoardPathLamps, square);
}
void SquareOff(int square) {
  if (square >= 1 && square <= Board::SquareCount) LampGroup::Off(BoardPathLamps, square);
}
void SquareFlash(int square, int rate) {
  if (square >= 1 && square <= Board::SquareCount) LampGroup::Flash(BoardPathLamps, square, rate);
}

const BoardSquare& Square(int square) {
  // A square outside 1..SquareCount reads BoardSquares[0] instead.
  return BoardSquares[square >= 1 && square <= Board::SquareCount ? square : 0];
}

void CountLimitMeter() {
  GameMeters().Increment(IsJackpotReleased() ? 329 : 318);
}

// The meters of a prize taken: type t ('c', 'f', 'b', 'n', 'w'), worth value.
void BookPrize(char t, int32_t value) {
  MeterTopGame(meter::kBoardAwardBase, t, 1);
  MeterTopGame(meter::kBoardAwardValueBase, t, value);
  if (value > BoardBudget) {
    MeterTopGame(meter::kBoardAwardOverBudgetBase, t, 1);
    MeterTopGame(meter::kBoardOverBudgetAmountBase, t, value - BoardBudget);
  }
  if ((t == 'c' || t == 'f') && value >= PayoutLimit) CountLimitMeter();
}

// The text goes in as the argument of "%s", so a '%' in it is printed as it stands.
void ShowText(const char* text) { AlphaPrintCentred("%s", text); }

void IntroLamps() {
  LampGroup::Off(BoardSpareLamps, -1);
  LampGroup::Off(BoardPathLamps, -1);
  LampGroup::Off(BeltLamps, -1);
  SetLampOff(kHiLamp);
  SetLampOff(kLoLamp);
  // A board entered from the trail keeps its ladder and heart lamps lit.
  if (!BoardFromTrail) {
    LampGroup::Off(CashLadderLamps, -1);
    LampGroup::Off(FeatureLadderLamps, -1);
    LampGroup::Off(BoardHeartLamps, -1);
  }
  ReelWindowLampsOn();
  SetLampOn(kRefLamp);
}

// The board intro: true once both passes over the pairs are done.
bool Intro(float dt) {
  // The arming call only sets the intro up and returns false; stepping begins on the next call.
  if (board.introArmed) {
    board.introArmed = false;
    GameLog().Printf("BOARD INTRO VIS - INIT\n");
    IntroLamps();
    board.introEffect = {};
    board.introEffect.text = "  SECONDS OUT! ";
    board.introEffect.stepTime = 0.05f;
    GameAlphaDisplay.StartEffect(8, &board.introEffect);
    GameLog().Printf("BOARD INTRO VIS - INIT DONE\n");
    board.introStep = 0;
    board.stateTimer.Start(0.05f);
    return false;
  }
  board.stateTimer.Tick(dt);
  if (!board.stateTimer.IsDone()) return false;
  board.stateTimer.Restart();
  // 26 steps, 13 lighting and 13 clearing, at 0.05 s each, then the current square is lit and the
  // intro reports done.
  if (board.introStep < 26) {
    const int16_t* pair = BoardIntroPairs[board.introStep % 13];
    if (board.introStep < 13) {
      SquareOn(pair[0]);
      SquareOn(pair[1]);
    } else {
      SquareOff(pair[0]);
      SquareOff(pair[1]);
    }
    ++board.introStep;
    return false;
  }
  SquareOn(BoardPosition);
  GameLog().Printf("BOARD INTRO VIS - COMPLETE\n");
  return true;
}

void Reset() {
  for (int reel = 0; reel < 4; ++reel) HoldFlags[reel] = 0;
  GenerousBoard = false;
  BoardOverBudget = false;
  BoardOver = false;
  BoardKeys = 0;
  BoardNudges = 0;
  BoardWinSpins = 0;
  BoardHearts = 0;
  CashLadderPos = 0;
  FeatureLadderPos = 0;
  // With SaffroForce the belts start full, so HasPrizeFight is true from the board's first choice.
  BoardBelts = SaffroForce ? kBoardBeltTop : 0;
  BoardPosition = 2;
  board.moveDirection = 1;
  ShowBoardCounters(true);
  CurrentFeature = -1;
  GameMeters().Increment(meter::kBoardEntered);
  // A board entered from the trail starts with nothing; from the exchange,
  // with the prize of the rung exchanged.
  const int index = BoardFromTrail ? 0 : ExchangeRung;
  WinMeterValue = index > 0 && index < 18 ? BoardStartPrizes[index] : 0;
  while (WinMeterValue > 500 && WinMeterValue >= PayoutLimit) WinMeterValue -= 500;
  board.startPrize = WinMeterValue;
  DrawBoardBudget();
  WinValue = 0;
  WinIndex = 0;
  ButtonPressed = kBoardNoPress;
  LowBlowPending = 1;
  board.introArmed = true;
  board.boardThrows = 0;
  board.optionIndex = 4;
  board.optionRecorded = 4;
  // Started at 0, so the first CycleOptions call finds the timer done.
  board.optionTimer.Start(0.0f);
}

// The ladder additions share one body.
bool AddToLadder(float dt, int n, bool start, bool cash) {
  const LampGroup& group = cash ? CashLadderLamps : FeatureLadderLamps;
  int32_t& position = cash ? CashLadderPos : FeatureLadderPos;
  if (start) {
    board.stateTimer.Start(0.02f);
    ShowText(cash ? "ADD CASH" : "ADD FEATURE");
    board.ladderSteps = n;
    LampStack::Start(board.ladderStack, group, position, n, 0x12, 0);
    Play(kSndPotAdd);
    return false;
  }
  board.stateTimer.Tick(dt);
  // Between timer ticks the count of lamps still in flight is read without stepping, so the
  // addition cannot finish early.
  int16_t moving = static_cast<int16_t>(board.ladderStack.count - board.ladderStack.arrived);
  if (board.stateTimer.IsDone()) {
    board.stateTimer.Restart();
    moving = LampStack::Step(board.ladderStack);
  }
  if (moving > 0) return false;
  if (cash) {
    position = std::min(position + std::max(board.ladderSteps, 0), kCashLadderTop);
    Board::SetCashPrize();
  } else {
    position = std::min(position + std::max(board.ladderSteps, 0), kFeatureLadderTop);
    // Reaching the feature ladder's top sets the win to the jackpot value and ends the board.
    if (position >= kFeatureLadderTop) {
      WinMeterValue = JackpotValue();
      BoardOver = true;
      GameMeters().Increment(meter::kBoardMaxWin);
    }
    // The feature run later is the one for the rung below the new position.
    if (position > 0) ChooseFeature(static_cast<int16_t>(position - 1));
  }
  return true;
}

// --- The options -------------------------------------------------------------
bool OptionAvailable(int i) {
  // 0, GAMBLE FOR MORE, is always offered. 1 needs a win on the meter, and 2 needs usable nudges.
  // 3 and 4 both need the belts to be full.
  switch (i) {
    case 0: return true;
    case 1: return WinMeterValue > 0;
    case 2: return Board::NudgesAvailable();
    default: return Board::HasPrizeFight();
  }
}

void NudgeWinOption(float dt, bool first) {
  // After the first call only the text timer ticks; the formatted text stays on the display.
  if (!first) {
    board.optionTextTimer.Tick(dt);
    return;
  }
  Board::FormatNudgeWin(NudgePrize(BoardNudges), board.nudgeText, sizeof board.nudgeText);
  AlphaReset();
  ShowText(board.nudgeText);
  board.optionTextTimer.Start(3.0f);
}

void CycleOptions(float dt) {
  board.optionTimer.Tick(dt);
  // While the timer runs and no refresh is asked for, nothing advances.
  if (!board.optionTimer.IsDone() && !board.optionRefresh) {
    if (board.optionIndex == 2) NudgeWinOption(dt, false);
    return;
  }
  board.optionRefresh = false;
  // The timer is restarted only when the index differs from the one last recorded, using that
  // index's time.
  if (board.optionIndex != board.optionRecorded) {
    TracePrintf("%d\n", board.optionIndex);
    board.optionTimer.Start(BoardOptionTimes[board.optionIndex]);
    board.optionRecorded = board.optionIndex;
  }
  // Option 0 is always available, so this search stops within five steps.
  for (int step = 0; step < 5; ++step) {
    board.optionIndex = (board.optionIndex + 1) % 5;
    if (OptionAvailable(board.optionIndex)) break;
  }
  if (board.optionIndex == 2) {
    NudgeWinOption(0.0f, true);
  } else {
    ShowText(BoardOptions[board.optionIndex]);
  }
}

// Before a prize is taken: the lamps of everything else go off.
void OptionLamps(int mode) {
  // Modes by caller: 0 feature or fight, 1 cash, 2 nudges, 3 win spins. Mode 0 keeps the feature
  // ladder showing up to the current feature. In mode 0 the reel window and cash ladder stay lit
  // only for feature 3, and in mode 2 the reel window stays lit.
  if (mode == 0) {
    LampGroup::ShowLadder(FeatureLadderLamps, CurrentFeature + 1, 0x551, kLampRate);
  } else {
    LampGroup::Off(FeatureLadderLamps, -1);
  }
  if (mode == 2) LampGroup::Off(CashLadderLamps, -1);
  if (mode == 1 || mode == 3 || (mode == 0 && CurrentFeature != 3)) {
    LampGroup::Off(ReelWindowLamps, -1);
    LampGroup::Off(CashLadderLamps, -1);
  }
  LampGroup::Off(BoardHeartLamps, -1);
  LampGroup::Off(BoardPathLamps, -1);
  SetLampOff(kRefLamp);
}

void PressesOnly(int button, int phase) {
  Board::ShowButtons(false);
  ShowButton(button);
  // A negative phase lights the button steadily; any other phase flashes it.
  if (phase < 0) {
    SetButtonLampOn(button);
  } else {
    SetButtonLampFlash(button, phase);
  }
}

// --- The move ----------------------------------------------------------------
bool Move(float dt) {
  // For example, a move from square 5 that reads 3 lights 6, 7 and 8 and records 8 as the landing.
  // It then puts the position back at 5 and walks again, turning off 5, 6 and 7, leaving only 8
  // lit.
  switch (board.moveState.Poll()) {
    case 0:
      // The step count is the hi-lo reel's symbol at the current stop.
      board.movesLeft = GetSymbol(CurrentStops, SymbolStrips, kHiloReel);
      board.pathStart = BoardPosition;
      board.stateTimer.Start(0.04f);
      ShowText("MOVING");
      board.moveState.Goto(1);
      return false;
    case 1:
      board.stateTimer.Tick(dt);
      if (!board.stateTimer.IsDone()) return false;
      board.stateTimer.Restart();
      if (board.movesLeft > 0) {
        BoardPosition = Wrap(BoardPosition + board.moveDirection);
        SquareOn(BoardPosition);
        --board.movesLeft;
      }
      if (board.movesLeft <= 0) {
        board.landing = BoardPosition;
        BoardPosition = board.pathStart;
        board.moveState.Goto(2);
      }
      return false;
    default:
      // Checked before the timer, so a zero-step move ends on its next call without waiting.
      if (BoardPosition == board.landing) {
        board.moveState.Goto(0);
        return true;
      }
      board.stateTimer.Tick(dt);
      if (!board.stateTimer.IsDone()) return false;
      board.stateTimer.Restart();
      SquareOff(BoardPosition);
      BoardPosition = Wrap(BoardPosition + board.moveDirection);
      if (BoardPosition == board.landing) {
        SquareOn(board.landing);
        board.moveState.Goto(0);
        return true;
      }
      return false;
  }
}

void StartSpin() {
  FoldHiloReelSteps();
  // The hi-lo reel's hold is cleared before it spins.
  HoldFlags[kHiloReel] = 0;
  StartHiloReelSpin(GetTargetStops(kReelsHilo), kReelsHilo);
  HiloSpinRequest = true;
  Play(kSndSpin);
  board.state.Goto(kSpinning);
}

// --- States --------------------------------------------------------------------
void InitState() {
  GameLog().Printf("BOARD INIT\n");
  Reset();
  // From the trail, the trail's entry animation runs first; from the exchange, the trail lamps go
  // off and the intro follows at once.
  if (BoardFromTrail) {
    board.state.Goto(kEntry);
  } else {
    LampGroup::Off(TrailLamps, -1);
    board.state.Goto(kIntro);
  }
}

void LandedState(bool entered) {
  const BoardSquare& square = Square(BoardPosition);
  const char type = static_cast<char>(square.type);
  // The landing is metered on the entry frame only. Key and door squares have no meter offset, so
  // MeterTopGame logs an error for them.
  if (entered) {
    GameLog().Printf("BS_UPDATE_POS - meter top game - path = %d, type = %c \n", BoardPosition, type);
    MeterTopGame(meter::kBoardLandingBase, type, 1);
  }
  switch (type) {
    case 'c':
      // The addition starts here; AddingStep continues it in the next state.
      Board::AddCash(0.0f, square.value, true);
      board.state.Goto(kAddingCash);
      break;
    case 'f':
      Board::AddFeature(0.0f, square.value, true);
      Board::PauseMusic();
      board.state.Goto(kAddingFeature);
      break;
    case 'n': board.state.Goto(kNudges); break;
    case 'w': board.state.Goto(kWinSpins); break;
    case 'e': board.state.Goto(kHeart); break;
    case 'b': board.state.Goto(kBelt); break;
    case 's': board.state.Goto(kSkillStop); break;
    case 'k': board.state.Goto(kKey); break;
    case 'h':
      Board::PauseMusic();
      board.state.Goto(kSpecial);
      break;
    case 'd':
      // A door: with three keys the board starts again.
      board.state.Goto(BoardKeys >= kBoardKeyTop ? kDoor : kChoice);
      break;
    default: board.state.Goto(kChoice); break;
  }
}

void ChoiceState(float dt, bool entered) {
  if (entered) {
    // A board already over skips the choice and ends.
    if (BoardOver) {
      board.state.Goto(kEnd);
      return;
    }
    if (IsFastMode()) {
      // In fast mode the choice is picked on entry, with no music and no buttons.
      ButtonPressed = BoardAutoChoice();
    } else {
      // Paused music resumes; music that is not playing starts. Prize paths only pause it, so this
      // carries on where it stopped.
      if (!IsSoundPlaying(sounds[kSndMusic]) || IsSoundPaused(sounds[kSndMusic])) {
        SetSoundLooping(sounds[kSndMusic], true);
        if (IsSoundPaused(sounds[kSndMusic])) {
          ResumeSound(sounds[kSndMusic]);
        } else {
          PlaySound(sounds[kSndMusic]);
        }
      }
      board.optionRefresh = true;
      SquareFlash(BoardPosition, 1);
      Board::ShowButtons(true);
      ButtonPressed = kBoardNoPress;
    }
  }
  // Presses arrive through Board::Pressed, which sets ButtonPressed, and are acted on here each
  // frame.
  switch (ButtonPressed) {
    case kBoardNoPress: CycleOptions(dt); break;
    case kBoardTakeCash: board.state.Goto(kTakeCash); break;
    case kBoardSpin: board.state.Goto(kSpin); break;
    case kBoardVovurOdore:
      AlphaReset();
      board.state.Goto(kVovurOdore);
      break;
    case kBoardWinSpins:
      AlphaReset();
      board.state.Goto(kTakeWinSpins);
      break;
    case kBoardNudges:
      AlphaReset();
      board.state.Goto(kTakeNudges);
      break;
    case kBoardFeature:
      AlphaReset();
      board.state.Goto(kFeature);
      break;
    default: break;
  }
}

void TakePrizeEntry() {
  Board::PauseMusic();
  Board::ShowButtons(false);
  // The win meter is cleared and the board marked over before the prize runs; the prize sets the
  // win itself.
  WinMeterValue = 0;
  BoardOver = true;
}

// Nudges and win spins added one at a time.
void CountedEntry(int32_t count, const char* text, bool nudges) {
  // A full counter adds nothing, and the board goes straight back to the choice.
  if (count >= kBoardCounterTop) {
    board.state.Goto(kChoice);
    return;
  }
  board.stateTimer.Start(1.0f);
  const int value = Square(BoardPosition).value;
  // A square value of 0 draws a nudge count, or gives one win spin. The text adds an S when more
  // than one will be added.
  board.addLeft = value != 0 ? value : (nudges ? DrawNudgeCount() : 1);
  AlphaPrintCentred("%s%s", text, board.addLeft == 1 ? "" : "S");
}

void CountedStep(float dt, bool nudges) {
  board.stateTimer.Tick(dt);
  // The first unit is added after 1 s and each later one after 0.2 s.
  if (!board.stateTimer.IsDone()) return;
  const bool before = Board::NudgesAvailable();
  if (nudges) {
    Board::AddNudge();
  } else {
    Board::AddWinSpin();
  }
  --board.addLeft;
  const int32_t count = nudges ? BoardNudges : BoardWinSpins;
  // Units left over when the counter reaches its top are dropped. For example, 3 to add with the
  // counter one below the top adds one.
  if (board.addLeft > 0 && count < kBoardCounterTop) {
    board.stateTimer.Start(0.2f);
    return;
  }
  board.state.Goto(kChoice);
  // When nudges have just become usable, index 1 makes the cycle show NUDGES (index 2) next.
  if (nudges && !before && Board::NudgesAvailable()) {
    // The option cycle shows NUDGES next.
    board.optionIndex = 1;
  }
}

void LadderAwardEntry(bool heart) {
  const int32_t count = heart ? BoardHearts : BoardBelts;
  const int32_t top = heart ? kBoardHeartTop : kBoardBeltTop;
  const LampGroup& group = heart ? BoardHeartLamps : BeltLamps;
  // A full ladder adds nothing, and the board goes back to the choice.
  if (count >= top) {
    board.state.Goto(kChoice);
    return;
  }
  board.stateTimer.Start(1.5f);
  if (heart) {
    Board::AddHeart();
  } else {
    Board::AddBelt();
  }
  const int32_t now = heart ? BoardHearts : BoardBelts;
  LampGroup::Flash(group, now, kLampRate);
  // The award that fills the ladder flashes its special text instead of the ADD text.
  if (now >= top) {
    AlphaFlashCentred("%s", 1, heart ? "EXTRA LIFE" : "VOVUR ODORE");
    if (heart) LampGroup::On(BoardHeartLamps, 4);
  } else {
    ShowText(heart ? "ADD HEART" : "ADD BELT");
  }
}

void LadderAwardStep(float dt, bool heart) {
  board.stateTimer.Tick(dt);
  if (!board.stateTimer.IsDone()) return;
  // After 1.5 s the ladder is redrawn, using a different lamp pattern when it is full, and the
  // board returns to the choice.
  const int32_t count = heart ? BoardHearts : BoardBelts;
  const int32_t top = heart ? kBoardHeartTop : kBoardBeltTop;
  LampGroup::ShowLadder(heart ? BoardHeartLamps : BeltLamps, count, count >= top ? 0x111 : 0x151, kLampRate);
  board.state.Goto(kChoice);
}

void PurseEntry() {
  board.stateTimer.Start(0.02f);
  // The purse aims at the cash rung's value plus PurseAmount.
  const int32_t target = Board::CashRungValue() + PurseAmount;
  int k = 1;
  // The feature ladder is climbed only when it is not full, and either trails the cash ladder or
  // wins a coin flip out of 1000. Otherwise the cash ladder is climbed.
  if (FeatureLadderPos < kFeatureLadderTop &&
      (FeatureLadderPos < CashLadderPos || RandomInt(1000) < 500)) {
    board.purseToFeature = true;
    k = 0;
    // k is incremented before its first check, so the climb is at least 1 rung, or at least 2
    // after this half-chance. It stops at the first rung whose feature prize reaches the target,
    // or at 12.
    if ((FeatureLadderPos < 11 || IsJackpotReleased()) && RandomInt(100) < 50) k = 1;
    uint32_t prize = 0;
    do {
      ++k;
      const int position = std::min(FeatureLadderPos + k, kFeatureLadderTop);
      GetFeaturePrize(static_cast<int16_t>(position), &prize, nullptr);
    } while (k < 12 && static_cast<int64_t>(prize) < target);
    board.purseSteps = k;
    Board::AddFeature(0.0f, k, true);
  } else {
    board.purseToFeature = false;
    while (k < kCashLadderTop && Board::RungValue(std::min(CashLadderPos + k, kCashLadderTop)) < target) ++k;
    board.purseSteps = k;
    Board::AddCash(0.0f, k, true);
  }
}

void PurseStep(float dt) {
  if (board.purseToFeature) {
    if (!Board::AddFeature(dt, board.purseSteps, false)) return;
    if (WinValue >= PayoutLimit) CountLimitMeter();
  } else {
    if (!Board::AddCash(dt, board.purseSteps, false)) return;
    // The cash win is the new rung's value capped at the jackpot, but never below the exchange's
    // start prize.
    WinMeterValue = std::max(std::min(Board::RungValue(CashLadderPos), JackpotValue()), board.startPrize);
    if (WinMeterValue >= MaxWin) {
      BoardOver = true;
      GameMeters().Increment(meter::kBoardMaxWin);
    }
  }
  board.state.Goto(kChoice);
  if (WinMeterValue >= PayoutLimit) CountLimitMeter();
}

void SkillStopEntry() {
  // In fast mode a precomputed square is taken and resolved at once.
  if (IsFastMode()) {
    BoardPosition = BoardAutoSkillStop();
    SquareOn(BoardPosition);
    board.state.Goto(kLanded);
    return;
  }
  board.stateTimer.Start(0.05f);
  ShowText("SKILL STOP");
  Board::ShowButtons(false);
  ButtonPressed = kBoardNoPress;
  ShowButton(kButtonStart);
  SetButtonLampFlash(kButtonStart, 3);
  const int value = std::clamp(Square(BoardPosition).value, 0, 3);
  board.skillRecord = SkillStopTable[value];
  board.skillDirection = board.skillRecord.direction;
  board.skillReturning = false;
}

void SkillStopStep(float dt) {
  // The press is checked before the timer, so the walker freezes on the square already lit.
  if (ButtonPressed == kBoardSpin) {
    AlphaReset();
    SetButtonLampOn(kButtonStart);
    board.state.Goto(kSkillSettle);
    return;
  }
  board.stateTimer.Tick(dt);
  if (!board.stateTimer.IsDone()) return;
  // Squares are lit on the way out and turned off on the way back, so the outward trail is cleared
  // as the walker returns.
  if (board.skillReturning) SquareOff(BoardPosition);
  BoardPosition = Wrap(BoardPosition + board.skillDirection);
  SquareOn(BoardPosition);
  board.stateTimer.Reset();
  Play(kSndStep);
  // Either end reverses the walk; passing home ends the return.
  if (BoardPosition == board.skillRecord.endA || BoardPosition == board.skillRecord.endB) {
    board.skillDirection = static_cast<int16_t>(-board.skillDirection);
    board.skillReturning = true;
  } else if (BoardPosition == board.skillRecord.home) {
    board.skillReturning = false;
  }
}

void SkillSettleEntry() {
  board.stateTimer.Start(0.5f);
  Play(kSndCutlass);
  SquareFlash(BoardPosition, 0);
  // The walker starts at the run's home and moves 0.5 s later, then one square per 0.1 s, to the
  // stopped square.
  board.walker = board.skillRecord.home;
  if (board.skillRecord.home == 1) {
    // Home 1's run wraps from 20 round to 6. A stop at 22 walks backwards (1, 24, 23, 22), and a
    // stop at 5 walks forwards.
    board.walkerDirection = BoardPosition < 21 ? 1 : -1;
  } else {
    board.walkerDirection = BoardPosition > board.skillRecord.home ? 1 : -1;
  }
}

void SkillSettleStep(float dt) {
  board.stateTimer.Tick(dt);
  if (!board.stateTimer.IsDone()) return;
  if (board.walker == BoardPosition) {
    SquareOn(board.walker);
    // The stopped square's own type is then resolved.
    board.state.Goto(kLanded);
    return;
  }
  SquareOff(board.walker);
  board.walker = Wrap(board.walker + board.walkerDirection);
  SquareOn(board.walker);
  board.stateTimer.Start(0.1f);
}

void SpecialEntry() {
  if (LowBlowPending) {
    LowBlowPending = 0;
    board.state.Goto(kLowBlow);
    return;
  }
  // A value of 0 gives REF'S DECISION and 1 gives TITLE SHOT. Any other value puts the player out
  // with the win cleared.
  switch (Square(BoardPosition).value) {
    case 0:
      ShowText("REF'S DECISION");
      board.state.Goto(kRefDecision);
      break;
    case 1:
      ShowText("TITLE SHOT");
      board.state.Goto(kTitleShot);
      break;
    default:
      WinMeterValue = 0;
      board.state.Goto(kOut);
      break;
  }
}

void OutStep(float dt, bool entered) {
  if (entered) {
    ShowText("YOU'RE OUT");
    LampShow::Start(0);
    LampShow::Add(BoardLampShow);
    Play(kSndAllOver);
    board.stateTimer.Start(kOutShowTimeOut);
  }
  board.stateTimer.Tick(dt);
  LampShow::Update();
  const bool timedOut = board.stateTimer.IsDone();
  // Ends when the lamp show finishes or when the time-out runs out, whichever comes first.
  if (!LampShow::IsFinished() && !timedOut) return;
  if (timedOut && !LampShow::IsFinished()) {
    GameLog().Printf("BOARD OUT - SHOW TIME-OUT\n");
    LampShow::StopEarly();
  } else {
    LampShow::Stop(false);
  }
  // Full hearts turn the knock-out into an extra life, and the board goes on; otherwise the board
  // ends with no win.
  if (BoardHearts >= kBoardHeartTop) {
    board.state.Goto(kExtraLife);
  } else {
    WinMeterValue = 0;
    board.state.Goto(kEnd);
  }
}

void ShowTitle(int i) {
  board.titleShown = i;
  ShowText(TitleShotTexts[i]);
}

void TitleShotStep(float dt, bool entered) {
  if (entered) {
    // The result is settled on entry; the cycling texts only show it.
    DrawTitleShotResult();
    board.cycleTimer.Start(0.08f);
    Board::ShowButtons(false);
    ButtonPressed = kBoardNoPress;
    ShowTitle(RandomInt(3));
    ShowButton(kButtonStart);
    SetButtonLampFlash(kButtonStart, 2);
    SetSoundLooping(sounds[kSndTitleCycle], true);
    Play(kSndTitleCycle);
    return;
  }
  const bool press = ButtonPressed == kBoardSpin;
  // A press while the result text is on display stops at once.
  if (press && board.titleShown == TitleShotResult) {
    board.state.Goto(kTitleResult);
    return;
  }
  board.cycleTimer.Tick(dt);
  if (!board.cycleTimer.IsDone()) return;
  board.cycleTimer.Reset();
  // Otherwise a press, or fast mode, waits for the next tick and then forces the result's text
  // onto the display.
  if (press || IsFastMode()) {
    ShowTitle(TitleShotResult);
    board.state.Goto(kTitleResult);
    return;
  }
  int next = RandomInt(3);
  // A new text is drawn each tick, differing from the one shown, with at most 10000 redraws.
  for (int draws = 0; next == board.titleShown && draws < 10000; ++draws) next = RandomInt(3);
  ShowTitle(next);
}

void TitleResultStep(float dt, bool entered) {
  if (entered) {
    StopSound(sounds[kSndTitleCycle]);
    Play(kSndTitleFall);
    board.stateTimer.Start(1.5f);
    // 0 goes on to PRIZE PURSE and 2 back to the choice, each after 1.5 s. 1 goes straight to
    // YOU'RE OUT with the win cleared.
    switch (TitleShotResult) {
      case 0: ShowText("PRIZE PURSE"); break;
      case 1:
        ShowText("KNOCKED OUT");
        WinMeterValue = 0;
        board.state.Goto(kOut);
        return;
      default: ShowText("CONTINUE"); break;
    }
    SetButtonLampOn(kButtonStart);
  }
  board.stateTimer.Tick(dt);
  if (board.stateTimer.IsDone()) board.state.Goto(TitleShotResult == 2 ? kChoice : kPurse);
}

void ExtraLifeStep(float dt, bool entered) {
  if (entered) {
    board.stateTimer.Start(1.0f);
    AlphaFlashCentred("%s", 1, "EXTRA LIFE");
    LampGroup::Flash(BoardHeartLamps, -1, kLampRate);
    Play(kSndEpicBattle);
  }
  board.stateTimer.Tick(dt);
  if (!board.stateTimer.IsDone()) return;
  LampGroup::Off(BoardHeartLamps, -1);
  // The hearts are spent, the board is no longer over, the budget is topped up and the ladders are
  // relit before the choice.
  BoardHearts = 0;
  BoardOver = false;
  TopUpBoardBudget();
  LampGroup::ShowLadder(CashLadderLamps, CashLadderPos, 0x101, kLampRate);
  LampGroup::ShowLadder(FeatureLadderLamps, FeatureLadderPos, 0x101, kLampRate);
  LampGroup::ShowLadder(BeltLamps, BoardBelts, 0x101, kLampRate);
  LampGroup::On(BoardOptionLamps, -1);
  board.state.Goto(kChoice);
}

void TakeNudgesStep(float dt, bool entered) {
  if (entered) {
    OptionLamps(2);
    board.cycleTimer.Start(2.0f);
    ShowText("NUDGES");
    PressesOnly(kButtonNudges, -1);
    StopAllSounds();
    Play(kSndChest);
  }
  board.cycleTimer.Tick(dt);
  if (!board.cycleTimer.IsDone()) return;
  // The nudge win runs after a 2 s pause; its line prize becomes the board's win.
  if (!BoardNudgeWin::Update(dt)) return;
  WinValue = GetLinePrize(WinIndex);
  WinMeterValue = WinValue;
  BoardOver = true;
  BookPrize('n', WinMeterValue);
  CountLimitWin(5);
  board.state.Goto(kEnd);
}

void TakeWinSpinsStep(float dt, bool entered) {
  if (entered) {
    OptionLamps(3);
    board.cycleTimer.Start(1.0f);
    ShowText("WIN SPINS");
    PressesOnly(kButtonWinSpins, -1);
    Board::PauseMusic();
  }
  board.cycleTimer.Tick(dt);
  if (!board.cycleTimer.IsDone()) return;
  // The streak runs after a 1 s pause and leaves its win in WinValue.
  if (!Streak::Run(dt)) return;
  WinMeterValue = WinValue;
  BoardOver = true;
  BookPrize('w', WinMeterValue);
  CountLimitWin(6);
  board.state.Goto(kEnd);
}

void End() {
  // A nonzero win meter overrides WinValue as the board's win.
  if (WinMeterValue != 0) WinValue = WinMeterValue;
  Board::PauseMusic();
  MeterBank& meters = GameMeters();
  if (WinValue != 0) {
    meters.Add(meter::kBoardWinValue, WinValue);
    meters.Increment(meter::kBoardWinCount);
    if (WinValue > BoardBudget) meters.Increment(meter::kBoardWinAboveBudget);
  }
  // The board's length in hi-lo spins.
  meters.Add(meter::kBoardThrows, board.boardThrows);
  // For example, 12 hi-lo spins counts in the 11-to-15 bucket.
  meters.Increment(board.boardThrows <= 10   ? meter::kBoardThrowsUpTo10
                   : board.boardThrows <= 15 ? meter::kBoardThrows11To15
                                       : meter::kBoardThrows16Up);
  AlphaRefreshMoneyFields();
  WinMeterValue = 0;
  BoardKeys = 0;
  CashLadderPos = 0;
  FeatureLadderPos = 0;
  BoardNudges = 0;
  BoardWinSpins = 0;
  // The next board starts from the exchange unless the trail sets this again.
  BoardFromTrail = false;
  ShowBoardCounters(false);
  Board::ShowButtons(false);
  // START or COLLECT handler overrides still set at the board's end are logged and restored.
  if (GetButtonHandlerOverride(kButtonStart) != nullptr) {
    GameLog().Printf("ERROR!! - BT_START Callback set\n");
    RestoreButtonHandler(kButtonStart);
  }
  if (GetButtonHandlerOverride(kButtonCollect) != nullptr) {
    GameLog().Printf("ERROR!! - BT_COLLECT Callback set\n");
    RestoreButtonHandler(kButtonCollect);
  }
}


// --- The states Update hands each frame to -----------------------------------
void EntryStep(float dt, bool entered) {
  if (entered) EntryInit();
  if (EntryUpdate(dt)) {
    GameLog().Printf("TRAIL ENTRY DONE - GOING TO BOARD ENTRY VIS\n");
    board.state.Goto(kIntro);
  }
}

void IntroStep(float dt, bool entered) {
  if (entered) {
    Play(kSndIntro);
    GameLog().Printf("BS_INTRO_VIS - STARTED\n");
  }
  if (!Intro(dt)) return;
  GameLog().Printf("BS_INTRO_VIS - COMPLETE\n");
  // After the intro the music loops, except in fast mode.
  if (!IsFastMode()) {
    SetSoundLooping(sounds[kSndMusic], true);
    PlaySound(sounds[kSndMusic]);
  }
  board.state.Goto(kNudgePredet);
}

void NudgePredetStep() {
  GameLog().Printf("BS_NUDGE_PREDET - board autonudge\n");
  // Runs once per board, before the first landing. That landing resolves the square the board
  // starts on, with no spin.
  BuildNudgeWinTable(CurrentStops, 50);
  GameLog().Printf("BS_NUDGE_PREDET - Set Max\n");
  GameLog().Printf("BS_NUDGE_PREDET - GOING TO UPDATE POS\n");
  board.state.Goto(kLanded);
}

void SpinStep() {
  // One frame: commit stops, count the throw, plan the landing, then start the spin, which moves
  // the state to kSpinning.
  CommitNextStops();
  ++board.boardThrows;
  PlanBoardLanding();
  StartSpin();
  AlphaReset();
  ShowText("SPINNING");
}

void SpinningStep(float dt) {
  if (!SpinHiloReel(dt)) return;
  CommitNextStops();
  SetLampGlow(true);
  Play(kSndMove);
  board.state.Goto(kMoving);
}

void MovingStep(float dt) {
  if (!Move(dt)) return;
  SetLampGlow(false);
  // Only a move ending past square 6 cancels the pending LOW BLOW.
  if (BoardPosition > 6) LowBlowPending = 0;
  StopSound(sounds[kSndMove]);
  board.state.Goto(kLanded);
}

void TakeCashStep() {
  OptionLamps(1);
  Board::TakeCash();
  BookPrize('c', WinMeterValue);
  board.state.Goto(kEnd);
}

void FeatureStep(float dt, bool entered) {
  if (entered) {
    TakePrizeEntry();
    OptionLamps(0);
  }
  // RunFeature runs each frame until it reports done; its win is booked from WinValue.
  if (!RunFeature(dt, CurrentFeature)) return;
  // The features leave their win in WinValue alone.
  BookPrize('f', WinValue);
  CountLimitWinValue(4, WinValue);
  board.state.Goto(kEnd);
}

void VovurOdoreStep(float dt, bool entered) {
  if (entered) {
    TakePrizeEntry();
    OptionLamps(0);
    // The symbol sprites are switched to their other size for the fight and back again after it.
    SetSymbolSpriteSize(false);
  }
  if (!PrizeFight::Update(dt)) return;
  SetSymbolSpriteSize(true);
  BookPrize('b', WinMeterValue);
  board.state.Goto(kEnd);
}

// A cash or feature square's steps climbing their ladder.
void AddingStep(float dt, bool entered, bool cash) {
  if (entered) ShowText(cash ? "ADDING CASH" : "ADD FEATURE");
  const bool done =
      cash ? Board::AddCash(dt, board.ladderSteps, false) : Board::AddFeature(dt, board.ladderSteps, false);
  if (done) board.state.Goto(kChoice);
}

void KeyStep(float dt, bool entered) {
  if (entered) {
    // With all keys held, no key is added and the board returns to the choice.
    if (BoardKeys >= kBoardKeyTop) {
      board.state.Goto(kChoice);
      return;
    }
    board.stateTimer.Start(1.5f);
    ++BoardKeys;
    ShowText("ADDING A KEY");
  }
  board.stateTimer.Tick(dt);
  if (board.stateTimer.IsDone()) board.state.Goto(kChoice);
}

void RefDecisionStep(float dt, bool entered) {
  if (entered) StartRefDecision(PickRefDecision());
  if (!RunRefDecision(dt)) return;
  // After BOOST the board goes on to the choice, which ends it and pays
  // when BOOST reached a ladder's top. BAD BOUT ends the board with its
  // reduced prize: no YOU'RE OUT, no extra life, the prize stays shown.
  if (RefDecision == kRefBadBout) {
    board.state.Goto(kEnd);
  } else {
    // Another decision that ended the board sends the player out, unless it was BOOST.
    board.state.Goto(BoardOver && RefDecision != kRefBoost ? kOut : kChoice);
  }
}

void LowBlowStep(float dt, bool entered) {
  if (entered) {
    board.stateTimer.Start(2.0f);
    board.lowBlowEffect = {};
    board.lowBlowEffect.text = "    LOW  BLOW   ";
    board.lowBlowEffect.stepTime = 0.04f;
    GameAlphaDisplay.StartEffect(13, &board.lowBlowEffect);
    Play(kSndLowBlow);
  }
  board.stateTimer.Tick(dt);
  // After 2 s the board returns to the choice; the special square's own effect does not run.
  if (board.stateTimer.IsDone()) board.state.Goto(kChoice);
}

// The board's last frame: back to its start, the music off, the accounts.
void EndStep() {
  // The state is put back to kInit, so the next Update starts a new board through InitState.
  board.state.Set(kInit);
  StopSound(sounds[kSndMusic]);
  End();
}

}  // namespace

// Adds value to meter base plus the type's offset. A letter with no offset, such as 'k' or 'd', is
// logged and adds nothing.
void MeterTopGame(int base, char type, int value) {
  GameLog().Printf("MeterTopGame - %d, '%c', %d\n", base, type, value);
  int offset = -1;
  switch (type) {
    case 'c': offset = meter::kSquareCash; break;
    case 'f': offset = meter::kSquareFeature; break;
    case 'n': offset = meter::kSquareNudges; break;
    case 'w': offset = meter::kSquareWinSpins; break;
    case 's': offset = meter::kSquareS; break;
    case 'e': offset = meter::kSquareE; break;
    case 'h': offset = meter::kSquareH; break;
    case 'b': offset = meter::kSquareBonus; break;
    default: break;
  }
  if (offset < 0) {
    TracePrintf("METER ERROR TYPE\n");
    GameLog().Printf("MeterTopGame ERR\n");
    return;
  }
  GameMeters().Add(static_cast<uint16_t>(base + offset), value);
}

namespace Board {

bool Update(float dt) {
  // The entry flag is taken before Poll is called.
  const bool entered = board.state.Entered();
  switch (board.state.Poll()) {
    case kEntry: EntryStep(dt, entered); break;
    case kIntro: IntroStep(dt, entered); break;
    case kNudgePredet: NudgePredetStep(); break;
    case kLanded: LandedState(entered); break;
    case kChoice: ChoiceState(dt, entered); break;
    case kSpin: SpinStep(); break;
    case kSpinning: SpinningStep(dt); break;
    case kMoving: MovingStep(dt); break;
    case kTakeCash: TakeCashStep(); break;
    case kFeature: FeatureStep(dt, entered); break;
    case kVovurOdore: VovurOdoreStep(dt, entered); break;
    case kAddingCash: AddingStep(dt, entered, true); break;
    case kAddingFeature: AddingStep(dt, entered, false); break;
    case kPurse:
      if (entered) {
        PurseEntry();
      } else {
        PurseStep(dt);
      }
      break;
    case kKey: KeyStep(dt, entered); break;
    case kNudges:
      if (entered) {
        CountedEntry(BoardNudges, "ADDING NUDGE", true);
      } else {
        CountedStep(dt, true);
      }
      break;
    case kWinSpins:
      if (entered) {
        CountedEntry(BoardWinSpins, "ADDING WIN SPIN", false);
      } else {
        CountedStep(dt, false);
      }
      break;
    case kHeart:
    case kBelt:
      if (entered) {
        LadderAwardEntry(board.state.Is(kHeart));
      } else {
        LadderAwardStep(dt, board.state.Is(kHeart));
      }
      break;
    case kSkillStop:
      if (entered) {
        SkillStopEntry();
      } else {
        SkillStopStep(dt);
      }
      break;
    case kSkillSettle:
      if (entered) {
        SkillSettleEntry();
      } else {
        SkillSettleStep(dt);
      }
      break;
    // A door with full keys restarts the board through kInit, so Reset clears every counter, keys
    // included.
    case kDoor: board.state.Goto(kInit); break;
    case kSpecial: SpecialEntry(); break;
    case kRefDecision: RefDecisionStep(dt, entered); break;
    case kLowBlow: LowBlowStep(dt, entered); break;
    case kOut: OutStep(dt, entered); break;
    case kTitleShot: TitleShotStep(dt, entered); break;
    case kTitleResult: TitleResultStep(dt, entered); break;
    case kExtraLife: ExtraLifeStep(dt, entered); break;
    case kTakeNudges: TakeNudgesStep(dt, entered); break;
    case kTakeWinSpins: TakeWinSpinsStep(dt, entered); break;
    case kEnd:
      EndStep();
      return true;
    // State 6 has no step and idles.
    case 6:
      break;
    default:  // 0, 33 and any number above 34
      InitState();
      break;
  }
  // Update returns true only on the kEnd frame.
  return false;
}

void Start() { GameState.Goto(GS_BOARD_GAME); }

void Pressed(int button) {
  const int code = PressCode(button);
  // A press counts only for a board button that is visible with its lamp on. An unlit TAKE on an
  // empty cash ladder is ignored, but the press is logged either way.
  if (code != 0 && button >= 0 && button < kButtonCount && IsButtonVisible(button) && IsButtonLampOn(button)) {
    ButtonPressed = static_cast<int16_t>(code);
  }
  GameLog().Printf("Board::Pressed( %d ) - ButtonPressed = %d\n", button, ButtonPressed);
}

void Draw() {
  if (board.state.Is(kFeature)) {
    DrawFeature();
  } else if (board.state.Is(kVovurOdore)) {
    PrizeFight::Draw();
  }
}

void Click(int x, int y) {
  if (board.state.Is(kFeature)) ClickFeature(x, y);
}

bool InIntro() { return board.state.Is(kIntro); }

void LoadSounds() {
  LoadSoundList(soundList);
  // The state machine is also replaced with a fresh one when the sounds load.
  board.state = StateVar();
  LoadRefSounds();
  BoardNudgeWin::LoadSounds();
  Streak::LoadSounds();
}

void FreeSounds() {
  FreeSoundList(soundList);
  FreeRefSounds();
  BoardNudgeWin::FreeSounds();
  Streak::FreeSounds();
}

bool AddCash(float dt, int n, bool start) { return AddToLadder(dt, n, start, true); }
bool AddFeature(float dt, int n, bool start) { return AddToLadder(dt, n, start, false); }

void AddNudge() {
  // The counter stops at its top; a further add does nothing.
  if (BoardNudges >= kBoardCounterTop) return;
  ++BoardNudges;
  Play(kSndNudgeAdd);
}

void AddWinSpin() {
  if (BoardWinSpins >= kBoardCounterTop) return;
  ++BoardWinSpins;
  Play(kSndNudgeAdd);
}

void AddHeart() {
  if (BoardHearts >= kBoardHeartTop) return;
  ++BoardHearts;
  // The heart that fills the ladder plays the extra-life sound; the others play add-life.
  Play(BoardHearts >= kBoardHeartTop ? kSndExtraLife : kSndAddLife);
}

bool HasExtraLife() { return BoardHearts >= kBoardHeartTop; }

void AddBelt() {
  if (BoardBelts >= kBoardBeltTop) return;
  ++BoardBelts;
  Play(BoardBelts >= kBoardBeltTop ? kSndExtraLife : kSndAddLife);
}

bool HasPrizeFight() { return BoardBelts >= kBoardBeltTop; }

int32_t RungValue(int p) {
  // A rung of 0 or below is worth 0, and the top rung or above is worth the jackpot value.
  if (p <= 0) return 0;
  if (p >= kCashLadderTop) return JackpotValue();
  return CashLadderPrizes[p];
}

int32_t CashRungValue() { return std::min(RungValue(CashLadderPos), JackpotValue()); }

void SetCashPrize() {
  const int32_t rung = CashRungValue();
  // The exchange's start prize is a floor: the first landing's rung 1 must
  // not take it away.
  WinMeterValue = std::max(rung, board.startPrize);
  // The board ends only when the cash ladder has been climbed and its rung reaches the jackpot
  // value.
  if (CashLadderPos > 0 && rung >= JackpotValue()) {
    BoardOver = true;
    GameMeters().Increment(meter::kBoardMaxWin);
  }
}

void TakeCash() {
  SetCashPrize();
  WinValue = WinMeterValue;
  BoardOver = true;
}

void ShowButtons(bool on) {
  // Every lamp goes off first, then each button is lit only if its option has something in it.
  for (int button : kBoardButtons) SetButtonLampOff(button);
  if (!on) {
    for (int button : kBoardButtons) HideButton(button);
    return;
  }
  for (int button : kBoardButtons) ShowButton(button);
  if (CashLadderPos > 0) SetButtonLampOn(kButtonTake1);
  if (FeatureLadderPos > 0) SetButtonLampOn(kButtonFeature);
  if (HasPrizeFight()) SetButtonLampOn(kButtonVovurOdore);
  if (NudgesAvailable()) SetButtonLampOn(kButtonNudges);
  if (BoardWinSpins > 0) SetButtonLampOn(kButtonWinSpins);
  SetButtonLampFlash(kButtonStart, 0x82);
}

void PauseMusic() { PauseSound(sounds[kSndMusic]); }

int16_t MovePosition(int steps, int direction) {
  // Only the sign of direction is used; the step count is multiplied by it and wrapped.
  BoardPosition = Wrap(BoardPosition + steps * (direction < 0 ? -1 : 1));
  return BoardPosition;
}

bool IsSpecial(int square) { return Square(square).type == 'h'; }

bool PrizeFightAffordable() {
  return IsJackpotReleased() || static_cast<int64_t>(PrizeFight::ExpectedWin()) <= static_cast<int64_t>(BoardBudget) ||
         GenerousBoard;
}

int32_t StartPrize() { return board.startPrize; }

void FormatNudgeWin(int prize, char* text, int size) {
  if (text == nullptr || size <= 0) return;
  char full[48];
  if (prize < 1000) {
    // The prize is in pence. Below 1000 the pence are shown: 250 gives "NUDGE WIN £2.50". From
    // 1000 up the pounds are truncated: 1250 gives "NUDGE WIN £12".
    std::snprintf(full, sizeof full, "NUDGE WIN \xA3%d.%02d", prize / 100, prize % 100);
  } else {
    std::snprintf(full, sizeof full, "NUDGE WIN \xA3%d", prize / 100);
  }
  // The display shows the first 16 characters, as many as the caller's
  // buffer holds.
  const size_t length = std::min({std::strlen(full), size_t{16}, static_cast<size_t>(size - 1)});
  std::memcpy(text, full, length);
  text[length] = '\0';
}

bool NudgesAvailable() {
  // The count is capped at the analysed maximum for the table lookup. A best win of 0 means the
  // nudges cannot win, so they are not offered.
  return BoardNudges > 0 && BestWinByNudges[std::min<int>(BoardNudges, kMaxAnalysedNudges)] != 0;
}

int State() { return board.state.Poll(); }

bool InStateEntry() { return board.state.current != board.state.previous; }

void EnterForTest(int state) {
  board.state.current = static_cast<uint16_t>(state);
  // previous is set to differ from current, so InStateEntry reports an entry on the next frame.
  board.state.previous = static_cast<uint16_t>(state == 0 ? 1 : 0);
}

void ResetForTest() {
  board = BoardRun{};
  BoardPosition = 2;
  CashLadderPos = FeatureLadderPos = BoardBelts = BoardHearts = 0;
  BoardKeys = 0;
  LowBlowPending = 1;
  PurseAmount = 0;
  // The shared game values a board leaves behind.
  BoardNudges = BoardWinSpins = 0;
  WinMeterValue = 0;
  BoardOver = false;
  BoardFromTrail = false;
  ButtonPressed = kBoardNoPress;
}

}  // namespace Board
