// The punch pick as a player meets it: with "KestrelHopForce" each game holds
// one more heart, the fourth starts KESTREL HOP at a game without a line win,
// the test player's COLLECT makes every pick, and the feature's total is the
// game's win that the shell is told and the punch-pick meters record.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Meters.h"
#include "support/GameRun.h"

namespace {

constexpr int kGameLimit = 40;

TEST_F(GameRun, ForcedHeartsPlayThePunchPick) {
  std::filesystem::create_directories(folder.Path() + "/game");
  WriteFileBytes(folder.Path() + "/game/GameConfig.xml",
                 "<GameConfig><KestrelHopForce enabled=\"true\"/></GameConfig>");
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(kGameLimit * 50);

  long long pickWin = -1;
  std::vector<int64_t> meters;
  int games = 0;
  for (; games < kGameLimit && pickWin < 0; ++games) {
    const int64_t before = totalWins;
    ASSERT_GT(PlayOneGame(50), 0) << shell->Describe() << LogText();
    const int64_t win = totalWins - before;
    // The pick always pays, but so does the exchange: whether this game
    // played the pick is the meters' to say, and the meter bank is written
    // when the program ends.
    if (win == 0) continue;
    shell->SendTerm();
    ASSERT_TRUE(ExitedWith(WaitEnd(), 0)) << game->Describe();
    meters = game->Meters();
    ASSERT_GT(meters.size(), static_cast<size_t>(meter::kPunchPickTotal));
    if (meters[meter::kPunchPicks] != 0) {
      pickWin = win;
    } else {
      ASSERT_NO_FATAL_FAILURE(StartAgain());
    }
  }
  ASSERT_GE(pickWin, 520) << "no punch pick in " << games << " games\n" << LogText();
  EXPECT_EQ(meters[meter::kPunchPicks], 1);
  EXPECT_EQ(meters[meter::kPunchPickMax], pickWin);
  EXPECT_EQ(meters[meter::kPunchPickMin], pickWin);
  EXPECT_EQ(meters[meter::kPunchPickTotal], pickWin);
}

}  // namespace
