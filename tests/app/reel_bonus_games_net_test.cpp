// A reel bonus game as a person meets it: the game in-process against the
// stand-in shell in demo play, TRAIL BONUS chosen from the demo menu, the
// announcement, the chosen title, the game played out by the test player
// (START on the cabinet whenever it flashes), and the game reported.
#include <string>

#include "engine/TouchButtons.h"
#include "features/ReelBonus.h"
#include "game/AlphaMessages.h"
#include "game/DemoMenu.h"
#include "game/FeatureState.h"
#include "support/InProcessGame.h"

namespace {

class ReelBonusGamePlay : public InProcessGame {
 protected:
  static std::string DisplayText() {
    std::string text;
    const uint8_t* cells = GameAlphaDisplay.cells;
    for (int i = 0; cells != nullptr && i < GameAlphaDisplay.chars; ++i) {
      text += cells[i] == 0 ? ' ' : static_cast<char>(cells[i] & 0x7F);
    }
    return text;
  }
};

TEST_F(ReelBonusGamePlay, TrailBonusPlaysAGameToTheEnd) {
  ASSERT_NO_FATAL_FAILURE(OpenGame(500));
  Touch(1870, 40);  // the demo menu's corner
  ASSERT_TRUE(RunUntil([] { return DemoMenu::IsOpen(); }, 5)) << "the demo menu did not open";
  Touch(1400, 360);  // TRAIL BONUS
  ASSERT_TRUE(PlayUntil([] { return DisplayText() == "     BONUS      "; }, 60))
      << "no announcement; state " << GameState.Poll() << ", display \"" << DisplayText() << "\"";
  EXPECT_TRUE(GameState.Is(GS_BONUS));
  EXPECT_EQ(TrailPosition, 4);
  ASSERT_TRUE(PlayUntil([] { return Bonus::State() == 3; }, 30)) << "the names never ended";
  const int chosen = Bonus::chosen;
  EXPECT_EQ(DisplayText(), Bonus::Title(chosen));
  EXPECT_EQ(GameAlphaDisplay.flashMode, 3);
  const int playId = shell->PlayId();
  ASSERT_TRUE(PlayUntil([] { return Bonus::State() == 4; }, 5));
  ASSERT_TRUE(PlayUntil([] { return !GameState.Is(GS_BONUS) || Bonus::State() != 4; }, 90))
      << Bonus::Title(chosen) << " did not end";
  ASSERT_NO_FATAL_FAILURE(FinishGame());
  EXPECT_TRUE(shell->WaitForFrame("endp?pId=" + std::to_string(playId) + "&win=", 5)) << Bonus::Title(chosen);
  const int presses = player->StartTaps();
  EXPECT_GE(presses, 1);
  for (int b = 0; b < kButtonCount; ++b) EXPECT_EQ(GetButtonHandlerOverride(b), nullptr) << b;
  std::printf("played \"%s\" with %d START presses, trail %d\n", Bonus::Title(chosen), presses, TrailPosition);
}

}  // namespace
