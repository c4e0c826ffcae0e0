// The feature-game fixture starts every row from program-start state, however
// far an earlier run in the same test program got: a row played from the same
// seed shows the same texts and pays the same after a run was abandoned
// midway.
#include <gtest/gtest.h>

#include <string>

#include "support/FeatureGameFixture.h"
#include "support/SeededDraws.h"

namespace {

struct Row {
  int16_t row;
  const char* name;
};
const Row kRows[] = {{2, "DUCK & WEAVE"}, {5, "SKILL STOPPER"}, {6, "STICK & MOVE"}, {10, "GARVON GREED"}};

class FeatureGameResetTest : public FeatureGameFixture {
 protected:
  void Open(int16_t r) {
    switch (r) {
      case 2: OpenRow(r, {"Punch04.wav", "swish1.wav", "brdstep.wav", "Correct.wav"}); break;
      case 5: OpenRow(r, {"SkillStopper-Offer.wav", "LadderStep.wav", "Stop.wav"}); break;
      case 6: OpenRow(r, {"CardThud.wav", "cheat.wav"}); break;
      default:
        OpenRow(r, {"GreedIntro.wav", "Greed-Offer.wav", "GreedOK.wav", "GreedStung.wav", "Gamble.wav", "Collect.wav"});
    }
  }
  // The row opened afresh and played from the seed for some frames: the
  // message display every 5 frames, then the win so far.
  std::string Play(const Row& r, uint32_t seed, int frames) {
    SeedGameDraws(seed);
    Open(r.row);
    std::string trace;
    for (int i = 0; i < frames; ++i) {
      if (Frame()) break;
      if (i % 5 == 0) trace += Cells() + "\n";
    }
    trace += "win " + std::to_string(WinValue);
    CloseRow();
    return trace;
  }
};

TEST_F(FeatureGameResetTest, ARowPlaysTheSameAfterAnAbandonedRun) {
  for (const Row& r : kRows) {
    const std::string first = Play(r, 5, 600);
    Play(r, 9, 150);  // left midway
    EXPECT_EQ(Play(r, 5, 600), first) << r.name;
  }
}

}  // namespace
