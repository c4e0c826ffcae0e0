#pragma once
// Bitmap fonts read from ".bff" files: one picture holding a grid of equal
// character cells and a table of 256 character widths. A font draws in its
// own pixel-exact pass, so it can be called anywhere in a frame.
#include <cstddef>
#include <cstdint>

constexpr int kBffHeaderSize = 276;
constexpr int kBffMaxTextLength = 255;

// The contents of a ".bff" file, checked (no OpenGL).
struct BffFileInfo {
  int imageWidth = 0;
  int imageHeight = 0;
  int cellWidth = 0;
  int cellHeight = 0;
  int bitsPerPixel = 0;
  int8_t firstCharacter = 0;
  int8_t widths[256] = {};
  const uint8_t* pixels = nullptr;  // points into the parsed buffer
  size_t pixelBytes = 0;
};

// Checks a whole ".bff" file held in memory. False (nothing usable) for a
// bad magic, bits other than 8/24/32, a length other than the header plus the
// pixels, or sizes that cannot make a cell grid.
bool ParseBffFile(const uint8_t* data, size_t size, BffFileInfo& out);

class BffFont {
 public:
  explicit BffFont(const char* path);
  ~BffFont();
  BffFont(const BffFont&) = delete;
  BffFont& operator=(const BffFont&) = delete;

  bool Load(const char* path);
  void SetColour(float r, float g, float b, float a);
  void SetScale(float sx, float sy);
  void SetScaleX(float sx);
  void SetScaleY(float sy);
  // Left end of the text's bottom edge at window pixel (x, y), y from the top.
  void DrawText(const char* text, int x, int y);
  int GetTextWidth(const char* text) const;
  int GetHeight() const;

  // Cell k of the picture (character first + k): column and row.
  int CellColumn(int k) const;
  int CellRow(int k) const;

  int cellWidth = 0;
  int cellHeight = 0;
  int lineHeight = 0;
  int columns = 0;
  int8_t firstCharacter = 0;
  int8_t widths[256] = {};
  uint32_t texture = 0;
  int penX = 0, penY = 0;
  float vStep = 0.0f;
  float uStep = 0.0f;
  int blendKind = 0;
  float red = 1.0f, green = 1.0f, blue = 1.0f, alpha = 1.0f;
  uint8_t upsideDown = 0;
  float scaleX = 1.0f, scaleY = 1.0f;
  uint8_t scaled = 0;

  // Sets the metrics from a parsed file (the widths times the window x factor
  // when the window differs from the design size); no OpenGL.
  void TakeMetrics(const BffFileInfo& info);
};
