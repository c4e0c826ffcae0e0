// PICK A BOXER as a person meets it, in-process on the real data against the
// stand-in shell: the demo menu's SUPER BOARD GAME with the feature forced,
// TAKE FEATURE, the boxing hall on the bottom screen, a touch on the first
// portrait, TAKE IT, and the amount reported to the shell.
#include <string>
#include <vector>

#include "app/ScreenCapture.h"
#include "engine/TouchButtons.h"
#include "features/Board.h"
#include "features/FeatureTable.h"
#include "features/PickABoxer.h"
#include "game/DemoMenu.h"
#include "game/GameOpen.h"
#include "support/InProcessGame.h"

namespace {

constexpr int kPickABoxerRow = 7;

class PickABoxerRun : public InProcessGame {
 protected:
  PickABoxerRun() { readsPixels = true; }
  struct Picture {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    uint32_t At(int x, int y) const {
      const size_t i = (static_cast<size_t>(y) * width + x) * 4;
      return (uint32_t{rgba[i]} << 16) | (uint32_t{rgba[i + 1]} << 8) | rgba[i + 2];
    }
  };
  // The bottom screen as the player sees it after this frame's drawing.
  static Picture BottomScreen() {
    Picture p;
    p.rgba = ReadScreenPixels(0, &p.width, &p.height);
    return p;
  }
  // How many pixels of a 21 x 21 square around (x, y) plainly differ (a
  // channel by more than 48) between two pictures; the portraits' pulse
  // moves their edges by a pixel or two.
  static int Differing(const Picture& a, const Picture& b, int x, int y) {
    int n = 0;
    for (int dy = -10; dy <= 10; ++dy) {
      for (int dx = -10; dx <= 10; ++dx) {
        const uint32_t p = a.At(x + dx, y + dy), q = b.At(x + dx, y + dy);
        bool differs = false;
        for (int shift = 0; shift <= 16; shift += 8) {
          const int d = static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF);
          differs = differs || d > 48 || d < -48;
        }
        n += differs ? 1 : 0;
      }
    }
    return n;
  }
};

TEST_F(PickABoxerRun, TouchABoxerAndTakeIt) {
  ASSERT_NO_FATAL_FAILURE(OpenGame(500));
  ForcedFeature = kPickABoxerRow;
  Touch(1870, 40);  // the demo menu's corner
  ASSERT_TRUE(RunUntil([] { return DemoMenu::IsOpen(); }, 5)) << "the demo menu did not open";
  Touch(1400, 300);  // SUPER BOARD GAME
  const auto deadline = Clock::now() + std::chrono::seconds(90);
  // TAKE FEATURE is taken once it is lit at the board's first choice.
  while (CurrentFeature != kPickABoxerRow || PickABoxer::State() == 0) {
    ASSERT_LT(Clock::now(), deadline) << "state " << GameState.Poll() << " board " << Board::State();
    Touch(1569, 102);
  }
  ASSERT_TRUE(RunUntil([] { return PickABoxer::State() == 1; }, 5));
  Frame();
  const Picture hall = BottomScreen();
  ASSERT_EQ(hall.width, 1920);
  ASSERT_EQ(hall.height, 1080);
  SaveScreenPng(0, folder.File("pick_a_boxer.png"));
  EXPECT_FALSE(IsMainScreenShown());

  Touch(320, 400);  // the portrait at slot 0
  EXPECT_EQ(PickABoxer::Pick(), 0);
  const int prize = static_cast<int>(PickABoxer::Prize());
  ASSERT_TRUE(RunUntil([] { return PickABoxer::State() == 4; }, 10));
  Frame();
  Frame();
  const Picture asked = BottomScreen();
  SaveScreenPng(0, folder.File("pick_a_boxer_asked.png"));
  // The touched portrait has gone; the other nine still stand where they were.
  EXPECT_GT(Differing(hall, asked, 320, 400), 200);
  for (int slot = 1; slot < kBoxerSlots; ++slot) {
    const BoxerSlotPlace p = PickABoxer::SlotPlace(slot);
    EXPECT_LT(Differing(hall, asked, p.x, p.y), 20) << slot;
  }
  EXPECT_TRUE(IsButtonLampOn(14));
  Touch(1538, 967);  // TAKE IT
  ASSERT_TRUE(RunUntil([] { return PickABoxer::State() == 0; }, 10));
  const int playId = shell->PlayId();
  ASSERT_NO_FATAL_FAILURE(FinishGame());
  EXPECT_TRUE(IsMainScreenShown());
  EXPECT_TRUE(shell->WaitForFrame("endp?pId=" + std::to_string(playId) + "&win=" + std::to_string(prize), 5))
      << shell->Describe();
}

}  // namespace
