// Fuzz target for the RIFF WAVE reader: any bytes give a result, never a read
// outside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WaveInfo info;
  WaveError error = ParseWave(data, size, &info);
  if (error == WaveError::kOk) {
    if (info.dataOffset + info.dataSize > size) std::abort();
    if (info.blockAlign == 0 || info.dataSize % info.blockAlign != 0) std::abort();
    volatile uint8_t sink = 0;
    for (size_t i = 0; i < info.dataSize; ++i) sink = sink ^ data[info.dataOffset + i];
    (void)sink;
    (void)WaveALFormatName(info);
  }
  static CWaves reader;
  CWaves::WAVEID id = -1;
  if (reader.LoadWaveBytes(data, size, &id) == WaveError::kOk) {
    const WaveInfo* held = reader.GetWaveInfo(id);
    const uint8_t* bytes = reader.GetWaveData(id);
    if (!held || (held->dataSize && !bytes)) std::abort();
    reader.DeleteWaveFile(id);
  }
  return 0;
}
