// The meter bank: the statistics meters in memory and their file
// "System\\Game.mtr".
#include "engine/Meters.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/RecordSaves.h"
#include "platform/FileLayer.h"
#include "platform/HostPath.h"

namespace {

constexpr const char* kMeterFile = "System\\Game.mtr";

// Makes the folder when missing and returns the file's game path.
const char* MeterPath() {
  platform::MakeFolder(platform::HostPath("System"));
  return kMeterFile;
}

// Every save of the meter file goes here, so that a failure is told once
// and keeps new stakes back until a save works again.
bool SaveMeterBytes(const char* path, const void* data, size_t size) {
  errno = 0;
  const bool saved = platform::Files().Save(path, data, size);
  NoteRecordSave(path, saved, saved ? 0 : errno);
  return saved;
}

bool SaveZeros(const char* path, uint16_t count) {
  std::vector<uint8_t> zeros(static_cast<size_t>(count) * 8, 0);
  return SaveMeterBytes(path, zeros.data(), zeros.size());
}

// The file is little-endian whatever the host.
void Encode(const int64_t* values, uint16_t count, std::vector<uint8_t>& out) {
  out.assign(static_cast<size_t>(count) * 8, 0);
  for (size_t i = 0; i < count; ++i) {
    uint64_t v = static_cast<uint64_t>(values[i]);
    for (int b = 0; b < 8; ++b) out[i * 8 + b] = static_cast<uint8_t>(v >> (8 * b));
  }
}

}  // namespace

MeterBank& GameMeters() {
  static MeterBank bank(kMeterCount);
  return bank;
}

MeterBank::MeterBank(uint16_t meters) : count(meters) {}

MeterBank::~MeterBank() { Close(); }

void MeterBank::Load() {
  delete[] values;
  values = new int64_t[count]();
  const char* path = MeterPath();
  // A save cut short left the file whole and perhaps its temporary file.
  platform::Files().DiscardUnfinishedSave(path);
  std::string content;
  bool refused = false;
  if (ReadOwnFile(path, content, kOwnFileLimit, &refused)) {
    // A short file leaves the missing meters at 0; extra bytes are ignored.
    size_t n = std::min(content.size() / 8, static_cast<size_t>(count));
    for (size_t i = 0; i < n; ++i) {
      uint64_t v = 0;
      for (int b = 7; b >= 0; --b) v = (v << 8) | static_cast<uint8_t>(content[i * 8 + b]);
      values[i] = static_cast<int64_t>(v);
    }
  } else {
    if (!refused && platform::Files().Exists(path)) {
      // There but unreadable: keep it rather than overwrite what may be a
      // good file; the meters start at 0.
      GameLog().Printf("METERS - CANNOT READ %s\n", platform::HostPath(path).c_str());
    } else {
      SaveZeros(path, count);
    }
  }
  dirty = 0;
}

void MeterBank::Save() {
  if (!values) return;
  std::vector<uint8_t> bytes;
  Encode(values, count, bytes);
  const char* path = MeterPath();
  SaveMeterBytes(path, bytes.data(), bytes.size());
  dirty = 0;
}

int64_t MeterBank::Get(uint16_t id) const {
  if (!values || id >= count) return 0;
  return values[id];
}

int MeterBank::GetInt(uint16_t id) const {
  return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(Get(id))));
}

float MeterBank::GetFloat(uint16_t id) const { return static_cast<float>(Get(id)); }

void MeterBank::Set(uint16_t id, int64_t value) {
  if (!values || id >= count) return;
  values[id] = value;
  dirty = 1;
}

void MeterBank::Add(uint16_t id, int64_t amount) {
  if (!values || id >= count) return;
  // Wraps like the two's-complement counter it is, without signed overflow.
  values[id] = static_cast<int64_t>(static_cast<uint64_t>(values[id]) + static_cast<uint64_t>(amount));
  dirty = 1;
}

void MeterBank::Increment(uint16_t id) { Add(id, 1); }

void MeterBank::Reset() {
  // The old file is replaced by zeros in one durable step rather than deleted
  // and recreated: a power cut leaves the old or the new file, and a file that
  // cannot be deleted still cannot bring old meters into the new run.
  delete[] values;
  values = new int64_t[count]();
  const char* path = MeterPath();
  SaveZeros(path, count);
  dirty = 0;
}

void MeterBank::RetryFailedSave() {
  if (values && RecordSaveFailing(kMeterFile)) Save();
}

void MeterBank::Close() {
  if (!values) return;
  Save();
  delete[] values;
  values = nullptr;
}
