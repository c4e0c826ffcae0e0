// Outcome predetermination: the reject tables, held reels, the streak case,
// the hi-lo decision, the payout limit over many games and the loop bounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "engine/Meters.h"
#include "engine/Random.h"
#include "game/NudgeAnalysis.h"
#include "game/Nvr.h"
#include "game/Pools.h"
#include "game/Predetermination.h"
#include "game/Reels.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"
#include "game/Holds.h"
#include "game/FeatureState.h"
#include "support/CoreGameFixture.h"
#include "support/FakeCabinet.h"
#include "support/ScriptedDraws.h"
#include "support/SeededDraws.h"
#include "support/TempFolder.h"

namespace {

class PredeterminationTest : public CoreGameTest {
 protected:
  void SetUp() override {
    StartCoreGame();
    UseStake(50);
    JackpotControlOpen();
    InitPredetermination();
    GameMeters().Load();
    GameMeters().Reset();
    SeedGameDraws(20261214u);
  }
  void TearDown() override {
    SetPredetRedrawLimitForTest(kPredetRedrawLimit);
    StopCoreGame();
    GameMeters().Close();
  }
  void UseStake(int pence) {
    cabinet.StakeSet(pence);
    FindStakeSelection();
    ApplyStake(StakeSelection);
  }
  void SetLevels(int level) {
    for (PoolRecord& p : Nvr.pools) p.level = static_cast<int16_t>(level);
  }
  void SetCurrent(std::initializer_list<int> stops) {
    int r = 0;
    for (int s : stops) CurrentStops[r++] = static_cast<uint16_t>(s);
  }
  // The game as the reels will show it once they stop.
  void Commit() {
    CommitNextStops();
    for (uint8_t& f : HoldFlags) f = 0;
  }
  std::string Log() const { return ReadFileBytes(folder.File("System/TraceOutput.txt")); }

};

TEST_F(PredeterminationTest, LevelZeroRejectsEverySmallWin) {
  auto smallWins = [&](int level) {
    SetLevels(level);
    int small = 0;
    for (int game = 0; game < 4000; ++game) {
      Predetermine();
      EvaluateWin(NextStops);
      if (WinValue >= 100 && WinValue <= 199) ++small;
      Commit();
    }
    return small;
  };
  EXPECT_EQ(smallWins(0), 0);
  // At level 6 only 70 in 100 are rejected, so some get through.
  EXPECT_GT(smallWins(6), 0);
}

TEST_F(PredeterminationTest, FourHeldReelsRepeatTheLineAndItsWin) {
  SetCurrent({1, 9, 1, 1, 2});  // four cherries
  for (uint8_t& f : HoldFlags) f = 1;
  ScriptedDraws draws({3});  // only the hi-lo reel draws
  Predetermine();
  EXPECT_EQ(draws.Taken(), 1);
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(ReelSteps[r], 0);
    EXPECT_EQ(NextStops[r], CurrentStops[r]);
  }
  EXPECT_EQ(EvaluateWin(NextStops), GetLinePrize(10));
  EXPECT_EQ(WinValue, 1500);
}

TEST_F(PredeterminationTest, ReleasedJackpotTakesTheStreaksFirstDraw) {
  HoldStreak = 3;
  GetJackpotRecord()->released = 1;
  EngineRandom().record = true;
  Predetermine();
  EngineRandom().record = false;
  // Four reel draws and the hi-lo reel's.
  EXPECT_EQ(EngineRandom().historyPosition, 5);
  EXPECT_TRUE(HoldStreakReached);
  std::free(EngineRandom().history);
  EngineRandom().history = nullptr;
  EngineRandom().historyCapacity = EngineRandom().historyPosition = 0;
}

TEST_F(PredeterminationTest, HiloReelSpinsOrIsHeld) {
  struct Case {
    int hiloStop;  // the die shows stop + 1
    bool holdRoll;
    bool held;
  };
  for (const Case& c : {Case{2, true, false}, Case{5, true, true}, Case{0, true, true}, Case{5, false, false},
                        Case{3, false, false}}) {
    SetCurrent({1, 2, 3, 4, c.hiloStop});
    for (uint8_t& f : HoldFlags) f = 1;  // the main line stays put
    ClearReelSteps();
    HoldRoll = c.holdRoll;
    Predetermine();
    EXPECT_EQ(ReelSteps[kHiloReel] == 0, c.held) << c.hiloStop << " " << c.holdRoll;
    if (!c.held) {
      EXPECT_GE(ReelSteps[kHiloReel], 3);
      EXPECT_LE(ReelSteps[kHiloReel], 6);
    }
  }
}

TEST_F(PredeterminationTest, HiloReelSpinsWhenTheNextPrizeReachesTheLimit) {
  // Four 8s on the line at 50p: the next index (four 9s) pays MaxWin.
  SetCurrent({12, 11, 13, 10, 5});
  for (uint8_t& f : HoldFlags) f = 1;
  HoldRoll = true;
  EvaluateWin(CurrentStops);  // as the hold offer left it
  Predetermine();
  EXPECT_GT(ReelSteps[kHiloReel], 0);
}

TEST_F(PredeterminationTest, NoGamePlansALimitWinWithoutTheRelease) {
  for (int pence : {25, 50, 100, 200}) {
    UseStake(pence);
    SetCurrent({0, 1, 2, 3, 0});
    int wins = 0;
    for (int game = 0; game < 100000; ++game) {
      SetLevels(game % 7);
      HoldStreak = static_cast<int16_t>(game % 11 == 0 ? 3 : 0);
      HoldRoll = game % 2 == 0;
      if (game % 5 == 0) {
        // Holds as a player might make them, without holding a limit win.
        for (int r = 0; r < 4; ++r) HoldFlags[r] = static_cast<uint8_t>(RandomInt(3) == 0);
      }
      // A trail hold is kept only at trail position 8.
      TrailHoldKept = game % 13 == 0;
      TrailPosition = static_cast<int16_t>(TrailHoldKept ? 8 : 0);
      Predetermine();
      EvaluateWin(NextStops);
      ASSERT_LT(WinValue, PayoutLimit) << pence << "p game " << game;
      wins += WinIndex != 0 ? 1 : 0;
      Commit();
    }
    EXPECT_GT(wins, 0) << pence;
  }
}

TEST_F(PredeterminationTest, EveryBoundWritesItsLogLine) {
  SetPredetRedrawLimitForTest(3);
  {
    // Three held cherries win on every draw; no win is under a limit of 50.
    PayoutLimit = 50;
    SetCurrent({1, 9, 1, 5, 0});
    HoldFlags[0] = HoldFlags[1] = HoldFlags[2] = 1;
    Predetermine();
  }
  {
    // The streak case with the held cherries.
    PayoutLimit = 50;
    SetCurrent({1, 9, 1, 5, 0});
    HoldFlags[0] = HoldFlags[1] = HoldFlags[2] = 1;
    HoldStreak = 3;
    EvaluateWin(CurrentStops);
    Predetermine();
    HoldStreak = 0;
  }
  UseStake(50);
  {
    // A kept trail hold never reaches the board from trail 0 with these draws.
    for (uint8_t& f : HoldFlags) f = 0;
    SetCurrent({0, 0, 0, 0, 0});
    TrailHoldKept = true;
    ScriptedDraws draws({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    Predetermine();
    EXPECT_EQ(EvaluateWin(NextStops), 0);
  }
  {
    // Reel 3 comes to stop 11, four steps from its next mark.
    SetCurrent({0, 0, 3, 0, 0});
    ScriptedDraws draws({0, 0, 0, 0, 0, 99, 99});
    MarkHelp();
  }
  {
    // Two held marked reels; reel 3 needs five steps at least.
    SetCurrent({4, 2, 0, 0, 0});
    ClearReelSteps();
    HoldFlags[0] = HoldFlags[1] = 1;
    HoldStreak = 3;
    HeldMarkCount = 2;
    Predetermine();
    HoldStreak = 0;
  }
  {
    // A cherry pair round reel 2's 4 (1, 4, 1, 1): reels 1 and 2 move one
    // stop together, then reel 2 needs seven steps from its 9 to a cherry.
    for (uint8_t& f : HoldFlags) f = 0;
    HeldMarkCount = 0;
    SetCurrent({1, 1, 1, 1, 0});
    HoldPatternOffer = true;
    Predetermine();
    EXPECT_TRUE(SymbolPair);
    EXPECT_EQ(OddReel, 1);
    // The bound cuts the step loop, yet every reel still turns once more.
    for (int r = 0; r < 4; ++r) EXPECT_GE(ReelSteps[r], 16) << r;
  }
  const std::string log = Log();
  for (const char* loop : {"CHANCE CASE", "PAYOUT LIMIT", "STREAK CASE", "FEATURE DUE CASE", "MARK HELP",
                           "HELD MARKS CASE", "PATTERN CASE"}) {
    EXPECT_NE(log.find(std::string("PREDET - REDRAW LIMIT IN ") + loop + "\n"), std::string::npos) << loop << "\n"
                                                                                                   << log;
  }
}

TEST_F(PredeterminationTest, LimitFallsBackToNoWin) {
  // Nothing can be under a limit of 50: the unheld reel is searched for
  // a line without a win, and the reels keep their line when it pays nothing.
  SetPredetRedrawLimitForTest(2);
  PayoutLimit = 50;
  SetCurrent({1, 9, 3, 5, 0});  // cherry, cherry, plum, plum: no win
  HoldFlags[0] = HoldFlags[1] = 1;
  for (int game = 0; game < 50; ++game) {
    Predetermine();
    EXPECT_EQ(EvaluateWin(NextStops), 0) << game;
  }
}

TEST_F(PredeterminationTest, PatternAndTrailHoldCount) {
  TrailPosition = 8;  // one mark on the line enters the board
  TrailHoldKept = true;
  Predetermine();
  EXPECT_FALSE(TrailHoldKept);
  EXPECT_EQ(GameMeters().Get(meter::kPredetTrailHoldKept), 1);
  EXPECT_EQ(EvaluateWin(NextStops), 0);
  EXPECT_GE(GetTrailFeature(NextStops), 1);

  HoldPatternOffer = true;
  Predetermine();
  EXPECT_FALSE(HoldPatternOffer);
  EXPECT_EQ(GameMeters().Get(meter::kPredetPatternCase), 1);
  // A pattern game turns every reel a full turn more.
  for (int r = 0; r < 4; ++r) EXPECT_GE(ReelSteps[r], 16);
}

}  // namespace
