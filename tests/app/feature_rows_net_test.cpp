// REEL ROULETTE, PICK A BOXER, 3 OF A KIND, 4 OF A KIND and TURBO WIN as a
// player meets them: demo play at 50p in category B4, every feature pick
// forced to the row, SUPER BOARD GAME from the demo menu, TAKE FEATURE at the
// board's first choice, the fewest presses the feature allows (PICK A
// BOXER's by the test player), and its win reported and booked.
#include <set>
#include <string>
#include <vector>

#include "support/FeatureRun.h"

namespace {

enum class Play {
  kNone,     // the feature plays by itself
  kStart,    // START once, when its lamp is lit
  kCollect,  // COLLECT once, when its lamp is lit
  kBoxer,    // the test player: the boxer at slot 0 touched, then TAKE IT
};

// The line prizes at 50p in B4: three of a kind (symbols 1-9), then four.
const std::set<int64_t> kThreeOfAKind = {100, 160, 200, 300, 400, 500, 600, 800, 1000};
const std::set<int64_t> kLinePrizes = {100,  160,  200,  300,  400,  500,  600,  800,  1000,
                                       1500, 2000, 2500, 3000, 3500, 4000, 6000, 7500, 15000};
const std::set<int64_t> kBoxerPrizes = {100, 120, 140, 160, 180, 200, 220, 240, 260, 280, 300, 320, 340,
                                        360, 380, 400, 500, 600, 700, 800, 900, 1000, 2000, 3000, 4000, 5000};
constexpr int64_t kPayoutLimit = 10000;  // at 50p

struct RowCase {
  const char* name;
  int feature;  // the FeatureForce number: the table row + 1
  const char* title;
  Play play;
  const std::set<int64_t>* wins;
};

class FeatureRowRun : public FeatureRun, public ::testing::WithParamInterface<RowCase> {};

TEST_P(FeatureRowRun, SuperBoardGameFeaturePaysOneOfItsWins) {
  const RowCase& c = GetParam();
  WriteConfig("<FeatureForce enabled=\"true\" feature=\"" + std::to_string(c.feature) + "\"/>");
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int playId = 0;
  ASSERT_NO_FATAL_FAILURE(ChooseDemoOption(kSuperBoardGame, "SUPER BOARD GAME DEMO OPTION", &playId));
  ASSERT_NO_FATAL_FAILURE(
      ExpectInOrder({"EntryUpdate - Extra Life", "EntryUpdate - Multi Add", "MeterTopGame - 25, 'c', 1"}, 30));
  const std::string line = "FEATURE NUMBER " + std::to_string(c.feature - 1) + " TAKEN - " + c.title;
  ASSERT_TRUE(TouchUntil(kTakeFeature, line)) << LogText();

  const std::string end = "endp?pId=" + std::to_string(playId) + "&win=";
  int collectInput = 0, collectOutput = 0;
  cabshell::ButtonNumbers("", "COLLECT", &collectInput, &collectOutput);
  switch (c.play) {
    case Play::kNone: break;
    case Play::kStart: ASSERT_NO_FATAL_FAILURE(PressWhenLit("START", kStartOutput)); break;
    case Play::kCollect: ASSERT_NO_FATAL_FAILURE(PressWhenLit("COLLECT", collectOutput)); break;
    case Play::kBoxer:
      Player().leaveBoard = false;
      break;
  }
  const int64_t win = WinOf(ExpectGameEnd(end), end);
  EXPECT_EQ(c.wins->count(win), 1u) << win << "\n" << LogText();
  if (c.wins == &kLinePrizes) {
    EXPECT_LT(win, kPayoutLimit);
  }

  shell->SendTerm();
  ASSERT_TRUE(ExitedWith(WaitEnd(), 0));
  const std::vector<int64_t> meters = game->Meters();
  ASSERT_EQ(meters.size(), 777u);
  const int row = c.feature - 1;
  EXPECT_EQ(meters[170 + row], 1);    // taken
  EXPECT_EQ(meters[186 + row], win);  // won
  EXPECT_EQ(meters[202 + row], win);  // largest
  EXPECT_EQ(meters[218 + row], win);  // smallest
}

const std::set<int64_t> kFourOfAKind = {1500};
const std::set<int64_t> kTurboOpening = {100, 160, 200};

INSTANTIATE_TEST_SUITE_P(
    Features, FeatureRowRun,
    ::testing::Values(
        // START stops the light: the reels spin to the cell's line win.
        RowCase{"ReelRoulette", 4, "  REEL ROULETTE ", Play::kStart, &kLinePrizes},
        RowCase{"PickABoxer", 8, "  PICK A BOXER  ", Play::kBoxer, &kBoxerPrizes},
        RowCase{"ThreeOfAKind", 1, "  3 OF A KIND   ", Play::kNone, &kThreeOfAKind},
        // Always four of symbol 1.
        RowCase{"FourOfAKind", 10, "  4 OF A KIND   ", Play::kNone, &kFourOfAKind},
        // COLLECT at the first offer takes the opening win (index 1 to 3).
        RowCase{"TurboWin", 9, "   TURBO WIN    ", Play::kCollect, &kTurboOpening}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

}  // namespace
