// Holds as the player works them: HOLD and CANCEL presses, the hold lamps and
// the reel-window lamps, a stake change, and the trail and hearts counts.
#include "support/HoldsFixture.h"
#include "support/ScriptedDraws.h"

namespace {

// --- Presses and lamps ---------------------------------------------------------------

class HoldPressTest : public HoldsTest {
 protected:
  void Offered() {
    HoldsOffered = true;
    SetSavedHoldOfferForTest(true);
    HoldLamps(true);
  }
  static LampState Lamp(int button) { return ButtonTable[button].lampState; }
  static constexpr LampState kFlash4 = 8 + 4;
};

TEST_F(HoldPressTest, AHoldGoesSteadyAndLightsCancelUntilCancelled) {
  GameState.Goto(WAITSTART);
  Offered();
  for (int b = kButtonHold1; b < kButtonHold1 + 4; ++b) EXPECT_EQ(Lamp(b), kFlash4) << b;
  EXPECT_FALSE(IsButtonLampOn(kButtonCollect));

  OnHoldButton(kButtonHold1 + 1, 0, 0);
  EXPECT_EQ(HoldButtonMask(), 0b10);
  EXPECT_EQ(Flags(), (std::vector<int>{0, 1, 0, 0}));
  EXPECT_EQ(Lamp(kButtonHold1 + 1), 1);
  EXPECT_EQ(Lamp(kButtonHold1), kFlash4);
  EXPECT_TRUE(IsButtonLampOn(kButtonCollect));
  EXPECT_TRUE(IsReelHeld(1));
  EXPECT_TRUE(AnyReelUnheld());

  // A second press neither releases the reel nor changes anything.
  OnHoldButton(kButtonHold1 + 1, 0, 0);
  EXPECT_EQ(HoldButtonMask(), 0b10);
  EXPECT_EQ(Lamp(kButtonHold1 + 1), 1);

  // COLLECT is CANCEL in WAIT START.
  OnCollectButton(kButtonCollect, 0, 0);
  EXPECT_TRUE(GameState.Is(WAITSTART));
  EXPECT_EQ(cabinet.payouts, 0);
  EXPECT_EQ(HoldButtonMask(), 0);
  EXPECT_EQ(Flags(), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(Lamp(kButtonHold1 + 1), kFlash4);
  EXPECT_FALSE(IsButtonLampOn(kButtonCollect));
}

// A reel held in one game is not held in the next game's offer: its HOLD
// flashes again, CANCEL is dark, and a touch holds it as the first did.
TEST_F(HoldPressTest, TheNextOfferStartsWithNoReelHeld) {
  GameState.Goto(WAITSTART);
  Offered();
  OnHoldButton(kButtonHold1, 0, 0);
  ASSERT_EQ(Lamp(kButtonHold1), 1);

  Show({Cell{9, 0}, Cell{4, 0}, Cell{3, 0}, Cell{4, 0}});  // no pair, no win, no marks
  {
    // Rolled, offered by the offer table, no trail hold, no hearts hold.
    ScriptedDraws draws({10, 0, 99, 999});
    PlanHoldOffer();
  }
  ASSERT_TRUE(HoldsOffered);
  HoldLampsRefresh();
  EXPECT_EQ(HoldButtonMask(), 0);
  EXPECT_EQ(Flags(), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_FALSE(IsReelHeld(0));
  for (int b = kButtonHold1; b < kButtonHold1 + 4; ++b) EXPECT_EQ(Lamp(b), kFlash4) << b;
  EXPECT_FALSE(IsButtonLampOn(kButtonCollect));

  OnHoldButton(kButtonHold1, 0, 0);
  EXPECT_EQ(HoldButtonMask(), 0b1);
  EXPECT_EQ(Flags(), (std::vector<int>{1, 0, 0, 0}));
  EXPECT_EQ(Lamp(kButtonHold1), 1);
  EXPECT_TRUE(IsButtonLampOn(kButtonCollect));
}

// Autoplay's holds show as a touch's do, and CANCEL releases them.
TEST_F(HoldPressTest, SuggestedHoldsLightTheirButtonsSteady) {
  GameState.Goto(WAITSTART);
  Offered();
  HoldFlags[1] = HoldFlags[3] = 1;
  HoldSuggestedReels();
  HoldLampsRefresh();
  EXPECT_EQ(HoldButtonMask(), 0b1010);
  EXPECT_EQ(Flags(), (std::vector<int>{0, 1, 0, 1}));
  for (int r = 0; r < 4; ++r) EXPECT_EQ(Lamp(kButtonHold1 + r), r % 2 ? 1 : kFlash4) << r;
  EXPECT_TRUE(IsButtonLampOn(kButtonCollect));
  HoldPress(kButtonCollect);
  EXPECT_EQ(HoldButtonMask(), 0);
  EXPECT_EQ(Flags(), (std::vector<int>{0, 0, 0, 0}));
}

// Reel-window lamps 1-12 run down the reels' columns (reel n: 3n+1 to 3n+3,
// its win-line cell the middle one). A held reel's top and bottom cells go
// dark; CANCEL lights every cell again.
TEST_F(HoldPressTest, AHeldReelShowsOnlyItsWinLineCell) {
  InitScreenLamps();
  ReelWindowLampsOn();
  Offered();
  HoldPress(kButtonHold1 + 2);
  for (int lamp = 1; lamp <= 12; ++lamp) {
    const bool dark = lamp == 7 || lamp == 9;
    EXPECT_EQ(IsLampLit(static_cast<uint16_t>(lamp)), !dark) << "lamp " << lamp;
  }
  HoldPress(kButtonCollect);
  for (int lamp = 1; lamp <= 12; ++lamp) EXPECT_TRUE(IsLampLit(static_cast<uint16_t>(lamp))) << "lamp " << lamp;
}

TEST_F(HoldPressTest, CancelWithNothingHeldLeavesTheOfferStanding) {
  Offered();
  HoldPress(kButtonCollect);
  EXPECT_EQ(HoldButtonMask(), 0);
  EXPECT_EQ(Flags(), (std::vector<int>{0, 0, 0, 0}));
  for (int b = kButtonHold1; b < kButtonHold1 + 4; ++b) EXPECT_EQ(Lamp(b), kFlash4) << b;
  EXPECT_FALSE(IsButtonLampOn(kButtonCollect));
}

TEST_F(HoldPressTest, AllFourHeld) {
  Offered();
  for (int b = kButtonHold1; b < kButtonHold1 + 4; ++b) HoldPress(b);
  EXPECT_EQ(HoldButtonMask(), 0b1111);
  EXPECT_FALSE(AnyReelUnheld());
  EXPECT_EQ(HeldSymbolRun(), 0);  // more than three held
}

TEST_F(HoldPressTest, WithoutAnOfferTheButtonsStayDarkAndPressesDoNothing) {
  GameState.Goto(WAITSTART);
  ClearHoldsIfNotOffered();
  for (int b = kButtonHold1; b < kButtonHold1 + 4; ++b) EXPECT_FALSE(IsButtonLampOn(b));
  OnHoldButton(kButtonHold1, 0, 0);
  EXPECT_EQ(HoldButtonMask(), 0);
  EXPECT_FALSE(IsAnyReelHeld());
  HoldLamps(true);  // nothing offered: stays dark
  EXPECT_FALSE(IsButtonLampOn(kButtonHold1));
}

TEST_F(HoldPressTest, AStakeChangeWithdrawsTheOfferAndChangingBackRestoresIt) {
  GameState.Goto(WAITSTART);
  Offered();
  HoldPress(kButtonHold1 + 2);
  NextStake();  // 50p -> 100p
  EXPECT_EQ(cabinet.StakeGet(), 100);
  EXPECT_FALSE(HoldsOffered);
  EXPECT_EQ(HoldButtonMask(), 0);
  EXPECT_EQ(Flags(), (std::vector<int>{0, 0, 0, 0}));
  for (int b = kButtonHold1; b < kButtonHold1 + 4; ++b) EXPECT_FALSE(IsButtonLampOn(b));
  HoldLampsRefresh();
  EXPECT_FALSE(IsButtonLampOn(kButtonHold1));
  NextStake();  // 200p
  NextStake();  // 25p
  NextStake();  // back to 50p
  EXPECT_EQ(cabinet.StakeGet(), 50);
  EXPECT_TRUE(HoldsOffered);
  for (int b = kButtonHold1; b < kButtonHold1 + 4; ++b) EXPECT_EQ(Lamp(b), kFlash4) << b;
  HoldLampsRefresh();
  EXPECT_EQ(Lamp(kButtonHold1), kFlash4);
}

TEST_F(HoldsTest, TrailAndHeartsHoldCounts) {
  TrailHeld = true;
  TrailPosition = 8;
  TrailHoldCount();
  TrailHoldCount();
  EXPECT_EQ(TrailHeldGameCount(), 2);
  TrailPosition = 7;
  TrailHoldCount();
  EXPECT_EQ(TrailHeldGameCount(), 0);

  HeartsHeld = true;
  HeartsHoldCount();  // hearts 0: meter 766 counts as the total and as count 0
  EXPECT_EQ(Meter(meter::kHeartsHeld), 2);
  EXPECT_EQ(HeartsHeldGameCount(), 0);
  HeartsHeld = false;
  HeartsHoldCount();
  EXPECT_EQ(Meter(meter::kHeartsHeld), 2);
}

}  // namespace
