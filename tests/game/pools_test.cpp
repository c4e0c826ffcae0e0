// Payout pools: levels against the threshold tables, the end-of-game
// accounting with its meters and jackpot draws, the stake spread and the
// bytes the NVR block holds after a game.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Meters.h"
#include "game/Nvr.h"
#include "game/Pools.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"
#include "support/CoreGameFixture.h"
#include "support/FakeCabinet.h"
#include "support/ScriptedDraws.h"
#include "support/TempFolder.h"

namespace {

class PoolsTest : public CoreGameTest {
 protected:
  // Starts the core game, then loads and resets the game meters so that every meter count a test
  // checks (games pools at 1 after one game, for example) starts from the reset state.
  void SetUp() override {
    StartCoreGame();
    GameMeters().Load();
    GameMeters().Reset();
  }
  // The NVR block is closed before the core game stops, and the meters are closed last.
  void TearDown() override {
    CloseNvr();
    StopCoreGame();
    GameMeters().Close();
  }

  // Game open's order for the money settings: category, stake, NVR, rtp.
  void Open(int stake, int rtp = 80, int jackpot = 40000) {
    // With the defaults, a call such as Open(50) runs at rtp 80 with the 40000 jackpot, which the
    // accounting cases treat as category B4. The category has to be derived from the jackpot
    // before its defaults and the stake are applied.
    cabinet.jackpot = jackpot;
    cabinet.rtp = rtp;
    SetCategoryFromJackpot();
    ApplyCategoryDefaults();
    cabinet.StakeSet(stake);
    FindStakeSelection();
    OpenNvr();
    ApplyStake(GetStakeSelection());
    JackpotControlOpen();
    UpdateRtpLevel();
  }
  // Repeats Open's stake steps without reopening the NVR block, and also writes StakePence
  // directly. The pools keep their values, so the old stake pool is left for the spread to move
  // over the following games.
  void ChangeStake(int stake) {
    cabinet.StakeSet(stake);
    FindStakeSelection();
    StakePence = stake;
    ApplyStake(GetStakeSelection());
  }
  // One game that ends with this win.
  void Game(int win) {
    // Whatever draws the accounting takes come from the ScriptedDraws that the caller has already
    // created.
    WinValue = win;
    EndGameAccounting();
  }
  static int64_t Meter(uint16_t id) { return GameMeters().Get(id); }

};

// --- Levels -----------------------------------------------------------------

struct LevelCase {
  const char* name;
  // True selects category index 0 (C), false selects index 1.
  bool categoryC;
  int pool;
  int64_t value;
  int level;
};

class PoolLevelTest : public PoolsTest, public ::testing::WithParamInterface<LevelCase> {};

// Checks that four reads agree on one level: the pure PoolLevelOf, SetPoolValue's return,
// GetPoolLevel, and the stored NVR record. STAKE 2 at 2500000 is level 3 but at 2500001 is level
// 4, so a threshold equal to the value is not counted.
TEST_P(PoolLevelTest, CountsThresholdsStrictlyBelowTheValue) {
  const LevelCase& c = GetParam();
  SetCategoryIndex(c.categoryC ? 0 : 1);
  ApplyPoolCategoryThresholds();
  EXPECT_EQ(PoolLevelOf(c.pool, c.value), c.level);
  EXPECT_EQ(SetPoolValue(c.pool, c.value), c.level);
  EXPECT_EQ(GetPoolLevel(c.pool), c.level);
  EXPECT_EQ(Nvr.pools[c.pool].level, c.level);
  EXPECT_EQ(GetPoolValue(c.pool), c.value);
}

// Pool values run 1000 to a penny (2500000 is the 2500p case). Zero reads level 3 in every pool
// and both categories. The extreme values bound the levels to 0 through 6. JACKPOT's level 6
// starts above 30000000 in B but above 15000000 in C.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, PoolLevelTest,
    ::testing::Values(
        LevelCase{"Stake2At2500Pence", false, kPoolStake2, 2500000, 3},
        LevelCase{"Stake2OneUnitAbove2500Pence", false, kPoolStake2, 2500001, 4},
        LevelCase{"Stake1AtItsFirstThreshold", false, kPoolStake1, -10000000, 0},
        LevelCase{"Stake1OneUnitAboveItsFirstThreshold", false, kPoolStake1, -9999999, 1},
        LevelCase{"Stake1Zero", false, kPoolStake1, 0, 3}, LevelCase{"Stake2Zero", false, kPoolStake2, 0, 3},
        LevelCase{"Stake3Zero", false, kPoolStake3, 0, 3}, LevelCase{"Stake4Zero", false, kPoolStake4, 0, 3},
        LevelCase{"BonusZero", false, kPoolBonus, 0, 3}, LevelCase{"JackpotZero", false, kPoolJackpot, 0, 3},
        LevelCase{"Stake1ZeroInC", true, kPoolStake1, 0, 3}, LevelCase{"JackpotZeroInC", true, kPoolJackpot, 0, 3},
        LevelCase{"JackpotTopOfLevel5", false, kPoolJackpot, 30000000, 5},
        LevelCase{"JackpotLevel6", false, kPoolJackpot, 30000001, 6},
        LevelCase{"JackpotLevel6InC", true, kPoolJackpot, 15000001, 6},
        LevelCase{"JackpotLevel5InB", false, kPoolJackpot, 15000001, 5},
        LevelCase{"Stake1AtCSecondThreshold", true, kPoolStake1, -1500000, 1},
        LevelCase{"Stake1Level5InC", true, kPoolStake1, 5500001, 5},
        LevelCase{"Stake2Level6InC", true, kPoolStake2, 12000001, 6},
        LevelCase{"Stake3Level4InC", true, kPoolStake3, 4000001, 4},
        LevelCase{"Stake3Level3InB", false, kPoolStake3, 4000001, 3},
        // STAKE 4 and BONUS keep their tables in category C.
        LevelCase{"Stake4InCKeepsItsTable", true, kPoolStake4, 7500001, 4},
        LevelCase{"BonusInCKeepsItsTable", true, kPoolBonus, 15000001, 5},
        LevelCase{"FarBelow", false, kPoolBonus, std::numeric_limits<int64_t>::min() + 1, 0},
        LevelCase{"FarAbove", false, kPoolStake4, std::numeric_limits<int64_t>::max(), 6}),
    [](const auto& info) { return std::string(info.param.name); });

// A fresh block stores level 0 even though a value of 0 would read level 3. The level is written
// only when a pool's value is set or added to, so STAKE 4 stays at 0.
TEST_F(PoolsTest, AFreshBlockReadsLevelZeroUntilAPoolChanges) {
  Open(50);
  for (int i = 0; i < kPoolCount; ++i) EXPECT_EQ(GetPoolLevel(i), 0) << i;
  AddToPool(kPoolStake3, 0);  // a change to the same value still stores the level
  EXPECT_EQ(GetPoolLevel(kPoolStake3), 3);
  EXPECT_EQ(GetPoolLevel(kPoolStake4), 0);
}

// JACKPOT at 10000001 is level 5 under C's table and level 4 after switching back. At 2500001
// afterwards, pools 0 and 1 read 4 and the others read 3, so no C threshold remains.
TEST_F(PoolsTest, LeavingCategoryCRestoresTheNormalThresholds) {
  SetCategoryIndex(0);
  ApplyPoolCategoryThresholds();
  EXPECT_EQ(PoolLevelOf(kPoolJackpot, 10000001), 5);
  SetCategoryIndex(1);
  ApplyPoolCategoryThresholds();
  EXPECT_EQ(PoolLevelOf(kPoolJackpot, 10000001), 4);
  for (int i = 0; i < kPoolCount; ++i) EXPECT_EQ(PoolLevelOf(i, 2500001), i < 2 ? 4 : 3) << i;
}

// SaveNvr clears the dirty flag, and both SetPoolValue and AddToPool set it again. Adding -124 to
// 123 leaves -1.
TEST_F(PoolsTest, ChangesMarkTheBlockAndOutOfRangePoolsAreIgnored) {
  Open(50);
  SaveNvr();
  ASSERT_FALSE(IsNvrDirty());
  SetPoolValue(kPoolBonus, 123);
  EXPECT_TRUE(IsNvrDirty());
  SaveNvr();
  AddToPool(kPoolBonus, -124);
  EXPECT_TRUE(IsNvrDirty());
  EXPECT_EQ(GetPoolValue(kPoolBonus), -1);
  // Indices below 0 or from 6 upward are ignored: adding does nothing, and every read or set
  // returns 0.
  for (int bad : {-1, 6, 1000}) {
    AddToPool(bad, 5);
    EXPECT_EQ(SetPoolValue(bad, 5), 0);
    EXPECT_EQ(GetPoolValue(bad), 0);
    EXPECT_EQ(GetPoolLevel(bad), 0);
  }
  EXPECT_EQ(GetPoolMin(kPoolJackpot), kPoolNoLimit);
  EXPECT_EQ(GetPoolMax(kPoolJackpot), kPoolNoLimit);
}

// 5 << 40 plus 3 << 40 is about 8.8e12 thousandths. This only fits in 64 bits, and it is above
// every STAKE 1 threshold, so the level is 6.
TEST_F(PoolsTest, AmountsBeyond32BitsAreKept) {
  Open(50);
  AddToPool(kPoolStake1, int64_t{5} << 40);
  AddToPool(kPoolStake1, int64_t{3} << 40);
  EXPECT_EQ(GetPoolValue(kPoolStake1), int64_t{8} << 40);
  EXPECT_EQ(GetPoolLevel(kPoolStake1), 6);
}

// --- One game's accounting ----------------------------------------------------

struct PoolSet {
  int64_t value[kPoolCount];
};

// One game's setup and its expected results. AccountingTest.OneGame applies the setup and checks
// each result.
struct AccountingCase {
  const char* name;
  int stake;
  int rtp;
  int jackpot;  // the cabinet's jackpot value: 40000 B4, 10000 C
  int win;
  // Sets VovurOdoreWin before the game. The accounting is expected to clear it afterwards.
  bool vovur;
  // Before the game: pool values set with their levels (-1: untouched),
  // the jackpot record.
  int64_t before[kPoolCount];
  // The jackpot record's games-in-limbo counter before the game. The armed cases run it from 1199
  // or 1200 to test the release at 1201.
  int32_t gamesInLimbo;
  uint8_t released;
  // Values handed out in order to the draws the accounting makes. drawsTaken counts how many were
  // used.
  std::vector<int> draws;
  // After the game.
  int64_t delta[kPoolCount];  // change of each pool's value
  int32_t gamesInLimboAfter;
  uint8_t releasedAfter;
  int drawsTaken;
  // Pairs of meter id and expected value. Only the listed meters are checked beyond the fixed ones
  // in the test body.
  std::vector<std::pair<uint16_t, int64_t>> meters;
};

// Because of this marker, a case cannot start a pool at exactly -1.
constexpr int64_t U = -1;  // pool untouched before the game

class AccountingTest : public PoolsTest, public ::testing::WithParamInterface<AccountingCase> {};

TEST_P(AccountingTest, OneGame) {
  const AccountingCase& c = GetParam();
  Open(c.stake, c.rtp, c.jackpot);
  for (int i = 0; i < kPoolCount; ++i) {
    // Only the listed pools are set, which also stores their levels. The others keep the fresh
    // block's level 0, which the else-branch below checks.
    if (c.before[i] != U) SetPoolValue(i, c.before[i]);
  }
  // Matching the current selection means no stake spread moves pool values during this game.
  Nvr.jackpot.spreadStake = static_cast<int16_t>(GetStakeSelection());
  Nvr.jackpot.GamesInLimbo = c.gamesInLimbo;
  Nvr.jackpot.released = c.released;
  // The limit-win case expects meter 259 to capture this 7.
  GameMeters().Set(meter::kGamesPlayed, 7);
  VovurOdoreWin = c.vovur;
  // Taken after Open and the setup, so each delta covers only the game itself.
  std::vector<int64_t> start(kPoolCount);
  for (int i = 0; i < kPoolCount; ++i) start[i] = GetPoolValue(i);

  // Must exist before Game so that the accounting's draws come from c.draws. Taken() then reports
  // how many were consumed.
  ScriptedDraws draws(c.draws);
  Game(c.win);

  for (int i = 0; i < kPoolCount; ++i) {
    EXPECT_EQ(GetPoolValue(i) - start[i], c.delta[i]) << PoolName(i);
    if (c.before[i] != U || c.delta[i] != 0) {
      EXPECT_EQ(GetPoolLevel(i), PoolLevelOf(i, GetPoolValue(i))) << PoolName(i);
    } else {
      EXPECT_EQ(GetPoolLevel(i), 0) << PoolName(i);  // untouched since the fresh block
    }
  }
  EXPECT_EQ(Nvr.jackpot.GamesInLimbo, c.gamesInLimboAfter);
  EXPECT_EQ(Nvr.jackpot.released, c.releasedAfter);
  EXPECT_EQ(IsJackpotReleased(), c.releasedAfter != 0);
  EXPECT_EQ(draws.Taken(), c.drawsTaken);
  EXPECT_EQ(Nvr.gsln, 1);
  EXPECT_FALSE(VovurOdoreWin);
  EXPECT_EQ(LimitWinSource, 0);
  EXPECT_EQ(Meter(meter::kGamesPools), 1);
  // Meter 168 is JACKPOT's lowest value, then counts the game at the
  // maximum (no pool has one, so every game is).
  EXPECT_EQ(Meter(meter::kJackpotAtMax), std::min<int64_t>(0, GetPoolValue(kPoolJackpot)) + 1);
  EXPECT_EQ(Meter(meter::kJackpotAtMin), 0);
  for (const auto& [id, value] : c.meters) EXPECT_EQ(Meter(id), value) << "meter " << id;
}

// At rtp 80 the stake pool gains 800 per penny (25p gives 20000, 50p gives 40000). BONUS gains 250
// and JACKPOT 120 per penny. For 50p, rtp 72 gives 36000, 73 gives 37000, and both 90 and 95 give
// 45000. A win of 300 takes 300000 off, and a limit win of 20000 takes 20000000 off both STAKE 4
// and JACKPOT.
INSTANTIATE_TEST_SUITE_P(
    Games, AccountingTest,
    ::testing::Values(
        // Stake shares at rtp 80 on a fresh block: the draws of the surprise
        // release stop at the first that fails.
        AccountingCase{"Stake25", 25, 80, 40000, 0, false, {U, U, U, U, U, U}, 0, 0, {3},
                       {20000, 0, 0, 0, 6250, 3000}, 0, 0, 1,
                       {{78 + 0, 1}, {86 + 0, 1}, {3, 0}, {158 + 0, 20000}, {158 + 5, 3000}}},
        AccountingCase{"Stake50", 50, 80, 40000, 0, false, {U, U, U, U, U, U}, 0, 0, {3},
                       {0, 40000, 0, 0, 12500, 6000}, 0, 0, 1, {{158 + 1, 40000}, {163 + 1, 0}}},
        AccountingCase{"Stake100", 100, 80, 40000, 0, false, {U, U, U, U, U, U}, 0, 0, {3},
                       {0, 0, 80000, 0, 25000, 12000}, 0, 0, 1, {}},
        AccountingCase{"Stake200", 200, 80, 40000, 0, false, {U, U, U, U, U, U}, 0, 0, {3},
                       {0, 0, 0, 160000, 50000, 24000}, 0, 0, 1, {}},
        AccountingCase{"Rtp72", 50, 72, 40000, 0, false, {U, U, U, U, U, U}, 0, 0, {3},
                       {0, 36000, 0, 0, 12500, 6000}, 0, 0, 1, {}},
        AccountingCase{"Rtp73", 50, 73, 40000, 0, false, {U, U, U, U, U, U}, 0, 0, {3},
                       {0, 37000, 0, 0, 12500, 6000}, 0, 0, 1, {}},
        AccountingCase{"Rtp90", 50, 90, 40000, 0, false, {U, U, U, U, U, U}, 0, 0, {3},
                       {0, 45000, 0, 0, 12500, 6000}, 0, 0, 1, {}},
        AccountingCase{"Rtp95", 50, 95, 40000, 0, false, {U, U, U, U, U, U}, 0, 0, {3},
                       {0, 45000, 0, 0, 12500, 6000}, 0, 0, 1, {}},
        // An ordinary win comes off the stake pool only, and counts by the
        // stake pool's level before the game (STAKE 2 at 0: level 3).
        AccountingCase{"WinAt50", 50, 80, 40000, 300, false, {U, 0, U, U, U, U}, 0, 0, {3},
                       {0, 40000 - 300000, 0, 0, 12500, 6000}, 0, 0, 1,
                       {{3, 1}, {134 + 3, 300}, {257, 0}, {258, 0}, {163 + 1, -260000}}},
        AccountingCase{"VovurOdoreWinAlsoComesOffBonus", 50, 80, 40000, 500, true, {U, U, U, U, U, U}, 0, 0, {3},
                       {0, 40000 - 500000, 0, 0, 12500 - 500000, 6000}, 0, 0, 1,
                       {{163 + 4, -487500}, {163 + 1, -460000}}},
        // A limit win at 200p in B4: off JACKPOT and STAKE 4, the jackpot
        // record cleared; the stake pool's own win meter 150 + 3 and the
        // limit-win meter 150 + JACKPOT level share a row.
        AccountingCase{"LimitWinAt200", 200, 80, 40000, 20000, false, {U, U, U, 0, U, 16000000}, 50, 1, {3},
                       {0, 0, 0, 160000 - 20000000, 50000, 24000 - 20000000}, 0, 0, 1,
                       {{3, 1}, {150 + 3, 20000}, {150 + 5, 20000}, {257, 20000}, {258, 1}, {259, 7}, {260, 0},
                        {253, 0}, {254, 0}}},
        AccountingCase{"LimitWinAtMaxWin", 200, 80, 40000, 40000, false, {U, U, U, U, U, U}, 0, 0, {3},
                       {0, 0, 0, 160000 - 40000000, 50000, 24000 - 40000000}, 0, 0, 1,
                       {{257, 40000}, {258, 1}, {260, 1}, {150 + 0, 80000}}},
        // Armed: both levels high. The second draw is made only when the
        // first passes; the surprise draws follow.
        AccountingCase{"ArmedFirstDrawFails", 50, 80, 40000, 0, false, {U, 0, U, U, U, 20000000}, 10, 0, {2, 3},
                       {0, 40000, 0, 0, 12500, 6000}, 11, 0, 2, {{253, 1}, {254, 0}, {118 + 5, 1}}},
        AccountingCase{"ArmedSecondDrawFails", 50, 80, 40000, 0, false, {U, 0, U, U, U, 20000000}, 10, 0, {1, 5, 3},
                       {0, 40000, 0, 0, 12500, 6000}, 11, 0, 3, {{253, 1}, {254, 0}}},
        AccountingCase{"ArmedBothDrawsPass", 50, 80, 40000, 0, false, {U, 0, U, U, U, 20000000}, 10, 0, {1, 4, 3},
                       {0, 40000, 0, 0, 12500, 6000}, 0, 1, 3, {{253, 1}, {254, 1}}},
        AccountingCase{"Armed1201GamesReleases", 50, 80, 40000, 0, false, {U, 0, U, U, U, 20000000}, 1200, 0, {50, 3},
                       {0, 40000, 0, 0, 12500, 6000}, 0, 1, 2, {{253, 1}, {254, 1}}},
        AccountingCase{"Armed1200GamesWaits", 50, 80, 40000, 0, false, {U, 0, U, U, U, 20000000}, 1199, 0, {50, 3},
                       {0, 40000, 0, 0, 12500, 6000}, 1200, 0, 2, {{253, 1}, {254, 0}}},
        // A low level ends a release.
        AccountingCase{"LowStakeLevelEndsARelease", 50, 80, 40000, 0, false, {U, -3000000, U, U, U, 20000000}, 10, 1, {3},
                       {0, 40000, 0, 0, 12500, 6000}, 10, 0, 1, {{253, 0}, {254, 0}}},
        // Surprise release: four draws below 3, and a stake level above 0.
        AccountingCase{"SurpriseRelease", 50, 80, 40000, 0, false, {U, U, U, U, U, U}, 0, 0, {2, 0, 1, 2},
                       {0, 40000, 0, 0, 12500, 6000}, 0, 1, 4, {{254, 1}}},
        AccountingCase{"SurpriseStopsAtTheThirdDraw", 50, 80, 40000, 0, false, {U, U, U, U, U, U}, 0, 0, {2, 0, 3},
                       {0, 40000, 0, 0, 12500, 6000}, 0, 0, 3, {{254, 0}}},
        AccountingCase{"SurpriseNeedsAStakeLevel", 50, 80, 40000, 0, false, {U, -20000000, U, U, U, U}, 0, 0, {0, 0, 0, 0},
                       {0, 40000, 0, 0, 12500, 6000}, 0, 0, 4, {{254, 0}, {86 + 0, 1}}},
        // Category C at 100p: JACKPOT's category-C table (level 5 above
        // 10000p) arms it.
        AccountingCase{"CategoryCArms", 100, 80, 10000, 0, false, {U, U, 0, U, U, 10000001}, 0, 0, {50, 3},
                       {0, 0, 80000, 0, 25000, 12000}, 1, 0, 2, {{253, 1}, {118 + 5, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each pool's level meter is at 78 + 8 × pool + level, counted once per game at the level held
// before that game.
TEST_F(PoolsTest, LevelMetersCountEveryPoolOnceAGameAtItsLevelBeforeTheGame) {
  Open(50);
  SetPoolValue(kPoolStake1, -10000001);  // level 0
  SetPoolValue(kPoolStake3, 20000001);   // level 6
  Nvr.jackpot.spreadStake = 1;           // no spread
  // One draw per game. The surprise release needs draws below 3, so each game's first draw stops
  // it.
  ScriptedDraws draws({3, 3});
  Game(0);
  Game(0);
  // Rows are pools and columns are levels 0 to 7. STAKE 2, BONUS and JACKPOT are untouched in the
  // first game (level 0) and at level 3 once the first game has fed them.
  const int64_t expected[kPoolCount][8] = {
      {2, 0, 0, 0, 0, 0, 0, 0},  // STAKE 1 at level 0
      {1, 0, 0, 1, 0, 0, 0, 0},  // STAKE 2: untouched, then 40000 (level 3)
      {0, 0, 0, 0, 0, 0, 2, 0},  // STAKE 3 at level 6
      {2, 0, 0, 0, 0, 0, 0, 0},  // STAKE 4 untouched
      {1, 0, 0, 1, 0, 0, 0, 0},
      {1, 0, 0, 1, 0, 0, 0, 0},
  };
  for (int p = 0; p < kPoolCount; ++p) {
    for (int l = 0; l < 8; ++l) {
      // For example, STAKE 3 at level 6 is meter 78 + 16 + 6 = 100.
      EXPECT_EQ(Meter(static_cast<uint16_t>(78 + 8 * p + l)), expected[p][l]) << "pool " << p << " level " << l;
    }
  }
  EXPECT_EQ(Meter(meter::kGamesPools), 2);
  EXPECT_EQ(Nvr.gsln, 2);
  // Meters from 158 hold each pool's highest value. STAKE 3's 20000001 was set before the games
  // and never changed.
  EXPECT_EQ(Meter(158 + 0), 0);          // never above 0
  // Meter 163 is STAKE 1's lowest, then JACKPOT's highest, in that order.
  EXPECT_EQ(Meter(163 + 0), 12000);
  EXPECT_EQ(Meter(158 + 2), 20000001);
}

// --- Stake spread -------------------------------------------------------------

struct SpreadCase {
  const char* name;
  int from;
  int to;
  int64_t value;   // the old stake pool's value when the stake changes
  int games;       // games over which it moves
  int64_t part;    // moved each game but the last
  int64_t last;    // moved in the last game
};

class SpreadTest : public PoolsTest, public ::testing::WithParamInterface<SpreadCase> {};

// A first game at the old stake makes the spread stake the old pool's. After the change, the old
// pool's value is set by hand and moves into the new pool in equal parts. The loop runs one game
// past the spread to check that nothing more moves.
TEST_P(SpreadTest, MovesTheOldPoolInEqualPartsAndTheRemainderLast) {
  const SpreadCase& c = GetParam();
  Open(c.from);
  const int oldPool = GetStakeSelection();
  ScriptedDraws draws({3});
  Game(0);  // the spread stake is now the old stake's
  ChangeStake(c.to);
  const int newPool = GetStakeSelection();
  SetPoolValue(oldPool, c.value);
  // The new pool's own share per game at the default rtp 80, for example 50p × 800 = 40000.
  const int64_t share = int64_t{c.to} * 800;
  int64_t expectedNew = GetPoolValue(newPool);
  for (int game = 1; game <= c.games + 1; ++game) {
    ScriptedDraws none({3});
    Game(0);
    // Games before the last move part, the last game moves last, and the extra game moves 0.
    const int64_t moved = game < c.games ? c.part : game == c.games ? c.last : 0;
    expectedNew += moved + share;
    ASSERT_EQ(GetPoolValue(newPool), expectedNew) << "game " << game;
    if (game < c.games) {
      ASSERT_EQ(GetPoolValue(oldPool), c.value - game * c.part) << "game " << game;
      ASSERT_EQ(Nvr.jackpot.gamesLeft[oldPool], c.games - game);
    }
  }
  EXPECT_EQ(GetPoolValue(oldPool), 0);
  // An empty old pool reads level 3, the level of value 0.
  EXPECT_EQ(GetPoolLevel(oldPool), 3);
  EXPECT_EQ(Nvr.jackpot.gamesLeft[oldPool], 0);
  EXPECT_EQ(Nvr.jackpot.spreadStake, newPool);
}

// 1000000 over 100 games is 10000 a game. With 1000099 the last game moves 10000 + 99. -1500001
// over 150 games moves -10000 each time, truncated toward zero, and the last game moves -1500001 +
// 149 × 10000 = -10001.
INSTANTIATE_TEST_SUITE_P(
    Spreads, SpreadTest,
    ::testing::Values(SpreadCase{"From25To50", 25, 50, 1000000, 100, 10000, 10000},
                      SpreadCase{"From25To50WithARemainder", 25, 50, 1000099, 100, 10000, 10099},
                      SpreadCase{"From200To100Negative", 200, 100, -1500001, 150, -10000, -10001},
                      SpreadCase{"From50To200", 50, 200, 2000, 20, 100, 100},
                      // 2^40 / 400 does not fit a 32-bit transfer: each part
                      // saturates and the last game moves the rest.
                      SpreadCase{"From100To25Beyond32Bits", 100, 25, int64_t{1} << 40, 400, 2147483647,
                                 (int64_t{1} << 40) - int64_t{399} * 2147483647}),
    [](const auto& info) { return std::string(info.param.name); });

// Ten games of the 25-to-50 spread take 10000 each from STAKE 1, leaving 900000.
TEST_F(PoolsTest, ASecondChangeStartsANewSpreadFromWhatIsLeft) {
  Open(25);
  ScriptedDraws draws({3});
  Game(0);
  ChangeStake(50);
  SetPoolValue(kPoolStake1, 1000000);
  for (int i = 0; i < 10; ++i) {
    ScriptedDraws none({3});
    Game(0);
  }
  EXPECT_EQ(GetPoolValue(kPoolStake1), 900000);
  ChangeStake(100);  // STAKE 1 now moves to STAKE 3 over 50 games, STAKE 2 over 25
  const int64_t stake2 = GetPoolValue(kPoolStake2);
  {
    ScriptedDraws none({3});
    Game(0);
  }
  // Both spreads have run one game. STAKE 1's part is 900000 / 50 = 18000, and STAKE 2's is its
  // value at the change divided by 25.
  EXPECT_EQ(Nvr.jackpot.gamesLeft[0], 49);
  EXPECT_EQ(Nvr.jackpot.gamesLeft[1], 24);
  EXPECT_EQ(Nvr.jackpot.transferPerGame[0], 18000);
  EXPECT_EQ(Nvr.jackpot.transferPerGame[1], static_cast<int32_t>(stake2 / 25));
  EXPECT_EQ(GetPoolValue(kPoolStake1), 900000 - 18000);
}

// --- The NVR file -------------------------------------------------------------

TEST_F(PoolsTest, OneGameOnAFreshBlockWritesTheseBytesAndSurvivesARestart) {
  Open(50);
  {
    ScriptedDraws draws({3});
    Game(0);
  }
  // The file holds two 138-byte copies of the block, which gives the 276 bytes checked below.
  const std::string bytes = ReadFileBytes(folder.File("variable/NVR.dat"));
  ASSERT_EQ(bytes.size(), 276u);
  // Reads a little-endian 64-bit value, starting from the most significant byte at the highest
  // address.
  auto i64 = [&](size_t at) {
    int64_t v = 0;
    for (int b = 7; b >= 0; --b) v = (v << 8) | static_cast<uint8_t>(bytes[at + b]);
    return v;
  };
  auto i16 = [&](size_t at) {
    return static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
  };
  // Each copy has gsln at 0, pool p's value at 8 + 16p and its level at 16 + 16p, the released
  // byte at 108 and the spread stake at 110.
  for (size_t copy : {size_t{0}, size_t{138}}) {
    SCOPED_TRACE(copy);
    EXPECT_EQ(i16(copy + 0), 1);  // gsln
    // After one 50p game only STAKE 2, BONUS and JACKPOT have changed, so only they store level 3.
    // The other pools keep the fresh block's 0.
    const int64_t values[kPoolCount] = {0, 40000, 0, 0, 12500, 6000};
    const int16_t levels[kPoolCount] = {0, 3, 0, 0, 3, 3};
    for (int p = 0; p < kPoolCount; ++p) {
      EXPECT_EQ(i64(copy + 8 + 16 * p), values[p]) << p;
      EXPECT_EQ(i16(copy + 16 + 16 * p), levels[p]) << p;
    }
    EXPECT_EQ(bytes[copy + 108], 0);   // released
    EXPECT_EQ(i16(copy + 110), 1);     // spread stake
    EXPECT_EQ(static_cast<uint8_t>(bytes[copy + 136]), 0x72);
    EXPECT_EQ(static_cast<uint8_t>(bytes[copy + 137]), 0x8D);
  }
  // Both copies must be byte for byte the same.
  EXPECT_EQ(bytes.substr(0, 138), bytes.substr(138));

  CloseNvr();
  // Clears the in-memory block and the pools, so every value checked after Open comes back from
  // the file.
  Nvr = {};
  ResetPoolsForTest();
  Open(50);
  EXPECT_EQ(GetPoolValue(kPoolStake2), 40000);
  EXPECT_EQ(GetPoolLevel(kPoolStake2), 3);
  EXPECT_EQ(GetPoolValue(kPoolJackpot), 6000);
  EXPECT_EQ(Nvr.gsln, 1);
}

// STAKE 2 at level 3 and JACKPOT at 20000000 arm the release. With 1200 games in limbo, the draws
// 50 and 3 release it, as in the Armed1201GamesReleases case.
TEST_F(PoolsTest, TheJackpotRecordSurvivesARestart) {
  Open(50);
  SetPoolValue(kPoolStake2, 0);
  SetPoolValue(kPoolJackpot, 20000000);
  Nvr.jackpot.spreadStake = 1;
  Nvr.jackpot.GamesInLimbo = 1200;
  {
    ScriptedDraws draws({50, 3});
    Game(0);
  }
  ASSERT_TRUE(IsJackpotReleased());
  CloseNvr();
  Nvr = {};
  ResetPoolsForTest();
  // Once the in-memory state is cleared, the released flag reads false until Open loads the record
  // from the file again.
  EXPECT_FALSE(IsJackpotReleased());
  Open(50);
  EXPECT_TRUE(IsJackpotReleased());
  // 20000000 plus the game's 6000 JACKPOT share.
  EXPECT_EQ(GetPoolValue(kPoolJackpot), 20006000);
}

// --- The per-stake chance-table row --------------------------------------------

TEST_F(PoolsTest, StakeRowClampsAndLogsTheFirstClampOnce) {
  struct Case {
    int16_t offset;
    int row;
  } cases[] = {{0, 0}, {2, 2}, {4, 4}, {-1, 0}, {5, 4}, {-1, 0}, {1, 1}};
  // Offsets 0 to 4 are used as rows directly. -1 clamps to row 0 and 5 clamps to row 4.
  for (const Case& c : cases) {
    SetStakeOffsetForTest(c.offset);
    EXPECT_EQ(StakeRow(), c.row) << c.offset;
  }
  // Only the first clamp is logged. The later 5 and the second -1 add no line.
  EXPECT_EQ(ReadFileBytes(folder.File("System/TraceOutput.txt")), "STAKE OFFSET -1 OUT OF RANGE\n");
}

}  // namespace
