// MONEY BELT as a player meets it: the demo menu's SUPER BOARD GAME (demo
// play, 50p, B4) with every feature pick forced to MONEY BELT, the feature
// taken from the board, START to stop the belt, and its prize paid.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/GameRun.h"

namespace {

constexpr const char* kOpenMenu = "click 1850 50";
constexpr const char* kSuperBoardGame = "click 1400 300";
constexpr const char* kTakeFeature = "click 1569 102";

class MoneyBeltRun : public GameRun {
 protected:
  void SetUp() override {
    setenv("KH_TEST_DEMO", "1", 1);
    const std::string game = folder.Path() + "/game";
    ::mkdir(game.c_str(), 0755);
    std::ofstream config(game + "/GameConfig.xml");
    config << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<GameConfig>\n"
              "  <FeatureForce enabled=\"true\" feature=\"2\"/>\n</GameConfig>\n";
  }
  void TearDown() override {
    GameRun::TearDown();
    unsetenv("KH_TEST_DEMO");
  }
};

TEST_F(MoneyBeltRun, SuperBoardGameFeaturePaysTheBelt) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(500);
  ASSERT_TRUE(WaitLamp(kStartOutput, kLampFlash, 20)) << LogText();
  game->SendInput(kOpenMenu);
  ASSERT_TRUE(game->WaitForLog("DEMO OPTION MENU OPENED", 10)) << LogText();
  game->SendInput(kSuperBoardGame);
  ASSERT_TRUE(game->WaitForLog("SUPER BOARD GAME DEMO OPTION", 10)) << LogText();
  Expect("newp?spend=50");
  const int playId = shell->PlayId();
  ASSERT_TRUE(game->WaitForLog("EntryUpdate - Extra Life", 30)) << LogText();
  ASSERT_TRUE(game->WaitForLog("EntryUpdate - Multi Add", 30)) << LogText();
  ASSERT_TRUE(game->WaitForLog("MeterTopGame - 25, 'c', 1", 30)) << LogText();
  // TAKE FEATURE is lit at the first choice: touch it until the feature runs.
  bool taken = false;
  for (int i = 0; i < 40 && !taken; ++i) {
    game->SendInput(kTakeFeature);
    taken = game->WaitForLog("FEATURE NUMBER 1 TAKEN -    MONEY BELT   ", 0.5);
  }
  ASSERT_TRUE(taken) << LogText();
  // START is offered once the belt has scrolled in; a tap stops it.
  ASSERT_TRUE(WaitLamp(kStartOutput, kLampFlash, 10)) << shell->Describe();
  std::string error;
  EXPECT_TRUE(shell->Press("START", &error)) << error;
  const std::string end = "endp?pId=" + std::to_string(playId) + "&win=";
  const cabshell::Frame frame = Expect(end, 30);
  EXPECT_TRUE(shell->Release("START", &error)) << error;
  ASSERT_GT(frame.text.size(), end.size());
  const int64_t win = std::stoll(frame.text.substr(end.size()));
  EXPECT_GE(win, 300);
  EXPECT_LE(win, 1500);

  shell->SendTerm();
  ASSERT_TRUE(ExitedWith(WaitEnd(), 0));
  const std::vector<int64_t> meters = game->Meters();
  ASSERT_EQ(meters.size(), 777u);
  EXPECT_EQ(meters[171], 1);
  EXPECT_EQ(meters[187], win);
}

}  // namespace
