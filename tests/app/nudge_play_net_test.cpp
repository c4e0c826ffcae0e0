// Thirty games as a player plays them (the test player: a HOLD button
// whenever the game waits for a nudge, the exchange's win taken), then
// "term". The money the shell saw, the meters and the pools in the saved
// block must agree, and every win is a line prize but a board's or the punch
// pick's.
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/Meters.h"
#include "support/GameRun.h"

namespace {

constexpr int kGames = 30;
constexpr int kStake = 50;

// Every line prize at 50p in category B4, and no win.
const std::set<int> kLinePrizes = {0,    100,  160,  200,  300,  400,  500,  600,  800,  1000,
                                   1500, 2000, 2500, 3000, 3500, 4000, 6000, 7500, 15000};

int64_t ReadI64(const std::string& bytes, size_t at) {
  int64_t v = 0;
  std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}

class NudgePlayTest : public GameRun {};

TEST_F(NudgePlayTest, ThirtyGamesKeepTheAccountsAndPayOnlyLinePrizes) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(kGames * kStake + 500);
  int64_t spent = 0;
  int64_t limitWins = 0;
  std::string otherWins;  // games off the board that won no line prize
  int otherWinCount = 0;
  for (int g = 0; g < kGames; ++g) {
    const int64_t before = totalWins;
    const size_t logFrom = game->LogLines().size();
    PlayOneGame(kStake);
    spent += kStake;
    const int64_t win = totalWins - before;
    if (win >= 10000) limitWins += win;  // the payout limit at 50p
    const std::vector<std::string> lines = game->LogLines();
    bool board = false;
    for (size_t i = logFrom; i < lines.size(); ++i) board = board || lines[i].rfind("BOARD INIT", 0) == 0;
    if (!board && kLinePrizes.count(static_cast<int>(win)) == 0) {
      ++otherWinCount;
      otherWins += " game " + std::to_string(g) + " won " + std::to_string(win) + ";";
    }
  }
  const int64_t won = totalWins;
  shell->SendTerm();
  ASSERT_TRUE(ExitedWith(WaitEnd(), 0));

  const std::vector<int64_t> meters = game->Meters();
  ASSERT_EQ(meters.size(), 777u);
  EXPECT_EQ(meters[0], kGames);
  EXPECT_EQ(meters[1], spent);
  EXPECT_EQ(meters[2], won);
  // Only a punch pick pays what no line pays.
  EXPECT_LE(otherWinCount, meters[meter::kPunchPicks]) << otherWins;

  // The block starts at zero in a new folder: the stake pools hold the
  // stake shares at rtp 80 less the wins; JACKPOT and BONUS their shares.
  const std::string nvr = ReadFileBytes(game->Folder() + "/variable/NVR.dat");
  ASSERT_EQ(nvr.size(), 276u);
  int64_t stakePools = 0;
  for (size_t pool = 0; pool < 4; ++pool) stakePools += ReadI64(nvr, 8 + 16 * pool);
  EXPECT_EQ(stakePools, 800 * spent - 1000 * won);
  EXPECT_EQ(ReadI64(nvr, 72), 250 * spent);   // BONUS
  EXPECT_EQ(ReadI64(nvr, 88), 120 * spent - 1000 * limitWins);  // JACKPOT
  EXPECT_EQ(shell->Credit() + shell->Bank(), kGames * kStake + 500 - spent + won);
}

}  // namespace
