// A generated tone played through OpenAL Soft's "wave" back end, which records
// the mixed output to a file: the recording must hold the tone, not silence.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/Sound.h"
#include "platform/Clock.h"
#include "support/SoundFixtures.h"
#include "support/TempFolder.h"

namespace {

uint32_t U32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
  return v;
}

TEST(SoundRecording, APlayedToneReachesTheDevice) {
  TempFolder folder;
  const std::string recording = folder.File("out.wav");
  // The back end takes its file name from the configuration file only.
  WriteFileBytes(folder.File("alsoft.conf"),
                 "[general]\nsample-type = int16\nchannels = stereo\nfrequency = 22050\n"
                 "[wave]\nfile = " + recording + "\n");
  // Before the first OpenAL call of this process, which reads them once.
  ::setenv("ALSOFT_CONF", folder.File("alsoft.conf").c_str(), 1);
  ::setenv("ALSOFT_DRIVERS", "wave", 1);

  ::mkdir("Sounds", 0777);
  WriteFileBytes(folder.File("Sounds/Tone.wav"), MakeWav(1, 1, 22050, 16, ToneSamples16(440.0, 0.6, 22050, 1, 0.5)));
  ASSERT_TRUE(FWInit(0.5f));
  SoundId tone = LoadSound("Sounds\\Tone.wav");
  ASSERT_NE(tone, 0u);
  PlaySound(tone);
  ASSERT_TRUE(IsSoundPlaying(tone));
  // The back end mixes in real time; wait for the end of the tone (bounded).
  for (int i = 0; i < 300 && IsSoundPlaying(tone); ++i) platform::SleepMs(10);
  EXPECT_FALSE(IsSoundPlaying(tone));
  platform::SleepMs(100);
  FWShutdown();

  std::string wav = ReadFileBytes(recording);
  ASSERT_GT(wav.size(), 44u);
  ASSERT_EQ(wav.compare(0, 4, "RIFF"), 0);
  // Find the data chunk; the recording is 16-bit stereo as configured.
  size_t pos = 12, data = 0, size = 0;
  uint16_t bits = 0, channels = 0;
  while (pos + 8 <= wav.size()) {
    uint32_t n = U32(wav, pos + 4);
    if (wav.compare(pos, 4, "fmt ") == 0) {
      channels = static_cast<uint16_t>(static_cast<uint8_t>(wav[pos + 10]) | (static_cast<uint8_t>(wav[pos + 11]) << 8));
      bits = static_cast<uint16_t>(static_cast<uint8_t>(wav[pos + 22]) | (static_cast<uint8_t>(wav[pos + 23]) << 8));
    }
    if (wav.compare(pos, 4, "data") == 0) {
      data = pos + 8;
      size = std::min<size_t>(n, wav.size() - data);
      break;
    }
    pos += 8 + n + (n & 1);
  }
  ASSERT_GT(data, 0u);
  ASSERT_EQ(bits, 16);
  ASSERT_EQ(channels, 2);
  const size_t frames = size / 4;
  ASSERT_GT(frames, 22050u / 2);

  // Loudness and pitch of the left channel where it is not silent.
  auto sample = [&](size_t i) {
    int16_t v;
    std::memcpy(&v, wav.data() + data + 4 * i, 2);
    return v;
  };
  double energy = 0;
  size_t loud = 0, first = 0, last = 0;
  for (size_t i = 0; i < frames; ++i) {
    int16_t v = sample(i);
    if (std::abs(v) > 500) {
      if (!loud) first = i;
      last = i;
      ++loud;
      energy += static_cast<double>(v) * v;
    }
  }
  size_t crossings = 0;
  for (size_t i = first + 1; i <= last; ++i)
    if ((sample(i - 1) < 0) != (sample(i) < 0)) ++crossings;
  ASSERT_GT(loud, 22050u / 4) << "the recording is silent";
  double rms = std::sqrt(energy / static_cast<double>(loud));
  EXPECT_GT(rms, 3000.0);
  double seconds = static_cast<double>(last - first + 1) / 22050.0;
  EXPECT_NEAR(seconds, 0.6, 0.1);
  EXPECT_NEAR(static_cast<double>(crossings) / 2.0 / seconds, 440.0, 440.0 * 0.05);
}

}  // namespace
