// Feeds arbitrary bytes to the TGA, PNG, DDS and BMP decoders (no OpenGL).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Images.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodedImage image;
  DecodeTga(data, size, image);
  DecodePng(data, size, image);

  DdsLayout layout;
  if (ParseDds(data, size, layout) && layout.supported && !layout.compressed) {
    std::vector<uint8_t> pixels;
    for (const DdsLevel& level : layout.levels) DdsUncompressedLevel(layout, level, data + 128, pixels);
  }

  // The first byte picks the sprite's frame count (0-31, beyond the limit too).
  const int frames = size > 0 ? data[0] % 32 : 1;
  BmpStrip strip;
  DecodeBmpStrip(data, size, frames, strip);
  return 0;
}
