#pragma once
// A hidden SDL window with a legacy (compatibility) OpenGL context for tests
// that upload textures or draw; works under SDL_VIDEODRIVER=offscreen.
#include <cstdint>
#include <vector>

struct SDL_Window;

class GlTestContext {
 public:
  // Makes the context current. ok() is false when no context could be made.
  GlTestContext(int width = 64, int height = 64);
  ~GlTestContext();
  GlTestContext(const GlTestContext&) = delete;
  GlTestContext& operator=(const GlTestContext&) = delete;

  bool ok() const { return context_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  void MakeCurrent();
  // The screen state the engine sets up: ortho x -1..1, y -aspect..aspect,
  // alpha blending, 2D textures on, depth test off, clear to transparent black.
  void SetupScreenState();
  // RGBA bytes of the back buffer, row 0 = top of the window.
  std::vector<uint8_t> ReadFrame();
  // One pixel of the back buffer, window pixel (x, y) with y downwards.
  uint32_t PixelAt(int x, int y);  // 0xRRGGBBAA

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  int width_;
  int height_;
};

// Reads level 0 of a 2D texture as RGBA bytes (rows as stored, row 0 first).
std::vector<uint8_t> ReadTextureRgba(uint32_t texture, int* width = nullptr, int* height = nullptr,
                                     int level = 0);
