// With no sound device the game runs silent: every call is a no-op.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "engine/Sound.h"
#include "support/SoundFixtures.h"
#include "support/TempFolder.h"

namespace {

TEST(SoundWithoutDevice, EveryCallIsANoOpAndIdsAreStillUsedUp) {
  // No back end by that name exists, so OpenAL has no device to offer.
  ::setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
  TempFolder folder;
  ::mkdir("Sounds", 0777);
  WriteFileBytes(folder.File("Sounds/Bell.wav"), MakeWav(1, 1, 22050, 16, ToneSamples16(440, 0.2, 22050, 1)));

  // One line says sound is off, in place of the drivers' own reports.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(FWInit(0.5f));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "sound: no sound device could be opened; sound is off\n");
  EXPECT_FALSE(IsSoundOn());
  EXPECT_FLOAT_EQ(GetSoundUpdatePeriod(), 0.5f);
  // Loads fail (there is nothing to buffer into) but use up their ids.
  EXPECT_EQ(LoadSound("Sounds\\Bell.wav"), 0u);
  EXPECT_EQ(LoadSound("Sounds\\Bell.wav"), 0u);
  EXPECT_EQ(FindSound("Sounds\\Bell.wav"), 0u);
  for (SoundId id : {SoundId{0}, SoundId{1}, SoundId{2}}) {
    PlaySound(id);
    ResumeSound(id);
    PauseSound(id);
    SetSoundLooping(id, true);
    SetSoundVolume(id, 0.5f);
    SetSoundPitch(id, 2.0f);
    FadeSound(id, 1.0f, 0.0f, 1.0f);
    EXPECT_FALSE(IsSoundPlaying(id));
    EXPECT_FALSE(IsSoundPaused(id));
    EXPECT_FALSE(IsSoundFading(id));
    EXPECT_EQ(GetSoundVolume(id), 0.0f);
    StopSound(id);
    ReleaseSound(id);
  }
  StopAllSounds();
  for (int i = 0; i < 10; ++i) UpdateSounds(0.5f);
  FreeAllSounds();
  FreeAllSounds();
  EXPECT_TRUE(FWShutdown());
  EXPECT_TRUE(FWShutdown());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(FWInit(0.5f));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // said once per run
  FWShutdown();
  EXPECT_EQ(GetSoundCount(), 0);
  // The third attempt: ids 1 and 2 went to the failed loads above.
  ASSERT_FALSE(IsSoundOn());
  EXPECT_EQ(LoadSound("Sounds\\Other.wav"), 0u);
}

}  // namespace
