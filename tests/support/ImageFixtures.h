#pragma once
// Small image files built in memory for the image, package and sprite tests.
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::string;

void PutU16(Bytes& s, size_t at, uint32_t v);
void PutU32(Bytes& s, size_t at, uint32_t v);

// TGA header (12-byte template of the type, then width, height, bits, descriptor).
Bytes TgaHeader(int type, int width, int height, int bits);

// A PNG written by libpng. pixels are rows top first, bytes per the colour
// type; palette and trns are used for PNG_COLOR_TYPE_PALETTE.
Bytes MakePng(int width, int height, int colourType, int bitDepth, const std::vector<uint8_t>& pixels,
              const std::vector<uint8_t>& paletteRgb = {}, const std::vector<uint8_t>& trns = {});

// DDS: magic and the 124-byte header, followed by data.
struct DdsFields {
  uint32_t flags = 0x1007;  // caps, height, width, pixel format
  int width = 4;
  int height = 4;
  uint32_t pitchOrLinear = 0;
  uint32_t mipCount = 1;
  uint32_t formatFlags = 0x4;  // four-character code
  const char* fourCC = "DXT1";
  uint32_t bitCount = 0;
};
Bytes MakeDds(const DdsFields& fields, const Bytes& data);
// One DXT1 block: colours 0 and 1 (RGB565) and 16 two-bit indices, row 0 first.
Bytes Dxt1Block(uint16_t c0, uint16_t c1, const uint8_t indices[16]);

// A 24-bit BMP, tightly packed rows, bottom row first; pixel(x, y) gives
// 0xRRGGBB with y = 0 the bottom row.
Bytes MakeBmp(int width, int height, uint32_t (*pixel)(int x, int y), int planes = 1, int bits = 24);

// A texture package: each entry raw or zlib-compressed.
struct PackageItem {
  std::string name;
  Bytes image;
  bool compress = false;
};
Bytes MakePackage(const std::vector<PackageItem>& items);
