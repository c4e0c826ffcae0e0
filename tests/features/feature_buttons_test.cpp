// The helpers the feature games share: the button claim and its presses,
// the sound list, and the step sound's pitch (OpenAL Soft's null device).
#include <AL/al.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/Sound.h"
#include "engine/TouchButtons.h"
#include "features/FeatureButtons.h"
#include "features/FeatureSounds.h"
#include "support/SoundFixtures.h"
#include "support/TempFolder.h"

namespace {

// Counts presses that reach the handler a claim replaced. It is static, so the test that bumps it
// resets it.
int originalPresses = 0;
void OriginalHandler(int, int, int) { ++originalPresses; }

class FeatureButtonClaim : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int b : buttons) {
      SetButtonHandler(b, OriginalHandler);
      // The handler before the claim is in ButtonTable[b].handler itself.
      ButtonTable[b].savedHandler = nullptr;  // the original is the table's own
      HideButton(b);
    }
  }
  // Handlers are cleared so that no later test presses into OriginalHandler.
  void TearDown() override {
    FeatureButtons::Release();
    for (int b : buttons) ButtonTable[b].handler = nullptr;
  }
  // Calls the table handler directly, the way a touch on the button would.
  static void Press(int b) { ButtonTable[b].handler(b, 0, 0); }
  int buttons[2] = {kButtonHold1, kButtonHold1 + 1};
  int values[2] = {3, 4};
};

TEST_F(FeatureButtonClaim, PressRecordsOnlyWhileLitAndNothingWaits) {
  // Brace order is buttons, values, count, then two flags. True in the fourth sets alwaysHit, and
  // false in the fifth keeps the lamp test.
  FeatureButtons::Set({buttons, values, 2, true, false});
  for (int b : buttons) {
    EXPECT_TRUE(IsButtonVisible(b));
    EXPECT_FALSE(IsButtonLampOn(b));
    EXPECT_TRUE(ButtonTable[b].alwaysHit);
  }
  Press(buttons[0]);  // lamp off: ignored
  EXPECT_EQ(FeatureButtons::Peek(), FeatureButtons::kNoPress);
  SetButtonLampOn(buttons[0]);
  SetButtonLampOn(buttons[1]);
  Press(buttons[1]);
  Press(buttons[0]);  // one already waits: ignored
  // buttons[1] maps to values[1]. Take hands the waiting press over and clears it.
  EXPECT_EQ(FeatureButtons::Take(), 4);
  EXPECT_EQ(FeatureButtons::Take(), FeatureButtons::kNoPress);
  EXPECT_EQ(originalPresses, 0);

  // Release puts back each button's original handler and hides it, with its lamp and alwaysHit
  // off.
  FeatureButtons::Release();
  for (int b : buttons) {
    EXPECT_FALSE(IsButtonVisible(b));
    EXPECT_FALSE(IsButtonLampOn(b));
    EXPECT_FALSE(ButtonTable[b].alwaysHit);
    EXPECT_EQ(ButtonTable[b].handler, &OriginalHandler);
    EXPECT_FALSE(FeatureButtons::IsClaimed(b));
  }
  Press(buttons[0]);
  EXPECT_EQ(originalPresses, 1);
  originalPresses = 0;
}

// Without the lamp test, presses queue up in order instead of only one waiting at a time.
TEST_F(FeatureButtonClaim, NoLampTestTakesEveryPressInOrder) {
  FeatureButtons::Set({buttons, values, 2, false, true});
  EXPECT_FALSE(ButtonTable[buttons[0]].alwaysHit);
  Press(buttons[0]);
  Press(buttons[1]);
  Press(buttons[0]);
  EXPECT_EQ(FeatureButtons::Take(), 3);
  EXPECT_EQ(FeatureButtons::Take(), 4);
  EXPECT_EQ(FeatureButtons::Take(), 3);
  EXPECT_EQ(FeatureButtons::Take(), FeatureButtons::kNoPress);
  // A new claim drops the old one and its waiting presses.
  Press(buttons[1]);
  // A count of 1 claims only buttons[0]. The press waiting from buttons[1] is gone.
  FeatureButtons::Set({buttons, nullptr, 1, false, true});
  EXPECT_FALSE(FeatureButtons::IsClaimed(buttons[1]));
  EXPECT_EQ(ButtonTable[buttons[1]].handler, &OriginalHandler);
  Press(buttons[0]);
  EXPECT_EQ(FeatureButtons::Take(), buttons[0]);  // no values: the button index
}

// A claim may leave the lamp test off for some buttons only: the first waits
// for its lamp, the second takes presses with its lamp off.
TEST_F(FeatureButtonClaim, LampTestPerButton) {
  const bool noLampTest[2] = {false, true};
  FeatureButtons::Claim claim;
  claim.buttons = buttons;
  claim.values = values;
  claim.count = 2;
  // This per-button array takes the place of the single no-lamp-test flag.
  claim.noLampTestEach = noLampTest;
  FeatureButtons::Set(claim);
  Press(buttons[0]);
  EXPECT_EQ(FeatureButtons::Peek(), FeatureButtons::kNoPress);
  Press(buttons[1]);
  Press(buttons[1]);
  EXPECT_EQ(FeatureButtons::Take(), 4);
  EXPECT_EQ(FeatureButtons::Take(), 4);
  SetButtonLampOn(buttons[0]);
  Press(buttons[0]);
  EXPECT_EQ(FeatureButtons::Take(), 3);
  // The next claim tests every lamp again.
  FeatureButtons::Set({buttons, values, 2, false, false});
  Press(buttons[1]);
  // buttons[1] is unlit here, so the press is ignored.
  EXPECT_EQ(FeatureButtons::Peek(), FeatureButtons::kNoPress);
}

TEST(StepSound, PitchIsComputedInFloat) {
  struct Case {
    int num, den;
    float pitch;
  } cases[] = {{0, 10, 0.5f}, {1, 4, 0.75f}, {9, 10, 1.4f}, {10, 10, 1.5f}, {3, 0, 0.5f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(StepSoundPitch(c.num, c.den), c.pitch) << c.num << "/" << c.den;
}

TEST(FeatureSoundList, LoadsPlaysAndFreesTwice) {
  TempFolder folder;
  ::mkdir("Sounds", 0777);
  WriteFileBytes(folder.File("Sounds/a.wav"), MakeWav(1, 1, 22050, 16, ToneSamples16(440, 0.5, 22050, 1)));
  WriteFileBytes(folder.File("Sounds/b.wav"), MakeWav(1, 1, 22050, 16, ToneSamples16(220, 0.5, 22050, 1)));
  ASSERT_TRUE(FWInit(0.5f));
  static const char* const names[] = {"Sounds\\a.wav", "Sounds\\b.wav", "Sounds\\missing.wav"};
  SoundId ids[3] = {};
  const SoundList list{names, ids, 3};
  LoadSoundList(list);
  EXPECT_NE(ids[0], 0u);
  EXPECT_NE(ids[1], 0u);
  EXPECT_NE(ids[0], ids[1]);
  // A missing file leaves its id at 0, while the others still load.
  EXPECT_EQ(ids[2], 0u);

  PlayStepSound(ids[1], 3, 4);
  EXPECT_TRUE(IsSoundPlaying(ids[1]));
  ALfloat pitch = 0;
  alGetSourcef(GetSoundSource(ids[1]), AL_PITCH, &pitch);
  // 0.5 + 3 / 4 = 1.25 is read back from the OpenAL source.
  EXPECT_FLOAT_EQ(pitch, 1.25f);

  FreeSoundList(list);
  for (SoundId id : ids) EXPECT_EQ(id, 0u);
  // The second free sees only zero ids.
  FreeSoundList(list);
  FWShutdown();
}

}  // namespace
