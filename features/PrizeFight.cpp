// The Vovur Odore: a predetermined run round the boxing ring. The win and its
// move record are drawn at entry; each START rolls the record's next die.
#include "features/PrizeFight.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "cabinet/CabinetInterface.h"
#include "engine/AlphaDisplay.h"
#include "engine/FastMode.h"
#include "engine/GameTimer.h"
#include "engine/Log.h"
#include "engine/Meters.h"
#include "engine/Random.h"
#include "engine/ReelSet.h"
#include "engine/Sound.h"
#include "engine/Sprites.h"
#include "engine/TouchButtons.h"
#include "features/Board.h"
#include "features/Exchange.h"
#include "features/FeatureSounds.h"
#include "features/PrizeFightMoves.h"
#include "features/PrizeFightRings.h"
#include "game/AlphaMessages.h"
#include "game/GameBitmaps.h"
#include "game/Holds.h"
#include "game/LampGroups.h"
#include "game/MainGame.h"
#include "game/Pools.h"
#include "game/Reels.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"
#include "game/FeatureState.h"
#include "game/CabinetQueries.h"

using namespace PrizeFightRings;

namespace {
// --- Module state -------------------------------------------------------------
struct Starburst {
  // The expanding ring of sprites shown when a square is won: each 0.01 s step widens the radius
  // by 30, fades alpha by 0.06, grows scale by 0.09 up to 1 and turns each ray's angle by 20
  // degrees; at 17 steps the radius reaches 510, passes radiusLimit and the burst ends.
  int sprite = 128;
  float x = 0, y = 0, radius = 0, radiusStep = 30, radiusLimit = 500;
  int rays = 10;
  float angles[10] = {};
  bool fade = true;
  float alpha = 1, alphaStep = 1.0f / (500.0f / 30.0f);
  float rotation = 20, scale = 0.1f, scaleStep = (1.0f - 0.1f) / 10, targetScale = 1.0f;
  float spin = 0;  // the running angle of the draw
};
// The rectangle the run's alphanumeric display is created in by Enter; ShowMoney and the
// title-shot message both print into it.
const ScreenRect kDisplayArea = {76, 942, 543, 1005};
// The two tables' expected wins for the top prize they were worked out at
// (a category the shell changes between games changes it).
int32_t expected[2] = {};
// -1 matches no top prize, so the first FollowJackpot call always builds rowWins and the
// expectations.
int32_t expectedAtJackpot = -1;

// What a run changes, with its program-start values; a reset assigns a fresh
// one. The sound ids live from load to free and stay outside it.
struct ModuleState {
  StateVar state;
  bool entering = true;      // the current state's first frame
  int afterReveal = 2;       // the state that follows the ring reveal
  int ring = 0;
  int square = 0;
  int32_t runWin = 0;
  int32_t maxWin = 0;
  int winRow = 35;
  int recordIndex = 0;       // into PrizeFightMoves, the row's first plus the draw
  int recordOffset = 0;      // the draw times 22, as the log shows it
  int moveCount = 0;
  int recordMoves = 0;
  int die = 0;
  bool done = false;
  bool startPressed = false;
  bool handlerPushed = false;
  int32_t countAmount = 0;   // the square being paid
  int32_t shownAmount = 0;
  int walkCursor = 0;
  int walkLength = 0;
  bool walkLighting = true;
  int walkCount = 0;
  bool phase = false;        // the knock-down display's flip and the reveal's pass
  // A step count shared by Reveal (the pair spreading out from the middle) and Count (its flips up
  // to 16).
  int counter = 0;
  int revealHalf = 0;
  // The square the title shot lit last, turned off on the next step; -1 when none is lit.
  int lastRandomSquare = -1;
  int stepSoundNext = 0;
  float knockTick = 0.12f;
  // The squares Draw paints lit, indexed by ring and square; Light wraps the square index before
  // writing.
  bool lit[kRings][kMaxSquares] = {};
  int background = -1;
  // Added to every square sprite id so each stake selection draws its own set of square images.
  int stakeOffset = 0;
  uint16_t savedCurrentHilo = 0;  // the hi-lo stop the dice take over
  uint16_t savedNextHilo = 0;
  const int32_t* recordMovesOverride = nullptr;  // tests only: a record the data cannot hold
  const int32_t* recordPositionsOverride = nullptr;
  std::unique_ptr<Starburst> starburst;
  std::unique_ptr<AlphaDisplay> display;
  GameTimer timer;       // a state's step
  GameTimer limitTimer;  // a state's overall limit
  GameTimer blinkTimer;
  GameTimer countTimer;
};
ModuleState st;

// Win tables: cumulative weights A (selections 0-2) and B (selection 3); the
// wins (PrizeFightRings::kRowWins) are lowered to JackpotValue, the
// category's top prize.
constexpr int32_t kWeightA[kWinRows] = {1,  2,  3,  4,  5,  6,  7,  8,   9,   10,  11,  12,
                                        13, 14, 16, 19, 22, 28, 34, 40,  52,  68,  92,  116,
                                        132, 144, 155, 166, 175, 183, 191, 198, 205, 209, 213, 216};
// Cumulative weights: a row's share is its value less the one before, so the total is the last
// entry (274 here, 216 for table A).
constexpr int32_t kWeightB[kWinRows] = {1,  1,  1,  1,  1,  2,  2,  2,   3,   4,   5,   6,
                                        7,  8,  10, 13, 16, 22, 28, 34,  43,  52,  61,  70,
                                        82, 94, 112, 130, 154, 178, 202, 220, 238, 250, 262, 274};
// kRowWins with each value lowered to the current top prize; FollowJackpot fills it.
int32_t rowWins[kWinRows] = {};
// The run's win cap for each stake selection; MaxPrize takes the smaller of this and the top
// prize.
constexpr int32_t kMaxBySelection[4] = {10000, 25000, 50000, 50000};
// Indexed by twice the selection plus one when the category index is non-zero, for example
// selection 1 in category 0 gives entry 2.
constexpr int kBackgrounds[8] = {165, 166, 167, 168, 169, 170, 171, 171};
constexpr int kStartButton = kButtonStart;
// How many record draws PickRun makes before it falls back to a scan.
constexpr int kPickLimit = 10000;

const char* const kSoundNames[] = {
    "Sounds\\Burp1.wav",    "Sounds\\Kerching.wav",     "Sounds\\CardThud.wav",
    "Sounds\\swish1.wav",   "Sounds\\DiceDrumRoll.wav", "Sounds\\Zoom.wav",
    "Sounds\\Step1.wav",    "Sounds\\Step2.wav",        "Sounds\\PrizeFightBonusMusic.wav",
    "Sounds\\GreatShot.wav", "Sounds\\SaffroRunArrow.wav", "Sounds\\Punch02.wav",
    "Sounds\\Bell01.wav",   "Sounds\\HesDown01.wav",    "Sounds\\Cymbal.wav"};
// Filled by LoadSoundList from kSoundNames in the same order, so the Sfx values below index both.
SoundId sounds[15] = {};
const SoundList kSounds = {kSoundNames, sounds, 15};
enum Sfx { kBurp, kKerching, kThud, kSwish, kDrumRoll, kZoom, kStep1, kStep2, kMusic, kGreatShot, kArrow,
           kPunch, kBell, kHesDown, kCymbal };

// StakeSelection held to 0..3, the range of kMaxBySelection and of the switch in Scale.
int Selection() { return std::clamp(StakeSelection, 0, 3); }

// The category's top prize, asked of the cabinet with the highest selection's cap.
int32_t Jackpot() { return cabinet_query::JackpotValue(kMaxBySelection[3]); }

// Both the pool index and the level it returns are clamped, so a bad PoolStake or level still
// gives 0..6.
int StakePoolLevel() {
  const int pool = std::clamp(PoolStake, 0, kStakePoolCount - 1);
  return std::clamp(GetPoolLevel(pool), 0, 6);
}

// Switches state and marks the next frame as the new state's first, which Entering reports once.
void Go(int n) {
  st.state.Set(n);
  st.entering = true;
}

// True on the first call after Go and false after that, so a state's setup runs once.
bool Entering() {
  const bool e = st.entering;
  st.entering = false;
  return e;
}

// The chosen record's row: entry 0 is the target win, entry 1 the move count, entries from 2 the
// die for each move; a test override takes its place.
const int32_t* Moves() {
  return st.recordMovesOverride != nullptr ? st.recordMovesOverride : PrizeFightMoves::kMoves[st.recordIndex];
}
const int32_t* Positions() {
  return st.recordPositionsOverride != nullptr ? st.recordPositionsOverride
                                               : PrizeFightMoves::kPositions[st.recordIndex];
}

// Each of rings 0-2 maps its squares onto its own run of sprite ids, with one square per ring
// placed apart from the rest; any other ring uses the centre sprite. The stake offset then selects
// that stake's images.
int SquareImage(int r, int s) {
  int id = kPrizeFightCentreSprite;
  if (r == 0) id = s == 23 ? 172 : 173 + s;
  if (r == 1) id = s >= 19 ? 196 + (s - 19) : 199 + s;
  if (r == 2) id = s == 17 ? 218 : 219 + s;
  return id + st.stakeOffset;
}

// Rings outside 0..kRings-1 are ignored; the square wraps both ways, so with a ring of 24 squares,
// -1 becomes 23 and 24 becomes 0.
void Light(int r, int s, bool on) {
  if (r < 0 || r >= kRings) return;
  st.lit[r][((s % RingSize(r)) + RingSize(r)) % RingSize(r)] = on;
}

// The centre of the current square's sprite in screen pixels, where the starburst is placed.
void SquareCentre(float* x, float* y) {
  const int id = SquareImage(st.ring, st.square);
  int sx = 0, sy = 0;
  GetSpritePos(id, &sx, &sy);
  *x = sx + GetSpriteWidth(id) / 2.0f;
  *y = sy + GetSpriteHeight(id) / 2.0f;
}

// Starts the looping bonus music only when it is not already playing, so repeated calls in
// AwaitRoll do not restart it.
void StartMusic() {
  if (IsSoundPlaying(sounds[kMusic])) return;
  SetSoundLooping(sounds[kMusic], true);
  PlaySound(sounds[kMusic]);
}

// Puts face n into window 1 of the dice reel set and redraws it.
void ShowDie(int n) {
  SetWindowSymbol(kReelsDice, 1, n);
  ApplyWindowSymbols(kReelsDice);
}

// --- States ---------------------------------------------------------------------
void Enter() {
  // Run setup: the win and its record are chosen here before anything is shown, and the hi-lo
  // stops are saved so Finish can put them back after the dice have used that reel.
  GameLog().Printf("Enter Saffro Run\n");
  const int sel = Selection();
  GameMeters().Increment(580);
  GameMeters().Increment(static_cast<uint16_t>(576 + sel));
  WinMeterValue = 0;
  if (BoardPosition >= 1 && BoardPosition <= Board::SquareCount) LampGroup::Off(BoardPathLamps, BoardPosition);
  PrizeFight::PickRun();
  st.background = kBackgrounds[2 * sel + (GetCategoryIndex() != 0 ? 1 : 0)];
  st.stakeOffset = kPrizeFightImagesPerStake * sel;
  st.savedCurrentHilo = CurrentStops[kHiloReel];
  st.savedNextHilo = NextStops[kHiloReel];
  // The face shown before the first roll is random and plays no part in the run.
  ShowDie(RandomInt(6) + 1);
  st.ring = st.square = 0;
  st.runWin = 0;
  st.moveCount = 0;
  SetTopScreenMode(false);
  st.done = false;
  st.shownAmount = 0;
  st.startPressed = false;
  // A run that ended at its maximum left START pushed; the board restored it since.
  st.handlerPushed = GetButtonHandlerOverride(kStartButton) == PrizeFight::OnButton;
  for (auto& r : st.lit) std::fill(std::begin(r), std::end(r), false);
  // The hi-lo set would be drawn in the dice set's place.
  GetReelSet(kReelsHilo).SetVisible(false);
  GetReelSet(kReelsDice).SetVisible(true);
  // The display lives until Finish resets it; ShowMoney does nothing while it is absent.
  st.display = std::make_unique<AlphaDisplay>(&kDisplayArea, 16);
  st.display->SetColour(0.0f, 0.8f, 1.0f);
  st.display->SetFlashMode(0);
  AlphaPrintCentred("VOVUR ODORE");
  PlaySound(sounds[kBurp]);
  StopSound(sounds[kMusic]);
  // The first reveal leads to the burst; a climb later sets this to 10 so the reveal leads to the
  // title shot.
  st.afterReveal = 2;
  Go(1);
}

// Lights the ring from its middle square outward in pairs, one pair every 0.02 s, then turns them
// off the same way; the centre ring skips straight to the burst.
void Reveal(float dt) {
  if (Entering()) {
    if (st.ring == kCentreRing) {
      Go(2);
      return;
    }
    // Half the pair count for each ring: ring 0 with 12 lights squares 12, then 11 and 13, and so
    // on out to 1 and 23.
    st.revealHalf = st.ring == 0 ? 12 : st.ring == 1 ? 11 : 9;
    st.timer.Start(0.02f);
    st.counter = 0;
    st.phase = false;
  }
  if (st.timer.Tick(dt)) return;
  st.timer.Start(0.02f);
  Light(st.ring, st.revealHalf - st.counter, !st.phase);
  Light(st.ring, st.revealHalf + st.counter, !st.phase);
  // After revealHalf steps the first pass (lighting) switches to the second (unlighting); the end
  // of the second moves on to afterReveal.
  if (++st.counter < st.revealHalf) return;
  if (!st.phase) {
    st.phase = true;
    st.counter = 0;
  } else {
    Go(st.afterReveal);
  }
}

// One animation step of the starburst; the angles stay within 0..360 through fmod.
void BurstStep() {
  Starburst& b = *st.starburst;
  b.radius += b.radiusStep;
  b.alpha = std::max(0.0f, b.alpha - b.alphaStep);
  b.scale = std::min(b.targetScale, b.scale + b.scaleStep);
  for (int i = 0; i < b.rays; ++i) b.angles[i] = std::fmod(b.angles[i] + b.rotation, 360.0f);
}

// Creates the starburst at the current square with random ray angles and steps it every 0.01 s;
// once it is gone the square stays lit and the pay state follows.
void Burst(float dt) {
  if (Entering()) {
    st.starburst = std::make_unique<Starburst>();
    SquareCentre(&st.starburst->x, &st.starburst->y);
    for (float& a : st.starburst->angles) a = static_cast<float>(RandomInt(360));
    st.timer.Start(0.01f);
  }
  if (st.timer.Tick(dt)) return;
  st.timer.Start(0.01f);
  BurstStep();
  if (st.starburst->radius < st.starburst->radiusLimit) return;
  st.starburst.reset();
  Light(st.ring, st.square, true);
  Go(4);
}

// Counts the landed square's scaled value up on the display over 0.8 s, then adds it to the run's
// win.
void Pay(float dt) {
  if (Entering()) {
    const int32_t value = SquareValue(st.ring, st.square);
    // A climb onto a square that pays nothing pays nothing.
    st.countAmount = value > 0 ? PrizeFight::Scale(value) : 0;
    PlaySound(sounds[kKerching]);
    // Caps the amount so the win cannot pass maxWin: with maxWin 10000, runWin 9500 and a square
    // worth 1000, only 500 is counted.
    if (st.runWin + st.countAmount > st.maxWin) st.countAmount = st.maxWin - st.runWin;
    st.countTimer.Start(0.8f);
  }
  if (st.countTimer.Tick(dt)) {
    // The shown value rises in proportion to the count timer's progress through its 0.8 s.
    st.shownAmount = st.runWin + static_cast<int32_t>(st.countAmount * st.countTimer.Progress());
    PrizeFight::ShowMoney(st.shownAmount);
    return;
  }
  st.runWin += st.countAmount;
  // Reaching the cap ends the run; AwaitRoll then goes to Finish.
  if (st.runWin >= st.maxWin) {
    st.runWin = st.maxWin;
    st.done = true;
  }
  st.shownAmount = st.runWin;
  PrizeFight::ShowMoney(st.runWin);
  Go(5);
}

// Ends the run with the START button withdrawn; whatever has been won so far is kept.
void EndNoMove() {
  GameLog().Printf("SAFFRO RUN - NO MOVE LEFT\n");
  PrizeFight::SetStartButton(0);
  st.done = true;
  Go(17);
}

// The die comes from the record, not from chance; the dice reel is then spun to stop on that face.
void Roll() {
  PlaySound(sounds[kThud]);
  SetButtonLampOff(kStartButton);
  // Past kMaxMoves no entry is read and the die is 0, which ends the run below.
  st.die = st.moveCount < kMaxMoves ? Moves()[2 + st.moveCount] : 0;
  GameLog().Printf("SaffroRunWinTablePositonPicked = %d \n", st.recordOffset);
  GameLog().Printf("__MoveHdr = %d \n", 2);
  GameLog().Printf("MoveCount = %d \n", st.moveCount);
  GameLog().Printf("CurrentSaffroMove = %d \n", st.die);
  // A record that has run out of moves gives a die no face shows.
  if (st.die < 1 || st.die > 6) {
    EndNoMove();
    return;
  }
  Go(6);
  // The dice spin through the hi-lo reel machinery, so its hold is cleared and its target is set
  // to the die before the spin starts.
  HoldFlags[kHiloReel] = 0;
  Exchange::SetHilo(st.die);
  StartHiloReelSpin(GetTargetStops(kReelsDice), kReelsDice);
  HiloSpinRequest = true;
  Light(st.ring, st.square, true);
  PlaySound(sounds[kDrumRoll]);
}

// Waits up to 10 s for START, blinking the current square every 0.2 s; either a press or the time
// limit rolls.
void AwaitRoll(float dt) {
  if (Entering()) {
    // A run marked done by the pay or the count goes straight to Finish without offering START.
    if (st.done) {
      StopSound(sounds[kMusic]);
      Go(17);
      return;
    }
    st.limitTimer.Start(10.0f);
    PrizeFight::SetStartButton(1);
    st.blinkTimer.Start(0.2f);
    StartMusic();
  }
  // Fast mode presses START on each frame, so the roll follows at once.
  if (IsFastMode()) st.startPressed = true;
  const bool timeUp = !st.limitTimer.Tick(dt);
  if (st.startPressed || timeUp) {
    Roll();
    return;
  }
  if (!st.blinkTimer.Tick(dt)) {
    st.blinkTimer.Start(0.2f);
    Light(st.ring, st.square, !st.lit[st.ring][st.square]);
  }
}

// Waits for the dice reel to stop, then commits its stops and moves to the walk.
void DiceSpin(float dt) {
  if (!SpinDiceReel(dt)) return;
  Go(7);
  CommitNextStops();
  StopSound(sounds[kDrumRoll]);
}

// Sets up the walk from the current square over the die's count, turning the starting square off
// first.
void StartWalk() {
  st.walkCursor = st.square;
  st.walkLength = st.die;
  st.walkLighting = true;
  st.walkCount = 0;
  PlaySound(sounds[kSwish]);
  Light(st.ring, st.square, false);
  st.timer.Start(0.06f);
  Go(8);
}

// Lights the die's squares ahead one per 0.06 s, then goes back over them turning off all but the
// last. With die 3 from square 5 it lights 6, 7 and 8, then clears 6 and 7.
void Walk(float dt) {
  Entering();
  if (st.timer.Tick(dt)) return;
  st.timer.Start(0.06f);
  const int n = RingSize(st.ring);
  if (st.walkLighting) {
    if (st.walkCount < st.walkLength) {
      st.walkCursor = (st.walkCursor + 1) % n;
      Light(st.ring, st.walkCursor, true);
      ++st.walkCount;
      return;
    }
    st.walkLighting = false;
    st.walkCount = 0;
    st.walkCursor = st.square;
    PlaySound(sounds[kZoom]);
    return;
  }
  // Only die-1 squares are turned off, leaving the landing square lit.
  if (st.walkCount < st.walkLength - 1) {
    st.walkCursor = (st.walkCursor + 1) % n;
    Light(st.ring, st.walkCursor, false);
    ++st.walkCount;
    return;
  }
  // The square landed on comes from WalkTo, not from the lit cursor.
  st.square = WalkTo(st.ring, st.square, st.die);
  st.walkLighting = true;
  StopSound(sounds[kZoom]);
  Go(9);
}

// Chooses what the landed square does: a knock-down, a climb to the next ring, or a plain pay
// through the burst. Each case counts as one move.
void Land() {
  const int32_t value = SquareValue(st.ring, st.square);
  if (value == kKnockDown) {
    // A knock-down on the record's last move ends the run once the count is done.
    if (st.moveCount + 1 >= st.recordMoves) st.done = true;
    Go(11);
  } else if (value == kClimb && st.ring < kCentreRing) {
    PlaySound(sounds[kGreatShot]);
    Light(st.ring, st.square, false);
    ++st.ring;
    // The climb lands on the square the record gives for this move, held within the new ring's
    // size.
    const int32_t to = st.moveCount < kMaxMoves ? Positions()[2 + st.moveCount] : 0;
    st.square = std::clamp(to, 0, RingSize(st.ring) - 1);
    st.afterReveal = 10;
    Go(1);
  } else {
    Go(2);
  }
  ++st.moveCount;
}

// Flashes random squares of the new ring every 0.12 s, alternating two step sounds, until START or
// 10 s; the stop always lights the record's square, so the random squares are only for show.
void TitleShot(float dt) {
  const int n = RingSize(st.ring);
  if (Entering()) {
    const int32_t next = SquareValue(st.ring, st.square);
    // If paying this square would reach the cap, the title shot is skipped and the burst pays it
    // at once.
    if (st.runWin + (next > 0 ? PrizeFight::Scale(next) : 0) >= st.maxWin) {
      Go(2);
      return;
    }
    st.timer.Start(0.12f);
    st.limitTimer.Start(10.0f);
    PrizeFight::SetStartButton(1);
    st.display->SetFlashMode(0);
    AlphaFlashCentredOn(st.display.get(), "TITLE SHOT!", 1);
    st.lastRandomSquare = -1;
  }
  if (IsFastMode()) st.startPressed = true;
  const bool timeUp = !st.limitTimer.Tick(dt);
  if (st.timer.Tick(dt)) return;
  st.timer.Start(0.12f);
  PlaySound(sounds[st.stepSoundNext == 0 ? kStep1 : kStep2]);
  st.stepSoundNext ^= 1;
  if (st.lastRandomSquare >= 0) Light(st.ring, st.lastRandomSquare, false);
  // The press is only seen on a 0.12 s step, after the last random square has been turned off.
  if (st.startPressed || timeUp) {
    st.lastRandomSquare = -1;
    PrizeFight::SetStartButton(0);
    Light(st.ring, st.square, true);
    PlaySound(sounds[kArrow]);
    PrizeFight::ShowMoney(st.runWin);
    Go(2);
    return;
  }
  st.lastRandomSquare = RandomInt(n);
  Light(st.ring, st.lastRandomSquare, true);
}

// Flips the knock-down picture with a step that slows by 0.01 s each flip, starting at 0.12 s, for
// 4 s.
void KnockDown(float dt) {
  if (Entering()) {
    st.knockTick = 0.12f;
    st.timer.Start(st.knockTick);
    st.limitTimer.Start(4.0f);
    PrizeFight::SetStartButton(0);
    st.phase = false;
  }
  if (!st.timer.Tick(dt)) {
    st.phase = !st.phase;
    PlaySound(sounds[kPunch]);
    st.knockTick += 0.01f;
    st.timer.Start(st.knockTick);
  }
  if (st.limitTimer.Tick(dt)) return;
  // phase now carries whether the run is over into Count and Draw.
  st.phase = st.done;
  Go(12);
}

// On the run's end, holds a 0.6 s pause and returns to AwaitRoll, which finishes; otherwise, after
// 0.1 s, flips the picture 16 times at 0.06 s and returns for the next roll.
void Count(float dt) {
  if (Entering()) {
    PlaySound(sounds[st.done ? kHesDown : kBell]);
    st.limitTimer.Start(st.done ? 0.6f : 0.1f);
    st.timer.Start(0.06f);
    st.counter = 0;
  }
  if (st.limitTimer.Tick(dt)) return;
  if (st.done) {
    Go(5);
    return;
  }
  if (st.timer.Tick(dt)) return;
  st.timer.Start(0.06f);
  st.phase = !st.phase;
  if (++st.counter >= 16) Go(5);
}

// After a 2 s pause, hands the screens and reels back to the main game, writes the run's win into
// the win values and meters, and returns true once.
bool Finish(float dt) {
  if (Entering()) {
    st.timer.Start(2.0f);
    StopSound(sounds[kMusic]);
  }
  if (st.timer.Tick(dt)) return false;
  st.background = -1;
  SetTopScreenMode(true);
  GetReelSet(kReelsDice).SetVisible(false);
  GetReelSet(kReelsHilo).SetVisible(true);
  SetMainReelsShown(true);
  // The hi-lo reel still shows its own number: the next gamble is judged on it.
  CurrentStops[kHiloReel] = st.savedCurrentHilo;
  NextStops[kHiloReel] = st.savedNextHilo;
  // The run's win becomes both the shown and the held win in the main game.
  WinMeterValue = st.runWin;
  WinValue = st.runWin;
  st.display.reset();
  st.starburst.reset();
  // State 0 means the next Update call starts a new run with Enter.
  Go(0);
  SetSymbolSpriteSize(true);
  PlaySound(sounds[kCymbal]);
  VovurOdoreWin = true;
  const int sel = Selection();
  GameMeters().Add(581, st.runWin);
  GameMeters().Add(static_cast<uint16_t>(582 + sel), st.runWin);
  return true;
}

// The expected win of a table: each row's win times its weight share. For table A, row 0 has
// weight 1 of 216, so it adds rowWins[0]/216.
int32_t TableExpectation(const int32_t* weights) {
  double sum = 0;
  int32_t previous = 0;
  const double total = weights[kWinRows - 1];
  for (int row = 0; row < kWinRows; ++row) {
    sum += static_cast<double>(rowWins[row]) * (weights[row] - previous) / total;
    previous = weights[row];
  }
  TracePrintf("Total Win = %f\n", sum);
  return static_cast<int32_t>(sum);
}

// The row wins and the tables' expectations for the category now in force:
// worked out again only when its top prize has changed.
void FollowJackpot() {
  const int32_t jackpot = Jackpot();
  if (jackpot == expectedAtJackpot) return;
  expectedAtJackpot = jackpot;
  // No row can pay more than the top prize.
  for (int row = 0; row < kWinRows; ++row) rowWins[row] = std::min(kRowWins[row], jackpot);
  expected[0] = TableExpectation(kWeightA);
  expected[1] = TableExpectation(kWeightB);
}

}  // namespace

namespace PrizeFight {

// Turns a table amount into the stake's amount: 1000 gives 200, 500, 1000 or 2000 for selections 0
// to 3.
int32_t Scale(int32_t amount) {
  switch (Selection()) {
    case 0: return amount / 5;
    case 1: return amount / 2;
    case 2: return amount;
    default: return amount * 2;
  }
}

// The cap for this run: the selection's limit or the top prize, whichever is smaller.
int32_t MaxPrize() { return std::min(kMaxBySelection[Selection()], Jackpot()); }

// Selection 3 draws from table B and the rest from table A, so its expectation is taken from that
// table and then scaled.
uint32_t ExpectedWin() {
  FollowJackpot();
  return static_cast<uint32_t>(Scale(expected[Selection() == 3 ? 1 : 0]));
}

int32_t TableExpectedValue(int table) {
  FollowJackpot();
  return expected[table == 0 ? 0 : 1];
}

// The row is clamped, so an out-of-range row reads the first or last.
int32_t RowWin(int row) {
  FollowJackpot();
  return rowWins[std::clamp(row, 0, kWinRows - 1)];
}

// Picks the win row from the weights, then a record for that row whose move count fits within
// kMaxMoves, and starts the run's win at 0.
void PickRun() {
  FollowJackpot();
  st.maxWin = MaxPrize();
  // A pool level below 2 raises the least chance, which passes over the rows with the lowest
  // cumulative weights.
  const bool low = StakePoolLevel() < 2;
  const int32_t jackpot = Jackpot();
  int chance = 0;
  int row = kWinRows - 1;
  if (Selection() == 3) {
    // The chance is capped at 273, one below table B's last weight, so the search below always
    // finds a row. A chance of 15 in table A, for example, lands on row 14, the first with a
    // weight above 15.
    chance = std::min(low ? 10 + RandomInt(264) : RandomInt(274), 273);
    GameLog().Printf("SaffroRunChance = %d \n", chance);
    for (int r = 0; r < kWinRows; ++r) {
      if (kWeightB[r] > chance) {
        row = r;
        break;
      }
    }
  } else {
    chance = std::min(low ? 22 + RandomInt(194) : RandomInt(216), 215);
    GameLog().Printf("SaffroRunChance = %d \n", chance);
    for (int r = 0; r < kWinRows; ++r) {
      if (kWeightA[r] > chance && rowWins[r] <= jackpot) {
        row = r;
        break;
      }
    }
  }
  st.winRow = std::min(row, kWinRows - 1);
  GameLog().Printf("SaffroRunWinPicked = %d \n", st.winRow);
  const int first = PrizeFightMoves::kRowFirst[st.winRow];
  const int count = kRowRecords[st.winRow];
  int pick = 0;
  int draws = 0;
  // Redraws until the record's move count is below kMaxMoves; after kPickLimit draws it takes the
  // first record that fits, or the row's last one if none do.
  for (;;) {
    pick = RandomInt(count);
    st.recordOffset = pick * kRecordInts;
    GameLog().Printf("SaffroRunWinTablePositonPicked = %d \n", st.recordOffset);
    GameLog().Printf("SaffroRunMoves = %d \n", PrizeFightMoves::kMoves[first + pick][1]);
    if (PrizeFightMoves::kMoves[first + pick][1] < kMaxMoves) break;
    if (++draws >= kPickLimit) {
      GameLog().Printf("SAFFRO RUN - DRAW LIMIT - PICK RUN\n");
      pick = 0;
      while (pick < count - 1 && PrizeFightMoves::kMoves[first + pick][1] >= kMaxMoves) ++pick;
      st.recordOffset = pick * kRecordInts;
      break;
    }
  }
  // recordIndex selects the rows Moves and Positions read, unless a test override is set.
  st.recordIndex = first + pick;
  st.recordMoves = Moves()[1];
  GameLog().Printf("TargetSaffroRunWin = %d \n", Moves()[0]);
  st.runWin = 0;
  GameLog().Printf("TotalSaffroRunWin = %d \n", st.runWin);
}

// Positions are only taken along with a moves override; without one both come from the data again.
void PlayRecordForTest(const int32_t* moves, const int32_t* positions) {
  st.recordMovesOverride = moves;
  st.recordPositionsOverride = moves != nullptr ? positions : nullptr;
}

// Shows pence as whole units and two digits, for example 1250 as 12 and 50.
void ShowMoney(int32_t pence) {
  if (!st.display) return;
  st.display->SetFlashMode(0);
  AlphaPrintCentredOn(st.display.get(), "\xA3%d.%02d", pence / 100, pence % 100);
}

// Mode 1 offers START: flashing lamp, button shown, this module's handler installed. Any other
// mode withdraws all three. handlerPushed keeps the handler from being installed or restored
// twice, and a press left from before is dropped.
void SetStartButton(int mode) {
  if (mode == 1) {
    SetButtonLampFlash(kStartButton, 3);
    ShowButton(kStartButton);
    if (!st.handlerPushed) {
      SetButtonHandler(kStartButton, OnButton);
      st.handlerPushed = true;
    }
  } else {
    SetButtonLampOff(kStartButton);
    HideButton(kStartButton);
    if (st.handlerPushed) {
      RestoreButtonHandler(kStartButton);
      st.handlerPushed = false;
    }
  }
  st.startPressed = false;
}

// A press only counts while the START lamp is on or flashing.
void OnButton(int button, int, int) {
  if (IsButtonLampOn(button)) st.startPressed = true;
}

// Runs one frame of the current state; it returns true only on the frame Finish completes, and an
// unknown state is sent to Finish.
bool Update(float dt) {
  if (st.display) st.display->Update(dt);
  switch (st.state.Poll()) {
    case 0: Enter(); return false;
    case 1: Reveal(dt); return false;
    case 2: Burst(dt); return false;
    case 4: Pay(dt); return false;
    case 5: AwaitRoll(dt); return false;
    // DiceSpin has no setup, so the first-frame flag is cleared here.
    case 6: Entering(); DiceSpin(dt); return false;
    case 7: StartWalk(); return false;
    case 8: Walk(dt); return false;
    case 9: Land(); return false;
    case 10: TitleShot(dt); return false;
    case 11: KnockDown(dt); return false;
    case 12: Count(dt); return false;
    case 17: return Finish(dt);
    default: Go(17); return false;
  }
}

// Draws nothing outside a run; otherwise it draws the background, the lit squares, the display,
// the starburst, and the knock-down and count pictures on top.
void Draw() {
  if (st.background < 0) return;
  DrawSpriteAtPos(st.background);
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < RingSize(r); ++s) {
      if (st.lit[r][s]) DrawSpriteAtPos(SquareImage(r, s));
    }
  }
  if (st.display) st.display->Draw();
  if (st.starburst && GetSprite(st.starburst->sprite) != nullptr) {
    Starburst& b = *st.starburst;
    const int id = b.sprite;
    const float w = GetSpriteWidth(id) * b.scale, h = GetSpriteHeight(id) * b.scale;
    SetSpriteScale(id, b.scale, b.scale);
    for (int i = 0; i < b.rays; ++i) {
      // Rays are spread 360/rays degrees apart from the running spin (36 degrees for 10); after
      // each frame the whole pattern turns one further degree.
      const float a = b.spin * 3.14159265f / 180.0f;
      if (b.rotation != 0) SetSpriteRotation(id, 0, 0, b.angles[i]);
      const float x = b.x + b.radius * std::cos(a) - w / 2, y = b.y + b.radius * std::sin(a) - h / 2;
      if (b.fade)
        DrawSpriteColour(id, static_cast<int>(x), static_cast<int>(y), 1, 1, 1, b.alpha);
      else
        DrawSpriteF(id, x, y);
      b.spin += 360.0f / b.rays;
    }
    b.spin = std::fmod(b.spin + 1, 360.0f);
    SetSpriteScale(id, 1, 1);
    SetSpriteRotation(id, 0, 0, 0);
  }
  // The knock-down state alternates two pictures by phase; the count shows the first when the run
  // is over, otherwise the second only on every other flip.
  if (st.state.Is(11)) DrawSpriteAtPos(st.phase ? 164 : 162);
  if (st.state.Is(12)) {
    if (st.done)
      DrawSpriteAtPos(164);
    else if (st.phase)
      DrawSpriteAtPos(162);
  }
}

// Resets the state to 0 so the next Update begins a run, and forces the row wins and expectations
// to be rebuilt.
void LoadSounds() {
  Go(0);
  LoadSoundList(kSounds);
  expectedAtJackpot = -1;
  FollowJackpot();
}

void FreeSounds() { FreeSoundList(kSounds); }

// Assigning a fresh state also releases the display and the starburst; the sound ids and cached
// tables stay.
void ResetForTest() { st = {}; }

// The target win is only read once a record has been picked, when recordMoves is above 0.
RunView View() {
  return {st.state.Poll(), st.ring,   st.square, st.moveCount, st.recordMoves, st.die, st.winRow, st.recordOffset,
          st.runWin,       st.maxWin, st.recordMoves > 0 ? Moves()[0] : 0, st.done, st.startPressed};
}

}  // namespace PrizeFight
