// The RIFF WAVE reader on its own (no OpenAL).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/WaveFile.h"
#include "support/SoundFixtures.h"
#include "support/TempFolder.h"

namespace {

// Hands the string's bytes to ParseWave as a pointer and length, so cases can be built and edited
// as std::string.
WaveError Parse(const std::string& file, WaveInfo* info) {
  return ParseWave(reinterpret_cast<const uint8_t*>(file.data()), file.size(), info);
}

// Two bytes per 16-bit mono frame, so the default 100 frames give 200 data bytes; every byte is
// 0x11, which the slot test reads back as the first sample byte.
std::string Mono16(size_t frames = 100) { return MakeWav(1, 1, 22050, 16, std::string(frames * 2, '\x11')); }

// Inserts a chunk right after the "WAVE" tag and fixes the RIFF size.
std::string WithChunkFirst(std::string wav, const std::string& id, const std::string& body) {
  std::string chunk = id;
  std::string size(4, '\0');
  WavPutU32(size, 0, static_cast<uint32_t>(body.size()));
  chunk += size + body;
  // A chunk with an odd body gets one pad byte that its size field does not count, so "abc" is
  // stored as size 3 followed by four bytes.
  if (body.size() & 1) chunk += '\0';
  // Offset 12 is just past "RIFF", the RIFF size and "WAVE", so the new chunk precedes fmt and the
  // reader has to skip it to find fmt.
  wav.insert(12, chunk);
  // The RIFF size counts every byte after its own 8-byte header, so it is recomputed for the
  // longer file.
  WavPutU32(wav, 4, static_cast<uint32_t>(wav.size() - 8));
  return wav;
}

TEST(WaveReader, AcceptsPcmOfEveryPlayableShape) {
  struct Case {
    const char* what;
    std::string file;
    uint16_t channels, bits;
    size_t dataSize;
    const char* alFormat;
  } cases[] = {
      {"mono 16", Mono16(100), 1, 16, 200, "AL_FORMAT_MONO16"},
      {"stereo 16", MakeWav(1, 2, 44100, 16, std::string(400, 'a')), 2, 16, 400, "AL_FORMAT_STEREO16"},
      {"mono 8", MakeWav(1, 1, 8000, 8, std::string(101, 'b')), 1, 8, 101, "AL_FORMAT_MONO8"},
      {"stereo 8", MakeWav(1, 2, 8000, 8, std::string(50, 'c')), 2, 8, 50, "AL_FORMAT_STEREO8"},
      {"extensible PCM", MakeExtensibleWav(2, 48000, 16, 1, std::string(64, 'd')), 2, 16, 64, "AL_FORMAT_STEREO16"},
      {"empty data", MakeWav(1, 1, 8000, 16, ""), 1, 16, 0, "AL_FORMAT_MONO16"},
      // A torn last frame is dropped rather than handed to OpenAL.
      {"torn last frame", MakeWav(1, 2, 8000, 16, std::string(403, 'e')), 2, 16, 400, "AL_FORMAT_STEREO16"},
      {"odd LIST chunk first", WithChunkFirst(Mono16(10), "LIST", "abc"), 1, 16, 20, "AL_FORMAT_MONO16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WaveInfo info;
    // ASSERT stops the test at the first refused file, since the fields below are only meaningful
    // for a parsed one.
    ASSERT_EQ(Parse(c.file, &info), WaveError::kOk);
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_EQ(info.bitsPerSample, c.bits);
    // dataSize keeps whole frames only: 403 bytes of 4-byte stereo 16-bit frames give 400, while
    // 101 bytes of 1-byte mono 8-bit frames keep all 101.
    EXPECT_EQ(info.dataSize, c.dataSize);
    EXPECT_LE(info.dataOffset + info.dataSize, c.file.size());
    EXPECT_STREQ(WaveALFormatName(info), c.alFormat);
  }
}

TEST(WaveReader, RefusesEverythingElseWithAReason) {
  std::string good = Mono16(50);
  // Each edited case is a copy of the valid 50-frame file with one change, so only that change can
  // explain the error.
  auto edit = [&](auto change) {
    std::string s = good;
    change(s);
    return s;
  };
  struct Case {
    const char* what;
    std::string file;
    WaveError expected;
  } cases[] = {
      {"empty", "", WaveError::kNotRiffWave},
      {"not RIFF", edit([](std::string& s) { s[3] = 'X'; }), WaveError::kNotRiffWave},
      {"not WAVE", edit([](std::string& s) { s[8] = 'A'; }), WaveError::kNotRiffWave},
      {"cut in the data", good.substr(0, good.size() - 10), WaveError::kTruncated},
      {"cut in the header", good.substr(0, 30), WaveError::kTruncated},
      {"data size beyond the file", edit([](std::string& s) { WavPutU32(s, 40, 0xFFFFFFF0u); }), WaveError::kTruncated},
      {"RIFF size beyond the file", edit([](std::string& s) { WavPutU32(s, 4, 0x7FFFFFFFu); }), WaveError::kTruncated},
      {"RIFF size too small", edit([](std::string& s) { WavPutU32(s, 4, 2); }), WaveError::kNotRiffWave},
      {"fmt chunk too short", edit([](std::string& s) {
         // With fmt's size field at 16 and its 16-byte body at 20 to 35, this removes bytes 32 to
         // 35 (block align and bits per sample), declares a 12-byte fmt chunk and refits the RIFF
         // size, so a short fmt is the only fault.
         s.erase(32, 4);
         WavPutU32(s, 16, 12);
         WavPutU32(s, 4, static_cast<uint32_t>(s.size() - 8));
       }),
       WaveError::kBadFormat},
      {"float samples", MakeWav(3, 1, 8000, 32, std::string(40, 0)), WaveError::kNotPcm},
      {"ADPCM", MakeWav(2, 1, 8000, 4, std::string(40, 0)), WaveError::kNotPcm},
      {"extensible float", MakeExtensibleWav(2, 8000, 32, 3, std::string(40, 0)), WaveError::kNotPcm},
      {"24-bit", MakeWav(1, 1, 8000, 24, std::string(30, 0)), WaveError::kUnsupported},
      {"3 channels", MakeWav(1, 3, 8000, 16, std::string(30, 0)), WaveError::kUnsupported},
      {"no channels", MakeWav(1, 0, 8000, 16, std::string(30, 0)), WaveError::kUnsupported},
      {"rate 0", MakeWav(1, 1, 0, 16, std::string(30, 0)), WaveError::kBadFormat},
      {"block align wrong", edit([](std::string& s) { WavPutU16(s, 32, 4); }), WaveError::kBadFormat},
      {"no fmt chunk", edit([](std::string& s) { s.replace(12, 4, "junk"); }), WaveError::kBadFormat},
      {"no data chunk", edit([](std::string& s) { s.replace(36, 4, "junk"); }), WaveError::kNoData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WaveInfo info;
    EXPECT_EQ(Parse(c.file, &info), c.expected);
    // Each code named in the table must come with a non-empty message.
    EXPECT_STRNE(WaveErrorText(c.expected), "");
  }
}

TEST(WaveReader, NoPrefixOfAFileReadsPastItsEnd) {
  std::string file = WithChunkFirst(MakeWav(1, 2, 8000, 16, std::string(64, 'z')), "LIST", "hello");
  // n runs up to the full size inclusive, so truncation inside the LIST chunk, at its pad byte and
  // inside the data is tried as well as the whole file.
  for (size_t n = 0; n <= file.size(); ++n) {
    // A copy of exactly n bytes, so a read past the end is a read past the allocation.
    std::vector<uint8_t> bytes(file.begin(), file.begin() + static_cast<long>(n));
    WaveInfo info;
    WaveError e = ParseWave(bytes.data(), bytes.size(), &info);
    if (e == WaveError::kOk) {
      // Only the complete file may parse; every shorter prefix must be refused.
      EXPECT_EQ(n, file.size());
      EXPECT_LE(info.dataOffset + info.dataSize, n);
    }
  }
}

TEST(WaveReader, ReaderHoldsAtMost1024WavesAndFreesThem) {
  CWaves reader;
  std::string file = Mono16(4);
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  std::vector<CWaves::WAVEID> ids;
  // Fills the table to kMaxWaves with the same small file, so the next load finds no free slot.
  for (int i = 0; i < CWaves::kMaxWaves; ++i) {
    CWaves::WAVEID id = -1;
    ASSERT_EQ(reader.LoadWaveBytes(bytes, file.size(), &id), WaveError::kOk);
    ids.push_back(id);
  }
  CWaves::WAVEID extra = -1;
  EXPECT_EQ(reader.LoadWaveBytes(bytes, file.size(), &extra), WaveError::kNoSlot);
  // A delete works once; deleting the same id again is refused because the slot is already free.
  EXPECT_EQ(reader.DeleteWaveFile(ids[7]), WaveError::kOk);
  EXPECT_EQ(reader.DeleteWaveFile(ids[7]), WaveError::kBadId);
  EXPECT_EQ(reader.DeleteWaveFile(-1), WaveError::kBadId);
  EXPECT_EQ(reader.DeleteWaveFile(CWaves::kMaxWaves), WaveError::kBadId);
  ASSERT_EQ(reader.LoadWaveBytes(bytes, file.size(), &extra), WaveError::kOk);
  // The freed slot is the one reused, so the new load gets the deleted id back.
  EXPECT_EQ(extra, ids[7]);
  ASSERT_NE(reader.GetWaveData(extra), nullptr);
  // 0x11 is Mono16's fill byte, so GetWaveData points at the samples rather than at the file
  // header.
  EXPECT_EQ(reader.GetWaveData(extra)[0], 0x11);
  // The getters give null for ids out of range, here 12345 and -3.
  EXPECT_EQ(reader.GetWaveInfo(12345), nullptr);
  EXPECT_EQ(reader.GetWaveALBufferFormat(-3), nullptr);
}

TEST(WaveReader, ReadsFilesThroughTheGamePathAndRefusesHugeOnes) {
  TempFolder folder;
  ::mkdir("Sounds", 0777);
  WriteFileBytes(folder.File("Sounds/Bell.wav"), MakeWav(1, 1, 11025, 8, "\x80\x90\xA0"));
  CWaves reader;
  CWaves::WAVEID id = -1;
  // Backslashes and another letter case reach the same file.
  ASSERT_EQ(reader.LoadWaveFile("sounds\\BELL.WAV", &id), WaveError::kOk);
  // Bell.wav holds three 8-bit mono samples, so dataSize is 3 bytes.
  EXPECT_EQ(reader.GetWaveInfo(id)->dataSize, 3u);
  EXPECT_EQ(reader.GetWaveInfo(id)->sampleRate, 11025u);
  EXPECT_EQ(reader.LoadWaveFile("Sounds\\Missing.wav", &id), WaveError::kCannotOpen);
  EXPECT_EQ(reader.LoadWaveFile("Sounds", &id), WaveError::kCannotOpen);

  // A sparse file far beyond the limit is refused before anything is read.
  WriteFileBytes(folder.File("Sounds/Huge.wav"), Mono16(8));
  // truncate grows the file to 1 << 30 bytes, 1 GiB, without writing them.
  ASSERT_EQ(::truncate(folder.File("Sounds/Huge.wav").c_str(), 1LL << 30), 0);
  EXPECT_EQ(reader.LoadWaveFile("Sounds\\Huge.wav", &id), WaveError::kTooLarge);
  // Only Bell.wav holds a slot; the missing, directory and oversized loads took none.
  EXPECT_EQ(reader.OpenWaveCount(), 1);
}

}  // namespace
