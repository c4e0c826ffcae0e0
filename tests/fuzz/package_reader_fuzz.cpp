// Feeds arbitrary bytes to the texture package walker and the DDS parser of
// each entry it yields (no OpenGL).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Images.h"
#include "engine/TexturePackage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadTexturePackage(data, size, [](PackageEntry& entry) {
    PackageNameHash(entry.name.c_str());
    DdsLayout layout;
    if (ParseDds(entry.image.data(), entry.image.size(), layout) && layout.supported && !layout.compressed) {
      std::vector<uint8_t> pixels;
      for (const DdsLevel& level : layout.levels)
        DdsUncompressedLevel(layout, level, entry.image.data() + 128, pixels);
    }
  });
  return 0;
}
