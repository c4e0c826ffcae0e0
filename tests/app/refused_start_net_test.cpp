// A START whose stake the shell refuses, with a reel held, as a player meets
// it against the stand-in shell: nothing is played, the game comes back to
// the same offer with CANCEL lit, and the next START plays the game with the
// reel still held.
//
// Which games were played with a reel held is the game's own record: meter
// 76 counts them when the program ends. The test counts them too: in WAIT
// START, with credit for many stakes, COLLECT is lit only as the hold's
// CANCEL, so a game whose frames light it before its stake was taken is a
// game played with a reel held (a touch that lands after the stake holds
// nothing).
#include <string>
#include <vector>

#include "support/GameRun.h"

namespace {

constexpr int kLampOn = 3;
constexpr int kHeldGamesMeter = 76;

class RefusedStart : public GameRun {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    int input = 0;
    ASSERT_TRUE(cabshell::ButtonNumbers("", "COLLECT", &input, &collectOutput));
    Player().keepReel = 0;  // a nudge award's touch goes to another reel's HOLD
  }

  // START pressed and the stake taken; the index of the stake's frame.
  size_t StakeTaken() {
    EXPECT_TRUE(shell->Press("START"));
    Expect("newp?spend=50");
    EXPECT_TRUE(shell->Release("START"));
    return cursor - 1;
  }

  int collectOutput = 0;
};

TEST_F(RefusedStart, TheHeldReelStaysHeldForTheNextStart) {
  constexpr int kGames = 200;
  shell->InsertCredit(kGames * 50 + 50);
  const std::string cancelLit = LampFrame(collectOutput, kLampOn);
  int played = 0, heldGames = 0;
  bool refused = false;
  size_t lastReport = 0;
  for (int round = 0; round < kGames && !refused; ++round) {
    ASSERT_TRUE(WaitLamp(kStartOutput, kLampFlash, 60)) << shell->Describe() << LogText();
    const size_t touchAt = shell->ReceivedCount();
    ASSERT_TRUE(game->SendInput("click 540 930"));  // HOLD 1; unlit, it ignores the touch
    if (shell->WaitForFrame(cancelLit, 0.5, nullptr, touchAt)) {
      refused = true;
      ASSERT_NO_FATAL_FAILURE(StartRefused(50));
      // START goes dark for the stake step and flashes again in WAIT START,
      // where the reel is still held: CANCEL lit.
      Expect(LampFrame(kStartOutput, kLampOff));
      ASSERT_TRUE(WaitLamp(kStartOutput, kLampFlash, 60)) << shell->Describe() << LogText();
      EXPECT_TRUE(WaitLamp(collectOutput, kLampOn, 30)) << "the refused START dropped the held reel\n"
                                                        << shell->Describe();
    }
    const size_t stake = StakeTaken();
    const int playId = shell->PlayId();
    if (FrameIn(cancelLit, lastReport, stake)) ++heldGames;
    ExpectGameEnd("endp?pId=" + std::to_string(playId) + "&win=");
    lastReport = cursor;
    ++played;
  }
  ASSERT_TRUE(refused) << "no game of " << kGames << " offered holds";
  shell->SendTerm();
  WaitEnd();
  const std::vector<int64_t> meters = game->Meters();
  ASSERT_GT(meters.size(), static_cast<size_t>(kHeldGamesMeter));
  EXPECT_EQ(meters[0], played);
  EXPECT_EQ(meters[kHeldGamesMeter], heldGames) << "games played with a reel held";
  EXPECT_GE(heldGames, 1);
  size_t refusals = 0;
  for (const std::string& line : game->LogLines()) refusals += line == "TAKE CREDIT - STAKE REFUSED" ? 1 : 0;
  EXPECT_EQ(refusals, 1u);
}

}  // namespace
