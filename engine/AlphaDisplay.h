#pragma once
// The 16-character dot-matrix message display: 5 x 7 dot glyphs with a decimal
// dot, a cursor, a window, four cursor modes, flashing and 17 timed effects.
// A plain object: its owner calls Update once per frame and Draw while the
// display's screen is the render target.
#include <cstdint>

#include "engine/GameTimer.h"
#include "engine/Sprites.h"  // ScreenRect, FillScreenRect

// An effect request; StartEffect copies it. Callers zero it first.
struct AlphaEffect {
  const char* text;       // must stay valid while the effect runs
  float stepTime;         // seconds between steps (2: ramp time, 4: display time)
  float flashPeriod;      // flash half period (4)
  float startBrightness;  // (2, 3)
  float endBrightness;    // (2, 3)
  int count;              // sign: direction, magnitude: a count
};

constexpr int kAlphaEffectCount = 17;

// Glyph table shared by every display: 5 column bytes per glyph, the fifth byte
// is the leftmost column; bit 6 is the top row, bit 0 the bottom row. Glyph 0
// is the pound sign, glyph 1 the euro sign, 32-126 printable ASCII.
struct AlphaGlyphTable {
  uint8_t glyphs[256][5];
};
extern AlphaGlyphTable AlphaGlyphs;

class AlphaDisplay {
 public:
  using EffectStep = void (AlphaDisplay::*)(float dt);

  AlphaDisplay(const ScreenRect* area, int chars);
  ~AlphaDisplay();
  AlphaDisplay(const AlphaDisplay&) = delete;
  AlphaDisplay& operator=(const AlphaDisplay&) = delete;

  void Write(const char* text);
  void WriteChars(const char* bytes, int n);
  // The formatted text is cut to the scratch buffer (2 x chars characters).
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // A negative cell is refused: nothing is written.
  void PrintfAt(int cell, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // A negative cell is refused.
  void SetCursor(int cell);
  void Clear();
  void ClearArea(int mode);
  void SetCursorMode(uint8_t mode);
  void SetFlashMode(int mode);
  void SetFlashPeriod(float seconds);
  void SetColour(float r, float g, float b);
  void SetWindow(int start, int end);
  void StartEffect(int id, const AlphaEffect* effect);
  int GetEffect() const { return effectId; }
  bool IsEffectRunning() const { return effectId >= 0; }
  void StopEffect();
  // Codes 0-128 only; replaces the glyph for every display.
  static void SetGlyph(int code, const uint8_t glyph[5]);
  void Update(float dt);
  void Draw();

  // Fields, in the order of the display's record.
  EffectStep effectTable[kAlphaEffectCount] = {};
  float dotWidth = 0, dotHeight = 0, gapX = 0, gapY = 0, pitchX = 0, pitchY = 0;
  int16_t chars = 0;
  float cellWidth = 0, firstDotX = 0, firstDotY = 0;
  ScreenRect area = {};
  uint8_t* cells = nullptr;  // 2 x chars + 1 bytes once written; 0 = empty cell
  int16_t cursor = 0;
  int16_t lastWritten = 0;
  float red = 1.0f, green = 1.0f, blue = 1.0f;
  float brightness = 1.0f;
  float backRed = 0, backGreen = 0, backBlue = 0, backAlpha = 1.0f;
  bool background = false;
  int windowStart = 0, windowEnd = 0;
  uint8_t inverse = 0;
  uint8_t flashPhase = 0;
  uint8_t cursorMode = 0;
  uint8_t flashMode = 0;
  GameTimer flashTimer;
  int effectId = -1;
  AlphaEffect* effectRecord = nullptr;
  bool effectStarted = false;
  GameTimer effectTimer;
  // Effect work values.
  int16_t workA = 0, workB = 0, workC = 0, workD = 0, workE = 0;
  bool workForward = false;
  uint8_t* workBuffer = nullptr;
  int workBufferSize = 0;

 private:
  int BufferSize() const { return 2 * chars + 1; }
  void EnsureCells();
  void ResetModes();
  void EndEffect();
  bool StepDue(float dt);
  void WriteUnit(const char* text, int offset, int length);
  void WriteByte(uint8_t b);
  void DrawGlyph(uint8_t code, float x, float y);

  void Effect0(float dt);
  void Effect1(float dt);
  void Effect2(float dt);
  void Effect3(float dt);
  void Effect4(float dt);
  void Effect5(float dt);
  void Effect6(float dt);
  void Effect7(float dt);
  void Effect8(float dt);
  void Effect9(float dt);
  void Effect10(float dt);
  void Effect11(float dt);
  void Effect12(float dt);
  void Effect13(float dt);
  void Effect14(float dt);
  void Effect15(float dt);
  void Effect16(float dt);
};
