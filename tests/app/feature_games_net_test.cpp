// The board's feature games as a player meets them: demo play at 50p in
// category B4, every feature pick forced to one row (FeatureForce), SUPER
// BOARD GAME from the demo menu (its MULTI ADD gives the feature ladder a
// step), TAKE FEATURE at the board's first choice, the game played with the
// fewest presses it allows (HILO CASH's guesses by the test player), and its
// win reported and booked.
#include <string>
#include <vector>

#include "support/FeatureRun.h"

namespace {

enum class Play {
  kCollect,  // COLLECT once, when its lamp is lit
  kStart,    // START once, when its lamp is lit
  kGuess,    // HI or LO at every offer: the test player's touches
};

struct FeatureCase {
  const char* name;
  int feature;  // the FeatureForce number: the table row + 1
  const char* title;
  Play play;
  int64_t lowest, highest;  // the win's range at 50p in B4
  int64_t multipleOf;       // every win the game can pay is a multiple of this
};

class FeatureGameRun : public FeatureRun, public ::testing::WithParamInterface<FeatureCase> {};

TEST_P(FeatureGameRun, SuperBoardGameFeaturePaysInItsRange) {
  const FeatureCase& c = GetParam();
  WriteConfig("<FeatureForce enabled=\"true\" feature=\"" + std::to_string(c.feature) + "\"/>");
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int playId = 0;
  ASSERT_NO_FATAL_FAILURE(ChooseDemoOption(kSuperBoardGame, "SUPER BOARD GAME DEMO OPTION", &playId));
  ASSERT_NO_FATAL_FAILURE(ExpectInOrder({"EntryUpdate - Extra Life", "EntryUpdate - Multi Add",
                                         "MeterTopGame - 25, 'c', 1"},
                                        90));
  ASSERT_TRUE(TouchUntil(kTakeFeature, "FEATURE NUMBER ")) << LogText();
  // "FEATURE NUMBER n TAKEN - title": n is the feature ladder's position.
  const std::vector<std::string> taken = LogValues("FEATURE NUMBER ");
  ASSERT_EQ(taken.size(), 1u);
  const size_t dash = taken[0].find(" TAKEN - ");
  ASSERT_NE(dash, std::string::npos) << taken[0];
  EXPECT_EQ(taken[0].substr(dash + 9), c.title);
  const int position = std::stoi(taken[0].substr(0, dash));
  ASSERT_GE(position, 1);
  ASSERT_LE(position, 11);

  const std::string end = "endp?pId=" + std::to_string(playId) + "&win=";
  int collectInput = 0, collectOutput = 0;
  cabshell::ButtonNumbers("", "COLLECT", &collectInput, &collectOutput);
  switch (c.play) {
    case Play::kCollect: ASSERT_NO_FATAL_FAILURE(PressWhenLit("COLLECT", collectOutput)); break;
    case Play::kStart: ASSERT_NO_FATAL_FAILURE(PressWhenLit("START", kStartOutput)); break;
    case Play::kGuess:
      // No time-out: each offer waits for a guess.
      Player().leaveBoard = false;
      break;
  }
  const int64_t win = WinOf(ExpectGameEnd(end), end);
  EXPECT_GE(win, c.lowest) << LogText();
  EXPECT_LE(win, c.highest) << LogText();
  EXPECT_EQ(win % c.multipleOf, 0) << win;

  shell->SendTerm();
  ASSERT_TRUE(ExitedWith(WaitEnd(), 0));
  const std::vector<int64_t> meters = game->Meters();
  ASSERT_EQ(meters.size(), 777u);
  EXPECT_EQ(meters[170 + position], 1);    // taken
  EXPECT_EQ(meters[186 + position], win);  // won
  EXPECT_EQ(meters[202 + position], win);  // largest
  EXPECT_EQ(meters[218 + position], win);  // smallest
  EXPECT_EQ(meters[234 + position], win >= 10000 ? 1 : 0);  // at the payout limit
}

// At 50p: MaxWin 15000, payout limit 10000.
INSTANTIATE_TEST_SUITE_P(
    Features, FeatureGameRun,
    ::testing::Values(
        // Three boxes of whole pounds, each 1 to 15 pounds.
        FeatureCase{"DuckAndWeave", 3, "  DUCK & WEAVE  ", Play::kCollect, 300, 4500, 100},
        // A wrong guess pays what was held (0 from rung 1); past the top, MaxWin.
        FeatureCase{"HiloCash", 5, "    HILO CASH   ", Play::kGuess, 0, 15000, 1},
        // A rung below the payout limit (no jackpot release in a fresh game).
        FeatureCase{"SkillStopper", 6, "  SKILL STOPPER ", Play::kStart, 1, 9999, 1},
        // 200 to 3000 in steps of 200, rounded to whole pounds.
        FeatureCase{"StickAndMove", 7, "  STICK & MOVE  ", Play::kStart, 200, 3000, 100},
        // COLLECT at the first offer takes the opening prize of 1 to 3 pounds.
        FeatureCase{"GarvonGreed", 11, "  GARVON GREED  ", Play::kCollect, 100, 300, 100}),
    [](const ::testing::TestParamInfo<FeatureCase>& info) { return std::string(info.param.name); });

}  // namespace
