/*
 * Turns canvases, sample arrays and font specs into the bytes of PNG, DDS, "TPK2" package, ".bff"
 * font and WAV files, and writes such bytes into an output folder. OutputTree maps backslash game
 * paths onto host folders, creates the folders, writes each file under a ".part" name before
 * renaming it, and counts files and bytes. The encoders only return byte vectors, all multi-byte
 * integers little-endian through Put16/Put32. EncodeDds picks DXT1 or DXT5 for the whole image and
 * fills each 4x4 block through ColourBlock and AlphaBlock. Any failure goes through Fail, which
 * prints to stderr and exits, so no caller ever receives a partial result.
 */
#include "tools/datagen/Formats.h"

#include <png.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace datagen {

namespace {

// Low byte first; only the low 16 bits of v are kept.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
// Little-endian: 124 becomes 7C 00 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// No terminating zero is appended, so "DDS " adds exactly four bytes.
void PutText(std::vector<uint8_t>& out, const char* text) {
  out.insert(out.end(), text, text + std::strlen(text));
}

// Exits with status 1 rather than throwing, so callers need no error paths.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "datagen: %s\n", what.c_str());
  std::exit(1);
}

}  // namespace

// --- Output tree ------------------------------------------------------------------

OutputTree::OutputTree(std::string root) : root_(std::move(root)) {
  // The error_code overloads keep failures from throwing; the is_directory check then catches both
  // a failed creation and a non-folder already standing at the path.
  std::error_code ec;
  std::filesystem::create_directories(root_, ec);
  if (!std::filesystem::is_directory(root_, ec)) Fail("cannot make the folder " + root_);
}

// The loop runs one step past the end with '\0' as a sentinel so the last part is flushed. Empty
// parts from leading, doubled or trailing separators are skipped. Only parts followed by a
// separator become folders, because the last part is the file name. Example: root "out" and
// "Graphics\\Fonts\\Arial.bff" make out/Graphics and out/Graphics/Fonts and return
// "out/Graphics/Fonts/Arial.bff".
std::string OutputTree::Prepare(const std::string& gamePath) {
  std::string host = root_;
  std::string part;
  for (size_t i = 0; i <= gamePath.size(); ++i) {
    const char c = i < gamePath.size() ? gamePath[i] : '\0';
    if (c == '\\' || c == '/' || c == '\0') {
      if (part.empty()) continue;
      host += "/" + part;
      // Each mkdir relies on the parent made on an earlier pass; an existing folder is accepted,
      // so repeated calls are harmless.
      if (c != '\0' && ::mkdir(host.c_str(), 0777) != 0 && errno != EEXIST) {
        Fail("cannot make the folder " + host + ": " + std::strerror(errno));
      }
      part.clear();
    } else {
      part += c;
    }
  }
  return host;
}

// The bytes go to host + ".part" first, and the final name appears only once the whole file has
// been written and closed. The counters change only on success, since every failure exits.
void OutputTree::Write(const std::string& gamePath, const std::vector<uint8_t>& bytes) {
  const std::string host = Prepare(gamePath);
  const std::string temp = host + ".part";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) Fail("cannot write " + host + ": " + std::strerror(errno));
  // An empty vector skips fwrite entirely and still leaves a zero-byte file.
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose is checked as well, since buffered data can fail to reach the file only when it is
  // closed.
  if (std::fclose(f) != 0 || !ok) Fail("cannot write " + host);
  if (std::rename(temp.c_str(), host.c_str()) != 0) Fail("cannot write " + host);
  ++files_;
  bytes_ += bytes.size();
}

// Copies the text's bytes without a terminator.
void OutputTree::Write(const std::string& gamePath, const std::string& text) {
  Write(gamePath, std::vector<uint8_t>(text.begin(), text.end()));
}

// --- PNG ----------------------------------------------------------------------------

namespace {
// libpng's write callback; the io pointer is the vector handed to png_set_write_fn, so the whole
// file builds up in memory.
void PngAppend(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Nothing is buffered outside the vector, so there is nothing to flush.
void PngFlush(png_structp) {}
}  // namespace

// Writes 8-bit RGBA without interlacing, taking rows straight from the canvas, which must hold
// tightly packed RGBA, width * 4 bytes per row.
std::vector<uint8_t> EncodePng(const Canvas& image) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) Fail("libpng cannot start");
  // libpng jumps back here on any error; Fail exits, so nothing is cleaned up.
  if (setjmp(png_jmpbuf(png))) Fail("libpng failed to encode a picture");
  png_set_write_fn(png, &out, PngAppend, PngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()),
               static_cast<png_uint_32>(image.height()), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A fixed level keeps output identical from run to run.
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  const std::vector<uint8_t>& px = image.pixels();
  for (int y = 0; y < image.height(); ++y) {
    // png_write_row takes a non-const pointer; row y starts y * width * 4 bytes in.
    png_write_row(png, const_cast<png_bytep>(&px[static_cast<size_t>(y) * image.width() * 4]));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// --- DDS ----------------------------------------------------------------------------

namespace {

// Channels 0..255 held as int so sums and differences do not overflow.
struct Rgb3 {
  int r, g, b;
};

// Rounds each channel to the nearest 5/6/5 level: red 255 gives (7905+127)/255 = 31 and red 128
// gives 16. Red goes in the top bits.
uint16_t To565(const Rgb3& c) {
  const int r = (c.r * 31 + 127) / 255, g = (c.g * 63 + 127) / 255, b = (c.b * 31 + 127) / 255;
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}
// Copies the top bits into the freed low bits so 31 expands to 255 and 0 to 0; red 16 expands to
// 128|4 = 132.
Rgb3 From565(uint16_t v) {
  const int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
  return Rgb3{(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}
// Squared distance weighted green 4, red 3, blue 2.
int Distance2(const Rgb3& a, const Rgb3& b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr * 3 + dg * dg * 4 + db * db * 2;
}

// One colour block. The ends come from the pixels marked in pick. With
// punchThrough (DXT1 with transparent pixels) the three-colour mode is used
// and the unpicked pixels take index 3, transparent black; otherwise every
// pixel takes one of the four colours.
void ColourBlock(const Rgb3 (&px)[16], const bool (&pick)[16], bool punchThrough, uint8_t* out) {
  // Ends: the two picked pixels farthest apart (exact for two-colour blocks).
  int best = -1, ia = -1, ib = -1;
  // j starts at i, so a single picked pixel pairs with itself (distance 0 beats -1) and becomes
  // both ends; with nothing picked ia stays -1 and both ends remain black.
  for (int i = 0; i < 16; ++i) {
    if (!pick[i]) continue;
    for (int j = i; j < 16; ++j) {
      if (!pick[j]) continue;
      const int d = Distance2(px[i], px[j]);
      if (d > best) {
        best = d;
        ia = i;
        ib = j;
      }
    }
  }
  uint16_t c0 = 0, c1 = 0;
  if (ia >= 0) {
    c0 = To565(px[ia]);
    c1 = To565(px[ib]);
  }
  if (punchThrough) {
    // For example ends 0xF800 and 0x001F are swapped to 0x001F, 0xF800.
    if (c0 > c1) std::swap(c0, c1);  // c0 <= c1 selects the three-colour mode
  } else {
    if (c0 < c1) std::swap(c0, c1);
    // DXT1 reads c0 <= c1 as the three-colour mode; keep c0 above c1.
    if (c0 == c1) {
      if (c1 > 0) {
        --c1;
      } else {
        ++c0;
      }
    }
  }
  // The palette is built from the decoded 5/6/5 ends, so each pixel is matched against the colours
  // a decoder will actually show.
  const Rgb3 e0 = From565(c0), e1 = From565(c1);
  Rgb3 palette[4];
  int paletteSize = 4;
  palette[0] = e0;
  palette[1] = e1;
  // Index 2 is the midpoint and index 3 means transparent black, so only three entries are
  // searched.
  if (punchThrough) {
    palette[2] = Rgb3{(e0.r + e1.r) / 2, (e0.g + e1.g) / 2, (e0.b + e1.b) / 2};
    paletteSize = 3;
  } else {
    // Entries 2 and 3 sit one third and two thirds of the way from e0 to e1.
    palette[2] = Rgb3{(2 * e0.r + e1.r) / 3, (2 * e0.g + e1.g) / 3, (2 * e0.b + e1.b) / 3};
    palette[3] = Rgb3{(e0.r + 2 * e1.r) / 3, (e0.g + 2 * e1.g) / 3, (e0.b + 2 * e1.b) / 3};
  }
  uint32_t indices = 0;
  // Two bits per pixel, pixel 0 in the lowest bits; pixels run row by row (x = i % 4, y = i / 4).
  // Unpicked pixels in punch-through mode keep index 3.
  for (int i = 0; i < 16; ++i) {
    int index = 3;
    if (pick[i] || !punchThrough) {
      int bestD = -1;
      for (int k = 0; k < paletteSize; ++k) {
        const int d = Distance2(px[i], palette[k]);
        if (bestD < 0 || d < bestD) {
          bestD = d;
          index = k;
        }
      }
    }
    indices |= static_cast<uint32_t>(index) << (2 * i);
  }
  // Eight bytes: both ends little-endian, then the 32 index bits little-endian.
  out[0] = static_cast<uint8_t>(c0);
  out[1] = static_cast<uint8_t>(c0 >> 8);
  out[2] = static_cast<uint8_t>(c1);
  out[3] = static_cast<uint8_t>(c1 >> 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(indices >> (8 * i));
}

// a0 ends up as the largest alpha and a1 as the smallest, the starting values being the opposite
// extremes. Since a0 >= a1, the eight-value mode applies.
void AlphaBlock(const int (&alpha)[16], uint8_t* out) {
  int a0 = 0, a1 = 255;
  for (int a : alpha) {
    a0 = std::max(a0, a);
    a1 = std::min(a1, a);
  }
  // a0 > a1: eight values between them; equal ends decode index 0 as a0.
  int palette[8];
  palette[0] = a0;
  palette[1] = a1;
  // Six steps between the ends: with a0 = 255 and a1 = 0, entries 2..7 are 218, 182, 145, 109, 72
  // and 36.
  for (int k = 1; k <= 6; ++k) palette[1 + k] = ((7 - k) * a0 + k * a1) / 7;
  uint64_t bits = 0;
  for (int i = 0; i < 16; ++i) {
    // Ties keep the lower index because only a strictly smaller distance replaces the best.
    int index = 0, bestD = 1 << 30;
    for (int k = 0; k < 8; ++k) {
      const int d = std::abs(alpha[i] - palette[k]);
      if (d < bestD) {
        bestD = d;
        index = k;
      }
    }
    // With equal ends every entry holds the same value; index 0 is forced anyway.
    if (a0 == a1) index = 0;
    bits |= static_cast<uint64_t>(index) << (3 * i);
  }
  // Two end bytes, then sixteen 3-bit indices (48 bits) in six bytes, pixel 0 lowest.
  out[0] = static_cast<uint8_t>(a0);
  out[1] = static_cast<uint8_t>(a1);
  for (int i = 0; i < 6; ++i) out[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace

// Reads every fourth byte from offset 3, the alpha channel, and stops at the first value other
// than 0 or 255. DXT1 blocks take 8 bytes and DXT5 blocks 16, an alpha block followed by a colour
// block. The block counts round up, so a width of 10 gives 3 block columns.
std::vector<uint8_t> EncodeDds(const Canvas& image, bool allowDxt1) {
  const int w = image.width(), h = image.height();
  bool binaryAlpha = true;
  const std::vector<uint8_t>& px = image.pixels();
  for (size_t i = 3; i < px.size() && binaryAlpha; i += 4) binaryAlpha = px[i] == 0 || px[i] == 255;
  const bool dxt1 = allowDxt1 && binaryAlpha;
  const int blockBytes = dxt1 ? 8 : 16;
  const int bw = (w + 3) / 4, bh = (h + 3) / 4;

  std::vector<uint8_t> out;
  // The 4-byte magic is followed by a 124-byte header, making 128 bytes before the block data.
  PutText(out, "DDS ");
  Put32(out, 124);                         // header size
  Put32(out, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000);  // caps, height, width, pixel format, linear size
  Put32(out, static_cast<uint32_t>(h));
  Put32(out, static_cast<uint32_t>(w));
  // The linear size is the total block data: a 10x10 DXT5 image gives 3 * 3 * 16 = 144.
  Put32(out, static_cast<uint32_t>(bw * bh * blockBytes));
  Put32(out, 0);  // depth
  Put32(out, 1);  // mipmap count
  for (int i = 0; i < 11; ++i) Put32(out, 0);
  Put32(out, 32);   // pixel format size
  Put32(out, 0x4);  // four-character code
  PutText(out, dxt1 ? "DXT1" : "DXT5");
  // Bit count and the four channel masks, unused when a four-character code is set.
  for (int i = 0; i < 5; ++i) Put32(out, 0);
  Put32(out, 0x1000);  // texture
  // The remaining capability words and the reserved word.
  for (int i = 0; i < 4; ++i) Put32(out, 0);

  const size_t start = out.size();
  // The data area is sized once and filled in place, block rows top to bottom and blocks left to
  // right.
  out.resize(start + static_cast<size_t>(bw) * bh * blockBytes);
  uint8_t* block = &out[start];
  for (int by = 0; by < bh; ++by) {
    for (int bx = 0; bx < bw; ++bx) {
      Rgb3 colours[16];
      bool pick[16];
      int alpha[16];
      bool anyPicked = false, anyTransparent = false;
      for (int i = 0; i < 16; ++i) {
        // Coordinates past the edge repeat the last column or row, so partial blocks reuse edge
        // pixels instead of reading outside the canvas.
        const Colour c = image.At(std::min(bx * 4 + i % 4, w - 1), std::min(by * 4 + i / 4, h - 1));
        colours[i] = Rgb3{c.r, c.g, c.b};
        alpha[i] = c.a;
        // DXT1 picks only opaque pixels; DXT5 picks every visible pixel, because its alpha is
        // stored separately.
        pick[i] = dxt1 ? c.a == 255 : c.a > 0;
        anyPicked = anyPicked || pick[i];
        anyTransparent = anyTransparent || c.a == 0;
      }
      bool uniform = true;
      for (int i = 1; i < 16 && uniform; ++i) {
        uniform = alpha[i] == alpha[0] && colours[i].r == colours[0].r &&
                  colours[i].g == colours[0].g && colours[i].b == colours[0].b;
      }
      // With only pixel 0 picked, the end search makes it both ends. A transparent DXT1 block has
      // pixel 0 unpicked too, so both ends are black and every index is 3.
      if (uniform) {
        // One colour: the ends are that colour; every index 0 (or 3 when
        // the DXT1 block is transparent).
        for (int i = 1; i < 16; ++i) pick[i] = false;
      }
      if (dxt1) {
        // A block is written in punch-through mode only if it actually holds a transparent pixel;
        // opaque blocks keep all four colours.
        ColourBlock(colours, pick, anyTransparent, block);
      } else {
        AlphaBlock(alpha, block);
        // A wholly transparent block is black; otherwise the visible pixels
        // choose the ends.
        if (!anyPicked) {
          for (int i = 0; i < 16; ++i) {
            colours[i] = Rgb3{0, 0, 0};
            pick[i] = true;
          }
        }
        // The colour half follows the alpha half at offset 8 and always uses four-colour mode.
        ColourBlock(colours, pick, false, block + 8);
      }
      block += blockBytes;
    }
  }
  return out;
}

// Same header layout as EncodeDds, but the pitch flag and a w * 4 pitch replace the linear size,
// and the pixel format uses channel masks in place of a four-character code.
std::vector<uint8_t> EncodeDdsBgra(const Canvas& image) {
  const int w = image.width(), h = image.height();
  std::vector<uint8_t> out;
  PutText(out, "DDS ");
  Put32(out, 124);                                // header size
  Put32(out, 0x1 | 0x2 | 0x4 | 0x1000 | 0x8);     // caps, height, width, pixel format, pitch
  Put32(out, static_cast<uint32_t>(h));
  Put32(out, static_cast<uint32_t>(w));
  Put32(out, static_cast<uint32_t>(w) * 4);       // pitch
  Put32(out, 0);  // depth
  Put32(out, 1);  // mipmap count
  for (int i = 0; i < 11; ++i) Put32(out, 0);
  Put32(out, 32);         // pixel format size
  Put32(out, 0x40 | 0x1); // RGB with alpha
  Put32(out, 0);          // no four-character code
  Put32(out, 32);         // bits per pixel
  Put32(out, 0x00FF0000);  // red mask
  Put32(out, 0x0000FF00);  // green mask
  Put32(out, 0x000000FF);  // blue mask
  Put32(out, 0xFF000000);  // alpha mask
  Put32(out, 0x1000);  // texture
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  const std::vector<uint8_t>& px = image.pixels();
  const size_t start = out.size();
  out.resize(start + px.size());
  // Swaps red and blue. With these masks a little-endian pixel reads blue, green, red, alpha in
  // byte order.
  for (size_t i = 0; i < px.size(); i += 4) {
    out[start + i] = px[i + 2];
    out[start + i + 1] = px[i + 1];
    out[start + i + 2] = px[i];
    out[start + i + 3] = px[i + 3];
  }
  return out;
}

// --- Texture package ------------------------------------------------------------------

std::vector<uint8_t> EncodeTexturePackage(const std::vector<PackageImage>& images) {
  std::vector<uint8_t> out;
  PutText(out, "TPK2");
  // Each entry is a 255-byte zero-padded name, a method byte, the raw and packed sizes as 32-bit
  // values, then the packed bytes. No count is stored; entries follow "TPK2" in input order.
  for (const PackageImage& image : images) {
    uint8_t name[255] = {};
    // At most 254 characters are copied, so at least one zero remains; longer names are truncated.
    std::strncpy(reinterpret_cast<char*>(name), image.name.c_str(), sizeof name - 1);
    out.insert(out.end(), name, name + sizeof name);
    out.push_back(1);  // zlib
    // compressBound gives the worst-case size; compress2 then sets packed to the actual length,
    // and only that many bytes are copied.
    uLongf packed = compressBound(image.dds.size());
    std::vector<uint8_t> buffer(packed);
    if (compress2(buffer.data(), &packed, image.dds.data(), image.dds.size(), 6) != Z_OK) {
      Fail("zlib cannot compress " + image.name);
    }
    Put32(out, static_cast<uint32_t>(image.dds.size()));
    Put32(out, static_cast<uint32_t>(packed));
    out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<long>(packed));
  }
  return out;
}

// --- Fonts ------------------------------------------------------------------------------

std::vector<uint8_t> EncodeBff(const BffSpec& fields) {
  // The cell width is the widest advance or right edge (left + width) over all characters, at
  // least 1; the cell height is ascent plus descent.
  const FaceMetrics m = Metrics(fields.face, fields.size);
  int cellW = 1;
  for (int c = fields.first; c <= fields.last; ++c) {
    const GlyphBitmap& g = Glyph(fields.face, fields.size, static_cast<uint8_t>(c));
    cellW = std::max({cellW, g.advance, g.left + g.width});
  }
  const int cellH = m.ascent + m.descent;
  const int count = fields.last - fields.first + 1;
  const int columns = 16;
  // Sixteen cells per row, rows rounded up: the default 32..255 gives 224 characters in 14 rows.
  const int rows = (count + columns - 1) / columns;
  const int imageW = columns * cellW, imageH = rows * cellH;
  Canvas image(imageW, imageH);
  // Indexed by character code; codes outside first..last stay 0.
  int8_t widths[256] = {};
  for (int c = fields.first; c <= fields.last; ++c) {
    const int k = c - fields.first;
    const int x = (k % columns) * cellW, y = (k / columns) * cellH;
    const GlyphBitmap& g = Glyph(fields.face, fields.size, static_cast<uint8_t>(c));
    // Capped at 127 to fit a signed byte.
    widths[c] = static_cast<int8_t>(std::min(g.advance, 127));
    // The glyph stays inside its own cell.
    const std::string one(1, static_cast<char>(c));
    // The pen starts at max(0, -left), so a glyph with a negative left bearing begins at the
    // cell's left edge, and the baseline sits ascent pixels below the cell's top.
    Canvas cell(cellW, cellH);
    cell.Text(one, static_cast<float>(std::max(0, -g.left)), static_cast<float>(m.ascent),
              fields.face, fields.size, Colour{255, 255, 255, 255});
    image.Draw(cell, x, y);
  }
  std::vector<uint8_t> out;
  // The header holds two tag bytes, image width and height, cell width and height, the value 32
  // (matching the four bytes per pixel written below), the first character, and 256 width bytes.
  out.push_back(0xBF);
  out.push_back(0xF2);
  Put32(out, static_cast<uint32_t>(imageW));
  Put32(out, static_cast<uint32_t>(imageH));
  Put32(out, static_cast<uint32_t>(cellW));
  Put32(out, static_cast<uint32_t>(cellH));
  out.push_back(32);
  out.push_back(fields.first);
  for (int8_t wv : widths) out.push_back(static_cast<uint8_t>(wv));
  // White glyphs; the coverage is the alpha, so the font's colour tints them.
  for (size_t i = 0; i < image.pixels().size(); i += 4) {
    out.push_back(255);
    out.push_back(255);
    out.push_back(255);
    out.push_back(image.pixels()[i + 3]);
  }
  return out;
}

// --- WAV --------------------------------------------------------------------------------

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate) {
  std::vector<uint8_t> out;
  // Two bytes per 16-bit sample.
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  PutText(out, "RIFF");
  // The RIFF size counts everything after this field: 4 for "WAVE", 24 for the fmt chunk, 8 for
  // the data header, then the samples. 22050 samples give 44136.
  Put32(out, 36 + dataBytes);
  PutText(out, "WAVE");
  PutText(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<uint32_t>(sampleRate));
  // Byte rate and block align are computed for one channel of two bytes.
  Put32(out, static_cast<uint32_t>(sampleRate * 2));
  Put16(out, 2);
  Put16(out, 16);
  PutText(out, "data");
  Put32(out, dataBytes);
  // Each sample goes out as little-endian two's complement.
  for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
  return out;
}

}  // namespace datagen
