/*
 * Opens a hidden SDL window with an OpenGL 2.1 context of no requested profile and makes it
 * current, then sets the engine's orthographic screen state and reads pixels back. GL returns rows
 * bottom first, so ReadFrame and PixelAt flip them to the window's top-down order. ReadTextureRgba
 * reads a texture's level back and leaves the 2D texture binding as it found it. If SDL video, the
 * window or the context cannot be made, the constructor returns early and ok() reports false.
 */
#include "support/GlTestContext.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>

#include "platform/DriverPin.h"

GlTestContext::GlTestContext(int width, int height) : width_(width), height_(height) {
  // On failure no window or context exists, so MakeCurrent and the destructor's context branch do
  // nothing.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  window_ = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window_) return;
  context_ = SDL_GL_CreateContext(window_);
  platform::PinGraphicsDriver();
  // Only a context that was actually created is made current.
  if (context_) MakeCurrent();
}

GlTestContext::~GlTestContext() {
  if (context_) {
    // The context is released from the window before it is deleted.
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
  }
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlTestContext::MakeCurrent() {
  if (context_) SDL_GL_MakeCurrent(window_, context_);
}

void GlTestContext::SetupScreenState() {
  // Height over width: a 64x32 window gives 0.5, so y spans -0.5..0.5 and both axes cover 2/64
  // units per pixel.
  const double aspect = static_cast<double>(height_) / width_;
  glViewport(0, 0, width_, height_);
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1.0, 1.0, -aspect, aspect, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

std::vector<uint8_t> GlTestContext::ReadFrame() {
  // Four bytes per pixel; with pack alignment 1 the rows are tightly packed, so 64x64 needs 16384
  // bytes.
  std::vector<uint8_t> bottomUp(static_cast<size_t>(width_) * height_ * 4);
  glFinish();
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint8_t> out(bottomUp.size());
  const size_t row = static_cast<size_t>(width_) * 4;
  // Output row y takes GL row height-1-y; for height 64, output row 0 comes from GL row 63, the
  // top of the window.
  for (int y = 0; y < height_; ++y)
    std::copy_n(bottomUp.begin() + (height_ - 1 - y) * row, row, out.begin() + y * row);
  return out;
}

uint32_t GlTestContext::PixelAt(int x, int y) {
  uint8_t px[4] = {};
  glFinish();
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Window y counts downwards and GL y upwards, so y=0 reads GL row height-1; the RGBA bytes are
  // packed high to low.
  glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  return (uint32_t{px[0]} << 24) | (uint32_t{px[1]} << 16) | (uint32_t{px[2]} << 8) | px[3];
}

// Width and height come from the level's parameters; when they are zero the vector is empty and
// glGetTexImage is skipped.
std::vector<uint8_t> ReadTextureRgba(uint32_t texture, int* width, int* height, int level) {
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, texture);
  GLint w = 0, h = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (!out.empty()) glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  // Restores the binding saved above so the caller's texture state is unchanged.
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  if (width) *width = w;
  if (height) *height = h;
  return out;
}
