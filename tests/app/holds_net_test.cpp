// Holds as a player meets them: in a game whose holds are offered, a touch on
// HOLD 1 lights COLLECT as CANCEL on the cabinet, and START then leaves that
// reel standing while the others spin.
#include <cstdint>
#include <cstring>
#include <string>

#include "support/GameRun.h"

namespace {

// The reel record's twelve main window symbols, row by row.
struct Window {
  int32_t cells[12] = {};
  bool operator==(const Window&) const = default;
};

class HoldsRun : public GameRun {
 protected:
  Window Reels() const {
    const std::string bytes = ReadFileBytes(folder.Path() + "/game/System/Reels.dat");
    Window w;
    if (bytes.size() >= sizeof w.cells) std::memcpy(w.cells, bytes.data(), sizeof w.cells);
    return w;
  }
};

TEST_F(HoldsRun, AHeldReelDoesNotSpin) {
  constexpr int kGames = 25;
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(kGames * 50);
  int collectInput = 0, collectOutput = 0;
  ASSERT_TRUE(cabshell::ButtonNumbers("", "COLLECT", &collectInput, &collectOutput));
  const std::string cancelLit = "sops?ops=" + std::to_string(1 << collectOutput) + "&state=3";

  bool held = false;
  keepReel = 0;  // a nudge award's touch goes to another reel's HOLD
  for (int round = 0; round < kGames && !held; ++round) {
    ASSERT_TRUE(WaitLamp(kStartOutput, kLampFlash, 30)) << shell->Describe();
    const Window before = Reels();
    // HOLD 1's top-left corner is at (511, 899); an unlit button ignores it.
    ASSERT_TRUE(game->SendInput("click 540 930"));
    held = Arrives(cancelLit, 1.5);
    ASSERT_TRUE(shell->Press("START"));
    Expect("newp?spend=50");
    ASSERT_TRUE(shell->Release("START"));
    ExpectGameEnd("endp?pId=");
    if (!held) continue;
    const Window after = Reels();
    for (int row = 0; row < 3; ++row) {
      EXPECT_EQ(after.cells[4 * row], before.cells[4 * row]) << "row " << row << " of the held reel";
    }
  }
  std::string lamps;
  for (const cabshell::Frame& f : shell->Received()) {
    if (f.text.rfind("sops?", 0) == 0) lamps += f.text + "\n";
  }
  EXPECT_TRUE(held) << "no game of " << kGames << " offered holds\n" << lamps;
  shell->SendTerm();
  WaitEnd();
}

}  // namespace
