// The cabinet interface against the stand-in shell on a free port: money,
// lamps, buttons and the four platforms' button maps.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ShellCore.h"
#include "cabinet/CabinetInterface.h"
#include "cabinet/ShellSettings.h"
#include "tests/cabinet/CabinetTestSupport.h"

using cabtest::WaitUntil;

namespace {

// Shutdown requests seen since the last Open. Open sets it back to zero and then checks that
// building the interface itself raised none.
std::atomic<int> g_shutdowns{0};
void CountShutdown() { g_shutdowns.fetch_add(1); }

// Open starts a shell on a free port, then builds an interface that points at it. TearDown
// destroys the interface before it stops the shell. Tests that loop over cases call TearDown and
// then Open, which gives each case its own shell and interface.
struct Cabinet : ::testing::Test {
  // The caller's options are overridden for port (0 lets the shell pick a free one), collectMs and
  // tapMs, so a test only sets things such as credit, platform or answer delays.
  void Open(cabshell::Options options = {}) {
    g_shutdowns = 0;
    // The category index and the button map are global and are changed by category and platformId
    // pushes, so every Open puts them back to their defaults first.
    SetCategoryIndex(0);
    RestoreDefaultButtonMap();
    options.port = 0;
    options.collectMs = 150;
    options.tapMs = 100;
    shell = std::make_unique<cabshell::Shell>(options);
    ASSERT_TRUE(shell->Start());
    HWInterfaceOptions hwOptions;
    // Port() is read only after Start() has succeeded; the interface takes whatever port the shell
    // was given.
    hwOptions.port = shell->Port();
    hw = std::make_unique<HWInterface>("KestrelHop.?", "1.0.08", CountShutdown, hwOptions);
    ASSERT_EQ(g_shutdowns, 0);
    // The tests then stake 50. StakeAvailable compares this stake with the credit: with a credit
    // of 30 it is false, and with 50 it is true.
    hw->StakeSet(50);
    // A request returns once its frame is sent, not once the shell has read
    // it: the start-up frames must be in before a test marks where it starts.
    ASSERT_TRUE(WaitUntil([&] { return shell->ReceivedCount() >= 2; }));
  }
  void TearDown() override {
    // Runs safely with nothing opened, as on the first pass of a looping test, because resetting
    // an empty pointer does nothing and the shell is checked for null.
    hw.reset();
    if (shell) shell->Stop();
    RestoreDefaultButtonMap();
  }
  // Texts of the frames the shell has received since `from`.
  std::vector<std::string> TextsFrom(size_t from) {
    std::vector<std::string> out;
    auto all = shell->Received();
    // If `from` equals the number of frames received, the result is empty; callers rely on this to
    // assert that nothing was sent.
    for (size_t i = from; i < all.size(); ++i) out.push_back(all[i].text);
    return out;
  }
  // The frames sent since `from`: a marker lamp change is sent after them,
  // and the link keeps the order, so everything before the marker is in
  // once the marker is.
  std::vector<std::string> Settle(size_t from) {
    // The marker flips state on every call. Repeating the same lamp state sends nothing (see
    // LampsSendOnlyChanges), so a marker set to the same state twice would never arrive and the
    // wait would time out.
    markerOn = !markerOn;
    if (markerOn) {
      hw->LampOn(kMarkerOutput);
    } else {
      hw->LampOff(kMarkerOutput);
    }
    // The frame format matches the lamp frames below. For example, 1 << 30 is 1073741824 and gives
    // "sops?ops=1073741824&state=3" when the marker goes on.
    const std::string marker = std::string("sops?ops=") + std::to_string(1 << kMarkerOutput) +
                               (markerOn ? "&state=3" : "&state=0");
    EXPECT_TRUE(WaitUntil([&] {
      auto all = shell->Received();
      // Because the marker alternates, the last frame can only match once this call's marker has
      // arrived, not an earlier one.
      return all.size() > from && all.back().text == marker;
    }));
    auto texts = TextsFrom(from);
    // Removes the marker itself so that callers see only their own frames. The emptiness check
    // covers the case where the wait timed out.
    if (!texts.empty()) texts.pop_back();
    return texts;
  }
  // Output 30 is not driven by any test and is bound by none of the button maps checked below, so
  // the marker frames cannot mix with the frames under test.
  static constexpr int kMarkerOutput = 30;
  bool markerOn = false;

  // Declared before shell and hw, so it is destroyed after both of them.
  cabtest::TempFolder folder;
  std::unique_ptr<cabshell::Shell> shell;
  std::unique_ptr<HWInterface> hw;
};

TEST_F(Cabinet, StartUpShakesHandsAndSwitchesTheLampsOff) {
  Open();
  auto texts = TextsFrom(0);
  // Open already waited for two frames, and exactly two are expected: the handshake carrying
  // version and app id, then the lamp reset.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "ini?ver=1.0.08&appId=KestrelHop.?&");
  EXPECT_EQ(texts[1], "sops?ops=268435455&state=0");
  EXPECT_EQ(hw->JackpotValue(), 40000);  // the shell's default category B4
  EXPECT_STREQ(hw->CategoryGet(), "B4");
  EXPECT_EQ(hw->PayoutPercentageGet(), 80);
}

TEST_F(Cabinet, StakeIsTakenOnlyWhenTheCreditCoversIt) {
  cabshell::Options o;
  o.credit = 30;
  Open(o);
  size_t mark = shell->ReceivedCount();
  // The credit of 30 is below the stake of 50, so no stake can be taken yet.
  EXPECT_FALSE(hw->StakeAvailable());
  EXPECT_EQ(hw->CreditUse(50), 20);  // the shortfall; nothing sent
  EXPECT_EQ(Settle(mark).size(), 0u);

  // The credit reaches the interface only through a push from the shell, hence the wait before
  // reading it.
  shell->InsertCredit(20);
  ASSERT_TRUE(WaitUntil([&] { return hw->CreditGet() == 50; }));
  EXPECT_TRUE(hw->StakeAvailable());
  mark = shell->ReceivedCount();
  EXPECT_EQ(hw->CreditUse(50), 0);
  auto texts = Settle(mark);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "newp?spend=50");
  // -1 only reads the acknowledgement. Elsewhere the tests pass 0 to clear it before a stake.
  ASSERT_TRUE(WaitUntil([] { return NewPlayAcknowledged(-1); }));
  EXPECT_EQ(shell->Credit(), 0);
  EXPECT_EQ(shell->PlayId(), 1);
  EXPECT_EQ(hw->CreditGet(), 0);
}

TEST_F(Cabinet, ARefusedStakeLeavesTheCreditWhereItWas) {
  cabshell::Options o;
  o.credit = 100;
  Open(o);
  shell->FailNextStake();
  // The shell refuses this one stake, so CreditUse reports a non-zero shortfall. Both sides keep
  // 100 and no play id is issued.
  EXPECT_GT(hw->CreditUse(50), 0);
  EXPECT_FALSE(NewPlayAcknowledged(-1));
  EXPECT_EQ(hw->CreditGet(), 100);
  EXPECT_EQ(shell->Credit(), 100);
  EXPECT_EQ(shell->PlayId(), 0);
  // Only that one stake was refused.
  EXPECT_EQ(hw->CreditUse(50), 0);
  EXPECT_TRUE(NewPlayAcknowledged(-1));
  // The second stake succeeds: 100 − 50 leaves 50, and the play becomes id 1.
  EXPECT_EQ(hw->CreditGet(), 50);
  EXPECT_EQ(shell->PlayId(), 1);
}

// A slow host, or one whose answer comes a byte at a time: the stake step
// waits for the answer, so the game that follows is one the shell took.
TEST_F(Cabinet, ALateAnswerStillTakesTheStake) {
  struct Case {
    int delayMs;
    bool split;
  };
  // The cases are a 50 ms delay, a 500 ms delay, and no delay with the answer split a byte at a
  // time.
  for (const Case c : {Case{50, false}, Case{500, false}, Case{0, true}}) {
    SCOPED_TRACE(std::to_string(c.delayMs) + (c.split ? " ms, split" : " ms"));
    // Each case needs a shell with its own answer timing, so the previous shell and interface are
    // dropped first.
    TearDown();
    cabshell::Options o;
    o.credit = 100;
    o.newpDelayMs = c.delayMs;
    o.newpSplit = c.split;
    Open(o);
    // The acknowledgement is global and survives the rebuild, so it is cleared here; otherwise the
    // previous case's answer would satisfy the next check.
    NewPlayAcknowledged(0);
    EXPECT_EQ(hw->CreditUse(50), 0);
    EXPECT_TRUE(NewPlayAcknowledged(-1));
    EXPECT_EQ(hw->CreditGet(), 50);
    // GameEnd succeeds only after an answered stake; compare GameEndWithoutAnsweredStakeShutsDown.
    EXPECT_TRUE(hw->GameEnd(0));
  }
}

TEST_F(Cabinet, AGameReportsItsWinsToTheShellBank) {
  cabshell::Options o;
  o.credit = 100;
  Open(o);
  ASSERT_EQ(hw->CreditUse(50), 0);
  ASSERT_TRUE(WaitUntil([] { return NewPlayAcknowledged(-1); }));
  // BankAdd returns the running total: 120, then 120 + 30 = 150.
  EXPECT_EQ(hw->BankAdd(120), 120);
  EXPECT_EQ(hw->BankAdd(30), 150);
  EXPECT_EQ(hw->GameWinTotal(), 150);
  size_t mark = shell->ReceivedCount();
  EXPECT_TRUE(hw->GameEnd(999));  // the link's own pending win is reported
  auto texts = Settle(mark);
  ASSERT_EQ(texts.size(), 1u);
  // The report uses play id 1 from this game's stake and the 150 total, not the 999 passed to
  // GameEnd.
  EXPECT_EQ(texts[0], "endp?pId=1&win=150");
  ASSERT_TRUE(WaitUntil([&] { return shell->Bank() == 150 && hw->TransferAvailable(); }));
  EXPECT_EQ(hw->BankGet(), 150);

  // TRANSFER moves the bank into credit.
  mark = shell->ReceivedCount();
  EXPECT_EQ(hw->BankTransfer(), 150);
  texts = Settle(mark);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "transfer");
  // The 100 credit minus the 50 stake leaves 50; adding the 150 bank gives 200.
  ASSERT_TRUE(WaitUntil([&] { return shell->Credit() == 200 && hw->CreditGet() == 200; }));
  EXPECT_EQ(hw->BankGet(), 0);
  EXPECT_FALSE(hw->TransferAvailable());
  EXPECT_EQ(hw->BankTransfer(), 0);  // nothing to move: nothing sent
}

TEST_F(Cabinet, CollectPaysOutAndAlwaysEndsAtZero) {
  Open();
  size_t mark = shell->ReceivedCount();
  EXPECT_FALSE(hw->PayoutAvailable());
  EXPECT_EQ(hw->Payout(), 0);  // nothing collectable: nothing sent
  EXPECT_EQ(Settle(mark).size(), 0u);

  shell->InsertCredit(250);
  ASSERT_TRUE(WaitUntil([&] { return hw->PayoutAvailable(); }));
  // The return value is not checked. The first wait ensures the payout has started, so the second
  // wait cannot pass before it begins.
  hw->Payout();
  ASSERT_TRUE(WaitUntil([&] { return hw->PayoutInProgress(); }));
  ASSERT_TRUE(WaitUntil([&] { return !hw->PayoutInProgress(); }));
  EXPECT_EQ(shell->PaidOut(), 250);
  EXPECT_EQ(hw->CreditGet(), 0);
  EXPECT_EQ(hw->BankGet(), 0);
  EXPECT_FALSE(hw->PayoutAvailable());
}

// Each step is checked against the frames it caused, collected through Settle.
TEST_F(Cabinet, LampsSendOnlyChanges) {
  Open();
  struct Step {
    const char* what;
    std::function<void(HWInterface&)> act;
    std::vector<std::string> sent;
  };
  const std::vector<Step> steps = {
      {"on twice", [](HWInterface& h) { h.LampOn(6); h.LampOn(6); }, {"sops?ops=64&state=3"}},
      {"flash rates 0 and 1 are one state", [](HWInterface& h) { h.LampFlash(6, 0); h.LampFlash(6, 1); },
       {"sops?ops=64&state=5"}},
      {"flash rate 2", [](HWInterface& h) { h.LampFlash(6, 2); h.LampFlash(6, 4); }, {"sops?ops=64&state=1"}},
      {"rate low byte only", [](HWInterface& h) { h.LampFlash(6, 0x101); }, {"sops?ops=64&state=5"}},
      {"off", [](HWInterface& h) { h.LampOff(6); h.LampOff(6); }, {"sops?ops=64&state=0"}},
      {"EXIT lamp", [](HWInterface& h) { h.LampOn(0); }, {"sops?ops=1&state=3"}},
      {"output 31 reads negative", [](HWInterface& h) { h.LampOn(31); }, {"sops?ops=-2147483648&state=3"}},
      {"outside 0-31 ignored", [](HWInterface& h) { h.LampOn(32); h.LampOn(-1); h.LampFlash(40, 0); h.LampOff(99); },
       {}},
  };
  // Lamp frames carry the bit 1 << output as a signed int. Output 6 gives 64, and output 31 sets
  // the sign bit, giving -2147483648.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    size_t mark = shell->ReceivedCount();
    step.act(*hw);
    EXPECT_EQ(Settle(mark), step.sent);
  }
  // Final states: lamp 6 was last switched off (0), while 0 and 31 are on (3). The requests
  // outside 0–31 left no trace.
  EXPECT_EQ(shell->Lamp(6), 0);
  EXPECT_EQ(shell->Lamp(0), 3);
  EXPECT_EQ(shell->Lamp(31), 3);
}

TEST_F(Cabinet, JackpotFollowsTheCategory) {
  Open();
  struct Case {
    const char* push;
    int jackpot;
    const char* category;
  };
  const Case cases[] = {
      {"wallet?category=C", 10000, "C"}, {"wallet?category=B4", 40000, "B4"}, {"wallet?category=b3", 50000, "B3"},
      {"wallet?cat=7", 10000, "C"},      {"wallet?cat=2", 50000, "B3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.push);
    // -1 is a value no push produces, so the wait below passes only once this push has been
    // applied.
    SetCategoryIndex(-1);
    // Names are matched case-insensitively: "b3" becomes B3. Both "category=" and "cat=" are
    // accepted.
    shell->Push(c.push);
    ASSERT_TRUE(WaitUntil([] { return GetCategoryIndex() != -1; }));
    EXPECT_EQ(hw->JackpotValue(), c.jackpot);
    EXPECT_STREQ(hw->CategoryGet(), c.category);
  }
}

TEST_F(Cabinet, GameEndWithoutAnsweredStakeShutsDown) {
  Open();
  NewPlayAcknowledged(0);
  size_t mark = shell->ReceivedCount();
  // Without an answered stake, GameEnd fails, requests one shutdown and reports nothing to the
  // shell.
  EXPECT_FALSE(hw->GameEnd(0));
  EXPECT_EQ(g_shutdowns, 1);
  EXPECT_EQ(Settle(mark).size(), 0u);
}

TEST_F(Cabinet, TermFromTheShellShutsDown) {
  Open();
  shell->SendTerm();
  // A term frame arrives from the shell at any time, so the shutdown is waited for rather than
  // checked at once.
  ASSERT_TRUE(WaitUntil([] { return g_shutdowns.load() == 1; }));
  EXPECT_TRUE(hw->Link()->Terminated());
}

struct PlatformCase {
  const char* platform;
  // Each pair is the expected input then output of one button.
  int start[2], stake[2], exit[2], collect[2], transfer[2];
};

TEST_F(Cabinet, EachPlatformBindsItsButtons) {
  const PlatformCase cases[] = {
      {"", {19, 6}, {11, 4}, {13, 0}, {15, 2}, {18, 5}},
      {"I2A", {14, 14}, {11, 4}, {9, 9}, {8, 8}, {12, 12}},
      {"VVA", {15, 15}, {11, 4}, {9, 9}, {8, 8}, {13, 13}},
      {"KDA", {19, 6}, {15, 2}, {64, 64}, {13, 0}, {14, 1}},
      {"RudevOD", {7, 7}, {5, 5}, {0, 0}, {1, 1}, {2, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platform);
    // The platform reaches the interface during start-up, so each case needs a new shell and
    // interface.
    TearDown();
    cabshell::Options o;
    o.platform = c.platform;
    Open(o);
    // These rows follow the order of CabinetButtonMap's first five rows, which the names below
    // label.
    const int* rows[5] = {c.start, c.stake, c.exit, c.collect, c.transfer};
    const char* names[5] = {"START", "STAKE", "EXIT", "COLLECT", "TRANSFER"};
    for (int r = 0; r < 5; ++r) {
      SCOPED_TRACE(names[r]);
      EXPECT_EQ(CabinetButtonMap[r].input, rows[r][0]);
      EXPECT_EQ(CabinetButtonMap[r].output, rows[r][1]);
      const int input = CabinetButtonMap[r].input;
      // Inputs only go up to 23 (the link parser test shows input 24 reading false). A button
      // bound above that, such as KDA's EXIT at 64, cannot be pressed and must never read as
      // closed.
      if (input > 23) {
        std::string error;
        EXPECT_FALSE(shell->Press(names[r], &error));  // KDA's EXIT has no input
        EXPECT_FALSE(hw->SwitchRead(input));
        continue;
      }
      ASSERT_TRUE(shell->Press(names[r]));
      // A press arrives as an input push from the shell, so both the press and the release are
      // waited for.
      ASSERT_TRUE(WaitUntil([&] { return hw->SwitchRead(input); }));
      ASSERT_TRUE(shell->Release(names[r]));
      ASSERT_TRUE(WaitUntil([&] { return !hw->SwitchRead(input); }));
    }
  }
}

TEST_F(Cabinet, ShellThatVanishesRefusesStakesInsteadOfPlaying) {
  cabshell::Options o;
  o.credit = 100;
  Open(o);
  ASSERT_TRUE(WaitUntil([&] { return hw->CreditGet() == 100; }));
  shell->Stop();
  // The interface must notice that the link dropped before the stake is tried; otherwise the stake
  // request might still be sent.
  ASSERT_TRUE(WaitUntil([&] { return !hw->Link()->IsUp(); }));
  // The result is non-zero, and the credit stays at 100 on both sides.
  EXPECT_EQ(hw->CreditUse(50), 1);
  EXPECT_EQ(hw->CreditGet(), 100);
  EXPECT_EQ(shell->Credit(), 100);
}

}  // namespace
