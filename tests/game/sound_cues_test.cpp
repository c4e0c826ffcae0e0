// Sound cues on OpenAL Soft's null device: which option lists start the
// sound, which loop it, and the stop calls.
#include <AL/al.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <initializer_list>
#include <vector>

#include "engine/FastMode.h"
#include "engine/Sound.h"
#include "game/SoundCues.h"
#include "support/SoundFixtures.h"
#include "support/TempFolder.h"

namespace {

// Reads AL_LOOPING from the sound's OpenAL source. The -1 start makes a failed query read as not
// looping.
bool Looping(SoundId id) {
  ALint loop = -1;
  alGetSourcei(GetSoundSource(id), AL_LOOPING, &loop);
  return loop == AL_TRUE;
}

class SoundCues : public ::testing::Test {
 protected:
  void SetUp() override {
    ::mkdir("Sounds", 0777);
    // Two 2-second mono 16-bit tones at 22050 Hz are written, and the sound system starts at
    // volume 0.5. The sounds are then loaded through backslash paths.
    WriteFileBytes(folder.File("Sounds/Bell.wav"), MakeWav(1, 1, 22050, 16, ToneSamples16(440, 2.0, 22050, 1)));
    WriteFileBytes(folder.File("Sounds/Drum.wav"), MakeWav(1, 1, 22050, 16, ToneSamples16(220, 2.0, 22050, 1)));
    ASSERT_TRUE(FWInit(0.5f));
    ASSERT_TRUE(IsSoundOn());
    bell = LoadSound("Sounds\\Bell.wav");
    drum = LoadSound("Sounds\\Drum.wav");
    ASSERT_NE(bell, 0u);
    // The tests pass the id as a uint16_t cue number, so it must stay below 32768.
    ASSERT_LT(bell, 32768u);
  }
  void TearDown() override {
    FWShutdown();
    ResetFastModeState();
  }
  TempFolder folder;
  SoundId bell = 0, drum = 0;
};

TEST_F(SoundCues, OptionListsGivePlayedAndLooping) {
  const uint16_t id = static_cast<uint16_t>(bell);
  std::vector<int> buttons25 = {kCueButtonList};
  for (int i = 0; i < 25; ++i) buttons25.push_back(i + 1);
  buttons25.push_back(kCueLoop);
  std::vector<int> buttons19 = {kCueButtonList};
  for (int i = 0; i < 19; ++i) buttons19.push_back(i + 1);
  buttons19.push_back(kCueButtonListEnd);
  buttons19.push_back(kCueLoop);

  struct Case {
    const char* name;
    std::vector<int> options;
    bool looping;
  } cases[] = {
      {"play once", {kCuePlayOnce}, false},
      {"time value, once", {30, kCuePlayOnce}, false},
      {"time value, loop", {30, kCueLoop}, true},
      {"volume 300 stops the parse before the loop", {kCueVolume, 300, kCueLoop}, false},
      {"volume 200 is read", {kCueVolume, 200, kCueLoop}, true},
      {"25 button words: BUT", buttons25, false},
      {"19 button words are a list", buttons19, true},
      {"lamp-level link", {kCueLevelAbsolute, 44 - 2 * 3, kCuePlayOnce}, false},
      {"relative link, priority, report, mute", {kCueLevelRelative, 60, kCuePriority, 99, kCueReport, kCueMute, kCueLoop}, true},
      {"4085 in a play list: ARG", {kCueAllSounds, kCueLoop}, false},
      {"4088: ARG", {kCueBadTag, kCueLoop}, false},
      {"501: ARG", {501, kCueLoop}, false},
      {"dual play", {kCueDualPlay2, kCueLoop}, true},
      {"-1 closes", {kCueClose, kCueLoop}, false},
      {"no closing tag", {}, false},
  };
  for (const Case& c : cases) {
    StopAllSounds();
    // Each case stops every sound and sets looping to the opposite of the expected value, so the
    // cue itself must set it either way.
    SetSoundLooping(bell, !c.looping);
    PlaySoundCue(id, c.options.data(), c.options.size());
    EXPECT_TRUE(IsSoundPlaying(bell)) << c.name;
    EXPECT_EQ(Looping(bell), c.looping) << c.name;
  }
}

TEST_F(SoundCues, StopsAndFastMode) {
  PlaySoundCue(static_cast<uint16_t>(bell), {30, kCueLoop});
  PlaySoundCue(static_cast<uint16_t>(drum), {kCuePlayOnce});
  // Stopping with kCueDualPlay2 ends only the drum, while the looping bell plays on.
  StopSoundCue(static_cast<uint16_t>(drum), {kCueDualPlay2});
  EXPECT_FALSE(IsSoundPlaying(drum));
  EXPECT_TRUE(IsSoundPlaying(bell));
  PlaySoundCue(static_cast<uint16_t>(drum), {kCuePlayOnce});
  // A paused drum is still stopped by kCueAllSounds, along with the playing bell.
  PauseSound(drum);
  StopSoundCue(kCueAllSounds);
  EXPECT_FALSE(IsSoundPlaying(bell));
  EXPECT_FALSE(IsSoundPlaying(drum));

  // With FastMode set, a cue that would otherwise play leaves the bell silent.
  FastMode = true;
  PlaySoundCue(static_cast<uint16_t>(bell), {kCuePlayOnce});
  EXPECT_FALSE(IsSoundPlaying(bell)) << "no cue sound starts in fast mode";
}

}  // namespace
