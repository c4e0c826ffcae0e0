// The message display: glyph cells, cursor modes, flashing and the timed
// effects, drawn as dot sprites on its screen.
#include "engine/AlphaDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"

namespace {

constexpr float kDefaultFlashPeriod = 0.15f;
constexpr float kSweepFlashPeriod = 0.05f;
// Redraws of the random reveal and erase give up here; the last draw stands.
constexpr int kMaxRandomDraws = 10000;

// |count| kept within the 16-bit work values.
int Magnitude(int count) {
  // Widening to long long before llabs keeps INT_MIN from overflowing; e.g. -5 gives 5, and any
  // magnitude above 32767 gives 32767.
  return static_cast<int>(std::min<long long>(std::llabs(static_cast<long long>(count)), 0x7FFF));
}

// C++ % keeps the dividend's sign, so -1 % 16 is -1 and the correction gives 15. n must not be
// zero; callers pass chars, which the constructor keeps at 1 or more.
int TrueModulo(int value, int n) {
  const int r = value % n;
  return r < 0 ? r + n : r;
}

// Length of the text unit that starts at pos: ';' alone, ':' with the two
// characters after it, or a character with an optional '.', ',' and '%'.
int UnitForward(const char* text, int pos, int length) {
  if (pos >= length) return 0;
  if (text[pos] == ';') return 1;
  if (text[pos] == ':') return std::min(3, length - pos);
  // Suffixes are taken only in the order '.', ',', '%': "8.%" is one unit of 3, while "8,." stops
  // after the ',' and leaves '.' to start the next unit.
  int n = 1;
  if (pos + n < length && text[pos + n] == '.') ++n;
  if (pos + n < length && text[pos + n] == ',') ++n;
  if (pos + n < length && text[pos + n] == '%') ++n;
  return n;
}

// Length of the text unit that ends just before end, read backwards.
int UnitBackward(const char* text, int end) {
  if (end <= 0) return 0;
  // A ':' three back wins first, then '%', ',' and '.' are peeled in reverse order; p > 0 keeps
  // the unit at least one character. E.g. "ab.%" with end 4 gives 3 ("b.%").
  if (end >= 3 && text[end - 3] == ':') return 3;
  int p = end - 1;
  if (p > 0 && text[p] == '%') --p;
  if (p > 0 && text[p] == ',') --p;
  if (p > 0 && text[p] == '.') --p;
  return end - p;
}

// Character offset after the first `units` units of the text.
int SplitPoint(const char* text, int length, int units) {
  int pos = 0;
  for (int i = 0; i < units && pos < length; ++i) pos += UnitForward(text, pos, length);
  return pos;
}

// Window-pixel rectangle of a dot from its float position and size. The fill
// maps the corner pixels to OpenGL as they are, so the quad spans left..right.
ScreenRect DotRect(float x, float y, float w, float h) {
  ScreenRect rect;
  rect.left = static_cast<int>(std::lround(x));
  rect.top = static_cast<int>(std::lround(y));
  // Each side is forced to at least one pixel so dots on a small area still show.
  rect.right = std::max(rect.left + 1, static_cast<int>(std::lround(x + w)));
  rect.bottom = std::max(rect.top + 1, static_cast<int>(std::lround(y + h)));
  return rect;
}

}  // namespace

AlphaDisplay::AlphaDisplay(const ScreenRect* areaIn, int charCount) {
  // Slot order must match effect ids: Update calls effectTable[effectId], and Effect8 tells effect
  // 9 apart by reading effectId.
  effectTable[0] = &AlphaDisplay::Effect0;
  effectTable[1] = &AlphaDisplay::Effect1;
  effectTable[2] = &AlphaDisplay::Effect2;
  effectTable[3] = &AlphaDisplay::Effect3;
  effectTable[4] = &AlphaDisplay::Effect4;
  effectTable[5] = &AlphaDisplay::Effect5;
  effectTable[6] = &AlphaDisplay::Effect6;
  effectTable[7] = &AlphaDisplay::Effect7;
  effectTable[8] = &AlphaDisplay::Effect8;
  effectTable[9] = &AlphaDisplay::Effect9;
  effectTable[10] = &AlphaDisplay::Effect10;
  effectTable[11] = &AlphaDisplay::Effect11;
  effectTable[12] = &AlphaDisplay::Effect12;
  effectTable[13] = &AlphaDisplay::Effect13;
  effectTable[14] = &AlphaDisplay::Effect14;
  effectTable[15] = &AlphaDisplay::Effect15;
  effectTable[16] = &AlphaDisplay::Effect16;
  flashTimer.duration = kDefaultFlashPeriod;
  flashTimer.unskippable = true;
  effectTimer.unskippable = true;

  // The cell buffer's size (2 x chars + 1) must stay a 16-bit cell index.
  chars = static_cast<int16_t>(std::clamp(charCount, 1, 0x3FFF));
  if (areaIn) area = *areaIn;

  // A cell is six dot pitches wide (five glyph columns and the decimal-dot column) and eight tall
  // (seven rows and the dot row), a quarter of each pitch being gap. E.g. 320 px and 16 chars:
  // cellWidth 20, pitchX about 3.33, dotWidth 2.5.
  cellWidth = static_cast<float>(area.right - area.left) / chars;
  pitchX = cellWidth / 6.0f;
  gapX = pitchX * 0.25f;
  dotWidth = pitchX - gapX;
  pitchY = static_cast<float>(area.bottom - area.top) / 8.0f;
  gapY = pitchY * 0.25f;
  dotHeight = pitchY - gapY;
  firstDotX = area.left + gapX;
  firstDotY = area.top + gapY;
  windowStart = 0;
  windowEnd = chars - 1;
}

AlphaDisplay::~AlphaDisplay() {
  delete[] cells;
  EndEffect();
}

void AlphaDisplay::EnsureCells() {
  // Allocated on first write and zero-filled, so every cell starts empty; with 2 x chars + 1 bytes
  // the cursor may reach chars and still index inside it.
  if (!cells) cells = new uint8_t[BufferSize()]();
}

void AlphaDisplay::Write(const char* text) {
  if (text) WriteChars(text, static_cast<int>(std::strlen(text)));
}

void AlphaDisplay::WriteChars(const char* bytes, int n) {
  if (!bytes) return;
  EnsureCells();
  const int last = BufferSize() - 1;
  int i = 0;
  // Writing stops once the cursor leaves 0..chars, even with bytes left; SetCursor uses chars + 1
  // for that.
  while (n > 0 && cursor >= 0 && cursor <= chars) {
    uint8_t b = static_cast<uint8_t>(bytes[i++]);
    // 0x90-0x9F place the cursor at cells 0-15, 0xB0-0xB3 run ClearArea, 0xE0-0xEF and 0xF0-0xFE
    // set the window start and end; none of these is stored in a cell.
    if (b >= 0x90 && b <= 0x9F) {
      cursor = static_cast<int16_t>(b - 0x90);
    } else if (b >= 0xB0 && b <= 0xB3) {
      ClearArea(b - 0xB0);
    } else if (b >= 0xE0 && b <= 0xEF) {
      windowStart = b - 0xE0;
    } else if (b >= 0xF0 && b <= 0xFE) {
      windowEnd = b - 0xF0;
    } else if (b == '.') {
      if (lastWritten >= 0 && lastWritten <= last) cells[lastWritten] |= 0x80;
    } else {
      // n > 1 keeps the look-ahead inside the n bytes; a following '.' merges into this cell and
      // is consumed by the extra ++i and --n.
      if (n > 1 && bytes[i] == '.') {
        b |= 0x80;
        ++i;
        --n;
      }
      // Control bytes can put the window beyond a short display: shift only
      // inside the buffer.
      const int start = std::clamp(windowStart, 0, last);
      const int end = std::clamp(windowEnd, 0, last);
      // Mode 2 at the right edge shifts the window one cell left before writing at the edge, so
      // text scrolls in from the right; mode 3 mirrors this at the left edge.
      if (cursorMode == 2 && cursor >= windowEnd) {
        for (int c = start; c < end; ++c) cells[c] = cells[c + 1];
      } else if (cursorMode == 3 && cursor <= windowStart) {
        for (int c = end; c > start; --c) cells[c] = cells[c - 1];
      }
      cells[cursor] = b;
      lastWritten = cursor;
      // Mode 0 advances and wraps to windowStart, mode 1 steps back and wraps to windowEnd; modes
      // 2 and 3 stay at the edge they reach. E.g. mode 0, window 0-15, cursor 15: after one
      // character the cursor is 0.
      switch (cursorMode) {
        case 0:
          cursor = static_cast<int16_t>(cursor + 1 > windowEnd ? windowStart : cursor + 1);
          break;
        case 1:
          cursor = static_cast<int16_t>(cursor - 1 < windowStart ? windowEnd : cursor - 1);
          break;
        case 2:
          if (cursor < windowEnd) ++cursor;
          break;
        default:
          if (cursor > windowStart) --cursor;
          break;
      }
    }
    --n;
  }
}

namespace {

// Formats into a buffer of the display's size (longer text is cut) and writes it.
void WriteFormatted(AlphaDisplay& display, int size, const char* format, va_list args) {
  std::vector<char> buffer(static_cast<size_t>(size));
  // vsnprintf cuts the text to size - 1 characters plus a terminator; empty output or an error
  // writes nothing.
  if (std::vsnprintf(buffer.data(), buffer.size(), format, args) > 0) display.Write(buffer.data());
}

}  // namespace

void AlphaDisplay::Printf(const char* format, ...) {
  if (!format) return;
  va_list args;
  va_start(args, format);
  WriteFormatted(*this, BufferSize(), format, args);
  va_end(args);
}

void AlphaDisplay::PrintfAt(int cell, const char* format, ...) {
  if (cell < 0 || !format) return;
  SetCursor(cell);
  va_list args;
  va_start(args, format);
  WriteFormatted(*this, BufferSize(), format, args);
  va_end(args);
}

void AlphaDisplay::SetCursor(int cell) {
  if (cell < 0) return;
  // Any cell above chars stops writing alike; keep it a valid 16-bit value.
  cursor = static_cast<int16_t>(std::min(cell, chars + 1));
  // lastWritten follows so a leading '.' in the next write dots this cell; chars + 1 is still
  // inside the buffer.
  lastWritten = cursor;
}

void AlphaDisplay::Clear() {
  // Only the cursor is homed; lastWritten, window and modes are kept.
  cursor = 0;
  if (cells) std::memset(cells, 0, BufferSize());
}

void AlphaDisplay::ClearArea(int mode) {
  if (!cells) return;
  const int last = BufferSize() - 1;
  // Mode 0 empties the whole buffer, 1 empties the window and homes the cursor to its start, 2
  // empties everything outside the window, 3 empties all and homes the cursor to 0; other modes do
  // nothing.
  switch (mode) {
    case 0:
      std::memset(cells, 0, BufferSize());
      break;
    case 1: {
      cursor = static_cast<int16_t>(windowStart);
      lastWritten = cursor;
      for (int c = std::max(windowStart, 0); c <= std::min(windowEnd, last); ++c) cells[c] = 0;
      break;
    }
    case 2:
      for (int c = 0; c <= last; ++c)
        if (c < windowStart || c > windowEnd) cells[c] = 0;
      break;
    case 3:
      std::memset(cells, 0, BufferSize());
      cursor = 0;
      lastWritten = 0;
      break;
    default:
      break;
  }
}

void AlphaDisplay::SetCursorMode(uint8_t mode) {
  // 0xFF resets to the same state as ResetModes, flashing included; any other value keeps its low
  // two bits, so 4 acts as 0.
  if (mode == 0xFF) {
    cursorMode = 0;
    flashMode = 0;
    windowStart = 0;
    windowEnd = chars - 1;
    cursor = 0;
    return;
  }
  cursorMode = mode & 3;
}

// Draw hides cells in flash phase 0: mode 1 those inside the window, 2 those outside, 3 all.
void AlphaDisplay::SetFlashMode(int mode) { flashMode = static_cast<uint8_t>(mode & 3); }

void AlphaDisplay::SetFlashPeriod(float seconds) {
  flashTimer.duration = seconds;
  flashTimer.elapsed = 0.0f;
  flashTimer.paused = false;
}

void AlphaDisplay::SetColour(float r, float g, float b) {
  red = r;
  green = g;
  blue = b;
}

void AlphaDisplay::SetWindow(int start, int end) {
  // Both ends wrap into 0..chars-1 and are then ordered; with 16 chars, (-1, 3) becomes start 3,
  // end 15.
  start = TrueModulo(start, chars);
  end = TrueModulo(end, chars);
  if (end < start) std::swap(start, end);
  windowStart = start;
  windowEnd = end;
}

void AlphaDisplay::StartEffect(int id, const AlphaEffect* effect) {
  EndEffect();
  // An id of 17 or more wraps (18 runs effect 1); a negative id stays negative and Update skips
  // it.
  effectId = id % kAlphaEffectCount;
  effectStarted = false;
  if (!effect) return;
  effectRecord = new AlphaEffect(*effect);
  // The display keeps its own copy of the text, so a caller's buffer may go.
  if (effect->text) {
    const size_t length = std::strlen(effect->text);
    char* copy = new char[length + 1];
    std::memcpy(copy, effect->text, length + 1);
    effectRecord->text = copy;
  }
}

void AlphaDisplay::EndEffect() {
  // Afterwards effectRecord is null, so an effect step that calls this must not read the record
  // again.
  if (effectRecord) {
    delete[] effectRecord->text;
    delete effectRecord;
    effectRecord = nullptr;
  }
  delete[] workBuffer;
  workBuffer = nullptr;
  workBufferSize = 0;
  effectId = -1;
  effectStarted = false;
}

void AlphaDisplay::StopEffect() { EndEffect(); }

void AlphaDisplay::SetGlyph(int code, const uint8_t glyph[5]) {
  // Codes 0-128 only, though the table has 256 entries; the table is shared, so every display
  // changes.
  if (code < 0 || code > 128 || !glyph) return;
  std::memcpy(AlphaGlyphs.glyphs[code], glyph, 5);
}

void AlphaDisplay::Update(float dt) {
  // The phase flips when the timer reaches the half period and the count restarts at zero,
  // dropping any overshoot.
  if (flashMode != 0 && !flashTimer.paused) {
    flashTimer.elapsed += dt;
    if (flashTimer.elapsed >= flashTimer.duration) {
      flashPhase ^= 1;
      flashTimer.elapsed = 0.0f;
    }
  }
  if (effectId >= 0 && effectId < kAlphaEffectCount && effectRecord) {
    // Fetched first: GCC's bounds check misreads an indexed member-pointer call.
    const auto step = effectTable[effectId];
    (this->*step)(dt);
  }
}

void AlphaDisplay::Draw() {
  if (background && backAlpha != 0.0f) FillScreenRect(&area, backRed, backGreen, backBlue, backAlpha);
  if (brightness == 0.0f || !cells) return;
  // Only the first chars cells are shown; the rest of the buffer is never drawn.
  for (int i = 0; i < chars; ++i) {
    if (flashMode != 0 && flashPhase == 0) {
      const bool inWindow = i >= windowStart && i <= windowEnd;
      if (flashMode == 3 || (flashMode == 1 && inWindow) || (flashMode == 2 && !inWindow)) continue;
    }
    uint8_t code = cells[i];
    // An empty cell shows nothing, except in inverse, where it is drawn as a space with its dots
    // inverted.
    if (code == 0) {
      if (!inverse) continue;
      code = ' ';
    }
    // 0xA3 is drawn with glyph 0 and 0x80 with glyph 1, mapped before DrawGlyph so their bit 7 is
    // not taken as a decimal dot.
    if (code == 0xA3)
      code = 0;
    else if (code == 0x80)
      code = 1;
    DrawGlyph(code, firstDotX + i * cellWidth, firstDotY);
  }
}

void AlphaDisplay::DrawGlyph(uint8_t code, float x, float y) {
  // Bit 7 is the decimal dot, drawn in the sixth column of the eighth row, below and right of the
  // glyph; inverse drops it.
  if (code & 0x80) {
    if (!inverse) {
      const ScreenRect dot = DotRect(x + 5 * pitchX, y + 7 * pitchY, dotWidth, dotHeight);
      FillScreenRect(&dot, red, green, blue, brightness);
    }
    code &= 0x7F;
  }
  const uint8_t* glyph = AlphaGlyphs.glyphs[code];
  for (int column = 0; column < 5; ++column) {
    // Column 0 is the leftmost, read from the fifth byte; bit 6 is the top row, so 0x40 lights
    // only the top dot of that column.
    uint8_t bits = glyph[4 - column];
    if (inverse) bits = static_cast<uint8_t>(~bits & 0x7F);
    for (int row = 0; row < 7; ++row) {
      if (bits & (1u << (6 - row))) {
        const ScreenRect dot = DotRect(x + column * pitchX, y + row * pitchY, dotWidth, dotHeight);
        FillScreenRect(&dot, red, green, blue, brightness);
      }
    }
  }
}

// ---- effects ---------------------------------------------------------------

void AlphaDisplay::ResetModes() {
  cursorMode = 0;
  flashMode = 0;
  windowStart = 0;
  windowEnd = chars - 1;
  cursor = 0;
}

// One frame of a stepping effect: true when a step is due.
bool AlphaDisplay::StepDue(float dt) {
  // The count restarts at zero rather than carrying the rest, so a frame longer than the step time
  // still gives one step; a zero step time steps every frame.
  effectTimer.elapsed += dt;
  if (effectTimer.elapsed < effectTimer.duration) return false;
  effectTimer.elapsed = 0.0f;
  return true;
}

void AlphaDisplay::WriteUnit(const char* text, int offset, int length) {
  // Goes through WriteChars, so the current cursor mode, window shifting and dot merging apply; a
  // zero byte is stored as an empty cell.
  if (length > 0) WriteChars(text + offset, length);
}

void AlphaDisplay::WriteByte(uint8_t b) {
  const char c = static_cast<char>(b);
  WriteChars(&c, 1);
}

namespace {
const char* EffectText(const AlphaEffect* record) {
  return record && record->text ? record->text : "";
}
}  // namespace

// Show.
void AlphaDisplay::Effect0(float) {
  // Writes from cell 0 and ends in the same step, so the text appears on the first Update after
  // StartEffect.
  cursor = 0;
  lastWritten = 0;
  brightness = 1.0f;
  Write(EffectText(effectRecord));
  EndEffect();
}

// Brightness 0, then as Show (which lights the display again).
void AlphaDisplay::Effect1(float dt) {
  brightness = 0.0f;
  Effect0(dt);
}

// Brightness ramp.
void AlphaDisplay::Effect2(float dt) {
  const float start = effectRecord->startBrightness;
  const float end = effectRecord->endBrightness;
  // The first call only sets the start brightness and timer; time counts from the next call.
  if (!effectStarted) {
    effectStarted = true;
    effectTimer.duration = effectRecord->stepTime;
    effectTimer.elapsed = 0.0f;
    brightness = start;
    return;
  }
  effectTimer.elapsed += dt;
  if (effectTimer.elapsed >= effectTimer.duration) {
    brightness = end;
    EndEffect();
    return;
  }
  // Linear ramp: start 0, end 1, step time 2 s gives 0.25 after 0.5 s. A zero step time ends on
  // the second call.
  brightness = effectTimer.duration > 0.0f
                   ? start + (end - start) * effectTimer.elapsed / effectTimer.duration
                   : start;
}

// Show, then ramp.
void AlphaDisplay::Effect3(float dt) {
  cursor = 0;
  Write(EffectText(effectRecord));
  // From now on Update dispatches straight to the ramp, so the text is written once.
  effectId = 2;
  effectStarted = false;
  Effect2(dt);
}

// Show flashing for the step time.
void AlphaDisplay::Effect4(float dt) {
  if (!effectStarted) {
    effectStarted = true;
    cursor = 0;
    Write(EffectText(effectRecord));
    SetFlashPeriod(effectRecord->flashPeriod);
    // Mode 3 flashes every cell; flashPhase is not reset, so the first visible state depends on
    // where it was.
    flashMode = 3;
    effectTimer.duration = effectRecord->stepTime;
    effectTimer.elapsed = 0.0f;
    return;
  }
  effectTimer.elapsed += dt;
  if (effectTimer.elapsed >= effectTimer.duration) {
    flashMode = 0;
    EndEffect();
  }
}

// Scroll in unit by unit with |count| blanks after each.
// workA target cell t, workB gap g, workC step counter k, workD text position.
void AlphaDisplay::Effect5(float dt) {
  const char* text = EffectText(effectRecord);
  const int length = static_cast<int>(std::strlen(text));
  const int count = effectRecord->count;
  const int c = Magnitude(count);
  const int n = chars;
  if (!effectStarted) {
    effectStarted = true;
    effectTimer.duration = effectRecord->stepTime;
    effectTimer.elapsed = 0.0f;
    // A positive count fills from the right edge with the fixed boundary t moving right; otherwise
    // from the left edge, t moving left and the text read from its end.
    workA = static_cast<int16_t>(count > 0 ? 0 : n - 1);
    // g starts equal to c so the first due step writes a unit, not a blank.
    workB = static_cast<int16_t>(c);
    workC = 0;
    workD = static_cast<int16_t>(count > 0 ? 0 : std::min(length, 0x7FFF));
  }
  if (!StepDue(dt)) return;
  // The write window runs from t to the entry edge; each write in mode 2 or 3 shifts its content
  // one cell toward t, and cells beyond t stay fixed.
  if (count > 0) {
    windowStart = workA;
    windowEnd = n - 1;
    cursorMode = 2;
    cursor = static_cast<int16_t>(n - 1);
  } else {
    windowStart = 0;
    windowEnd = workA;
    cursorMode = 3;
    cursor = 0;
  }
  bool ended = false;
  // Each unit is followed by c blanks. Count 0 takes the leftward path with no blanks. E.g. count
  // 2, text "AB": A, blank, blank, then B, which ends the effect.
  if (workB == c) {
    if (count > 0) {
      const int unit = UnitForward(text, workD, length);
      WriteUnit(text, workD, unit);
      workD = static_cast<int16_t>(workD + unit);
      ended = workD >= length;
    } else {
      const int unit = UnitBackward(text, workD);
      WriteUnit(text, workD - unit, unit);
      workD = static_cast<int16_t>(workD - unit);
      ended = workD <= 0;
    }
    workB = 0;
  } else {
    WriteByte(' ');
    ++workB;
  }
  if (ended) {
    EndEffect();
    ResetModes();
    lastWritten = 0;
    return;
  }
  ++workC;
  // t moves one cell when k reaches n steps, or when k equals c while t is not at an edge.
  if (workC >= n || (workC == c && workA != 0 && workA != n - 1)) {
    workA = static_cast<int16_t>(std::clamp(workA + (count > 0 ? 1 : -1), 0, n - 1));
    workC = 0;
  }
}

// Mirrored open: the text's halves enter from both edges and travel inward.
// workA t, workB r, workC s, workD column u, workForward pending, workE length.
void AlphaDisplay::Effect6(float dt) {
  const int n = chars;
  if (!effectStarted) {
    effectStarted = true;
    const char* text = EffectText(effectRecord);
    // Work buffer: the second half of the text in order from 0, the first half reversed from
    // offset length; "ABCD" gives 'C','D' at 0-1 and 'B','A' at 4-5.
    const int length = static_cast<int>(std::min<size_t>(std::strlen(text), 0x3FFF));
    const int half = length / 2;
    delete[] workBuffer;
    // Sized so length + u stays inside; workChar also returns 0 for any index outside.
    workBufferSize = length + std::max(half, n) + 1;
    workBuffer = new uint8_t[workBufferSize]();
    for (int i = 0; i < half; ++i) {
      workBuffer[i] = static_cast<uint8_t>(text[half + i]);
      workBuffer[length + i] = static_cast<uint8_t>(text[half - 1 - i]);
    }
    const int h = n / 2 - 1;
    workA = workB = workC = static_cast<int16_t>(h);
    workD = 0;
    workE = static_cast<int16_t>(length);
    workForward = true;
    // With count 0 the display is cleared first; otherwise the old content is pushed inward by the
    // new.
    if (effectRecord->count == 0) {
      Clear();
      ResetModes();
    }
    effectTimer.duration = effectRecord->stepTime;
    effectTimer.elapsed = 0.0f;
  }
  if (!StepDue(dt)) return;
  auto workChar = [this](int index) -> uint8_t {
    return index >= 0 && index < workBufferSize ? workBuffer[index] : 0;
  };
  // Each step inserts a blank at cell 0 shifting [0, t] right, and one at cell n-1 shifting
  // [n-1-t, n-1] left, so content moves toward the centre.
  windowStart = 0;
  windowEnd = std::max<int>(workA, 0);
  cursorMode = 3;
  cursor = 0;
  WriteByte(' ');
  windowStart = std::min(n - 1, n - 1 - workA);
  windowEnd = n - 1;
  cursorMode = 2;
  cursor = static_cast<int16_t>(n - 1);
  WriteByte(' ');
  // The pending pair then overwrites cells 0 and n-1; mode 2 is still set, so the cell-0 write
  // does not shift while the cell n-1 write shifts the right window once more.
  if (workForward) {
    cursor = 0;
    WriteByte(workChar(workE + workD));
    cursor = static_cast<int16_t>(n - 1);
    WriteByte(workChar(workD));
    workForward = false;
  }
  // r counts blank-only steps before the next pair; each pair narrows t by one, so later
  // characters travel less. It ends when r and s are both 0.
  if (workB > 0) {
    --workB;
  } else if (workC > 0) {
    --workA;
    ++workD;
    --workC;
    workB = workA;
    workForward = true;
  } else {
    EndEffect();
  }
}

// Wipe with blanks. workA t, workB g.
void AlphaDisplay::Effect7(float dt) {
  const int n = chars;
  const int count = effectRecord->count;
  const int c = Magnitude(count);
  if (!effectStarted) {
    effectStarted = true;
    workA = static_cast<int16_t>(count > 0 ? 0 : n - 1);
    workB = 0;
    effectTimer.duration = effectRecord->stepTime;
    effectTimer.elapsed = 0.0f;
  }
  if (!StepDue(dt)) return;
  // For c of 1 or more, t moves one cell every c steps toward the far edge.
  if (workB == c && (count > 0 ? workA < n - 1 : workA > 0)) {
    workA = static_cast<int16_t>(workA + (count > 0 ? 1 : -1));
    workB = 0;
  }
  // Each blank goes in at t, shifting the cells between t and the start edge away from t.
  if (count > 0) {
    windowStart = 0;
    windowEnd = workA;
    cursorMode = 2;
  } else {
    windowStart = workA;
    windowEnd = n - 1;
    cursorMode = 3;
  }
  cursor = workA;
  WriteByte(' ');
  ++workB;
  // g resets whenever t moves, so for c below n this end comes only after t has stopped at the far
  // edge.
  if (workB >= n) {
    EndEffect();
    ResetModes();
  }
}

// Slide in from both edges (effect 8) or open from the centre (effect 9).
// workA k, workB left text position, workC right text position, workD split.
void AlphaDisplay::Effect8(float dt) {
  const int n = chars;
  const bool centre = effectId == 9;
  const char* text = EffectText(effectRecord);
  const int length = static_cast<int>(std::min<size_t>(std::strlen(text), 0x3FFF));
  if (!effectStarted) {
    effectStarted = true;
    workA = static_cast<int16_t>(n / 2 - 1);
    // The text splits after n/2 units; the left half is read backwards from the split, the right
    // half forwards.
    workD = static_cast<int16_t>(SplitPoint(text, length, n / 2));
    workB = workD;
    workC = workD;
    effectTimer.duration = effectRecord->stepTime;
    effectTimer.elapsed = 0.0f;
  }
  if (!StepDue(dt)) return;
  const int k = std::max<int>(workA, 0);
  // Left side: units before the split, going backwards.
  if (centre) {
    windowStart = 0;
    windowEnd = k;
    cursorMode = 2;
    cursor = static_cast<int16_t>(k);
  } else {
    windowStart = 0;
    windowEnd = std::max(0, n / 2 - 1 - k);
    cursorMode = 3;
    cursor = 0;
  }
  if (workB > 0) {
    const int unit = UnitBackward(text, workB);
    WriteUnit(text, workB - unit, unit);
    workB = static_cast<int16_t>(workB - unit);
  } else {
    // When a side runs out of text, empty cells are pushed in instead.
    WriteByte(0);
  }
  // Right side: units after the split, going forwards.
  if (centre) {
    windowStart = std::max(0, n - k - 1);
    windowEnd = n - 1;
    cursorMode = 3;
    cursor = static_cast<int16_t>(n - k - 1);
  } else {
    windowStart = std::min(n - 1, n / 2 + k);
    windowEnd = n - 1;
    cursorMode = 2;
    cursor = static_cast<int16_t>(n - 1);
  }
  if (workC < length) {
    const int unit = UnitForward(text, workC, length);
    WriteUnit(text, workC, unit);
    workC = static_cast<int16_t>(workC + unit);
  } else {
    WriteByte(0);
  }
  // k runs from n/2 - 1 down to 0, so the effect takes n/2 steps: 8 units a side for 16 cells.
  if (workA <= 0) {
    EndEffect();
    ResetModes();
    return;
  }
  --workA;
}

void AlphaDisplay::Effect9(float dt) { Effect8(dt); }

// Random reveal. workBuffer: one shown flag per position; workA positions.
void AlphaDisplay::Effect10(float dt) {
  const int n = chars;
  const char* text = EffectText(effectRecord);
  if (!effectStarted) {
    effectStarted = true;
    const int positions = static_cast<int>(std::min<size_t>(std::strlen(text), n));
    workA = static_cast<int16_t>(positions);
    delete[] workBuffer;
    workBufferSize = std::max(positions, 1);
    workBuffer = new uint8_t[workBufferSize]();
    // With count 0 the display is cleared and spaces count as already shown; otherwise every
    // position, spaces too, is revealed over the old content.
    if (effectRecord->count == 0) {
      for (int p = 0; p < positions; ++p)
        if (text[p] == ' ') workBuffer[p] = 1;
      Clear();
      ResetModes();
    }
    effectTimer.duration = effectRecord->stepTime;
    effectTimer.elapsed = 0.0f;
  }
  if (!StepDue(dt)) return;
  const int positions = workA;
  bool left = false;
  // With nothing left to show, empty text included, the effect ends without writing.
  for (int p = 0; p < positions; ++p) left = left || !workBuffer[p];
  if (!left) {
    EndEffect();
    return;
  }
  int p = RandomInt(positions);
  for (int draws = 1; workBuffer[p]; ++draws) {
    if (draws >= kMaxRandomDraws) {
      GameLog().Printf("AlphaDisplay: random reveal gave up after %d draws\n", draws);
      break;
    }
    p = RandomInt(positions);
  }
  EnsureCells();
  // Stored straight into the cell, bypassing WriteChars, so control bytes and '.' merging do not
  // apply.
  cells[p] = static_cast<uint8_t>(text[p]);
  cursor = static_cast<int16_t>(p);
  lastWritten = cursor;
  workBuffer[p] = 1;
}

// Random erase. workBuffer: one flag per cell still to erase.
void AlphaDisplay::Effect11(float dt) {
  const int n = chars;
  if (!effectStarted) {
    effectStarted = true;
    delete[] workBuffer;
    workBufferSize = n;
    workBuffer = new uint8_t[workBufferSize]();
    // Only cells holding something other than empty or a space are flagged, so an unwritten
    // display ends at the first due step.
    for (int i = 0; cells && i < n; ++i) workBuffer[i] = cells[i] != 0 && cells[i] != ' ';
    effectTimer.duration = effectRecord->stepTime;
    effectTimer.elapsed = 0.0f;
  }
  if (!StepDue(dt)) return;
  bool left = false;
  for (int i = 0; i < n; ++i) left = left || workBuffer[i];
  if (!left) {
    EndEffect();
    return;
  }
  int p = RandomInt(n);
  for (int draws = 1; !workBuffer[p]; ++draws) {
    if (draws >= kMaxRandomDraws) {
      GameLog().Printf("AlphaDisplay: random erase gave up after %d draws\n", draws);
      break;
    }
    p = RandomInt(n);
  }
  EnsureCells();
  cells[p] = ' ';
  cursor = static_cast<int16_t>(p);
  lastWritten = cursor;
  workBuffer[p] = 0;
}

// Scroll out. workA steps done.
void AlphaDisplay::Effect12(float dt) {
  const int n = chars;
  const bool right = effectRecord->count != 0;
  if (!effectStarted) {
    effectStarted = true;
    workA = 0;
    effectTimer.duration = effectRecord->stepTime;
    effectTimer.elapsed = 0.0f;
  }
  if (!StepDue(dt)) return;
  windowStart = 0;
  windowEnd = n - 1;
  // A nonzero count shifts the whole display right with blanks entering at cell 0; zero shifts it
  // left with blanks at the last cell. After n steps every cell is blank.
  cursorMode = right ? 3 : 2;
  cursor = static_cast<int16_t>(right ? 0 : n - 1);
  WriteByte(' ');
  if (++workA >= n) {
    cursorMode = 0;
    EndEffect();
  }
}

// Marquee in. workA steps done, workB text position, workE text length.
void AlphaDisplay::Effect13(float dt) {
  const int n = chars;
  const bool right = effectRecord->count != 0;
  const char* text = EffectText(effectRecord);
  if (!effectStarted) {
    effectStarted = true;
    const int length = static_cast<int>(std::min<size_t>(std::strlen(text), 0x3FFF));
    workA = 0;
    workE = static_cast<int16_t>(length);
    workB = static_cast<int16_t>(right ? length : 0);
    effectTimer.duration = effectRecord->stepTime;
    effectTimer.elapsed = 0.0f;
  }
  if (!StepDue(dt)) return;
  const int length = workE;
  if (workA >= length) {
    cursorMode = 0;
    EndEffect();
    return;
  }
  windowStart = 0;
  windowEnd = n - 1;
  cursorMode = right ? 3 : 2;
  cursor = static_cast<int16_t>(right ? 0 : n - 1);
  // A right-moving marquee inserts units at cell 0 from the text's end; a left-moving one appends
  // at the last cell from its start.
  if (right && workB > 0) {
    const int unit = UnitBackward(text, workB);
    WriteUnit(text, workB - unit, unit);
    workB = static_cast<int16_t>(workB - unit);
  } else if (!right && workB < length) {
    const int unit = UnitForward(text, workB, length);
    WriteUnit(text, workB, unit);
    workB = static_cast<int16_t>(workB + unit);
  } else {
    WriteByte(0);
  }
  // Steps are counted in characters, not units, so multi-character units leave extra steps that
  // push empty cells: "1.5" takes two unit steps and one empty step.
  if (++workA >= length) {
    cursorMode = 0;
    EndEffect();
  }
}

void AlphaDisplay::Effect14(float) { EndEffect(); }

// Blanks cell by cell from the right. workA and workB the two cell indices.
void AlphaDisplay::Effect15(float dt) {
  const int n = chars;
  if (!effectStarted) {
    effectStarted = true;
    workA = workB = static_cast<int16_t>(n - 1);
    effectTimer.duration = effectRecord->stepTime;
    effectTimer.elapsed = 0.0f;
  }
  if (!StepDue(dt)) return;
  EnsureCells();
  // Both indices start at n-1 and fall together, so each step blanks one cell from the right,
  // written directly to the buffer; blanking cell 0 ends the effect.
  cells[std::max<int>(workA, 0)] = ' ';
  cells[std::max<int>(workB, 0)] = ' ';
  if (workA <= 0 || workB <= 0) {
    EndEffect();
    return;
  }
  --workA;
  --workB;
}

// Flash sweep. workA position i, workB pass, workC repeats, workE text length.
void AlphaDisplay::Effect16(float dt) {
  const int n = chars;
  const char* text = EffectText(effectRecord);
  if (!effectStarted) {
    effectStarted = true;
    ResetModes();
    Write(text);
    workA = 0;
    workB = 0;
    workC = static_cast<int16_t>(std::clamp(effectRecord->count, -0x7FFF, 0x7FFF));
    workE = static_cast<int16_t>(std::min<size_t>(std::strlen(text), 0x3FFF));
    effectTimer.duration = effectRecord->stepTime;
    effectTimer.elapsed = 0.0f;
  }
  if (!StepDue(dt)) return;
  const int length = workE;
  while (workA < length && text[workA] == ' ') ++workA;
  if (workA < length) {
    SetFlashPeriod(kSweepFlashPeriod);
    flashMode = 1;
    // Pass 0 flashes a window growing from cell 0 to i, pass 1 one shrinking from i to the end; i
    // % n keeps longer text inside the display.
    if (workB == 0) {
      windowStart = 0;
      windowEnd = workA % n;
    } else {
      windowStart = workA % n;
      windowEnd = n - 1;
    }
    ++workA;
    return;
  }
  workA = 0;
  // After both passes, count repeats the pair: count 3 gives four pairs, zero or negative one.
  if (++workB > 1) {
    if (workC > 0) {
      workB = 0;
      --workC;
    } else {
      EndEffect();
      ResetModes();
    }
  }
}
