// Feeds arbitrary bytes to the ".bff" reader, then measures with what it
// accepted: no crash, no read outside the buffer, no division by zero.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/BffFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BffFileInfo info;
  if (!ParseBffFile(data, size, info)) return 0;
  // Every pixel byte the upload would read lies inside the buffer.
  volatile uint8_t sink = 0;
  if (info.pixelBytes > 0) sink = sink + info.pixels[info.pixelBytes - 1];
  BffFont font(nullptr);
  font.TakeMetrics(info);
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  font.SetScale(1.5f, 0.5f);
  (void)font.GetTextWidth(all.c_str());
  (void)font.GetHeight();
  for (int c = 0; c < 256; ++c) {
    int k = c - font.firstCharacter;
    (void)font.CellColumn(k);
    (void)font.CellRow(k);
  }
  return 0;
}
