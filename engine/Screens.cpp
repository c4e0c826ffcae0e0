// Screens: monitor records, render targets (a window and OpenGL context per
// screen), buffer swaps, the loader context and the texture load queue.
#include "engine/Screens.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Sprites.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"

// Indexed by display number; HighestMonitor stays -1 until a display is recorded.
MonitorRecord Monitors[kMaxMonitors];
int HighestMonitor = -1;

namespace {

// Everything here is a window, context, thread or request tied to them,
// living from CreateRenderTargets to DestroyRenderTargets and DropLoadRequests
// (their resets); no test reset clears it.
RenderTarget* targets = nullptr;
int screenCount = 0;
int currentScreen = 0;
int nextTargetIndex = 0;
int windowsCreated = 0;
// The window that later shared-window targets reuse instead of creating their own.
HWND lastWindow = nullptr;

HDC loaderDC = nullptr;  // a hidden surface of its own, so the loader thread never
                         // binds a window that the main thread draws to
HGLRC loaderContext = nullptr;

LoadRequest* queueHead = nullptr;
std::thread loadThread;
LoadRequest* threadRequest = nullptr;  // the request the thread was started for

unsigned long AsLong(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

// prevNext points at whichever link holds r, queueHead or the previous request's next, so removal
// needs no special case for the head.
void Unlink(LoadRequest* r) {
  *r->prevNext = r->next;
  if (r->next) r->next->prevNext = r->prevNext;
}

// The loader thread must be done with a request before it is freed.
void FreeRequest(LoadRequest* r) {
  if (r == threadRequest) {
    if (loadThread.joinable()) loadThread.join();
    threadRequest = nullptr;
  }
  Unlink(r);
  delete r;
}

// Only the first texture name is deleted, and only for a loaded sprite that owns its textures.
void DeleteSpriteTexture(int id) {
  Sprite* s = GetSprite(id);
  if (!s || !s->loaded || !s->ownsTextures) return;
  GLuint name = s->textures[0];
  if (name) glDeleteTextures(1, &name);
  s->textures[0] = 0;
  s->loaded = 0;
}

}  // namespace

// --- Monitors -----------------------------------------------------------------

void ClearMonitors() {
  for (MonitorRecord& m : Monitors) m = MonitorRecord{};
  HighestMonitor = -1;
}

// Always returns true, so EnumerateMonitors never stops early; displays whose rect cannot be read
// are skipped and the work rect is only traced.
bool EnumMonitorProc(int display) {
  platform::Rect rect, work;
  if (!platform::GetDisplayRect(display, &rect)) return true;
  if (!platform::GetDisplayWorkRect(display, &work)) work = rect;
  const char* name = platform::GetDisplayName(display);
  TracePrintf("Monitor - %s\n", name);
  TracePrintf("Position - %d,%d\n", rect.left, rect.top);
  TracePrintf("Work - %d,%d - %d,%d\n", work.left, work.top, work.right, work.bottom);
  // A display's number is its place in the display list.
  int count = platform::GetDisplayCount();
  int index = -1;
  for (int d = 0; d < count; ++d) {
    TracePrintf("<%s>\n", platform::GetDisplayName(d));
    if (d == display) {
      index = d;
      break;
    }
  }
  if (index < 0) return true;
  TracePrintf("Found [%s]\n", name);
  TracePrintf("Device No : %d\n", index);
  // Displays numbered kMaxMonitors or above are traced but not recorded.
  if (index < kMaxMonitors) {
    MonitorRecord& m = Monitors[index];
    m.left = rect.left;
    m.top = rect.top;
    // Edges become inclusive: a 1920-pixel display at x 0 records right as 1919, matching the <=
    // tests in FindScreen.
    m.right = rect.right - 1;
    m.bottom = rect.bottom - 1;
    std::snprintf(m.deviceName, sizeof m.deviceName, "%s", name);
    if (index > HighestMonitor) HighestMonitor = index;
  }
  return true;
}

bool EnumerateMonitors() {
  ClearMonitors();
  int count = platform::GetDisplayCount();
  if (count <= 0) return false;
  for (int d = 0; d < count; ++d)
    if (!EnumMonitorProc(d)) break;
  return true;
}

// A point on no monitor also yields 0, the same as monitor 0.
int FindScreen(int x, int y) {
  TracePrintf("->FindScreen( %d, %d )\n", x, y);
  for (int i = 0; i <= HighestMonitor && i < kMaxMonitors; ++i) {
    const MonitorRecord& m = Monitors[i];
    TracePrintf("Target[ %d/%d ] - ( %d, %d ) ( %d, %d )\n", i, HighestMonitor, m.left, m.top,
                m.right, m.bottom);
    if (x >= m.left && x <= m.right && y >= m.top && y <= m.bottom) {
      TracePrintf("<-FindScreen - %d\n", i);
      return i;
    }
  }
  TracePrintf("<-FindScreen - NOT FOUND\n");
  return 0;
}

// A monitor qualifies only with an exact width by height mode of 32 bits or more; larger modes are
// merely traced. skip excludes one monitor, and 0 is returned when none qualifies.
int FindDisplayWithMode(int first, int width, int height, int skip) {
  for (int i = std::max(first, 0); i <= HighestMonitor && i < kMaxMonitors; ++i) {
    TracePrintf("Looking for Fullscreen Res %d,%d\n", width, height);
    bool exact = false;
    int modes = platform::GetDisplayModeCount(i);
    for (int k = 0; k < modes; ++k) {
      platform::DisplayMode mode;
      if (!platform::GetDisplayMode(i, k, &mode)) continue;
      if (mode.width >= width && mode.height >= height && mode.bitsPerPixel > 31) {
        TracePrintf("Found - %d,%d\n", mode.width, mode.height);
        if (mode.width == width && mode.height == height) exact = true;
      }
    }
    if (exact && i != skip) {
      TracePrintf("Position - %d,%d\n", Monitors[i].left, Monitors[i].top);
      return i;
    }
  }
  return 0;
}

// --- Render targets -------------------------------------------------------------

RenderTarget::RenderTarget() : index(nextTargetIndex++) {}

// Restores a cursor hidden by Create, and forgets lastWindow so no later shared target reuses a
// destroyed window.
RenderTarget::~RenderTarget() {
  // In one shared window only the first target owns the window and context.
  const bool owner = !sharedWindow || index == 0;
  TracePrintf("Disable OpenGL\n");
  TracePrintf("->Disable OpenGL\n");
  if (hideCursor) platform::ShowCursor(true);
  if (owner) {
    platform::MakeCurrent(nullptr, nullptr);
    if (context) platform::DeleteContext(context);
  }
  context = nullptr;
  dc = nullptr;
  TracePrintf("<-Disable OpenGL\n");
  TracePrintf("Disable OpenGL - Done\n");
  if (window && owner) {
    TracePrintf("Destroy window %lx\n", AsLong(window));
    --windowsCreated;
    if (window == lastWindow) lastWindow = nullptr;
    if (fullScreen) platform::LeaveFullscreen(window);
    platform::DestroyWindow(window);
  }
  window = nullptr;
}

HWND RenderTarget::Create(HINSTANCE, const char*, const char* title, int x, int y, int w, int h,
                          bool shared) {
  hideCursor = EngineHideCursor;
  width = w;
  height = h;
  sharedWindow = shared;
  // Later targets of a shared window reuse lastWindow without counting it or changing display
  // modes, so target 0 must be created first.
  if (shared && index > 0) {
    window = lastWindow;
    return lastWindow;
  }
  if (hideCursor) platform::ShowCursor(false);
  // A shared window stacks every screen vertically: three 1024x768 screens give a 1024x2304
  // window.
  int windowHeight = shared ? h * std::max(screenCount, 1) : h;
  HWND created = platform::CreateWindow(title, 0, 0, w, windowHeight, EngineWndProc);
  if (!created) return nullptr;
  platform::MoveWindow(created, x, y);

  if (EngineFullScreenMode) {
    int monitor = FindScreen(x, y);
    int wantHeight = h * std::max(screenCount, 1);
    TracePrintf("Looking for Fullscreen Res for %d,%d\n", w, wantHeight);
    // The smallest mode that holds the screen, stopping at an exact fit.
    platform::DisplayMode best;
    int bestExcess = -1;
    int modes = platform::GetDisplayModeCount(monitor);
    for (int k = 0; k < modes; ++k) {
      platform::DisplayMode mode;
      if (!platform::GetDisplayMode(monitor, k, &mode)) continue;
      if (mode.width < w || mode.height < wantHeight || mode.bitsPerPixel < 32) continue;
      // Among modes that fit, the smallest sum of extra width and height wins, the first found
      // keeping ties; 1280x1600 for a 1024x1536 need has excess 320.
      int excess = (mode.width - w) + (mode.height - wantHeight);
      if (bestExcess < 0 || excess < bestExcess) {
        best = mode;
        bestExcess = excess;
      }
      if (excess == 0) break;
    }
    // On failure the window is destroyed and this target keeps no window.
    if (bestExcess < 0 || !platform::SetWindowFullscreen(created, best)) {
      TracePrintf("Error: Unable to change screen setting to fullscreen mode (%d,%d)\n", w,
                  wantHeight);
      platform::DestroyWindow(created);
      return nullptr;
    }
    fullScreen = true;
  }

  window = created;
  ++windowsCreated;
  lastWindow = created;
  return created;
}

void RenderTarget::EnableOpenGL() {
  TracePrintf("->Enable OpenGL\n");
  // The window handle itself serves as the drawing surface.
  dc = window;
  int format = platform::ChoosePixelFormat(dc);
  TracePrintf("Pixel Format %d\n", format);
  // Contexts after screen 0's share its lists and textures from birth.
  HGLRC partner = nullptr;
  // Sharing needs target 0's context to exist already; if the shared create fails, an unshared
  // context is tried instead.
  if (index > 0 && targets && targets[0].context) partner = targets[0].context;
  context = platform::CreateContext(dc, partner);
  if (!context && partner) {
    TracePrintf("%s\n", platform::LastErrorText());
    context = platform::CreateContext(dc, nullptr);
  }
  TracePrintf("Create Context from %lx - Result %lx\n", AsLong(dc), AsLong(context));
}

bool RenderTarget::InitGL() {
  aspect = WindowAspect;
  TracePrintf("Init OpenGL %d, %d\n", width, height);
  glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
  glClearDepth(1.0);
  glDisable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glShadeModel(GL_SMOOTH);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // In a shared window screen n draws into the band starting height * n pixels up; the projection
  // spans -1..1 across and -aspect..aspect vertically.
  glViewport(0, sharedWindow ? height * index : 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1.0, 1.0, -aspect, aspect, -1.0, 1.0);
  glClearStencil(0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  return true;
}

void RenderTarget::SetViewport() {
  glViewport(0, sharedWindow ? height * index : 0, width, height);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void CreateRenderTargets(int count) {
  DestroyRenderTargets();
  count = std::max(count, 0);
  // Reset before new[] so the constructors number the targets 0..count-1; a negative count leaves
  // no targets.
  nextTargetIndex = 0;
  screenCount = count;
  currentScreen = 0;
  targets = count > 0 ? new RenderTarget[count] : nullptr;
}

void DestroyRenderTargets() {
  delete[] targets;
  targets = nullptr;
  screenCount = 0;
  currentScreen = 0;
  nextTargetIndex = 0;
}

RenderTarget* GetRenderTarget(int n) {
  if (!targets || n < 0 || n >= screenCount) return nullptr;
  return &targets[n];
}

void SetRenderTarget(RenderTarget* target) {
  if (!target) return;
  // Skips MakeCurrent when this surface and context are already current; a failed switch is only
  // traced.
  if (platform::GetCurrentDC() == target->dc && platform::GetCurrentContext() == target->context)
    return;
  if (!platform::MakeCurrent(target->dc, target->context))
    TracePrintf("SetRenderTarget - %s\n", platform::LastErrorText());
}

void SelectScreen(int n) {
  RenderTarget* t = GetRenderTarget(n);
  // Out-of-range screens are ignored and currentScreen stays unchanged.
  if (!t) return;
  SetRenderTarget(t);
  t->SetViewport();
  currentScreen = n;
}

HWND GetScreenWindow(int n) {
  RenderTarget* t = GetRenderTarget(n);
  return t ? t->window : MainWindow;
}

int GetScreenCount() { return screenCount; }
int GetCurrentScreen() { return currentScreen; }
// Changes only the recorded number, not the current context or viewport.
void SetCurrentScreen(int n) { currentScreen = n; }

void SwapBuffer() {
  if (!targets) return;
  // A shared window has one back buffer, swapped once through target 0.
  int count = targets[0].sharedWindow ? 1 : screenCount;
  for (int i = 0; i < count; ++i)
    if (!platform::SwapBuffers(targets[i].dc))
      TracePrintf("SwapBuffer - %s\n", platform::LastErrorText());
}

// --- Loader context -------------------------------------------------------------

bool CreateLoaderContext() {
  if (loaderContext) return true;
  // Requires screen 0's context, whose objects the loader context shares; a second call reuses the
  // existing context.
  if (!targets || !targets[0].context) return false;
  loaderDC = platform::CreateHiddenSurface();
  if (loaderDC) loaderContext = platform::CreateContext(loaderDC, targets[0].context);
  if (!loaderContext) {
    platform::MessageBox(MainWindow, platform::LastErrorText(), "Error", platform::MB_OK);
    if (loaderDC) platform::DestroyWindow(loaderDC);
    loaderDC = nullptr;
    return false;
  }
  return true;
}

void DeleteLoaderContext() {
  if (loaderContext) platform::DeleteContext(loaderContext);
  if (loaderDC) platform::DestroyWindow(loaderDC);
  loaderContext = nullptr;
  loaderDC = nullptr;
}

HGLRC GetLoaderContext() { return loaderContext; }

// --- Load queue -----------------------------------------------------------------

LoadRequest* AddLoadRequest(int order, int spriteId, uint16_t flags) {
  LoadRequest* r = new LoadRequest;
  r->order = order;
  r->spriteId = spriteId;
  r->flags.store(flags);
  // Appends at the tail, so requests of equal order are taken in arrival order.
  LoadRequest** tail = &queueHead;
  while (*tail) tail = &(*tail)->next;
  r->prevNext = tail;
  *tail = r;
  return r;
}

int GetLoadRequestCount() {
  int n = 0;
  for (LoadRequest* r = queueHead; r; r = r->next) ++n;
  return n;
}

void ServiceLoadQueue() {
  LoadRequest* waiting = nullptr;
  bool running = false;
  // Frees finished requests and picks the lowest order among idle ones, but stops at the first
  // running request, leaving any after it for a later call; one load thread runs at a time.
  for (LoadRequest* r = queueHead; r;) {
    LoadRequest* next = r->next;
    uint16_t f = r->flags.load();
    if (f & (kRequestLoaded | kRequestDone)) {
      FreeRequest(r);
    } else if (f & kRequestRunning) {
      running = true;
      break;
    } else if (!waiting || r->order < waiting->order) {
      waiting = r;
    }
    r = next;
  }
  if (running || !waiting) return;
  // A thread that gave its request back (no context) has ended; collect it.
  if (loadThread.joinable()) loadThread.join();
  // Marked running before the thread starts, so the next pass waits for it instead of starting
  // another.
  waiting->flags.fetch_or(kRequestRunning);
  threadRequest = waiting;
  loadThread = std::thread(LoadThread, waiting);
}

void LoadThread(LoadRequest* request) {
  // Without a current context the running bit is cleared, returning the request to waiting so a
  // later pass retries it.
  if (!platform::MakeCurrent(loaderDC, loaderContext)) {
    TracePrintf("LoadThread - %s\n", platform::LastErrorText());
    platform::ReleaseThreadState();
    request->flags.fetch_and(static_cast<uint16_t>(~kRequestRunning));
    return;
  }
  uint16_t f = request->flags.load();
  // Every finished request gets kRequestDone; only texture loads also get kRequestLoaded.
  uint16_t finished = kRequestDone;
  if (f & kLoadTexture) {
    LoadSprite(request->spriteId);
    finished = kRequestLoaded | kRequestDone;
  }
  if (f & kDeleteTexture) {
    // kAllSpriteIds deletes the textures of every sprite slot.
    if (request->spriteId == kAllSpriteIds) {
      for (int id = 0; id < GetSpriteSlotCount(); ++id) DeleteSpriteTexture(id);
    } else {
      DeleteSpriteTexture(request->spriteId);
    }
  }
  if (f & kDisableSprite) EnableSprite(request->spriteId, false);
  // The main thread's contexts see the objects only once they are complete.
  glFinish();
  platform::MakeCurrent(nullptr, nullptr);
  platform::ReleaseThreadState();
  // One store: the request bits go, the finished bits arrive, and the thread
  // touches the request no more.
  request->flags.store(finished);
}

// Joins any running load first, then frees every queued request whatever its state.
void DropLoadRequests() {
  if (loadThread.joinable()) loadThread.join();
  threadRequest = nullptr;
  while (queueHead) {
    LoadRequest* r = queueHead;
    Unlink(r);
    delete r;
  }
}
