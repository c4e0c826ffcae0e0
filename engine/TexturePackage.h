#pragma once
// Texture packages ("TPK2": named DDS images, raw or zlib) and the XML sprite
// sheets that cut sprites out of the package textures.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr int kMaxPackageTextures = 128;

struct PackageTexture {
  int nameHash = 0;
  uint32_t texture = 0;
  int height = 0;
  int width = 0;
};

// One row of the caller's source table; a row with a null name ends it.
struct SpriteSource {
  uint16_t id;
  int x;
  int y;
  const char* name;
};

// The number of textures in the package table (at most 128).
extern int PackageTextureCount;

// djb2 over the bytes taken as signed 8-bit values, masked with 0x7FFFFFFF.
int PackageNameHash(const char* name);

void LoadTexturePackage(const char* path);
void DecodeTexturePackage(const uint8_t* data, size_t size);
void FreePackageTextures();
// A loaded texture by its name, or by its index in the table; null when
// there is none.
const PackageTexture* FindPackageTextureByName(const char* name);
const PackageTexture* PackageTextureAt(int index);
// What a sheet entry that matched a source row asked of the package: the
// image it names, whether the package had a texture of that name, and
// whether the entry's rectangle lies within that texture.
struct SheetPlacement {
  uint16_t id = 0;
  std::string image;
  bool imageFound = false;
  bool rectangleUsable = true;
};
// Creates a sprite for every sheet entry whose source and image are found
// and whose rectangle is usable (numbers, not empty or inverted, inside its
// texture); placements, when given, gets one row per entry that matched a
// source.
void LoadSpriteSheet(const char* xmlPath, const SpriteSource* table,
                     std::vector<SheetPlacement>* placements = nullptr);

// --- Parsers (no OpenGL), used by the loaders above and by the fuzzers -------

// One package entry as read: the image bytes are empty when the entry could
// not be read whole or its zlib stream did not inflate.
struct PackageEntry {
  std::string name;
  bool compressed = false;
  std::vector<uint8_t> image;
};
// Walks the entries of a package held in memory and calls visit for each one
// in file order. Returns false when the data is not a package.
bool ReadTexturePackage(const uint8_t* data, size_t size,
                        const std::function<void(PackageEntry&)>& visit);

// One child element of the sheet's "bitmaps" element, its first six attribute
// values by position.
struct SheetRow {
  bool complete = false;  // all six attributes present
  bool numeric = false;   // left, top, right and bottom each begin with a number
  std::string source;     // lower-cased, at most 259 characters
  std::string image;      // as written
  int left = 0, top = 0, right = 0, bottom = 0;
};
// Parses a sheet held in memory. False when the XML is not well-formed (or
// nested too deeply to parse safely); no "bitmaps" element gives no rows.
bool ParseSpriteSheet(const char* text, size_t size, std::vector<SheetRow>& rows);
