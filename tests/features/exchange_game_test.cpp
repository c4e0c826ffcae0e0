// The exchange frame by frame against the fake cabinet, with the real reels,
// lamps and message display: won and lost calls, TAKE, the exchange below and
// from rung 9, the ladder's top, the offers, and the meters each one books.
#include <gtest/gtest.h>

#include <string>

#include "engine/Meters.h"
#include "engine/TouchButtons.h"
#include "features/Exchange.h"
#include "game/AlphaMessages.h"
#include "game/FeatureState.h"
#include "game/Holds.h"
#include "game/LampShow.h"
#include "game/Nvr.h"
#include "game/Pools.h"
#include "game/Reels.h"
#include "game/ScreenLamps.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"
#include "support/GameTestFixture.h"
#include "support/ScriptedDraws.h"

namespace {

constexpr float kDt = 0.01f;
constexpr int kLimit = 4000;

uint64_t fakeClockMs = 0;
uint64_t FakeClock() { return fakeClockMs += 10; }

std::string Shown() {
  std::string s;
  for (int i = 0; i < 16; ++i) {
    const uint8_t c = GameAlphaDisplay.cells ? GameAlphaDisplay.cells[i] : 0;
    s += c == 0 ? ' ' : static_cast<char>(c & 0x7F);
  }
  return s;
}

int P(int rung) { return CashLadderPrizes[rung]; }
int64_t M(int meter) { return GameMeters().Get(static_cast<uint16_t>(meter)); }

class ExchangeGame : public GameTestFixture {
 protected:
  void SetUp() override {
    StartGameParts();
    OpenStakedGame();
    ResetLampShowForTest();
    SetLampShowClock(FakeClock);
    Fresh();
  }
  // Every part the exchange touches back at its start, for the next case.
  void Fresh() {
    ResetStepModelForTest();
    ResetPoolsForTest();
    Nvr = NvrBlock{};
    Nvr.gsln = 7;
    for (uint8_t& f : HoldFlags) f = 0;
    Exchange::ResetForTest();
    WinnerLadder::ResetForTest();
    GameMeters().Reset();
    PayoutLimit = 1000000;  // no steering towards a loss
    SetPoolLevelForTest(PoolStake, 6);
    GetJackpotRecord()->released = 0;
    offers = 0;
    offerShown = false;
  }
  void TearDown() override {
    SetLampShowClock(nullptr);
    CloseReels();
    StopGameParts();
  }
  // The hi-lo reel shows n (the reel carries 1..6 on stops 0..5).
  static void SetHiloNumber(int n) {
    CurrentStops[kHiloReel] = static_cast<uint16_t>(n - 1);
    NextStops[kHiloReel] = CurrentStops[kHiloReel];
  }
  // A win worth rung's prize, the hi-lo at hilo; runs the reveal and the
  // exchange point's draw, and stops at the choice.
  void Begin(int rung, int hilo, int exchangePoint) {
    PrizeTable[1] = P(rung);
    WinIndex = 1;
    WinValue = P(rung);
    SetHiloNumber(hilo);
    Exchange::Reset();
    ASSERT_TRUE(RunUntil(2));
    {
      ScriptedDraws point({exchangePoint - 5});
      EXPECT_FALSE(Exchange::Update(kDt));
    }
    if (rung < CashLadderSize) {
      ASSERT_TRUE(RunToChoice());
    }
  }
  // Runs until the choice has been set up and waits for a press.
  bool RunToChoice() {
    if (!RunUntil(5)) return false;
    Exchange::Update(kDt);
    Frame();
    return Exchange::State() == 5;
  }
  // Runs frames until the exchange stands in state (-1: until done).
  bool RunUntil(int state) {
    for (int frame = 0; frame < kLimit; ++frame) {
      if (state >= 0 && Exchange::State() == state) return true;
      const bool done = Exchange::Update(kDt);
      Frame();
      if (state < 0 && done) return true;
    }
    return false;
  }
  void Frame() {
    if (Shown().find("EXCHANGE NOW") != std::string::npos && !offerShown) ++offers;
    offerShown = Shown().find("EXCHANGE NOW") != std::string::npos;
  }
  // A call that always wins: HIGHER from 1.
  void WinCall() {
    SetHiloNumber(1);
    Exchange::Pressed(5);
    ASSERT_TRUE(RunUntil(9));
  }

  int offers = 0;
  bool offerShown = false;
};

TEST_F(ExchangeGame, WonCallThenTake) {
  Begin(3, 1, 10);
  EXPECT_EQ(ExchangeRung, 3);
  EXPECT_EQ(WinValue, P(3));
  EXPECT_EQ(Nvr.gsln, 0);
  EXPECT_TRUE(IsButtonVisible(5) && IsButtonVisible(2));
  EXPECT_FALSE(IsButtonLampOn(kButtonTransfer));  // the band opens at rung 10
  WinCall();
  EXPECT_EQ(ExchangeRung, 4);
  EXPECT_EQ(WinValue, P(4));
  ASSERT_TRUE(RunToChoice());
  Exchange::Pressed(kButtonTransfer);  // not open below the exchange point
  Exchange::Pressed(kButtonCollect);
  ASSERT_TRUE(RunUntil(-1));
  EXPECT_EQ(Exchange::State(), 15);
  EXPECT_EQ(WinValue, P(4));
  EXPECT_EQ(WinMeterValue, P(4));
  EXPECT_FALSE(Exchanged);
  EXPECT_EQ(M(363 + 3), 1);
  EXPECT_EQ(M(569), P(3));
  EXPECT_EQ(M(462 + 3), 1);
  EXPECT_EQ(M(481 + 3), 1);
  EXPECT_EQ(M(501 + 3), 0);
  EXPECT_EQ(M(402 + 4), 1);
  EXPECT_EQ(M(570), P(4));
  EXPECT_EQ(M(383 + 3) + M(383 + 4), 2);
  EXPECT_EQ(M(521), 1);  // started on 1
  EXPECT_EQ(M(539), 1);  // gambled on 1
  EXPECT_EQ(M(572), 0);
  EXPECT_EQ(M(19), 0);
  EXPECT_FALSE(IsButtonVisible(kButtonCollect));
}

TEST_F(ExchangeGame, LostCallPaysNothing) {
  Begin(5, 3, 10);
  {
    // The hi-lo comes down to 2: HIGHER from 3 loses, and no steering applies.
    ScriptedDraws lose({5});
    Exchange::Pressed(5);
    ASSERT_TRUE(RunUntil(8));
  }
  ASSERT_TRUE(RunUntil(-1));
  EXPECT_EQ(Exchange::NextHiloNumber(), 2);
  EXPECT_EQ(WinValue, 0);
  EXPECT_EQ(ExchangeRung, 0);
  EXPECT_FALSE(Exchanged);
  EXPECT_EQ(M(462 + 5), 1);
  EXPECT_EQ(M(501 + 5), 1);
  EXPECT_EQ(M(481 + 5), 0);
  EXPECT_EQ(M(563 + 1), 1);  // lost, landing on 2
  EXPECT_EQ(M(570), P(5));
  EXPECT_EQ(M(402 + 5), 0);
  EXPECT_EQ(Shown().find("LOSE"), std::string::npos);  // the meters are back
}

TEST_F(ExchangeGame, ExchangeBelowAndFromRungNine) {
  struct Case {
    int rung;
    int bandMeter;
  } cases[] = {{6, 359}, {9, 356}, {11, 356}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rung);
    Fresh();
    Begin(c.rung, 4, 5);
    EXPECT_TRUE(IsButtonLampOn(kButtonTransfer));
    Exchange::Pressed(kButtonTransfer);
    ASSERT_TRUE(RunUntil(-1));
    EXPECT_TRUE(Exchanged);
    EXPECT_EQ(WinValue, 0);
    EXPECT_EQ(ExchangeRung, c.rung);
    EXPECT_EQ(M(19), 1);
    EXPECT_EQ(M(c.bandMeter), 1);
    EXPECT_EQ(M(c.bandMeter == 356 ? 359 : 356), 0);
    EXPECT_EQ(M(423 + c.rung), 1);
    EXPECT_EQ(M(551 + 3), 1);
    EXPECT_EQ(M(570), P(c.rung));
    EXPECT_EQ(M(571), P(c.rung));
    EXPECT_EQ(M(573), P(c.rung));
    EXPECT_EQ(M(572), 1);
    EXPECT_EQ(M(443 + c.rung), 1);
    // Three trail marks stand on the line below rung 9, four from rung 9.
    for (int reel = 0; reel < 3; ++reel) EXPECT_NE(TrailMarkStrips[reel][CurrentStops[reel]], 0) << reel;
    EXPECT_EQ(TrailMarkStrips[3][CurrentStops[3]] != 0, c.rung >= 9);
    EXPECT_EQ(HoldFlags[kHiloReel], 1);
  }
}

TEST_F(ExchangeGame, ReleasedExchangeShowsItsOwnLine) {
  GetJackpotRecord()->released = 1;
  Begin(7, 2, 5);
  Exchange::Pressed(kButtonTransfer);
  ASSERT_TRUE(RunUntil(-1));
  EXPECT_EQ(CurrentStops[0], 1);
  EXPECT_EQ(CurrentStops[1], 14);
  EXPECT_EQ(CurrentStops[2], 3);
  EXPECT_EQ(CurrentStops[3], 13);
}

TEST_F(ExchangeGame, TopOfTheLadderPaysMaxWin) {
  const int top = CashLadderSize;
  Begin(top, 3, 5);
  ASSERT_TRUE(RunUntil(-1));
  EXPECT_EQ(WinValue, MaxWin);
  EXPECT_EQ(WinIndex, top);
  EXPECT_EQ(M(402 + top), 1);
  EXPECT_EQ(M(462 + top), 0);

  Fresh();
  Begin(top - 1, 1, 5);
  WinCall();
  ASSERT_TRUE(RunUntil(-1));
  EXPECT_EQ(ExchangeRung, top);
  EXPECT_EQ(WinValue, MaxWin);
  EXPECT_EQ(M(481 + top - 1), 1);
  EXPECT_EQ(M(402 + top), 1);
  EXPECT_EQ(M(570), P(top));
}

TEST_F(ExchangeGame, AtMostTwoOffersAndTheBandEndsAtEleven) {
  Begin(6, 1, 5);
  for (int rung = 7; rung <= 12; ++rung) {
    WinCall();
    ASSERT_EQ(ExchangeRung, rung);
    ASSERT_TRUE(RunToChoice());
  }
  EXPECT_EQ(offers, 2);  // on entering the band, and on first reaching rung 9
  EXPECT_EQ(M(572), 1);
  EXPECT_FALSE(IsButtonLampOn(kButtonTransfer));
  Exchange::Pressed(kButtonTransfer);  // refused at rung 12
  Exchange::Update(kDt);
  EXPECT_EQ(Exchange::State(), 5);
  Exchange::Pressed(kButtonCollect);
  ASSERT_TRUE(RunUntil(-1));
  EXPECT_EQ(WinValue, P(12));
  EXPECT_FALSE(Exchanged);
  // Climbing to or above the payout limit counts apart; here it stays below.
  EXPECT_EQ(M(317) + M(328), 0);
}

TEST_F(ExchangeGame, EndNumbersRefuseTheirCall) {
  Begin(4, 6, 10);
  EXPECT_FALSE(IsButtonLampOn(5));
  EXPECT_TRUE(IsButtonLampOn(6));
  Exchange::Pressed(5);
  Exchange::Update(kDt);
  EXPECT_EQ(Exchange::State(), 5);
  Exchange::Pressed(6);
  ASSERT_TRUE(RunUntil(9));  // LOWER from 6 always wins
  ASSERT_TRUE(RunToChoice());
  SetHiloNumber(1);
  Exchange::Pressed(6);
  Exchange::Update(kDt);
  EXPECT_EQ(Exchange::State(), 5);
}

TEST_F(ExchangeGame, ClimbToThePayoutLimitIsCounted) {
  PayoutLimit = P(5);
  Begin(4, 1, 10);
  {
    // The next rung reaches the limit: the steering would draw a loss, so
    // script a released jackpot's win instead.
    GetJackpotRecord()->released = 1;
    WinCall();
  }
  ASSERT_TRUE(RunToChoice());
  Exchange::Pressed(kButtonCollect);
  ASSERT_TRUE(RunUntil(-1));
  EXPECT_EQ(WinValue, P(5));
  EXPECT_EQ(M(328), 1);
  EXPECT_EQ(M(317), 0);
}

}  // namespace
