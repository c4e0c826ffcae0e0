// Nudge analysis: the best win, trail, hearts and pair over every split of a
// nudge count, the ties, the tables by count and the quick win estimate.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/FastMode.h"
#include "game/NudgeAnalysis.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"
#include "game/Holds.h"
#include "game/FeatureState.h"
#include "support/GameParts.h"

namespace {

using Vector = std::array<int16_t, 4>;

Vector Of(const int16_t* v) { return {v[0], v[1], v[2], v[3]}; }

class NudgeAnalysisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEveryGamePart();
    ApplyStake(1);  // 50p prizes
  }
  void TearDown() override {
    ResetFastModeState();
    TrailPosition = 0;
  }
};

TEST_F(NudgeAnalysisTest, NoNudgesEvaluatesOnlyTheStops) {
  const uint16_t fourCherries[4] = {1, 9, 1, 1};
  WinIndex = 3;
  WinValue = 200;
  EXPECT_EQ(AnalyseNudges(fourCherries, 0), 3);
  EXPECT_EQ(WinIndex, 3);
  EXPECT_EQ(WinValue, 200);
  EXPECT_EQ(LastNudgeSplitCount(), 1);
  EXPECT_EQ(BestWinByNudges[0], 10);
  EXPECT_EQ(BestNudgeWin, 10);
  EXPECT_EQ(Of(BestWinVector), (Vector{0, 0, 0, 0}));
  for (int n = 1; n < kNudgeTableSize; ++n) EXPECT_EQ(BestWinByNudges[n], 0) << n;
}

TEST_F(NudgeAnalysisTest, ASingleNudgeCompletesThreeInARow) {
  // Reel 2's stop before the line holds the cherry that reels 1 and 3 show.
  const uint16_t stops[4] = {1, 10, 1, 5};
  AnalyseNudges(stops, 1);
  EXPECT_EQ(BestWinByNudges[0], 0);
  EXPECT_EQ(BestWinByNudges[1], 1);
  EXPECT_EQ(BestNudgeWin, 1);
  EXPECT_EQ(Of(BestWinVector), (Vector{0, 1, 0, 0}));
}

struct TrailCase {
  const char* name;
  std::array<uint16_t, 4> stops;
  int max;
  int trailPosition;
  bool autoplay;
  int bestTrail;
  Vector trailVector;
  std::vector<int> byNudges;   // BestTrailByNudges 0..max
  std::vector<int> reachFour;  // TrailReachesFour 0..max
  Vector reachFourVector;
};

class NudgeTrailTest : public NudgeAnalysisTest, public ::testing::WithParamInterface<TrailCase> {};

TEST_P(NudgeTrailTest, KeepsTheBestTrailWithItsSplit) {
  const TrailCase& c = GetParam();
  TrailPosition = static_cast<int16_t>(c.trailPosition);
  SetAutoplay(c.autoplay);
  AnalyseNudges(c.stops.data(), c.max);
  EXPECT_EQ(BestTrailFound(), c.bestTrail);
  EXPECT_EQ(Of(BestTrailVector), c.trailVector);
  for (int n = 0; n <= c.max; ++n) {
    EXPECT_EQ(BestTrailByNudges[n], c.byNudges[n]) << n;
    EXPECT_EQ(TrailReachesFour[n], c.reachFour[n]) << n;
  }
  EXPECT_EQ(Of(ReachFourVector), c.reachFourVector);
}

// Marks passed: reel 1 from stop 6 passes 0 then 2; reel 4 from stop 6
// passes 2 (then the glove); reels 2 and 3 pass none.
INSTANTIATE_TEST_SUITE_P(
    Ties, NudgeTrailTest,
    ::testing::Values(
        // (2,0,0,0) comes first, but (0,0,0,1) reaches the same with fewer.
        TrailCase{"FewerNudgesWin", {6, 1, 11, 6}, 2, 0, false, 2, {0, 0, 0, 1}, {0, 2, 2}, {0, 0, 0}, {0, 0, 0, 0}},
        // Equal nudges: the first split enumerated stays.
        TrailCase{"EqualNudgesKeepTheFirst", {5, 1, 11, 6}, 1, 0, false, 2, {1, 0, 0, 0}, {0, 2}, {0, 0}, {0, 0, 0, 0}},
        // From trail 2, exactly four is reached with one and with two nudges;
        // in autoplay the last split of the full count is chosen.
        TrailCase{"ReachFourInAutoplay", {6, 1, 11, 6}, 2, 2, true, 4, {0, 0, 0, 1}, {2, 4, 4}, {0, 1, 1}, {0, 0, 0, 2}},
        TrailCase{"ReachFourOnlyMarkedOutsideAutoplay", {6, 1, 11, 6}, 2, 2, false, 4, {0, 0, 0, 1}, {2, 4, 4},
                  {0, 1, 1}, {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NudgeAnalysisTest, HeartsPreferFewerNudges) {
  const uint16_t stops[4] = {6, 1, 11, 6};  // reel 4's glove is two nudges away
  AnalyseNudges(stops, 3);
  EXPECT_EQ(BestHearts, HeartsCount + 1);
  EXPECT_EQ(Of(BestHeartsVector), (Vector{0, 0, 0, 2}));
}

TEST_F(NudgeAnalysisTest, EntriesBeyondTheCountAreCleared) {
  const uint16_t stops[4] = {6, 1, 11, 6};
  AnalyseNudges(stops, 20);
  EXPECT_GT(BestWinByNudges[20], 0);
  EXPECT_GT(BestTrailByNudges[20], 0);
  AnalyseNudges(stops, 3);
  for (int n = 4; n < kNudgeTableSize; ++n) {
    EXPECT_EQ(BestWinByNudges[n], 0) << n;
    EXPECT_EQ(BestTrailByNudges[n], 0) << n;
    EXPECT_EQ(TrailReachesFour[n], 0) << n;
  }
}

TEST_F(NudgeAnalysisTest, TriesEverySplitAndClampsTheCount) {
  const uint16_t stops[4] = {3, 7, 2, 12};
  struct Case {
    int max;
    int splits;
  };
  for (const Case& c : {Case{4, 70}, Case{20, 10626}, Case{-5, 1}}) {
    AnalyseNudges(stops, c.max);
    EXPECT_EQ(LastNudgeSplitCount(), c.splits) << c.max;
  }
  // Tables by count are monotonic: more nudges never reach less.
  AnalyseNudges(stops, 20);
  for (int n = 1; n <= 20; ++n) {
    EXPECT_GE(BestWinByNudges[n], BestWinByNudges[n - 1]);
    EXPECT_GE(BestTrailByNudges[n], BestTrailByNudges[n - 1]);
  }
}

TEST_F(NudgeAnalysisTest, CountsAboveTheTableAreCutToFifty) {
  const uint16_t stops[4] = {3, 7, 2, 12};
  BuildNudgeWinTable(stops, 80);
  EXPECT_EQ(BestNudgeWin, BestWinByNudges[50]);
  EXPECT_EQ(BestNudgeWin, 18);
}

TEST_F(NudgeAnalysisTest, QuickTableCountsNudgesPerReel) {
  // Cash sits at stop 0 of every band: 1 + 9 + 1 + 1 nudges from these stops.
  const uint16_t stops[4] = {1, 9, 1, 1};
  BuildNudgeWinTable(stops, 16);
  EXPECT_EQ(BestWinByNudges[0], 0);
  for (int n = 1; n <= 16; ++n) EXPECT_GE(BestWinByNudges[n], 10) << n;  // four cherries cost 0
  EXPECT_EQ(BestWinByNudges[12], 18);
  EXPECT_EQ(BestWinByNudges[16], 18);
  EXPECT_EQ(BestNudgeWin, 18);
  for (int n = 17; n < kNudgeTableSize; ++n) EXPECT_EQ(BestWinByNudges[n], 0);

  BuildNudgeWinTable(stops, 0);
  EXPECT_EQ(BestNudgeWin, 0);
  for (int n = 0; n < kNudgeTableSize; ++n) EXPECT_EQ(BestWinByNudges[n], 0);
}

}  // namespace
