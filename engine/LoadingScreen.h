#pragma once
// Loading screens: one still picture per screen and the version text on
// screen 0, redrawn while the sprite loaders pass each whole percent.
#include <cstdint>

class BffFont;

constexpr int kMaxLoadingPictures = 3;

struct LoadingPicture {
  uint32_t texture = 0;
  float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;  // OpenGL units
};

// Written by the sprite loaders, read by the engine's frame drawing.
struct LoadingProgress {
  int total = 0;
  float fraction = 0.0f;
  int percent = 0;
};
extern LoadingProgress LoadingProgressState;

void EnableLoadingScreen(bool on);
bool IsLoadingScreenOn();
void LoadLoadingImage(const char* path);
void SetLoadingText(const char* text, int x, int y);
void DrawLoadingScreen();
// Paints the loading screens again over whatever a window shows (a window
// uncovered or just shown), keeping the selected screen; not counted as a
// redraw. False when loading is off or there is no picture.
bool RepaintLoadingScreen();

// Start of a sprite load: total = slot count, fraction 0, percent 0.
void ResetLoadingProgress(int total);
// Called once per sprite about to be created: while loading is on, updates
// fraction and percent and redraws when the whole percent changes.
void AdvanceLoadingProgress();

// Pieces the engine's not-ready frame draws on screen 0.
int GetLoadingPictureCount();
// Draws picture i as a quad over its extents (nothing when it has no texture).
void DrawLoadingPicture(int i);
// Draws the loading text on the current screen when text and font exist.
void DrawLoadingText();
BffFont* GetLoadingFont();

// How many times DrawLoadingScreen has drawn since start, and the time it
// took; for tests and benchmarks.
int GetLoadingRedrawCount();
double GetLoadingRedrawSeconds();

// End of loading: deletes the pictures' textures and the loading font and
// switches the loading screen off.
void FreeLoadingScreen();
// Back to the start of a run, keeping the loaded pictures and font (they go
// with FreeLoadingScreen).
void ResetLoadingScreenForTest();
