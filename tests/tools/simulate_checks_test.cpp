// The simulation's own pieces without running games: the in-process cabinet's
// tally and the exact checks of the pool identity against the NVR bytes.
#include <gtest/gtest.h>

#include <string>

#include "Report.h"
#include "SimCabinet.h"
#include "engine/Meters.h"
#include "game/FeatureState.h"
#include "game/Nvr.h"
#include "game/Pools.h"
#include "game/Stakes.h"
#include "support/TempFolder.h"

namespace {

TEST(SimCabinet, AnswersAtOnceAndCountsOnlyFromTheStart) {
  SimCabinet cabinet(0, 95, 25);
  EXPECT_EQ(cabinet.PayoutPercentageGet(), 90);  // clamped as the shell link does
  EXPECT_EQ(cabinet.JackpotValue(), 10000);
  EXPECT_STREQ(cabinet.CategoryGet(), "C");
  EXPECT_TRUE(cabinet.StakeAvailable());
  EXPECT_EQ(cabinet.CreditUse(25), 0);  // before counting: not a game
  cabinet.StartCounting();
  EXPECT_EQ(cabinet.CreditUse(25), 0);
  EXPECT_TRUE(cabinet.GameEnd(40));
  EXPECT_EQ(cabinet.Tally().games, 1);
  EXPECT_EQ(cabinet.Tally().stakes, 25);
  EXPECT_EQ(cabinet.Tally().wins, 40);
  EXPECT_DOUBLE_EQ(cabinet.Tally().winSquares, 1600.0);
}

TEST(SimCabinet, LimitWinWithoutAReleasedJackpotIsCounted) {
  ResetPoolsForTest();
  Nvr = NvrBlock();
  const int savedLimit = PayoutLimit;
  PayoutLimit = 10000;
  SimCabinet cabinet(1, 80, 50);
  cabinet.StartCounting();
  struct Game {
    bool released;
    int win;
  } games[] = {{false, 9990}, {true, 10000}, {false, 12000}, {false, 10000}};
  for (const Game& g : games) {
    Nvr.jackpot.released = g.released ? 1 : 0;
    cabinet.CreditUse(50);
    // Released or not at the end of the game does not matter: the start does.
    Nvr.jackpot.released = g.released ? 0 : 1;
    cabinet.GameEnd(g.win);
  }
  EXPECT_EQ(cabinet.Tally().limitWins, 32000);
  EXPECT_EQ(cabinet.Tally().limitWinGames, 3);
  EXPECT_EQ(cabinet.Tally().unreleasedLimitWins, 2);
  EXPECT_EQ(cabinet.Tally().firstUnreleasedWin, 12000);
  PayoutLimit = savedLimit;
  Nvr = NvrBlock();
}

// Each game's win goes to the path it played, and a limit win without the
// release is excused only by a path whose own rules let it pay there: the
// board, the punch pick, or the exchange's gamble (its count of climbs to
// the limit, meter 317, moved in the game).
TEST(SimCabinet, WinsBySourceAndExcusedLimitWins) {
  TempFolder folder;
  GameMeters().Load();
  GameMeters().Reset();
  ResetPoolsForTest();
  Nvr = NvrBlock();
  const int savedLimit = PayoutLimit;
  PayoutLimit = 10000;
  SimCabinet cabinet(1, 80, 50);
  cabinet.StartCounting();
  enum Path { kPlain, kBoard, kPunchPick, kClimb, kVovurOdore };
  struct Game {
    Path path;
    int win;
  } games[] = {{kPlain, 400},  {kBoard, 2000},      {kBoard, 12000},  {kPunchPick, 10000},
               {kClimb, 10000}, {kVovurOdore, 3000}, {kPlain, 15000}};
  for (const Game& g : games) {
    cabinet.CreditUse(50);
    if (g.path == kBoard || g.path == kVovurOdore) GameMeters().Increment(meter::kBoardEntered);
    if (g.path == kClimb) GameMeters().Increment(317);
    if (g.path == kVovurOdore) cabinet.NoteVovurOdoreWin();
    PunchPickJustPlayed = g.path == kPunchPick;
    cabinet.GameEnd(g.win);
    PunchPickJustPlayed = false;
  }
  const CabinetTally& t = cabinet.Tally();
  EXPECT_EQ(t.boardWins, 14000);
  EXPECT_EQ(t.punchPickWins, 10000);
  EXPECT_EQ(t.vovurOdoreWins, 3000);
  EXPECT_EQ(t.limitWinGames, 4);
  EXPECT_EQ(t.featureLimitWinGames, 2);
  EXPECT_EQ(t.exchangeLimitWinGames, 1);
  EXPECT_EQ(t.unreleasedLimitWins, 1) << "the plain game's 15000 has no excuse";
  EXPECT_EQ(t.firstUnreleasedWin, 15000);
  PayoutLimit = savedLimit;
  Nvr = NvrBlock();
  GameMeters().Reset();
  GameMeters().Close();
}

// A slice of 10 games at 50p, rtp level 4 (f = 800), winning 100p in all,
// 0 of it at the limit, whose pools changed exactly as the books say.
SliceResult BalancedSlice() {
  SliceResult s;
  s.ok = 1;
  s.category = 1;
  s.stake = 50;
  s.rtpLevel = 4;
  s.selection = 1;
  s.payoutLimit = 10000;
  s.tally.games = s.tally.reportedEnds = 10;
  s.tally.stakes = 500;
  s.tally.wins = 100;
  s.meters[1] = 500;
  s.meters[2] = 100;
  s.nvrBeforeRead = s.nvrAfterRead = 1;
  s.nvrBefore.pools[0].value = 7000;
  s.nvrAfter.pools[0].value = 2000;  // spread out of STAKE 1 ...
  s.nvrAfter.pools[1].value = 800 * 500 - 1000 * 100 + 5000;  // ... into STAKE 2
  s.nvrAfter.pools[4].value = 250 * 500;
  s.nvrAfter.pools[5].value = 120 * 500;
  return s;
}

TEST(SimulateChecks, BalancedBooksHoldAndEachBrokenSumIsNamed) {
  {
    CellTotals cell;
    AddSlice(cell, 0, BalancedSlice());
    EXPECT_TRUE(cell.broken.empty()) << cell.broken.front();
    EXPECT_EQ(cell.poolChange[0], -5000);
  }
  struct Case {
    const char* name;
    void (*spoil)(SliceResult&);
    const char* named;
  } cases[] = {
      {"stake pool off by one unit", [](SliceResult& s) { s.nvrAfter.pools[3].value += 1; },
       "stake pools"},
      {"a win the pools never saw", [](SliceResult& s) { s.tally.wins += 1; s.meters[2] += 1; },
       "stake pools"},
      {"jackpot short", [](SliceResult& s) { s.nvrAfter.pools[5].value -= 1000; }, "JACKPOT"},
      {"limit win not taken off the jackpot",
       [](SliceResult& s) { s.tally.limitWins = 100; }, "JACKPOT"},
      {"bonus charged", [](SliceResult& s) { s.nvrAfter.pools[4].value -= 1000; }, "BONUS"},
      {"limit paid unreleased", [](SliceResult& s) { s.tally.unreleasedLimitWins = 1; },
       "without a released jackpot"},
      {"meter 1 not the stakes", [](SliceResult& s) { s.meters[1] = 450; }, "meter 1"},
      {"a game never ended", [](SliceResult& s) { s.tally.reportedEnds = 9; }, "games reported"},
      {"NVR missing", [](SliceResult& s) { s.nvrAfterRead = 0; }, "could not be read"},
  };
  for (const Case& c : cases) {
    SliceResult s = BalancedSlice();
    c.spoil(s);
    CellTotals cell;
    AddSlice(cell, 2, s);
    ASSERT_FALSE(cell.broken.empty()) << c.name;
    bool named = false;
    for (const std::string& b : cell.broken) named = named || b.find(c.named) != std::string::npos;
    EXPECT_TRUE(named) << c.name << ": " << cell.broken.front();
    EXPECT_EQ(cell.broken.front().rfind("slice 2: ", 0), 0u) << cell.broken.front();
  }
}

}  // namespace
