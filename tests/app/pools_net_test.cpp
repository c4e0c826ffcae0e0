// The payout pools seen from outside: after a run of games against the
// stand-in shell, the pools in "variable/NVR.dat" balance exactly against the
// stakes the shell took and the wins the game reported.
#include <cstdint>
#include <string>

#include "support/GameRun.h"

namespace {

int64_t ReadI64(const std::string& bytes, size_t at) {
  int64_t v = 0;
  for (int b = 7; b >= 0; --b) v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(b)]);
  return v;
}

// The number after key= in a frame's text, 0 when absent.
int64_t Value(const std::string& text, const std::string& key) {
  const size_t at = text.find(key + "=");
  if (at == std::string::npos) return 0;
  return std::stoll(text.substr(at + key.size() + 1));
}

class PoolsRun : public GameRun {};

TEST_F(PoolsRun, PoolsBalanceAgainstTheShellsStakesAndWins) {
  constexpr int kGames = 20;
  constexpr int kStake = 50;
  constexpr int64_t kPayoutLimit = 10000;  // B4 at 50p
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(kGames * kStake);

  int64_t spent = 0;
  int64_t won = 0;
  int64_t limitWins = 0;
  int64_t winningGames = 0;
  for (int game = 0; game < kGames; ++game) {
    ASSERT_TRUE(WaitLamp(kStartOutput, kLampFlash, 30)) << "game " << game << "\n" << shell->Describe();
    ASSERT_TRUE(shell->Press("START"));
    const cabshell::Frame stake = Expect("newp?spend=");
    ASSERT_TRUE(shell->Release("START"));
    const cabshell::Frame end = ExpectGameEnd("endp?pId=");
    spent += Value(stake.text, "spend");
    const int64_t win = Value(end.text, "win");
    won += win;
    if (win >= kPayoutLimit) limitWins += win;
    if (win != 0) ++winningGames;
    // A win is counted into the bank; the next game waits for that.
  }
  shell->SendTerm();
  ASSERT_TRUE(ExitedWith(WaitEnd(), 0));

  const std::string nvr = ReadFileBytes(game->Folder() + "/variable/NVR.dat");
  ASSERT_EQ(nvr.size(), 276u);
  const std::vector<int64_t> meters = game->Meters();
  ASSERT_EQ(meters.size(), 777u);

  EXPECT_EQ(spent, kGames * kStake);
  EXPECT_EQ(meters[1], spent);
  EXPECT_EQ(meters[2], won);
  EXPECT_EQ(meters[3], winningGames);
  EXPECT_EQ(meters[255], kGames);
  EXPECT_EQ(meters[257], limitWins);
  int64_t stakePools = 0;
  for (int p = 0; p < 4; ++p) stakePools += ReadI64(nvr, 8 + 16 * static_cast<size_t>(p));
  // The run starts on a fresh block at rtp 80: factor 800 per penny.
  EXPECT_EQ(stakePools, 800 * spent - 1000 * won);
  EXPECT_EQ(ReadI64(nvr, 88), 120 * spent - 1000 * limitWins);  // JACKPOT
  // A game that played the Vovur Odore (meter 580) also has its win taken
  // off BONUS; which games those were is not seen from outside.
  if (meters[580] == 0) {
    EXPECT_EQ(ReadI64(nvr, 72), 250 * spent);  // BONUS
  } else {
    EXPECT_LE(ReadI64(nvr, 72), 250 * spent);
  }
  EXPECT_EQ(nvr.substr(0, 138), nvr.substr(138));
}

}  // namespace
