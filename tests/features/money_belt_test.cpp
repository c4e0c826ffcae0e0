// MONEY BELT: belts that always end and keep every three neighbours within
// the limits, the rest position (also across the ring's wrap), the sum built
// on the display cell by cell, START's offer and the prizes it pays.
#include <algorithm>
#include <string>
#include <vector>

#include "features/MoneyBelt.h"
#include "support/BoardFixture.h"
#include "support/ScriptedDraws.h"
#include "support/SeededDraws.h"

namespace {

class MoneyBeltTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    MoneyBelt::ResetForTest();
  }
  void TearDown() override {
    MoneyBelt::ResetForTest();
    FastMode = false;
    SetReleased(false);
    BoardFixture::TearDown();
  }
  // The cells: the pound sign as 'L', a lit dot as '.' after its cell.
  static std::string Cells() {
    std::string s;
    for (int i = 0; i < 16; ++i) {
      const uint8_t c = GameAlphaDisplay.cells ? GameAlphaDisplay.cells[i] : 0;
      if (c == 0xA3) {
        s += 'L';
        continue;
      }
      s += c == 0 ? ' ' : static_cast<char>(c & 0x7F);
      if (c & 0x80) s += '.';
    }
    return s;
  }
  bool RunUntil(int state, int frames = 20000) {
    for (int i = 0; i < frames && MoneyBelt::State() != state; ++i) MoneyBelt::Run(kDt);
    return MoneyBelt::State() == state;
  }
};

TEST_F(MoneyBeltTest, BeltsEndWithEveryThreeNeighboursWithinTheTests) {
  SeedGameDraws(107);
  for (int released = 0; released <= 1; ++released) {
    SetReleased(released != 0);
    for (int belt = 0; belt < 50000; ++belt) {
      MoneyBelt::Generate();
      const int32_t* v = MoneyBelt::Values();
      for (int i = 0; i < kMoneyBeltValues; ++i) {
        const int32_t sum = v[i] + v[(i + 1) % 20] + v[(i + 2) % 20];
        ASSERT_LE(sum, 2500) << belt;
        if (released == 0) {
          ASSERT_LT(sum, PayoutLimit);
          ASSERT_EQ(sum % 100, 0);
          ASSERT_GE(sum, 300);
          ASSERT_LE(sum, 1500);
        }
      }
    }
  }
}

TEST_F(MoneyBeltTest, RestsWithThreeWholeValuesAcrossTheWrap) {
  FastMode = true;  // stops as soon as START is offered
  MoneyBelt::Run(kDt);  // state 0: a fresh belt
  const int32_t belt[kMoneyBeltValues] = {300, 100, 100, 100, 100, 100, 100, 100, 100, 100,
                                          100, 100, 100, 100, 100, 100, 100, 100, 100, 400};
  // This belt, and the scroll moved on so that the rest (value 2's pound sign
  // two characters ahead) comes with value 19 first.
  MoneyBelt::PlaceForTest(belt, 116);
  ASSERT_TRUE(RunUntil(4));
  EXPECT_EQ(MoneyBelt::First(), 19);
  EXPECT_EQ(MoneyBelt::Total(), 400 + 300 + 100);
  EXPECT_EQ(Cells(), "L4    L3    L1  ");
  ASSERT_TRUE(RunUntil(0));
  EXPECT_EQ(WinValue, 800);
}

TEST_F(MoneyBeltTest, TheSumIsBuiltCellByCell) {
  FastMode = true;
  MoneyBelt::Run(kDt);
  const int32_t belt[kMoneyBeltValues] = {100, 300, 100, 100, 100, 100, 100, 100, 100, 100,
                                          100, 100, 100, 100, 100, 100, 100, 100, 100, 100};
  MoneyBelt::PlaceForTest(belt, 2);  // rests with value 0 first
  ASSERT_TRUE(RunUntil(4));
  EXPECT_EQ(MoneyBelt::First(), 0);
  EXPECT_EQ(Cells(), "L1    L3    L1  ");
  std::vector<std::string> shown;
  while (MoneyBelt::State() != 6) {
    MoneyBelt::Run(kDt);
    if (shown.empty() || shown.back() != Cells()) shown.push_back(Cells());
  }
  const std::vector<std::string> expected = {
      "L1    L3    L1  ", "L1+   L3    L1  ", "L1+  L3    L1   ", "L1+ L3    L1    ",
      "L1+L3    L1     ", "L1+L3+   L1     ", "L1+L3+  L1      ", "L1+L3+ L1       ",
      "L1+L3+L1        ", "L1+L3+L1 =      ", "L1+L3+L1 =     L", "L1+L3+L1 =    L5",
      "L1+L3+L1 =    L5.", "L1+L3+L1 =   L5.0", "L1+L3+L1 =  L5.00", "L1+L3+L1 = L5.00 ",
      "L1+L3+L1 =L5.00  ",
  };
  EXPECT_EQ(shown, expected);
  ASSERT_TRUE(RunUntil(0));
  EXPECT_EQ(WinValue, 500);
  EXPECT_EQ(GameAlphaDisplay.flashMode, 0);
}

TEST_F(MoneyBeltTest, StartIsOfferedAfterFifteenCharacters) {
  MoneyBelt::Run(kDt);
  EXPECT_EQ(GetButtonHandlerOverride(9), MoneyBeltStartHook);
  // START is not lit yet: a press is ignored.
  for (int i = 0; i < 9 * 14; ++i) MoneyBelt::Run(kDt);
  EXPECT_FALSE(MoneyBelt::Offered());
  MoneyBeltStartHook(9, 0, 0);
  EXPECT_FALSE(MoneyBelt::Stopped());
  for (int i = 0; i < 30 && !MoneyBelt::Offered(); ++i) MoneyBelt::Run(kDt);
  EXPECT_TRUE(MoneyBelt::Offered());
  EXPECT_TRUE(IsButtonLampOn(9));
  MoneyBeltStartHook(9, 0, 0);
  EXPECT_TRUE(MoneyBelt::Stopped());
  MoneyBelt::Run(kDt);
  EXPECT_EQ(MoneyBelt::State(), 2);
  MoneyBelt::Run(kDt);
  EXPECT_EQ(GetButtonHandlerOverride(9), nullptr);
  EXPECT_FALSE(IsButtonVisible(9));
  ASSERT_TRUE(RunUntil(0));
  EXPECT_GE(WinValue, 300);
  EXPECT_LE(WinValue, 1500);
  EXPECT_EQ(WinValue % 100, 0);
}

TEST_F(MoneyBeltTest, StopsItselfThirtySecondsAfterTheStart) {
  MoneyBelt::Run(kDt);
  int frames = 0;
  while (MoneyBelt::State() == 1 && frames < 5000) {
    MoneyBelt::Run(kDt);
    ++frames;
  }
  EXPECT_NEAR(frames, 3000, 2);
}

TEST_F(MoneyBeltTest, AHopelessBeltIsDrawnAgainFromItsStart) {
  // Released: every draw a 2500 (value draw 0, bonus draw 0), so no three
  // neighbours can pass; each belt is drawn again, then the smallest belt stands.
  SetReleased(true);
  std::vector<int> zeros(200000, 0);
  ScriptedDraws draws(zeros);
  MoneyBelt::Generate();
  const int32_t* v = MoneyBelt::Values();
  for (int i = 0; i < kMoneyBeltValues; ++i) EXPECT_LE(v[i], 2500);
  int32_t worst = 0;
  for (int i = 0; i < 20; ++i) worst = std::max(worst, v[i] + v[(i + 1) % 20] + v[(i + 2) % 20]);
  EXPECT_LE(worst, 2500);
  EXPECT_NE(Log().find("MONEY BELT - BELT DRAWN AGAIN\n"), std::string::npos);
}

}  // namespace
