// Bitmap fonts: file checks, widths and measuring, and drawing read back from
// an offscreen OpenGL context.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/BffFont.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "support/DesignWindow.h"
#include "support/GlTestContext.h"
#include "support/TempFolder.h"

namespace {

void Put32(std::string& s, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

// A ".bff" file; pixel(x, y, channel) gives each byte, y = 0 the first row.
std::string MakeBff(int w, int h, int cw, int ch, int bits, int first,
                    const std::function<int(int)>& width = [](int) { return 8; },
                    const std::function<uint8_t(int, int, int)>& pixel = nullptr) {
  std::string s(kBffHeaderSize, '\0');
  s[0] = static_cast<char>(0xBF);
  s[1] = static_cast<char>(0xF2);
  Put32(s, 2, w);
  Put32(s, 6, h);
  Put32(s, 10, cw);
  Put32(s, 14, ch);
  s[18] = static_cast<char>(bits);
  s[19] = static_cast<char>(first);
  for (int c = 0; c < 256; ++c) s[20 + c] = static_cast<char>(width(c));
  int bpp = bits / 8;
  if (w > 0 && h > 0 && bpp > 0) {
    std::string px(static_cast<size_t>(w) * h * bpp, '\0');
    if (pixel)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          for (int k = 0; k < bpp; ++k) px[(static_cast<size_t>(y) * w + x) * bpp + k] = static_cast<char>(pixel(x, y, k));
    s += px;
  }
  return s;
}

bool Parse(const std::string& s, BffFileInfo& info) {
  return ParseBffFile(reinterpret_cast<const uint8_t*>(s.data()), s.size(), info);
}


TEST(BffFontFile, AcceptsOnlyWellFormedFiles) {
  struct Case {
    const char* what;
    std::string bytes;
    bool ok;
  };
  std::string valid = MakeBff(32, 16, 8, 8, 32, 32);
  std::string badMagic = valid;
  badMagic[1] = 0x00;
  Case cases[] = {
      {"valid 32-bit", valid, true},
      {"valid 8-bit", MakeBff(16, 8, 8, 8, 8, 0), true},
      {"valid 24-bit, odd row length", MakeBff(5, 3, 5, 3, 24, 0), true},
      {"one byte longer", valid + "x", false},
      {"one byte shorter", valid.substr(0, valid.size() - 1), false},
      {"16 bits per pixel", MakeBff(16, 8, 8, 8, 16, 0), false},
      {"bad magic", badMagic, false},
      {"header only", valid.substr(0, kBffHeaderSize - 1), false},
      {"cell width 0", MakeBff(16, 8, 0, 8, 8, 0), false},
      {"cell height 0", MakeBff(16, 8, 8, 0, 8, 0), false},
      {"image size 0 with a bare header", MakeBff(0, 0, 8, 8, 8, 0), false},
      {"negative width", MakeBff(-16, -8, 8, 8, 8, 0), false},
      {"cell wider than the image", MakeBff(4, 8, 8, 8, 8, 0), false},
  };
  for (const Case& c : cases) {
    BffFileInfo info;
    EXPECT_EQ(Parse(c.bytes, info), c.ok) << c.what;
  }

  // Sizes whose product overflows 32 or 64 bits must not pass the length rule.
  std::string huge(kBffHeaderSize, '\0');
  huge = MakeBff(1, 1, 1, 1, 32, 0);
  Put32(huge, 2, 0x7FFFFFFF);
  Put32(huge, 6, 0x7FFFFFFF);
  BffFileInfo info;
  EXPECT_FALSE(Parse(huge, info));
  Put32(huge, 2, 65536);
  Put32(huge, 6, 65536);  // 2^32 pixels: wraps to 0 in 32 bits
  huge.resize(kBffHeaderSize);
  EXPECT_FALSE(Parse(huge, info));
}

TEST(BffFontMetrics, CellsWidthsAndMeasuring) {
  DesignWindow window(1920, 1080);
  // First character 32, 16 columns of 8 x 8 cells.
  std::string bytes = MakeBff(128, 64, 8, 8, 8, 32, [](int c) {
    if (c == 'A') return 7;
    if (c == 'B') return 5;
    if (c == 0xA3) return 9;  // the pound sign
    if (c == 0xFF) return 0xF0;  // taken as signed: -16
    return 3;
  });
  BffFileInfo info;
  ASSERT_TRUE(Parse(bytes, info));
  BffFont font(nullptr);
  font.TakeMetrics(info);
  EXPECT_EQ(font.columns, 16);
  EXPECT_EQ(font.GetHeight(), 8);
  EXPECT_EQ(font.blendKind, 1);
  int k = 'A' - font.firstCharacter;
  EXPECT_EQ(k, 33);
  EXPECT_EQ(font.CellColumn(k), 1);
  EXPECT_EQ(font.CellRow(k), 2);

  struct Case {
    std::string text;
    float sx, sy;
    int width, height;
  };
  Case cases[] = {
      {"AB", 1, 1, 12, 8},
      {"AB", 2, 2, 24, 16},
      {"AB", 1.5f, 0.5f, 18, 4},
      {"\xA3" "5", 1, 1, 12, 8},
      {"\xFF" "A", 1, 1, -9, 8},
      {"", 1, 1, 0, 8},
      {std::string(300, 'A'), 1, 1, 255 * 7, 8},
  };
  for (const Case& c : cases) {
    font.SetScale(c.sx, c.sy);
    EXPECT_EQ(font.GetTextWidth(c.text.c_str()), c.width) << c.text.size() << " chars at " << c.sx;
    EXPECT_EQ(font.GetHeight(), c.height);
  }
  font.SetScaleX(1.0f);
  font.SetScaleY(1.0f);
  EXPECT_EQ(font.scaled, 0);
  font.SetScaleY(3.0f);
  EXPECT_EQ(font.scaled, 1);
  EXPECT_EQ(font.GetTextWidth(nullptr), 0);
}

TEST(BffFontMetrics, WidthsFollowTheWindowFactor) {
  DesignWindow window(960, 540);
  WindowSizeDiffers = true;
  WindowScaleX = WindowScaleY = 0.5f;
  BffFileInfo info;
  ASSERT_TRUE(Parse(MakeBff(16, 8, 8, 8, 8, 0, [](int) { return 7; }), info));
  BffFont font(nullptr);
  font.TakeMetrics(info);
  EXPECT_EQ(font.widths['x'], 3);  // 3.5 truncated
  EXPECT_EQ(font.GetTextWidth("xx"), 6);
}

TEST(BffFontLoad, BadFilesAreRefusedWithATraceLine) {
  TempFolder folder;
  uint8_t savedFlags = TraceFlags;
  TraceFlags = 0x01;  // trace to "Trace.txt" in the folder
  WriteFileBytes(folder.File("long.bff"), MakeBff(16, 8, 8, 8, 8, 0) + "x");
  WriteFileBytes(folder.File("zero.bff"), MakeBff(16, 8, 0, 8, 8, 0));
  {
    BffFont missing("Graphics\\Fonts\\Missing.bff");
    BffFont longer("long.bff");
    BffFont zero("zero.bff");
    EXPECT_EQ(missing.texture, 0u);
    EXPECT_EQ(longer.texture, 0u);
    EXPECT_EQ(zero.texture, 0u);
    EXPECT_EQ(zero.columns, 0);
    missing.DrawText("ABC", 0, 0);  // nothing to draw, no crash
    EXPECT_EQ(missing.GetTextWidth("ABC"), 0);
  }
  TraceFlags = savedFlags;
  std::string trace = ReadFileBytes(folder.File("Trace.txt"));
  EXPECT_NE(trace.find("Failed to open Font Graphics\\Fonts\\Missing.bff\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("long.bff"), std::string::npos) << trace;
  EXPECT_NE(trace.find("zero.bff"), std::string::npos) << trace;
  EXPECT_NE(trace.find("No Texture loaded!\n"), std::string::npos) << trace;
}

// Colours of the test font's cells, by cell index.
uint32_t CellColour(int cell) {
  static const uint32_t colours[] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFF00FF, 0xFF00FFFF};
  return colours[cell % 5];
}

TEST(BffFontDraw, GlyphsLandWhereTheTextSays) {
  GlTestContext gl(64, 64);
  ASSERT_TRUE(gl.ok());
  gl.SetupScreenState();
  DesignWindow window(64, 64);
  TempFolder folder;

  // First character 'A', 4 columns of 8 x 8 cells in 2 rows; cell k has
  // CellColour(k); the top-left pixel of each cell is transparent.
  std::string bytes = MakeBff(32, 16, 8, 8, 32, 'A', [](int c) { return c == 'A' ? 10 : 8; },
                              [](int x, int y, int ch) -> uint8_t {
                                int cell = (y / 8) * 4 + x / 8;
                                uint32_t col = CellColour(cell);
                                if (x % 8 == 0 && y % 8 == 0) col = 0;
                                return static_cast<uint8_t>(col >> (24 - 8 * ch));
                              });
  WriteFileBytes(folder.File("Test.bff"), bytes);
  BffFont font("Test.bff");
  ASSERT_NE(font.texture, 0u);

  GLint modeBefore = 0;
  GLfloat projectionBefore[16];
  glMatrixMode(GL_MODELVIEW);
  glGetIntegerv(GL_MATRIX_MODE, &modeBefore);
  glGetFloatv(GL_PROJECTION_MATRIX, projectionBefore);

  // 'A' (cell 0) then 'B' (cell 1) 10 pixels on, then 'E' (cell 4, row 1).
  font.DrawText("ABE", 4, 40);
  // Glyph bottom edge on row 40: 'A' covers x 4-11, y 32-39.
  EXPECT_EQ(gl.PixelAt(7, 36), CellColour(0));
  EXPECT_EQ(gl.PixelAt(4, 32) >> 8, 0u);  // the cell's transparent top-left pixel
  EXPECT_EQ(gl.PixelAt(17, 36), CellColour(1));  // 'B' at x 14
  EXPECT_EQ(gl.PixelAt(25, 36), CellColour(4));  // 'E' at x 22: second cell row
  EXPECT_EQ(gl.PixelAt(7, 42) >> 8, 0u);              // nothing below the text

  // The caller's state comes back.
  GLint modeAfter = 0;
  GLfloat projectionAfter[16];
  glGetIntegerv(GL_MATRIX_MODE, &modeAfter);
  glGetFloatv(GL_PROJECTION_MATRIX, projectionAfter);
  EXPECT_EQ(modeAfter, modeBefore);
  EXPECT_EQ(std::memcmp(projectionBefore, projectionAfter, sizeof projectionAfter), 0);
  GLint dst = 0;
  glGetIntegerv(GL_BLEND_DST, &dst);
  EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);

  // Colour and scale: 'B' twice as big and tinted down to its green channel.
  glClear(GL_COLOR_BUFFER_BIT);
  font.SetColour(0.0f, 1.0f, 0.0f, 1.0f);
  font.SetScale(2.0f, 2.0f);
  font.DrawText("BB", 0, 63);
  EXPECT_EQ(gl.PixelAt(8, 55), CellColour(1));
  EXPECT_EQ(gl.PixelAt(24, 55), CellColour(1));  // second glyph at 16 (width 8 x 2)
  EXPECT_EQ(gl.PixelAt(8, 45) >> 8, 0u);              // 16 pixels tall: rows 47-62
  EXPECT_EQ(gl.PixelAt(8, 49), CellColour(1));
  EXPECT_EQ(gl.PixelAt(8, 63) >> 8, 0u);
}

TEST(BffFontDraw, PoundSignIndexesAsAnUnsignedByte) {
  GlTestContext gl(64, 64);
  ASSERT_TRUE(gl.ok());
  gl.SetupScreenState();
  DesignWindow window(64, 64);
  TempFolder folder;
  // First character 32, 16 columns: 0xA3 is cell 131, column 3 of row 8.
  std::string bytes = MakeBff(128, 72, 8, 8, 8, 32, [](int c) { return c == 0xA3 ? 6 : 8; },
                              [](int x, int y, int) -> uint8_t {
                                return (x / 8 == 3 && y / 8 == 8) ? 0xFF : 0x00;
                              });
  WriteFileBytes(folder.File("Pound.bff"), bytes);
  BffFont font("Pound.bff");
  ASSERT_NE(font.texture, 0u);
  EXPECT_EQ(font.blendKind, 1);
  EXPECT_EQ(font.GetTextWidth("\xA3\xA3"), 12);
  font.DrawText("\xA3", 10, 20);
  // Luminance glyphs blend with (source alpha, source alpha): white on black.
  EXPECT_EQ(gl.PixelAt(13, 16) & 0xFFFFFF00u, 0xFFFFFF00u);
  EXPECT_EQ(gl.PixelAt(30, 16) & 0xFFFFFF00u, 0u);
  GLint dst = 0;
  glGetIntegerv(GL_BLEND_DST, &dst);
  EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);  // the font's blending is undone
}

}  // namespace
