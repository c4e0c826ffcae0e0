// The punch pick as a player meets it: with "KestrelHopForce" each game holds
// one more heart, the fourth starts KESTREL HOP at a game without a line win,
// COLLECT makes every pick, and the feature's total is the game's win that the
// shell is told and the punch-pick meters record.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/Meters.h"
#include "support/GameRun.h"

namespace {

// The shell's flashing lamp states.
constexpr int kSlowFlash = 5;
constexpr int kFastFlash = 1;
constexpr int kGameLimit = 40;

TEST_F(GameRun, ForcedHeartsPlayThePunchPick) {
  std::filesystem::create_directories(folder.Path() + "/game");
  WriteFileBytes(folder.Path() + "/game/GameConfig.xml",
                 "<GameConfig><KestrelHopForce enabled=\"true\"/></GameConfig>");
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(kGameLimit * 50);
  int collectInput = 0, collectOutput = 0;
  ASSERT_TRUE(cabshell::ButtonNumbers("", "COLLECT", &collectInput, &collectOutput));

  long long pickWin = -1;
  std::vector<int64_t> meters;
  int games = 0;
  for (; games < kGameLimit && pickWin < 0; ++games) {
    ASSERT_TRUE(WaitLamp(kStartOutput, kLampFlash, 30)) << shell->Describe() << LogText();
    ASSERT_TRUE(shell->Press("START"));
    Expect("newp?spend=50");
    const int playId = shell->PlayId();
    ASSERT_TRUE(shell->Release("START"));
    const std::string end = "endp?pId=" + std::to_string(playId) + "&win=";
    // COLLECT flashes for the pick and for the exchange's TAKE alike: a
    // player presses it either way, and it is held down for every pick. A
    // nudge award waits for a touch on a HOLD button; a board game on the
    // way waits at each choice until START is pressed (neither the pick nor
    // the exchange lights START).
    bool collectHeld = false;
    int touches = 0;
    for (int wait = 0; wait < 400 && !Arrives(end, 0.25); ++wait) {
      const int lamp = shell->Lamp(collectOutput);
      if (!collectHeld && (lamp == kSlowFlash || lamp == kFastFlash)) {
        ASSERT_TRUE(shell->Press("COLLECT"));
        collectHeld = true;
      } else if (!collectHeld && shell->Lamp(kStartOutput) != kLampOff && !Arrives(end, 0.0)) {
        ASSERT_TRUE(shell->Press("START"));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(shell->Release("START"));
      } else if (!collectHeld && wait % 6 == 5) {
        TouchHold(touches++ % 4);
      }
    }
    const cabshell::Frame frame = Expect(end);
    if (collectHeld) {
      ASSERT_TRUE(shell->Release("COLLECT"));
    }
    ASSERT_GT(frame.text.size(), end.size());
    const long long win = std::stoll(frame.text.substr(end.size()));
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
