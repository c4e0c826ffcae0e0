// Stakes, category and limits: ApplyStake is the one place that turns a stake
// selection into the per-stake values.
#include "game/Stakes.h"

#include <cstring>

#include "cabinet/CabinetInterface.h"
#include "engine/FastMode.h"
#include "engine/Log.h"
#include "engine/TouchButtons.h"
#include "game/CabinetQueries.h"
#include "game/FeatureState.h"
#include "game/GameOpen.h"
#include "game/InfoPage.h"
#include "game/LampGroups.h"
#include "game/Pools.h"
#include "game/Holds.h"
#include "game/Reels.h"
#include "game/WinEvaluation.h"
#include "game/StepModel.h"
#include "game/FeatureHooks.h"

namespace {

// The five stakes every per-stake chance table is indexed by.
constexpr int StakeTable[kStakeTableSize] = {25, 30, 50, 100, 200};

constexpr int kRows = 5;
constexpr int kStakeListC[] = {25, 50, 100};
constexpr int kStakeListB[] = {25, 50, 100, 200};

// Rows as shipped (categories B4 and B3).
constexpr int kMaxWinRows[kRows] = {10000, 15000, 25000, 40000, 40000};
constexpr int kPayoutLimitRows[kRows] = {7500, 10000, 15000, 20000, 20000};
constexpr int16_t kCashLadderSizeRows[kRows] = {18, 18, 18, 18, 18};
constexpr int kThreeRows[kRows][10] = {
    {0, 100, 160, 200, 300, 400, 500, 600, 800, 1000},
    {0, 100, 160, 200, 300, 400, 500, 600, 800, 1000},
    {0, 100, 160, 200, 300, 400, 500, 600, 800, 1000},
    {0, 100, 160, 200, 300, 400, 500, 600, 800, 1000},
    {0, 100, 160, 200, 300, 400, 500, 600, 800, 1000},
};
constexpr int kFourRows[kRows][10] = {
    {0, 1500, 2000, 2500, 3000, 3500, 4000, 5000, 6000, 10000},
    {0, 1500, 2000, 2500, 3000, 3500, 4000, 6000, 7500, 15000},
    {0, 1500, 2000, 2500, 3000, 4000, 5000, 6000, 10000, 25000},
    {0, 1500, 2000, 2500, 3000, 4000, 5000, 10000, 20000, 40000},
    {0, 1500, 2000, 2500, 3000, 4000, 5000, 10000, 20000, 40000},
};

// Category-C defaults (rows 0-3 of the prize tables, all five limit rows).
constexpr int kMaxWinRowsC[kRows] = {10000, 10000, 10000, 10000, 10000};
constexpr int kPayoutLimitRowsC[kRows] = {5000, 5500, 6000, 8000, 10000};
constexpr int kThreeRowsC[4][10] = {
    {0, 50, 100, 150, 200, 300, 400, 500, 600, 800},
    {0, 50, 100, 150, 200, 300, 400, 500, 600, 800},
    {0, 100, 150, 200, 300, 400, 500, 600, 800, 1000},
    {0, 100, 160, 200, 300, 400, 500, 600, 800, 1000},
};
constexpr int kFourRowsC[4][10] = {
    {0, 1000, 1200, 1500, 2000, 2500, 3000, 4000, 5000, 10000},
    {0, 1000, 1200, 1500, 2000, 2500, 3500, 5000, 7000, 10000},
    {0, 1200, 1500, 2000, 2500, 3500, 5000, 6000, 8000, 10000},
    {0, 1500, 2000, 2500, 3000, 4000, 5000, 6000, 8000, 10000},
};

constexpr int kRtpSteps[] = {72, 74, 76, 78, 80, 82, 84, 86, 88};
constexpr int kSimThresholds[] = {800, 1000, 1200, 1600};

// What no other module reads. A reset assigns a fresh one, so it is
// complete by construction (the working rows are then copied from the
// shipped ones, as at start-up).
struct StakesState {
  // Working rows: the category-C defaults are written over them at game open.
  int maxWinRows[kRows]{};
  int payoutLimitRows[kRows]{};
  int16_t cashLadderSizeRows[kRows]{};
  int threeRows[kRows][10]{};
  int fourRows[kRows][10]{};
  // Index into StakeTable of the current stake; -1 only for a stake outside it.
  int16_t StakeOffset = 2;
  int gameStakeSelection = 1;
  // The category whose rows, limits and stakes are in force: game open's,
  // then each change, taken at a game boundary.
  int appliedCategory = 0;
  bool simulationClicked = false;
  bool stakeRowClampLogged = false;
};
StakesState state;
// Written from the shell link's thread, so atomic and outside the struct;
// the reset sets them back by hand.
std::atomic<int> rtpPercent{80};
std::atomic<int> rtpLevel{3};

int ClampRow(int selection) {
  if (selection < 0) return 0;
  if (selection >= kRows) return kRows - 1;
  return selection;
}

void CopyShippedRows() {
  std::memcpy(state.maxWinRows, kMaxWinRows, sizeof state.maxWinRows);
  std::memcpy(state.payoutLimitRows, kPayoutLimitRows, sizeof state.payoutLimitRows);
  std::memcpy(state.cashLadderSizeRows, kCashLadderSizeRows, sizeof state.cashLadderSizeRows);
  std::memcpy(state.threeRows, kThreeRows, sizeof state.threeRows);
  std::memcpy(state.fourRows, kFourRows, sizeof state.fourRows);
}

struct RowsInit {
  RowsInit() { CopyShippedRows(); }
} rowsInit;

int JackpotValueNow() {
  return cabinet_query::JackpotValue(CategoryJackpotValue(0));
}

}  // namespace

int StakeSelection = 1;
int StakePence = 50;
int MaxWin = kMaxWinRows[1];
int PayoutLimit = kPayoutLimitRows[1];
int16_t CashLadderSize = 18;
int16_t LargePrizeSteps = -1;
int SimTakeThreshold = 0;
std::atomic<int> StakePoolFactor{780};
std::atomic<int> JackpotPoolFactor{120};
std::atomic<int> BonusPoolFactor{250};

int16_t GetStakeOffset(int stake) {
  for (int i = 0; i < kStakeTableSize; ++i) {
    if (StakeTable[i] == stake) return static_cast<int16_t>(i);
  }
  // The console read that followed this message is left out: nothing reads
  // standard input.
  TracePrintf("Invalid stake passed to GetStakeOffset() [ %d ] at jackpot %d!!!\n", stake,
              static_cast<int>(LargePrizeSteps));
  return -1;
}

int StakeRow() {
  if (state.StakeOffset >= 0 && state.StakeOffset < kStakeTableSize) return state.StakeOffset;
  if (!state.stakeRowClampLogged) {
    state.stakeRowClampLogged = true;
    GameLog().Printf("STAKE OFFSET %d OUT OF RANGE\n", static_cast<int>(state.StakeOffset));
  }
  return state.StakeOffset < 0 ? 0 : kStakeTableSize - 1;
}

int GetStakeCount() { return JackpotValueNow() == 10000 ? 3 : 4; }

const int* GetStakeList() { return JackpotValueNow() == 10000 ? kStakeListC : kStakeListB; }

int GetStakeSelection() { return StakeSelection; }
int GetGameStakeSelection() { return state.gameStakeSelection; }
void SetGameStakeSelection(int selection) { state.gameStakeSelection = selection; }

const int* GetThreeOfAKindRow(int selection) { return state.threeRows[ClampRow(selection)]; }
const int* GetFourOfAKindRow(int selection) { return state.fourRows[ClampRow(selection)]; }
int GetMaxWinRow(int selection) { return state.maxWinRows[ClampRow(selection)]; }
int GetPayoutLimitRow(int selection) { return state.payoutLimitRows[ClampRow(selection)]; }

void LoadStakePrizes() {
  const int row = ClampRow(StakeSelection);
  for (int i = 0; i < 9; ++i) {
    PayTable[i].prize = state.fourRows[row][9 - i];
    PayTable[9 + i].prize = state.threeRows[row][9 - i];
  }
}

void FindStakeSelection() {
  CabinetInterface* cabinet = GetCabinetInterface();
  bool found = false;
  if (cabinet != nullptr) {
    const int stake = cabinet->StakeGet();
    const int* list = GetStakeList();
    const int count = GetStakeCount();
    for (int i = 0; i < count; ++i) {
      if (list[i] == stake) {
        StakeSelection = i;
        found = true;
        break;
      }
    }
  }
  if (!found) {
    TracePrintf("Error - stake not found!");
    StakeSelection = 0;
  }
  LoadStakePrizes();
  if (cabinet != nullptr) StakePence = cabinet->StakeGet();
}

void ApplyStake(int selection) {
  const int s = ClampRow(selection);
  CashLadderSize = state.cashLadderSizeRows[s];
  MaxWin = state.maxWinRows[s];
  PayoutLimit = state.payoutLimitRows[s];
  if (CategoryIndex.load() == 0) LargePrizeSteps = 0;
  for (int n = 1; n <= 9; ++n) {
    PrizeTable[n] = state.threeRows[s][n];
    PrizeTable[10 + n] = state.fourRows[s][n];
  }
  PrizeTable[19] = MaxWin;
  for (int n = 1; n <= 9; ++n) {
    CashLadderPrizes[n] = PrizeTable[n];
    CashLadderPrizes[9 + n] = PrizeTable[10 + n];
  }
  state.StakeOffset = GetStakeOffset(StakePence);
  SetPoolFactors(rtpLevel.load());
  SetPoolStake();
}

void NextStake() {
  CabinetInterface* cabinet = GetCabinetInterface();
  if (cabinet == nullptr) return;
  GameLog().Printf("INCREMENT STAKE OFFSET - INITIAL STAKE %d\n", cabinet->StakeGet());
  const int* list = GetStakeList();
  const int count = GetStakeCount();
  // Stakes above the credit are skipped; the smallest is always accepted.
  do {
    StakeSelection = (StakeSelection + 1) % count;
    cabinet->StakeSet(list[StakeSelection]);
  } while (!(cabinet->CreditGet() >= list[StakeSelection] || StakeSelection == 0));
  FindStakeSelection();
  HoldOfferForStake();
  CallTrailCheckHoldStake();
  StakePence = cabinet->StakeGet();
  ApplyStake(StakeSelection);
  GameLog().Printf("STAKE OFFSET NOW %d, STAKE = %d\n", StakeSelection, cabinet->StakeGet());
  // Every stake change, by the STAKE button or the S key, shows its prizes.
  PayTableDisplay::Reset();
}

void SetCategoryFromJackpot() {
  const int jackpot = JackpotValueNow();
  int index = kCategoryCount;
  for (int i = 0; i < kCategoryCount; ++i) {
    if (CategoryJackpotValue(i) >= jackpot) {
      index = i;
      break;
    }
  }
  if (index != CategoryIndex.load()) CategoryIndex.store(index);
}

void ApplyCategoryDefaults() {
  state.appliedCategory = CategoryIndex.load();
  if (state.appliedCategory != 0) return;
  std::memcpy(state.maxWinRows, kMaxWinRowsC, sizeof state.maxWinRows);
  std::memcpy(state.payoutLimitRows, kPayoutLimitRowsC, sizeof state.payoutLimitRows);
  for (int r = 0; r < 4; ++r) {
    std::memcpy(state.threeRows[r], kThreeRowsC[r], sizeof state.threeRows[r]);
    std::memcpy(state.fourRows[r], kFourRowsC[r], sizeof state.fourRows[r]);
  }
  ApplyPoolCategoryThresholds();
}

bool ApplyCategoryChange() {
  if (CategoryIndex.load() == state.appliedCategory) return false;
  SetCategoryFromJackpot();
  if (CategoryIndex.load() == state.appliedCategory) return false;
  // As game open does it, from the rows as shipped: a change back from C
  // gets the B rows again.
  CopyShippedRows();
  ApplyCategoryDefaults();
  ApplyPoolCategoryThresholds();  // outside C too: the pools' own thresholds back
  CabinetInterface* cabinet = GetCabinetInterface();
  if (cabinet != nullptr) {
    const int* list = GetStakeList();
    const int count = GetStakeCount();
    const int stake = cabinet->StakeGet();
    int kept = list[0];
    bool offered = false;
    for (int i = 0; i < count; ++i) {
      if (list[i] == stake) offered = true;
      if (list[i] < stake && list[i] > kept) kept = list[i];
    }
    // A stake the category does not offer steps down to the largest it does.
    if (!offered) cabinet->StakeSet(kept);
  }
  FindStakeSelection();
  HoldOfferForStake();
  CallTrailCheckHoldStake();
  ApplyStake(StakeSelection);
  GameLog().Printf("CATEGORY CHANGED TO %s\n", cabinet != nullptr ? cabinet->CategoryGet() : "C");
  // The new prizes on the top screen at once, as after a stake change.
  PayTableDisplay::Reset();
  return true;
}

void ApplyRtp(int percent) {
  rtpPercent.store(percent);
  UpdateRtpLevel();
  InfoPage::SetRtpText(percent);
}

int GetRtpPercent() { return rtpPercent.load(); }

void UpdateRtpLevel() {
  CabinetInterface* cabinet = GetCabinetInterface();
  if (cabinet == nullptr) return;
  const int percent = cabinet->PayoutPercentageGet();
  int level = 0;
  for (int step : kRtpSteps) {
    if (step < percent) ++level;
  }
  rtpLevel.store(level);
  SetPoolFactors(level);
}

int GetRtpLevel() { return rtpLevel.load(); }

void SetPoolFactors(int level) {
  StakePoolFactor.store(720 + 20 * level);
  JackpotPoolFactor.store(120);
  BonusPoolFactor.store(250);
}

void ResetGameWin() {
  BoardFromTrail = false;
  ClearReelSteps();
  StepsToNextStops();
  ExchangeRung = 0;
  WinIndex = 0;
  WinValue = 0;
  ReelWindowLampsOn();
}

void StartSimulationStake() {
  CabinetInterface* cabinet = GetCabinetInterface();
  if (cabinet == nullptr) return;
  cabinet->StakeSet(100);
  StakePence = cabinet->StakeGet();
  FindStakeSelection();
  ApplyStake(StakeSelection);
  SimTakeThreshold = kSimThresholds[StakeSelection < 0 ? 0 : StakeSelection > 3 ? 3 : StakeSelection];
}

void SimulationClick(int x, int y) {
  if (IsButtonHit(kButtonWholeScreen, x, y)) state.simulationClicked = true;
}

bool SimulationClicked() { return state.simulationClicked; }

bool BankCounterPlay() {
  return cabinet_query::SingleMeter() && GetAutoplayMode() == 1;
}

int16_t CurrentStakeOffset() { return state.StakeOffset; }
void SetStakeOffsetForTest(int16_t offset) { state.StakeOffset = offset; }

void ResetStakesForTest() {
  state = {};
  CopyShippedRows();
  StakeSelection = 1;
  StakePence = 50;
  MaxWin = kMaxWinRows[1];
  PayoutLimit = kPayoutLimitRows[1];
  CashLadderSize = 18;
  LargePrizeSteps = -1;
  CategoryIndex.store(0);
  SimTakeThreshold = 0;
  rtpPercent.store(80);
  rtpLevel.store(3);
  SetPoolFactors(3);
}
