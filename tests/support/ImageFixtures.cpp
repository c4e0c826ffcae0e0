/*
 * Builds image and package files as byte strings in memory: TGA headers, PNGs written through
 * libpng, DDS headers with DXT1 blocks, 24-bit BMPs and texture packages. PutU16 and PutU32 write
 * little-endian fields at fixed offsets and grow the string with zero bytes when it is too short.
 * Each maker therefore starts from a zeroed header of the format's size, fills in its fields and
 * then appends the pixel or item data.
 */
#include "support/ImageFixtures.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

void PutU16(Bytes& s, size_t at, uint32_t v) {
  // Writing past the end first pads the string with zeros, so fields can be placed at any offset.
  if (s.size() < at + 2) s.resize(at + 2, '\0');
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void PutU32(Bytes& s, size_t at, uint32_t v) {
  if (s.size() < at + 4) s.resize(at + 4, '\0');
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// An 18-byte header with type at byte 2, width and height at 12 and 14 and bits at 16; every other
// byte, the descriptor included, stays zero.
Bytes TgaHeader(int type, int width, int height, int bits) {
  Bytes s(18, '\0');
  s[2] = static_cast<char>(type);
  PutU16(s, 12, static_cast<uint32_t>(width));
  PutU16(s, 14, static_cast<uint32_t>(height));
  s[16] = static_cast<char>(bits);
  return s;
}

namespace {
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  // The io pointer is the Bytes given to png_set_write_fn, so each chunk libpng produces is
  // appended to it.
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}
// Nothing to flush for an in-memory string.
void PngFlush(png_structp) {}
}  // namespace

Bytes MakePng(int width, int height, int colourType, int bitDepth, const std::vector<uint8_t>& pixels,
              const std::vector<uint8_t>& paletteRgb, const std::vector<uint8_t>& trns) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng jumps back here on any write error; the structs are freed and the error becomes an
  // exception.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("png write failed");
  }
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_IHDR(png, info, width, height, bitDepth, colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  if (!paletteRgb.empty()) {
    // Whole RGB triples only: seven bytes give two palette entries and the last byte is dropped.
    for (size_t i = 0; i + 2 < paletteRgb.size(); i += 3)
      palette.push_back({paletteRgb[i], paletteRgb[i + 1], paletteRgb[i + 2]});
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  }
  if (!trns.empty())
    png_set_tRNS(png, info, const_cast<png_bytep>(trns.data()), static_cast<int>(trns.size()), nullptr);
  png_write_info(png, info);
  // Row bytes follow from the IHDR; three 8-bit RGB pixels give 9, so pixels must hold height
  // times that many bytes.
  const size_t rowBytes = png_get_rowbytes(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(pixels.data() + y * rowBytes));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes MakeDds(const DdsFields& fields, const Bytes& data) {
  // 128 bytes: the four-byte magic, then the 124-byte header whose fields are placed relative to
  // h.
  Bytes s(128, '\0');
  std::memcpy(&s[0], "DDS ", 4);
  const size_t h = 4;
  PutU32(s, h + 0, 124);
  PutU32(s, h + 4, fields.flags);
  PutU32(s, h + 8, static_cast<uint32_t>(fields.height));
  PutU32(s, h + 12, static_cast<uint32_t>(fields.width));
  PutU32(s, h + 16, fields.pitchOrLinear);
  PutU32(s, h + 24, fields.mipCount);
  // The pixel-format block records its size as 32.
  PutU32(s, h + 72, 32);
  PutU32(s, h + 76, fields.formatFlags);
  // A null fourCC leaves the four bytes zero.
  if (fields.fourCC) std::memcpy(&s[h + 80], fields.fourCC, 4);
  PutU32(s, h + 84, fields.bitCount);
  PutU32(s, h + 104, 0x1000);
  return s + data;
}

Bytes Dxt1Block(uint16_t c0, uint16_t c1, const uint8_t indices[16]) {
  Bytes s(8, '\0');
  PutU16(s, 0, c0);
  PutU16(s, 2, c1);
  for (int row = 0; row < 4; ++row) {
    uint8_t b = 0;
    // Two bits per pixel with x=0 in the lowest bits: a row of indices 1,0,0,3 packs to 0xC1.
    for (int x = 0; x < 4; ++x) b = static_cast<uint8_t>(b | ((indices[row * 4 + x] & 3) << (2 * x)));
    s[4 + row] = static_cast<char>(b);
  }
  return s;
}

Bytes MakeBmp(int width, int height, uint32_t (*pixel)(int x, int y), int planes, int bits) {
  Bytes s(54, '\0');
  s[0] = 'B';
  s[1] = 'M';
  // No row padding is added, so dataBytes is exactly width*height*3 and the file size is 54 more.
  const uint32_t dataBytes = static_cast<uint32_t>(width * height * 3);
  PutU32(s, 2, 54 + dataBytes);
  PutU32(s, 10, 54);
  PutU32(s, 14, 40);
  PutU32(s, 18, static_cast<uint32_t>(width));
  PutU32(s, 22, static_cast<uint32_t>(height));
  PutU16(s, 26, static_cast<uint32_t>(planes));
  PutU16(s, 28, static_cast<uint32_t>(bits));
  PutU32(s, 34, dataBytes);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t c = pixel(x, y);
      // Each 0xRRGGBB value is written as blue, green, red.
      s.push_back(static_cast<char>(c & 0xFF));
      s.push_back(static_cast<char>((c >> 8) & 0xFF));
      s.push_back(static_cast<char>((c >> 16) & 0xFF));
    }
  return s;
}

Bytes MakePackage(const std::vector<PackageItem>& items) {
  // Each item is a 255-byte zero-padded name, a compress flag byte, the raw size, then for
  // compressed items the packed size before the packed bytes, else the raw bytes.
  Bytes s = "TPK2";
  for (const PackageItem& item : items) {
    Bytes name(255, '\0');
    // Copying at most 254 characters keeps at least one zero at the end of the name field.
    std::memcpy(&name[0], item.name.data(), std::min<size_t>(item.name.size(), 254));
    s += name;
    s.push_back(item.compress ? 1 : 0);
    const size_t at = s.size();
    PutU32(s, at, static_cast<uint32_t>(item.image.size()));
    if (item.compress) {
      // compressBound gives the largest possible output; compress then shrinks packedSize to the
      // real length, which the resize keeps.
      uLongf packedSize = compressBound(item.image.size());
      Bytes packed(packedSize, '\0');
      compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize,
               reinterpret_cast<const Bytef*>(item.image.data()), item.image.size());
      packed.resize(packedSize);
      PutU32(s, s.size(), static_cast<uint32_t>(packed.size()));
      s += packed;
    } else {
      s += item.image;
    }
  }
  return s;
}
