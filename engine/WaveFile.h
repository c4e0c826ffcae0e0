#pragma once
// Our RIFF WAVE reader: PCM, 8 or 16 bits, mono or stereo. Anything else is
// refused with a reason, never read past the end of the file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

enum class WaveError {
  kOk = 0,
  kCannotOpen,
  kTooLarge,      // the file is larger than a sound the game would load
  kNotRiffWave,   // no "RIFF" ... "WAVE" header
  kTruncated,     // a chunk (or the RIFF chunk) runs past the end of the file
  kBadFormat,     // "fmt " chunk missing, too short or inconsistent
  kNotPcm,        // compressed or floating-point samples
  kUnsupported,   // PCM, but not 8/16-bit mono/stereo
  kNoData,        // no "data" chunk
  kNoSlot,        // the reader's wave table is full
  kBadId,
};

const char* WaveErrorText(WaveError error);

struct WaveInfo {
  uint16_t formatTag = 0;  // 1 PCM (0xFFFE with the PCM sub-format is reported as 1)
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t bitsPerSample = 0;
  uint16_t blockAlign = 0;
  size_t dataOffset = 0;  // from the start of the file
  size_t dataSize = 0;    // whole frames only
};

// Parses a whole file held in memory. On success the sample bytes are
// bytes[dataOffset, dataOffset + dataSize).
WaveError ParseWave(const uint8_t* bytes, size_t size, WaveInfo* info);

// OpenAL's name for the wave's buffer format ("AL_FORMAT_MONO16", ...), for
// alGetEnumValue.
const char* WaveALFormatName(const WaveInfo& info);

// The reader object: holds the waves it has opened, each until deleted.
class CWaves {
 public:
  using WAVEID = int;
  static constexpr int kMaxWaves = 1024;
  static constexpr size_t kDefaultMaxFileSize = 128u << 20;

  CWaves();
  ~CWaves();
  CWaves(const CWaves&) = delete;
  CWaves& operator=(const CWaves&) = delete;

  // Reads and parses a game path ("Sounds\\Bell.wav").
  WaveError LoadWaveFile(const char* name, WAVEID* id);
  // Parses bytes already in memory (copied).
  WaveError LoadWaveBytes(const uint8_t* bytes, size_t size, WAVEID* id);
  const WaveInfo* GetWaveInfo(WAVEID id) const;
  const uint8_t* GetWaveData(WAVEID id) const;
  const char* GetWaveALBufferFormat(WAVEID id) const;
  WaveError DeleteWaveFile(WAVEID id);
  int OpenWaveCount() const;

  size_t maxFileSize = kDefaultMaxFileSize;

 private:
  struct Wave {
    std::vector<uint8_t> bytes;
    WaveInfo info;
  };
  std::unique_ptr<Wave> waves_[kMaxWaves];
};
