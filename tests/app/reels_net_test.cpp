// The reels as the shell and a player see them: each game spins the reels to
// their next stops, reports its line win and writes the reel record again.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/GameRun.h"

namespace {

// The four main bands, symbol of each stop.
constexpr int kBand[4][16] = {
    {9, 1, 4, 2, 7, 1, 5, 2, 6, 2, 1, 2, 8, 1, 3, 4},
    {9, 4, 2, 6, 7, 2, 5, 2, 3, 1, 5, 8, 3, 6, 3, 2},
    {9, 1, 3, 2, 7, 2, 4, 1, 6, 1, 5, 2, 3, 8, 3, 1},
    {9, 1, 3, 4, 7, 3, 5, 3, 6, 1, 8, 2, 3, 1, 4, 1},
};

// True when the reel's three window rows are three consecutive band stops.
bool ShowsBandTriple(const int32_t* window, int reel) {
  for (int target = 0; target < 16; ++target) {
    bool same = true;
    for (int row = 0; row < 3; ++row) same = same && window[row * 4 + reel] == kBand[reel][(target + row) % 16];
    if (same) return true;
  }
  return false;
}

class ReelsRun : public GameRun {
 protected:
  std::string ReelsPath() const { return folder.Path() + "/game/System/Reels.dat"; }
  std::filesystem::file_time_type Written() const { return std::filesystem::last_write_time(ReelsPath()); }
};

TEST_F(ReelsRun, EachGameLandsTheReelsAndRewritesTheRecord) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_TRUE(std::filesystem::exists(ReelsPath()));
  auto written = Written();
  shell->InsertCredit(200);
  for (int game = 0; game < 2; ++game) {
    PlayOneGame(50);  // "endp?pId=N&win=0"
    const auto now = Written();
    EXPECT_GT(now, written) << "game " << game;
    written = now;
    const std::string bytes = ReadFileBytes(ReelsPath());
    ASSERT_EQ(bytes.size(), 124u);
    int32_t window[12];
    std::memcpy(window, bytes.data(), sizeof(window));
    for (int reel = 0; reel < 4; ++reel) EXPECT_TRUE(ShowsBandTriple(window, reel)) << "reel " << reel;
  }
  shell->SendTerm();
  WaitEnd();
}

}  // namespace
