#pragma once
// The windowing side of the Linux layer: SDL2 windows, legacy OpenGL contexts
// and a Windows-style message queue, so the engine keeps its window procedure.
#include <cstdint>

namespace platform {
struct Window;
struct GLContext;
}  // namespace platform

// Handles the engine passes around. A device context is its window here.
using HINSTANCE = void*;
using HWND = platform::Window*;
using HDC = platform::Window*;
using HGLRC = platform::GLContext*;

using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// Messages the engine's window procedure handles.
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_COPYDATA = 0x004A;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;

// Virtual-key codes (letters and digits are their upper-case character codes).
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_NUMPAD0 = 0x60;  // to 0x69
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;  // to VK_F12 = 0x7B
constexpr int VK_F12 = 0x7B;

// Mouse positions travel as the low (x) and high (y) signed 16-bit words.
constexpr LPARAM MakePointParam(int x, int y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                             static_cast<uint16_t>(x));
}
constexpr int PointParamX(LPARAM p) { return static_cast<int16_t>(p & 0xFFFF); }
constexpr int PointParamY(LPARAM p) { return static_cast<int16_t>((p >> 16) & 0xFFFF); }

namespace platform {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

// Starts the video side of SDL (counted; each call needs a VideoShutdown).
bool VideoInit();
// True while video runs on a display a person can see (not SDL's offscreen
// or dummy driver).
bool DisplayVisible();
void VideoShutdown();

// Text of the last failure of a window, context or swap call on this thread.
const char* LastErrorText();

// Displays stand for the monitors.
int GetDisplayCount();
bool GetDisplayRect(int display, Rect* rect);
bool GetDisplayWorkRect(int display, Rect* rect);
const char* GetDisplayName(int display);
struct DisplayMode {
  int width = 0, height = 0, bitsPerPixel = 0, refresh = 0;
};
int GetDisplayModeCount(int display);
bool GetDisplayMode(int display, int index, DisplayMode* mode);

// A pop-up window whose client area is width x height; every event on it reaches
// proc through the message queue. Hidden until ShowWindow.
HWND CreateWindow(const char* title, int x, int y, int width, int height, WNDPROC proc);
void DestroyWindow(HWND window);
void MoveWindow(HWND window, int x, int y);
void ShowWindow(HWND window, bool show);
void SetForegroundWindow(HWND window);
bool GetWindowRect(HWND window, Rect* rect);
void GetClientSize(HWND window, int* width, int* height);
// Switches the window to full-screen in the given mode; false when refused.
bool SetWindowFullscreen(HWND window, const DisplayMode& mode);
bool LeaveFullscreen(HWND window);
void ShowCursor(bool show);
int GetWindowCount();
WNDPROC GetWindowProc(HWND window);
// The SDL id of the window (0 for none), for tests that feed it events.
uint32_t GetWindowId(HWND window);

// A hidden 1 x 1 surface for a context that lives on another thread.
HWND CreateHiddenSurface();

// Sets the pixel format for the next contexts: double-buffered RGBA with 24 colour
// bits, 16 depth bits and 8 stencil bits, compatibility profile. Returns 1.
int ChoosePixelFormat(HDC dc);
// A legacy OpenGL context for the window; with shareWith its lists and textures
// are shared with that context's. Null on failure.
HGLRC CreateContext(HDC dc, HGLRC shareWith);
// True when the two contexts share objects.
bool ContextsShare(HGLRC a, HGLRC b);
void DeleteContext(HGLRC context);
// Makes the context current on this thread (null context: none).
bool MakeCurrent(HDC dc, HGLRC context);
HGLRC GetCurrentContext();
HDC GetCurrentDC();
bool SwapBuffers(HDC dc);
// Whether swaps on this window wait for the display's vertical blank (only
// on a visible display); false when the driver offers no choice.
bool SetSwapWait(HDC dc, bool wait);
// Without a display (SDL's offscreen or dummy driver) nothing paces the
// swaps; at a rate above zero, a swap asked to wait then waits for the next
// tick of a clock of that rate, as for a display's vertical blank. Zero (the
// default): swaps never wait there.
void SetOffscreenBlankRate(double hz);
// For test runs that read no pixels: from now on every context made current
// draws into a one-pixel scissor box, so every draw call still runs but the
// software rasteriser fills next to nothing.
// Off again: each context fills pixels from its next making current on.
void SetPixelFillOff(bool off);
bool PixelFillOff();
// Frees what the layer kept for the calling thread; a worker thread calls it
// last thing before it ends.
void ReleaseThreadState();

// The message queue of the main thread.
bool PeekMessage(MSG* msg, bool remove);
void PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// No accelerators exist: always false.
bool TranslateAccelerator(HWND window, void* table, MSG* msg);
void TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Drops every waiting message and a posted quit; for start-up and tests.
void ClearMessageQueue();

// Maps an SDL key code to its virtual-key code; 0 for keys without one.
int VirtualKeyFromSdl(int sdlKey);

}  // namespace platform
