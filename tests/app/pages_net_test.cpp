// The information page and the demo option menu as a person meets them: the
// real program against the stand-in shell, touched through its test input.
#include <cstdlib>
#include <string>

#include "support/GameRun.h"

namespace {

class PagesTest : public GameRun {
 protected:
  // The program is in WAIT START with START flashing.
  void WaitStart() { ASSERT_TRUE(WaitLamp(kStartOutput, kLampFlash, 30)) << shell->Describe() << LogText(); }
  void Touch(int x, int y) { ASSERT_TRUE(game->SendInput("click " + std::to_string(x) + " " + std::to_string(y))); }
  void WaitLog(const std::string& text, size_t* line) {
    ASSERT_TRUE(game->WaitForLog(text, 10, *line, line)) << "no \"" << text << "\"; log:\n" << LogText();
  }
};

TEST_F(PagesTest, HelpOpensTheInformationPageAndATouchClosesIt) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(100);
  ASSERT_NO_FATAL_FAILURE(WaitStart());
  size_t line = 0;
  Touch(80, 80);  // HELP
  ASSERT_NO_FATAL_FAILURE(WaitLog("HELP PRESSED", &line));
  ASSERT_NO_FATAL_FAILURE(WaitLog("INFO PAGE - INIT COMPLETE", &line));
  Touch(900, 500);
  ASSERT_NO_FATAL_FAILURE(WaitLog("EXIT FROM HELP SCREENS", &line));
  // Back in WAIT START: a game still plays normally.
  PlayOneGame(50);
  shell->SendTerm();
  WaitEnd();
}

TEST_F(PagesTest, CornerThenReelWinStartsAGameWithoutStart) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(100);
  ASSERT_NO_FATAL_FAILURE(WaitStart());
  size_t line = 0;
  Touch(1870, 40);
  ASSERT_NO_FATAL_FAILURE(WaitLog("DEMO OPTION MENU OPENED", &line));
  EXPECT_FALSE(Arrives("newp?", 0.3));
  Touch(1400, 180);  // REEL WIN, the first row
  ASSERT_NO_FATAL_FAILURE(WaitLog("REEL WIN DEMO OPTION", &line));
  Expect("newp?spend=50");
  ExpectGameEnd();
  EXPECT_EQ(shell->Credit(), 50) << "one stake taken, no credit added";
  shell->SendTerm();
  WaitEnd();
}

// A demo cabinet (the program reads KH_TEST_DEMO when it builds its cabinet
// interface): REEL WIN's prepared stops land, four cherries at 50p.
class DemoPagesTest : public PagesTest {
 protected:
  void SetUp() override { ::setenv("KH_TEST_DEMO", "1", 1); }
  void TearDown() override {
    PagesTest::TearDown();
    ::unsetenv("KH_TEST_DEMO");
  }
};

TEST_F(DemoPagesTest, ReelWinPaysItsPreparedLine) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(100);
  ASSERT_NO_FATAL_FAILURE(WaitStart());
  size_t line = 0;
  Touch(1870, 40);
  ASSERT_NO_FATAL_FAILURE(WaitLog("DEMO OPTION MENU OPENED", &line));
  Touch(1400, 180);  // REEL WIN
  ASSERT_NO_FATAL_FAILURE(WaitLog("REEL WIN DEMO OPTION", &line));
  Expect("newp?spend=50");
  const int playId = shell->PlayId();
  // The exchange offers its choice: COLLECT, once its cabinet lamp is lit, takes the win.
  for (int wait = 0; wait < 3000 && shell->Lamp(2) == 0; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Touch(194 + 60, 924 + 60);
  ExpectGameEnd("endp?pId=" + std::to_string(playId) + "&win=1500");
  // A stake was available: the demo option added no credit of its own.
  EXPECT_EQ(shell->Credit(), 50);
  EXPECT_EQ(shell->Bank(), 1500);
  shell->SendTerm();
  WaitEnd();
}

}  // namespace
