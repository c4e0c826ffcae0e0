// The RIFF WAVE reader: PCM of 8 or 16 bits, mono or stereo, checked
// against the file's size.
#include "engine/WaveFile.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/Files.h"
#include "platform/HostPath.h"

namespace {

// Reads a little-endian 16-bit value one byte at a time, so neither alignment nor host byte order
// matters; the bytes 0x34, 0x12 give 0x1234.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened to 32 bits before it is shifted, so the top byte's shift by 24 never runs
// into a signed int.
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The fmt chunk's format tag: 1 is plain PCM; 0xFFFE is the extensible form, whose real format is
// held in the sub-format GUID.
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// KSDATAFORMAT_SUBTYPE_PCM after its first two bytes (the format tag).
const uint8_t kPcmGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                  0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Fills info from the fmt chunk body at p. Offset 0 is the tag, 2 the channels, 4 the sample rate,
// 12 the block align and 14 the bits per sample; the byte rate at 8 is not read. The fields are
// written before any check, so on an error info keeps the values read so far.
WaveError ParseFormat(const uint8_t* p, uint32_t size, WaveInfo* info) {
  if (size < 16) return WaveError::kBadFormat;
  uint16_t tag = U16(p);
  info->channels = U16(p + 2);
  info->sampleRate = U32(p + 4);
  info->blockAlign = U16(p + 12);
  info->bitsPerSample = U16(p + 14);
  if (tag == kFormatExtensible) {
    // cbSize 22, valid bits, channel mask, sub-format GUID.
    if (size < 40 || U16(p + 16) < 22) return WaveError::kBadFormat;
    // The GUID starts at offset 24. Its first two bytes must be the PCM tag, and the other 14 must
    // match the table.
    if (std::memcmp(p + 26, kPcmGuidTail, sizeof kPcmGuidTail) != 0 || U16(p + 24) != kFormatPcm)
      return WaveError::kNotPcm;
    uint16_t validBits = U16(p + 18);
    // Valid bits must equal the container size, so a container with fewer valid bits is refused
    // even when its size is 8 or 16.
    if (validBits != info->bitsPerSample) return WaveError::kUnsupported;
    // An extensible PCM file is then checked and reported exactly as a plain PCM one.
    tag = kFormatPcm;
  }
  info->formatTag = tag;
  // The checks run in this order, so a non-PCM tag is reported as kNotPcm before its channels or
  // bits are looked at.
  if (tag != kFormatPcm) return WaveError::kNotPcm;
  if (info->channels != 1 && info->channels != 2) return WaveError::kUnsupported;
  if (info->bitsPerSample != 8 && info->bitsPerSample != 16) return WaveError::kUnsupported;
  if (info->sampleRate == 0) return WaveError::kBadFormat;
  // The frame size must match exactly. Stereo 16-bit gives 2 * 16 / 8 = 4, and mono 8-bit gives 1.
  // Because of this, blockAlign is never 0 after a successful parse.
  if (info->blockAlign != info->channels * info->bitsPerSample / 8) return WaveError::kBadFormat;
  return WaveError::kOk;
}

}  // namespace

const char* WaveErrorText(WaveError error) {
  switch (error) {
    case WaveError::kOk: return "ok";
    case WaveError::kCannotOpen: return "cannot open the file";
    case WaveError::kTooLarge: return "file too large";
    case WaveError::kNotRiffWave: return "not a RIFF WAVE file";
    case WaveError::kTruncated: return "a chunk runs past the end of the file";
    case WaveError::kBadFormat: return "bad format chunk";
    case WaveError::kNotPcm: return "not PCM";
    case WaveError::kUnsupported: return "only 8- or 16-bit mono or stereo PCM is played";
    case WaveError::kNoData: return "no data chunk";
    case WaveError::kNoSlot: return "too many waves open";
    case WaveError::kBadId: return "unknown wave";
  }
  // Reached only for a value outside the enumerators, such as an integer cast to WaveError.
  return "unknown error";
}

WaveError ParseWave(const uint8_t* bytes, size_t size, WaveInfo* info) {
  *info = WaveInfo{};
  if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
    return WaveError::kNotRiffWave;
  // Computed in 64 bits, so a RIFF size of 0xFFFFFFFF plus 8 cannot wrap. A result below 12 means
  // the RIFF size cannot even hold "WAVE".
  uint64_t riffEnd = 8 + static_cast<uint64_t>(U32(bytes + 4));
  if (riffEnd < 12) return WaveError::kNotRiffWave;
  // A missing pad byte after an odd-sized last chunk is tolerated.
  if (riffEnd > static_cast<uint64_t>(size) + 1) return WaveError::kTruncated;
  // For example, a 1001-byte file whose RIFF size is 994 gives riffEnd 1002. That passes the check
  // above and is clamped to 1001, so no read goes past the buffer.
  if (riffEnd > size) riffEnd = size;

  bool haveFormat = false, haveData = false;
  WaveError formatError = WaveError::kOk;
  uint64_t pos = 12;
  // A trailer shorter than a chunk header (8 bytes) is ignored.
  while (pos + 8 <= riffEnd) {
    const uint8_t* chunk = bytes + pos;
    uint32_t chunkSize = U32(chunk + 4);
    uint64_t body = pos + 8;
    // Any chunk running past the clamped end rejects the whole file, even when fmt and data were
    // already found.
    if (body + chunkSize > riffEnd) return WaveError::kTruncated;
    // Only the first fmt and the first data chunk count; later duplicates are stepped over like
    // any other chunk. A format error is held until the walk ends, so a truncation found later
    // takes precedence over it.
    if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
      haveFormat = true;
      formatError = ParseFormat(bytes + body, chunkSize, info);
    } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
      haveData = true;
      info->dataOffset = static_cast<size_t>(body);
      info->dataSize = chunkSize;
    }
    // Chunks are padded to an even size; a missing final pad byte is tolerated.
    pos = body + chunkSize + (chunkSize & 1u);
  }
  if (!haveFormat) return WaveError::kBadFormat;
  if (formatError != WaveError::kOk) return formatError;
  if (!haveData) return WaveError::kNoData;
  // OpenAL takes whole frames only; a torn last frame is dropped.
  info->dataSize -= info->dataSize % info->blockAlign;
  return WaveError::kOk;
}

const char* WaveALFormatName(const WaveInfo& info) {
  // After a successful parse only 1 or 2 channels and 8 or 16 bits reach here, so every channel
  // count other than 1 takes the stereo names.
  if (info.channels == 1) return info.bitsPerSample == 8 ? "AL_FORMAT_MONO8" : "AL_FORMAT_MONO16";
  return info.bitsPerSample == 8 ? "AL_FORMAT_STEREO8" : "AL_FORMAT_STEREO16";
}

CWaves::CWaves() = default;
CWaves::~CWaves() = default;

WaveError CWaves::LoadWaveFile(const char* name, WAVEID* id) {
  // A null name or a null id gives kCannotOpen here, while LoadWaveBytes gives kBadId for a null
  // id.
  if (!name || !id) return WaveError::kCannotOpen;
  const std::string host = platform::HostPath(name);
  std::string bytes;
  platform::ReadRefusal why = platform::ReadRefusal::kNone;
  if (!platform::ReadWholeFile(host, bytes, maxFileSize, &why)) {
    // A FIFO or a device in a sound's place is refused without waiting on it.
    LogReadRefusal(why, maxFileSize, host.c_str());
    // Only the too-large refusal gets its own error; every other refusal is reported as
    // kCannotOpen.
    return why == platform::ReadRefusal::kTooLarge ? WaveError::kTooLarge : WaveError::kCannotOpen;
  }
  // The file's bytes are local to this call; LoadWaveBytes copies the sample range it keeps.
  return LoadWaveBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), id);
}

// The free slot is found before parsing, so with all kMaxWaves slots taken the bytes are not
// parsed and kNoSlot is returned. The lowest free slot is taken, so a deleted id is handed out
// again.
WaveError CWaves::LoadWaveBytes(const uint8_t* bytes, size_t size, WAVEID* id) {
  if (!id) return WaveError::kBadId;
  int slot = -1;
  for (int i = 0; i < kMaxWaves; ++i) {
    if (!waves_[i]) {
      slot = i;
      break;
    }
  }
  if (slot < 0) return WaveError::kNoSlot;
  auto wave = std::make_unique<Wave>();
  WaveError error = ParseWave(bytes, size, &wave->info);
  // On failure the unique_ptr frees the record, the slot stays empty and *id is left untouched.
  if (error != WaveError::kOk) return error;
  // Only the sample bytes are kept. dataOffset becomes 0 because the samples now start at the
  // copy's first byte.
  wave->bytes.assign(bytes + wave->info.dataOffset, bytes + wave->info.dataOffset + wave->info.dataSize);
  wave->info.dataOffset = 0;
  waves_[slot] = std::move(wave);
  *id = slot;
  return WaveError::kOk;
}

const WaveInfo* CWaves::GetWaveInfo(WAVEID id) const {
  // The pointer stays valid until the wave is deleted or the reader is destroyed.
  if (id < 0 || id >= kMaxWaves || !waves_[id]) return nullptr;
  return &waves_[id]->info;
}

const uint8_t* CWaves::GetWaveData(WAVEID id) const {
  if (id < 0 || id >= kMaxWaves || !waves_[id]) return nullptr;
  return waves_[id]->bytes.data();
}

const char* CWaves::GetWaveALBufferFormat(WAVEID id) const {
  const WaveInfo* info = GetWaveInfo(id);
  return info ? WaveALFormatName(*info) : nullptr;
}

WaveError CWaves::DeleteWaveFile(WAVEID id) {
  // A second delete of the same id returns kBadId.
  if (id < 0 || id >= kMaxWaves || !waves_[id]) return WaveError::kBadId;
  waves_[id].reset();
  return WaveError::kOk;
}

int CWaves::OpenWaveCount() const {
  int n = 0;
  // Scans all kMaxWaves slots and counts the filled ones.
  for (const auto& w : waves_)
    if (w) ++n;
  return n;
}
