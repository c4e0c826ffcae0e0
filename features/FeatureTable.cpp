// The feature table and its runner: which feature is current, one frame of
// its run, the booking of its win on the meters, and the stake-scaled prize.
#include "features/FeatureTable.h"

#include "cabinet/CabinetInterface.h"
#include "engine/GameTimer.h"
#include "engine/Log.h"
#include "engine/Meters.h"
#include "features/Board.h"
#include "features/DuckAndWeave.h"
#include "features/GarvonGreed.h"
#include "features/HiloCash.h"
#include "features/Kinds.h"
#include "features/MoneyBelt.h"
#include "features/PickABoxer.h"
#include "features/ReelRoulette.h"
#include "features/SkillStopper.h"
#include "features/StickAndMove.h"
#include "features/TurboWin.h"
#include "game/AlphaMessages.h"
#include "game/GameOpen.h"
#include "game/Holds.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"
#include "game/CabinetQueries.h"

namespace {
// The rows whose ladder positions are worth one and a half at 100p; above
// this position the prize doubles.
constexpr int kLastScaledPosition = 6;
// The prize table ends at the JACKPOT row: positions past it take its value.
constexpr int kLastPosition = kFeatureCount;
// Meter blocks 16 apart, one meter per feature row n (0..11): times taken, total won, largest win,
// smallest win, and wins at or above PayoutLimit.
constexpr uint16_t kTakenBase = 170;
constexpr uint16_t kWonBase = 186;
constexpr uint16_t kLargestBase = 202;
constexpr uint16_t kSmallestBase = 218;
constexpr uint16_t kAtLimitBase = 234;

bool ValidRow(int n) { return n >= 0 && n < kFeatureCount; }

// --- Module state -------------------------------------------------------------
// The runner's state; a reset assigns a fresh one.
struct RunnerState {
  StateVar run;                     // 0 start, 1 running, 2 booking
  // The first booked win of a row always sets its smallest-win meter, whatever that meter held
  // before.
  bool minSeen[kFeatureCount] = {};  // a win of the row is on its smallest-win meter
};
RunnerState runner;

}  // namespace

// A row's index is its feature number, and its value is the prize for ladder position index + 1 in
// GetFeaturePrize. The JACKPOT row has no run, so RunFeature finishes it at once.
const FeatureEntry FeatureTable[kFeatureCount] = {
    {Kinds::RunThree, nullptr, nullptr, nullptr, nullptr, 300, "  3 OF A KIND   "},
    {MoneyBelt::Run, nullptr, MoneyBelt::LoadSounds, MoneyBelt::FreeSounds, nullptr, 400, "   MONEY BELT   "},
    {DuckAndWeave::Update, nullptr, DuckAndWeave::LoadSounds, DuckAndWeave::FreeSounds, nullptr, 500, "  DUCK & WEAVE  "},
    {ReelRoulette::Run, nullptr, ReelRoulette::LoadSounds, ReelRoulette::FreeSounds, nullptr, 800, "  REEL ROULETTE "},
    {HiloCash::Update, nullptr, HiloCash::LoadSounds, HiloCash::FreeSounds, nullptr, 1000, "    HILO CASH   "},
    {SkillStopper::Update, nullptr, SkillStopper::LoadSounds, SkillStopper::FreeSounds, nullptr, 1500, "  SKILL STOPPER "},
    {StickAndMove::Update, nullptr, StickAndMove::LoadSounds, StickAndMove::FreeSounds, nullptr, 2000, "  STICK & MOVE  "},
    {PickABoxer::Run, PickABoxer::Draw, PickABoxer::LoadSounds, PickABoxer::FreeSounds, PickABoxer::Click, 3000, "  PICK A BOXER  "},
    {TurboWin::Run, nullptr, TurboWin::LoadSounds, TurboWin::FreeSounds, nullptr, 3500, "   TURBO WIN    "},
    {Kinds::RunFour, nullptr, nullptr, nullptr, nullptr, 4000, "  4 OF A KIND   "},
    {GarvonGreed::Update, nullptr, GarvonGreed::LoadSounds, GarvonGreed::FreeSounds, nullptr, 5000, "  GARVON GREED  "},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 20000, "     JACKPOT    "},
};

int16_t CurrentFeature = -1;

void LoadFeatureSounds() {
  for (const FeatureEntry& row : FeatureTable)
    if (row.loadSounds != nullptr) row.loadSounds();
}

void FreeFeatureSounds() {
  for (const FeatureEntry& row : FeatureTable)
    if (row.freeSounds != nullptr) row.freeSounds();
}

// An n above 11 becomes JACKPOT, and a ForcedFeature in 0..11 overrides any choice. A negative n
// is kept as given.
void ChooseFeature(int16_t n) {
  CurrentFeature = n > kJackpotFeature ? static_cast<int16_t>(kJackpotFeature) : n;
  if (ForcedFeature >= 0 && ForcedFeature < kFeatureCount) CurrentFeature = static_cast<int16_t>(ForcedFeature);
  if (CurrentFeature == kJackpotFeature) {
    // The ladder's top is paid at once, with no run.
    WinValue = CashLadderPrizes[18];
    BoardOver = true;
    WinMeterValue = 0;
  }
}

// Called every frame until it returns true. Step 0 returns false, so the feature's own run first
// gets called on the next frame. The frame after the run reports done books the win and returns
// true.
bool RunFeature(float dt, int16_t n) {
  // A row without a run (JACKPOT, or no row at all) would never report done:
  // it finishes at once with nothing won.
  if (!ValidRow(n) || FeatureTable[n].run == nullptr) {
    runner.run.Set(0);
    WinValue = 0;
    return true;
  }
  MeterBank& meters = GameMeters();
  switch (runner.run.Poll()) {
    case 0: {
      for (int reel = 0; reel < 4; ++reel) HoldFlags[reel] = 0;
      // The title shown and logged comes from CurrentFeature when that is a valid row. It may then
      // differ from the row n that is run and booked.
      const int16_t titleRow = ValidRow(CurrentFeature) ? CurrentFeature : n;
      GameLog().Printf("FEATURE NUMBER %d TAKEN - %s\n", n, FeatureTable[titleRow].title);
      meters.Increment(static_cast<uint16_t>(kTakenBase + n));
      WinValue = 0;
      WinMeterValue = 0;
      runner.run.Set(1);
      AlphaPrintCentred("%s", FeatureTable[titleRow].title);
      Board::ShowButtons(false);
      return false;
    }
    case 1:
      // The run's own done frame books nothing; booking waits for the next call.
      if (FeatureTable[n].run(dt)) runner.run.Set(2);
      return false;
    default: {
      int w = WinValue;
      // WinValue itself is cut to MaxWin, so the caller sees the same amount the meters book.
      if (w > MaxWin) {
        w = MaxWin;
        WinValue = w;
      }
      meters.Add(static_cast<uint16_t>(kWonBase + n), w);
      if (w > meters.Get(static_cast<uint16_t>(kLargestBase + n))) meters.Set(static_cast<uint16_t>(kLargestBase + n), w);
      // Lower than the meter, or the row's first win.
      if (w < meters.Get(static_cast<uint16_t>(kSmallestBase + n)) || !runner.minSeen[n])
        meters.Set(static_cast<uint16_t>(kSmallestBase + n), w);
      if (w >= PayoutLimit) meters.Increment(static_cast<uint16_t>(kAtLimitBase + n));
      runner.minSeen[n] = true;
      runner.run.Set(0);
      return true;
    }
  }
}

void DrawFeature() {
  if (ValidRow(CurrentFeature) && FeatureTable[CurrentFeature].draw != nullptr) FeatureTable[CurrentFeature].draw();
}

void ClickFeature(int x, int y) {
  if (ValidRow(CurrentFeature) && FeatureTable[CurrentFeature].click != nullptr)
    FeatureTable[CurrentFeature].click(x, y);
}

// Positions 1..12 take row p - 1's value, positions above 12 take JACKPOT's, and those below 1
// give 0. At stake 3 or more, both values double. At stake 2, positions above 6 double, and the
// rest are worth one and a half: 300 becomes (300 / 4) * 6 = 450. At stake 2 or more, both are
// then capped at the cabinet's jackpot value, with 10000 passed to the query, and a cap of 0 or
// less gives 0.
void GetFeaturePrize(int16_t position, uint32_t* prize, uint32_t* limit) {
  const int p = position > kLastPosition ? kLastPosition : position;
  uint32_t v = p < 1 ? 0u : static_cast<uint32_t>(FeatureTable[p - 1].value);
  uint32_t l = static_cast<uint32_t>(PayoutLimit);
  const int s = StakeSelection;
  if (s >= 3 || (s >= 2 && p > kLastScaledPosition)) {
    v *= 2;
    l *= 2;
  } else if (s == 2) {
    v = (v / 4) * 6;
    l = (l * 6) / 4;
  }
  if (s >= 2) {
    const int jackpot = cabinet_query::JackpotValue(10000);
    const uint32_t cap = jackpot > 0 ? static_cast<uint32_t>(jackpot) : 0u;
    if (v > cap) v = cap;
    if (l > cap) l = cap;
  }
  if (prize != nullptr) *prize = v;
  if (limit != nullptr) *limit = l;
}

void GetCurrentFeaturePrize(uint32_t* prize, uint32_t* limit) {
  // With no current feature (-1), this is position 0, so the prize is 0.
  GetFeaturePrize(static_cast<int16_t>(CurrentFeature + 1), prize, limit);
}

// Reading the state does not change it.
int FeatureRunStep() { return runner.run.Poll(); }

// Step 2 books the next RunFeature call's WinValue without the feature's run being called.
void EndFeatureRunForTest() { runner.run.Set(2); }

void ResetFeatureTableForTest() {
  // The meters themselves are untouched.
  CurrentFeature = -1;
  runner = RunnerState{};
}
