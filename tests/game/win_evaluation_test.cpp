// Win evaluation: every stop set of the bands against the pay table, the edge
// cases of the line win, the marks and board entry level, the limit-win
// meters and the reel-1 pay-line evaluation.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>

#include "engine/Log.h"
#include "engine/Meters.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"
#include "game/StepModel.h"
#include "game/FeatureState.h"
#include "support/CoreGameFixture.h"
#include "support/FakeCabinet.h"
#include "support/TempFolder.h"

namespace {

class WinEvaluationTest : public CoreGameTest {
 protected:
  void SetUp() override {
    StartCoreGame();
    UseStake(0);
  }
  void UseStake(int selection) {
    cabinet.jackpot = 40000;  // category B4
    SetCategoryFromJackpot();
    ApplyCategoryDefaults();
    StakeSelection = selection;
    ApplyStake(selection);
    LoadStakePrizes();
  }
  // The band stop of each reel whose win-line symbol is the given one.
  static uint16_t StopOf(int reel, int symbol) {
    for (int stop = 0; stop < kBandStops; ++stop) {
      if (SymbolStrips[static_cast<size_t>(reel)][static_cast<size_t>(stop)] == symbol) return static_cast<uint16_t>(stop);
    }
    ADD_FAILURE() << "reel " << reel << " has no symbol " << symbol;
    return 0;
  }
  static std::array<uint16_t, 4> LineOf(std::array<int, 4> symbols) {
    std::array<uint16_t, 4> stops{};
    for (int reel = 0; reel < 4; ++reel) stops[static_cast<size_t>(reel)] = StopOf(reel, symbols[static_cast<size_t>(reel)]);
    return stops;
  }

};

// Every one of the 16^4 stop sets, by win index, and the total paid at each
// B4 stake: one table that any band, symbol or prize error changes.
TEST_F(WinEvaluationTest, EveryStopSetOfTheBands) {
  const int expectedCounts[19] = {0, 384, 864, 648, 56, 60, 60, 30, 30, 30, 64, 48, 36, 4, 2, 2, 1, 1, 1};
  struct StakeTotal {
    int selection;
    int stake;
    long long total;
  } totals[] = {{0, 25, 779040}, {1, 50, 786540}, {2, 100, 802040}, {3, 200, 831040}};
  for (const StakeTotal& t : totals) {
    UseStake(t.selection);
    ASSERT_EQ(GetStakeList()[StakeSelection], t.stake);
    int counts[19] = {};
    long long total = 0;
    int winners = 0;
    uint16_t stops[5] = {0, 0, 0, 0, 0};
    for (int set = 0; set < 65536; ++set) {
      for (int reel = 0; reel < 4; ++reel) stops[reel] = static_cast<uint16_t>((set >> (4 * reel)) & 15);
      const int win = EvaluateWin(stops);
      ASSERT_EQ(win, WinValue);
      ASSERT_GE(WinIndex, 0);
      ASSERT_LT(WinIndex, 19);
      ++counts[WinIndex];
      if (WinIndex != 0) ++winners;
      total += win;
    }
    EXPECT_EQ(winners, 2321) << t.stake;
    EXPECT_EQ(total, t.total) << t.stake;
    for (int i = 1; i < 19; ++i) EXPECT_EQ(counts[i], expectedCounts[i]) << "index " << i;
  }
}

TEST_F(WinEvaluationTest, LineWinEdgeCases) {
  struct Case {
    std::array<int, 4> symbols;
    int index;
    int prizeEntry;  // PrizeTable entry paid, -1 none
  } cases[] = {
      {{5, 5, 5, 2}, 5, 5},   {{2, 5, 5, 5}, 5, 5},   {{5, 5, 5, 5}, 14, 15},
      {{5, 5, 2, 5}, 0, -1},  {{5, 2, 5, 5}, 0, -1},  {{9, 9, 9, 9}, 18, 19},
      {{1, 1, 1, 3}, 1, 1},   {{8, 8, 8, 8}, 17, 18}, {{2, 3, 4, 5}, 0, -1},
  };
  for (const Case& c : cases) {
    const std::array<uint16_t, 4> stops = LineOf(c.symbols);
    const int win = EvaluateWin(stops.data());
    EXPECT_EQ(WinIndex, c.index) << c.symbols[0] << c.symbols[1] << c.symbols[2] << c.symbols[3];
    EXPECT_EQ(win, c.prizeEntry < 0 ? 0 : PrizeTable[c.prizeEntry]);
  }
  EXPECT_EQ(PrizeTable[19], MaxWin);
  EXPECT_EQ(GetLinePrize(0), 0);
  EXPECT_EQ(GetLinePrize(10), PrizeTable[11]);
  EXPECT_EQ(GetLinePrize(9), PrizeTable[9]);
  EXPECT_EQ(GetLinePrize(18), MaxWin);
  EXPECT_EQ(GetLinePrize(-1), 0);
  EXPECT_EQ(GetLinePrize(19), 0);
  EXPECT_EQ(GetPrizeValue(14), PrizeTable[15]);
}

TEST_F(WinEvaluationTest, StopsWrapAndSymbolHelpersReadAroundTheStop) {
  const uint16_t stops[5] = {0, 15, 16, 33, 5};  // 16 and 33 wrap to 0 and 1
  EXPECT_EQ(GetSymbol(stops, SymbolStrips, 0), 9);
  EXPECT_EQ(GetSymbolAbove(stops, SymbolStrips, 0), 4);   // stop 15 of reel 1
  EXPECT_EQ(GetSymbolBelow(stops, SymbolStrips, 1), 9);   // stop 0 of reel 2
  EXPECT_EQ(GetSymbol(stops, SymbolStrips, 2), 9);
  EXPECT_EQ(GetSymbol(stops, SymbolStrips, 3), 1);
  EXPECT_EQ(GetSymbolAt(stops, SymbolStrips, 0, -17), 4);
  EXPECT_EQ(GetSymbol(stops, SymbolStrips, 4), 6);        // the hi-lo reel, 6 stops
  EXPECT_EQ(GetSymbolBelow(stops, SymbolStrips, 4), 1);
}

// Trail marks are the number overlays, heart marks the glove.
TEST_F(WinEvaluationTest, MarkStripsFollowTheBandExtras) {
  const int trailStops[4][2] = {{4, 2}, {5, 3}, {1, 4}, {5, 2}};
  for (int reel = 0; reel < 4; ++reel) {
    EXPECT_EQ(TrailMarkStrips[static_cast<size_t>(reel)][static_cast<size_t>(trailStops[reel][0])], trailStops[reel][1]);
  }
  EXPECT_EQ(TrailMarkStrips[3][4], 0);  // extra 5: a glove, no trail mark
  EXPECT_EQ(HeartMarkStrips[3][4], 1);
  int hearts = 0;
  int trailTotal = 0;
  for (int reel = 0; reel < 4; ++reel) {
    for (int stop = 0; stop < kBandStops; ++stop) {
      hearts += HeartMarkStrips[static_cast<size_t>(reel)][static_cast<size_t>(stop)];
      trailTotal += TrailMarkStrips[static_cast<size_t>(reel)][static_cast<size_t>(stop)];
    }
  }
  EXPECT_EQ(hearts, 1);
  EXPECT_EQ(trailTotal, 6 + 8 + 9 + 6);
  const uint16_t marked[4] = {4, 5, 1, 5};
  EXPECT_EQ(CountTrailMarks(marked), 2 + 3 + 4 + 2);
  const uint16_t below[4] = {5, 6, 2, 6};  // each mark one row above the line
  EXPECT_EQ(CountTrailMarks(below), 0);
  EXPECT_EQ(CountTrailMarksInView(below), 2 + 3 + 4 + 2);
  EXPECT_EQ(CountHeartMarks(below), 0);
  const uint16_t glove[4] = {0, 0, 0, 4};
  EXPECT_EQ(CountHeartMarks(glove), 1);
}

TEST_F(WinEvaluationTest, BoardEntryLevelAndHeartsCountOnlyOnTheNextStops) {
  struct Case {
    int16_t trail;
    std::array<uint16_t, 4> stops;
    bool useNextStops;
    int level;
  } cases[] = {
      {8, {0, 0, 0, 15}, true, 0},   // no mark on the line
      {8, {15, 0, 0, 0}, true, 1},   // one trail mark: 8 + 1 = 9
      {8, {15, 0, 0, 0}, false, 0},  // the same stops, not NextStops
      {9, {0, 0, 0, 0}, false, 1},
      {10, {0, 0, 0, 0}, false, 1},
      {11, {0, 0, 0, 0}, false, 2},
      {7, {4, 2, 0, 0}, true, 2},    // 7 + 2 + 2 = 11
      {5, {4, 2, 0, 0}, true, 1},
  };
  for (const Case& c : cases) {
    TrailPosition = c.trail;
    uint16_t copy[5] = {c.stops[0], c.stops[1], c.stops[2], c.stops[3], 1};
    std::memcpy(NextStops, copy, sizeof(copy));
    EXPECT_EQ(GetTrailFeature(c.useNextStops ? NextStops : copy), c.level) << "trail " << c.trail;
  }
  // No hearts are held yet: one glove never completes four.
  const uint16_t glove[5] = {0, 0, 0, 4, 1};
  std::memcpy(NextStops, glove, sizeof(glove));
  EXPECT_FALSE(HeartsWouldComplete(NextStops, false));
  EXPECT_FALSE(HeartsWouldComplete(glove, true));
}

TEST_F(WinEvaluationTest, LimitWinsAreCountedFromThePayoutLimitUp) {
  GameMeters().Load();
  GameMeters().Reset();
  struct Case {
    int source;
    int offset;  // from PayoutLimit
    int limitSource;
  } cases[] = {{0, 0, 1}, {0, -1, 0}, {1, 500, 2}, {4, 0, 5}, {6, -1, 0}};
  int expected[11] = {};
  for (const Case& c : cases) {
    WinValue = PayoutLimit + c.offset;
    LimitWinSource = 99;
    CountLimitWin(c.source);
    EXPECT_EQ(LimitWinSource, c.limitSource) << c.source << " " << c.offset;
    if (c.limitSource) ++expected[c.source];
  }
  CountLimitWinValue(5, PayoutLimit);
  ++expected[5];
  for (int s = 0; s < 11; ++s) {
    EXPECT_EQ(GameMeters().Get(static_cast<uint16_t>(meter::kLimitWinSourceBase + s)), expected[s]) << s;
    EXPECT_EQ(GameMeters().Get(static_cast<uint16_t>(meter::kLimitWinReleasedBase + s)), 0) << s;
  }
  GameMeters().Close();
}

// Only runs from reel 1 count; the marks cover the run.
TEST_F(WinEvaluationTest, PayLinesCountRunsFromReelOne) {
  struct Case {
    std::array<int, 4> line;
    int total;
    int symbol;
    int run;
    int winIndex;
  } cases[] = {
      {{2, 5, 5, 5}, 0, -1, 0, 0},
      {{5, 5, 5, 2}, -3, 5, 3, 5},  // -3: three 5s, from the pay table
      {{5, 5, 5, 5}, -4, 5, 4, 5},  // -4: four 5s; the index stays the bare symbol
      {{1, 1, 2, 1}, 0, -1, 0, 0},
      {{9, 9, 9, 9}, -4, 9, 4, 9},
  };
  for (const Case& c : cases) {
    int window[12] = {3, 3, 3, 3, c.line[0], c.line[1], c.line[2], c.line[3], 3, 3, 3, 3};
    int marked[12] = {3, 3, 3, 3, 9, 9, 9, 9, 3, 3, 3, 3};
    EvaluatePayLines(marked, true);  // every line position marked before
    EvaluatePayLines(window, true);
    int total = c.total;
    if (c.total < 0) {
      for (const PayTableRow& row : PayTable) {
        if (row.symbol == c.symbol && row.count == -c.total) total = row.prize;
      }
    }
    EXPECT_EQ(LineWinTotalOfLastLines(), total) << c.line[0] << c.line[1] << c.line[2] << c.line[3];
    EXPECT_EQ(WinningLineCount(), c.run > 0 ? 1 : 0);
    EXPECT_EQ(PayLineResultOf(0).symbol, c.symbol);
    EXPECT_EQ(PayLineResultOf(0).run, c.run);
    EXPECT_EQ(WinIndex, c.winIndex);
    for (int p = 0; p < 12; ++p) EXPECT_EQ(WinMarkAt(p), (p >= 4 && p < 4 + c.run) ? 1 : 0) << p;
  }
  // The capped win stops at the cabinet's jackpot value.
  int window[12] = {0, 0, 0, 0, 9, 9, 9, 9, 0, 0, 0, 0};
  EvaluatePayLines(window, false);
  cabinet.jackpot = 100;
  EXPECT_EQ(GetCappedLineWin(), 100);
  cabinet.jackpot = 40000;
  EXPECT_EQ(GetCappedLineWin(), std::min(LineWinTotalOfLastLines(), 40000));
}

TEST_F(WinEvaluationTest, OpenClearsTheMarksAndLogs) {
  int window[12] = {3, 3, 3, 3, 9, 9, 9, 9, 3, 3, 3, 3};
  EvaluatePayLines(window, true);
  ASSERT_EQ(WinMarkAt(4), 1);
  OpenWinEvaluation();
  for (int p = 0; p < kMainWindows; ++p) EXPECT_EQ(WinMarkAt(p), 0) << p;
  EXPECT_NE(ReadFileBytes(folder.File("System/TraceOutput.txt")).find("FINDPAY OPEN DONE\n"), std::string::npos);
}

}  // namespace
