// Feeds arbitrary text to the sprite sheet parser.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/TexturePackage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<SheetRow> rows;
  ParseSpriteSheet(reinterpret_cast<const char*>(data), size, rows);
  for (const SheetRow& row : rows) PackageNameHash(row.image.c_str());
  return 0;
}
