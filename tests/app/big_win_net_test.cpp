// The big-win celebration as a person meets it: the game in-process against
// the stand-in shell in demo play, BIG REEL WIN chosen from the demo menu.
#include <string>

#include "engine/Sound.h"
#include "engine/TouchButtons.h"
#include "game/AlphaMessages.h"
#include "game/DemoMenu.h"
#include "game/ScreenLamps.h"
#include "support/InProcessGame.h"

namespace {

class BigWinShow : public InProcessGame {
 protected:
  static std::string DisplayText() {
    std::string text;
    const uint8_t* cells = GameAlphaDisplay.cells;
    for (int i = 0; cells != nullptr && i < GameAlphaDisplay.chars && cells[i] != 0; ++i) {
      text += static_cast<char>(cells[i] & 0x7F);
    }
    return text;
  }
  // Lamps 1-119: the celebration ends by switching those off (120-125
  // keep their state).
  static std::string LampStates() {
    std::string states;
    for (int index = 0; index < kScreenLampCount; ++index) {
      const ScreenLamp& lamp = ScreenLampAt(index);
      if (lamp.id >= 1 && lamp.id <= 119) states += static_cast<char>('0' + lamp.state);
    }
    return states;
  }
};

// Four sevens at 50p pay 7500p: " B I G   MONEY " flashes with the jackpot
// sound and the big-win lamp show for the longer of the sound and 10 s; then
// every lamp goes off, the win counts up and the shell hears of it.
TEST_F(BigWinShow, BigReelWinCelebratesThenPays) {
  ASSERT_NO_FATAL_FAILURE(OpenGame(500));
  Touch(1870, 40);  // the demo menu's corner
  ASSERT_TRUE(RunUntil([] { return DemoMenu::IsOpen(); }, 5)) << "the demo menu did not open";
  Touch(1400, 150 + 60 * 6 + 30);  // BIG REEL WIN
  // The exchange offers its choice first: COLLECT takes the win.
  ASSERT_TRUE(RunUntil(
      [] { return GameState.Is(GS_EXCHANGE) && IsButtonVisible(kButtonCollect) && IsButtonLampOn(kButtonCollect); },
      30))
      << "state " << GameState.Poll();
  Touch(194 + 60, 924 + 60);
  ASSERT_TRUE(RunUntil([] { return GameState.Is(GS_WIN_SHOW); }, 30)) << "state " << GameState.Poll();
  const int playId = shell->PlayId();
  const SoundId jackpot = FindSound("Sounds\\Jackpot.wav");
  const int jackpotPlays = GetSoundPlayCount(jackpot);
  Frame();
  const double shown = GetTotalTime();
  // Centred on the 16 cells.
  EXPECT_EQ(DisplayText(), " B I G   MONEY  ");
  EXPECT_EQ(GameAlphaDisplay.flashMode, 3);
  if (jackpot != 0) {
    EXPECT_EQ(GetSoundPlayCount(jackpot), jackpotPlays + 1);
  }
  int lampChanges = 0;
  std::string lamps = LampStates();
  ASSERT_TRUE(RunUntil(
      [&] {
        const std::string now = LampStates();
        lampChanges += now != lamps ? 1 : 0;
        lamps = now;
        return !GameState.Is(GS_WIN_SHOW);
      },
      40));
  // The show ends in the frame after the timer runs out.
  EXPECT_GE(GetTotalTime() - shown, 10.0 - 0.5);
  EXPECT_GT(lampChanges, 5) << "the lamp show did not run";
  EXPECT_EQ(LampStates().find_first_not_of('0'), std::string::npos) << "lamps still lit after the show";
  EXPECT_EQ(GameAlphaDisplay.flashMode, 0);
  ASSERT_NO_FATAL_FAILURE(FinishGame());
  EXPECT_TRUE(shell->WaitForFrame("endp?pId=" + std::to_string(playId) + "&win=7500", 5));
}

}  // namespace
