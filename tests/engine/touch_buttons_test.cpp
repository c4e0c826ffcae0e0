// Touch buttons: hit rules, the window procedure's dispatch order, lamp
// reports to the cabinet, handlers, press highlight and the picture each lamp
// state draws (read back from an offscreen OpenGL context).
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Sprites.h"
#include "engine/TouchButtons.h"
#include "support/GlTestContext.h"

namespace {

// Each call to Record adds one entry here: the button index and the x of the press; y is dropped.
// ClearTable empties it.
std::vector<std::pair<int, int>> g_presses;  // (button index, x)
void Record(int index, int x, int) { g_presses.push_back({index, x}); }
// Does nothing; it only gives the save/restore test a handler pointer that differs from Record.
void Other(int, int, int) {}

// Every lamp report in the order made, so a test can check the values and also that no report was
// repeated.
std::vector<std::pair<int, int>> g_lamps;  // (output, value)
void LampSink(int output, int value) { g_lamps.push_back({output, value}); }

// InputQuery answers with g_input and stores the input number it was asked about in g_inputAsked,
// so a test can check which cabinet input a button forwards.
bool g_input = false;
int g_inputAsked = -1;
bool InputQuery(int input) {
  g_inputAsked = input;
  return g_input;
}

// Puts every button back to a known state: hidden, unlit, no handler, with a
// 10 x 10 hit rectangle far from the others, no sprites.
void ClearTable() {
  // Each button gets a 10 x 10 rectangle at x = 1000 + 20 * i. For example, button 3 covers
  // 1060..1070 x 1000..1010. Rectangles are 20 apart, so no two overlap, and none reaches the
  // coordinates the tests press. The index check also confirms the table is stored in index order.
  for (int i = 0; i < kButtonCount; ++i) {
    Button& b = ButtonTable[i];
    EXPECT_EQ(b.index, i);
    b.visible = b.alwaysHit = b.pressed = false;
    b.lampState = 0;
    // -1 means no report has been made yet, so the next draw reports whatever the lamp shows.
    b.lastReported = -1;
    b.handler = b.savedHandler = nullptr;
    b.spriteOn = b.spriteOff = b.spritePressed = kButtonNoSprite;
    b.lampCallback = nullptr;
    b.drawCallback = nullptr;
    b.inputQuery = nullptr;
    b.screen = 0;
    b.x = 1000 + 20 * i;
    b.y = 1000;
    b.hitLeft = b.x;
    b.hitTop = b.y;
    b.hitRight = b.x + 10;
    b.hitBottom = b.y + 10;
  }
  g_presses.clear();
  g_lamps.clear();
}

// Checks the start-up state of the listed indexes: position, on sprite and default press time.
// Indexes missing from the rows are only covered by the handler loop below.
TEST(TouchButtonTable, BuiltInIndexOrderFromTheLayout) {
  struct Row {
    int index, x, y, on;
  };
  Row rows[] = {{0, 51, 924, 43},    {1, 65, 62, 42},     {2, 194, 924, 31},  {3, 1435, 924, 35},
                {4, 511, 899, 32},   {7, 1260, 899, 32},  {8, 1577, 924, 41}, {9, 1720, 899, 36},
                {13, 523, 15, 40},   {14, 1388, 907, 131}, {15, 132, 907, 130}, {17, 1405, 130, 164},
                {21, 600, 450, 44},  {23, 950, 450, 45}};
  for (const Row& r : rows) {
    const Button& b = ButtonTable[r.index];
    EXPECT_EQ(b.index, r.index);
    EXPECT_EQ(b.x, r.x) << r.index;
    EXPECT_EQ(b.y, r.y) << r.index;
    EXPECT_EQ(b.spriteOn, r.on) << r.index;
    EXPECT_EQ(b.spriteOff, kButtonNoSprite);
    EXPECT_FALSE(b.visible);
    EXPECT_EQ(b.lampState, 0);
    // Unless PressButton sets another time, the press highlight lasts 0.25 s.
    EXPECT_FLOAT_EQ(b.pressTimer.GetDuration(), 0.25f);
  }
  // The handlers are the game's, filled in at its start-up; only the
  // whole-screen hot spot has one of its own, which swallows the press.
  for (int i = 0; i < kButtonCount; ++i) {
    // Only kButtonWholeScreen may start with a handler; every other entry must be null until the
    // game fills it in.
    if (i == kButtonWholeScreen)
      EXPECT_NE(ButtonTable[i].handler, nullptr);
    else
      EXPECT_EQ(ButtonTable[i].handler, nullptr) << i;
  }
  // The hot spots carry their rectangles from the start (edges included).
  const Button& demo = ButtonTable[kButtonDemoMenu];
  // Hot spot rectangles are compared edge by edge. Both edges count as inside, as the hit test
  // below shows.
  EXPECT_EQ(demo.hitLeft, 1820);
  EXPECT_EQ(demo.hitTop, 0);
  EXPECT_EQ(demo.hitRight, 1920);
  EXPECT_EQ(demo.hitBottom, 100);
  const Button& area = ButtonTable[kButtonAddCredit];
  EXPECT_EQ(area.hitRight, 450);
  EXPECT_EQ(area.hitBottom, 1040);
  EXPECT_EQ(ButtonTable[kButtonDemoMenuClose].hitRight, 1383 + 214);
  EXPECT_EQ(ButtonTable[kButtonWholeScreen].hitBottom, 1080);
  // The whole-screen hot spot has no sprite, so it draws nothing.
  EXPECT_EQ(ButtonTable[kButtonWholeScreen].spriteOn, kButtonNoSprite);
}

// Two separate rules. A hit needs the point inside the rectangle, plus either alwaysHit or a
// visible button with a lamp that counts as lit. Dispatch also needs the button visible and a
// handler set; this is why the hidden always-hittable and handler-less cases are hit but not
// dispatched.
TEST(TouchButtonHits, HitTestAndDispatchRules) {
  struct Case {
    const char* what;
    bool visible, alwaysHit, handler;
    LampState lamp;
    int x, y;
    bool hit;       // IsButtonHit / Button::HitTest
    bool dispatch;  // the window procedure's press dispatch
  };
  // The button's rectangle is 100..150 x 200..240.
  Case cases[] = {
      {"visible, lit, inside", true, false, true, 1, 120, 220, true, true},
      {"top-left edge", true, false, true, 1, 100, 200, true, true},
      {"bottom-right edge", true, false, true, 1, 150, 240, true, true},
      {"one past the right edge", true, false, true, 1, 151, 220, false, false},
      {"one above", true, false, true, 1, 120, 199, false, false},
      {"visible, unlit", true, false, true, 0, 120, 220, false, false},
      {"visible, unlit, always hittable", true, true, true, 0, 120, 220, true, true},
      {"hidden, lit", false, false, true, 1, 120, 220, false, false},
      {"hidden, always hittable", false, true, true, 0, 120, 220, true, false},
      {"flashing on a dead phase is still lit", true, false, true, 0x8 | 5, 120, 220, true, true},
      {"dimmed", true, false, true, 0x100, 120, 220, true, true},
      {"no handler", true, false, false, 1, 120, 220, true, false},
  };
  for (const Case& c : cases) {
    ClearTable();
    // Button 5 is the only one near these coordinates, so the kAllButtons query below can only
    // match it.
    Button& b = ButtonTable[5];
    b.visible = c.visible;
    b.alwaysHit = c.alwaysHit;
    b.lampState = c.lamp;
    b.handler = c.handler ? Record : nullptr;
    // Origin (100, 200) with size 50 x 40 gives 100..150 x 200..240. The edge cases show both ends
    // are inclusive and 151 or 199 falls outside.
    b.SetPosition(100, 200, 50, 40);
    EXPECT_EQ(b.HitTest(c.x, c.y), c.hit) << c.what;
    EXPECT_EQ(IsButtonHit(5, c.x, c.y), c.hit) << c.what;
    EXPECT_EQ(IsButtonHit(kAllButtons, c.x, c.y), c.hit) << c.what;
    // The lambda tells dispatch which screen's window received the press. ClearTable puts every
    // button on screen 0, so only screen 0 matches here.
    bool taken = DispatchButtonPress(c.x, c.y, [](int screen) { return screen == 0; });
    EXPECT_EQ(taken, c.dispatch) << c.what;
    // A taken press calls exactly one handler, once.
    EXPECT_EQ(g_presses.size(), c.dispatch ? 1u : 0u) << c.what;
  }
  ClearTable();
  // Indexes outside the table never report a hit; 24 lies past the end and -1 before the start.
  EXPECT_FALSE(IsButtonHit(24, 0, 0));
  EXPECT_FALSE(IsButtonHit(-1, 0, 0));
}

// All five buttons share 0..100 x 0..100. Dispatch walks indexes from low to high. It passes over
// 1 (other screen), 2 (no handler) and 3 (unlit), so 9 wins over the whole-screen area at 22.
TEST(TouchButtonHits, DispatchTakesTheFirstButtonInIndexOrder) {
  ClearTable();
  auto place = [](int i, bool lit, ButtonHandler h, int screen) {
    Button& b = ButtonTable[i];
    b.visible = true;
    b.lampState = lit ? 1 : 0;
    b.handler = h;
    b.screen = screen;
    b.SetPosition(0, 0, 100, 100);
  };
  place(22, true, Record, 0);  // the whole-screen area lies under the rest
  place(9, true, Record, 0);
  place(3, false, Record, 0);  // unlit: passed over
  place(2, true, nullptr, 0);  // no handler: passed over
  place(1, true, Record, 1);   // on the other screen's window
  ASSERT_TRUE(DispatchButtonPress(50, 50, [](int screen) { return screen == 0; }));
  ASSERT_EQ(g_presses.size(), 1u);
  // The handler gets the winning index and the press x.
  EXPECT_EQ(g_presses[0], std::make_pair(9, 50));

  g_presses.clear();
  // On screen 1 only button 1 matches, because 9 and 22 sit on screen 0.
  ASSERT_TRUE(DispatchButtonPress(50, 50, [](int screen) { return screen == 1; }));
  EXPECT_EQ(g_presses[0].first, 1);

  // Outside every rectangle nothing takes the press (the game's click runs).
  g_presses.clear();
  // Accepting every screen still takes nothing, since the point misses every rectangle.
  EXPECT_FALSE(DispatchButtonPress(500, 500, [](int) { return true; }));
  EXPECT_TRUE(g_presses.empty());
}

// Reports go to LampSink under output 7. A report is made at draw time, and only when the value
// differs from the last one reported.
TEST(TouchButtonLamps, ReportsToTheCabinetOnlyOnChange) {
  ClearTable();
  Button& start = ButtonTable[kButtonStart];
  start.SetVisible(true);
  start.SetLampOutput(7, LampSink);

  // Flash rate 4 sets state 0x8 | 4, whose lamp value is 4 + 2 = 6. The second draw sees the same
  // value and reports nothing.
  SetButtonLampFlash(kButtonStart, 4);
  DrawButtons();
  DrawButtons();
  ASSERT_EQ(g_lamps.size(), 1u);
  EXPECT_EQ(g_lamps[0], std::make_pair(7, 6));  // flash rate 4 after the cabinet's "- 2"

  SetButtonLampOn(kButtonStart);
  DrawButtons();
  // HideButton also turns the lamp off, so this draw reports 0. Setting the lamp on before
  // ShowButton then yields a single report of 1 at the next draw.
  HideButton(kButtonStart);  // also puts the lamp off
  DrawButtons();
  SetButtonLampOn(kButtonStart);
  ShowButton(kButtonStart);
  DrawButtons();
  std::vector<std::pair<int, int>> expected = {{7, 6}, {7, 1}, {7, 0}, {7, 1}};
  EXPECT_EQ(g_lamps, expected);

  // Hiding through the button itself while lit: value 0 at the next draw,
  // even though the lamp state stays 1.
  g_lamps.clear();
  start.SetVisible(false);
  DrawButtons();
  start.SetVisible(true);
  DrawButtons();
  expected = {{7, 0}, {7, 1}};
  EXPECT_EQ(g_lamps, expected);

  struct Case {
    LampState state;
    int value;
  };
  // LampValue rules: off and dimmed give 0 and steady on gives 1. Flash (0x8) and 0x200 give phase
  // + 2, so 0x8 | 5 gives 7. The 0x80 inversion bit does not change the value. 0x10000 and the
  // undefined 0x400 give 0.
  Case cases[] = {
      {0, 0},          {1, 1},          {0x100, 0},      {0x8 | 2, 4},   {0x88 | 2, 4},
      {0x8 | 5, 7},    {0x8 | 7, 9},    {0x200 | 3, 5},  {0x10000 | 1, 0}, {0x400, 0},
  };
  for (const Case& c : cases) {
    start.lampState = c.state;
    EXPECT_EQ(start.LampValue(), c.value) << std::hex << c.state;
  }

  // SetButtonLampFlash keeps 16 bits of the phase: 0x82 is phase 2, inverted.
  SetButtonLampFlash(kButtonStart, 0x82);
  // 0x82 keeps its inversion bit, and 0x8 is added: 0x82 | 0x8 = 0x8A. For 0x12345 only 0x2345
  // survives, and with 0x8 this becomes 0x234D.
  EXPECT_EQ(start.lampState, 0x8A);
  SetButtonLampFlash(kButtonStart, 0x12345);
  EXPECT_EQ(start.lampState, 0x2345 | 0x8);
}

// IsButtonLampOn is false for 0, for 2 and for the bare 0x80 bit. Every other state listed counts
// as on, including dimmed, flashing, both pulses and the undefined 0x400.
TEST(TouchButtonLamps, LitTestsAndWholeTableOperations) {
  ClearTable();
  struct Case {
    LampState state;
    bool on;
  };
  Case cases[] = {{0, false},      {1, true},         {2, false},        {0x100, true},
                  {0x8 | 5, true}, {0x200 | 1, true}, {0x10000, true},   {0x400, true},
                  {0x80, false}};
  for (const Case& c : cases) {
    ButtonTable[4].lampState = c.state;
    EXPECT_EQ(IsButtonLampOn(4), c.on) << std::hex << c.state;
  }

  // kAllButtons applies the setter to each entry in the table.
  SetButtonLampOn(kAllButtons);
  for (const Button& b : ButtonTable) EXPECT_EQ(b.lampState, 1);
  SetButtonLampFlash(kAllButtons, 3);
  // Flash rate 3 for every button: 0x8 | 3 = 0xB.
  for (const Button& b : ButtonTable) EXPECT_EQ(b.lampState, 0xB);
  for (int i = 0; i < kButtonCount; ++i) ShowButton(i);
  // Hiding all buttons also clears each lamp and resets lastReported to -1, so the next draw
  // reports afresh.
  HideButton(kAllButtons);
  for (const Button& b : ButtonTable) {
    EXPECT_FALSE(b.visible);
    EXPECT_EQ(b.lampState, 0);
    EXPECT_EQ(b.lastReported, -1);
  }
  SetButtonLampOff(kAllButtons);

  // Indexes outside the table do nothing and read as false.
  for (int i : {-1, 24, 0xfffe, 0x10000}) {
    ShowButton(i);
    HideButton(i);
    SetButtonLampOn(i);
    SetButtonAlwaysHit(i, true);
    SetButtonHandler(i, Record);
    RestoreButtonHandler(i);
    PressButton(i, 1.0f);
    SetButtonPressed(i, true);
    EXPECT_FALSE(IsButtonVisible(i));
    EXPECT_FALSE(IsButtonLampOn(i));
    EXPECT_FALSE(IsButtonInputClosed(i));
    EXPECT_EQ(GetButtonHandlerOverride(i), nullptr);
  }

  // The cabinet input behind a button.
  EXPECT_FALSE(IsButtonInputClosed(0));  // no query
  ButtonTable[0].SetInputQuery(12, InputQuery);
  g_input = true;
  EXPECT_TRUE(IsButtonInputClosed(0));
  EXPECT_EQ(g_inputAsked, 12);
  g_input = false;
  EXPECT_FALSE(IsButtonInputClosed(0));
}

// One save slot per button. SetButtonHandler saves the current handler and installs the new one;
// GetButtonHandlerOverride returns that override until RestoreButtonHandler puts the saved one
// back.
TEST(TouchButtonHandlers, SaveAndRestoreOneLevel) {
  ClearTable();
  ButtonTable[9].handler = Record;
  EXPECT_EQ(GetButtonHandlerOverride(9), nullptr);
  SetButtonHandler(9, Other);
  EXPECT_EQ(ButtonTable[9].handler, Other);
  EXPECT_EQ(GetButtonHandlerOverride(9), Other);
  RestoreButtonHandler(9);
  EXPECT_EQ(ButtonTable[9].handler, Record);
  EXPECT_EQ(GetButtonHandlerOverride(9), nullptr);

  // A second push loses the first saved handler.
  SetButtonHandler(9, Other);
  SetButtonHandler(9, Other);
  RestoreButtonHandler(9);
  EXPECT_EQ(ButtonTable[9].handler, Other);
}

TEST(TouchButtonPress, HighlightRunsForThePressTime) {
  ClearTable();
  // Sets the highlight and a 0.1 s press time. 0.05 s leaves it on; 0.05 + 0.06 = 0.11 s passes
  // 0.1 and clears it, resetting the timer.
  PressButton(14, 0.1f);
  EXPECT_TRUE(ButtonTable[14].pressed);
  UpdateButtonPressTimers(0.05f);
  EXPECT_TRUE(ButtonTable[14].pressed);
  UpdateButtonPressTimers(0.06f);
  EXPECT_FALSE(ButtonTable[14].pressed);
  EXPECT_FLOAT_EQ(ButtonTable[14].pressTimer.elapsed, 0.0f);

  // Each SetButtonPressed(true) starts the 0.1 s again. Two 0.09 s steps add up to 0.18 s and the
  // highlight stays on, because the timer was restarted in between.
  SetButtonPressed(14, true);  // restarts the timer: 0.1 s as last set
  UpdateButtonPressTimers(0.09f);
  EXPECT_TRUE(ButtonTable[14].pressed);
  SetButtonPressed(14, true);
  UpdateButtonPressTimers(0.09f);
  EXPECT_TRUE(ButtonTable[14].pressed);
  // Clearing takes effect at once, and a later update does not turn the highlight back on.
  SetButtonPressed(14, false);
  EXPECT_FALSE(ButtonTable[14].pressed);
  UpdateButtonPressTimers(1.0f);
  EXPECT_FALSE(ButtonTable[14].pressed);
}

// --- Pictures -----------------------------------------------------------

struct Window64 {
  // Makes the engine's window match the 64 x 64 offscreen context at scale 1, so sprite
  // coordinates land on the same pixels PixelAt reads. The destructor puts the width and height
  // back and recomputes the aspect from them.
  Window64() {
    saved = {WindowWidth, WindowHeight};
    WindowWidth = WindowHeight = 64;
    WindowSizeDiffers = false;
    WindowScaleX = WindowScaleY = 1.0f;
    WindowAspect = 1.0f;
  }
  ~Window64() {
    WindowWidth = saved.first;
    WindowHeight = saved.second;
    WindowAspect = static_cast<float>(saved.second) / static_cast<float>(saved.first);
  }
  std::pair<int, int> saved;
};

// Sprite ids for the on, off and pressed pictures in the drawing tests.
constexpr int kOn = 100, kOff = 101, kPressed = 102;

// Makes a 1 x 1 opaque texture of one colour, so any part of a stretched sprite shows exactly that
// colour. Nearest filtering is needed because the default minifying filter expects mipmaps, and
// without them the texture would not be usable.
GLuint SolidTexture(uint8_t r, uint8_t g, uint8_t b) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  uint8_t px[4] = {r, g, b, 255};
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  return t;
}

// Creates sprite id at w x h. The test texture goes in its first slot and the sprite is marked
// loaded, so drawing uses it.
void MakeSprite(int id, GLuint texture, int w, int h) {
  ASSERT_TRUE(CreateSprite(id, 1, w, h, 0, 0, 0, 0, 1.0f, 1.0f));
  Sprite* s = GetSprite(id);
  s->textures[0] = texture;
  s->loaded = 1;
}

// PixelAt packs red in the top byte, then green, then blue. A tolerance of 2 per channel absorbs
// rounding in blending.
bool Near(uint32_t pixel, int r, int g, int b) {
  int pr = pixel >> 24, pg = (pixel >> 16) & 0xFF, pb = (pixel >> 8) & 0xFF;
  return std::abs(pr - r) <= 2 && std::abs(pg - g) <= 2 && std::abs(pb - b) <= 2;
}

TEST(TouchButtonDraw, LampStatePicksThePicture) {
  GlTestContext gl(64, 64);
  ASSERT_TRUE(gl.ok());
  gl.SetupScreenState();
  Window64 window;
  // The call with no list is expected to return false; the sprites are then made by hand.
  ASSERT_FALSE(LoadSpriteList(nullptr, 0, 128));
  MakeSprite(kOn, SolidTexture(255, 0, 0), 16, 16);
  MakeSprite(kOff, SolidTexture(0, 0, 255), 16, 16);
  MakeSprite(kPressed, SolidTexture(0, 255, 0), 16, 16);

  // off and pressedSprite take a sprite id, -1 for none, -2 for a faded on sprite or -3 for a grey
  // on sprite. phase2 lights flash phase 2 when nonzero, and pulse0 = 1 puts both pulses at their
  // low point.
  struct Case {
    const char* what;
    LampState state;
    int off, pressedSprite;
    bool visible, pressed;
    uint8_t phase2, pulse0;  // FlashPhase[2], FlashPhase[8]
    int r, g, b;             // colour at the button's centre; all -1: nothing drawn
  };
  // 255 * 0.4 = 102.
  const int kFaded = 102;  // 255 x 0.4 blended over black
  Case cases[] = {
      {"off", 0, kOff, -1, true, false, 0, 0, 0, 0, 255},
      {"off without an off sprite", 0, -1, -1, true, false, 0, 0, 0, 0, 0},
      {"off as the faded on sprite", 0, -2, -1, true, false, 0, 0, kFaded, 0, 0},
      {"off as the grey on sprite", 0, -3, -1, true, false, 0, 0, kFaded, 0, 0},
      {"on", 1, kOff, -1, true, false, 0, 0, 255, 0, 0},
      {"dimmed", 0x100, kOff, -1, true, false, 0, 0, kFaded, 0, 0},
      {"flash, phase lit", 0x8 | 2, kOff, -1, true, false, 1, 0, 255, 0, 0},
      {"flash, phase dark", 0x8 | 2, kOff, -1, true, false, 0, 0, 0, 0, 255},
      {"flash inverted, phase dark", 0x88 | 2, kOff, -1, true, false, 0, 0, 255, 0, 0},
      {"flash, dark, grey off sprite fades", 0x8 | 2, -3, -1, true, false, 0, 0, kFaded, 0, 0},
      {"flash on phase 5 never lights", 0x8 | 5, kOff, -1, true, false, 1, 0, 0, 0, 255},
      {"flash on phase 5 inverted stays lit", 0x88 | 5, kOff, -1, true, false, 1, 0, 255, 0, 0},
      {"alpha pulse at its low point", 0x200, kOff, -1, true, false, 0, 1, kFaded, 0, 0},
      {"alpha pulse at its high point", 0x200, kOff, -1, true, false, 0, 0, 255, 0, 0},
      {"colour pulse at its low point", 0x10000, kOff, -1, true, false, 0, 1, kFaded, 0, 0},
      {"undefined state", 0x400, kOff, -1, true, false, 0, 0, 0, 0, 0},
      {"pressed", 1, kOff, kPressed, true, true, 0, 0, 0, 255, 0},
      {"pressed, no pressed sprite", 1, kOff, -1, true, true, 0, 0, 255, 0, 0},
      {"pressed, faded on sprite", 1, kOff, -2, true, true, 0, 0, kFaded, 0, 0},
      {"pressed while off", 0, kOff, kPressed, true, true, 0, 0, 0, 255, 0},
      {"hidden", 1, kOff, kPressed, false, false, 0, 0, 0, 0, 0},
      {"hidden but pressed", 0, kOff, kPressed, false, true, 0, 0, 0, 255, 0},
  };
  for (const Case& c : cases) {
    ClearTable();
    Button& b = ButtonTable[3];
    b.spriteOn = kOn;
    b.spriteOff = c.off;
    b.spritePressed = c.pressedSprite;
    // The 16 x 16 sprite at (20, 30) covers 20..36 x 30..46, and (28, 38) lies inside it.
    // FlashPhase[5] is always 0, which is why phase 5 never lights unless the state is inverted.
    b.x = 20;
    b.y = 30;
    b.visible = c.visible;
    b.pressed = c.pressed;
    b.lampState = c.state;
    FlashPhase[2] = c.phase2;
    FlashPhase[5] = 0;
    FlashPhase[8] = c.pulse0;
    glClear(GL_COLOR_BUFFER_BIT);
    DrawButtons();
    EXPECT_TRUE(Near(gl.PixelAt(28, 38), c.r, c.g, c.b))
        << c.what << ": " << std::hex << gl.PixelAt(28, 38);
    // The shift drops the alpha byte; (10, 10) lies outside the button and must stay black.
    EXPECT_EQ(gl.PixelAt(10, 10) >> 8, 0u) << c.what;  // nothing outside the button
  }
  // FlashPhase is shared engine state, so it is set back to 0 for the tests that follow.
  FlashPhase[2] = FlashPhase[8] = 0;
}

// AfterDraw stores the index and x passed to the draw callback.
int g_callbackIndex = -1, g_callbackX = -1;
void AfterDraw(int index, int x, int) {
  g_callbackIndex = index;
  g_callbackX = x;
}

// LoadButtonSprites sizes rectangles from sprites. The on sprite, 16 x 12 at (5, 6), gives 5..21 x
// 6..18. With no on sprite, the empty rectangle takes the off sprite's 30 x 20 at (40, 2), giving
// 70 and 22. The hot spot keeps 0..8 x 10..18, and an id with no sprite leaves the rectangle
// unchanged.
TEST(TouchButtonDraw, SpritesGiveHitRectanglesAndUnload) {
  GlTestContext gl(64, 64);
  ASSERT_TRUE(gl.ok());
  Window64 window;
  ASSERT_FALSE(LoadSpriteList(nullptr, 0, 128));
  MakeSprite(kOn, SolidTexture(255, 0, 0), 16, 12);
  MakeSprite(kOff, SolidTexture(0, 0, 255), 30, 20);
  ClearTable();
  Button& withOn = ButtonTable[0];
  withOn.spriteOn = kOn;
  withOn.x = 5;
  withOn.y = 6;
  Button& offOnly = ButtonTable[1];  // no on sprite, rectangle still unset
  offOnly.spriteOff = kOff;
  offOnly.x = 40;
  offOnly.y = 2;
  // Zeroing top and bottom makes this rectangle empty. That is the case in which the test expects
  // the off sprite's size to be used.
  offOnly.hitTop = offOnly.hitBottom = 0;
  Button& area = ButtonTable[2];  // a hot spot keeps its own rectangle
  area.spriteOff = kOff;
  area.SetPosition(0, 10, 8, 8);
  Button& missing = ButtonTable[4];  // sprite id with no sprite behind it
  missing.spriteOn = 120;
  int missingRight = missing.hitRight;

  LoadButtonSprites();
  EXPECT_EQ(withOn.hitLeft, 5);
  EXPECT_EQ(withOn.hitTop, 6);
  EXPECT_EQ(withOn.hitRight, 21);
  EXPECT_EQ(withOn.hitBottom, 18);
  EXPECT_EQ(offOnly.hitRight, 70);
  EXPECT_EQ(offOnly.hitBottom, 22);
  EXPECT_EQ(area.hitRight, 8);
  EXPECT_EQ(area.hitBottom, 18);
  EXPECT_EQ(missing.hitRight, missingRight);

  // The after-draw callback runs for a visible button.
  withOn.visible = true;
  withOn.SetDrawCallback(AfterDraw);
  DrawButtons();
  EXPECT_EQ(g_callbackIndex, 0);
  EXPECT_EQ(g_callbackX, 5);

  // UnloadButtonSprites clears active on the sprites buttons refer to. It also clears loaded on
  // the one marked unloadable.
  GetSprite(kOn)->active = 1;
  GetSprite(kOff)->active = 1;
  GetSprite(kOn)->unloadable = 1;
  UnloadButtonSprites();
  EXPECT_EQ(GetSprite(kOn)->active, 0);
  EXPECT_EQ(GetSprite(kOff)->active, 0);
  EXPECT_EQ(GetSprite(kOn)->loaded, 0);
  // The many buttons without sprites must not have switched off every sprite.
  MakeSprite(7, SolidTexture(1, 1, 1), 4, 4);
  GetSprite(7)->active = 1;
  UnloadButtonSprites();
  EXPECT_EQ(GetSprite(7)->active, 1);
}

}  // namespace
