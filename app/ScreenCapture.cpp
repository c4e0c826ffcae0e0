// Screen pictures for the tools: glReadPixels of a screen's back buffer,
// turned top row first and opaque, written with libpng.
#include "app/ScreenCapture.h"

#include <GL/gl.h>
#include <png.h>

#include <cstdio>
#include <cstring>

#include "engine/Screens.h"

// Reads with glReadPixels, which returns rows bottom first and in whatever alpha the buffer holds,
// so the copy below flips the rows and forces alpha before anything is returned.
std::vector<uint8_t> ReadScreenPixels(int screen, int* width, int* height) {
  RenderTarget* target = GetRenderTarget(screen);
  if (target == nullptr) return {};
  // The GL calls below act on whichever screen is selected, so this also leaves the screen current
  // for the caller.
  SelectScreen(screen);
  const int w = target->width, h = target->height;
  std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
  // Waits for queued drawing, so the read sees the whole frame.
  glFinish();
  // Rows come back without padding, matching the w * 4 stride used in the copy.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  std::vector<uint8_t> out(raw.size());
  // Row y of the result is row h - 1 - y of the read: with h = 1080, row 0 takes row 1079.
  for (int y = 0; y < h; ++y) {
    std::memcpy(&out[static_cast<size_t>(y) * w * 4], &raw[static_cast<size_t>(h - 1 - y) * w * 4],
                static_cast<size_t>(w) * 4);
  }
  // Byte 3 of each pixel is alpha; 255 makes the picture opaque.
  for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  *width = w;
  *height = h;
  return out;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  // A 1920 x 1080 picture needs at least 8294400 bytes; a shorter buffer or a size of zero writes
  // nothing.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng jumps back here on any later error, which then takes the same cleanup path.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<size_t>(y) * width * 4]));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // A failed final flush on close makes the result false.
  return std::fclose(f) == 0;
}

bool SaveScreenPng(int screen, const std::string& path) {
  int w = 0, h = 0;
  const std::vector<uint8_t> pixels = ReadScreenPixels(screen, &w, &h);
  return !pixels.empty() && WritePng(path, w, h, pixels);
}
