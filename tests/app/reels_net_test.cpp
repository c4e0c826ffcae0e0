// The reels as the shell and a player see them: each game spins the reels to
// their next stops, reports its line win and writes the reel record again.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/GameRun.h"

namespace {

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
    const int32_t expected[12] = {9, 9, 9, 9, 1, 4, 1, 1, 4, 2, 3, 3};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(window[i], expected[i]) << "window " << i;
  }
  shell->SendTerm();
  WaitEnd();
}

}  // namespace
