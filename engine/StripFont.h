#pragma once
// Strip fonts: one picture holding the glyphs side by side in a single row,
// described by a ".fnt" text file that names the picture and lists the
// characters with their widths. Draws in the screen's own projection.
#include <cstddef>
#include <cstdint>

constexpr int kStripMaxEntries = 128;
constexpr int kStripMaxImageName = 128;
constexpr int kStripMaxLine = 259;
constexpr int kStripTextBuffer = 1024;

// The contents of a ".fnt" file (no OpenGL, no picture).
struct StripFontFile {
  char imageName[kStripMaxImageName + 1] = {};
  int entryCount = 0;
  uint8_t entryCharacter[kStripMaxEntries] = {};
  int entryWidth[kStripMaxEntries] = {};
  uint16_t widths[256] = {};
  int order[256] = {};  // 1-based position of each character's glyph; 0 none
};

// Parses the text of a ".fnt" file. False when the first line does not name
// a picture. CR LF line ends are accepted; entries past the 128th are ignored.
bool ParseStripFontText(const char* text, size_t size, StripFontFile& out);

class StripFont {
 public:
  StripFont(const char* path, bool fixed, bool linear);
  ~StripFont();
  StripFont(const StripFont&) = delete;
  StripFont& operator=(const StripFont&) = delete;

  bool Load(const char* path, bool fixed, bool linear);
  // Draws the formatted text with its top-left corner at window pixel (x, y).
  static void Printf(StripFont* font, int x, int y, const char* format, ...)
      __attribute__((format(printf, 4, 5)));
  int GetTextWidth(const char* text) const;
  int GetHeight() const;

  // Computes default width, offsets, scaled size and extents for a picture of
  // the given size (no OpenGL); false when the file lists no glyph.
  bool Layout(const StripFontFile& file, int width, int height, bool fixed);

  uint16_t defaultWidth = 0;
  uint16_t widths[256] = {};
  uint16_t loadedWidths[256] = {};
  int offsets[256] = {};
  float red = 1.0f, green = 1.0f, blue = 1.0f, alpha = 1.0f;
  float top = 0.0f, bottom = 0.0f, left = 0.0f, right = 0.0f;
  uint32_t texture = 0;
  int imageHeight = 0, imageWidth = 0;
  int scaledWidth = 0, scaledHeight = 0;
};
