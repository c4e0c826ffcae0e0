// The exchange's gamble logic with scripted draws: which draw the steering
// of a call takes, the fast-mode choice, the bounded draws and the ladder
// rung of a prize.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Meters.h"
#include "features/Exchange.h"
#include "game/Pools.h"
#include "game/Reels.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"
#include "game/StepModel.h"
#include "support/ScriptedDraws.h"
#include "support/TempFolder.h"

namespace {

// Rung prizes copied into CashLadderPrizes in SetUp. A prize maps to the highest rung whose prize
// does not exceed it, so 1199 lands on rung 8 (1000) and 1200 on rung 9.
constexpr int kLadder[19] = {0,    100,  200,  300,  400,  500,  600,   800,   1000, 1200,
                             1500, 2000, 2500, 3000, 4000, 5000, 7500, 10000, 20000};

// The hi-lo reel shows stop + 1; a plan of r + 2 steps moves it back.
int DrawFor(int cur, int next) {
  // The r + 2 steps back cover 2 to 7 steps, which is every offset around the six stops. r = 4 is
  // six steps and comes back to cur. Example: cur 4 is stop 3, and r = 0 moves two back to stop 1,
  // which shows 2.
  for (int r = 0; r < 6; ++r)
    if (WrapStop(cur - 1 - (r + 2), 6) + 1 == next) return r;
  // Reached only for a next outside 1..6, because every number on the reel is some r away.
  return -1;
}

class ExchangeLogic : public ::testing::Test {
 protected:
  // The System folder is made first because Log() reads the trace from System/TraceOutput.txt in
  // the temp folder.
  void SetUp() override {
    std::filesystem::create_directory(folder.File("System"));
    GameLog().ResetRun();
    ResetStepModelForTest();
    ResetPoolsForTest();
    for (int i = 0; i < 19; ++i) CashLadderPrizes[i] = kLadder[i];
    // Tests use these numbers. With a limit of 5000, rung 15 sits at the limit and rung 14's next
    // rung reaches it. With a threshold of 1000, rung 9 (1200) is worth exchanging and rung 7
    // (800) is not.
    PayoutLimit = 5000;
    SimTakeThreshold = 1000;
    PoolStake = 1;
    GameMeters().Reset();
  }
  // Next is set equal to current so that no move is pending before a draw.
  void SetCurrent(int number) {
    CurrentStops[kHiloReel] = static_cast<uint16_t>(number - 1);
    NextStops[kHiloReel] = CurrentStops[kHiloReel];
  }
  void SetLevel(int level) {
    SetPoolLevelForTest(PoolStake, level);
  }
  std::string Log() const { return ReadFileBytes(folder.File("System/TraceOutput.txt")); }

  TempFolder folder;
};

// A hi-lo draw landing on n (from the current number), then plain values.
struct Step {
  // If true, value is a landing number that DrawFor turns into its draw. If false, value is handed
  // to the draws as it stands.
  bool hilo;
  int value;
};
Step H(int n) { return {true, n}; }
Step R(int v) { return {false, v}; }

TEST_F(ExchangeLogic, SteerTakesTheDrawOfTheFirstRuleThatHolds) {
  using Exchange::SteerForm;
  struct Case {
    const char* what;
    bool released;
    int cur, rung, level, limit;
    std::vector<Step> script;
    SteerForm form;
    int next;
  } cases[] = {
      {"released, won, top band", true, 2, 12, 0, 5000, {H(5), R(10), H(6)}, SteerForm::kExtremeWin, 6},
      {"released, won, low rung", true, 2, 3, 0, 5000, {H(5), R(10), R(14), H(3), H(6)}, SteerForm::kExtremeWin, 6},
      {"released, lost, win drawn", true, 4, 3, 0, 5000, {H(2), R(20), R(3), H(3), H(5)}, SteerForm::kWin, 5},
      {"released, at limit, no win", true, 4, 15, 0, 5000, {H(2), R(20), R(15)}, SteerForm::kFirstDraw, 2},
      {"released, no chance", true, 2, 12, 0, 5000, {H(5), R(30), R(30)}, SteerForm::kFirstDraw, 5},
      {"middle number, loss chance", false, 3, 3, 0, 5000, {H(5), R(10), H(2)}, SteerForm::kLoss, 2},
      {"next rung at the limit", false, 3, 14, 5, 5000, {H(5), R(0), H(1)}, SteerForm::kLoss, 1},
      {"middle chance", false, 2, 3, 1, 5000, {H(5), R(5), H(6), H(4)}, SteerForm::kMiddle, 4},
      {"rung after next at the limit", false, 2, 13, 6, 5000, {H(5), R(50), H(3)}, SteerForm::kMiddle, 3},
      {"no keep, rung 8", false, 3, 8, 6, 50000, {H(5), R(50), R(50), R(95), H(1)}, SteerForm::kLoss, 1},
      {"no keep, rung 7", false, 3, 7, 6, 50000, {H(5), R(50), R(50), R(95), H(4)}, SteerForm::kMiddle, 4},
      {"no keep, low rung", false, 3, 3, 6, 50000, {H(5), R(50), R(50), R(95)}, SteerForm::kFirstDraw, 5},
      {"kept", false, 3, 8, 6, 50000, {H(5), R(50), R(50), R(90)}, SteerForm::kFirstDraw, 5},
      {"end number is kept", false, 1, 8, 6, 50000, {H(5), R(50)}, SteerForm::kFirstDraw, 5},
      {"rung 17 reads the top", false, 2, 17, 6, 30000, {H(5), R(50), R(95), H(1)}, SteerForm::kLoss, 1},
      {"lost call stands", false, 4, 8, 0, 5000, {H(2)}, SteerForm::kFirstDraw, 2},
  };
  // Every case rewrites the number, the pool level, the limit and the release, so one case leaves
  // nothing to the next. The call is always HIGHER.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetCurrent(c.cur);
    SetLevel(c.level);
    PayoutLimit = c.limit;
    GetJackpotRecord()->released = c.released ? 1 : 0;
    std::vector<int> values;
    // Built before ScriptedDraws so that the hi-lo values depend on this case's current number.
    for (const Step& s : c.script) values.push_back(s.hilo ? DrawFor(c.cur, s.value) : s.value);
    ScriptedDraws draws(values);
    EXPECT_EQ(Exchange::Steer(Exchange::kHigher, c.rung), c.form);
    EXPECT_EQ(Exchange::NextHiloNumber(), c.next);
    // Equal counts show that Steer took every scripted value and asked for no more.
    EXPECT_EQ(draws.Taken(), draws.Count());
  }
}

TEST_F(ExchangeLogic, FastChoice) {
  struct Case {
    int cur, rung, exchangePoint;
    std::vector<int> script;
    int16_t choice;
  } cases[] = {
      {3, 15, 5, {}, Exchange::kTake},        // at the limit and above the threshold
      {1, 15, 5, {}, Exchange::kHigher},      // an end number is always called
      {6, 16, 5, {}, Exchange::kLower},
      {2, 3, 5, {}, Exchange::kHigher},
      {3, 3, 5, {24}, Exchange::kHigher},
      {4, 3, 5, {24}, Exchange::kLower},
      {3, 9, 5, {25}, Exchange::kExchange},   // worth the threshold, band open
      {4, 9, 10, {25}, Exchange::kTake},      // band not open yet
      {4, 12, 5, {25}, Exchange::kTake},      // above the band
      {3, 7, 5, {60}, Exchange::kTake},       // below the threshold
  };
  // Cases with an empty script show choices made without any draw, such as end numbers and the
  // limit.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cur " << c.cur << " rung " << c.rung);
    SetCurrent(c.cur);
    ScriptedDraws draws(c.script);
    EXPECT_EQ(Exchange::FastChoice(c.rung, c.exchangePoint), c.choice);
    EXPECT_EQ(draws.Taken(), draws.Count());
  }
}

TEST_F(ExchangeLogic, ImpossibleDrawsStopAtTheirBound) {
  // Each draw below asks for an outcome its number cannot give, so it must give up at its bound
  // and log its own name.
  SetCurrent(1);  // HIGHER from 1 always wins
  Exchange::DrawLoss(Exchange::kHigher);
  Exchange::DrawMiddleWin(Exchange::kLower);  // LOWER from 1 can only tie
  SetCurrent(6);
  Exchange::DrawExtremeWin(Exchange::kHigher);
  EXPECT_NE(Log().find("EXCHANGE - DRAW LIMIT - DrawLoss\n"), std::string::npos) << Log();
  EXPECT_NE(Log().find("EXCHANGE - DRAW LIMIT - DrawMiddleWin\n"), std::string::npos);
  EXPECT_NE(Log().find("EXCHANGE - DRAW LIMIT - DrawExtremeWin\n"), std::string::npos);
}

TEST_F(ExchangeLogic, DrawHiloNeverRepeatsAndSetHiloHitsItsNumber) {
  SetCurrent(3);
  {
    // r = 4 is six steps from 3 and lands back on 3, which is refused twice. Then r = 1 moves
    // three back, from stop 2 to stop 5, which shows 6.
    ScriptedDraws draws({4, 4, 1});  // six steps come back to 3: drawn again
    Exchange::DrawHilo();
    EXPECT_EQ(draws.Taken(), 3);
    EXPECT_EQ(Exchange::NextHiloNumber(), 6);
  }
  for (int n = 1; n <= 6; ++n) {
    Exchange::SetHilo(n);
    EXPECT_EQ(Exchange::NextHiloNumber(), n);
  }
  ScriptedDraws one({2});
  // 7 has no stop, so SetHilo takes one plan and stops without a limit line.
  Exchange::SetHilo(7);  // no such number: one plan
  EXPECT_EQ(one.Taken(), 1);
  EXPECT_EQ(Log().find("DRAW LIMIT"), std::string::npos);
}

TEST_F(ExchangeLogic, CallWinsOnATie) {
  SetCurrent(4);
  // Stop 3 shows 4, the same as the current number, and a tie wins either call.
  NextStops[kHiloReel] = 3;
  EXPECT_TRUE(Exchange::CallWins(Exchange::kHigher));
  EXPECT_TRUE(Exchange::CallWins(Exchange::kLower));
  NextStops[kHiloReel] = 4;
  EXPECT_TRUE(Exchange::CallWins(Exchange::kHigher));
  EXPECT_FALSE(Exchange::CallWins(Exchange::kLower));
  // Counted by the current number, not the next: 521 + (4 - 1) = 524.
  Exchange::CountByHilo(521);
  EXPECT_EQ(GameMeters().Get(524), 1);
}

TEST_F(ExchangeLogic, LadderRowForPrize) {
  struct Case {
    int prize;
    int16_t row;
  } cases[] = {{-5, 0}, {0, 0}, {99, 0}, {100, 1}, {150, 1}, {1199, 8}, {1200, 9}, {19999, 17}, {20000, 18}, {99999, 18}};
  for (const Case& c : cases) EXPECT_EQ(LadderRowForPrize(c.prize), c.row) << c.prize;
}

}  // namespace
