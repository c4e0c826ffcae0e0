#pragma once
// Screens: the monitor records, one window with its OpenGL context per screen
// (the render targets), screen selection, buffer swaps, the loader context and
// the texture load queue.
#include <atomic>
#include <cstdint>

#include "platform/Window.h"

constexpr int kMaxMonitors = 3;

struct MonitorRecord {
  int left = 0, top = 0, right = 0, bottom = 0;  // inclusive edges
  char deviceName[32] = {};
};
extern MonitorRecord Monitors[kMaxMonitors];
extern int HighestMonitor;  // -1 before enumeration

// Records every display; false when the displays cannot be listed.
bool EnumerateMonitors();
// Records one display (the monitor enumeration callback); true to go on.
bool EnumMonitorProc(int display);
// Forgets every monitor record; for tests.
void ClearMonitors();

int FindScreen(int x, int y);
int FindDisplayWithMode(int first, int width, int height, int skip);

class RenderTarget {
 public:
  RenderTarget();
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  HWND Create(HINSTANCE instance, const char* className, const char* title, int x, int y,
              int width, int height, bool sharedWindow);
  void EnableOpenGL();
  bool InitGL();
  void SetViewport();

  HWND window = nullptr;
  HDC dc = nullptr;
  HGLRC context = nullptr;
  bool fullScreen = false;
  bool hideCursor = false;
  int width = 0;
  int height = 0;
  float aspect = 1.0f;
  int index = 0;
  bool sharedWindow = false;
};

// The render target array, one per screen.
void CreateRenderTargets(int count);
void DestroyRenderTargets();
RenderTarget* GetRenderTarget(int n);  // null for an invalid n

void SetRenderTarget(RenderTarget* target);
void SelectScreen(int n);
HWND GetScreenWindow(int n);
int GetScreenCount();
int GetCurrentScreen();
void SetCurrentScreen(int n);
void SwapBuffer();

// The loader context, made once on screen 0's context for the loader thread.
bool CreateLoaderContext();
void DeleteLoaderContext();
HGLRC GetLoaderContext();

// Load request flags.
constexpr uint16_t kLoadTexture = 0x1;
constexpr uint16_t kDeleteTexture = 0x2;
constexpr uint16_t kDisableSprite = 0x4;
constexpr uint16_t kRequestRunning = 0x10;
constexpr uint16_t kRequestLoaded = 0x20;
constexpr uint16_t kRequestDone = 0x40;
constexpr int kAllSpriteIds = 0xffff;

struct LoadRequest {
  LoadRequest* next = nullptr;
  LoadRequest** prevNext = nullptr;
  int order = 0;
  int spriteId = 0;
  std::atomic<uint16_t> flags{0};
};

// Nothing in the game queues a request; this exists for tests of the queue.
LoadRequest* AddLoadRequest(int order, int spriteId, uint16_t flags);
int GetLoadRequestCount();
void ServiceLoadQueue();
void LoadThread(LoadRequest* request);
// Waits for a running load thread, then frees every request.
void DropLoadRequests();
