// The board game in process: the meter booking by square type, the ladders
// and their tops, the exchange's start prize, the option texts, the skill
// stop, PRIZE PURSE, LOW BLOW, TITLE SHOT and the end of the board.
#include <cstring>
#include <vector>

#include "features/Continue.h"
#include "features/MoneyBelt.h"
#include "features/RefDecision.h"
#include "features/Trail.h"
#include "game/LampShow.h"
#include "support/BoardFixture.h"
#include "support/GameParts.h"
#include "support/ScriptedDraws.h"

namespace {

class BoardTest : public BoardFixture {};

uint64_t showNow = 0;

TEST_F(BoardTest, MeterTopGameBooksBySquareType) {
  const struct {
    char type;
    int offset;
  } cases[] = {{'c', 0}, {'f', 1}, {'n', 2}, {'w', 3}, {'s', 4}, {'e', 5}, {'h', 6}, {'b', 7}};
  for (const auto& c : cases) {
    GameMeters().Reset();
    MeterTopGame(33, c.type, 5);
    for (int m = 33; m <= 40; ++m) EXPECT_EQ(GameMeters().Get(m), m == 33 + c.offset ? 5 : 0) << c.type << m;
  }
  GameMeters().Reset();
  MeterTopGame(25, 'x', 1);
  for (int m = 25; m <= 32; ++m) EXPECT_EQ(GameMeters().Get(m), 0);
  const std::string log = Log();
  EXPECT_NE(log.find("MeterTopGame - 33, 'c', 5\n"), std::string::npos);
  EXPECT_NE(log.find("MeterTopGame - 25, 'x', 1\nMeterTopGame ERR\n"), std::string::npos) << log;
}

TEST_F(BoardTest, NudgeWinTextInPoundsAndPenceBelowTenPounds) {
  // The text is cut to 16 characters, and to what the caller's buffer holds;
  // nothing past the buffer is written.
  const struct {
    int prize;
    int size;
    const char* text;
  } cases[] = {{950, 32, "NUDGE WIN \xA3" "9.50"},       {1000, 32, "NUDGE WIN \xA3" "10"},
               {100, 32, "NUDGE WIN \xA3" "1.00"},       {15000, 32, "NUDGE WIN \xA3" "150"},
               {99999999, 32, "NUDGE WIN \xA3" "99999"}, {99999999, 17, "NUDGE WIN \xA3" "99999"},
               {99999999, 16, "NUDGE WIN \xA3" "9999"},  {950, 8, "NUDGE W"},
               {950, 1, ""}};
  for (const auto& c : cases) {
    char text[32];
    std::memset(text, '#', sizeof text);
    Board::FormatNudgeWin(c.prize, text, c.size);
    EXPECT_STREQ(text, c.text) << c.prize << " in " << c.size;
    for (int i = c.size; i < static_cast<int>(sizeof text); ++i) EXPECT_EQ(text[i], '#') << c.size << " " << i;
  }
}

TEST_F(BoardTest, OptionsAvailableAndTheirTimes) {
  // Only GAMBLE FOR MORE: it stays and is reprinted.
  Enter(5);
  Board::Update(kDt);
  EXPECT_EQ(Shown(), "GAMBLE FOR MORE ");
  for (int i = 0; i < 300; ++i) Board::Update(kDt);
  EXPECT_EQ(Shown(), "GAMBLE FOR MORE ");
  // With a prize held TAKE CASH joins; each option stays for the time of the
  // option it replaced.
  WinMeterValue = 100;
  CashLadderPos = 1;
  std::vector<std::string> shown;
  std::vector<int> frames;
  for (int i = 0; i < 700; ++i) {
    Board::Update(kDt);
    if (shown.empty() || Shown() != shown.back()) {
      shown.push_back(Shown());
      frames.push_back(i);
    }
  }
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(shown[0], "   TAKE CASH    ");
  EXPECT_EQ(shown[1], "GAMBLE FOR MORE ");
  EXPECT_EQ(shown[2], "   TAKE CASH    ");
  EXPECT_NEAR(frames[2] - frames[1], 150, 2);
  EXPECT_NEAR(frames[3] - frames[2], 150, 2);
  // Four belts bring EXCHANGE FOR (0.8 s) and VOVUR ODORE (0.0 s).
  BoardBelts = 4;
  shown.clear();
  frames.clear();
  for (int i = 0; i < 1000; ++i) {
    Board::Update(kDt);
    if (shown.empty() || Shown() != shown.back()) {
      shown.push_back(Shown());
      frames.push_back(i);
    }
  }
  bool sawExchange = false;
  for (size_t i = 0; i + 1 < shown.size(); ++i) {
    if (shown[i] == "  EXCHANGE FOR  ") {
      sawExchange = true;
      EXPECT_EQ(shown[i + 1], "  VOVUR ODORE   ");
      EXPECT_NEAR(frames[i + 1] - frames[i], 150, 2);  // the time of TAKE CASH it replaced
    }
    if (shown[i] == "  VOVUR ODORE   ") {
      EXPECT_NEAR(frames[i + 1] - frames[i], 80, 2);
    }
    if (shown[i] == "GAMBLE FOR MORE " && i > 0 && shown[i - 1] == "  VOVUR ODORE   ") {
      EXPECT_LE(frames[i + 1] - frames[i], 1);  // VOVUR ODORE's zero time
    }
  }
  EXPECT_TRUE(sawExchange);
  Enter(5);
  Board::Update(kDt);
  // The buttons: TAKE CASH, VOVUR ODORE lit; START flashing; FEATURE and the
  // counters' buttons shown unlit; COLLECT shown but never lit.
  EXPECT_TRUE(IsButtonLampOn(10));
  EXPECT_TRUE(IsButtonLampOn(8));
  EXPECT_TRUE(IsButtonLampOn(9));
  for (int b : {2, 11, 12, 13}) {
    EXPECT_TRUE(IsButtonVisible(b)) << b;
    EXPECT_FALSE(IsButtonLampOn(b)) << b;
  }
}

TEST_F(BoardTest, PressesOnlyThroughVisibleLitButtons) {
  Board::ShowButtons(true);
  const struct {
    int button;
    int code;
  } cases[] = {{10, -1}, {9, 8}, {2, -1}, {11, -1}, {4, -1}};
  for (const auto& c : cases) {
    ButtonPressed = -1;
    Board::Pressed(c.button);
    EXPECT_EQ(ButtonPressed, c.code) << c.button;
  }
  CashLadderPos = 1;
  FeatureLadderPos = 1;
  BoardWinSpins = 2;
  BoardBelts = 4;
  Board::ShowButtons(true);
  const struct {
    int button;
    int code;
  } lit[] = {{10, 6}, {8, 9}, {11, 12}, {13, 10}};
  for (const auto& c : lit) {
    ButtonPressed = -1;
    Board::Pressed(c.button);
    EXPECT_EQ(ButtonPressed, c.code) << c.button;
  }
  Board::Pressed(4);  // not a board button: the press stays
  EXPECT_EQ(ButtonPressed, 10);
  EXPECT_NE(Log().find("Board::Pressed( 10 ) - ButtonPressed = 6\n"), std::string::npos);
  EXPECT_NE(Log().find("Board::Pressed( 4 ) - ButtonPressed = 10\n"), std::string::npos);
}

TEST_F(BoardTest, LadderTops) {
  // Cash: past rung 19 stops at 19, worth the cabinet's jackpot value.
  CashLadderPos = 17;
  Board::AddCash(kDt, 3, true);
  int frames = 0;
  while (!Board::AddCash(kDt, 3, false) && frames < 2000) ++frames;
  EXPECT_EQ(CashLadderPos, 19);
  EXPECT_EQ(WinMeterValue, 40000);
  EXPECT_TRUE(BoardOver);
  EXPECT_EQ(GameMeters().Get(meter::kBoardMaxWin), 1);
  // Feature: past 12 stops at 12, and the JACKPOT row pays MaxWin.
  BoardOver = false;
  FeatureLadderPos = 10;
  Board::AddFeature(kDt, 5, true);
  frames = 0;
  while (!Board::AddFeature(kDt, 5, false) && frames < 2000) ++frames;
  EXPECT_EQ(FeatureLadderPos, 12);
  EXPECT_EQ(CurrentFeature, kJackpotFeature);
  EXPECT_TRUE(BoardOver);
  EXPECT_EQ(WinValue, MaxWin);
  EXPECT_EQ(WinMeterValue, 0);
  EXPECT_EQ(GameMeters().Get(meter::kBoardMaxWin), 2);
  // Rung values: 0 is nothing, 1-18 the ladder prizes, 19 the jackpot value.
  EXPECT_EQ(Board::RungValue(0), 0);
  EXPECT_EQ(Board::RungValue(1), 100);
  EXPECT_EQ(Board::RungValue(18), CashLadderPrizes[18]);
  EXPECT_EQ(Board::RungValue(19), 40000);
  EXPECT_EQ(Board::RungValue(25), 40000);
}

TEST_F(BoardTest, ExchangeStartPrizeSurvivesTheFirstLanding) {
  Exchanged = true;
  ExchangeRung = 10;
  ASSERT_TRUE(RunUntil(5));
  EXPECT_EQ(CashLadderPos, 1);
  EXPECT_EQ(WinMeterValue, 1200);
  EXPECT_EQ(Board::StartPrize(), 1200);
  EXPECT_EQ(Log().find("->EntryInit"), std::string::npos);
  ButtonPressed = 6;
  bool ended = false;
  for (int i = 0; i < 10 && !ended; ++i) ended = Board::Update(kDt);
  ASSERT_TRUE(ended);
  EXPECT_EQ(WinValue, 1200);
  EXPECT_EQ(GameMeters().Get(meter::kBoardWinValue), 1200);
  EXPECT_EQ(WinMeterValue, 0);
}

TEST_F(BoardTest, StartPrizeAtTheLimitIsLowered) {
  // 10000 at a limit of 5000 loses 500 while it is at or above the limit.
  Exchanged = true;
  ExchangeRung = 16;
  PayoutLimit = 5000;
  Enter(0);
  Board::Update(kDt);
  EXPECT_EQ(WinMeterValue, 4500);
}

TEST_F(BoardTest, SkillStopBouncesBetweenItsEnds) {
  BoardPosition = 1;  // value 0: home 1, ends 6 and 20
  Enter(21);
  Board::Update(kDt);
  std::vector<int> path;
  for (int i = 0; i < 2000 && path.size() < 32; ++i) {
    const int before = BoardPosition;
    Board::Update(kDt);
    if (BoardPosition != before) path.push_back(BoardPosition);
  }
  const std::vector<int> expected = {2,  3,  4,  5,  6,  5,  4,  3,  2,  1,  24, 23, 22, 21, 20, 21,
                                     22, 23, 24, 1,  2,  3,  4,  5,  6,  5,  4,  3,  2,  1,  24, 23};
  EXPECT_EQ(path, expected);
  // Stop on 23 (below the end at 20 from home 1): the walker goes -1 from 1.
  while (BoardPosition != 22) Board::Update(kDt);
  ButtonPressed = 8;
  Board::Update(kDt);
  EXPECT_EQ(Board::State(), 22);
  const int stopped = BoardPosition;
  std::vector<int> walk;
  for (int i = 0; i < 500 && Board::State() != 4; ++i) {
    Board::Update(kDt);
  }
  EXPECT_EQ(Board::State(), 4);
  EXPECT_EQ(BoardPosition, stopped);
}

TEST_F(BoardTest, WalkerDirection) {
  const struct {
    int square;  // the skill-stop square the player stands on
    int stopAt;
    int firstStep;
  } cases[] = {{1, 5, 2}, {1, 22, 24}, {7, 10, 8}, {7, 3, 6}, {19, 24, 20}, {19, 16, 18}};
  for (const auto& c : cases) {
    Board::ResetForTest();
    BoardPosition = static_cast<int16_t>(c.square);
    Enter(21);
    Board::Update(kDt);
    for (int i = 0; i < 5000 && BoardPosition != c.stopAt; ++i) Board::Update(kDt);
    ASSERT_EQ(BoardPosition, c.stopAt);
    ButtonPressed = 8;
    Board::Update(kDt);  // to state 22
    Board::Update(kDt);  // its entry
    for (int i = 0; i < 50; ++i) Board::Update(kDt);  // the 0.5 s
    // The walker's first lamp after home.
    EXPECT_TRUE(IsLampLit(static_cast<uint16_t>(LampGroup::LampId(BoardPathLamps, c.firstStep, 0))))
        << c.square << "->" << c.stopAt;
    for (int i = 0; i < 500 && Board::State() != 4; ++i) Board::Update(kDt);
    EXPECT_EQ(BoardPosition, c.stopAt);
  }
}

TEST_F(BoardTest, PrizePursePicksItsLadderAndSteps) {
  const struct {
    int cash, feature, purse;
    std::vector<int> draws;
    int cashAfter, featureAfter;
  } cases[] = {
      // Cash ladder (draw 600 is not below 500): the fewest rungs that reach
      // rung 5's 500 + 200.
      {5, 5, 200, {600}, 7, 5},
      // Feature ladder (feature behind cash): k from 0, +1 by the 50/50
      // draw, then up to the first prize that reaches the target (position
      // 4, 800 at 50p).
      {5, 2, 200, {10}, 5, 4},
      // Cash positions read above 19 as 19: stops at the top.
      {18, 12, 100000, {}, 19, 12},
      // Feature positions read above 12 as 12: stops at the top.
      {15, 11, 100000, {10}, 15, 12},
  };
  for (const auto& c : cases) {
    Board::ResetForTest();
    CurrentFeature = -1;
    CashLadderPos = c.cash;
    FeatureLadderPos = c.feature;
    PurseAmount = c.purse;
    ScriptedDraws draws(c.draws);
    Enter(15);
    for (int i = 0; i < 3000 && Board::State() != 5; ++i) Board::Update(kDt);
    EXPECT_EQ(Board::State(), 5);
    EXPECT_EQ(CashLadderPos, c.cashAfter) << c.cash << "/" << c.feature;
    EXPECT_EQ(FeatureLadderPos, c.featureAfter) << c.cash << "/" << c.feature;
  }
}

TEST_F(BoardTest, LowBlowOnTheFirstMoveToSquareSix) {
  // A hi-lo stop showing 4 takes the player from square 2 to 6.
  int stop = -1;
  for (int s = 0; s < kHiloStops; ++s) {
    if (SymbolStrips[kHiloReel][s] == 4) stop = s;
  }
  ASSERT_GE(stop, 0);
  CurrentStops[kHiloReel] = static_cast<uint16_t>(stop);
  BoardPosition = 2;
  LowBlowPending = 1;
  Enter(9);
  ASSERT_TRUE(RunUntil(26, 2000));
  EXPECT_EQ(BoardPosition, 6);
  EXPECT_EQ(LowBlowPending, 0);
  ASSERT_TRUE(RunUntil(5, 400));
  // The next special square is handled normally.
  Enter(4);
  Board::Update(kDt);
  Board::Update(kDt);
  EXPECT_EQ(Board::State(), 28);
}

TEST_F(BoardTest, TitleShotPressWhileTheResultIsShown) {
  // Within budget, not released: 10 < 60 draws CONTINUE (2); the first text
  // shown is 2, the result itself.
  BoardPosition = 6;
  LowBlowPending = 0;
  ScriptedDraws draws({10, 2});
  Enter(28);
  Board::Update(kDt);
  EXPECT_EQ(TitleShotResult, 2);
  EXPECT_EQ(Shown(), "    CARRY ON    ");
  EXPECT_TRUE(IsButtonVisible(9));
  EXPECT_TRUE(IsButtonLampOn(9));
  Board::Pressed(9);
  Board::Update(kDt);
  EXPECT_EQ(Board::State(), 29);
  Board::Update(kDt);
  EXPECT_EQ(Shown(), "    CONTINUE    ");
  ASSERT_TRUE(RunUntil(5, 400));
}

TEST_F(BoardTest, TitleShotPressOnAnotherTextStopsOnTheResultAtTheNextStep) {
  BoardPosition = 6;
  LowBlowPending = 0;
  BoardOverBudget = true;  // KNOCKED OUT
  ScriptedDraws draws({0});
  Enter(28);
  Board::Update(kDt);
  EXPECT_EQ(TitleShotResult, 1);
  EXPECT_EQ(Shown(), "  PRIZE PURSE   ");
  Board::Pressed(9);
  Board::Update(kDt);
  EXPECT_EQ(Board::State(), 28);
  for (int i = 0; i < 10 && Board::State() == 28; ++i) Board::Update(kDt);
  EXPECT_EQ(Board::State(), 29);
  WinMeterValue = 300;
  Board::Update(kDt);
  EXPECT_EQ(Board::State(), 27);  // KNOCKED OUT goes out at once
  EXPECT_EQ(WinMeterValue, 0);
}

TEST_F(BoardTest, EndBooksTheWinAndRemovesLeftHandlers) {
  WinMeterValue = 500;
  BoardBudget = 300;
  BoardFromTrail = true;
  SetButtonHandler(9, [](int, int, int) {});
  Enter(34);
  EXPECT_TRUE(Board::Update(kDt));
  EXPECT_EQ(WinValue, 500);
  EXPECT_EQ(GameMeters().Get(362), 500);
  EXPECT_EQ(GameMeters().Get(363), 1);
  EXPECT_EQ(GameMeters().Get(13), 1);
  EXPECT_EQ(GameMeters().Get(21), 1);  // no throws
  EXPECT_EQ(WinMeterValue, 0);
  EXPECT_FALSE(BoardFromTrail);
  EXPECT_EQ(GetButtonHandlerOverride(9), nullptr);
  EXPECT_NE(Log().find("ERROR!! - BT_START Callback set\n"), std::string::npos);
  EXPECT_EQ(Log().find("BT_COLLECT"), std::string::npos);
  EXPECT_EQ(Board::State(), 0);
  // Nothing won: no board win is booked.
  GameMeters().Reset();
  WinValue = 0;
  Enter(34);
  EXPECT_TRUE(Board::Update(kDt));
  EXPECT_EQ(GameMeters().Get(362), 0);
  EXPECT_EQ(GameMeters().Get(363), 0);
}

TEST_F(BoardTest, TakeCashBooksItsMeters) {
  CashLadderPos = 3;
  BoardBudget = 100;
  Enter(10);
  Board::Update(kDt);
  const int rung = CashLadderPrizes[3];
  EXPECT_EQ(WinValue, rung);
  EXPECT_EQ(GameMeters().Get(33), 1);
  EXPECT_EQ(GameMeters().Get(57), rung);
  EXPECT_EQ(GameMeters().Get(41), 1);
  EXPECT_EQ(GameMeters().Get(49), rung - 100);
  EXPECT_EQ(Board::State(), 34);
}

// The out show cut short by its 10 s time-out leaves none of its own lamps
// lit: every lamp it touched is as the game had it before YOU'RE OUT.
TEST_F(BoardTest, OutShowTimeOutGivesTheLampsBack) {
  showNow = 1000;
  SetLampShowClock([] { return showNow; });
  struct ClockBack {
    ~ClockBack() {
      LampShow::Stop(true);
      SetLampShowClock(nullptr);
    }
  } clockBack;
  BoardHearts = 3;
  SetLampOn(40);        // a cash rung
  SetLampFlash(80, 1);  // the square landed on
  struct Seen {
    int state, rate;
  };
  std::vector<Seen> before;
  for (uint16_t id = 1; id <= 125; ++id) {
    const ScreenLamp& lamp = ScreenLampAt(FindScreenLamp(id));
    before.push_back({lamp.state, lamp.rate});
  }
  Enter(27);
  // The show lights its ring block by block down to the touch buttons, then
  // its clock stands still and the time-out ends it.
  for (int i = 0; i < 1000 && !IsLampLit(122); ++i) {
    showNow += 16;
    Board::Update(kDt);
  }
  ASSERT_TRUE(IsLampLit(122)) << "the show reached the TAKE CASH overlay";
  ASSERT_TRUE(IsLampLit(43)) << "and the cash ladder";
  for (int i = 0; i < 2000 && Board::State() == 27; ++i) Board::Update(kDt);
  ASSERT_EQ(Board::State(), 30);
  EXPECT_NE(Log().find("BOARD OUT - SHOW TIME-OUT\n"), std::string::npos);
  for (uint16_t id = 1; id <= 125; ++id) {
    const ScreenLamp& lamp = ScreenLampAt(FindScreenLamp(id));
    EXPECT_EQ(lamp.state, before[id - 1].state) << id;
    EXPECT_EQ(lamp.rate, before[id - 1].rate) << id;
  }
}

// The board parts' one reset leaves no run half done, whatever ran before.
TEST_F(BoardTest, ResetBoardPartsLeavesEveryRunAtItsStart) {
  Enter(5);
  Board::Update(kDt);
  MoneyBelt::Run(kDt);
  for (int i = 0; i < 200; ++i) MoneyBelt::Run(kDt);
  SkillContinue::SetPeriodForTest(0.4f);
  StartRefDecision(kRefGameOver);
  RunRefDecision(kDt);
  Trail::SetAward(3);
  BoardOverBudget = true;
  TopUpBoardBudget();
  ASSERT_FALSE(RunFeature(kDt, 0));
  ASSERT_EQ(Board::State(), 5);
  ASSERT_TRUE(MoneyBelt::Offered());
  ASSERT_NE(RefPickerState(), 0);
  ASSERT_TRUE(BoardBudgetToppedUp());
  ASSERT_EQ(FeatureRunStep(), 1);

  ResetBoardParts();
  EXPECT_EQ(Board::State(), 0);
  EXPECT_EQ(BoardPosition, 2);
  EXPECT_EQ(LowBlowPending, 1);
  EXPECT_EQ(MoneyBelt::State(), 0);
  EXPECT_FALSE(MoneyBelt::Offered());
  EXPECT_EQ(MoneyBelt::Total(), 0);
  EXPECT_FLOAT_EQ(SkillContinue::Period(), 0.065f);
  EXPECT_EQ(SkillContinue::Pos(), 8);
  EXPECT_EQ(SkillContinue::Wins(), 0);
  EXPECT_EQ(RefPickerState(), 0);
  EXPECT_EQ(RefTitleShown(), -1);
  EXPECT_EQ(RefDecision, kRefCarryOn);
  EXPECT_EQ(Trail::State(), 0);
  EXPECT_EQ(Trail::AwardLeft(), 0);
  EXPECT_FALSE(BoardBudgetToppedUp());
  EXPECT_FALSE(BoardOverBudget);
  EXPECT_EQ(FeatureRunStep(), 0);
  EXPECT_EQ(CurrentFeature, -1);
}

TEST_F(BoardTest, StatesAboveTheTableStartTheBoard) {
  Enter(40);
  Board::Update(kDt);
  EXPECT_NE(Log().find("BOARD INIT\n"), std::string::npos);
  EXPECT_EQ(Board::State(), 2);  // not from the trail: straight to the intro
}

}  // namespace
