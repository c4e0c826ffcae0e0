// A held reel as a person hears it: the game in-process against the stand-in
// shell, HOLD 1 touched whenever holds are offered; a held reel neither
// spins nor clicks, so its spin plays one reel-stop sound fewer.
#include "engine/Sound.h"
#include "engine/TouchButtons.h"
#include "game/Holds.h"
#include "support/InProcessGame.h"

namespace {

class HeldReel : public InProcessGame {};

TEST_F(HeldReel, OneReelStopSoundFewer) {
  ASSERT_NO_FATAL_FAILURE(OpenGame(2000));
  const SoundId reelStop = FindSound("Sounds\\ReelStop.wav");
  if (reelStop == 0) GTEST_SKIP() << "no sound device";
  bool sawHeld = false, sawFree = false;
  for (int game = 0; game < 40 && !(sawHeld && sawFree); ++game) {
    if (!sawHeld && HoldsOffered && IsButtonLampOn(kButtonHold1)) {
      Touch(540, 930);  // HOLD 1
      ASSERT_TRUE(HoldFlags[0]) << "HOLD 1 did not hold its reel";
    }
    ASSERT_TRUE(shell->Press("START"));
    ASSERT_TRUE(RunUntil([] { return GameState.Is(GS_SPIN); }, 10)) << "state " << GameState.Poll();
    ASSERT_TRUE(shell->Release("START"));
    int held = 0;
    for (int r = 0; r < 4; ++r) held += HoldFlags[r] ? 1 : 0;
    const int before = GetSoundPlayCount(reelStop);
    ASSERT_TRUE(RunUntil([] { return !GameState.Is(GS_SPIN); }, 20));
    EXPECT_EQ(GetSoundPlayCount(reelStop) - before, 4 - held) << "game " << game << " with " << held << " held";
    sawHeld = sawHeld || held > 0;
    sawFree = sawFree || held == 0;
    ASSERT_NO_FATAL_FAILURE(FinishGame());
  }
  EXPECT_TRUE(sawHeld) << "no game of 40 offered holds";
  EXPECT_TRUE(sawFree);
}

}  // namespace
