// A held reel as a person sees and hears it: the game in-process against the
// stand-in shell, HOLD 1 touched in the games that offer holds and the rest
// of each game left to the test player. A held reel neither spins nor
// clicks, so its spin plays one reel-stop sound fewer and leaves its stop;
// the next offer starts with no reel held and its lamps say so.
#include "engine/Sound.h"
#include "engine/TouchButtons.h"
#include "game/Holds.h"
#include "game/StepModel.h"
#include "support/InProcessGame.h"

namespace {

class HeldReel : public InProcessGame {};

// An offered, unheld HOLD flashes in phase 4.
constexpr LampState kHoldFlash = kLampFlash | 4;

TEST_F(HeldReel, AHeldReelStaysAndTheNextOfferStartsUnheld) {
  ASSERT_NO_FATAL_FAILURE(OpenGame(20000));
  const SoundId reelStop = FindSound("Sounds\\ReelStop.wav");
  const bool hearsReels = reelStop != 0;  // no sound device: the sounds are not counted
  bool lastHeld = false;  // the last game held reel 1
  int nextOffers = 0;     // offers that came right after a game that held reel 1
  bool sawFree = false;
  for (int game = 0; game < 300 && !(nextOffers >= 2 && sawFree); ++game) {
    if (HoldsOffered) {
      if (lastHeld) {
        // The last game's HOLD 1 is neither held nor lit as held.
        ++nextOffers;
        EXPECT_EQ(HoldButtonMask(), 0) << "game " << game;
        EXPECT_EQ(HoldFlags[0], 0) << "game " << game;
        EXPECT_EQ(ButtonTable[kButtonHold1].lampState, kHoldFlash) << "game " << game;
        EXPECT_FALSE(IsButtonLampOn(kButtonCollect)) << "CANCEL lit with nothing held, game " << game;
      }
      Touch(540, 930);  // HOLD 1
      ASSERT_TRUE(HoldFlags[0]) << "HOLD 1 did not hold its reel, game " << game;
      EXPECT_EQ(ButtonTable[kButtonHold1].lampState, 1);
      EXPECT_TRUE(IsButtonLampOn(kButtonCollect));
    }
    const uint16_t stopBefore = CurrentStops[0];
    ASSERT_TRUE(shell->Press("START"));
    ASSERT_TRUE(RunUntil([] { return GameState.Is(GS_SPIN); }, 30)) << "state " << GameState.Poll();
    ASSERT_TRUE(shell->Release("START"));
    int held = 0;
    for (int r = 0; r < 4; ++r) held += HoldFlags[r] ? 1 : 0;
    lastHeld = HoldFlags[0] != 0;
    if (lastHeld) {
      EXPECT_EQ(NextStops[0], stopBefore) << "held reel 1 given a new stop, game " << game;
    }
    const int before = hearsReels ? GetSoundPlayCount(reelStop) : 0;
    ASSERT_TRUE(RunUntil([] { return !GameState.Is(GS_SPIN); }, 60));
    if (hearsReels) {
      EXPECT_EQ(GetSoundPlayCount(reelStop) - before, 4 - held) << "game " << game << " with " << held << " held";
    }
    sawFree = sawFree || held == 0;
    ASSERT_NO_FATAL_FAILURE(FinishGame());
  }
  EXPECT_GE(nextOffers, 2) << "fewer than two offers of 300 games came right after a held game";
  EXPECT_TRUE(sawFree);
}

}  // namespace
