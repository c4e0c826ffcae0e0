// The sound manager on OpenAL Soft's null device (ALSOFT_DRIVERS=null).
#include <AL/al.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/FastMode.h"
#include "engine/Sound.h"
#include "support/SoundFixtures.h"
#include "support/TempFolder.h"

namespace {

// g starts at -1, so a query that leaves g unwritten, as OpenAL does on error, shows up as a
// mismatch instead of passing by chance.
float AlGain(SoundId id) {
  float g = -1.0f;
  alGetSourcef(GetSoundSource(id), AL_GAIN, &g);
  return g;
}

// Each test gets a fresh temp folder with two WAVs and a sound system started with an update
// period of 0.5 s. TearDown also resets fast mode, so a test that sets FastMode cannot silence the
// next one.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::mkdir("Sounds", 0777);
    // Two seconds, so a sound started by a test is still playing when checked.
    WriteFileBytes(folder.File("Sounds/Bell.wav"), MakeWav(1, 1, 22050, 16, ToneSamples16(440, 2.0, 22050, 1)));
    // Both files hold 88200 bytes of samples. Bell is 2 s × 22050 × 2 bytes of mono 16-bit audio.
    // Drum is 2 s × 22050 × 2 channels × 1 byte of 8-bit audio. The format test relies on these
    // sizes.
    WriteFileBytes(folder.File("Sounds/Drum.wav"), MakeWav(1, 2, 22050, 8, ToneSamples8(220, 2.0, 22050, 2)));
    ASSERT_TRUE(FWInit(0.5f));
    ASSERT_TRUE(IsSoundOn());
  }
  void TearDown() override {
    FWShutdown();
    ResetFastModeState();
  }
  TempFolder folder;
};

TEST_F(SoundTest, OneIdPerNameInAnyLetterCaseAndAFailedLoadUsesUpAnId) {
  SoundId bell = LoadSound("Sounds\\Bell.wav");
  ASSERT_NE(bell, 0u);
  EXPECT_EQ(LoadSound("SOUNDS\\BELL.WAV"), bell);
  EXPECT_EQ(FindSound("sounds\\bell.wav"), bell);
  // The file is not read again for a name already loaded.
  ASSERT_EQ(::unlink("Sounds/Bell.wav"), 0);
  EXPECT_EQ(LoadSound("Sounds\\bell.WAV"), bell);
  EXPECT_EQ(GetSoundCount(), 1);

  // The failed load returns 0 yet still consumes an id, which is why drum is bell + 2.
  EXPECT_EQ(LoadSound("Sounds\\Bell.wav.missing"), 0u);
  SoundId drum = LoadSound("Sounds\\Drum.wav");
  EXPECT_EQ(drum, bell + 2);
  // A slash makes another name: a second copy of the same file.
  SoundId drum2 = LoadSound("Sounds/Drum.wav");
  EXPECT_EQ(drum2, drum + 1);
  EXPECT_EQ(FindSound("Sounds\\Nothing.wav"), 0u);
  EXPECT_EQ(FindSound(nullptr), 0u);
  EXPECT_EQ(LoadSound(nullptr), 0u);
  // The count is 3: bell, drum and drum2. Failed loads leave no record.
  EXPECT_EQ(GetSoundCount(), 3);
}

TEST_F(SoundTest, BadFilesFailToLoadAndEachUsesUpAnId) {
  std::string good = MakeWav(1, 1, 22050, 16, ToneSamples16(440, 0.1, 22050, 1));
  std::string oversized = good;
  WavPutU32(oversized, 40, 0x7FFFFFF0u);  // the data chunk claims far more than the file holds
  std::string ogg;
  bool haveOgg = MakeOggVorbis(1, 22050, 0.5, &ogg);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"Sounds\\Truncated.wav", good.substr(0, good.size() / 2)},
      {"Sounds\\Oversized.wav", oversized},
      {"Sounds\\Float.wav", MakeWav(3, 1, 22050, 32, std::string(400, '\0'))},
      {"Sounds\\Deep.wav", MakeWav(1, 1, 22050, 24, std::string(300, '\0'))},
      {"Sounds\\Surround.wav", MakeWav(1, 6, 22050, 16, std::string(240, '\0'))},
      {"Sounds\\Text.wav", "this is not a sound"},
      {"Sounds\\Empty.wav", ""},
      {"Sounds\\Broken.ogg", "OggS but nothing a decoder could use"},
      {"Sounds\\Cut.ogg", haveOgg ? ogg.substr(0, 60) : "OggS"},
      {"Sounds\\Empty.ogg", ""},
      // ".ogg" is matched with its case: an Ogg named ".OGG" goes to the WAV reader.
      {"Sounds\\Upper.OGG", haveOgg ? ogg : "OggS"},
  };
  SoundId before = LoadSound("Sounds\\Bell.wav");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string host = c.name;
    // Index 6 is the backslash after "Sounds", so it is turned into '/' to write the file at its
    // host path.
    host[6] = '/';
    WriteFileBytes(folder.File(host), c.bytes);
    EXPECT_EQ(LoadSound(c.name), 0u);
  }
  EXPECT_EQ(LoadSound("Sounds\\Missing.ogg"), 0u);
  EXPECT_EQ(LoadSound("Sounds"), 0u);  // a folder
  // The count is 11 cases plus the missing file and the folder, 13 in all. Drum therefore gets
  // before + 14.
  const SoundId failures = std::size(cases) + 2;
  EXPECT_EQ(LoadSound("Sounds\\Drum.wav"), before + failures + 1);
  // Only bell and drum hold records. The failed loads only used up ids.
  EXPECT_EQ(GetSoundCount(), 2);
}

TEST_F(SoundTest, BuffersTakeTheFormatOfTheFile) {
  std::string mono, stereo;
  ASSERT_TRUE(MakeOggVorbis(1, 22050, 0.5, &mono)) << "libvorbisenc.so.2 is needed to make Ogg test files";
  ASSERT_TRUE(MakeOggVorbis(2, 44100, 0.5, &stereo));
  WriteFileBytes(folder.File("Sounds/Mono.ogg"), mono);
  WriteFileBytes(folder.File("Sounds/Stereo.ogg"), stereo);
  WriteFileBytes(folder.File("Sounds/Wide.wav"), MakeExtensibleWav(2, 48000, 16, 1, ToneSamples16(440, 0.1, 48000, 2)));
  struct Case {
    const char* name;
    int channels, bits, frequency, minBytes;
  } cases[] = {
      {"Sounds\\Bell.wav", 1, 16, 22050, 88200},
      {"Sounds\\Drum.wav", 2, 8, 22050, 88200},
      {"Sounds\\Wide.wav", 2, 16, 48000, 4800 * 4},
      {"Sounds\\Mono.ogg", 1, 16, 22050, 20000},
      {"Sounds\\Stereo.ogg", 2, 16, 44100, 80000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundId id = LoadSound(c.name);
    ASSERT_NE(id, 0u);
    int channels = 0, bits = 0, frequency = 0, bytes = 0;
    ASSERT_TRUE(GetSoundBufferInfo(id, &channels, &bits, &frequency, &bytes));
    EXPECT_EQ(channels, c.channels);
    EXPECT_EQ(bits, c.bits);
    EXPECT_EQ(frequency, c.frequency);
    EXPECT_GE(bytes, c.minBytes);
  }
}

TEST_F(SoundTest, PlayPauseResumeStop) {
  SoundId bell = LoadSound("Sounds\\Bell.wav");
  SoundId drum = LoadSound("Sounds\\Drum.wav");
  SetSoundLooping(bell, true);
  SetSoundLooping(drum, true);
  EXPECT_FALSE(IsSoundPlaying(bell));
  PlaySound(bell);
  PlaySound(drum);
  EXPECT_TRUE(IsSoundPlaying(bell));
  EXPECT_FALSE(IsSoundPaused(bell));
  PauseSound(bell);
  EXPECT_TRUE(IsSoundPaused(bell));
  EXPECT_TRUE(IsSoundPlaying(bell));  // paused counts as playing
  ResumeSound(bell);
  EXPECT_FALSE(IsSoundPaused(bell));
  EXPECT_TRUE(IsSoundPlaying(bell));
  StopSound(bell);
  EXPECT_FALSE(IsSoundPlaying(bell));
  ResumeSound(bell);  // a stopped sound starts again
  EXPECT_TRUE(IsSoundPlaying(bell));
  PauseSound(drum);
  // Stopping everything also stops the paused drum.
  StopAllSounds();
  EXPECT_FALSE(IsSoundPlaying(bell));
  EXPECT_FALSE(IsSoundPlaying(drum));
  // Id 0 and unknown ids do nothing.
  PlaySound(0);
  PlaySound(bell + 1000);
  EXPECT_FALSE(IsSoundPlaying(0));
}

// In fast mode, stop still works, while play, resume and fade are ignored. The fade therefore
// leaves the volume at 1 and never starts.
TEST_F(SoundTest, FastModeSilencesPlayButStopStillStops) {
  SoundId bell = LoadSound("Sounds\\Bell.wav");
  SetSoundLooping(bell, true);
  PlaySound(bell);
  FastMode = true;
  StopSound(bell);
  EXPECT_FALSE(IsSoundPlaying(bell));
  PlaySound(bell);
  ResumeSound(bell);
  EXPECT_FALSE(IsSoundPlaying(bell));
  FadeSound(bell, 1.0f, 0.2f, 0.0f);
  EXPECT_FALSE(IsSoundFading(bell));
  EXPECT_EQ(GetSoundVolume(bell), 1.0f);
  FastMode = false;
  PlaySound(bell);
  EXPECT_TRUE(IsSoundPlaying(bell));
}

TEST_F(SoundTest, GainIsKeptAsGivenAndClampedForOpenAl) {
  SoundId bell = LoadSound("Sounds\\Bell.wav");
  EXPECT_EQ(GetSoundVolume(bell), 1.0f);
  struct Case {
    float gain, al;
  } cases[] = {{2.0f, 1.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
  for (const Case& c : cases) {
    SetSoundVolume(bell, c.gain);
    EXPECT_EQ(GetSoundVolume(bell), c.gain);
    EXPECT_FLOAT_EQ(AlGain(bell), c.al);
  }
  SetSoundPitch(bell, 1.5f);
  float pitch = 0.0f;
  alGetSourcef(GetSoundSource(bell), AL_PITCH, &pitch);
  EXPECT_FLOAT_EQ(pitch, 1.5f);
}

TEST_F(SoundTest, FadesMoveInStepsOfTheUpdatePeriod) {
  SoundId bell = LoadSound("Sounds\\Bell.wav");
  SoundId drum = LoadSound("Sounds\\Drum.wav");
  SetSoundLooping(bell, true);
  PlaySound(bell);
  EXPECT_FLOAT_EQ(GetSoundUpdatePeriod(), 0.5f);
  // The numbers below read FadeSound as (id, duration, start volume, target). Bell fades from 1.0
  // to 0.5 over 1 s. Drum fades from 0 to 2 over 0.6 s, and its volume takes the start value at
  // once.
  FadeSound(bell, 1.0f, 1.0f, 0.5f);
  FadeSound(drum, 0.6f, 0.0f, 2.0f);  // rises past 1: OpenAL stays at 1
  EXPECT_FLOAT_EQ(AlGain(drum), 0.0f);
  struct Step {
    float dt;
    float bellVolume;
    bool bellFading;
    float drumVolume, drumAl;
    bool drumFading;
    float periodAfter;
  } steps[] = {
      {0.4f, 1.0f, true, 0.0f, 0.0f, true, 0.5f},        // no step yet
      {0.1f, 0.75f, true, 2.0f * 0.5f / 0.6f, 1.0f, true, 0.25f},
      {0.25f, 0.625f, true, 2.0f, 1.0f, false, 0.25f},   // the drum's fade ends
      {0.25f, 0.5f, false, 2.0f, 1.0f, false, 0.25f},    // third step: the bell's ends
      {0.25f, 0.5f, false, 2.0f, 1.0f, false, 0.5f},     // no fade: back to the base period
      {0.3f, 0.5f, false, 2.0f, 1.0f, false, 0.5f},
  };
  // Steps fire when accumulated time reaches the period. The first step comes at 0.4 + 0.1 = 0.5
  // s. Bell drops by 0.5 × 0.5 / 1 = 0.25, and drum rises to 2 × 0.5 / 0.6 ≈ 1.667. While a fade
  // runs, the period becomes 0.25, so bell then falls by 0.125 per step and drum reaches its
  // target, clamped at 2. The base period returns at the first update with no fade.
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    UpdateSounds(s.dt);
    EXPECT_FLOAT_EQ(GetSoundVolume(bell), s.bellVolume);
    EXPECT_FLOAT_EQ(AlGain(bell), s.bellVolume);
    EXPECT_EQ(IsSoundFading(bell), s.bellFading);
    EXPECT_FLOAT_EQ(GetSoundVolume(drum), s.drumVolume);
    EXPECT_NEAR(AlGain(drum), s.drumAl, 1e-5);
    EXPECT_EQ(IsSoundFading(drum), s.drumFading);
    EXPECT_FLOAT_EQ(GetSoundUpdatePeriod(), s.periodAfter);
  }
  EXPECT_TRUE(IsSoundPlaying(bell));  // a fade to 0.5 keeps playing
}

TEST_F(SoundTest, AFadeToZeroStopsAndPlayCancelsAFade) {
  SoundId bell = LoadSound("Sounds\\Bell.wav");
  SoundId drum = LoadSound("Sounds\\Drum.wav");
  SetSoundLooping(bell, true);
  SetSoundLooping(drum, true);
  PlaySound(bell);
  PlaySound(drum);
  FadeSound(bell, 0.0f, 0.8f, 0.0f);  // a fade of 0 s ends at the first step
  FadeSound(drum, 5.0f, 1.0f, 0.0f);
  PlaySound(drum);  // cancels the drum's fade, volume stays where the fade put it
  EXPECT_FALSE(IsSoundFading(drum));
  EXPECT_FLOAT_EQ(GetSoundVolume(bell), 0.8f);
  // This is the bell's first step. Its zero-length fade jumps to 0, and a fade ending at 0 also
  // stops the sound.
  UpdateSounds(0.5f);
  EXPECT_FALSE(IsSoundFading(bell));
  EXPECT_EQ(GetSoundVolume(bell), 0.0f);
  EXPECT_FALSE(IsSoundPlaying(bell));
  EXPECT_TRUE(IsSoundPlaying(drum));
  EXPECT_FLOAT_EQ(GetSoundVolume(drum), 1.0f);
}

TEST_F(SoundTest, ReleaseStopsAtOnceAndTheRecordGoesAtTheNextStep) {
  SoundId bell = LoadSound("Sounds\\Bell.wav");
  SoundId drum = LoadSound("Sounds\\Drum.wav");
  SetSoundLooping(bell, true);
  PlaySound(bell);
  // Release stops the sound at once, but its record stays until the next update, so the count is
  // still 2 below.
  ReleaseSound(bell);
  EXPECT_FALSE(IsSoundPlaying(bell));
  PlaySound(bell);  // the id is dead from now on
  EXPECT_FALSE(IsSoundPlaying(bell));
  // A dead id reads as volume 0.
  EXPECT_EQ(GetSoundVolume(bell), 0.0f);
  ReleaseSound(bell);
  ReleaseSound(0);
  ReleaseSound(drum + 999);
  EXPECT_EQ(GetSoundCount(), 2);
  EXPECT_EQ(FindSound("Sounds\\Bell.wav"), 0u);
  // Loading the name again before the record goes gives a fresh sound.
  SoundId again = LoadSound("sounds\\bell.wav");
  // A reload is a new record with the next id, not the released one.
  EXPECT_EQ(again, drum + 1);
  EXPECT_EQ(GetSoundCount(), 3);
  UpdateSounds(0.5f);
  // This update removes the released record, and the name then finds the new id.
  EXPECT_EQ(GetSoundCount(), 2);
  EXPECT_EQ(FindSound("Sounds\\Bell.wav"), again);
  PlaySound(again);
  EXPECT_TRUE(IsSoundPlaying(again));
  EXPECT_FALSE(IsSoundPlaying(bell));
}

TEST_F(SoundTest, FreeingAndShutdownAreIdempotent) {
  SoundId bell = LoadSound("Sounds\\Bell.wav");
  PlaySound(bell);
  FreeAllSounds();
  FreeAllSounds();
  EXPECT_EQ(GetSoundCount(), 0);
  EXPECT_FALSE(IsSoundPlaying(bell));
  SoundId drum = LoadSound("Sounds\\Drum.wav");
  // Freeing does not reset the id counter, so drum is bell + 1 rather than 1.
  EXPECT_EQ(drum, bell + 1);
  EXPECT_TRUE(FWShutdown());
  EXPECT_TRUE(FWShutdown());
  EXPECT_FALSE(IsSoundOn());
  EXPECT_EQ(GetSoundCount(), 0);
  // Off: every call does nothing, and a load fails but still uses an id.
  PlaySound(drum);
  StopAllSounds();
  ReleaseSound(drum);
  FadeSound(drum, 1.0f, 0.0f, 1.0f);
  UpdateSounds(1.0f);
  FreeAllSounds();
  EXPECT_FALSE(IsSoundPlaying(drum));
  EXPECT_EQ(LoadSound("Sounds\\Bell.wav"), 0u);
  ASSERT_TRUE(FWInit(0.5f));
  // The failed load while off used drum + 1, so the id counter also survives shutdown and init.
  EXPECT_EQ(LoadSound("Sounds\\Bell.wav"), drum + 2);
}

TEST_F(SoundTest, UpdatePeriodIsTheInitArgumentAndDtAccumulates) {
  FWShutdown();
  ASSERT_TRUE(FWInit(0.3f));
  EXPECT_FLOAT_EQ(GetSoundUpdatePeriod(), 0.3f);
  SoundId bell = LoadSound("Sounds\\Bell.wav");
  FadeSound(bell, 0.6f, 0.0f, 0.6f);
  UpdateSounds(0.2f);
  EXPECT_EQ(GetSoundVolume(bell), 0.0f);
  // Accumulated time of 0.4 ≥ 0.3 makes one step, counted as 0.3 s. That gives 0.6 × 0.3 / 0.6 =
  // 0.3, and the period then drops to the fade period of 0.25.
  UpdateSounds(0.2f);  // 0.4 >= 0.3: one step, counted as 0.3
  EXPECT_FLOAT_EQ(GetSoundVolume(bell), 0.3f);
  EXPECT_FLOAT_EQ(GetSoundUpdatePeriod(), 0.25f);
  UpdateSounds(0.25f);
  // A 0.25 s step adds 0.6 × 0.25 / 0.6 = 0.25, giving 0.55. The next step is clamped at the
  // target 0.6 and ends the fade.
  EXPECT_FLOAT_EQ(GetSoundVolume(bell), 0.55f);
  UpdateSounds(0.25f);
  EXPECT_FLOAT_EQ(GetSoundVolume(bell), 0.6f);
  UpdateSounds(0.25f);
  // With no fade left, the period returns to the 0.3 given to FWInit.
  EXPECT_FLOAT_EQ(GetSoundUpdatePeriod(), 0.3f);
}

}  // namespace
