// Image readers: TGA, PNG, DDS and BMP strips decoded, uploaded and read back
// from an offscreen OpenGL context; bad files refused without a crash.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Images.h"
#include "engine/Log.h"
#include "engine/Sprites.h"
#include "support/GlTestContext.h"
#include "support/ImageFixtures.h"
#include "support/TempFolder.h"

namespace {

// Decoders take unsigned bytes; this only reinterprets the string's storage, so the Bytes must
// outlive the call.
const uint8_t* U8(const Bytes& b) { return reinterpret_cast<const uint8_t*>(b.data()); }

// Packs the pixel at column x, row y of a tightly packed RGBA buffer as 0xRRGGBBAA, so opaque red
// reads 0xFF0000FF; row 0 is the first row ReadTextureRgba returns.
uint32_t Rgba(const std::vector<uint8_t>& px, int width, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * width + x) * 4;
  return (uint32_t{px[i]} << 24) | (uint32_t{px[i + 1]} << 16) | (uint32_t{px[i + 2]} << 8) | px[i + 3];
}

// Takes the Bytes by value and stores each int as one char, so 255 becomes the byte 0xFF.
Bytes Append(Bytes s, std::initializer_list<int> bytes) {
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// Leaves the texture bound to GL_TEXTURE_2D; v starts at -1 so a query that writes nothing shows
// up as -1.
GLint TexParam(GLuint texture, GLenum name) {
  GLint v = -1;
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
  return v;
}

TEST(TgaReader, BothTypesAndPacketKindsUploadBottomRowFirst) {
  TempFolder dir;
  GlTestContext gl;
  ASSERT_TRUE(gl.ok());

  // Type 2, 24-bit, 2 x 2: file rows are B,G,R; file row 0 is texture row 0.
  WriteFileBytes(dir.File("plain.tga"),
                 Append(TgaHeader(2, 2, 2, 24), {0, 0, 255, 0, 255, 0, /* row 1 */ 255, 0, 0, 10, 20, 30}));
  int w = -1, h = -1;
  // File pixel {0, 0, 255} is B, G, R, so (0, 0) reads red, and {10, 20, 30} gives R 0x1E, G 0x14,
  // B 0x0A with alpha 0xFF, hence 0x1E140AFF. The false flag gives nearest filtering.
  GLuint t = LoadTextureFile("plain.tga", &w, &h, false);
  ASSERT_NE(t, 0u);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(TexParam(t, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
  int tw = 0, th = 0;
  std::vector<uint8_t> px = ReadTextureRgba(t, &tw, &th);
  ASSERT_EQ(tw, 2);
  EXPECT_EQ(Rgba(px, 2, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(Rgba(px, 2, 1, 0), 0x00FF00FFu);
  EXPECT_EQ(Rgba(px, 2, 0, 1), 0x0000FFFFu);
  EXPECT_EQ(Rgba(px, 2, 1, 1), 0x1E140AFFu);

  // Type 10, 32-bit, 4 x 2: a run packet 0x83 repeats its pixel 4 times, a
  // raw packet 0x03 reads 4 pixels.
  Bytes rle = Append(TgaHeader(10, 4, 2, 32), {0x83, 1, 2, 3, 4, 0x03, 0, 0, 255, 255, 0, 255, 0, 128,
                                               255, 0, 0, 0, 9, 9, 9, 9});
  WriteFileBytes(dir.File("rle.tga"), rle);
  // The true flag gives linear filtering. The run pixel bytes {1, 2, 3, 4} are B, G, R, A, so all
  // four run pixels read 0x03020104, and the raw pixel {0, 255, 0, 128} is green with alpha 0x80.
  t = LoadTgaTexture("rle.tga", &w, &h, true);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(TexParam(t, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  px = ReadTextureRgba(t, &tw, &th);
  ASSERT_EQ(tw, 4);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Rgba(px, 4, x, 0), 0x03020104u) << x;
  EXPECT_EQ(Rgba(px, 4, 0, 1), 0xFF0000FFu);
  EXPECT_EQ(Rgba(px, 4, 1, 1), 0x00FF0080u);
  EXPECT_EQ(Rgba(px, 4, 2, 1), 0x0000FF00u);
  EXPECT_EQ(Rgba(px, 4, 3, 1), 0x09090909u);

  // An odd width of 24-bit pixels: rows are tightly packed in the file.
  Bytes odd = TgaHeader(2, 3, 2, 24);
  // Pixel i is {i, 100 + i, 200}. With 3-byte pixels and no row padding, row 1 starts at pixel 3,
  // so (0, 1) is B 3, G 103 (0x67), R 200 (0xC8): 0xC86703FF.
  for (int i = 0; i < 6; ++i) odd = Append(odd, {i, 100 + i, 200});
  WriteFileBytes(dir.File("odd.tga"), odd);
  t = LoadTgaTexture("odd.tga", &w, &h, false);
  px = ReadTextureRgba(t, &tw, &th);
  ASSERT_EQ(tw, 3);
  EXPECT_EQ(Rgba(px, 3, 0, 1), 0xC86703FFu);
}

// Each case alters or cuts a file at one point and expects DecodeTga's exact message. A nonzero id
// length or colour map type is refused like a wrong type. 0x82 claims a run of 3 and 0x02 three
// raw pixels for a 2-pixel image. 0x81 is a 2-pixel run whose pixel has only 2 of its 3 bytes. The
// 65535 x 65535 claims fail at the first read that runs out of data.
TEST(TgaReader, BadFilesGiveTheMessageAndAnEmptyTexture) {
  struct Case {
    const char* what;
    Bytes file;
    const char* message;
  } cases[] = {
      {"image id", [] { Bytes s = TgaHeader(2, 1, 1, 24); s[0] = 1; return Append(s, {0, 0, 0, 0}); }(),
       "TGA file be type 2 or type 10 "},
      {"colour map", [] { Bytes s = TgaHeader(2, 1, 1, 24); s[1] = 1; return Append(s, {0, 0, 0}); }(),
       "TGA file be type 2 or type 10 "},
      {"type 3", Append(TgaHeader(3, 1, 1, 8), {0}), "TGA file be type 2 or type 10 "},
      {"short header", Bytes(10, '\0'), "Could not read file header"},
      {"short info", TgaHeader(2, 1, 1, 24).substr(0, 15), "Could not read info header"},
      {"16 bits", Append(TgaHeader(2, 1, 1, 16), {0, 0}), "Invalid texture information"},
      {"width 0", TgaHeader(2, 0, 1, 24), "Invalid texture information"},
      {"short data", Append(TgaHeader(2, 2, 2, 24), {1, 2, 3}), "Could not read image data"},
      {"huge claim", Append(TgaHeader(2, 65535, 65535, 32), {1, 2, 3}), "Could not read image data"},
      {"no packet", TgaHeader(10, 2, 1, 24), "Could not read RLE header"},
      {"short raw", Append(TgaHeader(10, 2, 1, 24), {0x01, 1, 2, 3, 4}), "Could not read image data"},
      {"short run", Append(TgaHeader(10, 2, 1, 24), {0x81, 1, 2}), "Could not read from file"},
      {"run too long", Append(TgaHeader(10, 2, 1, 24), {0x82, 1, 2, 3}), "Too many pixels read"},
      {"raw too long", Append(TgaHeader(10, 2, 1, 24), {0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
       "Too many pixels read"},
      {"huge rle", Append(TgaHeader(10, 65535, 65535, 32), {0xFF, 1, 2, 3, 4}), "Could not read RLE header"},
  };
  for (const Case& c : cases) {
    DecodedImage image;
    const char* message = DecodeTga(U8(c.file), c.file.size(), image);
    ASSERT_NE(message, nullptr) << c.what;
    EXPECT_STREQ(message, c.message) << c.what;
  }

  // Through the reader: a message box on standard error, a texture name with
  // no image, and no size, so its sprite stays not loaded.
  TempFolder dir;
  GlTestContext gl;
  ASSERT_TRUE(gl.ok());
  WriteFileBytes(dir.File("bad.tga"), cases[0].file);
  int w = -1, h = -1;
  testing::internal::CaptureStderr();
  GLuint t = LoadTgaTexture("bad.tga", &w, &h, false);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(t, 0u);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_NE(err.find("Invalid Image"), std::string::npos) << err;
  EXPECT_NE(err.find("TGA file be type 2 or type 10 "), std::string::npos) << err;

  testing::internal::CaptureStderr();
  // A missing file also yields a texture name, with only the open message on standard error.
  t = LoadTgaTexture("missing.tga", &w, &h, false);
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(t, 0u);
  EXPECT_EQ(h, 0);
  EXPECT_NE(err.find("Could not open texture file"), std::string::npos) << err;
}

// Palette indices {0, 1, 2, 3} pick red, green, blue and white, and the transparency list {255, 0}
// makes index 1, green, fully transparent, so the image comes back as RGBA with 4 components.
TEST(PngReader, ColourTypesAndAPaletteWithTransparency) {
  TempFolder dir;
  GlTestContext gl;
  ASSERT_TRUE(gl.ok());
  // 2 x 2 palette picture: top row red, green (transparent); bottom row blue, white.
  const Bytes png = MakePng(2, 2, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2, 3},
                            {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}, {255, 0});
  WriteFileBytes(dir.File("Pal.png"), png);
  std::unique_ptr<PngImage> image(ReadPngImage("pal.png"));  // case-insensitive lookup
  ASSERT_TRUE(image);
  EXPECT_EQ(image->format, static_cast<uint32_t>(GL_RGBA));
  EXPECT_EQ(image->components, 4);

  int w = -1, h = -1;
  // The true flag gives trilinear mipmapped minification; LoadPngTexture with false below gives
  // nearest-mipmap-nearest.
  GLuint t = LoadTextureFile("pal.png", &w, &h, true);
  ASSERT_NE(t, 0u);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(TexParam(t, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
  int tw = 0, th = 0;
  std::vector<uint8_t> px = ReadTextureRgba(t, &tw, &th);
  ASSERT_EQ(tw, 2);
  EXPECT_EQ(Rgba(px, 2, 0, 0), 0x0000FFFFu);  // bottom row first
  EXPECT_EQ(Rgba(px, 2, 1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Rgba(px, 2, 0, 1), 0xFF0000FFu);
  EXPECT_EQ(Rgba(px, 2, 1, 1), 0x00FF0000u);
  EXPECT_EQ(TexParam(t, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  t = LoadPngTexture("pal.png", false, &w, &h);
  EXPECT_EQ(TexParam(t, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
  GLint level1 = 0;
  // Level 1 of a 2 x 2 texture is 1 wide, and exists only if mipmaps were built.
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level1);
  EXPECT_EQ(level1, 1);  // mipmapped

  // Grey 16 keeps the high byte 0xAB. The 2-bit grey byte 0xC0 holds samples 3 and 0, scaled to
  // 255 and 0. The 4-bit palette byte 0x10 holds indices 1 then 0, giving {4, 5, 6} before {1, 2,
  // 3}, and a palette with no transparency stays RGB. The 1 x 2 grey rows {10, 20} come back as
  // {20, 10}, bottom first.
  struct Case {
    const char* what;
    Bytes file;
    uint32_t format;
    int components;
    std::vector<uint8_t> pixels;  // bottom row first
  } cases[] = {
      {"grey", MakePng(1, 2, PNG_COLOR_TYPE_GRAY, 8, {10, 20}), GL_LUMINANCE, 1, {20, 10}},
      {"grey 16", MakePng(1, 1, PNG_COLOR_TYPE_GRAY, 16, {0xAB, 0xCD}), GL_LUMINANCE, 1, {0xAB}},
      {"grey 2-bit", MakePng(2, 1, PNG_COLOR_TYPE_GRAY, 2, {0xC0}), GL_LUMINANCE, 1, {255, 0}},
      {"grey alpha", MakePng(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {7, 9}), GL_LUMINANCE_ALPHA, 2, {7, 9}},
      {"rgb", MakePng(1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}), GL_RGB, 3, {1, 2, 3}},
      {"rgba", MakePng(1, 1, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 4}), GL_RGBA, 4, {1, 2, 3, 4}},
      {"palette 4-bit", MakePng(2, 1, PNG_COLOR_TYPE_PALETTE, 4, {0x10}, {1, 2, 3, 4, 5, 6}), GL_RGB, 3,
       {4, 5, 6, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    DecodedImage out;
    ASSERT_TRUE(DecodePng(U8(c.file), c.file.size(), out)) << c.what;
    EXPECT_EQ(out.format, c.format) << c.what;
    EXPECT_EQ(out.components, c.components) << c.what;
    EXPECT_EQ(out.pixels, c.pixels) << c.what;
  }
}

TEST(PngReader, BadFilesGiveNoTextureAndLeaveTheOutputs) {
  TempFolder dir;
  GlTestContext gl;
  ASSERT_TRUE(gl.ok());
  const Bytes good = MakePng(4, 4, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(48, 7));
  // A valid header claiming 16384 x 16384 over a few bytes of data.
  Bytes hugeClaim = good;
  // Width and height sit at offsets 16 and 20, after the 8-byte signature, the chunk length and
  // the chunk type; each is set to big-endian 0x4000, which is 16384.
  for (int at : {16, 20}) {
    hugeClaim[at] = 0;
    hugeClaim[at + 1] = 0;
    hugeClaim[at + 2] = 0x40;
    hugeClaim[at + 3] = 0;
  }
  // The CRC covers the 17 bytes of chunk type and header data from offset 12 and is stored
  // big-endian at offset 29, so the header stays valid and only the pixel data falls short.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(hugeClaim.data() + 12), 17);
  for (int i = 0; i < 4; ++i) hugeClaim[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
  const struct {
    const char* name;
    Bytes file;
  } files[] = {
      {"notpng.png", "GIF89a not a png"},
      {"cut.png", good.substr(0, good.size() - 20)},
      {"header.png", good.substr(0, 30)},
      {"huge.png", hugeClaim},
  };
  for (const auto& f : files) {
    WriteFileBytes(dir.File(f.name), f.file);
    // w and h start at values no decode would give, to show that a refused file leaves them alone.
    int w = 77, h = 88;
    EXPECT_EQ(LoadPngTexture(f.name, true, &w, &h), 0u) << f.name;
    EXPECT_EQ(w, 77) << f.name;
    EXPECT_EQ(h, 88) << f.name;
    DecodedImage out;
    EXPECT_FALSE(DecodePng(U8(f.file), f.file.size(), out)) << f.name;
  }
  int w = 1, h = 1;
  // A missing PNG through LoadTextureFile also returns 0 and leaves h as it was.
  EXPECT_EQ(LoadTextureFile("absent.png", &w, &h, true), 0u);
  EXPECT_EQ(h, 1);
}

// A picture larger than any texture is refused from its header: the log
// names it, and its pixels are never decoded (the header below claims far
// more than the data holds, which the decoder would only find later).
TEST(PngReader, PicturesLargerThanATextureAreRefusedFromTheHeader) {
  TempFolder dir;
  // The System folder is made so the game log can be written there, and ResetRun is called first
  // because the exact comparison at the end expects only this test's lines.
  ASSERT_EQ(::mkdir(dir.File("System").c_str(), 0777), 0);
  GameLog().ResetRun();
  GlTestContext gl;
  ASSERT_TRUE(gl.ok());
  struct Case {
    const char* name;
    int width, height;
    bool loads;
  };
  // 8192 on a side is the limit and loads; one pixel more on either side is refused.
  const Case cases[] = {
      {"wide.png", 8192, 1, true},
      {"tall.png", 1, 8192, true},
      {"wider.png", 8193, 1, false},
      {"taller.png", 1, 8193, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(dir.File(c.name),
                   MakePng(c.width, c.height, PNG_COLOR_TYPE_GRAY, 8,
                           std::vector<uint8_t>(static_cast<size_t>(c.width) * c.height, 9)));
    int w = 0, h = 0;
    const uint32_t texture = LoadPngTexture(c.name, false, &w, &h);
    EXPECT_EQ(texture != 0, c.loads);
    if (texture) glDeleteTextures(1, &texture);
  }
  Bytes huge = MakePng(4, 4, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(48, 7));
  for (int at : {16, 20}) {
    huge[at] = 0;
    huge[at + 1] = 0;
    huge[at + 2] = 0x40;
    huge[at + 3] = 0;
  }
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(huge.data() + 12), 17);
  for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
  WriteFileBytes(dir.File("huge.png"), huge);
  EXPECT_EQ(LoadPngTexture("huge.png", false, nullptr, nullptr), 0u);
  // Only the refused pictures appear, in load order, each with its claimed size; the two that
  // loaded log nothing.
  EXPECT_EQ(ReadFileBytes(dir.File("System/TraceOutput.txt")),
            "IMAGE REFUSED - 8193x1 IS LARGER THAN 8192x8192 - wider.png\n"
            "IMAGE REFUSED - 1x8193 IS LARGER THAN 8192x8192 - taller.png\n"
            "IMAGE REFUSED - 16384x16384 IS LARGER THAN 8192x8192 - huge.png\n");
}

TEST(DdsReader, CompressedAndUncompressedLevelsTopRowFirst) {
  GlTestContext gl;
  ASSERT_TRUE(gl.ok());
  // EnsureCompressedTexImage must succeed before any DXT upload in this context.
  ASSERT_TRUE(EnsureCompressedTexImage());

  // DXT1 4 x 4: file row 0 red, the rest blue; texture row 0 is file row 0.
  uint8_t idx[16] = {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  // In RGB565 0xF800 is full red and 0x001F full blue, and index 0 picks the first colour, so file
  // row 0 is red and rows 1 to 3 are blue. DDS rows are not flipped, unlike the TGA and PNG
  // textures above.
  Bytes dxt1 = MakeDds({}, Dxt1Block(0xF800, 0x001F, idx));
  FileBuffer stream;
  stream.Attach(dxt1.data(), dxt1.size());
  DdsImage dds;
  ASSERT_TRUE(dds.Load(stream));
  ASSERT_NE(dds.texture, 0u);
  EXPECT_EQ(dds.width, 4);
  EXPECT_EQ(dds.height, 4);
  int tw = 0, th = 0;
  std::vector<uint8_t> px = ReadTextureRgba(dds.texture, &tw, &th);
  ASSERT_EQ(tw, 4);
  EXPECT_EQ(Rgba(px, 4, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(Rgba(px, 4, 3, 3), 0x0000FFFFu);
  EXPECT_EQ(TexParam(dds.texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
  EXPECT_EQ(TexParam(dds.texture, GL_TEXTURE_WRAP_S), GL_REPEAT);

  // Uncompressed BGR with a pitch, and BGRA with alpha.
  DdsFields bgr;
  bgr.flags = 0x1007 | 0x8;
  bgr.width = 2;
  bgr.height = 1;
  // The pitch of 6 is one row of two 3-byte pixels; bytes {1, 2, 3} are B, G, R and read back as
  // 0x030201FF.
  bgr.pitchOrLinear = 6;
  bgr.formatFlags = 0x40;
  bgr.fourCC = nullptr;
  bgr.bitCount = 24;
  Bytes file = MakeDds(bgr, Append("", {1, 2, 3, 4, 5, 6}));
  stream.Attach(file.data(), file.size());
  ASSERT_TRUE(dds.Load(stream));
  px = ReadTextureRgba(dds.texture, &tw, &th);
  ASSERT_EQ(tw, 2);
  EXPECT_EQ(Rgba(px, 2, 0, 0), 0x030201FFu);
  EXPECT_EQ(Rgba(px, 2, 1, 0), 0x060504FFu);

  DdsFields bgra = bgr;
  bgra.flags = 0x1007;
  bgra.width = 1;
  bgra.formatFlags = 0x41;
  bgra.bitCount = 32;
  // {10, 20, 30, 40} as B, G, R, A gives 0x1E140A28.
  file = MakeDds(bgra, Append("", {10, 20, 30, 40}));
  stream.Attach(file.data(), file.size());
  ASSERT_TRUE(dds.Load(stream));
  px = ReadTextureRgba(dds.texture, &tw, &th);
  ASSERT_EQ(tw, 1);
  EXPECT_EQ(Rgba(px, 1, 0, 0), 0x1E140A28u);

  // 256 x 256 DXT5 asking for 9 levels with data for 6: maximum level 5.
  DdsFields dxt5;
  dxt5.width = dxt5.height = 256;
  dxt5.mipCount = 9;
  dxt5.fourCC = "DXT5";
  size_t bytes = 0;
  // Six levels from 256 down to 8 need 65536 + 16384 + 4096 + 1024 + 256 + 64 = 87360 bytes. The
  // 10 spare bytes fall short of the 16 that the 4 x 4 level needs, so six levels are laid out
  // while the header's count of 9 is kept.
  for (int s = 256, i = 0; i < 6; ++i, s /= 2) bytes += static_cast<size_t>((s + 3) / 4) * ((s + 3) / 4) * 16;
  file = MakeDds(dxt5, Bytes(bytes + 10, '\0'));
  DdsLayout layout;
  ASSERT_TRUE(ParseDds(U8(file), file.size(), layout));
  EXPECT_EQ(layout.levelCount, 9);
  EXPECT_EQ(layout.levels.size(), 6u);
  stream.Attach(file.data(), file.size());
  ASSERT_TRUE(dds.Load(stream));
  EXPECT_EQ(TexParam(dds.texture, GL_TEXTURE_MAX_LEVEL), 5);

  // Level count: the smaller side's log2 + 1 caps the header; 0 still gives 1.
  dxt5.width = 256;
  dxt5.height = 8;
  dxt5.mipCount = 20;
  file = MakeDds(dxt5, Bytes(100000, '\0'));
  ASSERT_TRUE(ParseDds(U8(file), file.size(), layout));
  // For 256 x 8 that cap is log2 8 + 1 = 4, below the header's 20.
  EXPECT_EQ(layout.levelCount, 4);
  dxt5.mipCount = 0;
  file = MakeDds(dxt5, Bytes(100000, '\0'));
  ASSERT_TRUE(ParseDds(U8(file), file.size(), layout));
  EXPECT_EQ(layout.levelCount, 1);
}

TEST(DdsReader, RefusedStreamsMakeNoTexture) {
  GlTestContext gl;
  ASSERT_TRUE(gl.ok());
  uint8_t idx[16] = {};
  const Bytes good = MakeDds({}, Dxt1Block(1, 2, idx));
  DdsFields dxt2;
  dxt2.fourCC = "DXT2";
  DdsFields rgb16;
  rgb16.formatFlags = 0x40;
  rgb16.fourCC = nullptr;
  rgb16.bitCount = 16;
  DdsFields noKind;
  noKind.formatFlags = 0x2;
  // Each stream below is refused by Load and leaves texture at 0: one too short for the header, a
  // wrong magic, DXT2, 16-bit RGB, and a pixel format whose flags are 0x2 alone.
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"empty", ""},
      {"shorter than the header", good.substr(0, 100)},
      {"bad magic", "XDS " + good.substr(4)},
      {"DXT2", MakeDds(dxt2, Bytes(8, '\0'))},
      {"16-bit rgb", MakeDds(rgb16, Bytes(32, '\0'))},
      {"no kind", MakeDds(noKind, Bytes(8, '\0'))},
  };
  for (const auto& c : cases) {
    FileBuffer stream;
    stream.Attach(c.file.data(), c.file.size());
    DdsImage dds;
    EXPECT_FALSE(dds.Load(stream)) << c.what;
    EXPECT_EQ(dds.texture, 0u) << c.what;
  }
  // Data shorter than level 0: a texture with no level, not a read past the end.
  DdsFields big;
  big.width = big.height = 64;
  const Bytes cut = MakeDds(big, Bytes(16, '\0'));
  DdsLayout layout;
  ASSERT_TRUE(ParseDds(U8(cut), cut.size(), layout));
  EXPECT_TRUE(layout.levels.empty());
  // Huge sizes do not wrap the level arithmetic.
  big.width = big.height = 0x7FFFFFFF;
  big.mipCount = 40;
  const Bytes huge = MakeDds(big, Bytes(64, '\0'));
  ASSERT_TRUE(ParseDds(U8(huge), huge.size(), layout));
  EXPECT_TRUE(layout.levels.empty());
}

// An empty name and a missing file both fail, and the lookup ignores case, so DATA.BIN finds
// data.bin.
TEST(FileBufferReader, WholeFileAndBoundedReads) {
  TempFolder dir;
  FileBuffer buffer;
  EXPECT_FALSE(buffer.Load(""));
  EXPECT_FALSE(buffer.Load("Graphics\\missing.bin"));
  WriteFileBytes(dir.File("data.bin"), "abcdef");
  ASSERT_TRUE(buffer.Load("DATA.BIN"));
  EXPECT_EQ(buffer.size, 6u);
  char out[8] = {};
  ASSERT_TRUE(buffer.Read(out, 4));
  EXPECT_STREQ(out, "abcd");
  EXPECT_FALSE(buffer.Read(out, 3));  // 2 remain: nothing copied
  EXPECT_EQ(buffer.position, 4u);
  EXPECT_TRUE(buffer.Read(out, 2));
  // Release clears both data and size, so the buffer reads as empty afterwards.
  buffer.Release();
  EXPECT_EQ(buffer.data, nullptr);
  EXPECT_EQ(buffer.size, 0u);
}

// Builds a strip of 32-wide frames coloured red, green and blue in turn, with the first column of
// each frame's row 0 magenta.
uint32_t StripPixel(int x, int y) {
  if (x % 32 == 0 && y == 0) return 0xFF00FF;  // colour key in each frame's bottom-left
  static const uint32_t frames[3] = {0xFF0000, 0x00FF00, 0x0000FF};
  return frames[(x / 32) % 3];
}

TEST(BmpReader, StripOfSquareFramesWithMagentaKey) {
  TempFolder dir;
  GlTestContext gl;
  ASSERT_TRUE(gl.ok());
  WriteFileBytes(dir.File("strip.bmp"), MakeBmp(96, 32, StripPixel));
  Sprite sprite;
  // textureCount tells the loader how many frames to cut: 96 / 3 = 32, square with the 32-pixel
  // height. The flip flags are set first to show that loading clears them.
  sprite.textureCount = 3;
  sprite.flipX = sprite.flipY = 1;
  ASSERT_TRUE(LoadBmpSprite("strip.bmp", &sprite));
  EXPECT_EQ(sprite.loaded, 1);
  EXPECT_EQ(sprite.flipX, 0);
  EXPECT_EQ(sprite.flipY, 0);
  const uint32_t colours[3] = {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu};
  for (int f = 0; f < 3; ++f) {
    ASSERT_NE(sprite.textures[f], 0u);
    int tw = 0, th = 0;
    std::vector<uint8_t> px = ReadTextureRgba(sprite.textures[f], &tw, &th);
    EXPECT_EQ(tw, 32);
    EXPECT_EQ(th, 32);
    EXPECT_EQ(Rgba(px, 32, 0, 0) & 0xFF, 0u) << f;  // keyed out
    EXPECT_EQ(Rgba(px, 32, 5, 5), colours[f]) << f;
    EXPECT_EQ(TexParam(sprite.textures[f], GL_TEXTURE_MIN_FILTER), GL_NEAREST);
  }
  // Only textureCount slots are filled, so slot 3 stays 0.
  EXPECT_EQ(sprite.textures[3], 0u);
}

TEST(BmpReader, BadStripsAreRefusedAndTheSpriteStaysNotLoaded) {
  const Bytes good = MakeBmp(64, 32, StripPixel);
  Bytes negative = good;
  // Offset 22 is the BMP info header's height field, and -32 there is refused as a strip mismatch.
  // A 64 x 32 strip holds exactly 2 square frames, so 3 or 31 frames do not match. The messages
  // come back as unformatted printf strings.
  PutU32(negative, 22, static_cast<uint32_t>(-32));
  const struct {
    const char* what;
    Bytes file;
    int frames;
    const char* message;
  } cases[] = {
      {"not BM", "XX" + good.substr(2), 2, "***Unrecognised bitmap file: %s\n"},
      {"short header", good.substr(0, 30), 2, "***Failed to read bitmap header: %s\n"},
      {"planes", MakeBmp(64, 32, StripPixel, 2), 2,
       "***LOAD BMP: Number of planes from %s is: %u - Must be equal to 1\n"},
      {"bpp", MakeBmp(64, 32, StripPixel, 1, 32), 2, "***LOAD BMP: Bpp of %s is : %u - Must be 24\n"},
      {"short data", good.substr(0, good.size() - 1), 2, "***LOAD BMP: Unable to read image data from %s\n"},
      {"too few frames", good, 3, "***LOAD BMP: Frame strip of %s does not match the sprite\n"},
      {"31 frames", good, 31, "***LOAD BMP: Frame strip of %s does not match the sprite\n"},
      {"negative height", negative, 2, "***LOAD BMP: Frame strip of %s does not match the sprite\n"},
  };
  for (const auto& c : cases) {
    BmpStrip strip;
    const char* message = DecodeBmpStrip(U8(c.file), c.file.size(), c.frames, strip);
    ASSERT_NE(message, nullptr) << c.what;
    EXPECT_STREQ(message, c.message) << c.what;
  }
  TempFolder dir;
  GlTestContext gl;
  ASSERT_TRUE(gl.ok());
  WriteFileBytes(dir.File("bad.bmp"), cases[0].file);
  Sprite sprite;
  sprite.textureCount = 2;
  // The file reader refuses a bad file, a missing one and a null name alike, and the sprite stays
  // unloaded with no texture.
  EXPECT_FALSE(LoadBmpSprite("bad.bmp", &sprite));
  EXPECT_FALSE(LoadBmpSprite("missing.bmp", &sprite));
  EXPECT_FALSE(LoadBmpSprite(nullptr, &sprite));
  EXPECT_EQ(sprite.loaded, 0);
  EXPECT_EQ(sprite.textures[0], 0u);
}

}  // namespace
