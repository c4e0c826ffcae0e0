// PICK A BOXER through the runner: the prize table and draw, the hit test, the
// picks by touch and the automatic ones, TAKE IT and LEAVE IT through the
// button table, the single pick timer and the pay-out.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/Sprites.h"
#include "engine/TouchButtons.h"
#include "features/Features.h"
#include "features/PickABoxer.h"
#include "game/FeatureState.h"
#include "game/MainGame.h"
#include "game/Reels.h"
#include "support/FeatureGameFixture.h"
#include "support/ScriptedDraws.h"
#include "support/SeededDraws.h"

namespace {

constexpr int kRow = 7;
constexpr int kTake = 14, kLeave = 15;
constexpr int kPortraitW = 260, kPortraitH = 290;

class PickABoxerTest : public FeatureGameFixture {
 protected:
  void SetUp() override {
    LoadSpriteList(nullptr, 0, 439);
    for (int b = 0; b < kBoxerSlots; ++b) {
      const BoxerSlotPlace p = PickABoxer::SlotPlace(b);
      CreateSprite(134 + b, 1, kPortraitW, kPortraitH, p.x - kPortraitW / 2, p.y - kPortraitH / 2, 0, 0, 1.0f, 1.0f);
    }
    PickABoxer::ResetForTest();
    OpenRow(kRow, {"PickABoxerFeature.wav", "Bonus03.wav", "ParrotTrans.wav", "Collect.wav", "HesOut01.wav",
                   "Correct.wav"});
    RegisterFeatureGames();
  }
  void TearDown() override {
    CloseRow();
    FreeAllSprites();
    PickABoxer::ResetForTest();
  }
  bool UntilState(int state, int limit = 100000) {
    return FramesUntil([state] { return PickABoxer::State() == state; }, limit);
  }
  // A press through the button table's handler, as the touch dispatch makes it.
  static void Press(int button) { ButtonTable[button].handler(button, 0, 0); }
  static int FirstStanding() {
    for (int slot = 0; slot < kBoxerSlots; ++slot)
      if (PickABoxer::BoxerIn(slot) >= 0) return slot;
    return -1;
  }
  static int Standing() {
    int n = 0;
    for (int slot = 0; slot < kBoxerSlots; ++slot) n += PickABoxer::BoxerIn(slot) >= 0 ? 1 : 0;
    return n;
  }
  static void ClickSlot(int slot) { PickABoxer::Click(PickABoxer::SlotPlace(slot).x, PickABoxer::SlotPlace(slot).y); }
  void HoldCollect(bool closed) { cabinet.closed[ButtonTable[kButtonCollect].inputNumber] = closed; }
};

// The 90 prizes, as runs of entries with one value.
TEST_F(PickABoxerTest, PrizeTable) {
  const std::vector<std::pair<int, int>> runs = {
      {4, 100},  {9, 120},  {14, 140}, {19, 160}, {24, 180}, {29, 200}, {34, 220}, {39, 240}, {44, 260},
      {49, 280}, {52, 300}, {53, 340}, {54, 300}, {57, 320}, {58, 360}, {59, 320}, {61, 340}, {62, 300},
      {63, 340}, {64, 380}, {65, 360}, {66, 400}, {67, 320}, {69, 360}, {72, 380}, {73, 340}, {74, 380},
      {75, 360}, {79, 400}, {80, 500}, {81, 600}, {82, 700}, {83, 800}, {84, 900}, {85, 1000}, {86, 2000},
      {87, 3000}, {88, 4000}, {89, 5000}};
  int entry = 0;
  for (const auto& [last, value] : runs)
    for (; entry <= last; ++entry) EXPECT_EQ(PickABoxer::PrizeValue(entry), value) << entry;
  EXPECT_EQ(entry, kBoxerPrizeCount);
}

// a is drawn once per prize; an entry below 500 is drawn again one time in ten.
TEST_F(PickABoxerTest, PrizeDrawWithScriptedDraws) {
  struct Case {
    std::vector<int> draws;
    uint32_t prize;
    int taken;
  };
  const Case cases[] = {
      {{500, 0, 50}, 100, 3},          // kept: the redraw roll is 10 or above
      {{500, 79, 10}, 400, 3},         // the edge of the redraw roll
      {{500, 0, 9, 30, 99}, 220, 5},   // redrawn once, a not drawn again
      {{199, 89}, 5000, 2},            // a big prize: no redraw roll
      {{0, 80}, 500, 2},
      {{199, 53, 99}, 340, 3},
  };
  for (const Case& c : cases) {
    ScriptedDraws script(c.draws);
    PickABoxer::DrawPrize();
    EXPECT_EQ(PickABoxer::Prize(), c.prize) << c.draws[0] << " " << c.draws[1];
    EXPECT_EQ(script.Taken(), c.taken) << c.draws[0] << " " << c.draws[1];
  }
  // Over many real draws every prize is a table value; the big ones come only
  // with a below 200 and then as one entry in nine (about 2 %).
  SeedGameDraws(26);
  std::set<int> values;
  for (int entry = 0; entry < kBoxerPrizeCount; ++entry) values.insert(PickABoxer::PrizeValue(entry));
  int big = 0;
  for (int i = 0; i < 2000; ++i) {
    PickABoxer::DrawPrize();
    EXPECT_EQ(values.count(static_cast<int>(PickABoxer::Prize())), 1u);
    big += PickABoxer::Prize() >= 500 ? 1 : 0;
  }
  EXPECT_GT(big, 10);
  EXPECT_LT(big, 120);
}

// The shuffle deals a permutation; each hit rectangle is the portrait's size
// centred on its slot, edges included; outside every portrait or on an
// emptied slot nothing is picked.
TEST_F(PickABoxerTest, ShuffleAndHitTest) {
  ScriptedDraws script({500, 50, 50, 3, 0, 7, 1, 2, 0, 3, 1, 0, 0});
  ASSERT_TRUE(UntilState(1));
  EXPECT_EQ(script.Taken(), 13);
  const std::vector<int> expected = {3, 0, 9, 2, 5, 1, 8, 6, 4, 7};
  for (int slot = 0; slot < kBoxerSlots; ++slot) EXPECT_EQ(PickABoxer::BoxerIn(slot), expected[slot]) << slot;
  const BoxerHitRect r = PickABoxer::HitRect(0);
  EXPECT_EQ(r.left, 190);
  EXPECT_EQ(r.top, 255);
  EXPECT_EQ(r.right, 450);
  EXPECT_EQ(r.bottom, 545);
  EXPECT_EQ(PickABoxer::HitRect(9).left, 1470);
  EXPECT_EQ(PickABoxer::HitRect(9).bottom, 869);

  struct Hit {
    int x, y, slot;
  };
  const Hit hits[] = {{190, 255, 0},  {450, 545, 0},  {189, 400, -1}, {451, 400, -1}, {320, 254, -1},
                      {320, 546, -1}, {510, 579, 6},  {1730, 869, 9}, {1731, 869, -1}, {960, 562, -1},
                      {0, 0, -1},     {1919, 1079, -1}};
  for (const Hit& h : hits) EXPECT_EQ(PickABoxer::SlotAt(h.x, h.y), h.slot) << h.x << "," << h.y;
  // An emptied slot takes no touch.
  PickABoxer::EmptySlotForTest(4);
  ClickSlot(4);
  EXPECT_EQ(PickABoxer::Pick(), -1);
  // A pick stands: a second touch does not move it.
  ClickSlot(2);
  ClickSlot(3);
  EXPECT_EQ(PickABoxer::Pick(), 2);
}

// Touch a boxer, see "3.00" at its slot and then at the bottom centre, TAKE IT
// through the button table: the feature pays 3.00 and gives the screen back.
TEST_F(PickABoxerTest, TakeItPaysTheAmount) {
  ScriptedDraws script({500, 50, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_TRUE(UntilState(1));
  EXPECT_FALSE(IsMainScreenShown());
  EXPECT_FALSE(IsButtonVisible(kTake));
  // Buttons that are not lit take no press.
  Press(kTake);
  EXPECT_EQ(PickABoxer::Pick(), -1);
  ClickSlot(2);
  ASSERT_TRUE(UntilState(2));
  EXPECT_EQ(WinMeterValue, 300);
  EXPECT_TRUE(IsButtonLampOn(kButtonCollect));
  Frame();
  EXPECT_STREQ(PickABoxer::AmountText(), "3.00");
  EXPECT_EQ(PickABoxer::RevealSprite(), 134 + 2);
  EXPECT_EQ(PickABoxer::BoxerIn(2), -1);
  EXPECT_EQ(PickABoxer::BoxersLeft(), 9);
  EXPECT_FALSE(PickABoxer::BottomTextShown());
  EXPECT_EQ(PickABoxer::AmountY(), 400 - 40);
  ASSERT_TRUE(FramesUntil([] { return PickABoxer::BottomTextShown(); }));
  EXPECT_EQ(PickABoxer::State(), 3);
  ASSERT_TRUE(UntilState(4));
  Frame();
  EXPECT_TRUE(IsButtonVisible(kTake));
  EXPECT_TRUE(IsButtonLampOn(kTake));
  EXPECT_EQ(ButtonTable[kTake].lampState, kLampFlash | 3);
  EXPECT_EQ(ButtonTable[kLeave].lampState, kLampFlash | kLampInvert | 3);
  Press(kTake);
  EXPECT_TRUE(ButtonTable[kTake].pressed);
  Frame();
  EXPECT_EQ(PickABoxer::State(), 5);
  EXPECT_EQ(ButtonTable[kTake].lampState, kLampOn);
  EXPECT_FALSE(IsButtonLampOn(kLeave));
  ASSERT_TRUE(PlayToEnd());
  EXPECT_EQ(WinValue, 300);
  EXPECT_EQ(Meter(186), 300);
  EXPECT_EQ(PickABoxer::State(), 0);
  EXPECT_EQ(Standing(), 0);
  EXPECT_TRUE(IsMainScreenShown());
  ExpectButtonsReleased({kTake, kLeave});
}

// Nine LEAVEs: after the tenth reveal no question is asked and the tenth
// amount is paid.
TEST_F(PickABoxerTest, NineLeavesThenTheTenthPays) {
  SeedGameDraws(7);
  uint32_t last = 0;
  for (int round = 1; round <= kBoxerSlots; ++round) {
    ASSERT_TRUE(UntilState(1)) << round;
    Frame();
    EXPECT_EQ(Standing(), kBoxerSlots + 1 - round);
    last = PickABoxer::Prize();
    ClickSlot(FirstStanding());
    ASSERT_TRUE(UntilState(3)) << round;
    EXPECT_EQ(WinMeterValue, static_cast<int32_t>(last));
    if (round == kBoxerSlots) break;
    ASSERT_TRUE(UntilState(4)) << round;
    Frame();
    Press(kLeave);
    Frame();
    EXPECT_EQ(PickABoxer::Pick(), 0);
  }
  bool asked = false;
  for (int i = 0; i < 100000 && !Frame(); ++i) asked = asked || PickABoxer::State() == 4;
  EXPECT_FALSE(asked);
  EXPECT_EQ(WinValue, static_cast<int32_t>(last));
  EXPECT_EQ(Meter(170), 1);
}

// One pick timer: 30 s for the first pick; 20 s from entering take-or-leave,
// which a time-out answers with LEAVE; the next pick then comes at once.
TEST_F(PickABoxerTest, TimeOutsShareOnePickTimer) {
  SeedGameDraws(11);
  ASSERT_TRUE(UntilState(1));
  int frames = 0;
  while (PickABoxer::State() == 1 && frames < 4000) {
    Frame();
    ++frames;
  }
  EXPECT_NEAR(frames * kDt, 30.0f, 0.05f);
  EXPECT_LT(PickABoxer::Pick(), 3);  // the automatic pick: slot 0, 1 or 2
  ASSERT_TRUE(UntilState(4));
  frames = 0;
  while (PickABoxer::State() == 4 && frames < 4000) {
    Frame();
    ++frames;
  }
  EXPECT_NEAR(frames * kDt, 20.0f, 0.05f);
  EXPECT_EQ(PickABoxer::Pick(), 0);  // left
  ASSERT_TRUE(UntilState(1));
  Frame();
  EXPECT_EQ(PickABoxer::State(), 2);

  // A LEAVE 5 s into the question leaves 15 s for the next pick.
  ASSERT_TRUE(UntilState(4));
  for (int i = 0; i < 500; ++i) Frame();
  Press(kLeave);
  ASSERT_TRUE(UntilState(1));
  EXPECT_NEAR(PickABoxer::PickTimeLeft(), 15.0f, 0.05f);
  frames = 0;
  while (PickABoxer::State() == 1 && frames < 4000) {
    Frame();
    ++frames;
  }
  EXPECT_NEAR(frames * kDt, 15.0f, 0.05f);
}

// COLLECT's own input and the board's COLLECT press pick automatically, by
// the auto counter; a pick of an emptied slot shows no portrait and pays.
TEST_F(PickABoxerTest, AutomaticPicks) {
  SeedGameDraws(3);
  ASSERT_TRUE(UntilState(1));
  Frame();
  EXPECT_EQ(PickABoxer::AutoCounter(), 0);
  ClickSlot(0);  // slot 0 emptied by touch
  ASSERT_TRUE(UntilState(4));
  Frame();
  Press(kLeave);
  ASSERT_TRUE(UntilState(1));
  HoldCollect(true);
  Frame();
  HoldCollect(false);
  EXPECT_EQ(PickABoxer::Pick(), 0);
  const uint32_t prize = PickABoxer::Prize();
  Frame();
  EXPECT_EQ(PickABoxer::RevealSprite(), -1);
  EXPECT_EQ(PickABoxer::BoxersLeft(), 8);
  EXPECT_EQ(Standing(), 9);
  ASSERT_TRUE(UntilState(4));
  Frame();
  Press(kLeave);
  ASSERT_TRUE(UntilState(1));
  // The auto counter steps every 1.5 s; the board's COLLECT takes its slot.
  Frame();
  const int counter = PickABoxer::AutoCounter();
  for (int i = 0; i < 140; ++i) Frame();
  EXPECT_EQ(PickABoxer::AutoCounter(), counter);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(PickABoxer::AutoCounter(), (counter + 1) % 3);
  ButtonPressed = 6;
  Frame();
  EXPECT_EQ(PickABoxer::Pick(), (counter + 1) % 3);
  ASSERT_TRUE(UntilState(4));
  Frame();
  Press(kTake);
  ASSERT_TRUE(PlayToEnd());
  EXPECT_GT(prize, 0u);
  EXPECT_EQ(WinValue, static_cast<int32_t>(PickABoxer::Prize()));
}

}  // namespace
