// REF'S DECISION and the continue features: BAD BOUT's arithmetic, BOOST's
// counts and its top-prize regression, the picker, CONTINUE YES/NO's odds and
// SKILL CONTINUE's arming, speed, slow-down and display.
#include <cmath>
#include <vector>

#include "features/Continue.h"
#include "features/RefDecision.h"
#include "support/BoardFixture.h"
#include "support/ScriptedDraws.h"
#include "support/SeededDraws.h"

namespace {

class RefDecisionTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    ResetRefDecisionForTest();
    ResetContinueForTest();
  }
  void TearDown() override {
    ResetRefDecisionForTest();
    ResetContinueForTest();
    ResetFastModeState();
    BoardFixture::TearDown();
  }
  // Runs the picker and the decision to its end; false when it did not end.
  bool RunToEnd(int frames = 5000) {
    for (int i = 0; i < frames; ++i) {
      if (RunRefDecision(kDt)) return true;
    }
    return false;
  }
};

TEST_F(RefDecisionTest, BadBoutTable) {
  const struct {
    uint32_t base;
    std::vector<uint32_t> prizes;  // by the loss draw 0..8
  } cases[] = {
      {100, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {160, {100, 100, 0, 0, 0, 0, 0, 0, 0}},
      {500, {400, 400, 400, 400, 300, 300, 300, 300, 300}},
      {1000, {800, 800, 800, 800, 800, 800, 800, 800, 800}},
      {15000, {7500, 7500, 7500, 7500, 7500, 7500, 7500, 7500, 7500}},
  };
  for (const auto& c : cases) {
    for (int draw = 0; draw < 9; ++draw) EXPECT_EQ(BadBoutPrize(c.base, draw), c.prizes[draw]) << c.base << " " << draw;
  }
}

TEST_F(RefDecisionTest, BadBoutStepsDownAndEndsTheBoard) {
  CashLadderPos = 5;  // 400 at 50p
  ScriptedDraws draws({0});
  StartRefDecision(kRefBadBout);
  FastMode = true;
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(CashLadderPos, 4);
  EXPECT_EQ(WinValue, 300);
  EXPECT_TRUE(BoardOver);
  EXPECT_EQ(GameMeters().Get(575), 1);
}

TEST_F(RefDecisionTest, BoostCountsInOrderWithTheirConditions) {
  BoardBudget = 100000;
  // Win spins 80%: 3 yes then a no; second: one yes and a no; feature: a no;
  // cash: two yes.
  {
    ScriptedDraws draws({0, 0, 0, 80, 0, 99, 95, 0, 0});
    const BoostCounts c = DrawBoostCounts();
    EXPECT_EQ(c.winSpins, 3);
    EXPECT_EQ(c.secondWinSpins, 1);
    EXPECT_EQ(c.featureSteps, 0);
    EXPECT_EQ(c.cashSteps, 2);
    EXPECT_EQ(draws.Taken(), 9);
  }
  // No room below 20 win spins: that count takes no draw at all.
  BoardWinSpins = 19;
  {
    ScriptedDraws draws({99, 99, 99});
    DrawBoostCounts();
    EXPECT_EQ(draws.Taken(), 3);
  }
  // Fallback order when every count stays 0: cash first when its rung fits.
  BoardWinSpins = 0;
  {
    ScriptedDraws draws({99, 99, 99, 99});
    const BoostCounts c = DrawBoostCounts();
    EXPECT_EQ(c.cashSteps, 1);
    EXPECT_EQ(c.winSpins + c.secondWinSpins + c.featureSteps, 0);
  }
  // Nothing fits the budget: win spins come next.
  BoardBudget = -1;
  {
    const BoostCounts c = DrawBoostCounts();
    EXPECT_EQ(c.winSpins, 1);
    EXPECT_EQ(c.cashSteps, 0);
  }
  BoardWinSpins = 19;
  CurrentFeature = 3;
  EXPECT_EQ(DrawBoostCounts().featureSteps, 1);
}

TEST_F(RefDecisionTest, BoostToTheTopPaysWithoutYoureOut) {
  // Category C at 50p: rung 18 is worth MaxWin, the cabinet's 10000.
  cabinet.jackpot = 10000;
  SetCategoryIndex(0);
  ApplyStake(StakeSelection);
  ASSERT_EQ(Board::RungValue(19), 10000);
  CashLadderPos = 17;
  BoardBudget = 100000;
  BoardPosition = 15;  // REF'S DECISION
  LowBlowPending = 0;
  FastMode = true;
  // The pick: BOOST (40, no heart, purse 0); counts: none but cash (2 steps).
  ScriptedDraws draws({40, 99, 0, 99, 99, 99, 0, 0});
  Enter(24);
  bool ended = false;
  for (int i = 0; i < 20000 && !ended; ++i) {
    ended = Board::Update(kDt);
    ASSERT_NE(Board::State(), 27) << "YOU'RE OUT after BOOST";
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(WinValue, 10000);
  EXPECT_EQ(GameMeters().Get(meter::kBoardMaxWin), 1);
}

// BAD BOUT ends the board with its reduced prize: no YOU'RE OUT, the three
// hearts' extra life is not used, and the display ends on the prize.
TEST_F(RefDecisionTest, BadBoutEndsTheBoardWithItsPrize) {
  CashLadderPos = 5;  // 400 at 50p
  BoardHearts = 3;
  BoardOverBudget = true;
  BoardPosition = 15;  // REF'S DECISION
  LowBlowPending = 0;
  FastMode = true;
  // The pick over budget: BAD BOUT (3 of 4); the loss draw 0 leaves 300.
  ScriptedDraws draws({3, 0});
  Enter(24);
  bool ended = false;
  bool out = false, extraLife = false;
  for (int i = 0; i < 20000 && !ended; ++i) {
    ended = Board::Update(kDt);
    out = out || Board::State() == 27;
    extraLife = extraLife || Board::State() == 30;
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(RefDecision, kRefBadBout);
  EXPECT_FALSE(out) << "YOU'RE OUT after BAD BOUT";
  EXPECT_FALSE(extraLife) << "the extra life used after BAD BOUT";
  EXPECT_EQ(BoardHearts, 3);
  EXPECT_EQ(WinValue, 300);
  // "3.00": the '.' is the first digit's dot.
  EXPECT_EQ(Shown(), "      300       ");
  EXPECT_NE(GameAlphaDisplay.cells[6] & 0x80, 0);
  EXPECT_EQ(GameMeters().Get(575), 1);
  EXPECT_EQ(GameMeters().Get(meter::kBoardWinValue), 300);
}

// GAME OVER keeps the out state: YOU'RE OUT, and nothing is paid.
TEST_F(RefDecisionTest, GameOverPutsThePlayerOut) {
  CashLadderPos = 5;
  BoardOverBudget = true;
  BoardPosition = 15;
  LowBlowPending = 0;
  FastMode = true;
  ScriptedDraws draws({2});
  Enter(24);
  bool ended = false, out = false;
  for (int i = 0; i < 20000 && !ended; ++i) {
    ended = Board::Update(kDt);
    out = out || Board::State() == 27;
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(RefDecision, kRefGameOver);
  EXPECT_TRUE(out);
  EXPECT_EQ(WinValue, 0);
}

TEST_F(RefDecisionTest, PickerStopsOnTheDrawnTitleAtTheNextStep) {
  StartRefDecision(kRefCarryOn);
  // Titles drawn: 2, 3 (then whatever follows).
  ScriptedDraws draws({2, 3, 4, 6});
  for (int i = 0; i < 100 && RefPickerState() != 2; ++i) RunRefDecision(kDt);  // the 0.8 s
  ASSERT_EQ(RefPickerState(), 2);
  while (RefTitleShown() != 2) RunRefDecision(kDt);
  EXPECT_EQ(Shown(), "   GAME OVER    ");
  ButtonPressed = 8;
  RunRefDecision(kDt);
  EXPECT_EQ(RefPickerState(), 2);  // not the drawn title: waits for the step
  int frames = 0;
  while (RefPickerState() == 2 && frames < 20) {
    RunRefDecision(kDt);
    ++frames;
  }
  EXPECT_EQ(RefPickerState(), 3);
  EXPECT_EQ(RefTitleShown(), kRefCarryOn);
  EXPECT_LE(frames, 11);
  EXPECT_TRUE(IsButtonLampOn(9));
  RunRefDecision(kDt);
  EXPECT_FALSE(IsButtonVisible(9));
  EXPECT_TRUE(IsButtonLampOn(9));  // hidden with its lamp left on
  ASSERT_TRUE(RunToEnd());
  EXPECT_FALSE(IsButtonLampOn(9));
  EXPECT_FALSE(BoardOver);
}

TEST_F(RefDecisionTest, FastModeRunsTheDecisionAtOnce) {
  FastMode = true;
  StartRefDecision(kRefGameOver);
  RunRefDecision(kDt);
  RunRefDecision(kDt);
  EXPECT_EQ(RefPickerState(), 3);
  WinMeterValue = 500;
  WinValue = 500;
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(BoardOver);
  EXPECT_EQ(WinValue, 0);
  EXPECT_EQ(WinMeterValue, 0);
  EXPECT_EQ(GameMeters().Get(574), 1);
}

TEST_F(RefDecisionTest, ContinueYesNoOverBudgetIsAlwaysNo) {
  BoardOverBudget = true;
  for (int i = 0; i < 20; ++i) {
    BoardOver = false;
    ResetContinueForTest();
    ContinueYesNo::Run(kDt);
    for (int f = 0; f < i; ++f) ContinueYesNo::Run(kDt);
    ContinueStartHook(9, 0, 0);
    int frames = 0;
    while (!ContinueYesNo::Run(kDt) && frames < 1000) ++frames;
    EXPECT_FALSE(ContinueYesNo::Answer());
    EXPECT_TRUE(BoardOver);
  }
  EXPECT_EQ(GetButtonHandlerOverride(9), nullptr);
}

TEST_F(RefDecisionTest, ContinueYesNoSaysNoOneTimeInFive) {
  SeedGameDraws(23);
  FastMode = true;
  constexpr int kRuns = 100000;
  int no = 0;
  for (int i = 0; i < kRuns; ++i) {
    ResetContinueForTest();
    ContinueYesNo::Run(kDt);  // pressed at once in fast mode
    ContinueYesNo::Run(kDt);
    if (!ContinueYesNo::Answer()) ++no;
    RestoreButtonHandler(9);
  }
  // 99% bounds of a 20% binomial over 100,000 draws: +-2.576 sigma.
  const double sigma = std::sqrt(kRuns * 0.2 * 0.8);
  EXPECT_NEAR(no, kRuns * 0.2, 2.576 * sigma);
}

TEST_F(RefDecisionTest, SkillContinueArmingPeriodAndSlowDown) {
  for (int wins = 0; wins <= 7; ++wins) {
    const float expected = wins > 5 ? 0.010f : (65 - 10 * wins) / 1000.0f;
    EXPECT_FLOAT_EQ(SkillContinue::PeriodFor(wins), expected) << wins;
  }
  SetLevel(PoolStake, 2);
  // Arming after 200 + 150 ms; the slow-down offered (draw 100 < 750).
  ScriptedDraws draws({150, 100});
  SkillContinue::Run(kDt);
  EXPECT_TRUE(SkillContinue::SlowAvailable());
  SkillContinueStartHook(9, 0, 0);  // before arming: ignored
  SkillContinueCollectHook(2, 0, 0);
  EXPECT_FALSE(SkillContinue::Stopped());
  EXPECT_FLOAT_EQ(SkillContinue::Period(), 0.065f);
  int frames = 0;
  while (!SkillContinue::Armed() && frames < 100) {
    SkillContinue::Run(kDt);
    ++frames;
  }
  EXPECT_NEAR(frames, 35, 1);
  SkillContinueCollectHook(2, 0, 0);
  EXPECT_FLOAT_EQ(SkillContinue::Period(), 0.4f);
  SkillContinue::SetPeriodForTest(0.02f);
  SkillContinueCollectHook(2, 0, 0);  // only once
  EXPECT_FLOAT_EQ(SkillContinue::Period(), 0.02f);
}

TEST_F(RefDecisionTest, SkillContinueGapRunsAlongTheWord) {
  ScriptedDraws draws({0, 999});
  SkillContinue::Run(kDt);
  EXPECT_EQ(Shown(), "    CONTINUE    ");
  SkillContinue::SetPeriodForTest(0.01f);
  // The cells after each step: down from 8 to 1, then up to 8 again. Each
  // step writes the position's letter and a blank after it.
  std::vector<std::string> seen;
  std::vector<int> positions;
  for (int i = 0; i < 200 && positions.size() < 15; ++i) {
    const int before = SkillContinue::Pos();
    SkillContinue::Run(kDt);
    if (SkillContinue::Pos() != before) {
      positions.push_back(SkillContinue::Pos());
      seen.push_back(Shown());
    }
  }
  const std::vector<int> path = {7, 6, 5, 4, 3, 2, 1, 2, 3, 4, 5, 6, 7, 8, 7};
  EXPECT_EQ(positions, path);
  EXPECT_EQ(seen[0], "    CONTINU     ");
  EXPECT_EQ(seen[1], "    CONTIN      ");
  EXPECT_EQ(seen[6], "    C           ");
  EXPECT_EQ(seen[7], "    CO          ");
  EXPECT_EQ(seen[12], "    CONTINU     ");
  EXPECT_EQ(seen[13], "    CONTINUE    ");
  // Stopped with the word whole: a win in a row, the board goes on.
  while (SkillContinue::Pos() != 8) SkillContinue::Run(kDt);
  SkillContinueStartHook(9, 0, 0);
  int frames = 0;
  while (!SkillContinue::Run(kDt) && frames < 1000) ++frames;
  EXPECT_EQ(SkillContinue::Wins(), 1);
  EXPECT_FALSE(BoardOver);
  EXPECT_EQ(GetButtonHandlerOverride(9), nullptr);
  EXPECT_EQ(GetButtonHandlerOverride(2), nullptr);
}

}  // namespace
