// Strip fonts: the ".fnt" reader, fixed and proportional layout, measuring,
// and drawing read back from an offscreen OpenGL context.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/StripFont.h"
#include "platform/HostPath.h"
#include "support/DesignWindow.h"
#include "support/GlTestContext.h"
#include "support/TempFolder.h"

namespace {


bool Parse(const std::string& text, StripFontFile& out) {
  return ParseStripFontText(text.data(), text.size(), out);
}

// An uncompressed 32-bit TGA whose column x has colour(x) (0xRRGGBBAA).
std::string MakeStripTga(int w, int h, uint32_t (*colour)(int x)) {
  std::string s = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  s += static_cast<char>(w & 0xFF);
  s += static_cast<char>(w >> 8);
  s += static_cast<char>(h & 0xFF);
  s += static_cast<char>(h >> 8);
  s += static_cast<char>(32);
  s += static_cast<char>(8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t c = colour(x);
      s += static_cast<char>((c >> 8) & 0xFF);   // B
      s += static_cast<char>((c >> 16) & 0xFF);  // G
      s += static_cast<char>((c >> 24) & 0xFF);  // R
      s += static_cast<char>(c & 0xFF);          // A
    }
  return s;
}

TEST(StripFontFile, ReadsNameAndGlyphLines) {
  struct Case {
    const char* what;
    std::string text;
    bool ok;
    const char* name;
    int entries;
  };
  std::string many = "file=m.png\n";
  for (int i = 0; i < 140; ++i) many += "x=1\n";
  Case cases[] = {
      {"LF", "file=Digits.png\n0=40\n1=38\n", true, "Digits.png", 2},
      {"CR LF", "file=Digits.png\r\n0=40\r\n1=38\r\n", true, "Digits.png", 2},
      {"name ends at a quote", "file=Big Win.tga\" trailing\n5=9\n", true, "Big Win.tga", 1},
      {"no final line end", "file=a.png\n0=4", true, "a.png", 1},
      {"blank lines are skipped", "file=a.png\n\n0=4\n\n\n1=4\n", true, "a.png", 2},
      {"a line that does not match still counts", "file=a.png\n0=4\nhello\n1=4\n", true, "a.png", 3},
      {"at most 128 entries", many, true, "m.png", 128},
      {"no glyph lines", "file=a.png\n", true, "a.png", 0},
      {"no file line", "0=40\n1=40\n", false, "", 0},
      {"empty name", "file=\n0=40\n", false, "", 0},
      {"empty text", "", false, "", 0},
  };
  for (const Case& c : cases) {
    StripFontFile f;
    EXPECT_EQ(Parse(c.text, f), c.ok) << c.what;
    if (!c.ok) continue;
    EXPECT_STREQ(f.imageName, c.name) << c.what;
    EXPECT_EQ(f.entryCount, c.entries) << c.what;
  }

  StripFontFile f;
  ASSERT_TRUE(Parse("file=x.png\n0=40\n\xA3=30\n1=20\n0=35\nq=-4\n", f));
  EXPECT_EQ(f.entryCount, 5);
  EXPECT_EQ(f.widths[0xA3], 30);  // the pound sign indexes as an unsigned byte
  EXPECT_EQ(f.order[0xA3], 2);
  EXPECT_EQ(f.widths['0'], 35);  // a later line wins
  EXPECT_EQ(f.order['0'], 4);
  EXPECT_EQ(f.widths['q'], 0);  // a negative width is no glyph
}

TEST(StripFontLayout, FixedCellsAndMeasuring) {
  DesignWindow window(1920, 1080);
  StripFontFile f;
  ASSERT_TRUE(Parse("file=d.png\n0=40\n1=22\n2=40\n3=40\n4=40\n5=40\n6=40\n7=40\n8=40\n9=40\n", f));
  StripFont font("does-not-exist.fnt", true, true);
  ASSERT_TRUE(font.Layout(f, 400, 60, true));
  EXPECT_EQ(font.defaultWidth, 40);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(font.offsets['0' + k], 40 * k) << k;
  EXPECT_EQ(font.offsets[' '], 0);

  struct Case {
    const char* text;
    int width;
  };
  Case cases[] = {
      {"10", 22 + 40},
      {"1 0", 22 + 40 + 40},  // a space without a glyph measures a whole cell
      {"", 400},              // no text: the strip's width
      {nullptr, 400},
  };
  for (const Case& c : cases) EXPECT_EQ(font.GetTextWidth(c.text), c.width) << (c.text ? c.text : "null");
  EXPECT_EQ(font.GetHeight(), 60);

  // Extents in OpenGL units: the strip as a box centred on the origin.
  EXPECT_FLOAT_EQ(font.right, 400.0f / 1920.0f);
  EXPECT_FLOAT_EQ(font.left, -font.right);
  EXPECT_FLOAT_EQ(font.top, 60.0f / 1080.0f * (1080.0f / 1920.0f));
  EXPECT_FLOAT_EQ(font.bottom, -font.top);

  // Proportional: offsets run on in entry order.
  ASSERT_TRUE(Parse("file=p.png\na=10\nb=4\nc=7\n", f));
  ASSERT_TRUE(font.Layout(f, 21, 10, false));
  EXPECT_EQ(font.offsets['a'], 0);
  EXPECT_EQ(font.offsets['b'], 10);
  EXPECT_EQ(font.offsets['c'], 14);

  // A file without glyphs, or a picture of no size, cannot be laid out.
  ASSERT_TRUE(Parse("file=p.png\n", f));
  EXPECT_FALSE(font.Layout(f, 400, 60, true));
  ASSERT_TRUE(Parse("file=p.png\n0=1\n", f));
  EXPECT_FALSE(font.Layout(f, 0, 60, true));
}

TEST(StripFontLayout, WindowFactorScalesSizeAndMeasure) {
  DesignWindow window(960, 540);
  WindowSizeDiffers = true;
  WindowScaleX = WindowScaleY = 0.5f;
  StripFontFile f;
  ASSERT_TRUE(Parse("file=d.png\n0=41\n1=41\n", f));
  StripFont font(nullptr, true, true);
  ASSERT_TRUE(font.Layout(f, 82, 61, true));
  EXPECT_EQ(font.GetHeight(), 30);
  EXPECT_EQ(font.GetTextWidth("01"), 41);
  EXPECT_EQ(font.GetTextWidth(""), 41);
}

uint32_t GlyphColour(int x) {
  static const uint32_t colours[] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFF00FF};
  return colours[(x / 10) % 4];
}

TEST(StripFontDraw, LoadsThroughTheImageReaderAndDraws) {
  GlTestContext gl(64, 64);
  ASSERT_TRUE(gl.ok());
  gl.SetupScreenState();
  DesignWindow window(64, 64);
  TempFolder folder;
  platform::MakeFolder(folder.File("Graphics"));
  platform::MakeFolder(folder.File("Graphics/Fonts"));
  WriteFileBytes(folder.File("Graphics/Fonts/digits.tga"), MakeStripTga(40, 8, GlyphColour));
  // Four glyphs of a 10-pixel cell; '1' is narrower than its cell. CR LF ends.
  WriteFileBytes(folder.File("Graphics/Fonts/Digits.fnt"),
                 "file=digits.tga\r\n0=10\r\n1=6\r\n2=10\r\n3=10\r\n");
  StripFont font("Graphics\\Fonts\\Digits.fnt", true, false);
  ASSERT_NE(font.texture, 0u);
  EXPECT_EQ(font.defaultWidth, 10);
  EXPECT_EQ(font.GetHeight(), 8);

  // "1 2": '1' from strip x 10-15 at x 2-7; the space advances half a cell
  // (5) when drawn; '2' then starts at 13.
  StripFont::Printf(&font, 2, 10, "%d %d", 1, 2);
  EXPECT_EQ(gl.PixelAt(4, 12), GlyphColour(10));
  EXPECT_EQ(gl.PixelAt(7, 12), GlyphColour(10));
  EXPECT_EQ(gl.PixelAt(10, 12) >> 8, 0u);  // the space
  EXPECT_EQ(gl.PixelAt(14, 12), GlyphColour(20));
  EXPECT_EQ(gl.PixelAt(22, 17), GlyphColour(20));
  EXPECT_EQ(gl.PixelAt(14, 9) >> 8, 0u);   // above the top-left corner
  EXPECT_EQ(gl.PixelAt(14, 18) >> 8, 0u);  // below: 8 rows from y 10
  // Measured, the space counts a whole cell.
  EXPECT_EQ(font.GetTextWidth("1 2"), 6 + 10 + 10);

  // A text longer than the buffer is cut, not overrun.
  std::string longText(3000, '3');
  StripFont::Printf(&font, 0, 40, "%s", longText.c_str());
  EXPECT_EQ(gl.PixelAt(5, 44), GlyphColour(30));
}

// A font file naming a picture outside the game folder (a ".." component, a
// leading separator) is refused with one game-log line: its picture is never
// read, even where one is there. A name inside the folder still loads.
TEST(StripFontDraw, APictureNamedOutsideTheGameFolderIsRefused) {
  GlTestContext gl(64, 64);
  ASSERT_TRUE(gl.ok());
  gl.SetupScreenState();
  DesignWindow window(64, 64);
  TempFolder outside;
  const std::string secret = outside.File("secret.tga");
  WriteFileBytes(secret, MakeStripTga(40, 8, GlyphColour));
  TempFolder folder;
  GameLog().ResetRun();
  platform::MakeFolder(folder.File("Graphics"));
  platform::MakeFolder(folder.File("Graphics/Fonts"));
  platform::MakeFolder(folder.File("Graphics/Fonts/Sub"));
  WriteFileBytes(folder.File("Graphics/Fonts/Sub/inside.tga"), MakeStripTga(40, 8, GlyphColour));
  // From Graphics/Fonts the climb to the root is four levels (the folder of
  // the temporary folders is its parent).
  std::string up;
  for (size_t i = 0, n = std::count(folder.Path().begin(), folder.Path().end(), '/') + 2; i < n; ++i) up += "..\\";
  const struct {
    const char* what;
    std::string name;
    bool loads;
  } cases[] = {
      {"climbs with ..", up + secret.substr(1), false},
      {"climbs with .. and slashes", "Sub/../../../" + std::string("x.tga"), false},
      {"absolute", secret, false},
      {"absolute with a backslash", "\\" + secret.substr(1), false},
      {"inside, in a subfolder", "Sub/inside.tga", true},
      {"a name that only starts with dots", "..inside.tga", false},
  };
  WriteFileBytes(folder.File("Graphics/Fonts/..inside.tga"), "");  // not a picture: fails to load, not refused
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(folder.File("Graphics/Fonts/F.fnt"), "file=" + c.name + "\n0=10\n1=10\n");
    StripFont font("Graphics\\Fonts\\F.fnt", true, false);
    EXPECT_EQ(font.texture != 0u, c.loads);
  }
  const std::string log = ReadFileBytes(folder.File("System/TraceOutput.txt"));
  const std::string line = "FILE REFUSED - NAME OUTSIDE THE GAME FOLDER - ";
  size_t refused = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++refused;
  EXPECT_EQ(refused, 4u) << log;
  EXPECT_NE(log.find(line + "Sub/../../../x.tga IN Graphics\\Fonts\\F.fnt\n"), std::string::npos) << log;
}

TEST(StripFontDraw, FontWithoutPictureDrawsNothing) {
  GlTestContext gl(64, 64);
  ASSERT_TRUE(gl.ok());
  gl.SetupScreenState();
  DesignWindow window(64, 64);
  TempFolder folder;
  uint8_t savedFlags = TraceFlags;
  TraceFlags = 0x01;
  WriteFileBytes(folder.File("NoImage.fnt"), "file=missing.png\n0=10\n");
  WriteFileBytes(folder.File("NoGlyphs.fnt"), "file=missing.png\n");
  WriteFileBytes(folder.File("Empty.fnt"), "");
  {
    StripFont noImage("NoImage.fnt", true, true);
    StripFont noGlyphs("NoGlyphs.fnt", true, true);
    StripFont empty("Empty.fnt", true, true);
    StripFont missing("Missing.fnt", true, true);
    for (StripFont* f : {&noImage, &noGlyphs, &empty, &missing}) {
      EXPECT_EQ(f->texture, 0u);
      StripFont::Printf(f, 0, 0, "0000");
    }
    StripFont::Printf(nullptr, 0, 0, "0");
    EXPECT_EQ(gl.PixelAt(2, 2) >> 8, 0u);
  }
  TraceFlags = savedFlags;
  std::string trace = ReadFileBytes(folder.File("Trace.txt"));
  EXPECT_NE(trace.find("Unable to open file \"Missing.fnt\"\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("Directory = \""), std::string::npos) << trace;
  EXPECT_NE(trace.find("NoGlyphs.fnt"), std::string::npos) << trace;
}

}  // namespace
