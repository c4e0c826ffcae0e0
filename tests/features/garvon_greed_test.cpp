// GARVON GREED in-process through the runner: the target and next-amount
// draws (signed steps down), the simulated player, the message display after
// the intro, COLLECT and the take, reveals up and the sting, the time-out.
#include <gtest/gtest.h>

#include "engine/FastMode.h"
#include "features/GarvonGreed.h"
#include "support/FeatureGameFixture.h"
#include "support/ScriptedDraws.h"
#include "support/SeededDraws.h"

namespace {

class GarvonGreedTest : public FeatureGameFixture {
 protected:
  void SetUp() override {
    GarvonGreed::ResetForTest();
    OpenRow(10, {"GreedIntro.wav", "Greed-Offer.wav", "GreedOK.wav", "GreedStung.wav", "Gamble.wav", "Collect.wav"});
    LargePrizeSteps = -1;
    PayoutLimit = 7500;
  }
  void TearDown() override {
    GetJackpotRecord()->released = 0;
    CloseRow();
  }
  // Frames until the offer waits for a choice.
  void ToOffer() {
    ASSERT_TRUE(FramesUntil([] { return GarvonGreed::State() == 4; }));
  }
};

TEST_F(GarvonGreedTest, NextAmounts) {
  struct Case {
    int steps;  // LargePrizeSteps
    bool released;
    int prize, target;
    std::vector<int> script;
    int next;
  } cases[] = {
      {-1, false, 300, 5000, {1}, 2300},
      {-1, false, 4000, 5000, {5, 0}, 5000},        // 10000 is past the target
      {0, false, 300, 5000, {7}, 4300},             // steps of 500
      {-1, false, 4100, 4100, {0}, 3100},           // at the target: down
      {-1, false, 2600, 2600, {2, 3, 1}, 600},      // a step past zero is drawn again
      {0, false, 2600, 2000, {7, 6, 0}, 2100},
      {-1, false, 3000, 20000, {5}, 7500},          // cut to the payout limit
      {-1, true, 3000, 20000, {5}, 9000},           // not when released
      {-1, false, 100, 100, {0, 0, 0}, 0},          // nothing above zero: the draws give up
  };
  for (const Case& c : cases) {
    LargePrizeSteps = static_cast<int16_t>(c.steps);
    GetJackpotRecord()->released = c.released ? 1 : 0;
    ScriptedDraws script(c.script);
    EXPECT_EQ(GarvonGreed::NextAmount(c.prize, c.target), c.next) << c.prize << " to " << c.target;
    if (c.next != 0) {
      EXPECT_EQ(script.Taken(), script.Count()) << c.prize;
    }
  }
  EXPECT_NE(Log().find("GARVON GREED - DRAW LIMIT - NEXT\n"), std::string::npos);
  // A climb that never fits under the target reveals the target itself.
  LargePrizeSteps = -1;
  GetJackpotRecord()->released = 0;
  EXPECT_EQ(GarvonGreed::NextAmount(4500, 5000), 5000);
}

TEST_F(GarvonGreedTest, TargetDraws) {
  PayoutLimit = 5000;
  struct Case {
    int level;
    std::vector<int> script;
    int target;
  } cases[] = {
      {0, {0}, 2500},
      {0, {33}, 4200},      // 4150 rounded up
      {0, {60, 10}, 3000},  // 5500 reaches the limit: drawn again
      {1, {0}, 3000},       // 60..160 % at pool level 1
  };
  for (const Case& c : cases) {
    SetPoolLevel(c.level);
    ScriptedDraws script(c.script);
    EXPECT_EQ(GarvonGreed::DrawTarget(5000, 10000), c.target);
    EXPECT_EQ(script.Taken(), script.Count());
  }
  SetPoolLevel(0);
  // From the 51st try a target over the limit is lowered below it.
  {
    ScriptedDraws script(std::vector<int>(54, 99));
    EXPECT_EQ(GarvonGreed::DrawTarget(5000, 10000), 4500);  // 7500 - 3 x 1000
    EXPECT_EQ(script.Taken(), 54);
  }
  // Over many draws: below the limit and the feature's limit, whole pounds
  // unless lowered; with the jackpot released 170..250 % of the prize.
  SeedGameDraws(5);
  for (int i = 0; i < 2000; ++i) {
    const int v = GarvonGreed::DrawTarget(5000, 10000);
    ASSERT_LT(v, PayoutLimit);
    ASSERT_GE(v, 2500);
  }
  GetJackpotRecord()->released = 1;
  for (int i = 0; i < 2000; ++i) {
    const int v = GarvonGreed::DrawTarget(5000, 100000);
    ASSERT_GE(v, 8500);
    ASSERT_LE(v, 12500);
    ASSERT_EQ(v % 100, 0);
  }
  EXPECT_EQ(GarvonGreed::DrawTarget(5000, 9000), 9000) << "the feature's limit caps it";
}

TEST_F(GarvonGreedTest, FastModeChoices) {
  struct Case {
    int prize;
    std::vector<int> script;
    int choice;
  } cases[] = {
      {1900, {}, 8}, {2000, {499}, 6}, {2000, {500}, -1}, {2100, {799}, 6}, {2100, {800}, -1},
  };
  for (const Case& c : cases) {
    ScriptedDraws script(c.script);
    EXPECT_EQ(GarvonGreed::FastChoice(c.prize), c.choice) << c.prize;
    EXPECT_EQ(script.Taken(), script.Count());
  }
}

TEST_F(GarvonGreedTest, IntroCollectAndTakeOnTheDisplay) {
  uint32_t prize = 0, limit = 0;
  GetCurrentFeaturePrize(&prize, &limit);
  ASSERT_EQ(prize, 5000u);
  ScriptedDraws script({50, 1, 1});  // target 5000, prize 200, next 2200
  ToOffer();
  EXPECT_EQ(GarvonGreed::Target(), 5000);
  // The offer entered one step per character: the prize ends up in cells 1-4.
  EXPECT_EQ(Cells(), " $2.00   _*****  ");
  EXPECT_TRUE(IsButtonLampOn(kButtonStart));
  EXPECT_TRUE(IsButtonLampOn(kButtonCollect));
  OnCabinetCollect();  // the cabinet COLLECT reaches the pushed handler
  Frame();
  // The marks stand either side of the whole prize, its pound sign kept.
  EXPECT_EQ(Cells(), ">$2.00<  _*****  ");
  EXPECT_TRUE(IsButtonLampOn(kButtonCollect));
  EXPECT_FALSE(IsButtonLampOn(kButtonStart));
  ASSERT_TRUE(FramesUntil([] { return GarvonGreed::State() == 9; }));
  EXPECT_EQ(Cells(), "        $2.00    ");
  ASSERT_TRUE(PlayToEnd());
  EXPECT_EQ(WinValue, 200);
  EXPECT_EQ(Meter(170), 1);
  EXPECT_EQ(Meter(186), 200);
  EXPECT_NE(Log().find("FEATURE NUMBER 10 TAKEN -   GARVON GREED  \n"), std::string::npos);
  ExpectButtonsReleased({kButtonStart, kButtonCollect});
  EXPECT_EQ(FeatureRunStep(), 0);
  EXPECT_EQ(GarvonGreed::State(), 0);
  EXPECT_EQ(GameAlphaDisplay.flashMode, 0);
}

TEST_F(GarvonGreedTest, RevealsClimbToTheTargetThenSting) {
  // Target 4100, prize 100, next 4100; then 3100 below the prize.
  ScriptedDraws script({32, 0, 3, 0});
  ToOffer();
  OnCabinetStart();
  ASSERT_TRUE(FramesUntil([] { return GarvonGreed::State() == 7; }));
  EXPECT_EQ(Cells(), " $1.00   >$41.00  ");  // the reveal covers the mystery's marks
  EXPECT_EQ(GarvonGreed::Prize(), 4100);
  ToOffer();  // the offer again, the revealed amount pushed left as the prize
  EXPECT_EQ(Cells(), "  $41.00  *****  ");
  Touch(kButtonStart);
  ASSERT_TRUE(PlayToEnd());
  EXPECT_EQ(WinValue, 3100);
  ExpectButtonsReleased({kButtonStart, kButtonCollect});
}

// COLLECT after a reveal has made the prize: the marks go round the whole
// amount wherever the scroll left it, whole pounds or with pence, and the
// take pushes prize and marks right together.
TEST_F(GarvonGreedTest, CollectMarksStandOutsideTheWholePrize) {
  const struct {
    int revealLimit;  // the payout limit once the target is drawn
    int prize;
    const char* offered;
    const char* marked;
    const char* taken;
  } cases[] = {
      {7500, 4100, "  $41.00  *****  ", " >$41.00< *****  ", "         $41.00  "},
      {1250, 1250, "  $12.50  *****  ", " >$12.50< *****  ", "         $12.50  "},
      {750, 750, "  $7.50   *****  ", " >$7.50<  *****  ", "         $7.50   "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prize);
    GarvonGreed::ResetForTest();
    PayoutLimit = 7500;
    // Target 4100, prize 100, a reveal of 4100 cut to the payout limit.
    ScriptedDraws script({32, 0, 3});
    ASSERT_TRUE(FramesUntil([] { return GarvonGreed::State() == 1; }));
    PayoutLimit = c.revealLimit;
    ToOffer();
    OnCabinetStart();
    ASSERT_TRUE(FramesUntil([] { return GarvonGreed::State() == 7; }));
    ToOffer();
    ASSERT_EQ(GarvonGreed::Prize(), c.prize);
    EXPECT_EQ(Cells(), c.offered);
    OnCabinetCollect();
    Frame();
    EXPECT_EQ(Cells(), c.marked);
    ASSERT_TRUE(FramesUntil([] { return GarvonGreed::State() == 9; }));
    EXPECT_EQ(Cells(), c.taken);
    ASSERT_TRUE(PlayToEnd());
    EXPECT_EQ(WinValue, c.prize);
  }
}

TEST_F(GarvonGreedTest, TheOfferTimesOutAndTakesThePrize) {
  ScriptedDraws script({50, 2, 1});  // prize 300
  ToOffer();
  int frames = 0;
  while (GarvonGreed::State() == 4 && frames < 5000) {
    Frame();
    ++frames;
  }
  EXPECT_NEAR(frames, 1000, 2);  // 10 s
  // The mystery's marks and lamps are shown first.
  EXPECT_EQ(Cells(), " $3.00   >*****< ");
  EXPECT_TRUE(IsButtonLampOn(kButtonStart));
  EXPECT_FALSE(IsButtonLampOn(kButtonCollect));
  ASSERT_TRUE(PlayToEnd());
  EXPECT_EQ(WinValue, 300);
}

TEST_F(GarvonGreedTest, FastModeGamblesSmallPrizes) {
  StartFastMode(1);
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SeedGameDraws(seed);
    ASSERT_TRUE(PlayToEnd(100000, 2.0f));
    EXPECT_GT(WinValue, 0);
    EXPECT_LE(WinValue, PayoutLimit);
  }
  EXPECT_EQ(Meter(170), 20);
}

}  // namespace
