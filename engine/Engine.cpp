// The engine core: start-up and shutdown of the screens, the frame clock and
// frame values, the window-message routing and the per-frame task list.
#include "engine/Engine.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/BffFont.h"
#include "engine/ConstOverrides.h"
#include "engine/FastMode.h"
#include "engine/GameTimer.h"
#include "engine/LampState.h"
#include "engine/LoadingScreen.h"
#include "engine/Log.h"
#include "engine/Screens.h"
#include "engine/Sound.h"
#include "engine/Sprites.h"
#include "engine/TouchButtons.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"

// Sixteen toggling phase flags. FrameUpdate flips entries 0 to 4 from the flash clocks and 8 to 12
// from the pulse clocks, and the other entries stay 0.
uint8_t FlashPhase[16] = {};

// These defaults hold until DecodeOptions sets them from EngineInit's options.
int WindowWidth = 1920;
int WindowHeight = 1080;
// Compares the window size with the design size. BffFont reads the scale factors to size its text.
bool WindowSizeDiffers = false;
float WindowScaleX = 1.0f;
float WindowScaleY = 1.0f;
// Height over width; the 1920x1080 default gives 0.5625.
float WindowAspect = 0.5625f;

bool EngineFullScreenMode = false;
bool EngineHideCursor = false;
// True when two or more screens share one window, which changes how ReadPointer maps y.
bool EngineSharedWindow = false;

HWND MainWindow = nullptr;

namespace {

constexpr const char* kEngineVersion = "1.07.08.05";
// Floors the measured step so the inverse values never divide by zero.
constexpr float kMinStep = 0.0001f;
// Caps the game step after a stall. Fast mode instead uses a fixed 2-second step.
constexpr float kMaxGameDt = 0.5f;
constexpr float kFastModeDt = 2.0f;
constexpr float kSpeedFactor = 1.0f;

// What no other module reads, set by EngineInit and cleared by
// EngineShutdown.
struct EngineState {
  int DesignWidth = 1920;  // unless option 0x4 set it
  int DesignHeight = 1080;
  int EngineOrientation = 0;  // 0 none, 1-3 quarter turns
  bool EngineReady = false;   // false during loading, true from EndLoading on
  HDC MainDC = nullptr;       // screen 0's device context
};
EngineState state;

HINSTANCE engineInstance = nullptr;
bool videoStarted = false;
// Lets EngineShutdown run only once after each EngineInit.
bool engineStarted = false;  // EngineInit ran and EngineShutdown has not
BffFont* systemFont = nullptr;
GameCallbacks gameCallbacks;  // the game's part of the frame loop


// The frame clock: the monotonic counter always exists on Linux.
uint64_t clockBase = 0;
// When set by SetEngineClock, this replaces the counter reading.
EngineClockFunction clockOverride = nullptr;

// The frame values and clocks; ResetFrameClock assigns a fresh set.
struct FrameState {
  // Flash periods double from 0.02 to 0.32 seconds. Each clock's phase toggles once per period.
  GameTimer flashClocks[kFlashClockCount] = {GameTimer(0.02f), GameTimer(0.04f), GameTimer(0.08f),
                                             GameTimer(0.16f), GameTimer(0.32f)};
  GameTimer pulseClocks[kFlashClockCount] = {GameTimer(0.08f), GameTimer(0.16f), GameTimer(0.28f),
                                             GameTimer(0.5f), GameTimer(1.0f)};
  float rawStep = 0.0f;
  float frameDt = 0.0f;
  float gameDt = 0.0f;
  float invDt = 0.0f;
  float dt60 = 0.0f;
  float invDt60 = 0.0f;
  double totalTime = 0.0;
  // The last clock reading, in microseconds cut to 32 bits.
  uint32_t previousReading = 0;
};
FrameState frame;
float timeScale = 1.0f;  // 1 except in the end-to-end tests

// Input.
KeyCallback keyDownCallback = nullptr;
KeyCallback keyUpCallback = nullptr;
ClickCallback buttonUpCallback = nullptr;
CopyDataCallback copyDataCallback = nullptr;
int pointerX = 0;
int pointerY = 0;
bool dragging = false;
HWND dragWindow = nullptr;

// The per-frame task list (nothing in the game adds a task).
struct EngineTask {
  EngineTask* next = nullptr;
  EngineTask* previous = nullptr;
  void* argument1 = nullptr;
  void* argument2 = nullptr;
  bool (*update)(void*, void*, float) = nullptr;
  void (*draw)(void*, void*) = nullptr;
  bool active = true;
  bool visible = true;
  std::vector<uint8_t> subRecords;
};
EngineTask* taskHead = nullptr;

// next is read before the update, so unlinking and deleting t cannot break the walk. A task whose
// update returns false is removed, and so is a task that was already inactive.
void RunTasks(float dt) {
  for (EngineTask* t = taskHead; t;) {
    EngineTask* next = t->next;
    if (t->active && t->update) t->active = t->update(t->argument1, t->argument2, dt);
    if (!t->active) {
      if (t->previous)
        t->previous->next = t->next;
      else
        taskHead = t->next;
      if (t->next) t->next->previous = t->previous;
      delete t;
    }
    t = next;
  }
}

// Draws tasks in list order, skipping inactive and hidden ones.
void DrawTasks() {
  for (EngineTask* t = taskHead; t; t = t->next)
    if (t->active && t->visible && t->draw) t->draw(t->argument1, t->argument2);
}

void FreeTasks() {
  while (taskHead) {
    EngineTask* next = taskHead->next;
    delete taskHead;
    taskHead = next;
  }
}

[[noreturn]] void FatalError(const char* text) {
  // Nothing can go on without screens: say why and end.
  std::fprintf(stderr, "%s\n", text);
  GameLog().Printf("%s\n", text);
  std::exit(EXIT_FAILURE);
}

// The phase toggles once the elapsed time reaches the duration. In fast mode it toggles every
// frame unless the clock is unskippable. With a 0.08-second clock and 1/60-second steps, the fifth
// frame reaches 0.0833 and toggles; the 0.0033 overshoot is lost, so the period is exactly five
// frames.
void StepClock(GameTimer& clock, uint8_t& phase, float dt) {
  if (!clock.paused) clock.elapsed += dt;
  if (clock.elapsed >= clock.duration || (!clock.unskippable && FastMode)) {
    phase ^= 1;
    clock.elapsed = 0.0f;  // the overshoot is dropped
  }
}

void ReadPointer(LPARAM lParam, int* x, int* y) {
  *x = PointParamX(lParam);
  *y = PointParamY(lParam);
  // In a shared window the two halves swap: with a height of 1080, y 100 becomes 1180 and y 1200
  // becomes 120.
  if (EngineSharedWindow) *y = *y < WindowHeight ? *y + WindowHeight : *y - WindowHeight;
}

// Before the game is ready, an uncovered window without a loading picture
// shows black.
void FillWindowBlack(HWND window) {
  // Finds the first screen drawn in this window and clears it black. It then restores the clear
  // colour and reselects the current screen, so the loading loop's state is unchanged.
  for (int i = 0; i < GetScreenCount(); ++i) {
    RenderTarget* t = GetRenderTarget(i);
    if (!t || t->window != window || !t->context) continue;
    SetRenderTarget(t);
    GLfloat previous[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, previous);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    platform::SwapBuffers(t->dc);
    glClearColor(previous[0], previous[1], previous[2], previous[3]);
    SelectScreen(GetCurrentScreen());
    return;
  }
}

// Orientation accepts one bit or none; any combination is logged and treated as none. With a
// 1280x720 window and the default 1920x1080 design, both scales are 0.6667 and WindowSizeDiffers
// is true.
void DecodeOptions(const EngineOptions& o) {
  switch (o.options & kEngineOrientationMask) {
    case 0: state.EngineOrientation = 0; break;
    case 0x100: state.EngineOrientation = 1; break;
    case 0x200: state.EngineOrientation = 2; break;
    case 0x400: state.EngineOrientation = 3; break;
    default:
      TracePrintf("Unknown Orientation - %x\n", o.options & kEngineOrientationMask);
      state.EngineOrientation = 0;
      break;
  }
  // With this bit set, the design size equals the window size, so WindowSizeDiffers is false and
  // both scales are 1.
  if (o.options & kEngineDesignResolution) {
    state.DesignWidth = o.width;
    state.DesignHeight = o.height;
    TracePrintf("Engine Resolution set to - %d,%d\n", state.DesignWidth, state.DesignHeight);
  } else {
    state.DesignWidth = 1920;
    state.DesignHeight = 1080;
  }
  EngineFullScreenMode = (o.options & kEngineFullScreen) != 0;
  EngineHideCursor = (o.options & kEngineHideCursor) != 0;
  WindowWidth = o.width;
  WindowHeight = o.height;
  WindowSizeDiffers = WindowWidth != state.DesignWidth || WindowHeight != state.DesignHeight;
  WindowScaleX = static_cast<float>(WindowWidth) / state.DesignWidth;
  WindowScaleY = static_cast<float>(WindowHeight) / state.DesignHeight;
  // A zero width falls back to the 16:9 ratio.
  WindowAspect = WindowWidth > 0 ? static_cast<float>(WindowHeight) / WindowWidth : 0.5625f;
}

struct Placement {
  int x = 0, y = 0;
};

// Where each screen's window goes, following the option bits.
std::vector<Placement> PlaceScreens(int options, int count) {
  std::vector<Placement> out(static_cast<size_t>(std::max(count, 0)));
  const bool explicitPlacement = (options & (kEnginePlaceRight | kEnginePlaceBelow | kEnginePlaceAbove)) != 0;
  // Screen 0 goes on the monitor at (0,0), and later screens take the following monitors, wrapping
  // back to 0.
  if (!explicitPlacement) {
    int monitor = 0;
    int previousMonitor = -1;
    for (int i = 0; i < count; ++i) {
      if (i == 0) {
        TracePrintf("**Looking for Device at (%d,%d)\n", 0, 0);
        monitor = FindScreen(0, 0);
        TracePrintf("**Device found = %d\n", monitor);
      } else {
        monitor = monitor + 1 > HighestMonitor ? 0 : monitor + 1;
      }
      if (options & kEngineFullScreen) {
        // In full screen, screen 0 searches from its own monitor and passes -1. Later screens
        // search from 0 and pass the previous screen's monitor.
        monitor = FindDisplayWithMode(i == 0 ? monitor : 0, WindowWidth, WindowHeight,
                                      i == 0 ? -1 : previousMonitor);
        TracePrintf("Display %d - %s chosen\n", monitor, Monitors[monitor].deviceName);
      }
      Placement p{Monitors[monitor].left, Monitors[monitor].top};
      // With fewer monitors than screens, a screen that would land on a monitor
      // already taken goes to the right of the previous one instead.
      if (i > 0 && i > HighestMonitor && !(options & kEngineFullScreen))
        p = Placement{out[i - 1].x + WindowWidth, out[i - 1].y};
      TracePrintf("Display %d - %d,%d\n", i, p.x, p.y);
      out[i] = p;
      previousMonitor = monitor;
    }
    return out;
  }

  int x = 0, y = 0;
  int monitor = 0;
  // Starts from the widest monitor's corner, the first monitor winning ties.
  if (options & kEngineWidestFirst) {
    int widest = 0;
    for (int i = 1; i <= HighestMonitor && i < kMaxMonitors; ++i)
      if (Monitors[i].right - Monitors[i].left > Monitors[widest].right - Monitors[widest].left)
        widest = i;
    monitor = widest;
    x = Monitors[widest].left;
    y = Monitors[widest].top;
  }
  // Stacking upward starts at the lowest slot: three 1080-high screens sit at y 2160, 1080 and 0.
  if (options & kEnginePlaceAbove) y += (count - 1) * WindowHeight;
  // Walks the monitors in order. A clear walk bit steps past that monitor's width, or its height
  // when stacking below, and a set bit is consumed. With only the third bit set, the start moves
  // past monitors 0 and 1.
  int walk = options & (kEngineMonitorWalk1 | kEngineMonitorWalk2 | kEngineMonitorWalk3);
  for (int bit : {kEngineMonitorWalk1, kEngineMonitorWalk2, kEngineMonitorWalk3}) {
    if (!walk) break;
    if (walk & bit) {
      walk &= ~bit;
    } else if (monitor >= 0 && monitor < kMaxMonitors && monitor <= HighestMonitor) {
      const MonitorRecord& m = Monitors[monitor];
      if (options & kEnginePlaceBelow)
        y += m.bottom - m.top + 1;
      else
        x += m.right - m.left + 1;
    }
    ++monitor;
  }
  // Each later screen is offset by one window size in the chosen direction. The FindScreen lookups
  // only feed the log.
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      TracePrintf("Looking for screen at (%d,%d)\n", x, y);
      TracePrintf("Found Screen %d\n", FindScreen(x, y));
      if (options & kEnginePlaceBelow)
        y += WindowHeight;
      else if (options & kEnginePlaceAbove)
        y -= WindowHeight;
      else
        x += WindowWidth;
    }
    out[i] = Placement{x, y};
  }
  return out;
}

}  // namespace

// --- Start-up -------------------------------------------------------------------

HWND EngineInit(EngineOptions options) {
  // Decodes the options, then opens video and monitors, creates and places one window per screen,
  // and sets up OpenGL. Only after all that succeeds do the clocks, FWInit and the game's init
  // callback run.
  engineInstance = options.instance;
  TracePrintf("Starting Engine - Version %s\n", kEngineVersion);
  TracePrintf("Init Options - %x\n", options.options);
  TracePrintf("Num Screens - %d\n", options.screenCount);

  DecodeOptions(options);
  engineStarted = true;
  state.EngineReady = false;
  MainWindow = nullptr;
  state.MainDC = nullptr;

  // Video starts only once across repeated EngineInit calls. Failure here, or in monitor
  // enumeration, ends the program.
  if (!videoStarted) videoStarted = platform::VideoInit();
  if (!videoStarted || !EnumerateMonitors()) {
    // Say why the displays are missing (no video device, no driver) before the fixed message.
    if (!videoStarted) std::fprintf(stderr, "%s\n", platform::LastErrorText());
    FatalError("Error - Could not enumerate display Monitors");
  }

  // At least one screen is always created.
  const int count = std::max(options.screenCount, 1);
  EngineSharedWindow = count >= 2 && !(options.options & kEngineWindowPerScreen);
  CreateRenderTargets(count);

  std::vector<Placement> places = PlaceScreens(options.options, count);
  bool failed = false;
  for (int i = 0; i < count && !failed; ++i) {
    RenderTarget* t = GetRenderTarget(i);
    if (!t->Create(options.instance, options.className, options.title, places[i].x, places[i].y,
                   options.width, options.height, EngineSharedWindow)) {
      failed = true;
      break;
    }
    // In a shared window, only screen 0 gets a context; the other screens borrow its device
    // context and context.
    if (EngineSharedWindow) {
      if (i == 0) {
        t->EnableOpenGL();
      } else {
        t->dc = GetRenderTarget(0)->dc;
        t->context = GetRenderTarget(0)->context;
      }
      if (!t->context) failed = true;
      continue;
    }
    t->EnableOpenGL();
    if (!t->context) {
      failed = true;
      break;
    }
    // A failed share is logged and start-up continues.
    if (i > 0) {
      TracePrintf("Share rendering contexts\n");
      if (!platform::ContextsShare(GetRenderTarget(0)->context, t->context))
        TracePrintf("%s\n", platform::LastErrorText());
    }
    // The loader context is made once, sharing screen 0's objects.
    if (!GetLoaderContext()) CreateLoaderContext();
  }

  // Each screen's context gets its GL set-up; a shared window initialises only screen 0.
  for (int i = 0; i < count && !failed; ++i) {
    RenderTarget* t = GetRenderTarget(i);
    if (EngineSharedWindow && i > 0) break;
    SetRenderTarget(t);
    if (!t->InitGL()) {
      platform::MessageBox(GetRenderTarget(0)->window, "Init Error",
                           "Error: Unable to initialize OpenGL\n", platform::MB_ICONERROR);
      failed = true;
    }
  }

  if (!failed) {
    SelectScreen(0);
    MainWindow = GetRenderTarget(0)->window;
    state.MainDC = GetRenderTarget(0)->dc;
    ResetFrameClock();
    FWInit(0.5f);
    if (gameCallbacks.engineInit) gameCallbacks.engineInit();
  }

  // On failure the caller's device-context slot is left untouched.
  if (options.deviceContextOut && !failed) *options.deviceContextOut = state.MainDC;
  for (int i = 0; i < count; ++i)
    if (RenderTarget* t = GetRenderTarget(i)) platform::ShowWindow(t->window, true);
  if (failed) return nullptr;
  platform::SetForegroundWindow(MainWindow);
  SelectScreen(0);
  return MainWindow;
}

// --- Frames ---------------------------------------------------------------------

void ReadClock(uint32_t* seconds, uint32_t* microseconds) {
  // Splits the counter's elapsed time into seconds and microseconds. At 1,000,000 ticks per
  // second, 2,500,000 ticks give 2 s and 500000 us.
  uint32_t s = 0, us = 0;
  if (clockOverride) {
    clockOverride(&s, &us);
  } else {
    const uint64_t elapsed = platform::CounterNow() - clockBase;
    const uint64_t frequency = platform::CounterFrequency();
    s = static_cast<uint32_t>(elapsed / frequency);
    us = static_cast<uint32_t>((elapsed % frequency) * 1000000ull / frequency);
  }
  if (seconds) *seconds = s;
  if (microseconds) *microseconds = us;
}

// Measures the step, then runs sounds, flash clocks, button timers, the game's update and finally
// the tasks, all with the same capped game step.
void FrameUpdate(HWND window) {
  uint32_t seconds = 0, micros = 0;
  ReadClock(&seconds, &micros);
  const uint32_t now = seconds * 1000000u + micros;  // wraps every 71.6 minutes
  // A clock that went back (or wrapped) repeats the previous step.
  if (frame.previousReading <= now)
    frame.rawStep = std::max(kMinStep, static_cast<float>(now - frame.previousReading) / 1000000.0f);
  // Readings of 1000000 and 1016667 give a step of 0.016667 s, so dt60 is 1.0 and invDt is about
  // 60.
  frame.frameDt = frame.rawStep * kSpeedFactor * timeScale;
  frame.invDt = 1.0f / frame.frameDt;
  frame.dt60 = frame.frameDt * 60.0f;
  frame.invDt60 = 1.0f / frame.dt60;
  frame.previousReading = now;

  // A 3-second stall counts as 0.5 seconds of game time. Fast mode always counts 2 seconds.
  frame.gameDt = FastMode ? kFastModeDt : std::min(frame.frameDt, kMaxGameDt);
  frame.totalTime += frame.gameDt;

  UpdateSounds(frame.gameDt);

  for (int i = 0; i < kFlashClockCount; ++i) {
    StepClock(frame.flashClocks[i], FlashPhase[i], frame.gameDt);
    StepClock(frame.pulseClocks[i], FlashPhase[8 + i], frame.gameDt);
  }

  UpdateButtonPressTimers(frame.gameDt);

  // The game update sees this frame's sound and clock state, and it runs before the tasks.
  if (gameCallbacks.update) gameCallbacks.update(window, frame.gameDt, frame.invDt);

  RunTasks(frame.gameDt);
}

void BeginFrame() {
  RenderTarget* first = GetRenderTarget(0);
  if (!first) return;
  // A shared window needs one clear and one viewport for all screens.
  if (EngineSharedWindow) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    first->SetViewport();
    return;
  }
  // Each screen's own target is cleared in turn, then screen 0 is made current for drawing.
  for (int i = 0; i < GetScreenCount(); ++i) {
    SetRenderTarget(GetRenderTarget(i));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
  SetRenderTarget(first);
  first->SetViewport();
  glLoadIdentity();
  SetCurrentScreen(0);
}

void DrawFrame() {
  if (!GetRenderTarget(0)) return;
  // Before EndLoading, only the loading picture and text are drawn, and this path swaps itself;
  // the ready path leaves the swap to EndFrame.
  if (!state.EngineReady) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (GetLoadingPictureCount() > 0) DrawLoadingPicture(0);
    if (GetLoadingFont() && LoadingProgressState.percent > 1) DrawLoadingText();
    if (!platform::SwapBuffers(GetRenderTarget(0)->dc))
      TracePrintf("SwapBuffer - %s\n", platform::LastErrorText());
    return;
  }
  const uint16_t mask = GetSpriteScreenMask();
  if (mask != 0) {
    // Screens are drawn from 0 upwards while their bit is set.
    for (int i = 0; i < GetScreenCount() && (mask & (1u << i)); ++i) {
      if (i > 0) SelectScreen(i);
      DrawScreenSprites();
    }
  }
  // The game's draw callback and the tasks always start on screen 0.
  if (GetCurrentScreen() != 0) SelectScreen(0);
  if (gameCallbacks.draw) gameCallbacks.draw();
  DrawTasks();
}

void EndFrame() {
  // Queued loads are serviced before the swap, once per frame.
  ServiceLoadQueue();
  SwapBuffer();
}

void SetGameCallbacks(const GameCallbacks& callbacks) { gameCallbacks = callbacks; }

void EndLoading() {
  // From now on a still picture costs little: on a visible display the first
  // screen's swap waits for the vertical blank, as a cabinet's drivers do by
  // default, and the others swap straight after it. The frame loop itself
  // keeps running frames back to back; loading redraws never wait.
  if (RenderTarget* first = GetRenderTarget(0)) platform::SetSwapWait(first->dc, true);
  FreeLoadingScreen();
  // Replaces any earlier system font. The ready flag is set last, so the loading path stays in use
  // until the font exists.
  delete systemFont;
  systemFont = new BffFont("Graphics\\Fonts\\System.bff");
  state.EngineReady = true;
}

void EngineShutdown() {
  // A second shutdown finds nothing left to close.
  if (!engineStarted) return;
  engineStarted = false;
  FreeAllSounds();
  FreeAllSounds();
  FWShutdown();

  if (gameCallbacks.close) gameCallbacks.close();

  FreeConstOverrides();

  // Joins a running load thread before its context goes.
  DropLoadRequests();
  if (GetLoaderContext()) {
    // The loader context is released from the current thread before it is deleted.
    platform::MakeCurrent(nullptr, nullptr);
    DeleteLoaderContext();
  }

  delete systemFont;
  // Cleared so GetSystemFont returns null after shutdown.
  systemFont = nullptr;

  for (int i = 0; i < GetScreenCount(); ++i)
    if (RenderTarget* t = GetRenderTarget(i)) platform::ShowWindow(t->window, false);
  DestroyRenderTargets();
  FreeTasks();

  MainWindow = nullptr;
  state.MainDC = nullptr;
  state.EngineReady = false;
  dragging = false;
  dragWindow = nullptr;
  if (videoStarted) platform::VideoShutdown();
  videoStarted = false;
}

// --- Input ----------------------------------------------------------------------

void SetInputCallback(int slot, KeyCallback callback) {
  // Slot 0 is key-down and slot 1 is key-up; this overload ignores other slots.
  if (slot == 0) keyDownCallback = callback;
  if (slot == 1) keyUpCallback = callback;
}

void SetInputCallback(int slot, ClickCallback callback) {
  if (slot == 2) buttonUpCallback = callback;
}

void SetInputCallback(int slot, CopyDataCallback callback) {
  if (slot == 3) copyDataCallback = callback;
}

// The nullptr overload clears whichever of the four slots is named.
void SetInputCallback(int slot, decltype(nullptr)) {
  if (slot == 0) keyDownCallback = nullptr;
  if (slot == 1) keyUpCallback = nullptr;
  if (slot == 2) buttonUpCallback = nullptr;
  if (slot == 3) copyDataCallback = nullptr;
}

LRESULT EngineWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      // Destroying a window ends the message loop.
      platform::PostQuitMessage(0);
      return 0;
    case WM_ERASEBKGND:
      // Once ready, erasing is skipped, because every frame redraws the window.
      if (state.EngineReady) return 0;
      // While loading, an uncovered window shows the loading picture again
      // rather than a black flash until the next loading redraw.
      if (!RepaintLoadingScreen()) FillWindowBlack(window);
      return 1;
    case WM_COPYDATA:
      if (copyDataCallback) return copyDataCallback(window, wParam, lParam);
      return platform::DefWindowProc(window, message, wParam, lParam);
    case WM_NCPAINT:
      // Borderless windows have no frame to paint.
      return 0;
    case WM_NCACTIVATE:
      return 1;
    case WM_KEYDOWN:
      // Escape quits, and it is still passed to the key-down callback.
      if (wParam == static_cast<WPARAM>(VK_ESCAPE)) platform::PostQuitMessage(0);
      if (keyDownCallback) keyDownCallback(static_cast<int>(wParam));
      return 0;
    case WM_KEYUP:
      if (keyUpCallback) keyUpCallback(static_cast<int>(wParam));
      return 0;
    case WM_MOUSEMOVE: {
      int x, y;
      ReadPointer(lParam, &x, &y);
      // The pointer is tracked only during a drag in the same window. A move in another window
      // ends the drag.
      if (dragging) {
        if (dragWindow == window) {
          pointerX = x;
          pointerY = y;
        } else {
          dragging = false;
          dragWindow = nullptr;
        }
      }
      return 0;
    }
    case WM_LBUTTONDOWN: {
      int x, y;
      ReadPointer(lParam, &x, &y);
      // Touch buttons are offered the press first, limited to screens drawn in this window. The
      // game's click callback runs only when no button takes it, and a drag starts either way.
      bool taken = DispatchButtonPress(
          x, y, [window](int screen) { return GetScreenWindow(screen) == window; });
      if (!taken && gameCallbacks.click) gameCallbacks.click(window, x, y);
      dragging = true;
      dragWindow = window;
      pointerX = x;
      pointerY = y;
      return 0;
    }
    case WM_LBUTTONUP: {
      int x, y;
      ReadPointer(lParam, &x, &y);
      dragging = false;
      dragWindow = nullptr;
      if (buttonUpCallback) buttonUpCallback(window, x, y);
      return 0;
    }
    default:
      return platform::DefWindowProc(window, message, wParam, lParam);
  }
}

// --- Accessors and test seams ---------------------------------------------------

void AddTask(TaskUpdate update, TaskDraw draw, void* argument1, void* argument2) {
  // Appends at the tail, so tasks update and draw in the order they were added.
  EngineTask* t = new EngineTask;
  t->update = update;
  t->draw = draw;
  t->argument1 = argument1;
  t->argument2 = argument2;
  EngineTask** tail = &taskHead;
  EngineTask* previous = nullptr;
  while (*tail) {
    previous = *tail;
    tail = &(*tail)->next;
  }
  t->previous = previous;
  *tail = t;
}

int GetTaskCount() {
  int n = 0;
  for (EngineTask* t = taskHead; t; t = t->next) ++n;
  return n;
}

BffFont* GetSystemFont() { return systemFont; }

// The index is clamped: -3 gives clock 0, and 99 gives the last clock.
const GameTimer& GetFlashClock(int n) { return frame.flashClocks[std::clamp(n, 0, kFlashClockCount - 1)]; }
const GameTimer& GetPulseClock(int n) { return frame.pulseClocks[std::clamp(n, 0, kFlashClockCount - 1)]; }

float GetRawStep() { return frame.rawStep; }
float GetFrameDt() { return frame.frameDt; }
float GetGameDt() { return frame.gameDt; }
float GetInvDt() { return frame.invDt; }
float GetDt60() { return frame.dt60; }
float GetInvDt60() { return frame.invDt60; }
double GetTotalTime() { return frame.totalTime; }
uint32_t GetPreviousClockReading() { return frame.previousReading; }

void GetLastPointer(int* x, int* y) {
  if (x) *x = pointerX;
  if (y) *y = pointerY;
}

HWND GetDragWindow() { return dragging ? dragWindow : nullptr; }

void SetEngineClock(EngineClockFunction clock) { clockOverride = clock; }

// A zero or negative scale falls back to 1.
void SetGameTimeScale(float scale) { timeScale = scale > 0.0f ? scale : 1.0f; }
float GetGameTimeScale() { return timeScale; }

void ResetFrameClock() {
  // previousReading becomes 0 while clockBase moves to now, so the next FrameUpdate's step is the
  // time since this reset.
  frame = {};
  clockBase = platform::CounterNow();
  std::fill(std::begin(FlashPhase), std::end(FlashPhase), uint8_t{0});
}

int GetDesignWidth() { return state.DesignWidth; }
int GetDesignHeight() { return state.DesignHeight; }
int GetEngineOrientation() { return state.EngineOrientation; }
bool IsEngineReady() { return state.EngineReady; }
// Lets tests switch between the loading and running paths without calling EndLoading.
void SetEngineReadyForTest(bool ready) { state.EngineReady = ready; }
HDC GetMainDC() { return state.MainDC; }
