// The reel bonus as a person reaches it in demo play: the demo menu's TRAIL
// BONUS lines up four trail marks, the trail reaches 4, and the bonus flashes
// START while its names run; a tap ends them, and without one they end after
// 20 s. Either way the game then ends and is reported.
#include <cstdlib>
#include <string>

#include "support/GameRun.h"

namespace {

class ReelBonusRun : public GameRun {
 protected:
  void SetUp() override { setenv("KH_TEST_DEMO", "1", 1); }
  void TearDown() override {
    GameRun::TearDown();
    unsetenv("KH_TEST_DEMO");
  }
  // From WAIT START: the menu opened at the corner, TRAIL BONUS chosen (row
  // 3, 1167-1792 x 330-390); the game starts at once. Returns its play id.
  int ChooseTrailBonus() {
    EXPECT_TRUE(WaitLamp(kStartOutput, kLampFlash, 30)) << shell->Describe() << LogText();
    EXPECT_TRUE(game->SendInput("click 1870 50"));
    EXPECT_TRUE(game->WaitForLog("DEMO OPTION MENU OPENED", 30)) << LogText();
    EXPECT_TRUE(game->SendInput("click 1400 360"));
    EXPECT_TRUE(game->WaitForLog("TRAIL BONUS DEMO OPTION", 30)) << LogText();
    Expect("newp?spend=50");
    return shell->PlayId();
  }
};

TEST_F(ReelBonusRun, StartEndsTheNamesAndTheGameEnds) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(500);
  const int playId = ChooseTrailBonus();
  ASSERT_TRUE(WaitLamp(kStartOutput, kSlowFlash, 60)) << "the bonus names never ran\n"
                                                      << shell->Describe() << LogText();
  ASSERT_TRUE(shell->Tap("START"));
  ASSERT_TRUE(WaitLamp(kStartOutput, kLampOff, 30)) << shell->Describe();
  ExpectGameEnd("endp?pId=" + std::to_string(playId) + "&win=");
  shell->SendTerm();
  WaitEnd();
}

TEST_F(ReelBonusRun, WithoutAPressTheNamesEndAfterTwentySeconds) {
  timeScale = 1.0;  // the program's own 20 s, timed against the clock
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(500);
  const int playId = ChooseTrailBonus();
  ASSERT_TRUE(WaitLamp(kStartOutput, kSlowFlash, 60)) << shell->Describe() << LogText();
  ASSERT_TRUE(WaitLamp(kStartOutput, kLampOff, 40)) << shell->Describe();
  // Timed by the shell's receipt of the two lamp frames, not by when this
  // thread got to look.
  double flashing = -1, off = -1;
  for (const cabshell::Frame& f : shell->Received()) {
    if (off >= 0) break;
    if (f.text == LampFrame(kStartOutput, kSlowFlash)) flashing = f.time;
    if (flashing >= 0 && f.text == LampFrame(kStartOutput, kLampOff)) off = f.time;
  }
  ASSERT_GE(flashing, 0.0);
  ASSERT_GT(off, flashing);
  const double seconds = off - flashing;
  // Never early; a busy machine's slow frames may make it end a little late.
  EXPECT_GE(seconds, 18.0);
  EXPECT_LE(seconds, 30.0);
  ExpectGameEnd("endp?pId=" + std::to_string(playId) + "&win=");
  shell->SendTerm();
  WaitEnd();
}

}  // namespace
