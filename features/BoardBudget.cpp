// The board's prize budget, the landing plan of each hi-lo spin, the board's
// random outcomes drawn against the budget, and fast mode's board choices.
#include "features/BoardBudget.h"

#include <algorithm>

#include "cabinet/CabinetInterface.h"
#include "engine/Log.h"
#include "engine/Meters.h"
#include "engine/Random.h"
#include "features/Board.h"
#include "features/FeatureTable.h"
#include "features/PrizeFight.h"
#include "features/Streak.h"
#include "game/NudgeAnalysis.h"
#include "game/Pools.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"
#include "game/CabinetQueries.h"

// --- Shared state -------------------------------------------------------------
int32_t BoardBudget = 0;
// Set by DrawBoardBudget for each board. It picks the budget table there, and in PlanBoardLanding
// it opens the belt-steering branch and changes the key rules.
bool GenerousBoard = false;
// Raised only by the first plan of PlanBoardLanding; the replans that follow leave it as it is.
// DrawTitleShotResult and PickRefDecision read it, and TopUpBoardBudget clears it once the held
// nudges fit the new budget.
bool BoardOverBudget = false;
// Takes one of 0, 1 or 2, drawn by DrawTitleShotResult. Only result 0 also draws PurseAmount
// there.
int32_t TitleShotResult = 2;

namespace {

// --- Module state -------------------------------------------------------------
// What no other module reads; a reset assigns a fresh one.
struct BudgetState {
  // Cleared by DrawBoardBudget, so TopUpBoardBudget adds to the budget at most once per budget
  // draw.
  bool toppedUp = false;  // this board's one top-up is used
};
BudgetState budget;

// --- Tables (by pool level 0..6) ----------------------------------------------
const int GenerousChance[7] = {0, 1, 2, 3, 5, 7, 10};
// How many leading entries of a budget table BudgetEntry may draw from at each level. For example,
// level 0 uses the first 50 entries and level 6 uses all 100.
const int BudgetSpan[7] = {50, 60, 70, 80, 90, 95, 100};
const int SpecialRerollChance[7] = {10, 20, 35, 45, 55, 65, 75};
const int BeltSteerChance[7] = {20, 30, 40, 45, 50, 70, 80};
const int KeyRerollChance[7] = {40, 45, 50, 55, 60, 65, 70};
// The top-up is the stake times 1..TopUpSpan[level]. The level 0 entry is never used, because
// TopUpBoardBudget returns first at level 0.
const int TopUpSpan[7] = {0, 2, 2, 2, 3, 4, 6};

// Drawn through BudgetEntry, either as the normal board's budget or, in step 8, as the low-level
// override.
const int32_t NormalBudgets[100] = {
    200,  600,  220,  580,  240,  560,  260,  540,  280,  520,  300,  500,  320,  480,  340,
    460,  360,  440,  380,  420,  200,  600,  220,  580,  240,  560,  260,  540,  280,  520,
    300,  500,  320,  480,  340,  460,  360,  440,  380,  420,  400,  400,  160,  640,  180,
    620,  720,  800,  400,  600,  800,  820,  660,  860,  580,  900,  680,  960,  700,  1000,
    880,  700,  940,  780,  1060, 840,  880,  760,  980,  1200, 1040, 920,  1100, 900,  1080,
    860,  1200, 1020, 960,  1160, 1000, 1220, 1100, 960,  1160, 1060, 940,  1140, 880,  1500,
    1300, 1360, 1400, 1120, 1080, 1440, 1600, 1540, 1480, 1500};

const int32_t GenerousBudgets[100] = {
    1000, 4000, 1100, 3900, 1200, 3800, 1300, 3700, 1400, 3600, 1500, 3500, 1600, 3400, 1700,
    3300, 1800, 3200, 1900, 3100, 2000, 3000, 2100, 2900, 2200, 2800, 2300, 2700, 2400, 2600,
    2000, 3000, 2100, 2900, 2200, 2800, 2300, 2700, 2400, 2600, 2500, 2500, 1200, 1400, 1500,
    1600, 1800, 2000, 2200, 2400, 2500, 2700, 3000, 3200, 3400, 3600, 3700, 3800, 3900, 4000,
    2600, 2800, 2900, 3300, 3500, 4100, 4200, 4300, 4400, 4500, 3000, 3600, 4000, 4800, 5000,
    6200, 6600, 7300, 7600, 8000, 3900, 4600, 5500, 7700, 8300, 8700, 9100, 9400, 9600, 10000,
    6000, 7100, 8400, 9200, 10000, 10000, 10000, 10000, 10000, 12500};

// Indexed by ExchangeRung clamped to 0..17. The last two entries are zero, so those rungs add no
// bonus.
const int32_t ExchangeBudgetBonus[18] = {20,   40,   80,   100,  140,  240,  360,  500,  800,
                                         1000, 1200, 1600, 2000, 2500, 2500, 3000, 0,    0};

// Each "plan again" loop stops after this many plans; the last one stands.
constexpr int kPlanLimit = 10000;

// The cap applied to cash and feature landing values and, in BoardAutoChoice, to the prize fight's
// maximum.
int JackpotValue() { return cabinet_query::JackpotValue(10000); }

int JackpotLevel() { return std::clamp(GetPoolLevel(kPoolJackpot), 0, 6); }

// A square outside 1..kBoardSquareCount reads entry 0 of the table.
char TypeOf(int square) {
  return static_cast<char>(BoardSquares[square >= 1 && square <= kBoardSquareCount ? square : 0].type);
}

// Gives 0 when the square is of another type, so each landing-value function adds nothing for
// squares that are not its own.
int ValueOf(int square, char type) {
  const BoardSquare& s = BoardSquares[square >= 1 && square <= kBoardSquareCount ? square : 0];
  return s.type == type ? s.value : 0;
}

int32_t FeaturePrizeAt(int position) {
  uint32_t prize = 0;
  GetFeaturePrize(static_cast<int16_t>(position), &prize, nullptr);
  return static_cast<int32_t>(prize);
}

// One plan: a fresh hi-lo outcome and the square it leads to from s.
int PlanOnce(int16_t s) {
  // Draws a fresh hi-lo plan into NextStops; the hi-lo symbol read next is the step count.
  // BoardPosition is set to s because MovePosition moves it, and it is restored afterwards so the
  // caller's position is unchanged.
  PlanHiloSpin();
  BoardPosition = s;
  const int steps = GetSymbol(NextStops, SymbolStrips, kHiloReel);
  const int landing = Board::MovePosition(steps, 1);
  BoardPosition = s;
  return landing;
}

bool Released() { return IsJackpotReleased(); }

bool NudgeOver(int square) {
  // True for a nudge square whose nudge total would be worth more than the budget, unless the
  // jackpot is released.
  return TypeOf(square) == 'n' && NudgeLandingValue(square) > BoardBudget && !Released();
}

// Over-budget cash, nudge and feature landings always count. Win-spin and belt landings always
// count below level 2; from level 2 up they count by chance. Win spins count 80% of the time from
// a plain square and 50% from a special one, belts 20% and 30%. A landing on another type still
// values the counters already held, so nudges already worth more than the budget make every
// landing over budget.
bool OverBudget(int landing, int16_t s, int level) {
  if (CashLandingValue(landing) > BoardBudget || NudgeLandingValue(landing) > BoardBudget) return true;
  if (WinSpinLandingValue(landing) > BoardBudget) {
    if (level < 2) return true;
    const int r = RandomInt(1000);
    if (r < 800 && !Board::IsSpecial(s)) return true;
    return Board::IsSpecial(s) && RandomInt(1000) < 500;
  }
  if (FeatureLandingValue(landing) > BoardBudget) return true;
  if (VovurOdoreLandingValue(landing) > BoardBudget) {
    if (level < 2) return true;
    const int r = RandomInt(1000);
    if (r < 200 && !Board::IsSpecial(s)) return true;
    return Board::IsSpecial(s) && RandomInt(1000) < 300;
  }
  return false;
}

// Without the release, a counter square passes only within budget and 's' never passes. 'e' is
// refused only when BoardHearts is exactly 2. 'h' always passes, and 'b' passes below 3 belts or
// when the prize fight is affordable. Any other type is logged and refused.
bool Acceptable(int landing) {
  const char type = TypeOf(landing);
  switch (type) {
    case 'c': return CashLandingValue(landing) <= BoardBudget || Released();
    case 'f': return FeatureLandingValue(landing) <= BoardBudget || Released();
    case 'n': return NudgeLandingValue(landing) <= BoardBudget || Released();
    case 'w': return WinSpinLandingValue(landing) <= BoardBudget || Released();
    case 'e': return BoardHearts < 2 || BoardHearts >= kBoardHeartTop || Released();
    case 's': return Released();
    case 'h': return true;
    case 'b': return BoardBelts < 3 || Board::PrizeFightAffordable();
    default:
      TracePrintf("POS TYPE ERR - %c\n", type);
      return false;
  }
}

// Plans again while again(landing) holds, at most kPlanLimit times.
template <typename Again>
int PlanWhile(int landing, int16_t s, Again again) {
  // The count is checked before each replan, so at most kPlanLimit new plans are drawn. Callers
  // that ignore the result keep the last PlanHiloSpin left in NextStops.
  int plans = 0;
  while (again(landing)) {
    if (plans++ >= kPlanLimit) {
      GameLog().Printf("BOARD PLAN - DRAW LIMIT - LANDING\n");
      break;
    }
    landing = PlanOnce(s);
  }
  return landing;
}

bool SpecialWithinSix(int16_t s) {
  // Checks squares s+1..s+6 round the ring. For example, with 24 squares and s = 22 it checks 23,
  // 24, 1, 2, 3 and 4.
  for (int d = 1; d <= 6; ++d) {
    if (Board::IsSpecial((s - 1 + d) % kBoardSquareCount + 1)) return true;
  }
  return false;
}

// Draws one of the first BudgetSpan[level] entries, so level must be 0..6.
int32_t BudgetEntry(const int32_t* table, int level) { return table[RandomInt(BudgetSpan[level])]; }

}  // namespace

int BoardPoolLevel() { return std::clamp(GetPoolLevel(PoolStake), 0, 6); }

int32_t NudgePrize(int n) {
  // Counts above kMaxAnalysedNudges read the last analysed entry. The table is rebuilt by
  // BuildNudgeWinTable at each budget draw.
  const int i = std::clamp(n, 0, kMaxAnalysedNudges);
  return GetLinePrize(BestWinByNudges[i]);
}

int32_t CashLandingValue(int square) {
  // Counts the rung reached after adding the square's cash steps, capped at the top rung and by
  // the jackpot. For example, CashLadderPos 17 plus a 3-step square reads rung 19.
  return std::min(Board::RungValue(std::min<int>(CashLadderPos + ValueOf(square, 'c'), kCashLadderTop)),
                  JackpotValue());
}

int32_t NudgeLandingValue(int square) {
  int n = ValueOf(square, 'n');
  // A nudge square with no value still counts as one nudge.
  if (TypeOf(square) == 'n' && n == 0) n = 1;
  return NudgePrize(std::min(BoardNudges + n, kBoardCounterTop));
}

int32_t WinSpinLandingValue(int square) {
  return StreakValue(std::min(BoardWinSpins + ValueOf(square, 'w'), kBoardCounterTop));
}

int32_t FeatureLandingValue(int square) {
  // Reaching the top rung is valued at the jackpot. For example, FeatureLadderPos 10 plus a 2-step
  // square gives 12, which reads the jackpot.
  const int k = std::min(FeatureLadderPos + ValueOf(square, 'f'), kFeatureLadderTop);
  return k < kFeatureLadderTop ? FeaturePrizeAt(k) : JackpotValue();
}

int32_t VovurOdoreLandingValue(int square) {
  // Counts the prize fight's expected win only once the belts reach kBoardBeltTop; below that it
  // counts nothing.
  return BoardBelts + ValueOf(square, 'b') >= kBoardBeltTop ? static_cast<int32_t>(PrizeFight::ExpectedWin()) : 0;
}

void DrawBoardBudget() {
  // The steps run in order, each adjusting the result of the one before. Step 8 then replaces the
  // whole result at levels 0..1 with stake selection below 2, even a released MaxWin. Step 9 keeps
  // an unreleased budget under PayoutLimit.
  const int level = BoardPoolLevel();
  const bool released = Released();
  BuildNudgeWinTable(CurrentStops, 50);
  // 2. Generous or not.
  GenerousBoard = RandomInt(100) < GenerousChance[level] ||
                  (released && RandomInt(100) < 30 * GenerousChance[level]) ||
                  (released && JackpotLevel() > 5 && RandomInt(100) < 95);
  // 3.
  BoardBudget = BudgetEntry(GenerousBoard ? GenerousBudgets : NormalBudgets, level);
  // 4.
  if (!BoardFromTrail && Exchanged) {
    const int index = std::clamp<int>(ExchangeRung, 0, 17);
    const int bonus = ExchangeBudgetBonus[index];
    // Adds a random 0..bonus-1, never above MaxWin.
    if (bonus > 0) BoardBudget = std::min(BoardBudget + RandomInt(bonus), MaxWin);
  } else if (TrailPosition > 9 && level > 0 && StakeSelection >= 2) {
    BoardBudget += 500;
  }
  // 5.
  if (level > 1 && StakePence >= 100) {
    // Doubles once when the stake is above 100 or the level is above 2. At 200 and up it has a
    // further even chance to double again, if the doubled budget stays under PayoutLimit. For
    // example, 600 at level 3 with a 200 stake becomes 1200, then maybe 2400.
    if (StakePence > 100 || level > 2) BoardBudget *= 2;
    if (StakePence >= 200 && 2 * BoardBudget < PayoutLimit && RandomInt(100) < 50) BoardBudget *= 2;
  }
  // 6.
  if (released && RandomInt(100) < 50) {
    GenerousBoard = true;
    // Half of released boards get the largest budget.
    BoardBudget = MaxWin;
  }
  // 7.
  if (GenerousBoard && BoardBudget < PayoutLimit && level > 1) {
    const bool high = level > 3;
    int add = 0, step = 0;
    switch (GetGameStakeSelection()) {
      case 0: add = high ? 2000 : 200, step = high ? 500 : 100; break;
      case 1: add = high ? 2000 : 400, step = high ? 500 : 200; break;
      case 3: add = 2000, step = 1000; break;
      default: add = high ? 2000 : 500, step = high ? 1000 : 250; break;
    }
    BoardBudget += add;
    // Each pass adds one step while a random condition holds. It stops within 500 of MaxWin, or
    // within 500 of PayoutLimit without the release.
    for (int loops = 0; loops < kPlanLimit; ++loops) {
      if (BoardBudget >= MaxWin - 500) break;
      if (BoardBudget + 500 >= PayoutLimit && !released) break;
      const bool more = RandomInt(100) < 30 || (released && JackpotLevel() > 5 && RandomInt(100) < 95) ||
                        (BoardBudget < 3000 && RandomInt(100) < 30) || (released && RandomInt(100) < 95);
      if (!more) break;
      BoardBudget += step;
    }
  }
  // 8.
  if (level <= 1 && GetGameStakeSelection() < 2) BoardBudget = BudgetEntry(NormalBudgets, level);
  // 9.
  if (!released) {
    int draws = 0;
    // Redraws from the generous table until the budget falls below PayoutLimit. If the draw limit
    // is reached, it falls back to PayoutLimit - 1.
    while (BoardBudget >= PayoutLimit) {
      if (draws++ >= kPlanLimit) {
        GameLog().Printf("BOARD BUDGET - DRAW LIMIT - BUDGET\n");
        BoardBudget = PayoutLimit > 0 ? PayoutLimit - 1 : 0;
        break;
      }
      BoardBudget = BudgetEntry(GenerousBudgets, level);
    }
  }
  // 10.
  BoardBudget = std::clamp(BoardBudget, 0, std::max(MaxWin, 0));
  // Books the final, clamped budget, then frees the top-up for this board.
  GameMeters().Add(meter::kBoardBudget, BoardBudget);
  budget.toppedUp = false;
}

void TopUpBoardBudget() {
  // Marks the top-up as used even at level 0 or at MaxWin, where nothing is added.
  if (budget.toppedUp || !BoardOverBudget) return;
  budget.toppedUp = true;
  const int level = BoardPoolLevel();
  if (level == 0 || BoardBudget >= MaxWin) return;
  // Adds the stake times 1..TopUpSpan[level]. For example, a 50 stake at level 4 adds 50, 100 or
  // 150.
  int32_t add = StakePence * (RandomInt(TopUpSpan[level]) + 1);
  add = std::min(add, MaxWin - BoardBudget);
  // Without the release the budget stays below the payout limit.
  if (!Released()) add = std::max(0, std::min(add, PayoutLimit - 1 - BoardBudget));
  GameMeters().Add(meter::kBoardBudget, add);
  BoardBudget += add;
  // Clears the over-budget flag only when the held nudges are now worth less than the budget.
  if (NudgePrize(BoardNudges) < BoardBudget) BoardOverBudget = false;
}

void PlanBoardLanding() {
  const int16_t s = BoardPosition;
  const int level = BoardPoolLevel();
  const bool released = Released();
  BoardOverBudget = false;
  int landing = PlanOnce(s);
  BoardOverBudget = OverBudget(landing, s, level);
  const char type = TypeOf(landing);
  if (BoardOverBudget) {
    // When over budget and a special square lies within six ahead, replans until landing on a
    // special square. Otherwise it replans until the landing is Acceptable.
    if (!Board::IsSpecial(landing) && SpecialWithinSix(s)) {
      PlanWhile(landing, s, [](int l) { return !Board::IsSpecial(l); });
    } else {
      PlanWhile(landing, s, [](int l) { return !Acceptable(l); });
    }
  } else if (type == 'k' && ((!GenerousBoard && BoardKeys >= 2) ||
                             (BoardKeys < 2 && RandomInt(100) < 10 + 2 * BoardKeys))) {
    // A key landing rerolls always on a non-generous board holding 2 or more keys. With fewer than
    // 2 keys it rerolls by chance: 10% at 0 keys, 12% at 1. Replans avoid keys and over-budget
    // nudges.
    PlanWhile(landing, s, [](int l) { return TypeOf(l) == 'k' || NudgeOver(l); });
  } else if (Board::IsSpecial(landing) && RandomInt(100) <= SpecialRerollChance[level]) {
    PlanWhile(landing, s, [](int l) {
      // Besides leaving special squares, this also rerolls 30% of non-feature landings.
      return Board::IsSpecial(l) || (TypeOf(l) != 'f' && RandomInt(100) < 30) ||
             (!GenerousBoard && TypeOf(l) == 'k' && BoardKeys >= 2) || NudgeOver(l);
    });
  } else if (GenerousBoard && RandomInt(100) < BeltSteerChance[level] && BoardBelts < kBoardBeltTop &&
             type != 'b') {
    int plans = 0;
    // At most 10 replans toward a belt square. The counter advances only while the landing is not
    // a belt.
    landing = PlanWhile(landing, s, [&plans](int l) { return TypeOf(l) != 'b' && plans++ < 10; });
    // This second pass may move off the belt again, to avoid an over-budget nudge or win-spin
    // landing.
    PlanWhile(landing, s, [released](int l) {
      return (TypeOf(l) == 'n' && NudgeLandingValue(l) > BoardBudget && !released) ||
             (TypeOf(l) == 'w' && WinSpinLandingValue(l) > BoardBudget && !released);
    });
  } else if (!GenerousBoard && type == 'k' && RandomInt(100) < KeyRerollChance[level]) {
    PlanWhile(landing, s, [](int l) {
      return TypeOf(l) == 'k' || (TypeOf(l) != 'f' && RandomInt(100) < 30) || NudgeOver(l);
    });
  }
  // Puts back the position saved at entry.
  BoardPosition = s;
}

void DrawTitleShotResult() {
  if (BoardOverBudget) {
    // Over budget always gives 1. Released gives 0 at 60% and 2 otherwise. Otherwise the odds are
    // 60% for 2, 20% for 1 and 20% for 0.
    TitleShotResult = 1;
  } else if (Released()) {
    TitleShotResult = RandomInt(100) < 60 ? 0 : 2;
  } else if (RandomInt(100) < 60) {
    TitleShotResult = 2;
  } else {
    TitleShotResult = RandomInt(100) < 50 ? 1 : 0;
  }
  // PurseAmount is 40..200 in steps of 20.
  if (TitleShotResult == 0) PurseAmount = 40 + 20 * RandomInt(9);
}

int PickRefDecision() {
  // A pending low blow always gives 5.
  if (LowBlowPending) return 5;
  if (BoardOverBudget) {
    // Over budget, a low rung value gives 0..2. Otherwise the choice is 0, 1, 2 or 6, each a
    // quarter of the time.
    if (Board::CashRungValue() <= 20) return RandomInt(3);
    const int r = RandomInt(4);
    return r == 3 ? 6 : r;
  }
  int result = 5;
  if (RandomInt(100) >= 40) {
    result = 3;
    // Result 3 can become 4 at 25%, only when two rungs up is still on the ladder and worth more
    // than the budget.
    if (RandomInt(100) < 25 && CashLadderPos < 17 && Board::RungValue(CashLadderPos + 2) > BoardBudget) result = 4;
  }
  // Redrawn on every call that reaches here, 40..440 in steps of 50. Result 3 falls back to 5 when
  // the rung plus the purse would exceed the budget.
  PurseAmount = 40 + 50 * RandomInt(9);
  if (result == 3 && Board::CashRungValue() + PurseAmount > BoardBudget) result = 5;
  return result;
}

int16_t BoardAutoChoice() {
  const int32_t c = Board::CashRungValue();
  const int32_t n = Board::NudgesAvailable() ? NudgePrize(BoardNudges) : 0;
  const int32_t s = StreakValue(std::min<int>(BoardWinSpins, kBoardCounterTop));
  int32_t f = 0;
  if (CurrentFeature >= 0 && CurrentFeature < kFeatureCount) {
    f = FeatureTable[CurrentFeature].value;
    // The feature's table value counts double above stake selection 1.
    if (StakeSelection > 1) f *= 2;
  }
  const int32_t p = std::min(PrizeFight::MaxPrize(), JackpotValue());
  const int32_t t = SimTakeThreshold;
  // Checks run in a fixed order and the first match wins. A full set of hearts always spins.
  if (BoardHearts >= kBoardHeartTop) return kBoardSpin;
  if (BoardWinSpins > 0 && s >= t && s > f && s > n && s >= c && (BoardBelts < kBoardBeltTop || s > p))
    return kBoardWinSpins;
  if (BoardBelts >= kBoardBeltTop && f < p && p >= t) return kBoardVovurOdore;
  if (CurrentFeature >= 0 && f >= t && f >= c && f >= n) return kBoardFeature;
  if (c >= t && c >= n) return kBoardTakeCash;
  // Nudges also need to beat cash by 500, or reach twice the take threshold.
  if (Board::NudgesAvailable() && n >= t && (n >= c + 500 || n >= 2 * t)) return kBoardNudges;
  return kBoardSpin;
}

int16_t BoardAutoSkillStop() {
  const int p = BoardPosition;
  int largest[128] = {};
  bool present[128] = {};
  // The offset of ten rings keeps p - d positive before the modulo, so squares wrap both ways.
  auto at = [](int square) { return (square - 1 + 10 * kBoardSquareCount) % kBoardSquareCount + 1; };
  for (int d = 1; d <= 5; ++d) {
    for (int square : {at(p + d), at(p - d)}) {
      const BoardSquare& sq = BoardSquares[square];
      // The type is masked to seven bits to index the 128-entry arrays.
      const int t = sq.type & 0x7F;
      present[t] = true;
      largest[t] = std::max(largest[t], static_cast<int>(sq.value));
    }
  }
  char wanted = 'c';
  // Only while the cash ladder is more than three rungs from the top does it aim at another type;
  // otherwise it keeps cash.
  if (CashLadderPos + 3 < kCashLadderTop) {
    if (present['f'] && largest['f'] + FeatureLadderPos >= kFeatureLadderTop) {
      wanted = 'f';
    } else if (BoardHearts == 2 && present['e']) {
      wanted = 'e';
    } else if (present['b'] && (BoardBelts >= 2 || RandomInt(100) < 20)) {
      wanted = 'b';
    } else if (RandomInt(100) < 40) {
      if (BoardNudges < kBoardCounterTop && RandomInt(100) < 80 && present['n']) {
        wanted = 'n';
      } else if (present['w']) {
        wanted = 'w';
      }
    }
  }
  int last = p;
  // Scans p+1, p-1, p+2, p-2 and so on, and returns the first wanted square that qualifies. If
  // none does, it returns the square after the last one scanned (p-5). For example, p = 3 scans
  // last to square 22 and returns 23.
  for (int d = 1; d <= 5; ++d) {
    for (int square : {at(p + d), at(p - d)}) {
      last = square;
      const BoardSquare& sq = BoardSquares[square];
      if (sq.type != wanted) continue;
      bool take = false;
      switch (wanted) {
        // Takes a cash square if it is the largest cash square found or it reaches the top rung.
        case 'c': take = sq.value == largest['c'] || CashLadderPos + sq.value >= kCashLadderTop; break;
        case 'b':
        case 'e': take = true; break;
        case 'f': take = sq.value == largest['f'] || FeatureLadderPos + sq.value >= kFeatureLadderTop; break;
        default: take = sq.value == largest[static_cast<int>(wanted)]; break;
      }
      if (take) return static_cast<int16_t>(square);
    }
  }
  return static_cast<int16_t>(at(last + 1));
}

int DrawNudgeCount() {
  // Draws 1..3 nudges, then lowers the count while the nudge total would exceed the budget. It
  // never goes below 1.
  int n = RandomInt(3) + 1;
  while (n > 1 && NudgePrize(BoardNudges + n) > BoardBudget) --n;
  return n;
}

bool BoardBudgetToppedUp() { return budget.toppedUp; }

void ResetBoardBudgetForTest() {
  // Assigns a fresh module state and the shared values' starting values.
  budget = BudgetState{};
  BoardBudget = 0;
  GenerousBoard = false;
  BoardOverBudget = false;
  TitleShotResult = 2;
}
