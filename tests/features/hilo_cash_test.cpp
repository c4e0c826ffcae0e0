// HILO CASH in-process through the runner, with the real hi-lo reel: the
// marks, the climb past them, the steering of a guess (the impossible pairs
// included), the offer's texts and lamps, a wrong first guess and the top.
#include <gtest/gtest.h>

#include <vector>

#include "engine/FastMode.h"
#include "features/Exchange.h"
#include "features/HiloCash.h"
#include "game/LampGroups.h"
#include "game/Reels.h"
#include "game/StepModel.h"
#include "support/FeatureGameFixture.h"
#include "support/ScriptedDraws.h"
#include "support/SeededDraws.h"

namespace {

constexpr int kHigher = 3;
constexpr int kLower = 4;

class HiloCashTest : public FeatureGameFixture {
 protected:
  void SetUp() override {
    HiloCash::ResetForTest();
    OpenRow(4, {"HiloCash-Offer.wav", "HiLoSpin.wav", "hilowin.wav", "hilolose.wav", "hiloskip.wav",
                "FlashTotal.wav"});
    OpenReels();
    ResetStepModelForTest();
  }
  void TearDown() override {
    CloseReels();
    CloseRow();
  }
  // The hi-lo reel shows `number` now.
  static void SetNumber(int number) {
    for (int stop = 0; stop < kHiloStops; ++stop) {
      CurrentStops[kHiloReel] = NextStops[kHiloReel] = static_cast<uint16_t>(stop);
      if (Exchange::HiloNumber() == number) return;
    }
    FAIL() << "no stop shows " << number;
  }
  // The plan draw (RandomInt(6)) that takes the reel from the number shown to `next`.
  static int DrawTo(int next) {
    const uint16_t saved = NextStops[kHiloReel];
    for (int r = 0; r < 6; ++r) {
      ScriptedDraws script({r});
      PlanHiloSpin();
      const bool hit = Exchange::NextHiloNumber() == next;
      NextStops[kHiloReel] = saved;
      ReelSteps[kHiloReel] = 0;
      if (hit) return r;
    }
    ADD_FAILURE() << "no plan lands on " << next;
    return 0;
  }
  static bool RowLit(int r) { return IsLampLit(LampGroup::LampId(CashLadderLamps, r, 0)); }
  static float RowAlpha(int r) { return GetLampAlpha(LampGroup::LampId(CashLadderLamps, r, 0)); }
  // Frames until the offer waits for a guess, showing its first text.
  void ToOffer() {
    ASSERT_TRUE(FramesUntil([] { return HiloCash::State() == 4; }));
    Frame();
  }
};

TEST_F(HiloCashTest, MarksSkipOneEarlyRungAndNeverTheTop) {
  std::vector<int> script = {1};  // rung 3 stays open
  for (int i = 1; i <= 17; ++i) script.push_back(i == 1 || i == 3 || i == 17 ? 0 : 99);
  ScriptedDraws draws(script);
  HiloCash::DrawMarks();
  EXPECT_EQ(draws.Taken(), 18) << "rung 18 draws nothing";
  for (int r = 1; r <= 18; ++r) {
    const bool marked = r == 1 || r == 17;
    EXPECT_EQ(HiloCash::IsMarked(r), marked) << r;
    EXPECT_EQ(RowLit(r), marked) << r;
    if (marked) {
      EXPECT_FLOAT_EQ(RowAlpha(r), kLampDimAlpha) << "marked rungs are lit dimmed";
    }
  }
  // Over many draws: the top rung never, and always one of rungs 2-5 open.
  SeedGameDraws(13);
  for (int i = 0; i < 2000; ++i) {
    HiloCash::ResetForTest();
    HiloCash::DrawMarks();
    ASSERT_FALSE(HiloCash::IsMarked(18));
    ASSERT_FALSE(HiloCash::IsMarked(2) && HiloCash::IsMarked(3) && HiloCash::IsMarked(4) && HiloCash::IsMarked(5));
  }
}

TEST_F(HiloCashTest, ClimbPastTheMarks) {
  struct Case {
    std::vector<int> marks;
    int from, to;
    bool ended;
  } cases[] = {
      {{}, 1, 1, false},       {{1, 2}, 1, 3, false},  {{5, 6, 7}, 4, 4, false},
      {{4, 5, 7}, 4, 6, false}, {{18}, 18, 18, true}, {{16, 17, 18}, 16, 18, true},
  };
  for (const Case& c : cases) {
    HiloCash::ResetForTest();
    bool marks[HiloCash::kMarks] = {};
    for (int m : c.marks) marks[m] = true;
    HiloCash::SetMarks(marks);
    LampGroup::Off(CashLadderLamps, -1);
    int reached = 0, frames = 0;
    while ((reached = HiloCash::Climb(static_cast<int16_t>(c.from), kDt)) == 0 && frames < 10000) ++frames;
    EXPECT_EQ(reached, c.to) << c.from;
    EXPECT_EQ(HiloCash::Ended(), c.ended) << c.from;
    const int skipped = c.to - c.from + (c.ended ? 1 : 0);
    EXPECT_NEAR(frames * kDt, 0.5 * skipped, 0.05 + 0.02 * skipped) << "half a second per skipped rung";
    // The rung below the offer is lit (the top one when the climb passed it).
    const int lit = c.ended ? 18 : c.to - 1;
    for (int r = 1; r <= 18; ++r) EXPECT_EQ(RowLit(r), r == lit) << c.from << " row " << r;
  }
}

TEST_F(HiloCashTest, SteeringTable) {
  // At 50p feature 4's prize is 1000; the cap is the smaller of the limit and three prizes.
  uint32_t prize = 0, limit = 0;
  GetCurrentFeaturePrize(&prize, &limit);
  ASSERT_EQ(prize, 1000u);
  ASSERT_GE(limit, 3000u);
  struct Case {
    const char* what;
    int rung, number, guess, win;
    std::vector<int> marks;
    std::vector<std::pair<bool, int>> script;  // {true, n}: a plan landing on n; {false, v}: a plain draw
    int next;
    bool limitLog;
  } cases[] = {
      {"next rung at the cap, from an end: middle", 12, 1, kHigher, 2500, {}, {{true, 5}, {true, 2}, {true, 4}}, 4,
       false},
      {"next rung at the cap: lose", 12, 3, kHigher, 2500, {}, {{true, 5}, {true, 1}}, 1, false},
      {"marks lead to the cap", 4, 3, kHigher, 300, {5, 6, 7, 8, 9, 10, 11, 12}, {{true, 5}, {true, 2}}, 2, false},
      {"the rung after at the cap, from an end: win middle", 11, 6, kLower, 2000, {}, {{true, 5}, {true, 3}}, 3,
       false},
      {"the rung after at the cap: 20 % lose", 11, 3, kLower, 2000, {}, {{true, 2}, {false, 19}, {true, 5}}, 5,
       false},
      {"the rung after at the cap, little held: win middle", 11, 5, kLower, 1000, {},
       {{true, 6}, {false, 20}, {true, 1}, {true, 4}}, 4, false},
      {"the rung after at the cap, much held: 10 % win middle", 11, 5, kLower, 2000, {},
       {{true, 6}, {false, 20}, {false, 90}, {true, 3}}, 3, false},
      {"the rung after at the cap, much held: lose", 11, 5, kLower, 2000, {},
       {{true, 3}, {false, 20}, {false, 89}, {true, 6}}, 6, false},
      {"risky: 90 % lose", 1, 5, kHigher, 0, {}, {{true, 6}, {false, 89}, {true, 2}}, 2, false},
      {"risky let through, right plan stands", 1, 5, kHigher, 0, {}, {{true, 6}, {false, 90}}, 6, false},
      {"risky let through, much held: lose", 3, 5, kHigher, 1200, {}, {{true, 6}, {false, 90}, {true, 4}}, 4, false},
      {"safe, wrong plan turned to a win", 1, 2, kHigher, 0, {}, {{true, 1}, {false, 49}, {false, 0}, {true, 4}}, 4,
       false},
      {"safe, wrong plan stands", 1, 2, kHigher, 0, {}, {{true, 1}, {false, 50}}, 1, false},
      {"safe, right plan, much held: 40 % lose", 5, 2, kHigher, 1200, {}, {{true, 5}, {false, 39}, {true, 1}}, 1,
       false},
      {"safe, right plan stands", 1, 4, kLower, 0, {}, {{true, 1}}, 1, false},
  };
  for (const Case& c : cases) {
    HiloCash::ResetForTest();
    bool marks[HiloCash::kMarks] = {};
    for (int m : c.marks) marks[m] = true;
    HiloCash::SetMarks(marks);
    HiloCash::SetRung(static_cast<int16_t>(c.rung));
    SetNumber(c.number);
    WinValue = c.win;
    std::vector<int> values;
    for (const auto& [plan, v] : c.script) values.push_back(plan ? DrawTo(v) : v);
    ScriptedDraws script(values);
    HiloCash::Steer(static_cast<int16_t>(c.guess));
    EXPECT_EQ(Exchange::NextHiloNumber(), c.next) << c.what;
    EXPECT_EQ(script.Taken(), script.Count()) << c.what;
  }
}

TEST_F(HiloCashTest, ImpossibleWinMiddleGivesUpAfterTheBound) {
  // Lowering from 2 or 3 and raising from 4 or 5 can never land a right guess on 3 or 4.
  const struct {
    int number, guess;
  } pairs[] = {{2, kLower}, {3, kLower}, {4, kHigher}, {5, kHigher}};
  for (const auto& pair : pairs) {
    HiloCash::ResetForTest();
    HiloCash::SetRung(11);
    SetNumber(pair.number);
    WinValue = 0;
    const int other = pair.guess == kLower ? 6 : 1;  // a plan that is never a right middle
    std::vector<int> values = {DrawTo(other), 20};
    for (int i = 0; i < 210; ++i) values.push_back(DrawTo(other));
    ScriptedDraws script(values);
    HiloCash::Steer(static_cast<int16_t>(pair.guess));
    EXPECT_EQ(script.Taken(), 212) << pair.number;
    EXPECT_EQ(Exchange::NextHiloNumber(), other) << "the last plan stands";
  }
  EXPECT_NE(Log().find("EXCHANGE - DRAW LIMIT - DrawMiddleWin\n"), std::string::npos);
}

TEST_F(HiloCashTest, WrongFirstGuessPaysNothing) {
  SetNumber(3);
  std::vector<int> values = {0};
  for (int i = 1; i <= 17; ++i) values.push_back(99);  // nothing marked
  values.push_back(DrawTo(2));
  values.push_back(50);
  ScriptedDraws script(values);
  ToOffer();
  EXPECT_EQ(HiloCash::Rung(), 1);
  EXPECT_TRUE(IsButtonLampOn(5));
  EXPECT_TRUE(IsButtonLampOn(6));
  EXPECT_EQ(ScreenLampAt(FindScreenLamp(100)).state, kScreenLampFlashing);
  EXPECT_EQ(ScreenLampAt(FindScreenLamp(101)).state, kScreenLampFlashing);
  EXPECT_NE(Cells().find("GAMBLE  HIGHER"), std::string::npos);
  // No WIN text at rung 1: the two guesses take turns every 0.6 s, with no time-out.
  ASSERT_TRUE(FramesUntil([] { return Cells().find("GAMBLE LOWER") != std::string::npos; }, 70));
  for (int i = 0; i < 6000; ++i) Frame();
  EXPECT_EQ(HiloCash::State(), 4);
  Touch(5);
  ASSERT_TRUE(FramesUntil([] { return HiloCash::State() == 7; }));
  Frame();
  EXPECT_EQ(Exchange::HiloNumber(), 2);
  EXPECT_NE(Cells().find("LOSE"), std::string::npos);
  ASSERT_TRUE(PlayToEnd());
  EXPECT_EQ(WinValue, 0);
  EXPECT_EQ(Meter(170), 1);
  EXPECT_EQ(Meter(186), 0);
  EXPECT_EQ(Meter(218), 0);
  ExpectButtonsReleased({5, 6});
  EXPECT_EQ(FeatureRunStep(), 0);
  EXPECT_EQ(HiloCash::State(), 0);
  EXPECT_NE(Log().find("FEATURE NUMBER 4 TAKEN -     HILO CASH   \n"), std::string::npos);
}

TEST_F(HiloCashTest, PassingTheTopPaysMaxWin) {
  SetNumber(1);
  std::vector<int> values = {0};                         // rung 2 open
  for (int i = 1; i <= 17; ++i) values.push_back(0);     // every other rung up to 17 marked
  values.push_back(DrawTo(5));                           // at rung 2 from 1: a change, then the middle
  values.push_back(DrawTo(3));
  ScriptedDraws script(values);
  ToOffer();
  EXPECT_EQ(HiloCash::Rung(), 2);
  EXPECT_EQ(WinValue, kLadder[1]);
  EXPECT_TRUE(IsButtonLampOn(5));
  EXPECT_FALSE(IsButtonLampOn(6)) << "only HI from 1";
  ASSERT_TRUE(FramesUntil([] { return Cells().find("WIN = 1.00") != std::string::npos; }, 70));
  Touch(6);  // LO is dark: nothing
  Frame();
  EXPECT_EQ(HiloCash::State(), 4);
  Touch(5);
  ASSERT_TRUE(FramesUntil([] { return HiloCash::State() == 8; }));
  EXPECT_EQ(Exchange::HiloNumber(), 3);
  // The climb skips rungs 3-17: the offer at 18, where the steering can only
  // try to lose; its draws give up after 210 right plans.
  std::vector<int> top = {DrawTo(5)};
  SetNumber(3);
  for (int i = 0; i < 210; ++i) top.push_back(DrawTo(5));
  script.Script(top);
  ToOffer();
  EXPECT_EQ(HiloCash::Rung(), 18);
  EXPECT_EQ(WinValue, kLadder[17]);
  Touch(5);
  ASSERT_TRUE(PlayToEnd());
  EXPECT_EQ(WinValue, MaxWin);
  EXPECT_EQ(Meter(186), MaxWin);
  EXPECT_EQ(Meter(234), 1);
  ExpectButtonsReleased({5, 6});
}

TEST_F(HiloCashTest, FastModeGuesses) {
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(HiloCash::FastGuess(n), n > 3 ? kLower : kHigher) << n;
  StartFastMode(1);
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SeedGameDraws(seed);
    ASSERT_TRUE(PlayToEnd(100000, 2.0f)) << seed;
    bool onLadder = false;
    for (int v : kLadder) onLadder = onLadder || v == WinValue;
    EXPECT_TRUE(onLadder) << WinValue;
    EXPECT_LT(WinValue, MaxWin);
  }
  EXPECT_EQ(Meter(170), 20);
}

}  // namespace
