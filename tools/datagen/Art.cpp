/*
 * Paints every picture the game loads, by sprite id or by file path, from drawing calls rather
 * than from stored images. PaintSprite takes an id's size from GetArtPlacement and hands it to a
 * painter: buttons, signs, panels, reel symbols, dice, ring squares or whole screens; an unknown
 * id ends the program. The screens reuse those painters, since BaseScreen and FeatureScreen call
 * PaintSprite for each lamp and draw it dimmed, so a lamp's unlit look in the background matches
 * its lit sprite. Several pictures are sized or shifted from the placements of others (reel
 * windows, the HELD sign, badges, arrows) so that they clear what the game draws over them.
 * WomanFrame and SpeedBallFrame give the frames of two clips, each from a time running from 0 to
 * 1.
 */
#include "tools/datagen/Art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "features/PrizeFightRings.h"
#include "game/ArtLayout.h"
#include "game/BoardSquares.h"
#include "tools/datagen/DataTables.h"

namespace datagen {

// Maps the font table's face numbers to Face. Any number other than the five listed, including one
// out of range, gives kSerifBold.
Face ToFace(int face) {
  switch (face) {
    case kFaceSans: return Face::kSans;
    case kFaceSansBold: return Face::kSansBold;
    case kFaceMono: return Face::kMono;
    case kFaceMonoBold: return Face::kMonoBold;
    case kFaceSerif: return Face::kSerif;
    default: return Face::kSerifBold;
  }
}

namespace {

// A float pi, used for the leaf outlines, the melon slice, the heart curves and the clip timings.
constexpr float kPi = 3.14159265358979f;

// --- Palette ----------------------------------------------------------------------

constexpr Colour kBlack = Rgb(0, 0, 0);
constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kGold = Rgb(255, 200, 40);
constexpr Colour kRed = Rgb(220, 30, 30);
constexpr Colour kGreen = Rgb(40, 170, 60);
constexpr Colour kBlue = Rgb(40, 90, 210);
// The alpha of 140 lets the title's shadow copy darken what lies under it without hiding it.
constexpr Colour kShadow = Rgb(0, 0, 0, 140);

// Lamp art reads as unlit when drawn into a background at this brightness.
constexpr float kUnlit = 0.32f;

// The transparent strip at the left of the CASH TRAIL sign, where the JACKPOT
// rung beside it ends.
constexpr int kCashTrailInset = 16;

// Amounts under 100 read as pence, e.g. "75p". Whole pounds are the 0xA3 byte followed by the
// pounds, so 200 gives that byte and "2". Any other amount gets two pence digits, so 250 gives the
// byte and "2.50".
std::string Pounds(int pence) {
  char text[32];
  if (pence < 100) {
    std::snprintf(text, sizeof text, "%dp", pence);
  } else if (pence % 100 == 0) {
    std::snprintf(text, sizeof text, "\xA3%d", pence / 100);
  } else {
    std::snprintf(text, sizeof text, "\xA3%d.%02d", pence / 100, pence % 100);
  }
  return text;
}

// Gives one entry per line. A trailing newline adds no empty line, and empty text gives no lines,
// which TextBlock treats as nothing to draw.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Lines of text centred in a box, all at the largest size that fits.
void TextBlock(Canvas& c, const std::string& text, float x0, float y0, float x1, float y1, Face face,
               int maxSize, Colour colour, Colour outline = Colour{0, 0, 0, 0}, int thickness = 0) {
  // The size starts at maxSize and drops by one until two things fit. Every line's width must fit
  // 90% of the box width less the outline on both sides. The lines, 1.35 cap heights apart, must
  // fit 90% of the box height. If nothing fits down to 7, the loop ends at 6 and that size is used
  // anyway.
  const std::vector<std::string> lines = SplitLines(text);
  if (lines.empty()) return;
  const float boxW = (x1 - x0) * 0.9f - 2.0f * thickness;
  const float boxH = (y1 - y0) * 0.9f;
  int size = maxSize;
  for (; size > 6; --size) {
    bool fits = Glyph(face, size, 'H').top * 1.35f * lines.size() <= boxH;
    for (const std::string& line : lines) fits = fits && TextWidth(line, face, size) <= boxW;
    if (fits) break;
  }
  // The block runs from the first line's cap top to the last baseline and is centred vertically.
  // With a cap of 20 and two lines, the step is 27 and the total 47, so in a box centred at 100
  // the baselines fall at 96.5 and 123.5.
  const float cap = static_cast<float>(Glyph(face, size, 'H').top);
  const float step = cap * 1.35f;
  const float total = step * (lines.size() - 1) + cap;
  float baseline = (y0 + y1) / 2.0f - total / 2.0f + cap;
  for (const std::string& line : lines) {
    c.OutlinedText(line, (x0 + x1) / 2.0f, baseline, face, size, colour, outline, thickness,
                   Align::kCentre);
    baseline += step;
  }
}

// A glossy panel: gradient body, light rim, dark edge.
void Panel(Canvas& c, float x0, float y0, float x1, float y1, float radius, Colour colour,
           float rim = 3.0f) {
  // Three layers. The dark edge fills the whole rectangle. The gradient body is inset by rim, with
  // its corner radius shrunk to match. The gloss is inset twice as far.
  c.FillRoundRect(x0, y0, x1, y1, radius, Shade(colour, 0.35f));
  c.GradientRect(x0 + rim, y0 + rim, x1 - rim, y1 - rim, Shade(colour, 1.35f), Shade(colour, 0.75f),
                 std::max(0.0f, radius - rim));
  // A gloss on the upper half of small panels only; big ones stay plain.
  if (y1 - y0 < 200) {
    c.FillRoundRect(x0 + rim * 2, y0 + rim * 2, x1 - rim * 2, (y0 + y1) / 2.0f,
                    std::max(0.0f, radius - rim * 2), Rgb(255, 255, 255, 40));
  }
}

// A dark backing panel for an area of a screen.
void Backing(Canvas& c, float x0, float y0, float x1, float y1, Colour colour) {
  // A lighter rim 4 pixels wide surrounds a gradient that darkens to 45% of the colour.
  c.FillRoundRect(x0, y0, x1, y1, 26, Shade(colour, 1.2f));
  c.GradientRect(x0 + 4, y0 + 4, x1 - 4, y1 - 4, colour, Shade(colour, 0.45f), 22);
}

// A touch button: a glossy body and its legend.
Canvas Button(int w, int h, const std::string& legend, Colour colour, Colour text = kWhite) {
  // The legend box is inset 8 pixels and starts at size 40 with a 2-pixel dark outline. The corner
  // radius is 18% of the shorter side, so a 214x62 button gets about 11.
  Canvas c(w, h);
  Panel(c, 1, 1, w - 1.0f, h - 1.0f, std::min(w, h) * 0.18f, colour, 4.0f);
  TextBlock(c, legend, 8, 8, w - 8.0f, h - 8.0f, Face::kSansBold, 40, text, Rgb(0, 0, 0, 200), 2);
  return c;
}

// A lit sign: a bright label on a dark plate.
Canvas Sign(int w, int h, const std::string& legend, Colour colour) {
  // The outline grows with the height: max(1, h/30) gives 1 up to h 59 and 2 at h 60.
  Canvas c(w, h);
  c.FillRoundRect(0, 0, w, h, h * 0.25f, Shade(colour, 0.3f));
  c.GradientRect(3, 3, w - 3.0f, h - 3.0f, Shade(colour, 1.4f), colour, h * 0.22f);
  TextBlock(c, legend, 4, 2, w - 4.0f, h - 2.0f, Face::kSansBold, 64, kWhite, Rgb(0, 0, 0, 220),
            std::max(1, h / 30));
  return c;
}

// --- Reel symbols -------------------------------------------------------------------

void Shiny(Canvas& c, float cx, float cy, float rx, float ry, Colour colour) {
  // Drawn in three passes: a translucent shadow offset down and right, a radial fill from light to
  // dark, and a small highlight up and left of centre.
  c.FillEllipse(cx + rx * 0.06f, cy + ry * 0.08f, rx, ry, Rgb(0, 0, 0, 90));
  c.RadialEllipse(cx, cy, rx, ry, Shade(colour, 1.45f), Shade(colour, 0.7f));
  c.FillEllipse(cx - rx * 0.35f, cy - ry * 0.4f, rx * 0.28f, ry * 0.18f, Rgb(255, 255, 255, 150));
}

// Builds a closed outline from 17 points along one edge, base to tip, then 15 back along the other
// edge, which skips the tip and base already placed. The half-width is 0.32*len*sin(t*pi), widest
// halfway along. A midrib then runs 90% of the length.
void Leaf(Canvas& c, float x, float y, float len, float angle, Colour colour) {
  const float ca = std::cos(angle), sa = std::sin(angle);
  std::vector<Point> p;
  for (int i = 0; i <= 16; ++i) {
    const float t = i / 16.0f;
    const float along = t * len, across = std::sin(t * kPi) * len * 0.32f;
    p.push_back({x + along * ca - across * sa, y + along * sa + across * ca});
  }
  for (int i = 15; i >= 1; --i) {
    const float t = i / 16.0f;
    const float along = t * len, across = -std::sin(t * kPi) * len * 0.32f;
    p.push_back({x + along * ca - across * sa, y + along * sa + across * ca});
  }
  c.FillPolygon(p, colour);
  c.Line(x, y, x + len * ca * 0.9f, y + len * sa * 0.9f, len * 0.04f, Shade(colour, 0.6f));
}

}  // namespace

// Draws symbols 1 to 9 centred on (cx, cy), with each part sized as a fraction of s; any other
// value, 0 included, draws nothing. SymbolPicture, the cash ladder rungs and the help screen all
// draw symbols through it.
void PaintSymbol(Canvas& c, int symbol, float cx, float cy, float s) {
  const Colour stem = Rgb(70, 110, 30);
  switch (symbol) {
    case 1: {  // cherry
      c.Line(cx - 0.17f * s, cy + 0.05f * s, cx + 0.06f * s, cy - 0.3f * s, 0.04f * s, stem);
      c.Line(cx + 0.16f * s, cy + 0.1f * s, cx + 0.06f * s, cy - 0.3f * s, 0.04f * s, stem);
      Leaf(c, cx + 0.06f * s, cy - 0.3f * s, 0.28f * s, -0.3f, Rgb(60, 160, 50));
      Shiny(c, cx - 0.17f * s, cy + 0.15f * s, 0.19f * s, 0.19f * s, Rgb(200, 20, 40));
      Shiny(c, cx + 0.16f * s, cy + 0.2f * s, 0.19f * s, 0.19f * s, Rgb(200, 20, 40));
      break;
    }
    case 2: {  // orange
      Shiny(c, cx, cy + 0.04f * s, 0.34f * s, 0.33f * s, Rgb(245, 140, 20));
      // Steps of 2.4 radians, with a radius growing as the square root of the index, spread the
      // nine dimples over the fruit without rows. The first sits at 0.22*s*sqrt(0.1) from the
      // centre and the last at 0.22*s.
      for (int i = 0; i < 9; ++i) {
        const float a = i * 2.4f, r = 0.22f * s * std::sqrt((i + 1) / 10.0f);
        c.FillEllipse(cx + r * std::cos(a), cy + 0.08f * s + r * std::sin(a), 0.012f * s, 0.012f * s,
                      Rgb(190, 90, 10, 160));
      }
      Leaf(c, cx + 0.02f * s, cy - 0.28f * s, 0.24f * s, -0.5f, Rgb(50, 150, 40));
      break;
    }
    case 3: {  // plum
      c.Line(cx, cy - 0.3f * s, cx + 0.06f * s, cy - 0.42f * s, 0.04f * s, Rgb(100, 60, 20));
      Shiny(c, cx, cy + 0.03f * s, 0.3f * s, 0.35f * s, Rgb(120, 40, 150));
      c.Line(cx + 0.02f * s, cy - 0.28f * s, cx - 0.04f * s, cy + 0.3f * s, 0.015f * s, Rgb(70, 20, 90, 120));
      break;
    }
    case 4: {  // lemon
      c.FillEllipse(cx - 0.36f * s, cy + 0.02f * s, 0.07f * s, 0.05f * s, Rgb(230, 200, 20));
      c.FillEllipse(cx + 0.36f * s, cy - 0.02f * s, 0.07f * s, 0.05f * s, Rgb(230, 200, 20));
      Shiny(c, cx, cy, 0.36f * s, 0.26f * s, Rgb(250, 220, 30));
      break;
    }
    case 5: {  // grapes
      c.Line(cx, cy - 0.22f * s, cx + 0.03f * s, cy - 0.4f * s, 0.035f * s, Rgb(100, 70, 20));
      Leaf(c, cx + 0.03f * s, cy - 0.36f * s, 0.25f * s, -0.2f, Rgb(60, 150, 50));
      // Rows hold 4, 3, 2 and 1 grapes. Each row is centred on cx with grapes 1.9 radii apart, and
      // the rows run down 1.7 radii apart from 0.16*s above the centre.
      const int rows[4] = {4, 3, 2, 1};
      const float r = 0.085f * s;
      for (int row = 0; row < 4; ++row) {
        for (int i = 0; i < rows[row]; ++i) {
          const float x = cx + (i - (rows[row] - 1) / 2.0f) * r * 1.9f;
          const float y = cy - 0.16f * s + row * r * 1.7f;
          Shiny(c, x, y, r, r, Rgb(110, 50, 160));
        }
      }
      break;
    }
    case 6: {  // melon: a slice with its rind and seeds
      std::vector<Point> rind, flesh;
      // Both half-circles span angles 0 to pi, and y grows downwards, so the slice's round side
      // hangs below its flat top. The flesh is filled over the rind, leaving a band 0.07*s wide.
      for (int i = 0; i <= 32; ++i) {
        const float a = kPi * i / 32.0f;
        rind.push_back({cx + 0.42f * s * std::cos(a), cy - 0.1f * s + 0.42f * s * std::sin(a)});
        flesh.push_back({cx + 0.35f * s * std::cos(a), cy - 0.1f * s + 0.35f * s * std::sin(a)});
      }
      c.FillPolygon(rind, Rgb(40, 140, 40));
      c.FillPolygon(flesh, Rgb(235, 60, 70));
      // Seven seeds sit at angles pi/8 to 7pi/8, on a radius inside the flesh.
      for (int i = 0; i < 7; ++i) {
        const float a = kPi * (i + 1) / 8.0f;
        c.FillEllipse(cx + 0.2f * s * std::cos(a), cy - 0.1f * s + 0.2f * s * std::sin(a),
                      0.02f * s, 0.035f * s, kBlack);
      }
      break;
    }
    case 7: {  // bar
      c.FillRoundRect(cx - 0.44f * s + 3, cy - 0.22f * s + 4, cx + 0.44f * s + 3, cy + 0.22f * s + 4,
                      0.05f * s, Rgb(0, 0, 0, 100));
      c.FillRoundRect(cx - 0.44f * s, cy - 0.22f * s, cx + 0.44f * s, cy + 0.22f * s, 0.05f * s,
                      Rgb(20, 20, 20));
      c.StrokeRoundRect(cx - 0.4f * s, cy - 0.18f * s, cx + 0.4f * s, cy + 0.18f * s, 0.03f * s,
                        0.025f * s, kWhite);
      c.FitText("BAR", cx - 0.38f * s, cy - 0.16f * s, cx + 0.38f * s, cy + 0.16f * s,
                Face::kSansBold, static_cast<int>(0.4f * s), kWhite);
      break;
    }
    case 8: {  // seven
      // Putting the baseline half the digit's cap height below cy centres the glyph vertically.
      const int size = static_cast<int>(0.8f * s);
      const int cap = Glyph(Face::kSerifBold, size, '7').top;
      c.OutlinedText("7", cx, cy + cap / 2.0f, Face::kSerifBold, size, Rgb(230, 20, 30),
                     Rgb(60, 0, 0), std::max(2, static_cast<int>(s / 40)), Align::kCentre);
      break;
    }
    case 9: {  // cash: a gold coin
      Shiny(c, cx, cy, 0.36f * s, 0.36f * s, Rgb(235, 180, 30));
      c.StrokeEllipse(cx, cy, 0.29f * s, 0.29f * s, 0.02f * s, Rgb(160, 110, 10));
      c.FitText("\xA3", cx - 0.22f * s, cy - 0.22f * s, cx + 0.22f * s, cy + 0.22f * s,
                Face::kSerifBold, static_cast<int>(0.45f * s), Rgb(130, 80, 0));
      break;
    }
    default:
      break;
  }
}

namespace {

// Indexed by symbol 0-9; the callers of SymbolPicture must keep to that range.
const char* const kSymbolNames[10] = {"BLANK", "CHERRY", "ORANGE", "PLUM", "LEMON",
                                      "GRAPES", "MELON", "BAR", "SEVEN", "CASH"};

// A symbol picture's name runs along its foot, in this band of its rows.
float NameTop(int h) { return h * 0.84f; }
// Together with NameTop, this marks the bottom 16% of the picture, less two pixels: for a picture
// 176 high, rows 147.84 to 174.
float NameBottom(int h) { return h - 2.0f; }

// The main reels' rows are 250 pixels apart; the symbol pictures' home is
// the win line's row, the middle one.
constexpr int kReelPitch = 250;

// The symbol is drawn at 80% of the shorter side and centred at 42% of the height, above the name
// band.
Canvas SymbolPicture(int symbol, int w, int h) {
  Canvas c(w, h);
  const float side = static_cast<float>(std::min(w, h));
  PaintSymbol(c, symbol, w / 2.0f, h * 0.42f, side * 0.8f);
  c.FitText(kSymbolNames[symbol], 4, NameTop(h), w - 4.0f, NameBottom(h), Face::kSansBold, 22,
            Rgb(30, 30, 30), Rgb(255, 255, 255, 230), 2);
  return c;
}

// The face is drawn from 2 to w-5 and h-5, with a shadow under it, so it sits up and left of the
// picture's centre.
Canvas DiePicture(int n, int w, int h) {
  Canvas c(w, h);
  const float s = static_cast<float>(std::min(w, h));
  c.FillRoundRect(4, 6, w - 2.0f, h - 1.0f, s * 0.16f, Rgb(0, 0, 0, 90));
  c.GradientRect(2, 2, w - 5.0f, h - 5.0f, kWhite, Rgb(215, 215, 225), s * 0.16f);
  c.StrokeRoundRect(2, 2, w - 5.0f, h - 5.0f, s * 0.16f, 3, Rgb(90, 90, 100));
  // q, a quarter of the shorter side, is each pip's offset from the centre; a pip's radius is 7.5%
  // of that side.
  const float q = s * 0.25f;
  const float cx = w / 2.0f - 1.5f, cy = h / 2.0f - 1.5f;
  std::vector<Point> pips;
  // Three tests build the usual faces. Odd numbers add the centre, 2 and up add one diagonal, 4
  // and up add the other, and 6 adds the middle pair. So 5 gives the centre plus four corners and
  // 3 the centre plus one diagonal. Only the 1 is red.
  if (n % 2 == 1) pips.push_back({cx, cy});
  if (n >= 2) {
    pips.push_back({cx - q, cy - q});
    pips.push_back({cx + q, cy + q});
  }
  if (n >= 4) {
    pips.push_back({cx + q, cy - q});
    pips.push_back({cx - q, cy + q});
  }
  if (n == 6) {
    pips.push_back({cx - q, cy});
    pips.push_back({cx + q, cy});
  }
  const Colour pip = n == 1 ? kRed : Rgb(20, 20, 30);
  for (const Point& p : pips) c.FillEllipse(p.x, p.y, s * 0.075f, s * 0.075f, pip);
  return c;
}

// A red boxing glove in a box of side s at (x, y).
void GlovePicture(Canvas& c, float x, float y, float s, Colour colour = Rgb(210, 25, 25)) {
  c.FillRoundRect(x + s * 0.25f, y + s * 0.62f, x + s * 0.75f, y + s * 0.95f, s * 0.08f,
                  Rgb(240, 240, 240));
  c.Line(x + s * 0.27f, y + s * 0.72f, x + s * 0.73f, y + s * 0.72f, s * 0.04f, Rgb(180, 180, 180));
  Shiny(c, x + s * 0.52f, y + s * 0.38f, s * 0.36f, s * 0.32f, colour);
  Shiny(c, x + s * 0.26f, y + s * 0.5f, s * 0.14f, s * 0.2f, colour);
}

// The row of lamps under the reels, the HELD sign and the hearts' gloves: the
// game draws them over the foot of the reel windows, where the bottom row's
// symbol names show. The sign keeps above the names, the gloves below the
// windows.
Canvas HeldSign(int w, int h) {
  const ArtPlacement& held = GetArtPlacement(9);
  const ArtPlacement& symbol = GetArtPlacement(10);
  // symbol.y is the win line's row, so adding one pitch reaches the bottom row, and NameTop gives
  // where that row's names start. The sign's height is cut to end 2 pixels above them, and it is
  // never taller than the picture.
  const float names = symbol.y + kReelPitch + NameTop(symbol.height);
  const int height = std::min(h, static_cast<int>(names) - held.y - 2);
  Canvas c(w, h);
  c.Draw(Sign(w, height, "HELD", kRed), 0, 0);
  return c;
}

Canvas GloveLamp(int w, int h) {
  const ArtPlacement& glove = GetArtPlacement(30);
  // The glove starts at the reel window's bottom, measured in the lamp's own rows and clamped into
  // the picture. It is drawn as a square, centred across, whose side is the width or the height
  // left below, whichever is less.
  const int top = std::clamp(MainReelWindow(0).bottom - glove.y, 0, h - 1);
  const float side = static_cast<float>(std::min(w, h - top));
  Canvas c(w, h);
  GlovePicture(c, (w - side) / 2.0f, static_cast<float>(top), side);
  return c;
}

// The game draws the stop above the reel window 150 pixels above the top
// row, not a whole row, so the name of the symbol there shows along the
// window's top edge.
constexpr int kStopAbove = 150;

// A reel overlay's disc: at the top right of its picture. The game draws the
// picture over a reel cell from 50 pixels in and 35 down, and the symbol's
// name runs along the foot of the cell, under the picture's bottom half. On
// the top row the name of the symbol above reaches into the picture's top
// rows: the disc sits on the symbol's corner below that name.
struct Disc {
  // The centre and radius, in the badge picture's pixels.
  float cx, cy, r;
};
// r is 17% of the shorter side, and the disc sits 6 pixels in from the right edge. nameAbove is
// where the name of the symbol in the stop above ends, measured from the badge's top. The disc's
// top goes 3 pixels below that, but never higher than 6. For a 100x100 badge, r is 17 and cx is
// 77.
Disc BadgeDisc(int w, int h) {
  const ArtPlacement& symbol = GetArtPlacement(10);
  const ArtPlacement& badge = GetArtPlacement(25);
  const float nameAbove = symbol.y - kStopAbove + NameBottom(symbol.height) - badge.y;
  const float r = std::min(w, h) * 0.17f;
  return Disc{w - r - 6.0f, std::max(6.0f, nameAbove + 3.0f) + r, r};
}

Canvas Badge(int w, int h, const std::string& text, Colour colour) {
  Canvas c(w, h);
  // Drawn as a shadow offset by 2 and 3, a darker disc, then a radial fill 3 pixels inside it. The
  // text is fitted within 80% of the radius each way from the centre.
  const auto [cx, cy, r] = BadgeDisc(w, h);
  c.FillEllipse(cx + 2, cy + 3, r, r, Rgb(0, 0, 0, 120));
  c.FillEllipse(cx, cy, r, r, Shade(colour, 0.4f));
  c.RadialEllipse(cx, cy, r - 3, r - 3, Shade(colour, 1.5f), colour);
  c.FitText(text, cx - r * 0.8f, cy - r * 0.8f, cx + r * 0.8f, cy + r * 0.8f, Face::kSansBold,
            static_cast<int>(r * 1.3f), kBlack);
  return c;
}

// --- Board and ring data -----------------------------------------------------------------

Canvas BoardSquarePicture(int index, int w, int h) {
  // Squares are looked up one past the index, so board sprites 71-94 take BoardSquares 1 to 24.
  const BoardSquare sq = BoardSquares[index + 1];
  std::string text;
  Colour colour = kBlue;
  char buffer[32];
  // The type letter picks the words and colour. A nudge square of value 0 shows only "NUDGES". Any
  // other type reads its value: 0 gives REF'S DECISION, 1 TITLE SHOT and anything else OUT, and
  // only 2 gets the dark red.
  switch (sq.type) {
    case 's': text = "SKILL\nSTOP"; colour = Rgb(20, 170, 200); break;
    case 'c':
      std::snprintf(buffer, sizeof buffer, "CASH\n+%d", sq.value);
      text = buffer;
      colour = kGreen;
      break;
    case 'n':
      std::snprintf(buffer, sizeof buffer, "%d\n%s", sq.value, sq.value == 1 ? "NUDGE" : "NUDGES");
      text = sq.value == 0 ? "NUDGES" : buffer;
      colour = Rgb(240, 130, 20);
      break;
    case 'w':
      std::snprintf(buffer, sizeof buffer, "%d WIN\nSPINS", sq.value);
      text = buffer;
      colour = Rgb(150, 60, 200);
      break;
    case 'b': text = "BELT"; colour = Rgb(220, 170, 20); break;
    case 'e': text = "HEART"; colour = Rgb(230, 60, 130); break;
    case 'f':
      std::snprintf(buffer, sizeof buffer, "FEATURE\n+%d", sq.value);
      text = buffer;
      colour = kBlue;
      break;
    default:
      text = sq.value == 0 ? "REF'S\nDECISION" : sq.value == 1 ? "TITLE\nSHOT" : "OUT";
      colour = sq.value == 2 ? Rgb(120, 10, 10) : Rgb(200, 200, 210);
      break;
  }
  Canvas c(w, h);
  Panel(c, 1, 1, w - 1.0f, h - 1.0f, 12, colour, 4);
  if (sq.type == 'e') {
    // A heart behind the word.
    std::vector<Point> heart;
    // The parametric heart curve, with x between -16 and 16, is scaled by w/44 and h/44 so it
    // takes about three quarters of the square. y is subtracted because rows grow downwards.
    for (int i = 0; i < 48; ++i) {
      const float t = 2 * kPi * i / 48.0f;
      const float x = 16 * std::pow(std::sin(t), 3.0f);
      const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
      heart.push_back({w / 2.0f + x * w / 44.0f, h / 2.0f - y * h / 44.0f});
    }
    c.FillPolygon(heart, Rgb(255, 140, 190, 160));
  }
  TextBlock(c, text, 6, 6, w - 6.0f, h - 6.0f, Face::kSansBold, 30, kWhite, Rgb(0, 0, 0, 200), 2);
  return c;
}

// Board values are for stake 2: stake 0 gives a fifth, 1 a half, and 3 or more double. A value of
// 500 reads 100, 250, 500 and 1000 at stakes 0 to 3.
int ScaleForStake(int value, int stake) {
  switch (stake) {
    case 0: return value / 5;
    case 1: return value / 2;
    case 2: return value;
    default: return value * 2;
  }
}

// Indexed by stake 0-3 for PrizeFightBackground's stake label.
const char* const kStakeNames[4] = {"25p", "50p", "100p", "200p"};

// The ring square of a Vovur Odore sprite id: stake 0-3, ring 0-3, square;
// false for ids outside 172-438.
bool RingSquareOf(int id, int* stake, int* ring, int* square, int* centre) {
  // Each stake has 67 ids from 172. Ring 0 takes offsets 0-23: offset 0 is square 23, the rest are
  // squares 0-22. Ring 1 takes 24-45: the first three are squares 19-21, then 0-18. Ring 2 takes
  // 46-63: 46 is square 17, then 0-16. The rest are centres. So id 200 is stake 0, ring 1, square
  // 1, and id 239 is stake 1, ring 0, square 23.
  if (id < 172 || id > 438) return false;
  *stake = (id - 172) / 67;
  const int f = (id - 172) % 67;
  *centre = 0;
  if (f < 24) {
    *ring = 0;
    *square = f == 0 ? 23 : f - 1;
  } else if (f < 46) {
    *ring = 1;
    *square = f - 24 < 3 ? 19 + (f - 24) : f - 27;
  } else if (f < 64) {
    *ring = 2;
    *square = f == 46 ? 17 : f - 47;
  } else {
    *ring = 3;
    *square = 0;
    *centre = f - 64;
  }
  return true;
}

std::string RingSquareText(int stake, int ring, int square, int centre) {
  // Centre prize words by stake and centre. Ids stop at 438, so stake 3 reaches only centres 0 and
  // 1.
  if (ring == 3) {
    static const char* const kCentres[4][3] = {{"\xA3" "100", "\xA3" "250", "JACKPOT"},
                                               {"\xA3" "100", "\xA3" "250", "JACKPOT"},
                                               {"\xA3" "100", "\xA3" "400", "JACKPOT"},
                                               {"\xA3" "400", "JACKPOT", ""}};
    return kCentres[stake][centre];
  }
  // Other values are scaled by ScaleForStake and written by Pounds, so a value of 50 at stake 1
  // reads "25p".
  const int value = PrizeFightRings::SquareValue(ring, square);
  if (value == -1) return "CLIMB";
  if (value == -3) return "DOWN";
  return Pounds(ScaleForStake(value, stake));
}

Canvas RingSquarePicture(int id, int w, int h) {
  int stake = 0, ring = 0, square = 0, centre = 0;
  RingSquareOf(id, &stake, &ring, &square, &centre);
  const std::string text = RingSquareText(stake, ring, square, centre);
  // The colour goes by ring, and the CLIMB and DOWN squares override it.
  Colour colour = ring == 0 ? Rgb(30, 120, 220) : ring == 1 ? Rgb(40, 170, 70) : ring == 2 ? Rgb(230, 120, 20) : kGold;
  if (text == "CLIMB") colour = Rgb(200, 200, 220);
  if (text == "DOWN") colour = Rgb(170, 20, 20);
  Canvas c(w, h);
  Panel(c, 1, 1, w - 1.0f, h - 1.0f, w * 0.14f, colour, 3);
  TextBlock(c, text, 4, 4, w - 4.0f, h - 4.0f, Face::kSansBold, 40, kWhite, Rgb(0, 0, 0, 210), 2);
  return c;
}

// --- Portraits ---------------------------------------------------------------------------

Canvas BoxerPortrait(int index, int w, int h) {
  const Colour skins[5] = {Rgb(240, 200, 160), Rgb(200, 150, 110), Rgb(140, 95, 60),
                           Rgb(230, 180, 140), Rgb(100, 65, 40)};
  const Colour trunks[8] = {kRed, kBlue, kGreen, Rgb(240, 180, 20), Rgb(150, 50, 190),
                            Rgb(20, 160, 170), Rgb(240, 110, 20), Rgb(230, 230, 230)};
  const Colour hairs[4] = {Rgb(30, 20, 10), Rgb(120, 70, 20), Rgb(200, 160, 60), Rgb(60, 60, 60)};
  // The fifteen portraits (ids 134-148) cycle through 5 skins, 8 trunk colours and 4 hair colours
  // by index. Every third one (index % 3 == 2) has no hair, and the gloves are blue when the
  // trunks are red and red otherwise.
  const Colour skin = skins[index % 5];
  const Colour trunk = trunks[index % 8];
  Canvas c(w, h);
  Panel(c, 0, 0, w, h, 18, Shade(trunk, 0.5f), 4);
  const float cx = w / 2.0f;
  // Shoulders and vest.
  c.FillRoundRect(cx - 95, h * 0.62f, cx + 95, h * 0.98f, 40, skin);
  c.FillRoundRect(cx - 70, h * 0.7f, cx + 70, h * 0.98f, 20, trunk);
  // Head, hair, face.
  c.FillRoundRect(cx - 22, h * 0.5f, cx + 22, h * 0.66f, 8, Shade(skin, 0.85f));
  c.FillEllipse(cx, h * 0.38f, 52, 62, skin);
  if (index % 3 != 2) c.FillEllipse(cx, h * 0.25f, 50, 28, hairs[index % 4]);
  c.FillEllipse(cx - 19, h * 0.37f, 7, 5, kWhite);
  c.FillEllipse(cx + 19, h * 0.37f, 7, 5, kWhite);
  c.FillEllipse(cx - 19, h * 0.37f, 3.5f, 3.5f, kBlack);
  c.FillEllipse(cx + 19, h * 0.37f, 3.5f, 3.5f, kBlack);
  c.Line(cx - 30, h * 0.33f, cx - 10, h * 0.335f, 4, hairs[index % 4]);
  c.Line(cx + 10, h * 0.335f, cx + 30, h * 0.33f, 4, hairs[index % 4]);
  c.Line(cx - 14, h * 0.47f, cx + 14, h * 0.47f, 4, Rgb(140, 50, 50));
  // Gloves raised.
  GlovePicture(c, cx - 130, h * 0.42f, 80, trunk == kRed ? kBlue : kRed);
  GlovePicture(c, cx + 50, h * 0.42f, 80, trunk == kRed ? kBlue : kRed);
  char name[32];
  std::snprintf(name, sizeof name, "BOXER %d", index + 1);
  c.FillRoundRect(10, h - 46.0f, w - 10.0f, h - 8.0f, 10, Rgb(0, 0, 0, 170));
  c.FitText(name, 14, h - 44.0f, w - 14.0f, h - 10.0f, Face::kSansBold, 28, kGold);
  return c;
}

// --- Lamps drawn unlit into the screens -------------------------------------------------

struct LampMark {
  int sprite;
  int x, y;
};
// The sprite lamps of each screen at their places (their unlit look is the
// background's; lit, the game draws the sprite over it).
const std::vector<LampMark>& BottomLamps() {
  // Positions are screen pixels. Sprite 30 appears four times and sprite 9 once, and BaseScreen
  // leaves both out of its unlit lamps.
  static const std::vector<LampMark> lamps = {
      {3, 90, 321},    {7, 104, 411},   {6, 242, 473},   {5, 144, 593},   {4, 256, 650},
      {8, 1497, 159},  {30, 869, 792},  {30, 917, 792},  {30, 965, 792},  {30, 1013, 792},
      {9, 895, 764},   {112, 1509, 725}, {113, 1637, 725}, {114, 1765, 725}, {115, 1746, 568},
      {116, 1766, 448}, {117, 1762, 320}, {118, 1754, 177}, {119, 1746, 19}, {123, 1484, 608},
      {124, 1594, 0}};
  return lamps;
}
const std::vector<LampMark>& TopLamps() {
  // Built once, on first use. The fixed entries are followed by sprites 52-68 and 71-107 at their
  // GetArtPlacement positions, so those follow the placement table.
  static const std::vector<LampMark> lamps = [] {
    std::vector<LampMark> l = {{120, 1738, 899}, {121, 1738, 716}, {122, 1736, 467},
                               {125, 1775, 660}, {51, 137, 1019},  {69, 72, 39},
                               {70, 328, 35},    {128, 699, 504},  {128, 1085, 504},
                               {128, 699, 417},  {128, 1085, 417}, {126, 944, 352},
                               {127, 944, 541},  {108, 691, 268},  {109, 882, 274},
                               {110, 932, 274},  {111, 982, 274}};
    for (int i = 0; i < 17; ++i) {
      const ArtPlacement& p = GetArtPlacement(52 + i);
      l.push_back({52 + i, p.x, p.y});
    }
    for (int id = 71; id <= 107; ++id) {
      const ArtPlacement& p = GetArtPlacement(id);
      l.push_back({id, p.x, p.y});
    }
    return l;
  }();
  return lamps;
}

// The touch buttons 0-9 (their unlit look on the base screen).
const std::vector<LampMark>& GameButtons() {
  // Ten entries; sprite 32 appears twice, at x 511 and x 1260.
  static const std::vector<LampMark> buttons = {
      {43, 51, 924},   {42, 65, 62},    {31, 194, 924},  {35, 1435, 924}, {32, 511, 899},
      {33, 760, 899},  {34, 1010, 899}, {32, 1260, 899}, {41, 1577, 924}, {36, 1720, 899}};
  return buttons;
}

// Paints each sprite's full lit look and then dims it by brightness: kUnlit (0.32) for lamps and
// 0.45 for the game buttons.
void DrawUnlit(Canvas& screen, const std::vector<LampMark>& lamps, float brightness) {
  for (const LampMark& lamp : lamps) {
    const Canvas art = PaintSprite(lamp.sprite, "");
    screen.Draw(art.Dimmed(brightness), lamp.x, lamp.y);
  }
}

void Title(Canvas& c, const std::string& text, float cx, float baseline, int size) {
  // A shadow copy offset by 4 and 5 goes first, then the gold text. The outline is size/14, so a
  // size of 90 gets 6.
  c.OutlinedText(text, cx + 4, baseline + 5, Face::kSerifBold, size, kShadow, kShadow, size / 14,
                 Align::kCentre);
  c.OutlinedText(text, cx, baseline, Face::kSerifBold, size, kGold, Rgb(90, 30, 0), size / 14,
                 Align::kCentre);
}

// A boxing-ring backdrop: dark hall, spotlight, ropes.
void Hall(Canvas& c, Colour tint) {
  // A vertical gradient from 55% to 12% of the tint, under a faint white glow centred a little
  // above the middle.
  c.GradientRect(0, 0, c.width(), c.height(), Shade(tint, 0.55f), Shade(tint, 0.12f));
  c.RadialEllipse(c.width() / 2.0f, c.height() * 0.45f, c.width() * 0.55f, c.height() * 0.6f,
                  Rgb(255, 255, 255, 40), Rgb(255, 255, 255, 0));
}

// Three ropes evenly spaced from y0 to y1: red at y0, white halfway and blue at y1, each with a
// shadow 3 pixels lower.
void Ropes(Canvas& c, float y0, float y1) {
  const Colour ropes[3] = {kRed, kWhite, kBlue};
  for (int i = 0; i < 3; ++i) {
    const float y = y0 + (y1 - y0) * i / 2.0f;
    c.Line(0, y + 3, c.width(), y + 3, 10, Rgb(0, 0, 0, 100));
    c.Line(0, y, c.width(), y, 9, ropes[i]);
  }
}

// --- Screens ------------------------------------------------------------------------------

// The trail's woman holding up her card, lift 0 (at rest) to 1 (held high).
Canvas WomanPicture(float lift) {
  // Sized to sprite 8's placement. lift raises the hand from y 200 at rest to y 70 at 1, and the
  // card is placed relative to the hand.
  const ArtPlacement& p = GetArtPlacement(8);
  Canvas c(p.width, p.height);
  const float cx = p.width / 2.0f;
  const Colour skin = Rgb(235, 190, 150), dress = Rgb(210, 20, 90);
  // Legs, dress, arms, head.
  c.Line(cx - 18, 290, cx - 22, 385, 14, skin);
  c.Line(cx + 18, 290, cx + 22, 385, 14, skin);
  c.FillEllipse(cx - 26, 388, 16, 7, kBlack);
  c.FillEllipse(cx + 26, 388, 16, 7, kBlack);
  c.FillPolygon({{cx - 36, 120}, {cx + 36, 120}, {cx + 62, 300}, {cx - 62, 300}}, dress);
  c.Line(cx - 36, 130, cx - 58, 240, 12, skin);
  const float handX = cx + 70, handY = 200 - 130 * lift;
  c.Line(cx + 36, 130, handX, handY, 12, skin);
  c.FillEllipse(cx, 62, 46, 52, Rgb(90, 40, 10));  // hair
  c.FillEllipse(cx, 72, 30, 36, skin);
  c.FillEllipse(cx - 11, 68, 4, 3, kBlack);
  c.FillEllipse(cx + 11, 68, 4, 3, kBlack);
  c.Line(cx - 9, 88, cx + 9, 88, 4, Rgb(200, 30, 60));
  // The card she holds up.
  c.FillRoundRect(handX - 60, handY - 70, handX + 50, handY - 4, 10, kWhite);
  c.StrokeRoundRect(handX - 60, handY - 70, handX + 50, handY - 4, 10, 3, kRed);
  c.FitText("TRAIL", handX - 56, handY - 66, handX + 46, handY - 8, Face::kSansBold, 30, kRed);
  return c;
}

// Layers go in order: background, panels, trail, title, message window, reel surround, button
// deck, then the unlit lamps and buttons. The reel windows are cleared to transparent last, so
// nothing painted before can cover the reels. With withWoman false, the woman's unlit look is left
// out, as WomanFrame needs.
Canvas BaseScreen(bool withWoman = true) {
  Canvas c(1920, 1080);
  c.GradientRect(0, 0, 1920, 1080, Rgb(26, 36, 90), Rgb(6, 8, 26));
  // Side panels.
  Backing(c, 20, 150, 440, 820, Rgb(40, 50, 120));
  Backing(c, 1470, 0, 1910, 860, Rgb(60, 40, 100));
  // The trail path joining its steps.
  const int trail[8][2] = {{1509, 725}, {1637, 725}, {1765, 725}, {1746, 568},
                           {1766, 448}, {1762, 320}, {1754, 177}, {1746, 19}};
  // The trail points are the positions of trail lamps 112-119 in BottomLamps, and each step is
  // joined to the next.
  for (int i = 0; i + 1 < 8; ++i) {
    c.Line(trail[i][0] + 59.0f, trail[i][1] + 54.0f, trail[i + 1][0] + 59.0f, trail[i + 1][1] + 54.0f,
           14, Rgb(255, 220, 120, 90));
  }
  // The title heads the left panel, clear of the message display.
  Title(c, "KESTREL HOP", 230, 240, 50);
  // The message display's window between the top buttons: the game draws its
  // 16 cells of dots inside (722, 58)-(1196, 122).
  c.FillRoundRect(712, 48, 1206, 132, 10, Rgb(200, 160, 40));
  c.FillRoundRect(716, 52, 1202, 128, 8, Rgb(60, 60, 70));
  c.FillRect(722, 58, 1196, 122, Rgb(8, 8, 12));
  // Reel surround with the win line arrows.
  c.FillRoundRect(448, 143, 1470, 819, 22, Rgb(0, 0, 0, 160));
  c.GradientRect(452, 146, 1466, 816, Rgb(250, 210, 80), Rgb(150, 100, 20), 18);
  c.FillPolygon({{430, 456}, {458, 480}, {430, 504}}, kRed);
  c.FillPolygon({{1490, 456}, {1462, 480}, {1490, 504}}, kRed);
  // Button deck.
  c.GradientRect(0, 870, 1920, 1080, Rgb(40, 40, 50), Rgb(10, 10, 14));
  c.Line(0, 870, 1920, 870, 4, kGold);
  c.FitText("INSERT CREDIT HERE", 150, 1050, 450, 1078, Face::kSans, 18, Rgb(200, 200, 200));
  // Lamps over the reels (gloves, HELD) are drawn only when lit.
  std::vector<LampMark> lamps;
  // The gloves (30) and HELD (9) are left out, and so is the woman (8) when withWoman is false.
  for (const LampMark& lamp : BottomLamps()) {
    if (lamp.sprite != 30 && lamp.sprite != 9 && (withWoman || lamp.sprite != 8)) lamps.push_back(lamp);
  }
  DrawUnlit(c, lamps, kUnlit);
  DrawUnlit(c, GameButtons(), 0.45f);
  // The reels show through their windows.
  for (int reel = 0; reel < 4; ++reel) {
    const ArtRect r = MainReelWindow(reel);
    c.SetRect(r.left, r.top, r.right, r.bottom, Colour{0, 0, 0, 0});
  }
  return c;
}

// Four columns 238 wide, at a pitch of 250 from x 4. t is 0 at mid-height and 1 at the top and
// bottom, and it is squared, so the middle stays light. A quarter of the way down, t is 0.5 and
// the mix is 0.25.
Canvas ReelBackground(int w, int h) {
  Canvas c(w, h, Rgb(30, 30, 30));
  for (int reel = 0; reel < 4; ++reel) {
    const float x0 = 4.0f + 250.0f * reel, x1 = x0 + 238.0f;
    for (int y = 0; y < h; ++y) {
      const float t = std::fabs((y + 0.5f) / h - 0.5f) * 2.0f;
      const Colour row = Mix(Rgb(252, 250, 240), Rgb(150, 145, 135), t * t);
      c.FillRect(x0, static_cast<float>(y), x1, y + 1.0f, row);
    }
  }
  return c;
}

// The lamps go in before the hi-lo window is cleared, so the window stays transparent even where a
// lamp overlaps it.
Canvas FeatureScreen() {
  Canvas c(1920, 1080);
  Hall(c, Rgb(110, 20, 40));
  // Cash ladder column, board, feature ladder column.
  Backing(c, 55, 20, 560, 1075, Rgb(50, 30, 70));
  Backing(c, 1380, 10, 1730, 1030, Rgb(30, 50, 80));
  // The ring of the board and its centre.
  c.FillRoundRect(535, 135, 1380, 985, 30, Rgb(0, 0, 0, 120));
  c.GradientRect(540, 140, 1375, 980, Rgb(90, 30, 40), Rgb(40, 10, 20), 26);
  c.GradientRect(680, 268, 1250, 846, Rgb(30, 60, 120), Rgb(10, 20, 50), 18);
  Title(c, "KESTREL HOP", 960, 110, 80);
  // Hi-lo reel frame; the reel shows through the window.
  const ArtRect hilo = HiloReelWindow();
  c.FillRoundRect(hilo.left - 12.0f, hilo.top - 12.0f, hilo.right + 12.0f, hilo.bottom + 12.0f, 12,
                  kGold);
  c.FitText("WIN SPINS", 722, 800, 902, 836, Face::kSansBold, 26, kWhite, kBlack, 2);
  c.FitText("NUDGES", 1014, 800, 1194, 836, Face::kSansBold, 26, kWhite, kBlack, 2);
  DrawUnlit(c, TopLamps(), kUnlit);
  c.SetRect(hilo.left, hilo.top, hilo.right, hilo.bottom, Colour{0, 0, 0, 0});
  return c;
}

// The baseline of a line of the dashboard's meter font drawn with its cells'
// bottom at y.
float MeterFontBaseline(float cellBottom) {
  // Finds the dashboard's meter font in kBffFonts by its path and returns cellBottom less that
  // font's descent. Without the entry, the program exits with status 1.
  for (const BffFontEntry& font : kBffFonts) {
    if (std::string(font.path) == "Graphics\\Fonts\\DS-Digital52.bff") {
      return cellBottom - static_cast<float>(Metrics(ToFace(font.face), font.size).descent);
    }
  }
  std::fprintf(stderr, "datagen: no meter font in the font table\n");
  std::exit(1);
}

Canvas HelpScreen() {
  Canvas c(1920, 1080);
  c.GradientRect(0, 0, 1920, 1080, Rgb(20, 40, 100), Rgb(5, 10, 30));
  Title(c, "HOW TO PLAY", 960, 120, 90);
  const char* const lines[] = {
      "Line up three or four matching symbols on the centre line to win.",
      "Trail marks on the reels move you along the trail to the board game.",
      "On the board, spin the dice reel to walk the ring: collect cash, features,",
      "nudges, win spins and belts. Four belts win the VOVUR ODORE.",
      "HOLD reels when offered, NUDGE when the nudges light.",
  };
  float y = 230;
  for (const char* line : lines) {
    c.Text(line, 960, y, Face::kSans, 38, kWhite, Align::kCentre);
    y += 62;
  }
  // Symbols 1-9 are spaced 190 apart and centred on 960, so symbol 1 sits at x 200 and symbol 9 at
  // x 1720.
  for (int s = 1; s <= 9; ++s) {
    const float cx = 960 + (s - 5) * 190.0f;
    c.FillRoundRect(cx - 85, 560, cx + 85, 760, 16, Rgb(250, 250, 245));
    const Canvas symbol = SymbolPicture(s, 160, 176);
    c.Draw(symbol, static_cast<int>(cx - 80), 572);
  }
  // The game writes the top prize's pounds from (762, 829) and the return to
  // player from (1382, 979) with the dashboard's meter font, 829 and 979
  // being the bottoms of its cells: the labels stand on the digits' baseline.
  const float topPrizeBaseline = MeterFontBaseline(829);
  const float rtpBaseline = MeterFontBaseline(979);
  c.Text("TOP PRIZE \xA3", 752, topPrizeBaseline, Face::kSansBold, 52, kGold, Align::kRight);
  c.Text("RETURN TO PLAYER", 1372, rtpBaseline, Face::kSansBold, 44, kGold, Align::kRight);
  c.Text("%", 1470, rtpBaseline, Face::kSansBold, 52, kGold);
  c.Text("TOUCH THE SCREEN TO RETURN TO THE GAME", 960, 1060, Face::kSans, 28,
         Rgb(200, 200, 220), Align::kCentre);
  return c;
}

// The panel is 720 high whatever h is, with nine striped rows 60 high from y 150. The CLOSE button
// is drawn at fixed menu coordinates.
Canvas DemoMenu(int w, int h) {
  Canvas c(w, h);
  Panel(c, 0, 0, w, 720, 24, Rgb(60, 60, 70), 5);
  c.FitText("DEMO OPTIONS", 20, 40, w - 20.0f, 120, Face::kSansBold, 56, kGold, kBlack, 3);
  for (int i = 0; i < 9; ++i) {
    const float top = 150.0f + 60.0f * i;
    c.FillRect(22, top + 2, 647, top + 58, i % 2 ? Rgb(40, 40, 60) : Rgb(55, 55, 80));
  }
  // The CLOSE area of the menu (touch area 19).
  const float x0 = 1383 - 1145, y0 = 774;
  const Canvas close = Button(214, 62, "CLOSE", Rgb(170, 30, 30));
  c.Draw(close, static_cast<int>(x0), static_cast<int>(y0));
  return c;
}

// stake picks the label and which ring-square ids are drawn. variant turns the red hall and outer
// rope blue.
Canvas PrizeFightBackground(int stake, bool variant) {
  Canvas c(1920, 1080);
  Hall(c, variant ? Rgb(30, 40, 120) : Rgb(120, 30, 30));
  // The ring canvas and its ropes round the board.
  c.FillEllipse(880, 540, 520, 520, Rgb(0, 0, 0, 110));
  c.RadialEllipse(880, 540, 505, 505, Rgb(230, 225, 210), Rgb(170, 160, 140));
  c.StrokeEllipse(880, 540, 505, 505, 10, variant ? kBlue : kRed);
  c.StrokeEllipse(880, 540, 490, 490, 6, kWhite);
  Title(c, "VOVUR", 1660, 430, 90);
  Title(c, "ODORE", 1660, 540, 90);
  char stakeText[32];
  std::snprintf(stakeText, sizeof stakeText, "%s STAKE", kStakeNames[stake]);
  c.FitText(stakeText, 1420, 590, 1900, 650, Face::kSansBold, 44, kWhite, kBlack, 2);
  // Squares of this stake, unlit.
  for (int id = 172 + 67 * stake; id < 172 + 67 * (stake + 1) && id <= 438; ++id) {
    int s = 0, ring = 0, square = 0, centre = 0;
    RingSquareOf(id, &s, &ring, &square, &centre);
    if (ring == 3 && centre != 0) continue;
    const ArtPlacement& p = GetArtPlacement(id);
    c.Draw(RingSquarePicture(id, p.width, p.height).Dimmed(0.4f), p.x, p.y);
  }
  // The alpha display and the dice reel's window.
  c.FillRoundRect(70, 936, 549, 1011, 10, Rgb(60, 60, 60));
  c.FillRoundRect(76, 942, 543, 1005, 8, Rgb(5, 5, 5));
  const ArtRect dice = DiceReelWindow();
  c.FillRoundRect(dice.left - 14.0f, dice.top - 14.0f, dice.right + 14.0f, dice.bottom + 14.0f, 14, kGold);
  c.FitText("DICE", dice.left, dice.top - 70.0f, dice.right, dice.top - 20.0f, Face::kSansBold, 40,
            kWhite, kBlack, 2);
  // Cleared last, so the gold frame filled behind it does not hide the dice reel.
  c.SetRect(dice.left, dice.top, dice.right, dice.bottom, Colour{0, 0, 0, 0});
  return c;
}

Canvas PickBoxerBackground() {
  Canvas c(1920, 1080);
  Hall(c, Rgb(140, 30, 30));
  Ropes(c, 60, 180);
  Title(c, "PICK A BOXER", 960, 140, 90);
  // Ten frames, five to a row, centred at x 320 to 1600 with the rows at y 400 and 724, each 272
  // by 302.
  for (int slot = 0; slot < 10; ++slot) {
    const float cx = 320.0f + 320 * (slot % 5), cy = slot < 5 ? 400.0f : 724.0f;
    c.FillRoundRect(cx - 136, cy - 151, cx + 136, cy + 151, 22, Rgb(0, 0, 0, 120));
    c.StrokeRoundRect(cx - 136, cy - 151, cx + 136, cy + 151, 22, 4, Rgb(255, 220, 120, 140));
  }
  c.GradientRect(0, 880, 1920, 1080, Rgb(30, 10, 10), Rgb(10, 0, 0));
  return c;
}

Canvas PunchPickBackground() {
  Canvas c(1920, 1080);
  Hall(c, Rgb(30, 90, 60));
  Title(c, "KESTREL HOP", 960, 110, 84);
  const int targets[10][2] = {{225, 171}, {508, 189}, {761, 198}, {1014, 189}, {1276, 171},
                              {225, 487}, {508, 507}, {761, 516}, {1014, 509}, {1276, 490}};
  // The shadows behind the ten targets take their size from the speedball sprite 161, grown by 6
  // pixels on each side.
  const ArtPlacement& ball = GetArtPlacement(161);
  for (const auto& t : targets) {
    c.FillRoundRect(t[0] - 6.0f, t[1] - 6.0f, t[0] + ball.width + 6.0f, t[1] + ball.height + 6.0f, 18,
                    Rgb(0, 0, 0, 110));
  }
  Backing(c, 1580, 150, 1880, 820, Rgb(40, 70, 50));
  TextBlock(c, "PUNCH A\nSPEEDBALL\nTO REVEAL\nA PRIZE", 1590, 200, 1870, 780, Face::kSansBold, 44,
            kWhite, kBlack, 2);
  c.GradientRect(0, 880, 1920, 1080, Rgb(10, 30, 20), Rgb(0, 10, 5));
  return c;
}

// With top true it draws the red hall and "GET READY TO PLAY"; otherwise the blue hall and
// "LOADING...".
Canvas LoadingScreen(bool top) {
  Canvas c(1920, 1080);
  Hall(c, top ? Rgb(120, 30, 40) : Rgb(30, 50, 140));
  Ropes(c, top ? 760 : 820, top ? 900 : 960);
  Title(c, "KESTREL HOP", 960, 470, 150);
  GlovePicture(c, 40, 250, 260);
  GlovePicture(c, 1620, 250, 260, kBlue);
  c.OutlinedText(top ? "GET READY TO PLAY" : "LOADING...", 960, 640, Face::kSansBold, 72, kWhite,
                 kBlack, 4, Align::kCentre);
  return c;
}

Canvas Belt(int w, int h) {
  Canvas c(w, h);
  c.FillRoundRect(0, h * 0.3f, w, h * 0.7f, h * 0.15f, Rgb(110, 60, 20));
  c.Line(0, h * 0.36f, w, h * 0.36f, 2, Rgb(200, 150, 60));
  c.Line(0, h * 0.64f, w, h * 0.64f, 2, Rgb(200, 150, 60));
  c.RadialEllipse(w / 2.0f, h / 2.0f, w * 0.28f, h * 0.46f, Rgb(255, 240, 150), Rgb(200, 140, 20));
  c.StrokeEllipse(w / 2.0f, h / 2.0f, w * 0.28f, h * 0.46f, 3, Rgb(140, 90, 0));
  c.FitText("BELT", w * 0.3f, h * 0.25f, w * 0.7f, h * 0.75f, Face::kSansBold, 24, Rgb(110, 60, 0));
  return c;
}

// The same curve as the board's heart square, scaled by w/34 so it fills about 94% of the width.
// An empty label leaves the heart plain.
Canvas Heart(int w, int h, const std::string& label) {
  Canvas c(w, h);
  std::vector<Point> heart;
  for (int i = 0; i < 48; ++i) {
    const float t = 2 * kPi * i / 48.0f;
    const float x = 16 * std::pow(std::sin(t), 3.0f);
    const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    heart.push_back({w / 2.0f + x * w / 34.0f, h / 2.0f - y * h / 34.0f});
  }
  c.FillPolygon(heart, Rgb(230, 30, 60));
  if (!label.empty()) c.FitText(label, 0, 0, w, h, Face::kSansBold, 20, kWhite);
  return c;
}

// The trail's chevrons; the bottom screen's three keep to the right of the
// TAKE FEATURE button, which the game draws over their picture's left part.
Canvas Arrows(int w, int h, bool small) {
  // The small one (sprite 125) draws one chevron 90% high; the other draws three, each 28% high,
  // starting at 5%, 35% and 65% of the height. For the big one, x0 moves right to 4 pixels past
  // sprite 38's right edge, measured in sprite 124's coordinates.
  Canvas c(w, h);
  const int count = small ? 1 : 3;
  float x0 = w * 0.05f;
  if (!small) {
    const ArtPlacement& arrows = GetArtPlacement(124);
    const ArtPlacement& button = GetArtPlacement(38);
    x0 = std::max(x0, static_cast<float>(button.x + button.width - arrows.x + 4));
  }
  const float x1 = w * 0.95f;
  for (int i = 0; i < count; ++i) {
    const float y0 = h * (0.05f + 0.3f * i), y1 = y0 + h * (small ? 0.9f : 0.28f);
    c.FillPolygon({{(x0 + x1) / 2.0f, y0}, {x1, y1}, {x0, y1}}, Rgb(255, 210, 60));
  }
  return c;
}

}  // namespace

// --- Clips -----------------------------------------------------------------------------

Canvas WomanFrame(int frame, int frameCount) {
  // The clip plays over the base screen while the woman's lamp is off, and
  // that lamp's unlit look (her, dim, with the card at rest) is painted into
  // the screen: each frame covers it with the screen as it is without her,
  // so no second card shows while she lifts hers.
  const ArtPlacement& p = GetArtPlacement(8);
  // Both statics are built on the first call and reused for every later frame.
  static const Canvas backdrop = BaseScreen(false).Crop(p.x, p.y, p.width, p.height);
  static const Canvas atRest = WomanPicture(0);
  Canvas c(p.width, p.height);
  // Wherever the fourth byte of an at-rest pixel is non-zero, all four bytes of that pixel are
  // copied from the backdrop. The moving picture is then drawn over the result.
  for (size_t i = 3; i < c.pixels().size(); i += 4) {
    if (atRest.pixels()[i] == 0) continue;
    for (size_t k = i - 3; k <= i; ++k) c.pixels()[k] = backdrop.pixels()[k];
  }
  // The first and last frames give lift 0 and the middle one 1: of 5 frames, frame 2 has t 0.5 and
  // lift sin(pi/2) = 1. A single frame stays at rest.
  const float t = frameCount > 1 ? static_cast<float>(frame) / (frameCount - 1) : 0.0f;
  c.Draw(WomanPicture(std::sin(t * kPi)), 0, 0);  // the card goes up and comes down
  return c;
}

// The bag hangs as a pendulum from (cx, 44) with a length of 150. The swing is
// 0.6*sin(4*pi*t)*(1-t) radians: two full swings that shrink to nothing at the last frame. Frame 0
// is the still bag used for sprite 161.
Canvas SpeedBallFrame(int frame, int frameCount) {
  const ArtPlacement& p = GetArtPlacement(161);
  Canvas c(p.width, p.height);
  const float t = frameCount > 1 ? static_cast<float>(frame) / (frameCount - 1) : 0.0f;
  // The bag swings after the punch and settles.
  const float swing = std::sin(t * kPi * 4.0f) * (1.0f - t) * 0.6f;
  const float cx = p.width / 2.0f;
  c.FillRoundRect(0, 0, p.width, 30, 6, Rgb(120, 70, 30));
  c.FillRoundRect(cx - 30, 26, cx + 30, 44, 4, Rgb(80, 80, 90));
  const float len = 150;
  const float bx = cx + len * std::sin(swing), by = 44 + len * std::cos(swing);
  c.Line(cx, 44, bx, by - 60, 6, Rgb(60, 40, 20));
  c.FillEllipse(bx + 4, by + 6, 56, 74, Rgb(0, 0, 0, 90));
  c.RadialEllipse(bx, by, 56, 74, Rgb(240, 90, 70), Rgb(140, 20, 10));
  c.FillEllipse(bx - 18, by - 28, 14, 20, Rgb(255, 255, 255, 110));
  // The star and "POW!" show from frame 1 while t is under 0.45, shrinking as t grows.
  if (frame > 0 && t < 0.45f) {
    c.Star(bx + 40, by - 10, 70 * (1.0f - t), 30 * (1.0f - t), 10, t, Rgb(255, 220, 0, 230));
    c.FitText("POW!", bx - 20, by - 50, bx + 100, by + 30, Face::kSansBold, 40, kRed);
  }
  c.FitText("SPEEDBALL", 4, p.height - 40.0f, p.width - 4.0f, p.height - 4.0f, Face::kSansBold, 28,
            kGold, kBlack, 2);
  return c;
}

// --- Sprites by id ------------------------------------------------------------------------

Canvas PaintSprite(int id, const std::string& sourceName) {
  (void)sourceName;
  // The size comes from the id's placement, and sourceName is not used. The switch is tried first,
  // then the id ranges below it. An id covered by neither exits with status 1, so each id asked
  // for must be listed in one of them.
  const ArtPlacement& p = GetArtPlacement(id);
  const int w = p.width, h = p.height;
  char text[64];
  switch (id) {
    case 0: return BaseScreen();
    case 1: return ReelBackground(w, h);
    case 2: return FeatureScreen();
    case 3: return Sign(w, h, "NUDGES", Rgb(240, 130, 20));
    case 4: case 5: case 6: case 7: {
      // Sprites 4-7 read 1 to 4 nudges.
      const int n = id - 3;
      Canvas c(w, h);
      Panel(c, 0, 0, w, h, h / 2.0f, Rgb(240, 130, 20), 3);
      std::snprintf(text, sizeof text, "%d\n%s", n, n == 1 ? "NUDGE" : "NUDGES");
      TextBlock(c, text, 4, 2, w - 4.0f, h - 2.0f, Face::kSansBold, 40, kWhite, kBlack, 2);
      return c;
    }
    case 8: return WomanPicture(0);
    case 9: return HeldSign(w, h);
    // Ids 10-18 give symbols 1-9, 19-24 die faces 1-6, and 25-28 badges reading 1-4.
    case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 18:
      return SymbolPicture(id - 9, w, h);
    case 19: case 20: case 21: case 22: case 23: case 24: return DiePicture(id - 18, w, h);
    case 25: case 26: case 27: case 28:
      std::snprintf(text, sizeof text, "%d", id - 24);
      return Badge(w, h, text, Rgb(250, 210, 30));
    case 29: {
      // A white badge with no text, with a glove drawn in the square around its disc.
      Canvas c = Badge(w, h, "", Rgb(250, 250, 250));
      const auto [cx, cy, r] = BadgeDisc(w, h);
      GlovePicture(c, cx - r, cy - r, 2 * r);
      return c;
    }
    case 30: return GloveLamp(w, h);
    case 31: return Button(w, h, "COLLECT", kGreen);
    case 32: return Button(w, h, "HOLD", Rgb(230, 110, 20));
    case 33: return Button(w, h, "HOLD\nHI", Rgb(230, 110, 20));
    case 34: return Button(w, h, "HOLD\nLO", Rgb(230, 110, 20));
    case 35: {
      // The stake meter is written into the dark window by the game.
      Canvas c = Button(w, h, "", Rgb(230, 190, 20));
      c.FillRoundRect(14, 12, w - 14.0f, 62, 8, Rgb(15, 15, 15));
      c.FitText("STAKE", 8, 70, w - 8.0f, h - 10.0f, Face::kSansBold, 30, kBlack);
      return c;
    }
    case 36: case 163: return Button(w, h, "START", Rgb(30, 190, 60));
    case 37: return Button(w, h, "TAKE\nCASH", Rgb(140, 50, 190));
    case 38: return Button(w, h, "TAKE\nFEATURE", Rgb(140, 50, 190));
    case 39: return Button(w, h, "TAKE\nNUDGES", Rgb(140, 50, 190));
    case 40: return Button(w, h, "TAKE\nWIN SPINS", Rgb(140, 50, 190));
    case 41: return Button(w, h, "TRANSFER", Rgb(20, 160, 190));
    case 42: return Button(w, h, "HELP", kBlue);
    case 43: return Button(w, h, "EXIT", Rgb(120, 120, 130));
    case 46: return DemoMenu(w, h);
    case 47: return Sign(w, h, "INSERT CREDIT", kRed);
    case 48: return HelpScreen();
    case 49: {
      Canvas c(w, h);
      Panel(c, 0, 0, w, h, 30, Rgb(20, 140, 170), 5);
      TextBlock(c, "TRANSFER TO CREDIT\nTOUCH TRANSFER TO MOVE\nYOUR BANK TO CREDIT", 20, 20,
                w - 20.0f, h - 20.0f, Face::kSansBold, 48, kWhite, kBlack, 2);
      return c;
    }
    case 50: return Sign(w, h, "COLLECT OR TRANSFER", Rgb(20, 140, 60));
    case 51: return Sign(w, h, "LOSE", Rgb(170, 20, 20));
    case 69: {
      // The cash ladder's top rung: the pay table's top amount is drawn over
      // its right part, so the label keeps to the left, as the symbols of
      // the rungs below do.
      Canvas c(w, h);
      const Colour gold = Rgb(230, 170, 10);
      c.FillRoundRect(0, 0, w, h, h * 0.25f, Shade(gold, 0.3f));
      c.GradientRect(3, 3, w - 3.0f, h - 3.0f, Shade(gold, 1.4f), gold, h * 0.22f);
      TextBlock(c, "JACK\nPOT", 6, 3, 72, h - 3.0f, Face::kSansBold, 26, kWhite, Rgb(0, 0, 0, 220), 1);
      return c;
    }
    case 106: return Sign(w, h, "JACKPOT", Rgb(230, 170, 10));
    case 70: {
      // The pay table's top amount ends 7 pixels into this picture, on the
      // JACKPOT rung that reaches under it: the sign keeps to the right.
      Canvas c(w, h);
      // The sign is drawn kCashTrailInset pixels in and that much narrower, leaving the strip at
      // its left transparent.
      c.Draw(Sign(w - kCashTrailInset, h, "CASH TRAIL", Rgb(30, 150, 70)), kCashTrailInset, 0);
      return c;
    }
    case 107: return Sign(w, h, "FEATURES", Rgb(40, 90, 200));
    case 108: {
      Canvas c(w, h);
      Panel(c, 0, 0, w, h, 14, Rgb(60, 60, 70), 3);
      c.FitText("LIVES", 8, 6, 180, h - 6.0f, Face::kSansBold, 34, kWhite, kBlack, 2);
      for (int i = 0; i < 3; ++i) {
        // Three dark discs, 50 apart from x 214, to the right of the LIVES label.
        c.FillEllipse(191 + 50.0f * i + 23, 29, 22, 22, Rgb(20, 20, 20));
      }
      return c;
    }
    case 109: case 110: case 111:
      std::snprintf(text, sizeof text, "%d", id - 108);
      return Heart(w, h, text);
    case 123: return Sign(w, h, "TRAIL HELD", Rgb(200, 40, 160));
    case 124: case 125: return Arrows(w, h, id == 125);
    case 126: case 127: {
      Canvas c(w, h);
      // Sprite 126 is a green HI and 127 a red LO.
      c.FillRoundRect(0, 0, w, h, 4, id == 126 ? kGreen : kRed);
      c.FitText(id == 126 ? "HI" : "LO", 0, 0, w, h, Face::kSansBold, 14, kWhite);
      return c;
    }
    case 128: return Belt(w, h);
    case 129: return PickBoxerBackground();
    case 130: return Button(w, h, "LEAVE IT", kRed);
    case 131: return Button(w, h, "TAKE IT", kGreen);
    case 132: return Sign(w, h, "PICK A BOXER", Rgb(200, 30, 30));
    case 133: {
      Canvas c(w, h);
      Panel(c, 0, 0, w, h, 24, Rgb(60, 60, 70), 5);
      c.FillRoundRect(16, 36, w - 16.0f, h - 12.0f, 14, Rgb(10, 10, 10));
      c.FitText("TOTAL WIN", 16, 4, w - 16.0f, 34, Face::kSansBold, 26, kGold);
      return c;
    }
    case 149: return PunchPickBackground();
    case 160: return Sign(w, h, "PICK A SPEEDBALL", Rgb(30, 150, 90));
    case 161: return SpeedBallFrame(0, 2);
    case 162: return Button(w, h, "CONTINUE", kGreen);
    case 164: return Button(w, h, "STOP", kRed);
    default: break;
  }
  // Ids 52-60 show three of symbols 1-9, and 61-68 four of symbols 1-8, so id 61 gives four
  // cherries. The symbols sit on white discs at x 18, 42, 66 and 90.
  if (id >= 52 && id <= 68) {
    // Cash ladder rungs: three or four of a symbol. The pay table's amount
    // of the rung is drawn right-aligned 42 pixels short of its right end,
    // so the symbols keep to the left, clear of the widest amount.
    const int count = id <= 60 ? 3 : 4;
    const int symbol = (id <= 60 ? id - 52 : id - 61) + 1;
    Canvas c(w, h);
    Panel(c, 0, 0, w, h, h / 2.0f, Rgb(120, 40, 160), 3);
    for (int i = 0; i < count; ++i) {
      const float cx = 18.0f + 24.0f * i;
      c.FillEllipse(cx, h / 2.0f, 12, 12, Rgb(250, 250, 245));
      PaintSymbol(c, symbol, cx, h / 2.0f, 22);
    }
    return c;
  }
  if (id >= 71 && id <= 94) return BoardSquarePicture(id - 71, w, h);
  // Ids 95-105 index the eleven feature names in order.
  if (id >= 95 && id <= 105) {
    static const char* const kFeatures[11] = {"3 OF A\nKIND",   "MONEY\nBELT",   "DUCK &\nWEAVE",
                                              "REEL\nROULETTE", "HILO\nCASH",    "SKILL\nSTOPPER",
                                              "STICK &\nMOVE",  "PICK A\nBOXER", "TURBO\nWIN",
                                              "4 OF A\nKIND",   "GARVON\nGREED"};
    Canvas c(w, h);
    Panel(c, 0, 0, w, h, 12, Rgb(40, 110, 220), 3);
    TextBlock(c, kFeatures[id - 95], 4, 2, w - 4.0f, h - 2.0f, Face::kSansBold, 30, kWhite, kBlack, 2);
    return c;
  }
  // Trail steps 112-122 are numbered 1 to 11.
  if (id >= 112 && id <= 122) {
    Canvas c(w, h);
    Panel(c, 0, 0, w, h, 18, Rgb(240, 180, 20), 4);
    std::snprintf(text, sizeof text, "%d", id - 111);
    TextBlock(c, text, 4, 4, w - 4.0f, h * 0.7f, Face::kSansBold, 60, kWhite, Rgb(120, 60, 0), 3);
    c.FitText("TRAIL", 4, h * 0.68f, w - 4.0f, h - 6.0f, Face::kSansBold, 22, Rgb(90, 40, 0));
    return c;
  }
  if (id >= 134 && id <= 148) return BoxerPortrait(id - 134, w, h);
  // Ids 150-159 read 1 to 10 picks left.
  if (id >= 150 && id <= 159) {
    const int n = id - 149;
    std::snprintf(text, sizeof text, "%d %s LEFT", n, n == 1 ? "PICK" : "PICKS");
    return Sign(w, h, text, Rgb(30, 150, 90));
  }
  // Ids 165-171 give stake (id-165)/2, with odd offsets as the variant: 168 is stake 1's variant
  // and 171 is stake 3 plain.
  if (id >= 165 && id <= 171) return PrizeFightBackground((id - 165) / 2, (id - 165) % 2 == 1);
  if (id >= 172 && id <= 438) return RingSquarePicture(id, w, h);
  std::fprintf(stderr, "datagen: no art for sprite %d\n", id);
  std::exit(1);
}

// Matches four paths exactly, backslashes included; any other path exits with status 1. The two
// buttons take their sizes from placements 44 and 45.
Canvas PaintFilePicture(const std::string& gamePath) {
  if (gamePath == "Graphics\\Loading\\BottomScreenLoading.png") return LoadingScreen(false);
  if (gamePath == "Graphics\\Loading\\TopScreenLoading.png") return LoadingScreen(true);
  if (gamePath == "Graphics\\MainScreens\\Simulate.png") {
    const ArtPlacement& p = GetArtPlacement(44);
    return Button(p.width, p.height, "SIMULATE", kBlue);
  }
  if (gamePath == "Graphics\\MainScreens\\PlayGame.png") {
    const ArtPlacement& p = GetArtPlacement(45);
    return Button(p.width, p.height, "PLAY\nGAME", kGreen);
  }
  std::fprintf(stderr, "datagen: no art for %s\n", gamePath.c_str());
  std::exit(1);
}

}  // namespace datagen
