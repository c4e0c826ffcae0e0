// Hold offers against the window: the pair analysis, the offer and the trail
// and hearts holds decided against scripted draws, the automatic holds, and
// the hold statistics.
#include "support/HoldsFixture.h"
#include "support/ScriptedDraws.h"

namespace {

// Symbols and marks of the bands, by reel.
constexpr Cell kC2{2, 0}, kC3{3, 0}, kC5{5, 0}, kC6{6, 0}, kC9{9, 0}, kC4{4, 0}, kC1{1, 0};

// --- Pair analysis --------------------------------------------------------------

struct PairCase {
  const char* name;
  Window window;
  int16_t trailPosition;
  bool symbolPair;
  bool trailPair;
  int16_t oddReel;
  int16_t pairSymbol;
};

class PairTest : public HoldsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairTest, FindsThePatternTheWindowShows) {
  const PairCase& c = GetParam();
  Show(c.window);
  TrailPosition = c.trailPosition;
  SetWindowPairSymbolForTest(7);
  OddReel = 3;
  AnalyseWindowForPairs(NextStops);
  EXPECT_EQ(SymbolPair, c.symbolPair);
  EXPECT_EQ(TrailPair, c.trailPair);
  EXPECT_EQ(OddReel, c.oddReel);
  EXPECT_EQ(WindowPairSymbol(), c.pairSymbol);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PairTest,
    ::testing::Values(
        PairCase{"NoPair", {kC2, kC5, kC6, kC2}, 0, false, false, -1, 0},
        PairCase{"OuterPairWithReel1", {kC2, kC2, kC6, kC2}, 0, true, false, 2, 2},
        PairCase{"OuterPairWithReel2", {kC2, kC6, kC2, kC2}, 0, true, false, 1, 2},
        PairCase{"AWinIsNoPair", {kC2, kC2, kC2, kC2}, 0, false, false, -1, 0},
        PairCase{"ThreeOfAKindIsNoPair", {kC2, kC2, kC2, kC5}, 0, false, false, -1, 0},
        // The symbol pair gives odd reel 1; the trail test after it wins.
        PairCase{"TrailPairOverridesTheOddReel", {kC3, Cell{6, 1}, Cell{3, 2}, kC3}, 0, true, true, 2, 3},
        PairCase{"TrailPairWithoutReel1", {Cell{7, 2}, kC9, Cell{1, 1}, kC9}, 0, false, true, 1, 0},
        PairCase{"FourMarksAreNoTrailPair", {Cell{7, 2}, Cell{2, 2}, kC9, kC9}, 0, false, false, -1, 0},
        PairCase{"ABoardEntryIsNoTrailPair", {Cell{7, 2}, kC9, Cell{1, 1}, kC9}, 6, false, false, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The offer -------------------------------------------------------------------

struct OfferCase {
  const char* name;
  int64_t stakePool;    // STAKE 2 (50p)
  int64_t jackpotPool;
  int16_t streak;
  uint8_t pattern;
  int16_t trailPosition;
  int16_t trailHeldGames;
  Window window;
  std::vector<int> draws;
  // Expected.
  bool offered;
  uint16_t meterId;  // 0: none
  int taken;
  int16_t streakAfter;
  uint8_t patternAfter;
  bool trailHeld;
  bool trailKept;
  bool heartsHeld;
};

constexpr int64_t kLevel2 = -3000000, kLevel3 = 0, kLevel4 = 3000000;  // STAKE 2
constexpr int64_t kJackpot3 = 0, kJackpot6 = 30000001;
constexpr Window kPlain{kC9, kC4, kC3, kC4};           // no pair, no win, no marks
constexpr Window kThree2s{kC2, kC2, kC2, kC5};         // three 2s: 160p
constexpr Window kSymbolPair{kC2, kC2, kC6, kC2};
constexpr Window kTrailPair{Cell{7, 2}, kC9, Cell{1, 1}, kC9};
constexpr Window kOneMark{Cell{6, 1}, kC9, kC3, kC4};  // one trail mark
constexpr Window kOuterSame{kC2, kC5, kC6, kC2};        // streak table A
constexpr Window kOuterMarks1{Cell{6, 1}, kC9, kC9, Cell{1, 1}};  // both outer marks 1: A

class OfferTest : public HoldsTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(OfferTest, DecidesWithTheDrawsInOrder) {
  const OfferCase& c = GetParam();
  SetPoolValue(kPoolStake2, c.stakePool);
  SetPoolValue(kPoolJackpot, c.jackpotPool);
  HoldStreak = c.streak;
  HoldPatternOffer = c.pattern;
  TrailPosition = c.trailPosition;
  SetTrailHeldGameCountForTest(c.trailHeldGames);
  // The last game's touched HOLD 3: flag, mask and lamps.
  HoldFlags[2] = 1;
  SetHoldButtonMaskForTest(0b100);
  SetButtonLampOn(kButtonHold1 + 2);
  SetButtonLampOn(kButtonCollect);
  Show(c.window);
  ScriptedDraws draws(c.draws);
  PlanHoldOffer();
  EXPECT_EQ(HoldsOffered, c.offered);
  EXPECT_EQ(SavedHoldOfferForStake(), c.offered);
  EXPECT_EQ(HoldRoll, c.draws.at(0) < 500);
  EXPECT_EQ(draws.Taken(), c.taken);
  EXPECT_EQ(HoldStreak, c.streakAfter);
  EXPECT_EQ(HoldPatternOffer, c.patternAfter);
  EXPECT_EQ(TrailHeld, c.trailHeld);
  EXPECT_EQ(TrailHoldKept, c.trailKept);
  EXPECT_EQ(HeartsHeld, c.heartsHeld);
  EXPECT_FALSE(WinOnLine);
  // Every offer starts with no reel held, whatever the last game held.
  EXPECT_EQ(Flags(), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(HoldButtonMask(), 0);
  EXPECT_FALSE(IsAnyReelHeld());
  EXPECT_FALSE(IsButtonLampOn(kButtonHold1 + 2));
  EXPECT_FALSE(IsButtonLampOn(kButtonCollect));
  for (uint16_t id : {meter::kHoldOfferTrailPair, meter::kHoldOfferSymbolPair, meter::kHoldOfferWinOnLine,
                      meter::kHoldOfferBoardLevel, meter::kHoldOfferStreak}) {
    EXPECT_EQ(Meter(id), id == c.meterId ? 1 : 0) << "meter " << id;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Offers, OfferTest,
    ::testing::Values(
        // Draws: the roll (of 1000), the case's draws, the trail hold, the hearts hold (of 1000).
        OfferCase{"NotRolled", kLevel3, kJackpot3, 2, 1, 0, 0, kPlain, {500, 60, 600}, false, 0, 3, 0, 0, false, false, false},
        OfferCase{"OfferTableAtLevel3", kLevel3, kJackpot3, 0, 0, 0, 0, kPlain, {10, 69, 99, 999}, true, 0, 4, 0, 0, false, false, false},
        OfferCase{"OfferTableRefuses", kLevel3, kJackpot3, 1, 0, 0, 0, kPlain, {10, 70, 10, 10}, false, 0, 4, 0, 0, true, false, true},
        OfferCase{"OfferTableAtLevel2", kLevel2, kJackpot3, 0, 0, 0, 0, kPlain, {10, 64, 99, 999}, true, 0, 4, 0, 0, false, false, false},
        OfferCase{"OfferTableAtLevel2Refuses", kLevel2, kJackpot3, 0, 0, 0, 0, kPlain, {10, 65, 99, 999}, false, 0, 4, 0, 0, false, false, false},
        // A win on the line: J is the JACKPOT level (6, chance 10) once the
        // stake level is above 2; the prize must beat a second draw.
        OfferCase{"WinOnLine", kLevel3, kJackpot6, 0, 0, 0, 0, kThree2s, {10, 9, 21, 99, 999}, true, meter::kHoldOfferWinOnLine, 5, 0, 0, false, false, false},
        OfferCase{"WinOnLineSecondDraw", kLevel3, kJackpot6, 0, 0, 0, 0, kThree2s, {10, 9, 20, 99, 999}, false, 0, 5, 0, 0, false, false, false},
        OfferCase{"WinOnLineJIsTheStakeLevel", kLevel2, kJackpot6, 0, 0, 0, 0, kThree2s, {10, 0, 99, 999}, false, 0, 4, 0, 0, false, false, false},
        OfferCase{"WinOnLineJIsTheLowerJackpot", kLevel4, kJackpot3, 0, 0, 0, 0, kThree2s, {10, 0, 21, 99, 999}, true, meter::kHoldOfferWinOnLine, 5, 0, 0, false, false, false},
        // A board entry on the stops (trail 8 + 1 mark): never a trail hold.
        OfferCase{"BoardEntry", kLevel3, kJackpot3, 0, 0, 8, 0, kOneMark, {10, 5, 10, 999}, true, meter::kHoldOfferBoardLevel, 4, 0, 0, false, false, false},
        OfferCase{"BoardLevel2IsNotOffered", kLevel3, kJackpot3, 0, 0, 10, 0, kOneMark, {10, 0, 10, 999}, false, 0, 4, 0, 0, false, false, false},
        OfferCase{"TrailPairPattern", kLevel3, kJackpot3, 0, 1, 0, 0, kTrailPair, {10, 69, 99, 999}, true, meter::kHoldOfferTrailPair, 4, 0, 1, false, false, false},
        OfferCase{"SymbolPairPattern", kLevel3, kJackpot3, 0, 1, 0, 0, kSymbolPair, {10, 26, 99, 999}, true, meter::kHoldOfferSymbolPair, 4, 0, 1, false, false, false},
        OfferCase{"SymbolPairPatternRefused", kLevel3, kJackpot3, 3, 1, 0, 0, kSymbolPair, {10, 27, 99, 999}, false, 0, 4, 0, 0, false, false, false},
        // A pattern flag without a pair on show is cleared: the offer table decides.
        OfferCase{"PatternWithoutAPair", kLevel3, kJackpot3, 0, 1, 0, 0, kPlain, {10, 69, 99, 999}, true, 0, 4, 0, 0, false, false, false},
        // After a streak: table A (10 at level 3) or B (37).
        OfferCase{"StreakTableAOuterSame", kLevel3, kJackpot3, 2, 0, 0, 0, kOuterSame, {10, 9, 99, 999}, true, meter::kHoldOfferStreak, 4, 2, 0, false, false, false},
        OfferCase{"StreakTableARefuses", kLevel3, kJackpot3, 2, 0, 0, 0, kOuterSame, {10, 10, 99, 999}, false, 0, 4, 0, 0, false, false, false},
        OfferCase{"StreakTableB", kLevel3, kJackpot3, 2, 0, 0, 0, kPlain, {10, 36, 99, 999}, true, meter::kHoldOfferStreak, 4, 2, 0, false, false, false},
        OfferCase{"StreakTableAOuterMarks", kLevel3, kJackpot3, 4, 0, 0, 0, kOuterMarks1, {10, 10, 99, 999}, false, 0, 4, 0, 0, false, false, false},
        // The trail hold at trail position 8, after two held games: refused
        // by the level's chance (20 at level 3), or at once with a pattern offer.
        OfferCase{"TrailHoldRefused", kLevel3, kJackpot3, 0, 0, 8, 2, kPlain, {500, 49, 19, 999}, false, 0, 4, 0, 0, false, false, false},
        OfferCase{"TrailHoldKept", kLevel3, kJackpot3, 0, 0, 8, 2, kPlain, {500, 49, 20, 999}, false, 0, 4, 0, 0, true, true, false},
        OfferCase{"TrailHoldAfterOneGame", kLevel3, kJackpot3, 0, 0, 8, 1, kPlain, {500, 49, 999}, false, 0, 3, 0, 0, true, false, false},
        OfferCase{"TrailHoldRefusedWithAPattern", kLevel3, kJackpot3, 0, 1, 8, 2, kSymbolPair, {10, 0, 49, 999}, true, meter::kHoldOfferSymbolPair, 4, 0, 1, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HoldsTest, TheForcedPunchPickHoldsTheHearts) {
  KestrelHopForce = true;
  Show(kPlain);
  ScriptedDraws draws({500, 99, 999});
  PlanHoldOffer();
  EXPECT_TRUE(HeartsHeld);
  EXPECT_EQ(draws.Taken(), 3);
}

TEST_F(HoldsTest, AfterThePunchPickTheHeartsAreNotHeldOnce) {
  PunchPickJustPlayed = true;
  Show(kPlain);
  {
    ScriptedDraws draws({500, 99});
    PlanHoldOffer();
    EXPECT_FALSE(HeartsHeld);
    EXPECT_EQ(draws.Taken(), 2);  // no hearts draw
  }
  EXPECT_FALSE(PunchPickJustPlayed);
  ScriptedDraws draws({500, 99, 10});
  PlanHoldOffer();
  EXPECT_TRUE(HeartsHeld);
}

TEST_F(HoldsTest, AStakeOutsideTheTableReadsTheFirstRow) {
  SetStakeOffsetForTest(-1);  // a cabinet stake outside the table
  Show(kPlain);
  SetPoolValue(kPoolStake2, kLevel3);
  ScriptedDraws draws({10, 45, 99, 999});  // the 25p row at level 3: 45 (50p: 70)
  PlanHoldOffer();
  EXPECT_FALSE(HoldsOffered);
  const std::string log = ReadFileBytes(folder.File("System/TraceOutput.txt"));
  EXPECT_NE(log.find("STAKE OFFSET -1 OUT OF RANGE\n"), std::string::npos) << log;
}

// --- Automatic holds ---------------------------------------------------------------

struct SuggestionCase {
  const char* name;
  Window window;
  bool trailHeld;
  int16_t trailPosition;
  uint8_t pattern;
  std::vector<int> flags;
};

class SuggestionTest : public HoldsTest, public ::testing::WithParamInterface<SuggestionCase> {};

TEST_P(SuggestionTest, HoldsWhatTheWindowPromises) {
  const SuggestionCase& c = GetParam();
  Show(c.window);
  TrailHeld = c.trailHeld;
  TrailPosition = c.trailPosition;
  HoldPatternOffer = c.pattern;
  HoldFlags[0] = HoldFlags[1] = HoldFlags[2] = HoldFlags[3] = 1;
  WinIndex = 7;
  HoldSuggestion();
  EXPECT_EQ(Flags(), c.flags);
  EXPECT_EQ(WinIndex, 7);  // restored
}

constexpr Cell kHeart{7, 0};  // reel 4's glove stop

INSTANTIATE_TEST_SUITE_P(
    Windows, SuggestionTest,
    ::testing::Values(
        SuggestionCase{"ThreeOnReels1To3", kThree2s, false, 0, 0, {1, 1, 1, 0}},
        SuggestionCase{"ThreeOnReels2To4", {kC5, kC2, kC2, kC2}, false, 0, 0, {0, 1, 1, 1}},
        SuggestionCase{"FourOfAKind", {kC2, kC2, kC2, kC2}, false, 0, 0, {1, 1, 1, 1}},
        SuggestionCase{"WinBeatsAPattern", kThree2s, false, 0, 1, {1, 1, 1, 0}},
        SuggestionCase{"Reels013", kSymbolPair, false, 0, 0, {1, 1, 0, 1}},
        SuggestionCase{"Reels023", {kC2, kC6, kC2, kC2}, false, 0, 0, {1, 0, 1, 1}},
        SuggestionCase{"Reels01", {kC2, kC2, kC6, kC5}, false, 0, 0, {1, 1, 0, 0}},
        SuggestionCase{"Reels02", {kC2, kC6, kC2, kC5}, false, 0, 0, {1, 0, 1, 0}},
        SuggestionCase{"Reels12", {kC5, kC2, kC2, kC6}, false, 0, 0, {0, 1, 1, 0}},
        SuggestionCase{"Reels13", {kC5, kC2, kC6, kC2}, false, 0, 0, {0, 1, 0, 1}},
        SuggestionCase{"Reels23", {kC5, kC6, kC2, kC2}, false, 0, 0, {0, 0, 1, 1}},
        SuggestionCase{"MarkedReels", {Cell{7, 2}, kC9, Cell{1, 1}, kC5}, false, 0, 0, {1, 0, 1, 0}},
        SuggestionCase{"HeartReel", {kC9, kC4, kC3, kHeart}, false, 0, 0, {0, 0, 0, 1}},
        SuggestionCase{"APatternHoldsNothing", kSymbolPair, false, 0, 1, {0, 0, 0, 0}},
        // A held trail that the stops take to the board: hold the marks.
        SuggestionCase{"TrailToTheBoard", {Cell{6, 1}, kC9, kC3, kC4}, true, 8, 0, {1, 0, 0, 0}},
        // Held trail at 2 with 2 + 2 marks on show: the first pattern making 4.
        SuggestionCase{"TrailPattern", {Cell{7, 2}, Cell{2, 2}, kC9, kC9}, true, 2, 0, {1, 0, 0, 0}},
        // Not held: the trail counts 0, so the marks alone decide (4 > 3).
        SuggestionCase{"TrailPatternUnheld", {Cell{7, 2}, Cell{2, 2}, kC9, kC9}, false, 2, 0, {1, 0, 0, 0}},
        // Held trail past 4: the symbols decide.
        SuggestionCase{"TrailPast4", kTrailPair, true, 5, 0, {0, 1, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HoldsTest, HoldPatternForTrailFindsTheFirstPatternMakingFour) {
  struct Case {
    Window window;
    int16_t trail;
    bool found;
    std::vector<int> flags;
  } cases[] = {
      {{Cell{7, 2}, Cell{2, 2}, kC9, kC9}, 2, true, {1, 0, 0, 0}},
      {{Cell{7, 2}, Cell{2, 2}, kC9, kC9}, 0, true, {1, 1, 0, 0}},
      {{kC9, Cell{2, 3}, Cell{1, 1}, kC9}, 0, true, {0, 1, 1, 0}},
      {{kC9, kC9, Cell{1, 1}, Cell{1, 1}}, 1, false, {0, 0, 0, 0}},
      {{kC9, kC9, kC9, kC9}, 4, true, {1, 0, 0, 0}},  // the trail alone makes 4
  };
  for (const Case& c : cases) {
    Show(c.window);
    TrailPosition = c.trail;
    HoldFlags[0] = HoldFlags[1] = HoldFlags[2] = HoldFlags[3] = 0;
    EXPECT_EQ(HoldPatternForTrail(), c.found);
    EXPECT_EQ(Flags(), c.flags);
  }
}

// --- Statistics ---------------------------------------------------------------------

TEST_F(HoldsTest, HeldSymbolRunCountsTheFirstHeldSymbol) {
  struct Case {
    Window window;
    int mask;
    int run;
  } cases[] = {
      {kSymbolPair, 0b0011, 2}, {kSymbolPair, 0b1011, 3}, {kSymbolPair, 0b0111, 0},
      {kSymbolPair, 0b0000, 0}, {kSymbolPair, 0b0100, 1}, {kSymbolPair, 0b1111, 0},
  };
  for (const Case& c : cases) {
    Show(c.window);
    SetHoldButtonMaskForTest(c.mask);
    EXPECT_EQ(HeldSymbolRun(), c.run) << c.mask;
  }
}

TEST_F(HoldsTest, StatisticsCountTheStreakAndTheHeldWin) {
  HoldsOffered = true;
  Show(kThree2s);
  EvaluateWin(NextStops);  // the line's win, as WAIT START left it
  HoldPatternOffer = 1;
  SetHoldButtonMaskForTest(0b0110);  // reels 1 and 2: a run of two
  for (int game = 1; game <= 3; ++game) HoldStatistics();
  EXPECT_EQ(HoldStreak, 3);
  EXPECT_TRUE(HoldStreakReached);
  EXPECT_EQ(HoldPatternOffer, 0);
  EXPECT_EQ(Meter(meter::kHoldOffered), 3);
  EXPECT_EQ(Meter(meter::kHoldAnyHeld), 3);
  EXPECT_EQ(Meter(meter::kHoldWinSymbolHeld), 0);  // neither outer reel held
  SetHoldButtonMaskForTest(0b0111);
  HoldStatistics();
  EXPECT_EQ(HoldStreak, 4);
  EXPECT_EQ(Meter(meter::kHoldWinSymbolHeld), 1);
  SetHoldButtonMaskForTest(0b1001);  // reels 0 and 3 show 2 and 5: no run
  HoldStatistics();
  EXPECT_EQ(HoldStreak, 0);
  SetHoldButtonMaskForTest(0);
  HoldStatistics();
  EXPECT_EQ(Meter(meter::kHoldAnyHeld), 5);
  HoldsOffered = false;
  HoldStatistics();
  EXPECT_EQ(Meter(meter::kHoldOffered), 6);
}

TEST_F(HoldsTest, HeldMarksKeepTheStreakGoing) {
  HoldsOffered = true;
  Show({Cell{7, 2}, Cell{2, 2}, kC9, kC5});
  SetHoldButtonMaskForTest(0b0011);  // two held reels with marks, different symbols
  HoldStatistics();
  EXPECT_EQ(HeldMarkCount, 2);
  EXPECT_EQ(HoldStreak, 1);
}

}  // namespace
