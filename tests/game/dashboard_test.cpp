// The dashboard: meter texts, the edge-triggered game-button poll and the
// button lamps of the waiting states, against a fake cabinet.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cabinet/ShellLink.h"
#include "engine/FastMode.h"
#include "engine/Log.h"
#include "engine/TouchButtons.h"
#include "game/Dashboard.h"
#include "game/GameOpen.h"
#include "game/MainGame.h"
#include "game/Stakes.h"
#include "support/FakeCabinet.h"
#include "support/GameTestFixture.h"
#include "support/TempFolder.h"

namespace {

// One meter case: the format number, whether the meter keeps its currency symbols, the value in
// pence and the text it must produce.
struct MeterText {
  int format;
  bool symbols;
  int value;
  const char* text;
};

class MeterFormatTest : public ::testing::TestWithParam<MeterText> {};

TEST_P(MeterFormatTest, FormatsTheValue) {
  const MeterText& m = GetParam();
  // When symbols is false, kNoSymbols is ORed into the format. With no font the text has zero
  // width, so the offset is half the meter's width: 180 / 2 = 90.
  DashboardMeter meter(nullptr, 0, 0, 180, 0, m.format | (m.symbols ? 0 : DashboardMeter::kNoSymbols));
  meter.Format(m.value);
  EXPECT_STREQ(meter.Text(), m.text);
  EXPECT_EQ(meter.textOffset, 90);  // no font: the text has no width
}

// Formats 0 and 1 show pence below 100 with 'p' and pounds with the 0xA3 pound byte. Format 1
// drops ".00" from whole pounds (200 gives "£2") but keeps 1.50. Format 2 always has two decimals.
// Format 3 pads to two digits, and formats 4 and 5 print the bare number.
INSTANTIATE_TEST_SUITE_P(Texts, MeterFormatTest,
                         ::testing::Values(MeterText{0, true, 5, "5p"},
                                           MeterText{0, true, 10, "10p"},
                                           MeterText{0, true, 99, "99p"},
                                           MeterText{0, true, 1234, "\xA3" "12.34"},
                                           MeterText{0, true, 100, "\xA3" "1.00"},
                                           MeterText{1, true, 9, "9p"},
                                           MeterText{1, true, 10, "10p"},
                                           MeterText{1, true, 150, "\xA3" "1.50"},
                                           MeterText{1, true, 200, "\xA3" "2"},
                                           MeterText{1, false, 25, "25"},  // no minor symbol
                                           MeterText{1, false, 5, "5"},
                                           MeterText{2, false, 1234, "12.34"},
                                           MeterText{2, false, 5, "0.05"},
                                           MeterText{3, true, 7, "07"},
                                           MeterText{4, true, 7, "7"},
                                           MeterText{5, true, 123, "123"}));

TEST(StakeMeter, PoundSignOnlyForWholePounds) {
  // The stake meter's case: kNoSymbols removes both symbols, then only the major one is put back
  // by hand.
  DashboardMeter meter(nullptr, 1456, 974, 85, 0, 1 | DashboardMeter::kNoSymbols);
  meter.majorSymbol[0] = static_cast<char>(0xA3);  // as the dashboard sets it up
  // With the minor symbol gone, pence stay bare numbers (25, 50). Whole pounds get the pound byte
  // without decimals (100 gives "£1"), and a part pound keeps them (150 gives "£1.50").
  const std::pair<int, const char*> cases[] = {
      {25, "25"}, {50, "50"}, {100, "\xA3" "1"}, {200, "\xA3" "2"}, {150, "\xA3" "1.50"}};
  for (const auto& c : cases) {
    meter.Format(c.first);
    EXPECT_STREQ(meter.Text(), c.second) << c.first;
  }
}

class PollTest : public GameTestFixture {
 protected:
  void SetUp() override {
    StartGameParts();
    // 500p of credit covers a stake, so START lights in WAITSTART.
    cabinet.credit = 500;
  }
  void TearDown() override { StopGameParts(); }

  // The lamp pass must follow the state change: PollGameButtons acts only on a lit button, so
  // without it START would stay dark and the press would be ignored.
  void WaitStart() {
    GameState.Goto(WAITSTART);
    DashboardLamps();
  }
  // Closes or opens a fake cabinet input by its input number, such as kStartInput or
  // kCollectInput.
  void SetInput(int input, bool closed) { cabinet.closed[input] = closed; }

};

constexpr int kStartInput = 19;
constexpr int kCollectInput = 15;

// The poll is edge-triggered. After the first press fires, a START still held on return to
// WAITSTART stays latched until the input opens and closes again. Each press is written to
// System/TraceOutput.txt.
TEST_F(PollTest, HeldStartFiresOnceAndAgainAfterRelease) {
  WaitStart();
  ASSERT_TRUE(IsButtonLampOn(kButtonStart));
  SetInput(kStartInput, true);
  PollGameButtons();
  EXPECT_TRUE(GameState.Is(GS_TAKE_CREDIT));
  WaitStart();
  PollGameButtons();  // still held: latched
  EXPECT_TRUE(GameState.Is(WAITSTART));
  SetInput(kStartInput, false);
  PollGameButtons();
  EXPECT_TRUE(GameState.Is(WAITSTART));
  SetInput(kStartInput, true);
  PollGameButtons();
  EXPECT_TRUE(GameState.Is(GS_TAKE_CREDIT));
  const std::string log = ReadFileBytes(folder.File("System/TraceOutput.txt"));
  EXPECT_NE(log.find("START PRESSED\n"), std::string::npos) << log;
}

TEST_F(PollTest, UnlitStartDoesNothing) {
  // 10p is below every stake, so START stays dark and a closed input changes nothing.
  cabinet.credit = 10;  // no stake: START is not lit
  WaitStart();
  EXPECT_FALSE(IsButtonLampOn(kButtonStart));
  SetInput(kStartInput, true);
  PollGameButtons();
  EXPECT_TRUE(GameState.Is(WAITSTART));
}

// A pending flag fires START without the input being closed and is cleared once used. Setting one
// for HELP returns false because the poll has no row for it.
TEST_F(PollTest, PendingStartFiresWithTheInputOpen) {
  WaitStart();
  EXPECT_TRUE(SetGameButtonPending(kButtonStart, true));
  EXPECT_FALSE(SetGameButtonPending(kButtonHelp, true));  // no such row
  PollGameButtons();
  EXPECT_TRUE(GameState.Is(GS_TAKE_CREDIT));
  EXPECT_FALSE(GameButtonPending(kButtonStart));
}

// Outside the waiting states only START is looked at, so even a lit COLLECT with money to collect
// pays nothing.
TEST_F(PollTest, OtherStatesLookOnlyAtStart) {
  WaitStart();
  cabinet.collectable = 100;
  cabinet.credit = 10;
  DashboardLamps();
  SetButtonLampOn(kButtonCollect);
  GameState.Goto(GS_REELS_STOPPED);
  SetInput(kCollectInput, true);
  PollGameButtons();
  EXPECT_EQ(cabinet.payouts, 0);
  EXPECT_TRUE(GameState.Is(GS_REELS_STOPPED));
}

// 24p is below the 25p stake, so COLLECT lights in WAITSTART. Pressing it there makes no payout
// and keeps the state.
TEST_F(PollTest, CollectInWaitStartCancelsHoldsInsteadOfPaying) {
  cabinet.credit = 20;  // below the smallest stake
  cabinet.stake = 25;
  cabinet.collectable = 20;
  cabinet.bank = 20;
  cabinet.credit = 24;
  GameState.Goto(WAITSTART);
  DashboardLamps();
  ASSERT_TRUE(IsButtonLampOn(kButtonCollect));
  SetInput(kCollectInput, true);
  PollGameButtons();
  EXPECT_EQ(cabinet.payouts, 0);
  EXPECT_TRUE(GameState.Is(WAITSTART));
}

// In WAITFORCREDIT, COLLECT makes exactly one payout and hides the game buttons while paying. Both
// trace lines appear in order.
TEST_F(PollTest, CollectInWaitForCreditPays) {
  cabinet.credit = 0;
  cabinet.bank = 300;
  cabinet.collectable = 300;
  GameState.Goto(WAITFORCREDIT);
  DashboardLamps();
  ASSERT_TRUE(IsButtonLampOn(kButtonCollect));
  SetInput(kCollectInput, true);
  PollGameButtons();
  EXPECT_EQ(cabinet.payouts, 1);
  EXPECT_TRUE(GameState.Is(WAITFORCREDIT));
  EXPECT_FALSE(IsButtonVisible(kButtonStart));  // the game buttons go while paying
  const std::string log = ReadFileBytes(folder.File("System/TraceOutput.txt"));
  EXPECT_NE(log.find("PAY BANK BUTTON PRESSED\nBANK PAID\n"), std::string::npos) << log;
}

// Autoplay keeps START lit but darkens EXIT and STAKE. In GS_TAKE_CREDIT every button lamp goes
// off, while the chosen stake selection is kept.
TEST_F(PollTest, WaitingLamps) {
  cabinet.credit = 0;
  cabinet.collectable = 100;
  cabinet.transferable = 0;
  GameState.Goto(WAITFORCREDIT);
  DashboardLamps();
  EXPECT_TRUE(IsButtonLampOn(kButtonExit));
  EXPECT_TRUE(IsButtonLampOn(kButtonHelp));
  EXPECT_TRUE(IsButtonLampOn(kButtonCollect));
  EXPECT_FALSE(IsButtonLampOn(kButtonTransfer));
  EXPECT_FALSE(IsButtonLampOn(kButtonStart));
  EXPECT_TRUE(IsButtonLampOn(kButtonStake));  // another stake to step to
  cabinet.transferable = 100;
  DashboardLamps();
  EXPECT_TRUE(IsButtonLampOn(kButtonTransfer));

  cabinet.credit = 500;
  GameState.Goto(WAITSTART);
  DashboardLamps();
  EXPECT_TRUE(IsButtonLampOn(kButtonStart));
  EXPECT_FALSE(IsButtonLampOn(kButtonCollect));  // credit covers a stake
  EXPECT_TRUE(IsButtonLampOn(kButtonStake));

  SetAutoplay(true);
  DashboardLamps();
  EXPECT_TRUE(IsButtonLampOn(kButtonStart));
  EXPECT_FALSE(IsButtonLampOn(kButtonExit));
  EXPECT_FALSE(IsButtonLampOn(kButtonStake));
  SetAutoplay(false);

  GameState.Goto(GS_TAKE_CREDIT);
  StakeSelection = 2;
  DashboardLamps();
  for (int b : {kButtonExit, kButtonHelp, kButtonStake, kButtonCollect, kButtonTransfer,
                kButtonStart}) {
    EXPECT_FALSE(IsButtonLampOn(b)) << b;
  }
  EXPECT_EQ(GetGameStakeSelection(), 2);
}

TEST(ButtonLamps, LampValuesBecomeCabinetCommands) {
  FakeCabinet cabinet;
  SetCabinetInterface(&cabinet);
  // Lamp value 0 maps to "off" and 1 to "on". Values 2, 4 and 6 become flash commands with index
  // value − 2, so 4 gives "flash2". Value 7 writes an empty command.
  const std::pair<int, const char*> cases[] = {{0, "off"},    {1, "on"},     {2, "flash0"},
                                               {4, "flash2"}, {6, "flash4"}, {7, ""}};
  int output = 0;
  for (const auto& c : cases) {
    ButtonLampOutput(output, c.first);
    EXPECT_EQ(cabinet.lamps[output], c.second) << c.first;
    ++output;
  }
  // Inputs are read through the cabinet interface. With none set, a read returns false even for
  // the input that was closed.
  cabinet.closed[3] = true;
  EXPECT_TRUE(ButtonInputRead(3));
  EXPECT_FALSE(ButtonInputRead(4));
  SetCabinetInterface(nullptr);
  EXPECT_FALSE(ButtonInputRead(3));
}

}  // namespace
