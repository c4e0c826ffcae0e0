#pragma once
// The engine core: opens the screens, owns the frame clock, routes window
// messages to the game and runs one frame at a time for the message loop.
#include <cstdint>

#include "platform/Window.h"

class BffFont;
class GameTimer;

struct EngineOptions {
  HINSTANCE instance = nullptr;
  const char* className = nullptr;
  const char* title = nullptr;
  int showCommand = 0;
  HDC* deviceContextOut = nullptr;  // receives screen 0's device context; may be null
  int width = 1920;
  int height = 1080;
  int options = 0;
  int screenCount = 1;
};

// Option bits.
constexpr int kEngineFullScreen = 0x1;
constexpr int kEngineHideCursor = 0x2;
constexpr int kEngineDesignResolution = 0x4;
constexpr int kEnginePlaceRight = 0x8;
constexpr int kEnginePlaceBelow = 0x10;
constexpr int kEnginePlaceAbove = 0x20;
constexpr int kEngineOrientationMask = 0x700;
constexpr int kEngineWidestFirst = 0x8000;
constexpr int kEngineWindowPerScreen = 0x10000;
constexpr int kEngineMonitorWalk1 = 0x20000;
constexpr int kEngineMonitorWalk2 = 0x40000;
constexpr int kEngineMonitorWalk3 = 0x80000;

// Screen 0's window, or null on failure.
HWND EngineInit(EngineOptions options);
void FrameUpdate(HWND window);
void BeginFrame();
void DrawFrame();
void EndFrame();
void EndLoading();
void EngineShutdown();

// The game's part of the frame loop, registered by the game at start-up: its
// per-frame step (FrameUpdate), its draw pass (DrawFrame), its close
// (EngineShutdown), a left-button press no touch button took, and its first
// state at the end of EngineInit. A part left unset is skipped.
struct GameCallbacks {
  void (*update)(HWND window, float dt, float invDt) = nullptr;
  void (*draw)() = nullptr;
  void (*close)() = nullptr;
  void (*click)(HWND window, int x, int y) = nullptr;
  void (*engineInit)() = nullptr;
};
void SetGameCallbacks(const GameCallbacks& callbacks);

// Input callback slots: 0 key down, 1 key up (virtual key); 2 left button up
// (window, x, y); 3 copied data (window, wParam, lParam). A callback whose type
// does not fit the slot, or a slot outside 0-3, is ignored.
using KeyCallback = void (*)(int virtualKey);
using ClickCallback = void (*)(HWND window, int x, int y);
using CopyDataCallback = LRESULT (*)(HWND window, WPARAM wParam, LPARAM lParam);
void SetInputCallback(int slot, KeyCallback callback);
void SetInputCallback(int slot, ClickCallback callback);
void SetInputCallback(int slot, CopyDataCallback callback);
void SetInputCallback(int slot, decltype(nullptr));  // clears the slot

// Whole seconds since the start-up base and the microseconds within that second.
void ReadClock(uint32_t* seconds, uint32_t* microseconds);

LRESULT EngineWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Screen geometry (engine-wide).
extern int WindowWidth;
extern int WindowHeight;
extern bool WindowSizeDiffers;
extern float WindowScaleX;  // window width / design width
extern float WindowScaleY;  // window height / design height
extern float WindowAspect;  // window height / window width

// Decoded option bits (read by the render targets).
extern bool EngineFullScreenMode;
extern bool EngineHideCursor;
extern bool EngineSharedWindow;  // two or more screens in one tall window

// Screen 0's window once EngineInit succeeded.
extern HWND MainWindow;

// The system font "Graphics\\Fonts\\System.bff", made by EndLoading.
BffFont* GetSystemFont();

// The flash clocks (periods 0.02-0.32 s) and pulse clocks (0.08-1.0 s); the
// pulse factor of the sprite objects reads the pulse clocks' progress.
constexpr int kFlashClockCount = 5;
const GameTimer& GetFlashClock(int n);
const GameTimer& GetPulseClock(int n);

// Frame values published by FrameUpdate.
float GetRawStep();        // seconds, at least 0.0001
float GetFrameDt();        // raw step x speed factor x time scale, unclamped
float GetGameDt();         // clamped to 0.5 s; 2.0 s in fast mode
float GetInvDt();          // 1 / unclamped dt
float GetDt60();           // dt x 60
float GetInvDt60();        // 1 / (dt x 60)
double GetTotalTime();     // sum of the game dt
uint32_t GetPreviousClockReading();  // microseconds, 32-bit

// Pointer state (window pixels).
void GetLastPointer(int* x, int* y);
HWND GetDragWindow();  // null when no drag runs

// The per-frame task list: FrameUpdate runs each active task's update (a
// false result ends the task, which is then freed); DrawFrame draws each
// active, visible task on screen 0. Nothing in the game adds one.
using TaskUpdate = bool (*)(void* argument1, void* argument2, float dt);
using TaskDraw = void (*)(void* argument1, void* argument2);
void AddTask(TaskUpdate update, TaskDraw draw, void* argument1, void* argument2);
int GetTaskCount();

// Test seams: a clock that replaces the counter in ReadClock (null restores
// the real one), and a restart of the frame clock and the frame values.
using EngineClockFunction = void (*)(uint32_t* seconds, uint32_t* microseconds);
void SetEngineClock(EngineClockFunction clock);
void ResetFrameClock();
// The design resolution (1920x1080 unless option 0x4 set it), the decoded
// orientation (0 none, 1-3 quarter turns), whether loading is over (false
// during loading, true from EndLoading on), and screen 0's device context
// once EngineInit succeeded. For tests and tools.
int GetDesignWidth();
int GetDesignHeight();
int GetEngineOrientation();
bool IsEngineReady();
HDC GetMainDC();
// Drives a frame in the loading or the ready phase without loading.
void SetEngineReadyForTest(bool ready);
// Game time per second of clock time (1 in normal use; a value that is not
// positive gives 1). The end-to-end tests run the program's timers, waits
// and count-ups faster with it; the frame's game step keeps its 0.5 s bound,
// so the order of events does not change.
void SetGameTimeScale(float scale);
float GetGameTimeScale();
