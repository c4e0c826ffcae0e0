// The Linux windows, OpenGL contexts and messages under the engine: SDL2 in
// place of the window system, its GL contexts and its message queue.
#include "platform/DriverPin.h"
#include "platform/Window.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Input.h"
#include "platform/QuietStderr.h"
#include "platform/Signals.h"

namespace platform {

// The object an HWND points to. Hidden surfaces sit in the same list but are skipped by input
// routing, window events, counting and FindWindowById.
struct Window {
  SDL_Window* sdl = nullptr;
  uint32_t id = 0;
  WNDPROC proc = nullptr;
  bool surfaceOnly = false;  // hidden surface of a loader context
  // SwapBuffers and SetSwapWait borrow this context. DeleteContext clears it so a deleted context
  // is never borrowed.
  GLContext* lastContext = nullptr;  // the context last made current on it
  bool swapWait = false;  // its swaps wait for the vertical blank
};

struct GLContext {
  SDL_GLContext sdl = nullptr;
  Window* home = nullptr;     // the surface it was made on
  // A context made without a partner heads its own group, and a shared one takes its partner's
  // head. Example: A alone, B shares A, C shares B: all three have head A, and ContextsShare(A, C)
  // is true.
  GLContext* group = nullptr;  // first context of its share group
};

namespace {

// One count per VideoInit not yet matched by VideoShutdown. SDL video runs while it is above zero,
// and events and cursor changes are handled only then.
int videoUsers = 0;
bool displayVisible = false;  // a real display, not SDL's offscreen or dummy driver
std::atomic<bool> pixelFillOff{false};
// Never cleared once set. From the first change on, every MakeCurrent applies the fill state to
// the context it makes current.
std::atomic<bool> pixelFillChanged{false};  // normal runs never touch the scissor
// Without a display: the period of the stand-in vertical blank (zero: none)
// and its next tick.
std::chrono::steady_clock::duration blankPeriod{0};
std::chrono::steady_clock::time_point nextBlank;
std::vector<Window*> windows;  // every live window, in creation order

// Per thread, as OpenGL's current context is per thread. A thread sees only the context it made
// current.
thread_local HGLRC currentContext = nullptr;
thread_local HDC currentDC = nullptr;
// Per thread, so a thread's LastErrorText describes that thread's last failure. Texts are cut to
// 255 characters.
thread_local char errorText[256] = "";

// A cursor change asked for on another thread: -1 none, 0 hide, 1 show.
std::atomic<int> cursorRequest{-1};

// Guards the queue, quitPosted and quitCode, which PostMessage and PostQuitMessage may touch from
// other threads.
std::mutex queueMutex;
std::deque<MSG> queue;
bool quitPosted = false;
int quitCode = 0;

// Clears SDL's error after copying it, so a later check of SDL_GetError (as in SwapBuffers) sees
// only new errors.
void SetError(const char* what) {
  const char* sdl = SDL_GetError();
  if (sdl && *sdl)
    snprintf(errorText, sizeof errorText, "%s: %s", what, sdl);
  else
    snprintf(errorText, sizeof errorText, "%s", what);
  SDL_ClearError();
}

// SDL applies these to windows and contexts created afterwards, which is why each creation calls
// this again first.
void SetGlAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

Window* FindWindowById(uint32_t id) {
  for (Window* w : windows)
    if (w->id == id && !w->surfaceOnly) return w;
  return nullptr;
}

// Input without a window (or on one already gone) goes to the first window.
Window* InputWindow(uint32_t id) {
  if (Window* w = FindWindowById(id)) return w;
  for (Window* w : windows)
    if (!w->surfaceOnly) return w;
  return nullptr;
}

void Enqueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::mutex> lock(queueMutex);
  queue.push_back(MSG{window, message, wParam, lParam});
}

void TranslateEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      int vk = VirtualKeyFromSdl(e.key.keysym.sym);
      // Keys with no mapping are dropped.
      if (vk == 0) return;
      Window* w = InputWindow(e.key.windowID);
      if (!w) return;
      // Bit 30 marks a key that was already down (auto-repeat).
      LPARAM flags = 1;
      if (e.type == SDL_KEYDOWN && e.key.repeat) flags |= LPARAM{1} << 30;
      Enqueue(w, e.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk), flags);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Only the left button is translated; the others are dropped.
      if (e.button.button != SDL_BUTTON_LEFT) return;
      Window* w = InputWindow(e.button.windowID);
      if (!w) return;
      Enqueue(w, e.type == SDL_MOUSEBUTTONDOWN ? WM_LBUTTONDOWN : WM_LBUTTONUP, 0,
              MakePointParam(e.button.x, e.button.y));
      return;
    }
    case SDL_MOUSEMOTION: {
      Window* w = InputWindow(e.motion.windowID);
      if (!w) return;
      Enqueue(w, WM_MOUSEMOVE, 0, MakePointParam(e.motion.x, e.motion.y));
      return;
    }
    case SDL_WINDOWEVENT: {
      // No fallback here: a window event for a window that is gone is dropped. Only close and
      // expose events become messages.
      Window* w = FindWindowById(e.window.windowID);
      if (!w) return;
      if (e.window.event == SDL_WINDOWEVENT_CLOSE)
        Enqueue(w, WM_CLOSE, 0, 0);
      else if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
        Enqueue(w, WM_ERASEBKGND, 0, 0);
      return;
    }
    case SDL_QUIT:
      // Goes through the quit flag, so it is delivered only after every queued message.
      PostQuitMessage(0);
      return;
    default:
      return;
  }
}

void PumpEvents() {
  // The request is taken even while video is stopped, so a request made then is lost rather than
  // applied later.
  const int cursor = cursorRequest.exchange(-1);
  if (cursor >= 0 && videoUsers > 0) SDL_ShowCursor(cursor ? SDL_ENABLE : SDL_DISABLE);
  if (videoUsers > 0) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) TranslateEvent(e);
  }
  // Checked on every pump, even without video, so a signal still ends a run that has no display.
  if (ConsumeQuitSignal()) PostQuitMessage(0);
}

}  // namespace

// Only the first call starts SDL; the hints must be set before SDL_InitSubSystem reads them. Later
// calls only add to the count.
bool VideoInit() {
  if (videoUsers == 0) {
    // Our own SIGTERM/SIGINT handling posts the quit message.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A cabinet never blanks its screens.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    int started;
    {
      // Probing the display servers that are not there prints their own
      // complaints (Wayland's runtime folder); SDL's error says what failed.
      QuietStderr quiet;
      started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (started != 0) {
      SetError("SDL video start failed");
      return false;
    }
    SetGlAttributes();
    const char* driver = SDL_GetCurrentVideoDriver();
    // Decided once per start of SDL video; DisplayVisible and the swap timing depend on it.
    displayVisible = driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    // SDL falls back to drawing into memory when no display opens; unless
    // that was asked for, a person should know why no window appears.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (!displayVisible && !(asked && *asked))
      std::fprintf(stderr, "video: no display could be opened (X11, Wayland or KMS); the game is running "
                           "without a visible display\n");
  }
  ++videoUsers;
  return true;
}

void VideoShutdown() {
  // A shutdown with no user left is ignored, so the count never goes negative.
  if (videoUsers == 0) return;
  if (--videoUsers == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool DisplayVisible() { return videoUsers > 0 && displayVisible; }

// An empty error text gives the success text.
const char* LastErrorText() { return errorText[0] ? errorText : "The operation completed successfully."; }

int GetDisplayCount() {
  int n = SDL_GetNumVideoDisplays();
  // A negative count is returned as it is. GetDisplayModeCount turns the same failure into 0.
  if (n < 0) SetError("Display list unavailable");
  return n;
}

// Converts SDL's origin and size into edges. Example: x 1920, y 0, w 1280, h 1024 gives {1920, 0,
// 3200, 1024}.
bool GetDisplayRect(int display, Rect* rect) {
  SDL_Rect r;
  if (!rect || SDL_GetDisplayBounds(display, &r) != 0) {
    SetError("Display bounds unavailable");
    return false;
  }
  *rect = Rect{r.x, r.y, r.x + r.w, r.y + r.h};
  return true;
}

bool GetDisplayWorkRect(int display, Rect* rect) {
  SDL_Rect r;
  // When the usable area is unavailable, the full bounds are used, including their error text.
  if (!rect || SDL_GetDisplayUsableBounds(display, &r) != 0) return GetDisplayRect(display, rect);
  *rect = Rect{r.x, r.y, r.x + r.w, r.y + r.h};
  return true;
}

const char* GetDisplayName(int display) {
  const char* name = SDL_GetDisplayName(display);
  return name ? name : "";
}

int GetDisplayModeCount(int display) {
  int n = SDL_GetNumDisplayModes(display);
  return n < 0 ? 0 : n;
}

bool GetDisplayMode(int display, int index, DisplayMode* mode) {
  SDL_DisplayMode m;
  if (!mode || SDL_GetDisplayMode(display, index, &m) != 0) return false;
  mode->width = m.w;
  mode->height = m.h;
  // Whole bytes times 8. Example: 4 bytes per pixel gives 32.
  mode->bitsPerPixel = SDL_BYTESPERPIXEL(m.format) * 8;
  mode->refresh = m.refresh_rate;
  return true;
}

// The window starts hidden, borderless and always on top; ShowWindow reveals it. The Window owns
// the SDL window until DestroyWindow.
HWND CreateWindow(const char* title, int x, int y, int width, int height, WNDPROC proc) {
  SetGlAttributes();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS |
                 SDL_WINDOW_ALWAYS_ON_TOP;
  SDL_Window* sdl = SDL_CreateWindow(title ? title : "", x, y, width, height, flags);
  if (!sdl) {
    SetError("Window creation failed");
    return nullptr;
  }
  Window* w = new Window;
  w->sdl = sdl;
  w->id = SDL_GetWindowID(sdl);
  w->proc = proc;
  windows.push_back(w);
  return w;
}

// A 1x1 hidden OpenGL window with no procedure, so that a context can exist without a visible
// window.
HWND CreateHiddenSurface() {
  SetGlAttributes();
  SDL_Window* sdl = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!sdl) {
    SetError("Surface creation failed");
    return nullptr;
  }
  Window* w = new Window;
  w->sdl = sdl;
  w->id = SDL_GetWindowID(sdl);
  w->surfaceOnly = true;
  windows.push_back(w);
  return w;
}

// An unknown handle is ignored. If the window is current on the calling thread, its context is
// released before the SDL window goes.
void DestroyWindow(HWND window) {
  auto it = std::find(windows.begin(), windows.end(), window);
  if (it == windows.end()) return;
  windows.erase(it);
  if (currentDC == window) {
    SDL_GL_MakeCurrent(window->sdl, nullptr);
    currentDC = nullptr;
    currentContext = nullptr;
  }
  SDL_DestroyWindow(window->sdl);
  {
    // Messages for a window that is gone are dropped.
    std::lock_guard<std::mutex> lock(queueMutex);
    // Dropped so that PeekMessage never hands out a freed handle.
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [window](const MSG& m) { return m.hwnd == window; }),
                queue.end());
  }
  delete window;
}

void MoveWindow(HWND window, int x, int y) {
  if (window) SDL_SetWindowPosition(window->sdl, x, y);
}

void ShowWindow(HWND window, bool show) {
  if (!window) return;
  if (show)
    SDL_ShowWindow(window->sdl);
  else
    SDL_HideWindow(window->sdl);
}

void SetForegroundWindow(HWND window) {
  if (!window) return;
  SDL_RaiseWindow(window->sdl);
  SDL_SetWindowInputFocus(window->sdl);
}

bool GetWindowRect(HWND window, Rect* rect) {
  if (!window || !rect) return false;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window->sdl, &x, &y);
  SDL_GetWindowSize(window->sdl, &w, &h);
  *rect = Rect{x, y, x + w, y + h};
  return true;
}

void GetClientSize(HWND window, int* width, int* height) {
  int w = 0, h = 0;
  if (window) SDL_GetWindowSize(window->sdl, &w, &h);
  if (width) *width = w;
  if (height) *height = h;
}

// The mode is set before the switch so that the fullscreen change uses it. SDL_WINDOW_FULLSCREEN
// changes the display mode rather than the desktop's.
bool SetWindowFullscreen(HWND window, const DisplayMode& mode) {
  if (!window) return false;
  SDL_DisplayMode m{};
  m.w = mode.width;
  m.h = mode.height;
  m.refresh_rate = mode.refresh;
  if (SDL_SetWindowDisplayMode(window->sdl, &m) != 0 ||
      SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN) != 0) {
    SetError("Display mode change refused");
    return false;
  }
  return true;
}

bool LeaveFullscreen(HWND window) {
  if (!window) return false;
  return SDL_SetWindowFullscreen(window->sdl, 0) == 0;
}

void ShowCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

// Counts visible windows only; hidden surfaces are left out.
int GetWindowCount() {
  return static_cast<int>(std::count_if(windows.begin(), windows.end(),
                                        [](Window* w) { return !w->surfaceOnly; }));
}

WNDPROC GetWindowProc(HWND window) { return window ? window->proc : nullptr; }

uint32_t GetWindowId(HWND window) { return window ? window->id : 0; }

// Always format 1. Only the attributes are set again.
int ChoosePixelFormat(HDC) {
  SetGlAttributes();
  return 1;
}

// Making a context may change what is current, so the caller's current pair is saved and put back
// afterwards. With none saved, the new context is released from dc.
HGLRC CreateContext(HDC dc, HGLRC shareWith) {
  if (!dc) {
    snprintf(errorText, sizeof errorText, "No device context");
    return nullptr;
  }
  HGLRC prevContext = currentContext;
  HDC prevDC = currentDC;
  SetGlAttributes();
  // Sharing is fixed when a context is made: the partner must be current.
  if (shareWith) {
    if (SDL_GL_MakeCurrent(shareWith->home->sdl, shareWith->sdl) != 0) {
      SetError("Share partner could not be made current");
      return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
  } else {
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  }
  SDL_GLContext sdl = SDL_GL_CreateContext(dc->sdl);
  PinGraphicsDriver();
  // Swaps do not wait for the vertical blank until SetSwapWait asks.
  if (sdl) SDL_GL_SetSwapInterval(0);
  // Reset after every creation so that a later context does not join a share group by accident.
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  if (!sdl) SetError("Context creation failed");
  // Creating a context does not change which one is current.
  if (prevContext && prevDC)
    SDL_GL_MakeCurrent(prevDC->sdl, prevContext->sdl);
  else
    SDL_GL_MakeCurrent(dc->sdl, nullptr);
  if (!sdl) return nullptr;
  GLContext* c = new GLContext;
  c->sdl = sdl;
  c->home = dc;
  c->group = shareWith ? shareWith->group : c;
  return c;
}

bool ContextsShare(HGLRC a, HGLRC b) { return a && b && a->group == b->group; }

void DeleteContext(HGLRC context) {
  if (!context) return;
  if (currentContext == context) {
    SDL_GL_MakeCurrent(currentDC ? currentDC->sdl : nullptr, nullptr);
    currentContext = nullptr;
    currentDC = nullptr;
  }
  for (Window* w : windows)
    if (w->lastContext == context) w->lastContext = nullptr;
  SDL_GL_DeleteContext(context->sdl);
  delete context;
}

namespace {
// Ahead of the tick, sleeps until it and moves the tick one period on. When late, starts a new
// schedule from now without sleeping, so a slow frame causes no burst. Example: at 60 Hz, a swap 5
// ms after the last tick sleeps about 11.7 ms.
void WaitForStandInBlank() {
  if (blankPeriod.count() == 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextBlank) {
    std::this_thread::sleep_until(nextBlank);
    nextBlank += blankPeriod;
  } else {
    nextBlank = now + blankPeriod;
  }
}

// Nothing in the game uses the scissor test, so it stays as set here.
void ApplyPixelFill() {
  if (pixelFillOff.load()) {
    // A 1x1 scissor lets each draw touch at most one pixel.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
}
}  // namespace

bool MakeCurrent(HDC dc, HGLRC context) {
  // A null context releases whatever is current on this thread; dc is not needed then.
  if (!context) {
    if (currentDC) SDL_GL_MakeCurrent(currentDC->sdl, nullptr);
    currentContext = nullptr;
    currentDC = nullptr;
    return true;
  }
  if (!dc) {
    snprintf(errorText, sizeof errorText, "No device context");
    return false;
  }
  if (SDL_GL_MakeCurrent(dc->sdl, context->sdl) != 0) {
    SetError("Make current failed");
    return false;
  }
  currentContext = context;
  currentDC = dc;
  dc->lastContext = context;
  // Scissor state belongs to each context, so it is applied again whenever a context becomes
  // current.
  if (pixelFillChanged.load()) ApplyPixelFill();
  return true;
}

void SetPixelFillOff(bool off) {
  if (off == pixelFillOff.load()) return;
  pixelFillOff.store(off);
  pixelFillChanged.store(true);
  // Only the current context gets the change now; other contexts get it at their next MakeCurrent.
  if (currentContext) ApplyPixelFill();
}

bool PixelFillOff() { return pixelFillOff.load(); }

HGLRC GetCurrentContext() { return currentContext; }
HDC GetCurrentDC() { return currentDC; }

bool SwapBuffers(HDC dc) {
  if (!dc) {
    snprintf(errorText, sizeof errorText, "No device context");
    return false;
  }
  // A window's buffers swap whatever context is current elsewhere, but SDL
  // swaps only the window whose context is current: borrow it for the swap.
  HDC prevDC = currentDC;
  HGLRC prevContext = currentContext;
  bool borrowed = false;
  if (currentDC != dc) {
    // Without a context ever made current on the window, nothing can be borrowed and the swap
    // fails.
    if (!dc->lastContext || !MakeCurrent(dc, dc->lastContext)) {
      snprintf(errorText, sizeof errorText, "No context has been made current on this window");
      return false;
    }
    borrowed = true;
  }
  // The swap is judged by SDL's error text, cleared just before so that an old error does not
  // count.
  SDL_ClearError();
  SDL_GL_SwapWindow(dc->sdl);
  const char* error = SDL_GetError();
  bool ok = !(error && error[0]);
  if (!ok) snprintf(errorText, sizeof errorText, "%s", error);
  if (borrowed) MakeCurrent(prevDC, prevContext);
  if (ok && dc->swapWait && !displayVisible) WaitForStandInBlank();
  return ok;
}

bool SetSwapWait(HDC dc, bool wait) {
  if (!dc || !dc->lastContext) return false;
  HDC prevDC = currentDC;
  HGLRC prevContext = currentContext;
  // The swap interval belongs to a context, so it is set on the window's last context, which is
  // borrowed when not current.
  const bool borrowed = currentDC != dc || currentContext != dc->lastContext;
  if (borrowed && !MakeCurrent(dc, dc->lastContext)) return false;
  // Offscreen (tests and benchmarks) never waits. Drivers without the choice
  // (a software X server) swap at once.
  const bool ok = SDL_GL_SetSwapInterval(wait && displayVisible ? 1 : 0) == 0;
  if (borrowed) MakeCurrent(prevDC, prevContext);
  dc->swapWait = wait;
  return ok;
}

void SetOffscreenBlankRate(double hz) {
  blankPeriod = hz > 0.0 ? std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(1.0 / hz))
                         : std::chrono::steady_clock::duration{0};
  // The epoch is always in the past, so the next wait starts a new schedule instead of sleeping.
  nextBlank = {};
}

void ReleaseThreadState() {
  // SDL keeps an error buffer per thread and frees it only for its own threads.
  SDL_TLSCleanup();
}

// Queued messages come first without pumping; SDL is pumped only when the queue is empty. With
// remove false the message, or a posted quit, stays for the next call.
bool PeekMessage(MSG* msg, bool remove) {
  {
    std::lock_guard<std::mutex> lock(queueMutex);
    if (!queue.empty()) {
      if (msg) *msg = queue.front();
      if (remove) queue.pop_front();
      return true;
    }
  }
  PumpEvents();
  std::lock_guard<std::mutex> lock(queueMutex);
  if (!queue.empty()) {
    if (msg) *msg = queue.front();
    if (remove) queue.pop_front();
    return true;
  }
  // The quit message comes only once nothing else waits.
  if (quitPosted) {
    if (msg) *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0};
    if (remove) quitPosted = false;
    return true;
  }
  return false;
}

// The window is not checked here; DispatchMessage drops null windows and windows already
// destroyed.
void PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Enqueue(window, message, wParam, lParam);
}

// Only one quit can be pending; posting again replaces its exit code.
void PostQuitMessage(int exitCode) {
  std::lock_guard<std::mutex> lock(queueMutex);
  quitPosted = true;
  quitCode = exitCode;
}

bool TranslateAccelerator(HWND, void*, MSG*) { return false; }

void TranslateMessage(const MSG*) {}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  // Drops a message whose window was destroyed after it was read.
  if (std::find(windows.begin(), windows.end(), msg->hwnd) == windows.end()) return 0;
  WNDPROC proc = msg->hwnd->proc;
  if (!proc) return DefWindowProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  return proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// WM_CLOSE is the only message handled; the game's procedure gets WM_DESTROY while the SDL window
// stays.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM, LPARAM) {
  // Closing a window destroys it as far as the game is concerned; the window
  // itself goes when the engine shuts down.
  if (message == WM_CLOSE && window && window->proc) window->proc(window, WM_DESTROY, 0, 0);
  return 0;
}

// Drops SDL's events, a pending quit signal, queued messages and the posted quit, so nothing from
// before reaches the next loop.
void ClearMessageQueue() {
  if (videoUsers > 0) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  ConsumeQuitSignal();
  std::lock_guard<std::mutex> lock(queueMutex);
  queue.clear();
  quitPosted = false;
  quitCode = 0;
}

int VirtualKeyFromSdl(int key) {
  // SDL's letter keys are lowercase characters; they map to uppercase 'A'..'Z'.
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
  // Keypad 1..9 map to VK_NUMPAD0 + 1..9; for example SDLK_KP_5 gives VK_NUMPAD0 + 5. Keypad 0
  // lies outside this range and is mapped in the switch below.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
  switch (key) {
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    default: return 0;
  }
}

}  // namespace platform

// Only stores the request; the main thread's next pump applies it. A later request replaces one
// that is not yet applied.
void RequestCursorShown(bool shown) { platform::cursorRequest.store(shown ? 1 : 0); }
