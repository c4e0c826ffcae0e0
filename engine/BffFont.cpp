// Bitmap fonts: the ".bff" reader and checker, and the pixel-exact text
// pass that draws with them.
#include "engine/BffFont.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "platform/HostPath.h"

namespace {

// Assembles four bytes with the least significant byte first, so bytes 0x10, 0, 0, 0 give 16. The
// value is built unsigned so nothing shifts into the sign bit. The final cast lets a header field
// with its top bit set come out negative, and ParseBffFile rejects any negative size.
int32_t ReadInt32(const uint8_t* p) {
  uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return static_cast<int32_t>(v);
}

// At most 255 characters of a text are drawn or measured.
size_t UsedLength(const char* text) {
  // A null text counts as empty, so GetTextWidth returns 0 and DrawText draws nothing for it.
  if (!text) return 0;
  size_t n = 0;
  while (n < static_cast<size_t>(kBffMaxTextLength) && text[n]) ++n;
  return n;
}

}  // namespace

bool ParseBffFile(const uint8_t* data, size_t size, BffFileInfo& out) {
  // Clearing out first means every false return leaves a zeroed info with null pixels, never
  // half-filled fields.
  out = BffFileInfo{};
  if (!data || size < static_cast<size_t>(kBffHeaderSize)) return false;
  // The two magic bytes must match before any other field is read.
  if (data[0] != 0xBF || data[1] != 0xF2) return false;
  int width = ReadInt32(data + 2);
  int height = ReadInt32(data + 6);
  int cellWidth = ReadInt32(data + 10);
  int cellHeight = ReadInt32(data + 14);
  int bits = data[18];
  if (bits != 8 && bits != 24 && bits != 32) return false;
  // A grid needs whole positive sizes with at least one cell; anything else
  // would divide by zero or run loops and allocations from a bad header.
  if (width <= 0 || height <= 0 || cellWidth <= 0 || cellHeight <= 0) return false;
  // A cell wider or taller than the picture would give zero columns or rows in TakeMetrics.
  // Rejecting it here means every accepted font has at least one whole cell.
  if (cellWidth > width || cellHeight > height) return false;
  uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  // Every pixel takes at least one byte, so more pixels than file bytes cannot be valid. This
  // early bound also keeps the multiply on the next line from overflowing, since width times
  // height alone can reach about 2^62.
  if (pixels > size) return false;
  uint64_t pixelBytes = pixels * static_cast<uint64_t>(bits / 8);
  // The file must be exactly the header plus the pixels. A 256x256 24-bit picture needs 276 +
  // 196608 = 196884 bytes, and one byte more or less fails.
  if (static_cast<uint64_t>(kBffHeaderSize) + pixelBytes != size) return false;

  out.imageWidth = width;
  out.imageHeight = height;
  out.cellWidth = cellWidth;
  out.cellHeight = cellHeight;
  out.bitsPerPixel = bits;
  // The byte is read as signed. A byte above 127 gives a negative first character, so in DrawText
  // every character code lands at or after it.
  out.firstCharacter = static_cast<int8_t>(data[19]);
  std::memcpy(out.widths, data + 20, 256);
  // pixels borrows the caller's buffer and stays valid only while that buffer lives. Load
  // therefore uploads the texture before its string goes out of scope.
  out.pixels = data + kBffHeaderSize;
  out.pixelBytes = static_cast<size_t>(pixelBytes);
  return true;
}

BffFont::BffFont(const char* path) { Load(path); }

// A font whose Load failed still has texture 0, so only the log line is written.
BffFont::~BffFont() {
  if (texture) {
    glDeleteTextures(1, &texture);
    texture = 0;
  } else {
    TracePrintf("No Texture loaded!\n");
  }
}

// columns is the number of whole cells in a picture row: a 256-wide picture with 16-wide cells
// gives 16. uStep and vStep are one cell's share of the texture, here 16/256 = 0.0625.
void BffFont::TakeMetrics(const BffFileInfo& info) {
  cellWidth = info.cellWidth;
  cellHeight = info.cellHeight;
  firstCharacter = info.firstCharacter;
  columns = info.imageWidth / info.cellWidth;
  lineHeight = info.cellHeight;
  uStep = static_cast<float>(info.cellWidth) / static_cast<float>(info.imageWidth);
  vStep = static_cast<float>(info.cellHeight) / static_cast<float>(info.imageHeight);
  // Records the pixel format for DrawText's blend switch: 1 for 8-bit, 2 for 24-bit and 4 for
  // 32-bit.
  blendKind = info.bitsPerPixel == 8 ? 1 : info.bitsPerPixel == 24 ? 2 : 4;
  for (int i = 0; i < 256; ++i) {
    // Advances are scaled once here by the design-to-window x factor and truncated: with
    // WindowScaleX 0.5, a width of 15 becomes 7. Cell sizes are instead scaled on each draw.
    if (WindowSizeDiffers)
      widths[i] = static_cast<int8_t>(static_cast<int>(info.widths[i] * WindowScaleX));
    else
      widths[i] = info.widths[i];
  }
}

bool BffFont::Load(const char* path) {
  std::string bytes;
  // The path is mapped to a host path before reading. A null path is logged as "(null)".
  if (!path || !ReadDataFile(platform::HostPath(path), bytes, kFontFileLimit)) {
    TracePrintf("Failed to open Font %s\n", path ? path : "(null)");
    return false;
  }

  BffFileInfo info;
  if (!ParseBffFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), info)) {
    TracePrintf("Invalid Font file %s\n", path);
    return false;
  }
  // Metrics are taken only after the file has passed every check, so a bad file leaves an already
  // loaded font unchanged.
  TakeMetrics(info);

  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // Nearest filtering and edge clamping keep each glyph's texels exact, with no bleed from
  // neighbouring cells.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // 8-bit pictures upload as luminance, 24-bit as RGB and 32-bit as RGBA. The same enum also
  // serves as the internal format.
  GLenum format = info.bitsPerPixel == 8 ? GL_LUMINANCE : info.bitsPerPixel == 24 ? GL_RGB : GL_RGBA;
  // Rows are tightly packed whatever their width.
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  // A 24-bit row 5 pixels wide is 15 bytes. The default alignment of 4 would read such rows as 16
  // bytes apart. The old setting is restored right after the upload.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), info.imageWidth, info.imageHeight, 0,
               format, GL_UNSIGNED_BYTE, info.pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  // The old texture is deleted only once the new one exists, so a reload swaps the picture in
  // place.
  if (texture) glDeleteTextures(1, &texture);
  texture = name;
  return true;
}

void BffFont::SetColour(float r, float g, float b, float a) {
  red = r;
  green = g;
  blue = b;
  alpha = a;
}

void BffFont::SetScale(float sx, float sy) {
  scaleX = sx;
  scaleY = sy;
  // The flag lets GetTextWidth, GetHeight and DrawText skip the multiply at exactly 1 by 1.
  scaled = (sx != 1.0f || sy != 1.0f) ? 1 : 0;
}

// Both single-axis setters go through SetScale, which keeps the scaled flag in step.
void BffFont::SetScaleX(float sx) { SetScale(sx, scaleY); }
void BffFont::SetScaleY(float sy) { SetScale(scaleX, sy); }

// An unloaded font has no columns, so every cell maps to column and row 0 instead of dividing by
// zero.
int BffFont::CellColumn(int k) const { return columns > 0 ? k % columns : 0; }
int BffFont::CellRow(int k) const { return columns > 0 ? k / columns : 0; }

// Sums the advances, which TakeMetrics has already scaled to the window, then applies the font
// scale once to the total and truncates. DrawText truncates each advance on its own, so the two
// can differ by a few pixels.
int BffFont::GetTextWidth(const char* text) const {
  size_t n = UsedLength(text);
  int sum = 0;
  // The byte is indexed as unsigned, so codes above 127 use entries 128 to 255.
  for (size_t i = 0; i < n; ++i) sum += widths[static_cast<unsigned char>(text[i])];
  if (scaled) sum = static_cast<int>(static_cast<float>(sum) * scaleX);
  return sum;
}

int BffFont::GetHeight() const {
  if (scaled) return static_cast<int>(static_cast<float>(lineHeight) * scaleY);
  return lineHeight;
}

// Saves the matrix mode and all attributes, sets a projection measured in pixels over the current
// viewport and draws one textured quad per character. It then restores everything, leaving the
// caller's GL state as it found it.
void BffFont::DrawText(const char* text, int x, int y) {
  if (!texture || columns <= 0) return;
  size_t n = UsedLength(text);

  GLint matrixMode = GL_MODELVIEW;
  glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // With upsideDown, y grows downward from the top of the viewport. Otherwise it grows upward from
  // the bottom, which is what the pen computation below expects.
  if (upsideDown)
    glOrtho(0, viewport[2], viewport[3], 0, -1, 1);
  else
    glOrtho(0, viewport[2], 0, viewport[3], -1, 1);
  // Depth testing and depth writes are off, so text always lands over what is already drawn.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);

  glColor4f(red, green, blue, alpha);
  switch (blendKind) {
    case 1:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_SRC_ALPHA);
      break;
    case 4:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      break;
    // 24-bit pictures have no alpha, so their cells draw opaque with blending off.
    case 2:
      glDisable(GL_BLEND);
      break;
    default:
      break;
  }

  float w = static_cast<float>(cellWidth);
  float h = static_cast<float>(cellHeight);
  // Cell sizes take the window factors on each axis: a 32-pixel cell designed for 1920x1080 and
  // drawn on 960x540 comes out 16x16.
  if (WindowSizeDiffers) {
    w = static_cast<float>(cellWidth) * WindowScaleX;
    h = static_cast<float>(cellHeight) * WindowScaleY;
  }
  if (scaled) {
    w *= scaleX;
    h *= scaleY;
  }

  penX = x;
  // The caller's y counts from the top, while the projection counts from the bottom. With a height
  // of 1080, y 100 becomes 980, and the quads grow upward from that baseline.
  penY = WindowHeight - y;
  glBegin(GL_QUADS);
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // k is the cell index. With first character 32 and 16 columns, 'A' (65) is cell 33, which is
    // column 1 of row 2.
    int k = static_cast<int>(c) - firstCharacter;
    // Characters before the first cell have no picture; they still advance.
    if (k >= 0) {
      float u = static_cast<float>(k % columns) * uStep;
      float v = static_cast<float>(k / columns) * vStep;
      float px = static_cast<float>(penX);
      float py = static_cast<float>(penY);
      // v grows down the picture while the quad's y grows up. The bottom vertices therefore take v
      // + vStep, so each cell stands upright.
      glTexCoord2f(u, v + vStep);
      glVertex2f(px, py);
      glTexCoord2f(u + uStep, v + vStep);
      glVertex2f(px + w, py);
      glTexCoord2f(u + uStep, v);
      glVertex2f(px + w, py + h);
      glTexCoord2f(u, v);
      glVertex2f(px, py + h);
    }
    // The advance uses the character's own width entry, including characters that have no picture.
    if (scaled)
      penX += static_cast<int>(static_cast<float>(widths[c]) * scaleX);
    else
      penX += widths[c];
  }
  glEnd();

  // Attributes are popped first, then both matrices, and finally the caller's matrix mode is
  // restored.
  glPopAttrib();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(static_cast<GLenum>(matrixMode));
}
