// Screens under the offscreen driver: two windows with shared OpenGL contexts,
// the loader context and its thread, monitor lookup, screen selection, and the
// window procedure's key and mouse dispatch.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/Screens.h"
#include "engine/Sprites.h"
#include "engine/TouchButtons.h"
#include "platform/Input.h"
#include "platform/Signals.h"
#include "platform/Window.h"
#include "support/TempFolder.h"

namespace {

std::unique_ptr<TempFolder> folder;
HWND screen0 = nullptr;

class Screens : public ::testing::Test {
 protected:
  // The engine starts once for the whole suite, so every test shares these two windows and their
  // contexts. Tests that select screen 1 select screen 0 again before they end. The 1920x1080 size
  // is what ReadPixel and the pixel and aspect checks assume: 1080 / 1920 = 0.5625.
  static void SetUpTestSuite() {
    folder = std::make_unique<TempFolder>();
    EngineOptions options;
    options.className = "KestrelHopTest";
    options.title = "test";
    options.width = 1920;
    options.height = 1080;
    options.options = 0x10002;
    options.screenCount = 2;
    // A null result here does not stop the suite at once. SetUp asserts on it, so each test then
    // fails with the platform's error text.
    screen0 = EngineInit(options);
  }
  static void TearDownTestSuite() {
    EngineShutdown();
    folder.reset();
  }
  void SetUp() override {
    ASSERT_NE(screen0, nullptr) << platform::LastErrorText();
    // Clearing the queue before and after each test keeps a quit or key message posted by one test
    // out of the next test's PeekMessage and QuitPosted checks.
    platform::ClearMessageQueue();
  }
  void TearDown() override { platform::ClearMessageQueue(); }
};

// GL numbers rows from the bottom, so window y = 540 reads row 1080 - 1 - 540 = 539. The result is
// 0xRRGGBB with alpha dropped. glFinish makes earlier draws land before the read. A pack alignment
// of 1 keeps the packing of the single pixel independent of earlier state.
uint32_t ReadPixel(int x, int y) {
  // Window pixel (x, y), y downwards, of the current screen's back buffer.
  uint8_t px[4] = {};
  glFinish();
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, 1080 - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  return (uint32_t{px[0]} << 16) | (uint32_t{px[1]} << 8) | px[2];
}

TEST_F(Screens, TwoScreensEachWithAContextSharingScreenZerosObjects) {
  ASSERT_EQ(GetScreenCount(), 2);
  RenderTarget* t0 = GetRenderTarget(0);
  RenderTarget* t1 = GetRenderTarget(1);
  ASSERT_TRUE(t0 && t1);
  EXPECT_EQ(t0->index, 0);
  EXPECT_EQ(t1->index, 1);
  EXPECT_EQ(MainWindow, t0->window);
  EXPECT_NE(t0->window, t1->window);
  EXPECT_NE(t0->context, t1->context);
  // The two screen contexts share objects, and so do screen 0 and the loader context. This lets a
  // texture made on one context be seen or deleted from another, which the next tests rely on.
  EXPECT_TRUE(platform::ContextsShare(t0->context, t1->context));
  ASSERT_NE(GetLoaderContext(), nullptr);
  EXPECT_TRUE(platform::ContextsShare(t0->context, GetLoaderContext()));
  // The aspect is height over width: 1080 / 1920 = 0.5625.
  EXPECT_FLOAT_EQ(t1->aspect, 0.5625f);

  // One monitor under the offscreen driver: the screens sit side by side.
  platform::Rect r0, r1;
  ASSERT_TRUE(platform::GetWindowRect(t0->window, &r0));
  ASSERT_TRUE(platform::GetWindowRect(t1->window, &r1));
  EXPECT_EQ(r0.left, Monitors[0].left);
  EXPECT_EQ(r0.top, Monitors[0].top);
  EXPECT_EQ(r0.right - r0.left, 1920);
  EXPECT_EQ(r0.bottom - r0.top, 1080);
  // Screen 1 is placed directly to the right of screen 0, at the same top.
  EXPECT_EQ(r1.left, r0.left + 1920);
  EXPECT_EQ(r1.top, r0.top);
}

TEST_F(Screens, TextureMadeOnScreenZeroDrawsOnScreenOne) {
  SelectScreen(0);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  const uint32_t red[4] = {0xff0000ffu, 0xff0000ffu, 0xff0000ffu, 0xff0000ffu};  // RGBA bytes
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // The upload must finish on screen 0's context before screen 1's context draws with the shared
  // texture.
  glFinish();
  // Screen 0 is cleared green, so the check after reselecting it can show that its buffer was not
  // touched by screen 1's drawing.
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);

  SelectScreen(1);
  EXPECT_EQ(GetCurrentScreen(), 1);
  EXPECT_EQ(platform::GetCurrentContext(), GetRenderTarget(1)->context);
  ASSERT_TRUE(glIsTexture(texture));
  // The projection InitGL set: x -1..1, y -aspect..aspect.
  GLfloat projection[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  // projection[0] = 1 means x spans -1..1. projection[5] = 1 / 0.5625 ≈ 1.7778 means y spans
  // -0.5625..0.5625, so the quad below fills the full height.
  EXPECT_FLOAT_EQ(projection[0], 1.0f);
  EXPECT_NEAR(projection[5], 1.0f / 0.5625f, 1e-4f);

  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glColor4f(1, 1, 1, 1);
  // The quad runs from x = -1 to 0, so it covers window columns 0..959. Column 480 gets the red
  // texture, and column 1440 keeps screen 1's blue clear.
  glBegin(GL_QUADS);  // left half of the screen
  glTexCoord2f(0, 0);
  glVertex2f(-1.0f, -0.5625f);
  glTexCoord2f(1, 0);
  glVertex2f(0.0f, -0.5625f);
  glTexCoord2f(1, 1);
  glVertex2f(0.0f, 0.5625f);
  glTexCoord2f(0, 1);
  glVertex2f(-1.0f, 0.5625f);
  glEnd();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(ReadPixel(480, 540), 0xff0000u);
  EXPECT_EQ(ReadPixel(1440, 540), 0x0000ffu);

  // Each screen keeps its own buffer.
  SelectScreen(0);
  EXPECT_EQ(ReadPixel(1440, 540), 0x00ff00u);
  glDeleteTextures(1, &texture);
  glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
}

TEST_F(Screens, BeginFrameLeavesScreenZeroCurrentAndBadSelectionsChangeNothing) {
  SelectScreen(1);
  // BeginFrame makes screen 0 current even though screen 1 was selected.
  BeginFrame();
  EXPECT_EQ(GetCurrentScreen(), 0);
  EXPECT_EQ(platform::GetCurrentContext(), GetRenderTarget(0)->context);

  SelectScreen(1);
  // Indices 5 and -1 are out of range and are ignored, so screen 1 stays current.
  SelectScreen(5);
  SelectScreen(-1);
  EXPECT_EQ(GetCurrentScreen(), 1);
  EXPECT_EQ(platform::GetCurrentContext(), GetRenderTarget(1)->context);
  // Out-of-range indices on either side fall back to the main window rather than to null.
  EXPECT_EQ(GetScreenWindow(-1), MainWindow);
  EXPECT_EQ(GetScreenWindow(2), MainWindow);
  EXPECT_EQ(GetScreenWindow(1), GetRenderTarget(1)->window);
  SelectScreen(0);

  // The background erase paints black only while loading, and keeps the
  // selected screen.
  SelectScreen(1);
  // Not ready stands for the loading phase. The erase returns 1 and must restore screen 1 as
  // current after painting through screen 0's window.
  SetEngineReadyForTest(false);
  EXPECT_EQ(EngineWndProc(GetScreenWindow(0), WM_ERASEBKGND, 0, 0), 1);
  EXPECT_EQ(GetCurrentScreen(), 1);
  EXPECT_EQ(platform::GetCurrentContext(), GetRenderTarget(1)->context);
  SetEngineReadyForTest(true);
  EXPECT_EQ(EngineWndProc(GetScreenWindow(0), WM_ERASEBKGND, 0, 0), 0);
  SelectScreen(0);

  // A whole frame in both phases runs and leaves screen 0 current.
  for (bool ready : {false, true}) {
    SetEngineReadyForTest(ready);
    BeginFrame();
    DrawFrame();
    EndFrame();
    EXPECT_EQ(GetCurrentScreen(), 0);
  }
  // The engine is left in the not-ready state after this test.
  SetEngineReadyForTest(false);
}

TEST_F(Screens, EveryScreenSwapsWhicheverContextIsCurrent) {
  // Swapping presents each screen's window even though only one context is
  // current, and leaves the current context as it was.
  for (int current : {0, 1}) {
    SelectScreen(current);
    for (int screen : {0, 1}) {
      // Earlier calls may have set an SDL error. Clearing it first means the empty-string check
      // below reflects only this swap.
      SDL_ClearError();
      // Each screen is presented through its own dc while the other screen's context may be
      // current.
      EXPECT_TRUE(platform::SwapBuffers(GetRenderTarget(screen)->dc))
          << "screen " << screen << " with screen " << current << " current: "
          << platform::LastErrorText();
      EXPECT_STREQ(SDL_GetError(), "") << "screen " << screen << " with screen " << current << " current";
      EXPECT_EQ(platform::GetCurrentContext(), GetRenderTarget(current)->context);
    }
  }
  SelectScreen(0);
}

TEST_F(Screens, FindScreenUsesInclusiveRectanglesAndFallsBackToZero) {
  // Monitors and HighestMonitor are globals shared by the suite. They are saved here and restored
  // at the end, so later tests see the real layout again.
  MonitorRecord saved[kMaxMonitors];
  std::copy(std::begin(Monitors), std::end(Monitors), saved);
  const int savedHighest = HighestMonitor;
  // The right and bottom values are inclusive, so monitor 0 covers x 0..1919 and monitor 1 covers
  // x 1920..3839.
  Monitors[0] = MonitorRecord{0, 0, 1919, 1079, "left"};
  Monitors[1] = MonitorRecord{1920, 0, 3839, 1079, "right"};
  // Only records up to index 1 are searched.
  HighestMonitor = 1;
  struct Case {
    int x, y, monitor;
  } cases[] = {
      {0, 0, 0},       {1919, 1079, 0}, {1920, 0, 1},  {3839, 1079, 1},
      {3840, 0, 0},    {-1, 5, 0},      {100, 1080, 0}, {5000, 5000, 0},
  };
  // Points on an inclusive edge, such as (1919, 1079) and (3839, 1079), belong to that monitor.
  // Points outside every record, such as x = 3840, x = -1 or y = 1080, give monitor 0.
  for (const Case& c : cases) EXPECT_EQ(FindScreen(c.x, c.y), c.monitor) << c.x << "," << c.y;
  std::copy(std::begin(saved), std::end(saved), Monitors);
  HighestMonitor = savedHighest;
}

// Polls the atomic flags up to 2000 times with a 1 ms sleep between tries, so about two seconds or
// more. Returns true as soon as any of the given bits is set.
bool WaitForFlags(LoadRequest* r, uint16_t bits) {
  for (int i = 0; i < 2000; ++i) {
    if (r->flags.load() & bits) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST_F(Screens, LoadQueueRunsTheLowestOrderFirstOnTheLoaderContext) {
  SelectScreen(0);
  // A null sprite list is rejected.
  ASSERT_FALSE(LoadSpriteList(nullptr, 0, 4));
  ASSERT_TRUE(CreateSprite(1, 1, 16, 16, 0, 0, 0, 0, 1.0f, 1.0f));
  Sprite* sprite = GetSprite(1);
  ASSERT_NE(sprite, nullptr);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  const uint32_t pixel = 0xffffffffu;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
  glFinish();
  // The sprite is marked loaded and owning the texture, so the kDeleteTexture request has
  // something to delete and clear.
  sprite->textures[0] = texture;
  sprite->loaded = 1;
  sprite->ownsTextures = 1;

  // The requests are added in reverse. "first" carries the lower numbers, so ServiceLoadQueue must
  // start it even though it was queued second.
  LoadRequest* later = AddLoadRequest(5, 3, kDisableSprite);
  LoadRequest* first = AddLoadRequest(1, 1, kDeleteTexture);
  ASSERT_EQ(GetLoadRequestCount(), 2);

  // Each service call starts at most one request on the loader thread.
  ServiceLoadQueue();
  ASSERT_TRUE(WaitForFlags(first, kRequestDone)) << "loader thread did not finish";
  EXPECT_EQ(later->flags.load(), kDisableSprite);  // not started while the other ran
  // The loader thread deleted the texture in its own context: screen 0 sees it gone.
  EXPECT_FALSE(glIsTexture(texture));
  // The delete request also clears the sprite's loaded mark.
  EXPECT_EQ(sprite->loaded, 0);

  ServiceLoadQueue();  // frees the finished one, starts the next
  EXPECT_EQ(GetLoadRequestCount(), 1);
  ASSERT_TRUE(WaitForFlags(later, kRequestDone));
  ServiceLoadQueue();
  EXPECT_EQ(GetLoadRequestCount(), 0);

  // Dropping the queue while a request runs waits for its thread first.
  AddLoadRequest(0, 2, kDisableSprite);
  ServiceLoadQueue();
  DropLoadRequests();
  EXPECT_EQ(GetLoadRequestCount(), 0);
  // Sprite 1 is freed so it does not leak into later tests.
  FreeAllSprites();
}

// --- Window procedure ----------------------------------------------------------

std::vector<int> keysDown;
// These recorders are filled by the callbacks below. Each test clears the ones it checks.
std::vector<int> keysUp;
struct Click {
  HWND window;
  int x, y;
};
std::vector<Click> buttonUps;
std::vector<Click> buttonPresses;

void OnKeyDown(int key) { keysDown.push_back(key); }
void OnKeyUp(int key) { keysUp.push_back(key); }
void OnButtonUp(HWND w, int x, int y) { buttonUps.push_back({w, x, y}); }
// Touch handlers get a button index and no window. The index is folded into y as y + 10000 *
// index, so a press on button 5 records y + 50000.
void OnTouch(int index, int x, int y) { buttonPresses.push_back({nullptr, x, y + 10000 * index}); }

// Removes messages one by one until it meets WM_QUIT. Anything queued before the quit is
// discarded, so each call only sees what was posted since the previous one.
bool QuitPosted() {
  MSG msg;
  while (platform::PeekMessage(&msg, true))
    if (msg.message == WM_QUIT) return true;
  return false;
}

TEST_F(Screens, KeysReachTheirSlotsAndEscapeAlsoQuits) {
  keysDown.clear();
  keysUp.clear();
  // Slot 0 takes key-down and slot 1 takes key-up callbacks. The two bad registrations must be
  // ignored without affecting those slots.
  SetInputCallback(0, OnKeyDown);
  SetInputCallback(1, OnKeyUp);
  SetInputCallback(4, OnKeyDown);  // no such slot
  SetInputCallback(2, OnKeyDown);  // wrong kind for the slot

  EngineWndProc(screen0, WM_KEYDOWN, 'A', 0);
  EXPECT_FALSE(QuitPosted());
  EngineWndProc(screen0, WM_KEYUP, VK_SPACE, 0);
  EXPECT_FALSE(QuitPosted());
  // Escape is still passed to the key-down callback, and it also posts the quit message.
  EngineWndProc(screen0, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(QuitPosted());
  EXPECT_EQ(keysDown, (std::vector<int>{'A', VK_ESCAPE}));
  EXPECT_EQ(keysUp, (std::vector<int>{VK_SPACE}));

  // WM_DESTROY posts the quit message as well.
  EngineWndProc(screen0, WM_DESTROY, 0, 0);
  EXPECT_TRUE(QuitPosted());

  SetInputCallback(0, nullptr);
  SetInputCallback(1, nullptr);
  // Once the callbacks are cleared, key messages are dropped, so keysDown keeps its two entries.
  EngineWndProc(screen0, WM_KEYDOWN, 'B', 0);
  EXPECT_EQ(keysDown.size(), 2u);
}

TEST_F(Screens, PressGoesToTheFirstMatchingButtonOnItsWindow) {
  HWND screen1 = GetScreenWindow(1);
  const Button saved5 = ButtonTable[5];
  const Button saved6 = ButtonTable[6];
  // Every test button gets the hit rectangle 100..200 on both axes. Its edges count as inside.
  auto setUp = [](Button& b, int screen, bool visible, LampState lamp, bool always) {
    b.handler = OnTouch;
    b.screen = screen;
    b.visible = visible;
    b.lampState = lamp;
    b.alwaysHit = always;
    b.hitLeft = 100;
    b.hitTop = 100;
    b.hitRight = 200;
    b.hitBottom = 200;
  };
  struct Case {
    const char* what;
    int screen;
    bool visible;
    LampState lamp;
    bool always;
    bool onScreen1;
    int x, y;
    bool taken;
  } cases[] = {
      {"lit button, its window", 0, true, 1, false, false, 150, 150, true},
      {"bottom-right edge is inside", 0, true, 1, false, false, 200, 200, true},
      {"one pixel outside", 0, true, 1, false, false, 201, 200, false},
      {"another screen's window", 0, true, 1, false, true, 150, 150, false},
      {"button on screen 1, its window", 1, true, 1, false, true, 150, 150, true},
      {"screen outside the count means the main window", 7, true, 1, false, false, 150, 150, true},
      {"unlit button", 0, true, 0, false, false, 150, 150, false},
      {"unlit but always hittable", 0, true, 0, true, false, 150, 150, true},
      {"hidden always-hittable button", 0, false, 1, true, false, 150, 150, false},
      {"flashing lamp counts as lit", 0, true, 0x8 | 2, false, false, 150, 150, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    buttonPresses.clear();
    setUp(ButtonTable[5], c.screen, c.visible, c.lamp, c.always);
    // MakePointParam packs x and y into lParam, which is the form the window procedure decodes.
    EngineWndProc(c.onScreen1 ? screen1 : screen0, WM_LBUTTONDOWN, 0, MakePointParam(c.x, c.y));
    // ASSERT is used so the index checks below never read an empty vector.
    ASSERT_EQ(buttonPresses.size(), c.taken ? 1u : 0u);
    if (c.taken) {
      EXPECT_EQ(buttonPresses[0].x, c.x);
      EXPECT_EQ(buttonPresses[0].y, c.y + 50000);
    }
    // Each press is followed by a release, so no drag begun by one case carries into the next.
    EngineWndProc(screen0, WM_LBUTTONUP, 0, MakePointParam(c.x, c.y));
  }

  // Two buttons under the point: the lower index wins, and only it.
  buttonPresses.clear();
  setUp(ButtonTable[5], 0, true, 1, false);
  setUp(ButtonTable[6], 0, true, 1, false);
  EngineWndProc(screen0, WM_LBUTTONDOWN, 0, MakePointParam(120, 130));
  ASSERT_EQ(buttonPresses.size(), 1u);
  // A y of 130 + 50000 proves button 5 took the press. Button 6 would have recorded 130 + 60000,
  // and the size check shows it was not called as well.
  EXPECT_EQ(buttonPresses[0].y, 130 + 50000);
  EngineWndProc(screen0, WM_LBUTTONUP, 0, MakePointParam(120, 130));

  ButtonTable[5] = saved5;
  ButtonTable[6] = saved6;
}

TEST_F(Screens, DragFollowsTheMouseInItsOwnWindowOnly) {
  HWND screen1 = GetScreenWindow(1);
  buttonUps.clear();
  SetInputCallback(2, OnButtonUp);
  int x = 0, y = 0;

  // A button-down starts a drag bound to screen0 and records the pointer.
  EngineWndProc(screen0, WM_LBUTTONDOWN, 0, MakePointParam(10, 20));
  EXPECT_EQ(GetDragWindow(), screen0);
  GetLastPointer(&x, &y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EngineWndProc(screen0, WM_MOUSEMOVE, 0, MakePointParam(30, 40));
  GetLastPointer(&x, &y);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  // A move in a different window ends the drag, and the pointer is not updated.
  EngineWndProc(screen1, WM_MOUSEMOVE, 0, MakePointParam(300, 400));
  EXPECT_EQ(GetDragWindow(), nullptr);
  GetLastPointer(&x, &y);
  EXPECT_EQ(x, 30);
  // With no drag active, moves even in screen0 are not tracked.
  EngineWndProc(screen0, WM_MOUSEMOVE, 0, MakePointParam(50, 60));
  GetLastPointer(&x, &y);
  EXPECT_EQ(x, 30);  // no drag any more

  // The coordinates travel as signed 16-bit words in lParam, so x = -5 comes back negative. The
  // button-up callback also receives the window the release happened in.
  EngineWndProc(screen1, WM_LBUTTONUP, 0, MakePointParam(-5, 1079));
  ASSERT_EQ(buttonUps.size(), 1u);
  EXPECT_EQ(buttonUps[0].window, screen1);
  EXPECT_EQ(buttonUps[0].x, -5);  // signed words
  EXPECT_EQ(buttonUps[0].y, 1079);
  SetInputCallback(2, nullptr);
}

// --- The platform's event translation ----------------------------------------

TEST_F(Screens, SdlEventsArriveAsWindowMessagesOfTheirWindow) {
  HWND screen1 = GetScreenWindow(1);
  // A window id of 0 would not match the events pushed below.
  const uint32_t id1 = platform::GetWindowId(screen1);
  ASSERT_NE(id1, 0u);

  // SDL key symbols are translated to virtual-key codes. 'c' becomes 'C', arrow up becomes VK_UP,
  // and F3 becomes VK_F1 + 2. The window id routes each message to screen1.
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = id1;
  e.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&e);
  e.key.keysym.sym = SDLK_c;
  SDL_PushEvent(&e);
  e.type = SDL_KEYUP;
  e.key.keysym.sym = SDLK_UP;
  SDL_PushEvent(&e);
  e.key.keysym.sym = SDLK_F3;
  SDL_PushEvent(&e);
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.windowID = id1;
  m.button.button = SDL_BUTTON_LEFT;
  m.button.x = 12;
  m.button.y = 34;
  SDL_PushEvent(&m);
  m.button.button = SDL_BUTTON_RIGHT;  // only the left button counts
  SDL_PushEvent(&m);

  struct Expect {
    UINT message;
    WPARAM wParam;
  } expected[] = {{WM_KEYDOWN, VK_ESCAPE}, {WM_KEYDOWN, 'C'},     {WM_KEYUP, VK_UP},
                  {WM_KEYUP, VK_F1 + 2},   {WM_LBUTTONDOWN, 0}};
  for (const Expect& x : expected) {
    MSG msg;
    ASSERT_TRUE(platform::PeekMessage(&msg, true));
    EXPECT_EQ(msg.hwnd, screen1);
    EXPECT_EQ(msg.message, x.message);
    EXPECT_EQ(msg.wParam, x.wParam);
    if (msg.message == WM_LBUTTONDOWN) {
      EXPECT_EQ(PointParamX(msg.lParam), 12);
      EXPECT_EQ(PointParamY(msg.lParam), 34);
    }
  }
  MSG msg;
  // Only five messages come out of six pushed events, because the right-button event is dropped.
  EXPECT_FALSE(platform::PeekMessage(&msg, true));
}

TEST_F(Screens, ClosingAWindowAndSigtermPostTheQuitMessage) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  e.window.windowID = platform::GetWindowId(GetScreenWindow(1));
  // The close event for screen 1's window is turned into WM_CLOSE.
  SDL_PushEvent(&e);
  MSG msg;
  ASSERT_TRUE(platform::PeekMessage(&msg, true));
  EXPECT_EQ(msg.message, WM_CLOSE);
  platform::DispatchMessage(&msg);  // destroys: the window procedure posts quit
  ASSERT_TRUE(platform::PeekMessage(&msg, true));
  EXPECT_EQ(msg.message, WM_QUIT);
  // The quit posted on destroy carries wParam 0.
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_FALSE(platform::PeekMessage(&msg, true));

  // After this call, SIGTERM posts a quit message behind any messages already waiting.
  platform::InstallQuitSignals();
  e.type = SDL_KEYDOWN;
  e.key.windowID = platform::GetWindowId(screen0);
  e.key.keysym.sym = SDLK_SPACE;
  SDL_PushEvent(&e);
  std::raise(SIGTERM);
  // Messages already waiting come first; the quit message after them.
  ASSERT_TRUE(platform::PeekMessage(&msg, true));
  EXPECT_EQ(msg.message, WM_KEYDOWN);
  ASSERT_TRUE(platform::PeekMessage(&msg, true));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_FALSE(platform::PeekMessage(&msg, true));
  // The default SIGTERM handling is restored, so the handler does not outlive this test.
  std::signal(SIGTERM, SIG_DFL);
}

TEST_F(Screens, CursorRequestFromAnotherThreadTakesEffectOnTheMainThread) {
  MSG msg;
  // Joining makes sure the request was made before the main thread pumps. The request takes effect
  // only when PeekMessage runs on the main thread.
  std::thread([] { RequestCursorShown(true); }).join();
  platform::PeekMessage(&msg, false);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  std::thread([] { RequestCursorShown(false); }).join();
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);  // not before the pump runs
  platform::PeekMessage(&msg, false);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

}  // namespace
