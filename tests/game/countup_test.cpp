// The win count-up of the main game (state 29): step sizes, the remaining
// win after each step, the bank shown while counting, and the board's
// pending win, which never goes below 0.
#include <gtest/gtest.h>

#include <vector>

#include "game/Dashboard.h"
#include "game/FeatureState.h"
#include "game/MainGame.h"
#include "game/Reels.h"
#include "game/WinEvaluation.h"
#include "support/GameParts.h"

namespace {

constexpr float kStep = 0.045f;

struct CountUp {
  int win;
  int steps;
  std::vector<int> first;  // the first remaining values
};

class CountUpTest : public ::testing::TestWithParam<CountUp> {
 protected:
  void SetUp() override { ResetEveryGamePart(); }

  // Runs state 29 from its start and returns the remaining win after each
  // step; every shown bank must be what has been counted so far.
  std::vector<int> Run(int win, float dt) {
    GameWin = win;
    GameState.Goto(GS_COUNT_UP);
    std::vector<int> remaining;
    int last = -1;
    for (int frame = 0; frame < 100000 && GameState.Is(GS_COUNT_UP); ++frame) {
      MainGame::Update(nullptr, dt, 1.0f / dt);
      const int left = *GetWinMeter();
      if (frame > 0 && left != last && GameState.Is(GS_COUNT_UP)) {
        remaining.push_back(left);
        EXPECT_EQ(GetDashboardBank(), win - left) << "after " << remaining.size() << " steps";
      }
      last = left;
    }
    return remaining;
  }
};

TEST_P(CountUpTest, StepsDownToZero) {
  const CountUp& c = GetParam();
  const std::vector<int> remaining = Run(c.win, kStep);
  ASSERT_EQ(static_cast<int>(remaining.size()), c.steps);
  for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(remaining[i], c.first[i]) << "step " << i;
  EXPECT_EQ(remaining.back(), 0);
  // The count-up ends through TIDY UP, which banks and clears the win.
  EXPECT_TRUE(GameState.Is(TIDY_UP) || GameState.Is(WAITFORCREDIT));
}

TEST_P(CountUpTest, ShortFramesGiveTheSameSteps) {
  const CountUp& c = GetParam();
  EXPECT_EQ(static_cast<int>(Run(c.win, 0.01f).size()), c.steps);
}

INSTANTIATE_TEST_SUITE_P(
    Wins, CountUpTest,
    ::testing::Values(CountUp{15, 2, {5, 0}},                // below 100: 10 at a time
                      CountUp{100, 10, {90, 80}},
                      CountUp{1000, 51, {900, 880, 860}},    // exactly 1000 steps by 100 once
                      CountUp{1001, 31, {501, 481}},         // above 1000: 500 first
                      CountUp{1250, 43, {750, 730}},
                      CountUp{1500, 52, {1000, 900, 880}},
                      CountUp{5001, 38, {4001, 3501}},       // above 5000: 1000 at a time
                      CountUp{10000, 64, {9000, 8000}}),
    [](const auto& info) { return std::to_string(info.param.win); });

TEST(CountUpBoard, PendingBoardWinStopsAtZero) {
  ResetMainGameForTest();
  ResetDashboardForTest();
  WinMeterValue = 30;
  GameWin = 1000;
  GameState.Goto(GS_COUNT_UP);
  MainGame::Update(nullptr, kStep, 1.0f / kStep);  // sub-step 0
  MainGame::Update(nullptr, kStep, 1.0f / kStep);  // the first step: 100
  EXPECT_EQ(*GetWinMeter(), 900);
  EXPECT_EQ(WinMeterValue, 0);
  WinMeterValue = 0;
}

TEST(CountUpSteps, StepSizeByAmountLeft) {
  const int cases[][2] = {{1, 10},     {100, 10},   {101, 20},   {999, 20},
                          {1000, 100}, {1001, 500}, {5000, 500}, {5001, 1000}};
  for (const auto& c : cases) EXPECT_EQ(CountUpStep(c[0]), c[1]) << c[0];
}

}  // namespace
