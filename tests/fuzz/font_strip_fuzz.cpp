// Feeds arbitrary text to the ".fnt" reader and lays the result out over a
// picture whose size also comes from the input; then measures every byte.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/StripFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int sizes[2] = {0, 0};
  if (size >= 4) {
    sizes[0] = static_cast<int16_t>(data[0] | (data[1] << 8));
    sizes[1] = static_cast<int16_t>(data[2] | (data[3] << 8));
    data += 4;
    size -= 4;
  }
  StripFontFile file;
  if (!ParseStripFontText(reinterpret_cast<const char*>(data), size, file)) return 0;
  if (std::strlen(file.imageName) > kStripMaxImageName) __builtin_trap();
  if (file.entryCount < 0 || file.entryCount > kStripMaxEntries) __builtin_trap();
  StripFont font(nullptr, true, false);
  for (bool fixed : {true, false}) {
    if (!font.Layout(file, sizes[0], sizes[1], fixed)) continue;
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    (void)font.GetTextWidth(all.c_str());
    (void)font.GetHeight();
  }
  return 0;
}
