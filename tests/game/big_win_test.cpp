// The big-win celebration of main state 26: nothing below 5000p, the flashing
// message, the lamp show and the jackpot sound for the longer of the sound
// and 10 s, then every lamp off.
#include "game/BigWin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Sound.h"
#include "game/AlphaMessages.h"
#include "game/LampShow.h"
#include "game/ScreenLamps.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"
#include "support/GameTestFixture.h"
#include "support/SoundFixtures.h"

namespace {

uint64_t fakeNow = 0;

// The 16 cells as text: '_' an empty cell.
std::string Shown() {
  std::string s;
  for (int i = 0; i < 16; ++i) {
    const uint8_t c = GameAlphaDisplay.cells ? GameAlphaDisplay.cells[i] : 0;
    s += c == 0 ? '_' : static_cast<char>(c & 0x7F);
  }
  return s;
}

int LitLamps() {
  int lit = 0;
  for (int id = 1; id <= 119; ++id) lit += IsLampLit(static_cast<uint16_t>(id)) ? 1 : 0;
  return lit;
}

class BigWinTest : public GameTestFixture {
 protected:
  void SetUp() override {
    StartGameParts();
    AlphaInit();
    fakeNow = 1000;
    SetLampShowClock([] { return fakeNow; });
    ApplyStake(1);  // 50p: MaxWin 15000
  }
  void TearDown() override {
    BigWin::FreeSounds();
    BigWin::ResetForTest();
    LampShow::Stop(true);
    SetLampShowClock(nullptr);
    ResetLampShowForTest();
    ResetScreenLampsForTest();
    ResetAlphaMessagesForTest();
    WinValue = 0;
    StopGameParts();
  }
  // Frames of dt seconds (and as many ms of show clock) while the
  // celebration runs; the number of frames until it reported the end.
  int RunToEnd(float dt, int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
      fakeNow += static_cast<uint64_t>(dt * 1000);
      if (BigWin::Update(dt)) return frame;
    }
    return -1;
  }
};

TEST_F(BigWinTest, BelowFiftyPoundsPassesInOneFrame) {
  WinValue = 4999;
  EXPECT_TRUE(BigWin::Update(0.016f));
  EXPECT_EQ(Shown(), "  KESTREL HOP  _") << "nothing shown";
  EXPECT_EQ(GameAlphaDisplay.flashMode, 0);
  EXPECT_TRUE(LampShow::IsFinished());
  EXPECT_EQ(BigWin::State(), 0);
}

TEST_F(BigWinTest, FiftyPoundsFlashesBigMoneyForTenSeconds) {
  WinValue = 5000;
  SetLampOn(40);
  EXPECT_FALSE(BigWin::Update(0.016f));
  EXPECT_EQ(Shown(), " B I G   MONEY  ");
  EXPECT_EQ(GameAlphaDisplay.flashMode, 3) << "the whole display flashes";
  EXPECT_FLOAT_EQ(GameAlphaDisplay.flashTimer.duration, 0.15f) << "rate index 1";
  EXPECT_FALSE(LampShow::IsFinished()) << "the big-win show runs";
  // 10 s in half-second frames: 20 frames of celebration, then the ending.
  int lampsSeen = 0;
  int frames = 0;
  for (; frames < 19; ++frames) {
    fakeNow += 500;
    ASSERT_FALSE(BigWin::Update(0.5f)) << "ended after " << (frames + 1) * 0.5f << " s";
    lampsSeen = std::max(lampsSeen, LitLamps());
  }
  EXPECT_GT(lampsSeen, 0) << "the show lit lamps";
  EXPECT_EQ(RunToEnd(0.5f, 10), 2) << "10 s reached and the show stopped, then the end";
  EXPECT_EQ(LitLamps(), 0) << "every lamp off";
  EXPECT_EQ(GameAlphaDisplay.flashMode, 0);
  EXPECT_TRUE(LampShow::IsFinished());
  EXPECT_EQ(BigWin::State(), 0);
}

// The celebration ends the show wherever it stands: the touch-button
// overlays (120-125) it lit go back to what the game had, lamps 1-119 off.
TEST_F(BigWinTest, OverlayLampsAreTheGamesAgainAfterTheShow) {
  auto showLitAnOverlay = [] {
    for (uint16_t id = 122; id <= 125; ++id)
      if (IsLampLit(id)) return true;
    return false;
  };
  SetLampOn(121);  // START lit by the game
  WinValue = 5000;
  EXPECT_FALSE(BigWin::Update(0.016f));
  // 9.9 s of celebration, then frames of show time only until an overlay of
  // the board's choices is lit by the show.
  for (int frame = 0; frame < 990; ++frame) {
    fakeNow += 10;
    ASSERT_FALSE(BigWin::Update(0.01f));
  }
  bool lit = showLitAnOverlay();
  for (int frame = 0; frame < 200000 && !lit; ++frame) {
    fakeNow += 10;
    ASSERT_FALSE(BigWin::Update(0.0f));
    lit = showLitAnOverlay();
  }
  ASSERT_TRUE(lit) << "the big-win show lights the overlays";
  EXPECT_EQ(RunToEnd(0.5f, 10), 2);
  for (uint16_t id = 120; id <= 125; ++id) EXPECT_EQ(IsLampLit(id), id == 121) << id;
  EXPECT_EQ(ScreenLampAt(FindScreenLamp(121)).state, kScreenLampOn);
  EXPECT_EQ(LitLamps(), 0);
}

TEST_F(BigWinTest, MaximumWinShowsJackpot) {
  WinValue = MaxWin;
  ASSERT_EQ(WinValue, 15000);
  EXPECT_FALSE(BigWin::Update(0.016f));
  EXPECT_EQ(Shown(), " J A C K P O T  ");
  EXPECT_GT(RunToEnd(1.0f, 20), 0);
  WinValue = MaxWin - 1;  // a big win, not the maximum
  EXPECT_FALSE(BigWin::Update(0.016f));
  EXPECT_EQ(Shown(), " B I G   MONEY  ");
}

// A jackpot sound longer than 10 s: the celebration waits for it.
TEST_F(BigWinTest, LastsAsLongAsALongerSound) {
  if (!FWInit(0.05f)) GTEST_SKIP() << "no sound device";
  std::filesystem::create_directory("Sounds");
  WriteFileBytes(folder.File("Sounds/Jackpot.wav"),
                 MakeWav(1, 1, 8000, 16, ToneSamples16(440, 30.0, 8000, 1)));
  BigWin::LoadSounds();
  const SoundId sound = FindSound("Sounds\\Jackpot.wav");
  ASSERT_NE(sound, 0u);
  WinValue = 6000;
  EXPECT_FALSE(BigWin::Update(0.016f));
  ASSERT_TRUE(IsSoundPlaying(sound));
  for (int frame = 0; frame < 30; ++frame) {
    fakeNow += 1000;
    ASSERT_FALSE(BigWin::Update(1.0f)) << "the sound still plays after " << frame + 1 << " s of frames";
  }
  StopSound(sound);
  EXPECT_EQ(RunToEnd(0.016f, 5), 2);
  FWShutdown();
}

}  // namespace
