// The game's message display: centred printing, flash rates, the idle text
// and the money fields with their caches and refresh flags.
#include <gtest/gtest.h>

#include <string>

#include "game/AlphaMessages.h"
#include "support/GameTestFixture.h"

namespace {

// The 16 cells as text: '_' an empty cell, a lit dot as '.' after its cell.
std::string Shown() {
  std::string s;
  for (int i = 0; i < 16; ++i) {
    const uint8_t c = GameAlphaDisplay.cells ? GameAlphaDisplay.cells[i] : 0;
    s += c == 0 ? '_' : static_cast<char>(c & 0x7F);
    if (c & 0x80) s += '.';
  }
  return s;
}

class AlphaMessages : public GameTestFixture {
 protected:
  void SetUp() override {
    StartGameParts();
    ResetAlphaMessagesForTest();
  }
  void TearDown() override {
    ResetAlphaMessagesForTest();
    StopGameParts();
  }
};

TEST_F(AlphaMessages, IdleTextInCyan) {
  AlphaInit();
  EXPECT_EQ(Shown(), "  KESTREL HOP  _");
  EXPECT_FLOAT_EQ(GameAlphaDisplay.red, 0.0f);
  EXPECT_FLOAT_EQ(GameAlphaDisplay.green, 0.8f);
  EXPECT_FLOAT_EQ(GameAlphaDisplay.blue, 1.0f);
}

TEST_F(AlphaMessages, CentredPrinting) {
  struct Case {
    const char* text;
    std::string shown;
  } cases[] = {
      {"  SECONDS OUT! ", "  SECONDS OUT!  "},
      {"AB.CDEFG", "    AB.CDEFG     "},       // eight characters, seven cells
      {"1,234", "      1,234     "},           // a ',' shares the cell before it as well
      {"", "                "},
      {"      ", "                "},
      {"X", "       X        "},
      {"ABCDEFGHIJKLMNOPQ", "QBCDEFGHIJKLMNOP"},  // 17 cells: the 17th wraps to cell 0
      {"ABCDEFGHIJKLMNOPQR", "PQRCDEFGHIJKLMNO"},  // one blank in front
      {"ABCDEFGHIJKLMNOPQRST", "OPQRST FGHIJKLMN"},  // two in front, one behind
  };
  for (const Case& c : cases) {
    ResetAlphaMessagesForTest();
    AlphaPrintCentred("%s", c.text);
    EXPECT_EQ(Shown(), c.shown) << '"' << c.text << '"';
  }
  // Formatting happens once, into the 64-character buffer.
  ResetAlphaMessagesForTest();
  AlphaPrintCentred("WIN %d.%02d", 12, 5);
  EXPECT_EQ(Shown(), "    WIN 12.05    ");
}

TEST_F(AlphaMessages, OverlongTextsAreCutNotOverrun) {
  // 63 characters reach the formatting; their 23 + 63 + 23 cells are cut to
  // the display's 32, so 23 blanks and 9 W end up wrapped over the 16 cells.
  const std::string longText(200, 'W');
  AlphaPrintCentred("%s", longText.c_str());
  EXPECT_EQ(Shown(), "       WWWWWWWWW");
  AlphaPrintCentredOn(&GameAlphaDisplay, "%s%s", longText.c_str(), longText.c_str());
  AlphaFlashCentred("%s", 2, longText.c_str());
  EXPECT_EQ(Shown(), "       WWWWWWWWW");
  EXPECT_EQ(GameAlphaDisplay.flashMode, 3);
  AlphaPrintCentredOn(nullptr, "%s", "x");  // no display: nothing happens
}

TEST_F(AlphaMessages, FlashRates) {
  struct Case {
    int rate, returned;
    float halfPeriod;
  } cases[] = {{0, 0, 0.1f},   {1, 1, 0.15f},    {2, 2, 0.25f}, {0x83, 3, 0.5f},
               {4, 4, 1.0f},   {7, 7, 1.0f},     {200, 72, 1.0f}, {0x80, 0, 0.1f}};
  for (const Case& c : cases) {
    EXPECT_EQ(AlphaSetFlashRate(c.rate), c.returned) << c.rate;
    EXPECT_FLOAT_EQ(GameAlphaDisplay.flashTimer.duration, c.halfPeriod) << c.rate;
  }
  AlphaFlashCentred("HELD %d", 0x81, 3);
  EXPECT_EQ(Shown(), "     HELD 3     ");
  EXPECT_EQ(GameAlphaDisplay.flashMode, 3);
  EXPECT_FLOAT_EQ(GameAlphaDisplay.flashTimer.duration, 0.15f);
  AlphaReset();
  EXPECT_EQ(GameAlphaDisplay.flashMode, 0);
}

TEST_F(AlphaMessages, MoneyFields) {
  struct Case {
    int credit;
    std::string cells12to15;
  } credits[] = {{950, " 9.50"}, {1000, "10.00"}, {12345, "123.4"}, {5, " 0.05"}};
  for (const Case& c : credits) {
    ResetAlphaMessagesForTest();
    cabinet.credit = c.credit;
    AlphaShowCredit();
    EXPECT_EQ(Shown().substr(std::string("____________").size()), c.cells12to15) << c.credit;
  }
  ResetAlphaMessagesForTest();
  cabinet.bank = 0;
  AlphaShowBank();
  EXPECT_EQ(Shown().substr(0, 5), "0.00 ");
}

TEST_F(AlphaMessages, CachesAndRefreshFlags) {
  GameState.Set(WAITFORCREDIT);
  cabinet.credit = 500;
  cabinet.bank = 120;
  AlphaShowMeters();
  EXPECT_EQ(Shown(), "1.20 ________ 5.00");

  // An unchanged credit writes once.
  GameAlphaDisplay.cells[13] = 'X';
  AlphaRefreshMeters();
  EXPECT_EQ(Shown(), "1.20 ________ X00");
  cabinet.credit = 750;
  AlphaRefreshMeters();
  EXPECT_EQ(Shown(), "1.20 ________ 7.50");

  // The win field: the win meter outside states 6 and 7; 0 leaves the cells.
  GameState.Set(GS_COUNT_UP);
  SetWinMeter(250);
  AlphaShowWin();
  EXPECT_EQ(Shown(), "1.20 __2.50 __ 7.50");
  SetWinMeter(0);
  AlphaShowWin();
  EXPECT_EQ(Shown(), "1.20 __2.50 __ 7.50");
  // While waiting the field shows the cabinet's last win paid (0 here).
  GameState.Set(WAITSTART);
  SetWinMeter(990);
  AlphaShowWin();
  EXPECT_EQ(Shown(), "1.20 __2.50 __ 7.50");

  // AlphaShowMeters clears the display first, and the count-up bank shows.
  SetBankCountUp(true, 34567);
  AlphaShowMeters();
  EXPECT_EQ(Shown(), "345.67 ______ 7.50");
  SetBankCountUp(false, 0);
  EXPECT_FALSE(AlphaCreditRefreshPending());
  EXPECT_FALSE(AlphaBankRefreshPending());
}

TEST_F(AlphaMessages, ZeroFillAndEffectRecord) {
  AlphaEffect effect;
  effect.text = "X";
  effect.count = 9;
  ClearAlphaEffect(&effect);
  EXPECT_EQ(effect.text, nullptr);
  EXPECT_EQ(effect.count, 0);
  char buffer[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(ZeroFill(buffer, 3), buffer);
  EXPECT_EQ(std::string(buffer, 4), std::string("\0\0\0d", 4));
}

}  // namespace
