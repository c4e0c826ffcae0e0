// The loading screens: one still picture per screen and the version text,
// shown and redrawn from the program's start until game open ends.
#include "engine/LoadingScreen.h"

#include <GL/gl.h>

#include <chrono>
#include <cmath>

#include "engine/BffFont.h"
#include "engine/Engine.h"
#include "engine/Images.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Screens.h"
#include "engine/Sprites.h"
#include "platform/Window.h"

LoadingProgress LoadingProgressState;

namespace {

struct LoadingState {
  bool on = false;
  const char* text = nullptr;
  int textX = 0;
  int textY = 0;
  int redrawCount = 0;
  double redrawSeconds = 0.0;  // wall time spent in DrawLoadingScreen
};
LoadingState state;

// The pictures' textures and the font live until FreeLoadingScreen, outside
// what the test reset clears.
LoadingPicture Pictures[kMaxLoadingPictures];
int PictureCount = 0;
BffFont* LoadingFont = nullptr;

int ScaledSize(int pixels, float factor) {
  if (!WindowSizeDiffers) return pixels;
  return static_cast<int>(std::trunc(static_cast<double>(pixels) * factor));
}

}  // namespace

void EnableLoadingScreen(bool on) { state.on = on; }
bool IsLoadingScreenOn() { return state.on; }

void LoadLoadingImage(const char* path) {
  if (PictureCount >= kMaxLoadingPictures) {
    // One picture per screen, three at most.
    TracePrintf("Loading picture \"%s\" ignored: no free picture slot\n", path ? path : "");
    return;
  }
  int width = 0, height = 0;
  LoadingPicture& picture = Pictures[PictureCount++];
  picture.texture = LoadPngTexture(path, true, &width, &height);
  if (picture.texture == 0) SayIfOptionalFileMissing(path);
  const float W = static_cast<float>(WindowWidth);
  const float H = static_cast<float>(WindowHeight);
  picture.right = W > 0 ? static_cast<float>(ScaledSize(width, WindowScaleX)) / W : 0.0f;
  picture.left = -picture.right;
  picture.top = H > 0 ? static_cast<float>(ScaledSize(height, WindowScaleY)) / H * WindowAspect : 0.0f;
  picture.bottom = -picture.top;
}

void SetLoadingText(const char* text, int x, int y) {
  state.text = text;
  state.textX = x;
  state.textY = y;
  if (!LoadingFont) LoadingFont = new BffFont("Graphics\\Fonts\\System.bff");
}

int GetLoadingRedrawCount() { return state.redrawCount; }
double GetLoadingRedrawSeconds() { return state.redrawSeconds; }
int GetLoadingPictureCount() { return PictureCount; }
BffFont* GetLoadingFont() { return LoadingFont; }

void DrawLoadingPicture(int i) {
  if (i < 0 || i >= PictureCount || !Pictures[i].texture) return;
  const LoadingPicture& p = Pictures[i];
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glBindTexture(GL_TEXTURE_2D, p.texture);
  glBegin(GL_QUADS);
  glTexCoord2f(0.0f, 0.0f);
  glVertex2f(p.left, p.bottom);
  glTexCoord2f(0.0f, 1.0f);
  glVertex2f(p.left, p.top);
  glTexCoord2f(1.0f, 1.0f);
  glVertex2f(p.right, p.top);
  glTexCoord2f(1.0f, 0.0f);
  glVertex2f(p.right, p.bottom);
  glEnd();
}

void DrawLoadingText() {
  if (!state.text || !LoadingFont) return;
  int x = state.textX;
  if (x < 0) x = WindowWidth / 2 - LoadingFont->GetTextWidth(state.text) / 2;
  LoadingFont->DrawText(state.text, x, state.textY);
}

namespace {

// Clears the screens, draws every picture (and the text on screen 0) and
// swaps; false when there was no picture to draw. With a window per screen
// each screen is cleared, drawn and swapped while its context is current:
// the picture is the same, but every context switch makes the driver finish
// what was drawn before it, so clearing all screens first and swapping them
// all at the end would switch three times as often.
bool PaintLoadingScreens() {
  const int screens = GetScreenCount();
  const GLbitfield clearBits = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  RenderTarget* first = GetRenderTarget(0);
  bool drawn = false;
  for (int i = 0; i < screens && i < PictureCount; ++i) drawn = drawn || Pictures[i].texture != 0;
  if (first && EngineSharedWindow) {
    glClear(clearBits);
    first->SetViewport();
    for (int i = 0; i < screens && i < PictureCount; ++i) {
      SelectScreen(i);
      DrawLoadingPicture(i);
      if (i == 0) DrawLoadingText();
    }
    if (drawn) SwapBuffer();
    return drawn;
  }
  for (int i = 0; i < screens; ++i) {
    RenderTarget* target = GetRenderTarget(i);
    if (!target || !target->window) continue;
    SelectScreen(i);
    glClear(clearBits);
    if (i < PictureCount) DrawLoadingPicture(i);
    if (i == 0) DrawLoadingText();
    if (drawn && !platform::SwapBuffers(target->dc))
      TracePrintf("SwapBuffer - %s\n", platform::LastErrorText());
  }
  return drawn;
}

}  // namespace

void DrawLoadingScreen() {
  if (!state.on) return;
  ++state.redrawCount;
  const auto start = std::chrono::steady_clock::now();
  PaintLoadingScreens();
  state.redrawSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool RepaintLoadingScreen() {
  if (!state.on) return false;
  const int screen = GetCurrentScreen();
  const bool drawn = PaintLoadingScreens();
  SelectScreen(screen);
  return drawn;
}

void ResetLoadingProgress(int total) {
  LoadingProgressState.total = total;
  LoadingProgressState.fraction = 0.0f;
  LoadingProgressState.percent = 0;
}

void AdvanceLoadingProgress() {
  if (!state.on || LoadingProgressState.total <= 0) return;
  const float fraction =
      static_cast<float>(GetSpritesCreated() + 1) / static_cast<float>(LoadingProgressState.total);
  const int percent = static_cast<int>(fraction * 100.0f);
  if (percent == LoadingProgressState.percent) return;
  LoadingProgressState.fraction = fraction;
  LoadingProgressState.percent = percent;
  DrawLoadingScreen();
}

void FreeLoadingScreen() {
  for (int i = 0; i < PictureCount; ++i) {
    if (Pictures[i].texture) glDeleteTextures(1, &Pictures[i].texture);
    Pictures[i] = LoadingPicture{};
  }
  PictureCount = 0;
  delete LoadingFont;
  LoadingFont = nullptr;
  state.on = false;
}

void ResetLoadingScreenForTest() { state = {}; }
