// REEL ROULETTE: the light round the reel window, its slowing onto the target
// cell, the spin to the cell's win and the WIN WIN WIN show.
#include "features/ReelRoulette.h"

#include "engine/FastMode.h"
#include "engine/GameTimer.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/TouchButtons.h"
#include "features/Exchange.h"
#include "features/FeatureButtons.h"
#include "features/FeatureSounds.h"
#include "features/FeatureTable.h"
#include "game/LampGroups.h"
#include "game/Pools.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"

namespace {

struct RouletteCell {
  int16_t reel;
  int16_t row;  // +1 above the win line, 0 on it, -1 below it
};
// Positions 1..10 at indexes 0..9: the top row left to right, down the right
// reel, the bottom row right to left, back to the left reel's line cell.
const RouletteCell RouletteCells[kRouletteCells] = {{0, 1},  {1, 1},  {2, 1},  {3, 1},  {3, 0},
                                                    {3, -1}, {2, -1}, {1, -1}, {0, -1}, {0, 0}};
constexpr uint16_t kRouletteLampIds[kRouletteCells] = {1, 4, 7, 10, 11, 12, 9, 6, 3, 2};
const LampGroup RouletteLamps{kRouletteLampIds, kRouletteCells, 1, 0};
// Step delays (ms) by the steps left 0..15; 16 or more use 85 ms.
const int RouletteDelays[16] = {0, 435, 385, 335, 305, 275, 250, 225, 200, 180, 160, 140, 125, 110, 95, 0};

// --- Module state ------------------------------------------------------------
constexpr float kFastDelay = 0.085f;
// The target draw gives up here and takes the cell with the lowest prize.
constexpr int kTargetDrawLimit = 10000;
constexpr int kStartButton[1] = {kButtonStart};
constexpr int kStopValue[1] = {1};

enum RouletteSound { kSoundOffer, kSoundStep, kSoundStop, kRouletteSoundCount };
constexpr const char* kSoundNames[kRouletteSoundCount] = {"Sounds\\ReelRoulette-Offer.wav", "Sounds\\Step.wav",
                                                          "Sounds\\Stop.wav"};
SoundId sounds[kRouletteSoundCount] = {};
const SoundList soundList{kSoundNames, sounds, kRouletteSoundCount};

// What a run changes, with its program-start values; a reset assigns a fresh
// one. The sound ids live from load to free and stay outside it.
struct ModuleState {
  StateVar rouletteState;
  int16_t cellIndex[kRouletteCells + 1] = {};  // by position 1..10
  uint32_t featurePrize = 0, featureLimit = 0;
  bool withinLimit = false;
  int16_t target = 1;
  int16_t light = 0;
  int16_t stepsLeft = 0;
  int16_t side = 0;
  float stepDelay = kFastDelay;
  GameTimer stepTimer, runTimer, stopTimer;
};
ModuleState st;

uint32_t CellPrize(int position) { return static_cast<uint32_t>(GetPrizeValue(st.cellIndex[position])); }

void SetUpStart(bool on) {
  if (on) {
    FeatureButtons::Set({kStartButton, kStopValue, 1});
  } else {
    FeatureButtons::Release();
  }
}

// One step of the light when the step timer runs out.
void StepLight(float dt) {
  if (st.stepTimer.Tick(dt)) return;
  LampGroup::Off(RouletteLamps, st.light);
  st.light = static_cast<int16_t>(st.light % kRouletteCells + 1);
  PlaySound(sounds[kSoundStep]);
  LampGroup::On(RouletteLamps, st.light);
  if (st.rouletteState.Is(2)) {
    // Slowing: the delay grows as the light nears the target.
    --st.stepsLeft;
    st.stepDelay = ReelRoulette::StepDelay(st.stepsLeft);
  }
  st.stepTimer.Start(st.stepDelay);
}

int16_t DrawTarget() {
  const bool released = IsJackpotReleased();
  int i = 1;
  for (int draws = 1;; ++draws) {
    i = RandomInt(kRouletteCells) + 1;
    const uint32_t v = CellPrize(i);
    const bool again = (v > st.featureLimit && st.withinLimit) ||
                       (v >= static_cast<uint32_t>(PayoutLimit) && !released) ||
                       (v >= 2 * st.featurePrize && RandomInt(100) < 97);
    if (!again) break;
    if (draws >= kTargetDrawLimit) {
      GameLog().Printf("REEL ROULETTE - DRAW LIMIT - TARGET\n");
      i = 1;
      for (int p = 2; p <= kRouletteCells; ++p)
        if (CellPrize(p) < CellPrize(i)) i = p;
      break;
    }
  }
  return static_cast<int16_t>(i);
}

}  // namespace

namespace ReelRoulette {

int16_t CellWinIndex(int position) {
  if (position < 1 || position > kRouletteCells) return 0;
  const RouletteCell& cell = RouletteCells[position - 1];
  int s = GetSymbol(CurrentStops, SymbolStrips, cell.reel);
  if (cell.row > 0) s = GetSymbolAbove(CurrentStops, SymbolStrips, cell.reel);
  if (cell.row < 0) s = GetSymbolBelow(CurrentStops, SymbolStrips, cell.reel);
  const int farReel = cell.reel >= 2 ? 0 : 3;
  return static_cast<int16_t>(s == GetSymbol(CurrentStops, SymbolStrips, farReel) ? s + 9 : s);
}

int16_t StartAndDrawTarget() {
  WinValue = 0;
  GetCurrentFeaturePrize(&st.featurePrize, &st.featureLimit);
  st.withinLimit = false;
  for (int p = 1; p <= kRouletteCells; ++p) {
    st.cellIndex[p] = CellWinIndex(p);
    if (CellPrize(p) <= st.featureLimit) st.withinLimit = true;
  }
  st.target = DrawTarget();
  st.light = 0;
  st.stepDelay = kFastDelay;
  st.stepTimer.Start(kFastDelay);
  return st.target;
}

int16_t StepsLeft(int to, int from) {
  int steps = to - from;
  if (steps < 0) steps += kRouletteCells;
  return static_cast<int16_t>(steps + kRouletteCells);
}

float StepDelay(int stepsLeft) {
  if (stepsLeft >= 16) return kFastDelay;
  return static_cast<float>(RouletteDelays[stepsLeft < 0 ? 0 : stepsLeft]) / 1000.0f;
}

bool Run(float dt) {
  switch (st.rouletteState.Poll()) {
    case 0:
      StartAndDrawTarget();
      SetUpStart(true);
      SetButtonLampFlash(kButtonStart, 1);
      ReelWindowLampsOff();
      st.runTimer.Start(20.0f);
      st.stepTimer.Start(0.1f);
      PlaySound(sounds[kSoundOffer]);
      SetSoundLooping(sounds[kSoundOffer], true);
      st.rouletteState.Goto(1);
      return false;
    case 1: {
      StepLight(dt);
      const bool runOut = !st.runTimer.Tick(dt);
      if (FeatureButtons::Take() != FeatureButtons::kNoPress || runOut || FastMode) {
        SetButtonLampOff(kButtonStart);
        st.rouletteState.Goto(2);
        st.stepsLeft = StepsLeft(st.target, st.light);
        StopSound(sounds[kSoundOffer]);
      }
      return false;
    }
    case 2:
      StepLight(dt);
      if (st.stepsLeft == 0) {
        PlaySound(sounds[kSoundStop]);
        LampGroup::Flash(RouletteLamps, st.target, 1);
        st.stopTimer.Start(1.0f);
        st.rouletteState.Goto(3);
      }
      return false;
    case 3: {
      if (st.stopTimer.Tick(dt)) return false;
      LampGroup::Off(RouletteLamps, st.target);
      WinValue = GetPrizeValue(st.cellIndex[st.target]);
      SetKeepFirstOrLast(true);
      const bool right = RouletteCells[st.target - 1].reel > 1;
      st.side = right ? 1 : 0;
      for (int row = right ? 2 : 1; row <= (right ? 4 : 3); ++row) LampGroup::On(WinLineLamps, row);
      st.rouletteState.Goto(4);
      return false;
    }
    case 4:
      if (!SpinToSymbol(st.cellIndex[st.target], st.side, dt)) return false;
      SetKeepFirstOrLast(false);
      st.rouletteState.Goto(5);
      return false;
    case 5:
      if (ShowWinWinWin(st.cellIndex[st.target], dt)) st.rouletteState.Goto(6);
      return false;
    default:
      st.rouletteState.Goto(0);
      SetUpStart(false);
      return true;
  }
}

void LoadSounds() { LoadSoundList(soundList); }
void FreeSounds() { FreeSoundList(soundList); }

int16_t Target() { return st.target; }
int State() { return st.rouletteState.Poll(); }

void ResetForTest() { st = {}; }

}  // namespace ReelRoulette
