// Payout pools and jackpot control: the six pools kept in the NVR block, their
// levels, the stake spread after a stake change and the end-of-game accounting.
#include "game/Pools.h"

#include <limits>

#include "cabinet/CabinetInterface.h"
#include "engine/Log.h"
#include "engine/Meters.h"
#include "engine/Random.h"
#include "game/CabinetQueries.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"

// --- Module state -------------------------------------------------------------
namespace {

// Thresholds in pence, ascending.
constexpr int64_t kStake1Thresholds[] = {-10000, -3000, -1500, 2500, 7500, 15000};
constexpr int64_t kStake2Thresholds[] = {-12000, -4000, -2000, 2500, 7500, 20000};
constexpr int64_t kStake3Thresholds[] = {-15000, -5000, -2000, 7500, 10000, 20000};
constexpr int64_t kStake4Thresholds[] = {-18750, -6250, -2000, 7500, 10000, 20000};
constexpr int64_t kBonusThresholds[] = {-18750, -6250, -2000, 8000, 15000, 30000};
constexpr int64_t kJackpotThresholds[] = {-18750, -6250, -2000, 8000, 15000, 30000};

// Category C: STAKE 4 and BONUS keep their own tables.
constexpr int64_t kStake1ThresholdsC[] = {-4500, -1500, -1000, 2500, 5500, 11000};
constexpr int64_t kStake2ThresholdsC[] = {-5000, -2000, -1500, 2500, 6000, 12000};
constexpr int64_t kStake3ThresholdsC[] = {-5000, -2500, -1500, 4000, 6500, 12000};
constexpr int64_t kJackpotThresholdsC[] = {-10000, -5000, -2000, 6000, 10000, 15000};

// Indexed by PoolIndex. Each row must hold kPoolThresholdCount ascending entries, because
// PoolLevelOf stops counting at the first threshold that is not below the value.
constexpr const int64_t* kNormalThresholds[kPoolCount] = {
    kStake1Thresholds, kStake2Thresholds, kStake3Thresholds,
    kStake4Thresholds, kBonusThresholds,  kJackpotThresholds,
};
// ApplyPoolCategoryThresholds swaps these pointers in as a whole set. A pool's stored level only
// follows the new table at that pool's next Store.
constexpr const int64_t* kCategoryCThresholds[kPoolCount] = {
    kStake1ThresholdsC, kStake2ThresholdsC, kStake3ThresholdsC,
    kStake4Thresholds,  kBonusThresholds,   kJackpotThresholdsC,
};

// Games over which a stake pool's value moves to the new stake's pool:
// row = the new StakeSelection, column = the pool moved (0 on the diagonal).
constexpr int kSpreadGames[kStakePoolCount][kStakePoolCount] = {
    {0, 200, 400, 600},
    {100, 0, 200, 300},
    {50, 25, 0, 150},
    {40, 20, 60, 0},
};

// Jackpot arming: the first draw's chance, the second's, and the armed games
// after which the jackpot is released regardless.
constexpr int kArmChance = 2;
// An armed game is released by chance only when both draws pass. At 2 and 5 percent that is one
// armed game in 1000 (0.02 × 0.05).
constexpr int kArmSecondChance = 5;
// GamesInLimbo must exceed this, so the 1201st counted armed game releases. The count is cleared
// only by a release or a limit win, not when arming lapses.
constexpr int kArmedGamesLimit = 1200;
// A surprise release needs four 3 percent draws in a row, about 8 in 10 million games (0.03^4). It
// also needs the stake pool above level 0.
constexpr int kSurpriseChance = 3;
constexpr int kSurpriseDraws = 4;

// Meter bases, one row of eight levels per pool.
constexpr uint16_t kStakeWinBases[kStakePoolCount] = {126, 134, 142, 150};

// One pool: its thresholds in pence and its persisted record (value in
// thousandths of a penny, stored level).
struct PayoutPool {
  const char* name;
  int serial;
  // A bound equal to kPoolNoLimit is skipped by Clamp; every pool below is built with both bounds
  // unset.
  int64_t minimum;
  int64_t maximum;
  const int64_t* thresholds;
  int thresholdCount;
  // This fallback is read only when record is null.
  PoolRecord local;  // used when no record is given
  PoolRecord* record;
  // Thresholds are in pence; this factor turns them into pool units, so 2500 p compares as
  // 2,500,000.
  int multiplier;  // pence to pool units
};

// What no other module reads. A reset assigns a fresh one, so it is
// complete by construction.
struct PoolsState {
  // Every entry points record into the global Nvr block. Values therefore persist with the block,
  // and a reset of this state re-points at the same block without clearing it.
  PayoutPool PayoutPools[kPoolCount] = {
      {"STAKE 1", 0, kPoolNoLimit, kPoolNoLimit, kStake1Thresholds, kPoolThresholdCount, {0, 8, {}}, &Nvr.pools[0], 1000},
      {"STAKE 2", 1, kPoolNoLimit, kPoolNoLimit, kStake2Thresholds, kPoolThresholdCount, {0, 8, {}}, &Nvr.pools[1], 1000},
      {"STAKE 3", 2, kPoolNoLimit, kPoolNoLimit, kStake3Thresholds, kPoolThresholdCount, {0, 8, {}}, &Nvr.pools[2], 1000},
      {"STAKE 4", 3, kPoolNoLimit, kPoolNoLimit, kStake4Thresholds, kPoolThresholdCount, {0, 8, {}}, &Nvr.pools[3], 1000},
      {"BONUS", 4, kPoolNoLimit, kPoolNoLimit, kBonusThresholds, kPoolThresholdCount, {0, 8, {}}, &Nvr.pools[4], 1000},
      {"JACKPOT", 5, kPoolNoLimit, kPoolNoLimit, kJackpotThresholds, kPoolThresholdCount, {0, 8, {}}, &Nvr.pools[5], 1000},
  };
  // Null until JackpotControlOpen. Until then, Jackpot() asks GetNvrRecord(1) on each call.
  JackpotRecord* jackpotRecord = nullptr;
};
PoolsState state;

}  // namespace

int PoolStake = 1;
bool VovurOdoreWin = false;

namespace {

bool ValidPool(int pool) { return pool >= 0 && pool < kPoolCount; }

// No bounds check; every caller validates pool first.
PoolRecord& RecordOf(int pool) {
  PayoutPool& p = state.PayoutPools[pool];
  return p.record != nullptr ? *p.record : p.local;
}

int64_t Clamp(const PayoutPool& p, int64_t value) {
  if (p.minimum != kPoolNoLimit && value < p.minimum) value = p.minimum;
  if (p.maximum != kPoolNoLimit && value > p.maximum) value = p.maximum;
  return value;
}

// On overflow the sign of b picks the bound, e.g. INT64_MAX - 5 plus 10 gives INT64_MAX.
int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// Stores a new value and its level.
int Store(int pool, int64_t value) {
  // The level is computed from the clamped value against the current thresholds and stored beside
  // it, so GetPoolLevel never recomputes. MarkNvrDirty only flags; the write happens at SaveNvr.
  PoolRecord& r = RecordOf(pool);
  r.value = Clamp(state.PayoutPools[pool], value);
  r.level = static_cast<int16_t>(PoolLevelOf(pool, r.value));
  MarkNvrDirty();
  return r.level;
}

JackpotRecord& Jackpot() {
  return state.jackpotRecord != nullptr ? *state.jackpotRecord
                                  : *static_cast<JackpotRecord*>(GetNvrRecord(1));
}

// Narrows a per-game transfer to the 32-bit field of JackpotRecord.
int32_t SaturateToInt32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Meter per pool and level: base + 8 × pool + level, e.g. JACKPOT (5) at level 3 counts on base +
// 43.
void CountPoolLevels(MeterBank& meters) {
  for (int i = 0; i < kPoolCount; ++i) {
    meters.Increment(static_cast<uint16_t>(meter::kPoolLevelBase + 8 * i + GetPoolLevel(i)));
  }
}

// A win at or above the payout limit is paid from the JACKPOT pool and ends
// the jackpot's release.
void ChargeLimitWin(MeterBank& meters, int win) {
  meters.Add(meter::kLimitWinValue, win);
  meters.Add(static_cast<uint16_t>(meter::kLimitWinByJackpotLevelBase + GetPoolLevel(kPoolJackpot)), win);
  if (win >= MaxWin) {
    meters.Increment(meter::kLimitWinAtMaxWin);
    if (LimitWinSource == 0) TracePrintf("Jackpot from unknown area\n");
  }
  // The win is in pence; times 1000 gives pool units taken out of JACKPOT.
  AddToPool(kPoolJackpot, -static_cast<int64_t>(win) * 1000);
  JackpotRecord& jackpot = Jackpot();
  jackpot.GamesInLimbo = 0;
  meters.Increment(meter::kLimitWinCount);
  // The game count is recorded once, while this meter is still 0.
  if (meters.Get(meter::kFirstLimitWinGame) == 0) {
    meters.Set(meter::kFirstLimitWinGame, meters.Get(meter::kGamesPlayed));
  }
  jackpot.released = 0;
}

// Values are compared in pool units against the per-pool min and max meters.
void TrackPoolExtremes(MeterBank& meters) {
  for (int i = 0; i < kPoolCount; ++i) {
    const int64_t value = GetPoolValue(i);
    const uint16_t maxMeter = static_cast<uint16_t>(meter::kPoolMaxBase + i);
    const uint16_t minMeter = static_cast<uint16_t>(meter::kPoolMinBase + i);
    if (value > meters.Get(maxMeter)) meters.Set(maxMeter, value);
    if (value < meters.Get(minMeter)) meters.Set(minMeter, value);
  }
}

// Each draw is made only when the one before it passed.
bool SurpriseDraws() {
  // Returns false at the first failed draw, so all four must pass.
  for (int i = 0; i < kSurpriseDraws; ++i) {
    if (RandomInt(100) >= kSurpriseChance) return false;
  }
  return true;
}

// Armed while JACKPOT is at level 5+ and the stake pool at 3+. Leaving that state clears released.
// The surprise draw afterwards can release even an unarmed jackpot.
void JackpotArming(MeterBank& meters, int stakePool) {
  JackpotRecord& jackpot = Jackpot();
  if (GetPoolLevel(kPoolJackpot) >= 5 && GetPoolLevel(stakePool) >= 3) {
    meters.Increment(meter::kJackpotArmedGames);
    jackpot.GamesInLimbo += 1;
    const bool drawn = RandomInt(100) < kArmChance && RandomInt(100) < kArmSecondChance;
    if (drawn || jackpot.GamesInLimbo > kArmedGamesLimit) {
      jackpot.released = 1;
      jackpot.GamesInLimbo = 0;
    }
  } else {
    jackpot.released = 0;
  }
  if (SurpriseDraws() && GetPoolLevel(stakePool) > 0) jackpot.released = 1;
}

}  // namespace

// Counts thresholds strictly below the value. STAKE 1 normal at 3,000,000 units (3000 p):
// -10,000,000, -3,000,000, -1,500,000 and 2,500,000 are below, 7,500,000 is not, so the level is
// 4. An invalid pool gives 0.
int PoolLevelOf(int pool, int64_t value) {
  if (!ValidPool(pool)) return 0;
  const PayoutPool& p = state.PayoutPools[pool];
  int level = 0;
  for (int i = 0; i < p.thresholdCount; ++i) {
    if (p.thresholds[i] * p.multiplier < value) {
      ++level;
    } else {
      break;
    }
  }
  return level;
}

// Saturates before Store clamps, so a huge negative amount cannot wrap a pool to a large positive
// value.
void AddToPool(int pool, int64_t amount) {
  if (!ValidPool(pool)) return;
  Store(pool, SaturatingAdd(RecordOf(pool).value, amount));
}

int SetPoolValue(int pool, int64_t value) {
  if (!ValidPool(pool)) return 0;
  return Store(pool, value);
}

int64_t GetPoolValue(int pool) { return ValidPool(pool) ? RecordOf(pool).value : 0; }
int GetPoolLevel(int pool) { return ValidPool(pool) ? RecordOf(pool).level : 0; }
// Clamps the stored level, since a record may hold a value outside 0-6.
int CurrentStakePoolLevel() {
  const int level = GetPoolLevel(PoolStake);
  return level < 0 ? 0 : (level > 6 ? 6 : level);
}
int64_t GetPoolMin(int pool) { return ValidPool(pool) ? state.PayoutPools[pool].minimum : kPoolNoLimit; }
int64_t GetPoolMax(int pool) { return ValidPool(pool) ? state.PayoutPools[pool].maximum : kPoolNoLimit; }

void DumpPools() {
  for (int i = 0; i < kPoolCount; ++i) {
    TracePrintf("%s - %lld L%d\n", state.PayoutPools[i].name, static_cast<long long>(GetPoolValue(i)),
                GetPoolLevel(i));
  }
}

// Category index 0 selects the category C set.
void ApplyPoolCategoryThresholds() {
  const bool categoryC = GetCategoryIndex() == 0;
  for (int i = 0; i < kPoolCount; ++i) {
    state.PayoutPools[i].thresholds = categoryC ? kCategoryCThresholds[i] : kNormalThresholds[i];
  }
}

// Binds the jackpot record and books the current StakeSelection as PoolStake.
void JackpotControlOpen() {
  state.jackpotRecord = static_cast<JackpotRecord*>(GetNvrRecord(1));
  SetPoolStake();
}

void SetPoolStake() { PoolStake = StakeSelection; }

bool IsJackpotReleased() { return Jackpot().released != 0; }

JackpotRecord* GetJackpotRecord() { return &Jackpot(); }

// Per other stake pool: transfer = value / games from kSpreadGames. Example: new selection 1, pool
// 0 at 5,000,000 units, kSpreadGames[1][0] = 100, giving 50,000 per game over 100 games.
void PrepareStakeSpread() {
  JackpotRecord& jackpot = Jackpot();
  const int a = StakeSelection;
  if (a < 0 || a >= kStakePoolCount) return;
  for (int i = 0; i < kStakePoolCount; ++i) {
    jackpot.transferPerGame[i] = 0;
    jackpot.gamesLeft[i] = 0;
    // Skipping the new stake's own pool also skips the zero diagonal, so d is never 0 here.
    if (i == a || GetPoolValue(i) == 0) continue;
    const int d = kSpreadGames[a][i];
    jackpot.transferPerGame[i] = SaturateToInt32(GetPoolValue(i) / d);
    jackpot.gamesLeft[i] = static_cast<int16_t>(d);
  }
}

// A change of StakeSelection since the last spread restarts the spread plan, then one game's share
// moves into the selected pool.
void StepStakeSpread() {
  const int a = StakeSelection;
  // Only the four stake pools take part in a spread.
  if (a < 0 || a >= kStakePoolCount) return;
  JackpotRecord& jackpot = Jackpot();
  if (a != jackpot.spreadStake) {
    PrepareStakeSpread();
    jackpot.spreadStake = static_cast<int16_t>(a);
  }
  for (int i = 0; i < kStakePoolCount; ++i) {
    if (i == a || jackpot.gamesLeft[i] <= 0) continue;
    const int16_t left = jackpot.gamesLeft[i];
    jackpot.gamesLeft[i] = static_cast<int16_t>(left - 1);
    // The last game moves the whole remaining value, including the division remainder and anything
    // booked since.
    if (left == 1) {
      AddToPool(a, GetPoolValue(i));
      SetPoolValue(i, 0);
    } else {
      AddToPool(a, jackpot.transferPerGame[i]);
      AddToPool(i, -static_cast<int64_t>(jackpot.transferPerGame[i]));
    }
  }
}

// Order matters. The spread runs before the stake pool is chosen, wins are charged before the
// stake is added, and arming sees the pools after both.
void EndGameAccounting() {
  MeterBank& meters = GameMeters();
  const int win = WinValue;

  StepStakeSpread();
  SetPoolStake();
  // A selection outside the stake pools books on the nearest one.
  const int s = PoolStake < 0 ? 0 : PoolStake >= kStakePoolCount ? kStakePoolCount - 1 : PoolStake;

  CountPoolLevels(meters);
  if (win != 0) {
    meters.Increment(meter::kWinningGamesPools);
    // Per stake pool and level, e.g. STAKE 2 (s = 1) at level 4 adds the win to meter 138.
    meters.Add(static_cast<uint16_t>(kStakeWinBases[s] + GetPoolLevel(s)), win);
  }
  // Games since the last nudge award, in 16 bits; it wraps rather than stops.
  Nvr.gsln = static_cast<int16_t>(Nvr.gsln + 1);
  // A win at PayoutLimit is charged to JACKPOT as well as to the stake pool below.
  if (win >= PayoutLimit) ChargeLimitWin(meters, win);
  if (win != 0) {
    AddToPool(s, -static_cast<int64_t>(win) * 1000);
    if (VovurOdoreWin) AddToPool(kPoolBonus, -static_cast<int64_t>(win) * 1000);
  }

  // Stake times each factor goes to the stake pool, JACKPOT and BONUS, in pool units.
  const int64_t stake = cabinet_query::StakeGet();
  AddToPool(s, stake * StakePoolFactor.load());
  AddToPool(kPoolJackpot, stake * JackpotPoolFactor.load());
  AddToPool(kPoolBonus, stake * BonusPoolFactor.load());

  TrackPoolExtremes(meters);
  JackpotArming(meters, s);

  JackpotRecord& jackpot = Jackpot();
  if (jackpot.released != 0) meters.Increment(meter::kJackpotReleasedGames);
  meters.Increment(meter::kGamesPools);
  const int64_t jackpotPence = GetPoolValue(kPoolJackpot) / 1000;
  if (jackpotPence >= GetPoolMax(kPoolJackpot)) meters.Increment(meter::kJackpotAtMax);
  if (jackpotPence <= GetPoolMin(kPoolJackpot)) meters.Increment(meter::kJackpotAtMin);

  // Saved once per game, after every pool and jackpot change above.
  MarkNvrDirty();
  SaveNvr();

  TracePrintf("C1:%lld [%d]\nC2:%lld [%d]\nJR:%d\n\n", static_cast<long long>(GetPoolValue(s) / 1000),
              GetPoolLevel(s), static_cast<long long>(jackpotPence), GetPoolLevel(kPoolJackpot),
              static_cast<int>(jackpot.released));
  TracePrintf("GamesInLimbo:%d\n\n", static_cast<int>(jackpot.GamesInLimbo));
  TracePrintf("gsln:%d\n\n", static_cast<int>(Nvr.gsln));
  DumpPools();

  // Per-game flags are cleared so the next game starts without a limit-win source or a Vovur Odore
  // charge.
  LimitWinSource = 0;
  VovurOdoreWin = false;
}

const char* PoolName(int pool) { return ValidPool(pool) ? state.PayoutPools[pool].name : ""; }

// 0 for a bad pool or index; otherwise the threshold of the current table in pool units.
int64_t PoolThresholdUnits(int pool, int index) {
  if (!ValidPool(pool) || index < 0 || index >= kPoolThresholdCount) return 0;
  const PayoutPool& p = state.PayoutPools[pool];
  return p.thresholds[index] * p.multiplier;
}

void SetPoolLevelForTest(int pool, int level) {
  if (ValidPool(pool)) RecordOf(pool).level = static_cast<int16_t>(level);
}

// Restores the normal threshold pointers and drops the jackpot record pointer; Nvr is untouched.
void ResetPoolsForTest() {
  state = {};
  PoolStake = 1;
  VovurOdoreWin = false;
}
