// The board's budget and the outcomes drawn against it: the budget steps
// with scripted draws, its bounds over many real draws, the landing plan,
// the top-up, the nudge count and the fast-mode choices.
#include <algorithm>

#include "engine/Random.h"
#include "support/BoardFixture.h"
#include "support/ScriptedDraws.h"
#include "support/SeededDraws.h"

namespace {

class BoardBudgetTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    SetGameStakeSelection(StakeSelection);
  }
  // The square a plan leads to from s.
  static int Landing(int s) {
    const int steps = GetSymbol(NextStops, SymbolStrips, kHiloReel);
    return (s - 1 + steps) % 24 + 1;
  }
};

TEST_F(BoardBudgetTest, FiftyPenceIsStakeSelectionOne) {
  ASSERT_EQ(StakePence, 50);
  ASSERT_EQ(StakeSelection, 1);
  ASSERT_EQ(MaxWin, 15000);
  ASSERT_EQ(PayoutLimit, 10000);
}

TEST_F(BoardBudgetTest, BudgetStepsWithScriptedDraws) {
  const struct {
    const char* name;
    int level, jackpotLevel;
    bool released, exchanged, generousAfter;
    int rung, trail, gameSelection;
    std::vector<int> draws;
    int budget;
  } cases[] = {
      // Level 0: never generous by chance; a low stake takes a fresh normal
      // budget at the end (step 8).
      {"LevelZeroFreshNormal", 0, 0, false, false, false, 0, 0, 1, {0, 3, 7}, 540},
      // Level 2, selection 2: generous by the first draw, entry 1 of the
      // generous table; step 7 adds 500 and steps of 250 while the draws allow.
      {"GenerousTopUpLoop", 2, 0, false, false, true, 0, 0, 2, {1, 1, 10, 99, 99, 99}, 4000 + 500 + 250},
      // From the exchange at rung 10: the bonus draw is added.
      {"ExchangeBonus", 0, 0, false, true, false, 10, 0, 2, {50, 5, 700}, 560 + 700},
      // A trail beyond 9 at level 1 and selection 2 adds 500.
      {"TrailBonus", 1, 0, false, false, false, 0, 10, 2, {50, 4}, 240 + 500},
      // Released with a draw below 50: MaxWin, generous.
      {"ReleasedMaxWin", 0, 0, true, false, true, 0, 0, 2, {99, 99, 0, 10}, 15000},
  };
  for (const auto& c : cases) {
    SetLevel(PoolStake, c.level);
    SetLevel(kPoolJackpot, c.jackpotLevel);
    SetReleased(c.released);
    Exchanged = c.exchanged;
    ExchangeRung = static_cast<int16_t>(c.rung);
    TrailPosition = static_cast<int16_t>(c.trail);
    BoardFromTrail = !c.exchanged;
    SetGameStakeSelection(c.gameSelection);
    StakeSelection = c.gameSelection;
    GameMeters().Reset();
    ScriptedDraws draws(c.draws);
    DrawBoardBudget();
    EXPECT_EQ(BoardBudget, c.budget) << c.name;
    EXPECT_EQ(GenerousBoard, c.generousAfter) << c.name;
    EXPECT_EQ(GameMeters().Get(meter::kBoardBudget), c.budget) << c.name;
    EXPECT_LE(draws.Taken(), draws.Count()) << c.name;
    EXPECT_FALSE(BoardBudgetToppedUp());
  }
}

TEST_F(BoardBudgetTest, BudgetBoundsOverManyDraws) {
  SeedGameDraws(22);
  int draws = 0;
  for (int level = 0; level <= 6; ++level) {
    for (int released = 0; released <= 1; ++released) {
      for (int selection = 0; selection <= 3; ++selection) {
        SetLevel(PoolStake, level);
        SetLevel(kPoolJackpot, level);
        SetReleased(released != 0);
        cabinet.StakeSet(GetStakeList()[selection]);
        ApplyStake(selection);
        SetGameStakeSelection(selection);
        for (int i = 0; i < 1800; ++i, ++draws) {
          Exchanged = (i % 3) == 0;
          BoardFromTrail = !Exchanged;
          ExchangeRung = static_cast<int16_t>(i % 12);
          TrailPosition = static_cast<int16_t>(9 + i % 3);
          DrawBoardBudget();
          ASSERT_GE(BoardBudget, 0);
          ASSERT_LE(BoardBudget, MaxWin);
          if (released == 0) {
            ASSERT_LT(BoardBudget, PayoutLimit) << level << " " << selection;
          }
        }
      }
    }
  }
  EXPECT_GE(draws, 100000);
}

TEST_F(BoardBudgetTest, OverBudgetPlanNextToASpecialLandsOnIt) {
  SeedGameDraws(7);
  CashLadderPos = 1;  // every landing holds at least rung 1's 100
  BoardBudget = 0;
  for (int s = 1; s <= 24; ++s) {
    for (int i = 0; i < 40; ++i) {
      BoardPosition = static_cast<int16_t>(s);
      PlanBoardLanding();
      ASSERT_TRUE(BoardOverBudget);
      EXPECT_EQ(BoardPosition, s);
      EXPECT_TRUE(Board::IsSpecial(Landing(s))) << s << " -> " << Landing(s);
    }
  }
}

TEST_F(BoardBudgetTest, OverBudgetPlansEndOnAnAcceptableSquare) {
  SeedGameDraws(8);
  BoardBudget = 150;  // rung 1 fits, rung 2 (160) does not
  int over = 0;
  for (int i = 0; i < 2000; ++i) {
    CashLadderPos = 1;
    BoardPosition = static_cast<int16_t>(1 + i % 24);
    PlanBoardLanding();
    if (!BoardOverBudget) continue;
    ++over;
    const BoardSquare& l = BoardSquares[Landing(BoardPosition)];
    // No cash square fits, and a skill stop is taken only when released.
    EXPECT_NE(l.type, 'c');
    EXPECT_NE(l.type, 's');
  }
  EXPECT_GT(over, 0);
}

TEST_F(BoardBudgetTest, TopUpHappensAtMostOnce) {
  SetLevel(PoolStake, 3);
  BoardBudget = 300;
  BoardOverBudget = true;
  ScriptedDraws draws({1});
  TopUpBoardBudget();
  EXPECT_EQ(BoardBudget, 300 + 50 * 2);
  EXPECT_TRUE(BoardBudgetToppedUp());
  EXPECT_EQ(GameMeters().Get(meter::kBoardBudget), 100);
  BoardOverBudget = true;
  TopUpBoardBudget();
  EXPECT_EQ(BoardBudget, 400);
  // Level 0 uses the top-up without adding anything.
  SetLevel(PoolStake, 0);
  ResetBoardBudgetForTest();
  BoardBudget = 400;
  BoardOverBudget = true;
  TopUpBoardBudget();
  EXPECT_EQ(BoardBudget, 400);
  EXPECT_TRUE(BoardBudgetToppedUp());
  // Not over budget: nothing happens.
  ResetBoardBudgetForTest();
  BoardBudget = 400;
  TopUpBoardBudget();
  EXPECT_FALSE(BoardBudgetToppedUp());
}

// The top-up at the payout limit (50p: limit 10000, MaxWin 15000, level 6
// adds 1-6 stakes): without the release the budget stays below the limit,
// with it only MaxWin bounds it.
TEST_F(BoardBudgetTest, TopUpStaysBelowThePayoutLimitWithoutTheRelease) {
  const struct {
    int budget;
    bool released;
    int draw;  // RandomInt(6): draw + 1 stakes
    int after;
  } cases[] = {
      {9000, false, 5, 9300},    // far enough below: the whole 300
      {9800, false, 5, 9999},    // 300 would reach 10100: up to one below the limit
      {9950, false, 0, 9999},    // one stake (50) would reach the limit exactly
      {9999, false, 5, 9999},    // already one below: nothing added
      {9800, true, 5, 10100},    // released: past the limit
      {14900, true, 5, 15000},   // released: up to MaxWin
  };
  SetLevel(PoolStake, 6);
  for (const auto& c : cases) {
    SetReleased(c.released);
    ResetBoardBudgetForTest();
    BoardBudget = c.budget;
    BoardOverBudget = true;
    const int64_t meterBefore = GameMeters().Get(meter::kBoardBudget);
    ScriptedDraws draws({c.draw});
    TopUpBoardBudget();
    EXPECT_EQ(BoardBudget, c.after) << c.budget << (c.released ? " released" : "");
    EXPECT_EQ(GameMeters().Get(meter::kBoardBudget) - meterBefore, c.after - c.budget) << c.budget;
    EXPECT_EQ(draws.Taken(), 1) << "the draw is made as before";
    EXPECT_TRUE(BoardBudgetToppedUp());
  }
}

TEST_F(BoardBudgetTest, NudgeCountIsNeverZero) {
  SeedGameDraws(3);
  for (int i = 0; i < 2000; ++i) {
    BoardBudget = (i % 2) == 0 ? 0 : 100000;
    BoardNudges = i % 21;
    const int n = DrawNudgeCount();
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 3);
  }
}

TEST_F(BoardBudgetTest, TitleShotAndRefDecisionDraws) {
  const struct {
    bool over, released;
    std::vector<int> draws;
    int result, purse;
  } titles[] = {
      {true, false, {}, 1, -1},   {false, true, {59, 3}, 0, 100}, {false, true, {60}, 2, -1},
      {false, false, {59}, 2, -1}, {false, false, {60, 49}, 1, -1}, {false, false, {60, 50, 8}, 0, 200},
  };
  for (const auto& c : titles) {
    BoardOverBudget = c.over;
    SetReleased(c.released);
    PurseAmount = -1;
    ScriptedDraws draws(c.draws);
    DrawTitleShotResult();
    EXPECT_EQ(TitleShotResult, c.result);
    EXPECT_EQ(PurseAmount, c.purse);
  }
  SetReleased(false);
  // REF'S DECISION: LOW BLOW still pending gives CARRY ON.
  LowBlowPending = 1;
  EXPECT_EQ(PickRefDecision(), 5);
  LowBlowPending = 0;
  BoardOverBudget = true;
  CashLadderPos = 0;
  {
    ScriptedDraws draws({2});
    EXPECT_EQ(PickRefDecision(), 2);
  }
  CashLadderPos = 1;
  {
    ScriptedDraws draws({3});
    EXPECT_EQ(PickRefDecision(), 6);
  }
  BoardOverBudget = false;
  BoardBudget = 1000;
  {
    ScriptedDraws draws({39, 0});
    EXPECT_EQ(PickRefDecision(), 5);
    EXPECT_EQ(PurseAmount, 40);
  }
  {
    ScriptedDraws draws({40, 99, 2});  // BOOST, purse 140 within 100 + 140
    EXPECT_EQ(PickRefDecision(), 3);
  }
  {
    ScriptedDraws draws({40, 99, 8});  // 100 + 440 above 500: CARRY ON
    BoardBudget = 500;
    EXPECT_EQ(PickRefDecision(), 5);
  }
}

TEST_F(BoardBudgetTest, AutoChoiceTable) {
  SimTakeThreshold = 500;
  const struct {
    const char* name;
    int hearts, belts, cash, feature;
    int expected;
  } cases[] = {
      {"ThreeHeartsSpin", 3, 0, 18, 0, kBoardSpin},
      {"CashAtThreshold", 0, 0, 6, 0, kBoardTakeCash},   // rung 6 is 500 at 50p
      {"CashBelowThreshold", 0, 0, 5, 0, kBoardSpin},
      {"FeatureBeatsCash", 0, 0, 2, 3, kBoardFeature},  // 500 x 1 against 160
      {"NothingSpins", 0, 0, 0, 0, kBoardSpin},
  };
  for (const auto& c : cases) {
    BoardHearts = c.hearts;
    BoardBelts = c.belts;
    CashLadderPos = c.cash;
    FeatureLadderPos = c.feature;
    CurrentFeature = static_cast<int16_t>(c.feature - 1);
    EXPECT_EQ(BoardAutoChoice(), c.expected) << c.name;
  }
}

TEST_F(BoardBudgetTest, AutoSkillStopTakesTheWantedSquare) {
  // From square 13 (home of its range): the feature square 8 at distance 5
  // completes a feature ladder at 11.
  BoardPosition = 13;
  FeatureLadderPos = 11;
  EXPECT_EQ(BoardAutoSkillStop(), 8);
  // Cash wanted: the largest cash value in reach (square 10 is +2, 18 +3).
  FeatureLadderPos = 0;
  BoardHearts = 0;
  BoardBelts = 0;
  {
    ScriptedDraws draws({99, 99});
    EXPECT_EQ(BoardAutoSkillStop(), 18);
  }
  // Near the cash top: cash is taken at once where it reaches 19.
  CashLadderPos = 17;
  EXPECT_EQ(BoardAutoSkillStop(), 10);
}

}  // namespace
