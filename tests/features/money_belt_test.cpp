// MONEY BELT: belts that always end and keep every three neighbours within
// the limits, the rest position (also across the ring's wrap), the sum built
// on the display cell by cell, START's offer and the prizes it pays.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "features/MoneyBelt.h"
#include "support/BoardFixture.h"
#include "support/ScriptedDraws.h"
#include "support/SeededDraws.h"

namespace {

// The belt's text as the feature builds it: six characters per value, the
// whole pounds behind the pound sign.
void WriteBeltText(const int32_t* belt) {
  std::string text;
  for (int i = 0; i < kMoneyBeltValues; ++i) {
    char value[16];
    std::snprintf(value, sizeof value, "  %c%d  ", '\xA3', belt[i] / 100);
    text += std::string(value).substr(0, 6);
  }
  std::snprintf(MoneyBeltText, sizeof MoneyBeltText, "%s", text.c_str());
}

class MoneyBeltTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    MoneyBeltState = StateVar();
  }
  void TearDown() override {
    MoneyBeltState = StateVar();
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
  static void SetBelt(const int32_t (&v)[kMoneyBeltValues]) {
    for (int i = 0; i < kMoneyBeltValues; ++i) MoneyBeltValues[i] = v[i];
  }
  bool RunUntil(int state, int frames = 20000) {
    for (int i = 0; i < frames && !MoneyBeltState.Is(state); ++i) MoneyBelt::Run(kDt);
    return MoneyBeltState.Is(state);
  }
};

TEST_F(MoneyBeltTest, BeltsEndWithEveryThreeNeighboursWithinTheTests) {
  SeedGameDraws(107);
  for (int released = 0; released <= 1; ++released) {
    SetReleased(released != 0);
    for (int belt = 0; belt < 50000; ++belt) {
      MoneyBelt::Generate();
      for (int i = 0; i < kMoneyBeltValues; ++i) {
        const int32_t sum = MoneyBeltValues[i] + MoneyBeltValues[(i + 1) % 20] + MoneyBeltValues[(i + 2) % 20];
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
  SetBelt(belt);
  // The text of this belt, and the scroll moved on so that the rest (value
  // 2's pound sign two characters ahead) comes with value 19 first.
  WriteBeltText(belt);
  MoneyBeltPos = 116;
  ASSERT_TRUE(RunUntil(4));
  EXPECT_EQ(MoneyBeltFirst, 19);
  EXPECT_EQ(MoneyBeltTotal, 400 + 300 + 100);
  EXPECT_EQ(Cells(), "L4    L3    L1  ");
  ASSERT_TRUE(RunUntil(0));
  EXPECT_EQ(WinValue, 800);
}

TEST_F(MoneyBeltTest, TheSumIsBuiltCellByCell) {
  FastMode = true;
  MoneyBelt::Run(kDt);
  const int32_t belt[kMoneyBeltValues] = {100, 300, 100, 100, 100, 100, 100, 100, 100, 100,
                                          100, 100, 100, 100, 100, 100, 100, 100, 100, 100};
  SetBelt(belt);
  WriteBeltText(belt);
  MoneyBeltPos = 2;  // rests with value 0 first
  ASSERT_TRUE(RunUntil(4));
  EXPECT_EQ(MoneyBeltFirst, 0);
  EXPECT_EQ(Cells(), "L1    L3    L1  ");
  std::vector<std::string> shown;
  while (!MoneyBeltState.Is(6)) {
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
  EXPECT_FALSE(MoneyBeltOffered);
  MoneyBeltStartHook(9, 0, 0);
  EXPECT_FALSE(MoneyBeltStopped);
  for (int i = 0; i < 30 && !MoneyBeltOffered; ++i) MoneyBelt::Run(kDt);
  EXPECT_TRUE(MoneyBeltOffered);
  EXPECT_TRUE(IsButtonLampOn(9));
  MoneyBeltStartHook(9, 0, 0);
  EXPECT_TRUE(MoneyBeltStopped);
  MoneyBelt::Run(kDt);
  EXPECT_TRUE(MoneyBeltState.Is(2));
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
  while (MoneyBeltState.Is(1) && frames < 5000) {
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
  for (int32_t v : MoneyBeltValues) EXPECT_LE(v, 2500);
  int32_t worst = 0;
  for (int i = 0; i < 20; ++i)
    worst = std::max(worst, MoneyBeltValues[i] + MoneyBeltValues[(i + 1) % 20] + MoneyBeltValues[(i + 2) % 20]);
  EXPECT_LE(worst, 2500);
  EXPECT_NE(Log().find("MONEY BELT - BELT DRAWN AGAIN\n"), std::string::npos);
}

}  // namespace
