/*
 * An RGBA raster painter: shapes are drawn by evaluating a signed distance (negative inside) at
 * each pixel centre and turning it into coverage, which Blend composites source-over onto
 * straight-alpha pixels. Polygons instead use four sub-scanlines per row with nonzero winding, and
 * stars are built on them. Text goes through FreeType, with the library, each face and each
 * rendered glyph created once and kept in function-static caches. Because a loaded face is cached,
 * SetFontFolder only affects faces not yet loaded. Draw, Dimmed and Crop combine and derive whole
 * canvases.
 */
#include "tools/datagen/Canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <tuple>

namespace datagen {

namespace {

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
// Clamps to 0..255 and rounds to nearest, e.g. 127.6 becomes 128 and -3 becomes 0.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

}  // namespace

// Alpha is kept in both branches. Darkening multiplies, e.g. r=200 with f=0.5 gives 100.
// Lightening moves towards 255 by t=f-1, capped at 1, e.g. r=100 with f=1.5 gives 100+155*0.5,
// rounded to 178.
Colour Shade(Colour c, float f) {
  if (f <= 1.0f) return Colour{ToByte(c.r * f), ToByte(c.g * f), ToByte(c.b * f), c.a};
  const float t = std::min(1.0f, f - 1.0f);
  return Colour{ToByte(c.r + (255 - c.r) * t), ToByte(c.g + (255 - c.g) * t),
                ToByte(c.b + (255 - c.b) * t), c.a};
}

Colour Mix(Colour a, Colour b, float t) {
  // Clamping t means callers may pass positions outside 0..1 and get the end colour; alpha is
  // interpolated too.
  t = Clamp01(t);
  return Colour{ToByte(a.r + (b.r - a.r) * t), ToByte(a.g + (b.g - a.g) * t),
                ToByte(a.b + (b.b - a.b) * t), ToByte(a.a + (b.a - a.a) * t)};
}

Colour WithAlpha(Colour c, int a) {
  c.a = static_cast<uint8_t>(std::clamp(a, 0, 255));
  return c;
}

Canvas::Canvas(int width, int height, Colour fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4) {
  // Fill writes the colour raw, so the default transparent fill really leaves alpha 0 rather than
  // blending nothing.
  Fill(fill);
}

Colour Canvas::At(int x, int y) const {
  // Reads outside the canvas give transparent black, which Crop relies on to pad regions that fall
  // off the source.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Colour{0, 0, 0, 0};
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return Colour{p[0], p[1], p[2], p[3]};
}

// Effective source alpha is the colour's alpha times the clamped coverage. Full opacity overwrites
// the pixel, an opaque destination is mixed keeping alpha 255, and anything else uses the general
// straight-alpha over formula.
void Canvas::Blend(int x, int y, Colour c, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const float sa = c.a / 255.0f * Clamp01(coverage);
  if (sa <= 0.0f) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  if (sa >= 1.0f) {
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = 255;
    return;
  }
  // Example: sa=0.5 with c.r=255 over an opaque r=0 gives 127.5+0.5, truncated to 128.
  if (p[3] == 255) {
    const float k = 1.0f - sa;
    p[0] = static_cast<uint8_t>(c.r * sa + p[0] * k + 0.5f);
    p[1] = static_cast<uint8_t>(c.g * sa + p[1] * k + 0.5f);
    p[2] = static_cast<uint8_t>(c.b * sa + p[2] * k + 0.5f);
    return;
  }
  // Over a fully transparent pixel (da=0) this gives oa=sa and the source colour exactly, so soft
  // edges on empty canvas keep their hue instead of darkening.
  const float da = p[3] / 255.0f;
  const float oa = sa + da * (1.0f - sa);
  if (oa <= 0.0f) return;
  const float k = da * (1.0f - sa);
  p[0] = ToByte((c.r * sa + p[0] * k) / oa);
  p[1] = ToByte((c.g * sa + p[1] * k) / oa);
  p[2] = ToByte((c.b * sa + p[2] * k) / oa);
  p[3] = ToByte(oa * 255.0f);
}

// The rectangle is half-open, [x0,x1) by [y0,y1), and clipped to the canvas; an inverted rectangle
// writes nothing. Alpha is copied too, so this can punch transparent holes.
void Canvas::SetRect(int x0, int y0, int x1, int y1, Colour c) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, width_);
  y1 = std::min(y1, height_);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  }
}

void Canvas::Fill(Colour c) { SetRect(0, 0, width_, height_, c); }

template <typename Distance>
void Canvas::PaintDistance(float x0, float y0, float x1, float y1, Colour c, Distance distance) {
  // The box grows by one pixel each side so the anti-aliased fringe just outside the shape is
  // reached.
  const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
  const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
  const int ix1 = std::min(width_, static_cast<int>(std::ceil(x1)) + 1);
  const int iy1 = std::min(height_, static_cast<int>(std::ceil(y1)) + 1);
  for (int y = iy0; y < iy1; ++y) {
    for (int x = ix0; x < ix1; ++x) {
      const float d = distance(x + 0.5f, y + 0.5f);
      // This gives a one-pixel linear ramp: d=-0.5 is fully covered, d=0 (on the edge) is half
      // covered, and d=0.5 is not touched.
      const float coverage = Clamp01(0.5f - d);
      if (coverage > 0.0f) Blend(x, y, c, coverage);
    }
  }
}

namespace {

// Rounded-box distance, negative inside. The radius is limited to the half extents, so an
// oversized radius yields a pill shape. Example: box 0..10 by 0..10, r=0, point (12,5) gives qx=2,
// qy=-5, and so a distance of 2.
float RoundRectDistance(float px, float py, float x0, float y0, float x1, float y1, float r) {
  const float hx = (x1 - x0) / 2.0f, hy = (y1 - y0) / 2.0f;
  r = std::min({r, hx, hy});
  const float qx = std::fabs(px - (x0 + hx)) - (hx - r);
  const float qy = std::fabs(py - (y0 + hy)) - (hy - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// An estimate that is zero on the ellipse, negative inside and positive outside, found by dividing
// the implicit value by its gradient length. At the exact centre the gradient vanishes, so the
// smaller radius is returned as the depth.
float EllipseDistance(float px, float py, float cx, float cy, float rx, float ry) {
  const float x = px - cx, y = py - cy;
  const float k0 = std::sqrt((x * x) / (rx * rx) + (y * y) / (ry * ry));
  const float k1 = std::sqrt((x * x) / (rx * rx * rx * rx) + (y * y) / (ry * ry * ry * ry));
  if (k1 <= 1e-6f) return -std::min(rx, ry);
  return k0 * (k0 - 1.0f) / k1;
}

}  // namespace

void Canvas::FillRect(float x0, float y0, float x1, float y1, Colour c) {
  // Going through the distance path keeps fractional edges anti-aliased rather than snapping them
  // to pixels.
  FillRoundRect(x0, y0, x1, y1, 0.0f, c);
}

void Canvas::FillRoundRect(float x0, float y0, float x1, float y1, float radius, Colour c) {
  if (x1 <= x0 || y1 <= y0) return;
  // A zero or inverted box draws nothing.
  PaintDistance(x0, y0, x1, y1, c, [&](float px, float py) {
    return RoundRectDistance(px, py, x0, y0, x1, y1, radius);
  });
}

void Canvas::StrokeRoundRect(float x0, float y0, float x1, float y1, float radius, float width,
                             Colour c) {
  const float h = width / 2.0f;
  // |d|-h gives a band of the given width centred on the outline, half inside and half outside.
  // The box grows by h so the outer half is reached.
  PaintDistance(x0 - h, y0 - h, x1 + h, y1 + h, c, [&](float px, float py) {
    return std::fabs(RoundRectDistance(px, py, x0, y0, x1, y1, radius)) - h;
  });
}

void Canvas::GradientRect(float x0, float y0, float x1, float y1, Colour top, Colour bottom,
                          float radius) {
  if (x1 <= x0 || y1 <= y0) return;
  const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
  const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
  const int ix1 = std::min(width_, static_cast<int>(std::ceil(x1)) + 1);
  const int iy1 = std::min(height_, static_cast<int>(std::ceil(y1)) + 1);
  for (int y = iy0; y < iy1; ++y) {
    // The colour is taken at each row's centre relative to y0..y1. Fringe rows above and below
    // clamp to the top or bottom colour through Mix.
    const Colour c = Mix(top, bottom, (y + 0.5f - y0) / (y1 - y0));
    for (int x = ix0; x < ix1; ++x) {
      const float d = RoundRectDistance(x + 0.5f, y + 0.5f, x0, y0, x1, y1, radius);
      const float coverage = Clamp01(0.5f - d);
      if (coverage > 0.0f) Blend(x, y, c, coverage);
    }
  }
}

void Canvas::FillEllipse(float cx, float cy, float rx, float ry, Colour c) {
  PaintDistance(cx - rx, cy - ry, cx + rx, cy + ry, c,
                [&](float px, float py) { return EllipseDistance(px, py, cx, cy, rx, ry); });
}

void Canvas::StrokeEllipse(float cx, float cy, float rx, float ry, float width, Colour c) {
  const float h = width / 2.0f;
  PaintDistance(cx - rx - h, cy - ry - h, cx + rx + h, cy + ry + h, c, [&](float px, float py) {
    return std::fabs(EllipseDistance(px, py, cx, cy, rx, ry)) - h;
  });
}

// Coverage comes from the ellipse distance, while the colour comes from the normalised radius.
// That radius is 0 at the centre, giving the centre colour, and 1 on the rim, giving the edge
// colour.
void Canvas::RadialEllipse(float cx, float cy, float rx, float ry, Colour centre, Colour edge) {
  const int ix0 = std::max(0, static_cast<int>(std::floor(cx - rx)) - 1);
  const int iy0 = std::max(0, static_cast<int>(std::floor(cy - ry)) - 1);
  const int ix1 = std::min(width_, static_cast<int>(std::ceil(cx + rx)) + 1);
  const int iy1 = std::min(height_, static_cast<int>(std::ceil(cy + ry)) + 1);
  for (int y = iy0; y < iy1; ++y) {
    for (int x = ix0; x < ix1; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      const float coverage = Clamp01(0.5f - EllipseDistance(px, py, cx, cy, rx, ry));
      if (coverage <= 0.0f) continue;
      const float dx = (px - cx) / rx, dy = (py - cy) / ry;
      Blend(x, y, Mix(centre, edge, std::sqrt(dx * dx + dy * dy)), coverage);
    }
  }
}

void Canvas::FillPolygon(const std::vector<Point>& points, Colour c) {
  // Fewer than three points enclose no area.
  if (points.size() < 3) return;
  float minY = points[0].y, maxY = points[0].y, minX = points[0].x, maxX = points[0].x;
  for (const Point& p : points) {
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
  }
  const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
  const int y1 = std::min(height_, static_cast<int>(std::ceil(maxY)));
  const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
  const int x1 = std::min(width_, static_cast<int>(std::ceil(maxX)));
  if (y1 <= y0 || x1 <= x0) return;
  // Each pixel row is sampled on four horizontal lines, at y+0.125, y+0.375 and so on, to get
  // vertical anti-aliasing.
  constexpr int kSub = 4;
  std::vector<float> row(static_cast<size_t>(x1 - x0 + 1));
  std::vector<std::pair<float, int>> crossings;
  const size_t n = points.size();
  for (int y = y0; y < y1; ++y) {
    std::fill(row.begin(), row.end(), 0.0f);
    for (int s = 0; s < kSub; ++s) {
      const float sy = y + (s + 0.5f) / kSub;
      crossings.clear();
      for (size_t i = 0; i < n; ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % n];
        // The half-open test counts a vertex lying exactly on the scanline for only one of its two
        // edges and never counts horizontal edges, so crossings stay paired.
        if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy)) {
          const float t = (sy - a.y) / (b.y - a.y);
          // The direction is +1 for edges going down (y increasing) and -1 for edges going up,
          // which feeds the nonzero winding rule.
          crossings.push_back({a.x + t * (b.x - a.x), b.y > a.y ? 1 : -1});
        }
      }
      // Pairs sort by x first, so crossings run left to right.
      std::sort(crossings.begin(), crossings.end());
      int winding = 0;
      for (size_t i = 0; i + 1 < crossings.size(); ++i) {
        winding += crossings[i].second;
        // The winding after crossing i tells whether the span up to crossing i+1 is inside.
        if (winding == 0) continue;
        // Span [xa, xb) inside: add its horizontal coverage to each pixel.
        const float xa = std::max(crossings[i].first, static_cast<float>(x0));
        const float xb = std::min(crossings[i + 1].first, static_cast<float>(x1));
        if (xb <= xa) continue;
        for (int px = static_cast<int>(std::floor(xa)); px < static_cast<int>(std::ceil(xb)); ++px) {
          const float lo = std::max(xa, static_cast<float>(px));
          const float hi = std::min(xb, static_cast<float>(px + 1));
          // Each sub-scanline adds at most 1/4 to a pixel, e.g. a span covering a pixel fully on
          // two of the four lines gives a coverage of 0.5.
          if (hi > lo) row[px - x0] += (hi - lo) / kSub;
        }
      }
    }
    for (int x = x0; x < x1; ++x) {
      if (row[x - x0] > 0.0f) Blend(x, y, c, row[x - x0]);
    }
  }
}

// The distance to the segment is found by projecting onto it with t clamped to 0..1, which gives
// round caps. A zero-length line paints a disc of radius width/2.
void Canvas::Line(float ax, float ay, float bx, float by, float width, Colour c) {
  const float h = width / 2.0f;
  const float dx = bx - ax, dy = by - ay;
  const float len2 = dx * dx + dy * dy;
  PaintDistance(std::min(ax, bx) - h, std::min(ay, by) - h, std::max(ax, bx) + h,
                std::max(ay, by) + h, c, [&](float px, float py) {
                  float t = len2 > 0.0f ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0f;
                  t = Clamp01(t);
                  const float qx = ax + t * dx - px, qy = ay + t * dy - py;
                  return std::sqrt(qx * qx + qy * qy) - h;
                });
}

void Canvas::Star(float cx, float cy, float outer, float inner, int points, float turn, Colour c) {
  std::vector<Point> p;
  // Vertices alternate outer and inner radius, 2*points of them, each pi/points apart. The first
  // tip points straight up when turn is 0, e.g. points=5 gives ten vertices 36 degrees apart.
  for (int i = 0; i < points * 2; ++i) {
    const float r = (i % 2 == 0) ? outer : inner;
    const float a = turn + 3.14159265f * i / points - 3.14159265f / 2.0f;
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  FillPolygon(p, c);
}

// --- Text ---------------------------------------------------------------------

namespace {

std::string& FontFolder() {
  static std::string folder = "/usr/share/fonts/truetype/dejavu";
  return folder;
}

const char* FaceFile(Face face) {
  switch (face) {
    case Face::kSans: return "DejaVuSans.ttf";
    case Face::kSansBold: return "DejaVuSans-Bold.ttf";
    case Face::kMono: return "DejaVuSansMono.ttf";
    case Face::kMonoBold: return "DejaVuSansMono-Bold.ttf";
    case Face::kSerif: return "DejaVuSerif.ttf";
    case Face::kSerifBold: return "DejaVuSerif-Bold.ttf";
  }
  // Reached only for a value outside the enumerators.
  return "DejaVuSans.ttf";
}

FT_Library Library() {
  // Started once on first use and kept for the rest of the run; failure ends the program with
  // status 1.
  static FT_Library library = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) {
      std::fprintf(stderr, "datagen: FreeType cannot start\n");
      std::exit(1);
    }
    return l;
  }();
  return library;
}

// Faces are shared between every size, so each caller must set the pixel size before loading a
// glyph or reading metrics.
FT_Face LoadFace(Face face) {
  static std::map<Face, FT_Face> faces;
  auto it = faces.find(face);
  if (it != faces.end()) return it->second;
  const std::string path = FontFolder() + "/" + FaceFile(face);
  FT_Face f = nullptr;
  if (FT_New_Face(Library(), path.c_str(), 0, &f) != 0) {
    std::fprintf(stderr, "datagen: cannot read the font %s (package fonts-dejavu-core)\n",
                 path.c_str());
    std::exit(1);
  }
  faces[face] = f;
  return f;
}

uint32_t CodePoint(uint8_t byte) {
  // Every other byte is taken as the code point of the same value.
  if (byte == 0x80) return 0x20AC;  // the euro sign of Windows-1252
  return byte;
}

}  // namespace

void SetFontFolder(const std::string& folder) { FontFolder() = folder; }

// Cached per face, size and byte. A failed load caches an empty glyph with zero size and advance,
// so that byte draws nothing and is not retried.
const GlyphBitmap& Glyph(Face face, int size, uint8_t byte) {
  static std::map<std::tuple<Face, int, uint8_t>, std::unique_ptr<GlyphBitmap>> cache;
  auto key = std::make_tuple(face, size, byte);
  auto it = cache.find(key);
  if (it != cache.end()) return *it->second;
  auto glyph = std::make_unique<GlyphBitmap>();
  FT_Face f = LoadFace(face);
  FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(size));
  if (FT_Load_Char(f, CodePoint(byte), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
    const FT_Bitmap& b = f->glyph->bitmap;
    glyph->left = f->glyph->bitmap_left;
    glyph->top = f->glyph->bitmap_top;
    glyph->width = static_cast<int>(b.width);
    glyph->rows = static_cast<int>(b.rows);
    // The advance is in 26.6 fixed point and rounded to whole pixels, e.g. 650 becomes (650+32)>>6
    // = 10.
    glyph->advance = static_cast<int>((f->glyph->advance.x + 32) >> 6);
    glyph->coverage.resize(static_cast<size_t>(glyph->width) * glyph->rows);
    for (int y = 0; y < glyph->rows; ++y) {
      for (int x = 0; x < glyph->width; ++x) {
        // The copy goes row by row through pitch because FreeType rows can be padded beyond the
        // bitmap width.
        glyph->coverage[static_cast<size_t>(y) * glyph->width + x] = b.buffer[y * b.pitch + x];
      }
    }
  }
  // The reference is taken before the move. Moving the unique_ptr into the map keeps the same
  // object, so the reference stays valid for later callers.
  const GlyphBitmap& result = *glyph;
  cache[key] = std::move(glyph);
  return result;
}

const GlyphBitmap& OutlineGlyph(Face face, int size, uint8_t byte, int radius) {
  static std::map<std::tuple<Face, int, uint8_t, int>, std::unique_ptr<GlyphBitmap>> cache;
  auto key = std::make_tuple(face, size, byte, radius);
  auto it = cache.find(key);
  if (it != cache.end()) return *it->second;
  // The single stroker is shared, so its radius and style are set again on every call.
  static FT_Stroker stroker = [] {
    FT_Stroker st = nullptr;
    FT_Stroker_New(Library(), &st);
    return st;
  }();
  auto glyph = std::make_unique<GlyphBitmap>();
  FT_Face f = LoadFace(face);
  FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(size));
  FT_Glyph outline = nullptr;
  if (FT_Load_Char(f, CodePoint(byte), FT_LOAD_NO_BITMAP) == 0 &&
      FT_Get_Glyph(f->glyph, &outline) == 0) {
    glyph->advance = static_cast<int>((f->glyph->advance.x + 32) >> 6);
    // The radius is given in 26.6 units. The outer border (inside argument 0) replaces the loaded
    // outline (destroy argument 1), and the bitmap conversion likewise replaces it.
    FT_Stroker_Set(stroker, radius * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    if (outline->format == FT_GLYPH_FORMAT_OUTLINE &&
        FT_Glyph_StrokeBorder(&outline, stroker, 0, 1) == 0 &&
        FT_Glyph_To_Bitmap(&outline, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
      auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(outline);
      const FT_Bitmap& b = bitmapGlyph->bitmap;
      glyph->left = bitmapGlyph->left;
      glyph->top = bitmapGlyph->top;
      glyph->width = static_cast<int>(b.width);
      glyph->rows = static_cast<int>(b.rows);
      glyph->coverage.resize(static_cast<size_t>(glyph->width) * glyph->rows);
      for (int y = 0; y < glyph->rows; ++y) {
        for (int x = 0; x < glyph->width; ++x) {
          glyph->coverage[static_cast<size_t>(y) * glyph->width + x] = b.buffer[y * b.pitch + x];
        }
      }
    }
  }
  // The handle now points at whichever glyph the last successful conversion produced, so this one
  // call frees it.
  if (outline) FT_Done_Glyph(outline);
  const GlyphBitmap& result = *glyph;
  cache[key] = std::move(glyph);
  return result;
}

FaceMetrics Metrics(Face face, int size) {
  FT_Face f = LoadFace(face);
  FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(size));
  FaceMetrics m;
  // FreeType's values are 26.6 fixed point, rounded up here; the descender is negative there and
  // negated to be positive, e.g. an ascender of 700 gives (700+63)>>6 = 11.
  m.ascent = static_cast<int>((f->size->metrics.ascender + 63) >> 6);
  m.descent = static_cast<int>((-f->size->metrics.descender + 63) >> 6);
  return m;
}

int TextWidth(const std::string& text, Face face, int size) {
  int w = 0;
  // This sums plain advances with no kerning; the cast to uint8_t keeps bytes above 127 from
  // becoming negative keys.
  for (char ch : text) w += Glyph(face, size, static_cast<uint8_t>(ch)).advance;
  return w;
}

void Canvas::Text(const std::string& text, float x, float y, Face face, int size, Colour c,
                  Align align) {
  float pen = x;
  if (align != Align::kLeft) {
    const int w = TextWidth(text, face, size);
    // Centre alignment moves the pen left by half the width and right alignment by the whole
    // width.
    pen -= align == Align::kCentre ? w / 2.0f : static_cast<float>(w);
  }
  // The pen and baseline are rounded so glyph bitmaps land on whole pixels; each bitmap's top row
  // sits at the baseline minus its top.
  const int penX = static_cast<int>(std::lround(pen));
  const int base = static_cast<int>(std::lround(y));
  int cursor = penX;
  for (char ch : text) {
    const GlyphBitmap& g = Glyph(face, size, static_cast<uint8_t>(ch));
    for (int gy = 0; gy < g.rows; ++gy) {
      for (int gx = 0; gx < g.width; ++gx) {
        const uint8_t v = g.coverage[static_cast<size_t>(gy) * g.width + gx];
        if (v) Blend(cursor + g.left + gx, base - g.top + gy, c, v / 255.0f);
      }
    }
    cursor += g.advance;
  }
}

void Canvas::OutlinedText(const std::string& text, float x, float y, Face face, int size,
                          Colour fill, Colour outline, int thickness, Align align) {
  // The outline pass is skipped for zero thickness or a fully transparent outline; the fill is
  // always drawn afterwards, on top.
  if (thickness > 0 && outline.a != 0) {
    float pen = x;
    if (align != Align::kLeft) {
      const int w = TextWidth(text, face, size);
      pen -= align == Align::kCentre ? w / 2.0f : static_cast<float>(w);
    }
    int cursor = static_cast<int>(std::lround(pen));
    const int base = static_cast<int>(std::lround(y));
    for (char ch : text) {
      const GlyphBitmap& g = OutlineGlyph(face, size, static_cast<uint8_t>(ch), thickness);
      for (int gy = 0; gy < g.rows; ++gy) {
        for (int gx = 0; gx < g.width; ++gx) {
          const uint8_t v = g.coverage[static_cast<size_t>(gy) * g.width + gx];
          if (v) Blend(cursor + g.left + gx, base - g.top + gy, outline, v / 255.0f);
        }
      }
      // The advance comes from the unstroked glyph so each outline sits exactly under its fill.
      cursor += Glyph(face, size, static_cast<uint8_t>(ch)).advance;
    }
  }
  Text(text, x, y, face, size, fill, align);
}

void Canvas::FitText(const std::string& text, float x0, float y0, float x1, float y1, Face face,
                     int maxSize, Colour c, Colour outline, int thickness) {
  // The usable width keeps 92% of the box minus the outline on both sides, e.g. a 100-pixel box
  // with thickness 2 allows 88 pixels.
  const float boxW = (x1 - x0) * 0.92f - 2.0f * thickness;
  const float boxH = (y1 - y0) * 0.9f;
  int size = maxSize;
  // Sizes are tried downward until both width and cap height fit. The search stops at 6 even if
  // the text still overflows.
  while (size > 6) {
    const int capHeight = Glyph(face, size, 'H').top;
    if (TextWidth(text, face, size) <= boxW && capHeight <= boxH) break;
    --size;
  }
  const int capHeight = Glyph(face, size, 'H').top;
  // The cap height is the top of the 'H' bitmap; dropping the baseline by half of it centres the
  // capitals on the box's middle.
  const float baseline = (y0 + y1) / 2.0f + capHeight / 2.0f;
  OutlinedText(text, (x0 + x1) / 2.0f, baseline, face, size, c, outline, thickness, Align::kCentre);
}

// --- Compositing ----------------------------------------------------------------

void Canvas::Draw(const Canvas& src, int x, int y, float alpha) {
  // Fully transparent source pixels are skipped. alpha acts as coverage scaling each source
  // pixel's own alpha, and Blend clips anything outside this canvas.
  for (int yy = 0; yy < src.height_; ++yy) {
    for (int xx = 0; xx < src.width_; ++xx) {
      const Colour c = src.At(xx, yy);
      if (c.a) Blend(x + xx, y + yy, c, alpha);
    }
  }
}

// Results are clamped to 0..255, so factors above 1 brighten with saturation rather than wrapping.
Canvas Canvas::Dimmed(float colour, float alpha) const {
  Canvas out = *this;
  for (size_t i = 0; i < out.pixels_.size(); i += 4) {
    out.pixels_[i + 0] = ToByte(out.pixels_[i + 0] * colour);
    out.pixels_[i + 1] = ToByte(out.pixels_[i + 1] * colour);
    out.pixels_[i + 2] = ToByte(out.pixels_[i + 2] * colour);
    out.pixels_[i + 3] = ToByte(out.pixels_[i + 3] * alpha);
  }
  return out;
}

Canvas Canvas::Crop(int x, int y, int w, int h) const {
  // Parts of the requested region outside the source come out transparent, through At.
  Canvas out(w, h);
  for (int yy = 0; yy < h; ++yy) {
    for (int xx = 0; xx < w; ++xx) {
      const Colour c = At(x + xx, y + yy);
      uint8_t* p = &out.pixels_[(static_cast<size_t>(yy) * w + xx) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  }
  return out;
}

}  // namespace datagen
