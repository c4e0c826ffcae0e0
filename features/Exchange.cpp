// The exchange's hi-lo gamble: outcome draws steered by the stake pool's
// level, the jackpot release and the payout limit, and the simulated
// player's choice.
#include "features/Exchange.h"

#include "engine/Log.h"
#include "engine/Meters.h"
#include "engine/Random.h"
#include "game/Pools.h"
#include "game/Reels.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"
#include "game/StepModel.h"
#include "game/standins/GameStandins.h"

namespace {
// Steering chances by the stake pool's level 0-6, percent.
constexpr int kLossChance[7] = {30, 20, 15, 10, 5, 0, 0};
constexpr int kMiddleChance[7] = {40, 20, 10, 0, 0, 0, 0};
constexpr int kKeepChance[7] = {0, 10, 20, 30, 50, 60, 90};
// The steering draws give up here and keep their last draw.
constexpr int kSteerDrawLimit = 210;
// A hi-lo plan repeats at most this often.
constexpr int kHiloPlanLimit = 10000;
constexpr int kTopRung = 18;

constexpr int kBandTop = 11;

int Prize(int rung) { return CashLadderPrizes[rung < 0 ? 0 : (rung > kTopRung ? kTopRung : rung)]; }

int StakePoolLevel() {
  const int pool = PoolStake < 0 ? 0 : (PoolStake >= kStakePoolCount ? kStakePoolCount - 1 : PoolStake);
  const int level = GetPoolLevel(pool);
  return level < 0 ? 0 : (level > 6 ? 6 : level);
}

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

SteerForm Steer(int call, int rung) {
  const int cur = HiloNumber();
  const int level = StakePoolLevel();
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
