// Strip fonts: the ".fnt" reader and the text drawing with the glyph
// picture.
#include "engine/StripFont.h"

#include <GL/gl.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Images.h"
#include "engine/Log.h"
#include "platform/HostPath.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads "=%d" after a glyph's character; false when the rest does not match.
bool ReadWidth(const char* p, const char* end, int& width) {
  if (p >= end || *p != '=') return false;
  ++p;
  while (p < end && IsBlank(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p >= end || !std::isdigit(static_cast<unsigned char>(*p))) return false;
  long long v = 0;
  while (p < end && std::isdigit(static_cast<unsigned char>(*p))) {
    if (v < 1000000) v = v * 10 + (*p - '0');
    ++p;
  }
  if (negative) v = -v;
  // Widths are 16-bit; one outside that range is not a glyph.
  if (v < 0 || v > 0xFFFF) return false;
  width = static_cast<int>(v);
  return true;
}

// Game path of the picture: the ".fnt" file's folder (from the last "." back
// to the last "\" or "/") followed by the name.
std::string ImagePath(const char* fontPath, const char* name) {
  std::string p = fontPath ? fontPath : "";
  size_t dot = p.rfind('.');
  size_t from = dot == std::string::npos ? p.size() : dot;
  size_t slash = p.find_last_of("\\/", from);
  if (slash == std::string::npos) return name;
  return p.substr(0, slash + 1) + name;
}

}  // namespace

bool ParseStripFontText(const char* text, size_t size, StripFontFile& out) {
  out = StripFontFile{};
  if (!text) return false;
  const char* p = text;
  const char* end = text + size;

  // Line 1: file=NAME, the name ending at a double quote or the line end.
  static const char kKey[] = "file=";
  if (size < sizeof kKey - 1 || std::memcmp(p, kKey, sizeof kKey - 1) != 0) return false;
  p += sizeof kKey - 1;
  int n = 0;
  while (p < end && *p != '"' && *p != '\n' && *p != '\r' && *p != '\0' &&
         n < kStripMaxImageName)
    out.imageName[n++] = *p++;
  out.imageName[n] = '\0';
  if (n == 0) return false;
  while (p < end && *p != '\n') ++p;

  // Every further line is one glyph, "%c=%d". As with a stream read, blanks
  // (and so empty lines) before an entry are skipped; a space therefore
  // cannot be listed. A line that does not match still counts as an entry.
  for (;;) {
    while (p < end && IsBlank(*p)) ++p;
    if (p >= end || *p == '\0') break;
    if (out.entryCount >= kStripMaxEntries) break;
    const char* lineEnd = p;
    while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\0') ++lineEnd;
    unsigned char c = static_cast<unsigned char>(*p);
    int width = 0;
    int i = out.entryCount++;
    if (ReadWidth(p + 1, lineEnd, width)) {
      out.entryCharacter[i] = c;
      out.entryWidth[i] = width;
      out.widths[c] = static_cast<uint16_t>(width);
      out.order[c] = i + 1;
    }
    p = lineEnd;
  }
  return true;
}

StripFont::StripFont(const char* path, bool fixed, bool linear) { Load(path, fixed, linear); }

StripFont::~StripFont() {
  if (texture) {
    glDeleteTextures(1, &texture);
    texture = 0;
  } else {
    TracePrintf("No Texture loaded!\n");
  }
}

bool StripFont::Layout(const StripFontFile& file, int width, int height, bool fixed) {
  if (file.entryCount <= 0 || width <= 0 || height <= 0) return false;
  std::memcpy(widths, file.widths, sizeof widths);
  std::memcpy(loadedWidths, file.widths, sizeof loadedWidths);
  std::memset(offsets, 0, sizeof offsets);
  imageWidth = width;
  imageHeight = height;
  if (fixed) {
    defaultWidth = static_cast<uint16_t>(width / file.entryCount);
    for (int c = 0; c < 256; ++c)
      if (widths[c] != 0) offsets[c] = defaultWidth * (file.order[c] - 1);
  } else {
    // Proportional fonts have no cell; a character without a glyph does not
    // advance.
    defaultWidth = 0;
    int x = 0;
    for (int i = 0; i < file.entryCount; ++i) {
      if (file.entryWidth[i] != 0) offsets[file.entryCharacter[i]] = x;
      x += file.entryWidth[i];
    }
  }
  int ww = WindowWidth > 0 ? WindowWidth : 1920;
  int wh = WindowHeight > 0 ? WindowHeight : 1080;
  scaledWidth = width == ww ? width : static_cast<int>(static_cast<float>(width) * WindowScaleX);
  scaledHeight = height == wh ? height : static_cast<int>(static_cast<float>(height) * WindowScaleY);
  float aspect = static_cast<float>(wh) / static_cast<float>(ww);
  top = static_cast<float>(scaledHeight) / static_cast<float>(wh) * aspect;
  bottom = -top;
  right = static_cast<float>(scaledWidth) / static_cast<float>(ww);
  left = -right;
  return true;
}

bool StripFont::Load(const char* path, bool fixed, bool linear) {
  std::string text;
  if (!path || !ReadDataFile(platform::HostPath(path), text, kTextFileLimit)) {
    char cwd[PATH_MAX] = "";
    if (!getcwd(cwd, sizeof cwd)) cwd[0] = '\0';
    TracePrintf("Directory = \"%s\"\n", cwd);
    TracePrintf("Unable to open file \"%s\"\n", path ? path : "(null)");
    return false;
  }

  StripFontFile file;
  if (!ParseStripFontText(text.data(), text.size(), file) || file.entryCount == 0) {
    TracePrintf("Invalid Font file \"%s\"\n", path);
    return false;
  }

  // The picture must lie in the font's own folder or below it.
  if (!NamedFileStaysInside(file.imageName, path)) return false;
  // The picture's folder is named in the path instead of made current, so
  // other threads' relative paths stay valid.
  std::string image = ImagePath(path, file.imageName);
  int w = 0, h = 0;
  uint32_t name = LoadTextureFile(image.c_str(), &w, &h, linear);
  if (name == 0 || w <= 0 || h <= 0) {
    if (name) glDeleteTextures(1, &name);
    return false;
  }
  if (!Layout(file, w, h, fixed)) {
    glDeleteTextures(1, &name);
    return false;
  }
  if (texture) glDeleteTextures(1, &texture);
  texture = name;
  return true;
}

void StripFont::Printf(StripFont* font, int x, int y, const char* format, ...) {
  if (!font || !format) return;
  char text[kStripTextBuffer];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);  // longer texts are cut
  va_end(args);
  if (!font->texture) return;

  float W = static_cast<float>(WindowWidth > 0 ? WindowWidth : 1920);
  float H = static_cast<float>(WindowHeight > 0 ? WindowHeight : 1080);
  float A = H / W;
  float fx = WindowScaleX;

  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor4f(font->red, font->green, font->blue, font->alpha);
  float xt = 2.0f * static_cast<float>(x) / W - 1.0f + font->right;
  float yt = (H - static_cast<float>(font->scaledHeight) - static_cast<float>(y)) * 2.0f * A / H +
             (font->top - A);
  glTranslatef(xt, yt, 0.0f);
  glBindTexture(GL_TEXTURE_2D, font->texture);

  float iw = static_cast<float>(font->imageWidth);
  for (const char* p = text; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    int w = font->widths[c];
    if (w != 0) {
      float qr = font->left + 2.0f * static_cast<float>(w) * fx / W;
      float u0 = static_cast<float>(font->offsets[c]) / iw;
      float u1 = static_cast<float>(font->offsets[c] + w) / iw;
      glBegin(GL_QUADS);
      glTexCoord2f(u0, 0.0f);
      glVertex2f(font->left, font->bottom);
      glTexCoord2f(u0, 1.0f);
      glVertex2f(font->left, font->top);
      glTexCoord2f(u1, 1.0f);
      glVertex2f(qr, font->top);
      glTexCoord2f(u1, 0.0f);
      glVertex2f(qr, font->bottom);
      glEnd();
      float step = static_cast<float>(w) * 2.0f / W;
      if (WindowSizeDiffers) step *= fx;
      glTranslatef(step, 0.0f, 0.0f);
    } else {
      glTranslatef(static_cast<float>(font->defaultWidth / 2) * 2.0f / W, 0.0f, 0.0f);
    }
  }
}

int StripFont::GetTextWidth(const char* text) const {
  if (!text || !*text) return scaledWidth;
  int sum = 0;
  for (const char* p = text; *p; ++p) {
    int w = widths[static_cast<unsigned char>(*p)];
    sum += w != 0 ? w : defaultWidth;
  }
  return static_cast<int>(static_cast<float>(sum) * WindowScaleX);
}

int StripFont::GetHeight() const { return scaledHeight; }
