#pragma once
// A small RGBA painter for the stand-in art: anti-aliased shapes, gradients
// and text rendered with FreeType from the DejaVu fonts. Row 0 is the top.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace datagen {

struct Colour {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Colour&) const = default;
};
constexpr Colour Rgb(int r, int g, int b, int a = 255) {
  return Colour{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                static_cast<uint8_t>(a)};
}
// c scaled towards black (f < 1) or white (f > 1).
Colour Shade(Colour c, float f);
Colour Mix(Colour a, Colour b, float t);
Colour WithAlpha(Colour c, int a);

struct Point {
  float x, y;
};

enum class Face { kSans, kSansBold, kMono, kMonoBold, kSerif, kSerifBold };
enum class Align { kLeft, kCentre, kRight };

class Canvas {
 public:
  Canvas() = default;
  Canvas(int width, int height, Colour fill = Colour{0, 0, 0, 0});

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  std::vector<uint8_t>& pixels() { return pixels_; }
  Colour At(int x, int y) const;

  // Source-over blend of one pixel with the given coverage (0..1).
  void Blend(int x, int y, Colour c, float coverage = 1.0f);
  // Sets pixels without blending (clears to transparent, for windows).
  void SetRect(int x0, int y0, int x1, int y1, Colour c);

  void Fill(Colour c);
  void FillRect(float x0, float y0, float x1, float y1, Colour c);
  void FillRoundRect(float x0, float y0, float x1, float y1, float radius, Colour c);
  void StrokeRoundRect(float x0, float y0, float x1, float y1, float radius, float width, Colour c);
  // Vertical gradient from top to bottom colour.
  void GradientRect(float x0, float y0, float x1, float y1, Colour top, Colour bottom,
                    float radius = 0.0f);
  void FillEllipse(float cx, float cy, float rx, float ry, Colour c);
  void StrokeEllipse(float cx, float cy, float rx, float ry, float width, Colour c);
  // Radial shading: centre colour to edge colour.
  void RadialEllipse(float cx, float cy, float rx, float ry, Colour centre, Colour edge);
  void FillPolygon(const std::vector<Point>& points, Colour c);
  void Line(float x0, float y0, float x1, float y1, float width, Colour c);
  void Star(float cx, float cy, float outer, float inner, int points, float turn, Colour c);

  // Text (bytes as Windows-1252). y is the baseline.
  void Text(const std::string& text, float x, float y, Face face, int size, Colour c,
            Align align = Align::kLeft);
  // Text with an outline of the given thickness drawn behind it.
  void OutlinedText(const std::string& text, float x, float y, Face face, int size, Colour fill,
                    Colour outline, int thickness, Align align = Align::kLeft);
  // Centred in a box, the largest size up to maxSize that fits its width;
  // vertically centred on the box's middle.
  void FitText(const std::string& text, float x0, float y0, float x1, float y1, Face face,
               int maxSize, Colour c, Colour outline = Colour{0, 0, 0, 0}, int thickness = 0);

  // src composited over this canvas with its top-left at (x, y).
  void Draw(const Canvas& src, int x, int y, float alpha = 1.0f);
  // A copy with every pixel's colour scaled and its alpha scaled.
  Canvas Dimmed(float colour, float alpha = 1.0f) const;
  Canvas Crop(int x, int y, int w, int h) const;

 private:
  // Paints coverage from a signed distance (negative inside) over a box.
  template <typename Distance>
  void PaintDistance(float x0, float y0, float x1, float y1, Colour c, Distance distance);

  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
};

// FreeType text measurement and rendering.
struct GlyphBitmap {
  int left = 0, top = 0;  // offset of the bitmap from the pen and baseline
  int width = 0, rows = 0;
  int advance = 0;        // pixels
  std::vector<uint8_t> coverage;
};
struct FaceMetrics {
  int ascent = 0, descent = 0;  // pixels, descent positive
};
// Rendered glyph of a Windows-1252 byte at a pixel size; cached.
const GlyphBitmap& Glyph(Face face, int size, uint8_t byte);
// The glyph's outline grown by radius pixels (the stroked border filled).
const GlyphBitmap& OutlineGlyph(Face face, int size, uint8_t byte, int radius);
FaceMetrics Metrics(Face face, int size);
int TextWidth(const std::string& text, Face face, int size);
// The fonts' folder; fails the program when a face is missing.
void SetFontFolder(const std::string& folder);

}  // namespace datagen
