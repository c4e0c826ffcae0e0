// The alpha display: writing rules, window and cursor modes, flashing, the
// effects, the glyph table and drawing (read back from an offscreen context).
#include "engine/AlphaDisplay.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "support/GlTestContext.h"

using namespace std::string_literals;

namespace {

// 480 pixels over 16 cells gives the 30-pixel cells; 64 pixels over eight rows gives the 8-pixel
// pitch checked below.
const ScreenRect kArea = {0, 0, 480, 64};  // 30-pixel cells, 8-pixel rows

// The first n cells as raw bytes (0 = empty).
std::string Cells(const AlphaDisplay& d, int n = -1) {
  // By default every cell is returned. While cells is still null (before the first write),
  // all-zero bytes of the same length stand in, so an untouched display compares equal to empty
  // cells.
  if (n < 0) n = d.chars;
  if (!d.cells) return std::string(n, '\0');
  return std::string(reinterpret_cast<const char*>(d.cells), n);
}

// Sets bit 7 of the byte, the form a cell takes once a following decimal point merges into it.
std::string Dotted(char c) { return std::string(1, static_cast<char>(static_cast<uint8_t>(c) | 0x80)); }

// Runs Update until the effect ends; returns the number of steps (calls).
int RunEffect(AlphaDisplay& d, float dt, int limit = 1000) {
  int calls = 0;
  while (d.IsEffectRunning() && calls < limit) {
    d.Update(dt);
    ++calls;
  }
  return calls;
}

// Zeroing first leaves every field the caller does not set (brightness ends, flash period) at 0.
AlphaEffect Effect(const char* text, float step, int count = 0) {
  AlphaEffect e;
  std::memset(&e, 0, sizeof e);
  e.text = text;
  e.stepTime = step;
  e.count = count;
  return e;
}

}  // namespace

// ---- glyphs -------------------------------------------------------------------

TEST(AlphaGlyphs, GivenGlyphsAreStoredExactly) {
  // Each glyph is five column bytes; code 0 holds the shape the drawing test expects for the pound
  // byte.
  const uint8_t zero[5] = {0x3E, 0x51, 0x49, 0x45, 0x3E};
  const uint8_t one[5] = {0x00, 0x01, 0x7F, 0x21, 0x00};
  const uint8_t a[5] = {0x3F, 0x48, 0x48, 0x48, 0x3F};
  const uint8_t pound[5] = {0x21, 0x41, 0x49, 0x3F, 0x09};
  EXPECT_EQ(0, std::memcmp(AlphaGlyphs.glyphs['0'], zero, 5));
  EXPECT_EQ(0, std::memcmp(AlphaGlyphs.glyphs['1'], one, 5));
  EXPECT_EQ(0, std::memcmp(AlphaGlyphs.glyphs['A'], a, 5));
  EXPECT_EQ(0, std::memcmp(AlphaGlyphs.glyphs[0], pound, 5));
}

TEST(AlphaGlyphs, PrintableSetIsCompleteAndDistinct) {
  const uint8_t blank[5] = {};
  EXPECT_EQ(0, std::memcmp(AlphaGlyphs.glyphs[' '], blank, 5));
  EXPECT_EQ(0, std::memcmp(AlphaGlyphs.glyphs[10], blank, 5));
  EXPECT_NE(0, std::memcmp(AlphaGlyphs.glyphs[1], blank, 5)) << "euro sign";
  // Bit 7 must be clear in every column byte of all 256 codes, as a cell has only seven rows of
  // dots.
  for (int code = 0; code < 256; ++code)
    for (int b = 0; b < 5; ++b) EXPECT_EQ(0, AlphaGlyphs.glyphs[code][b] & 0x80) << code;
  // Each printable code from 33 to 126 must be visible and unlike every other; each pair is
  // compared once because other starts above code.
  for (int code = 33; code <= 126; ++code) {
    EXPECT_NE(0, std::memcmp(AlphaGlyphs.glyphs[code], blank, 5)) << "glyph " << code;
    for (int other = code + 1; other <= 126; ++other)
      EXPECT_NE(0, std::memcmp(AlphaGlyphs.glyphs[code], AlphaGlyphs.glyphs[other], 5))
          << char(code) << " and " << char(other) << " look the same";
  }
}

// Codes up to 128 are replaced, while 129 and -1 are ignored. Code 128 is restored at the end
// because the glyph table is shared by every test.
TEST(AlphaGlyphs, SetGlyphReplacesCodesUpTo128Only) {
  uint8_t saved[5], saved129[5];
  std::memcpy(saved, AlphaGlyphs.glyphs[128], 5);
  std::memcpy(saved129, AlphaGlyphs.glyphs[129], 5);
  const uint8_t shape[5] = {1, 2, 3, 4, 5};
  AlphaDisplay::SetGlyph(128, shape);
  AlphaDisplay::SetGlyph(129, shape);
  AlphaDisplay::SetGlyph(-1, shape);
  EXPECT_EQ(0, std::memcmp(AlphaGlyphs.glyphs[128], shape, 5));
  EXPECT_EQ(0, std::memcmp(AlphaGlyphs.glyphs[129], saved129, 5));
  AlphaDisplay::SetGlyph(128, saved);
}

// ---- construction and writing ---------------------------------------------------

TEST(AlphaDisplayWrite, ConstructionDerivesGeometryAndDefaults) {
  // The values fit six dot pitches across a 30-pixel cell (five columns plus the decimal dot,
  // which ReadCell samples at column 5): pitch 5, dot 3.75 (three quarters), gap and first offset
  // 1.25. Vertically the pitch is 8, the dot 6 and the first offset 2. The window starts as all 16
  // cells, and the flash period as 0.15 s.
  AlphaDisplay d(&kArea, 16);
  EXPECT_FLOAT_EQ(30.0f, d.cellWidth);
  EXPECT_FLOAT_EQ(5.0f, d.pitchX);
  EXPECT_FLOAT_EQ(1.25f, d.gapX);
  EXPECT_FLOAT_EQ(3.75f, d.dotWidth);
  EXPECT_FLOAT_EQ(8.0f, d.pitchY);
  EXPECT_FLOAT_EQ(6.0f, d.dotHeight);
  EXPECT_FLOAT_EQ(1.25f, d.firstDotX);
  EXPECT_FLOAT_EQ(2.0f, d.firstDotY);
  EXPECT_EQ(0, d.windowStart);
  EXPECT_EQ(15, d.windowEnd);
  EXPECT_EQ(nullptr, d.cells) << "cells appear on the first write";
  EXPECT_FLOAT_EQ(0.15f, d.flashTimer.duration);
  EXPECT_TRUE(d.flashTimer.unskippable);
  EXPECT_TRUE(d.effectTimer.unskippable);
  EXPECT_EQ(-1, d.GetEffect());
}

// One row of the write table: cursor mode, window and cursor are set, the bytes are written, and
// then all 16 cells and the cursor are compared.
struct WriteCase {
  const char* name;
  int cursorMode;
  int windowStart, windowEnd;
  int cursor;
  std::string bytes;
  std::string expected;  // cells 0..15
  int cursorAfter;
};

class AlphaWriteTable : public ::testing::TestWithParam<WriteCase> {};

// The cursor mode is set first because SetCursorMode(0xFF) resets the window and cursor, as the
// mode test shows; setting it last would undo them.
TEST_P(AlphaWriteTable, Writes) {
  const WriteCase& c = GetParam();
  AlphaDisplay d(&kArea, 16);
  d.SetCursorMode(static_cast<uint8_t>(c.cursorMode));
  d.SetWindow(c.windowStart, c.windowEnd);
  d.SetCursor(c.cursor);
  d.WriteChars(c.bytes.data(), static_cast<int>(c.bytes.size()));
  EXPECT_EQ(c.expected, Cells(d));
  EXPECT_EQ(c.cursorAfter, d.cursor);
}

// Sixteen empty cells, for checks that nothing was written.
const std::string kEmpty16(16, '\0');

// Traces: in mode 0 with window 4..7, ABCD fill 4..7, then E and F wrap to 4 and 5, giving "EFCD"
// and cursor 6. In mode 1 from 3, A to D go 3, 2, 1, 0, then E wraps to 3. In mode 2 each byte
// lands at 3 and pushes the window left, leaving BCDE. Mode 3 is its mirror at the left. In
// "12.50" the dot merges into '2' and takes no cell, so the cursor ends at 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlphaWriteTable,
    ::testing::Values(
        WriteCase{"dot_merges", 0, 0, 15, 0, "12.50", "1"s + Dotted('2') + "50" + std::string(12, '\0'), 4},
        WriteCase{"mode0_wraps_in_window", 0, 4, 7, 4, "ABCDEF",
                  std::string(4, '\0') + "EFCD" + std::string(8, '\0'), 6},
        WriteCase{"mode1_goes_left_and_wraps", 1, 0, 3, 3, "ABCDE", "DCBE"s + std::string(12, '\0'), 2},
        WriteCase{"mode2_inserts_at_the_right", 2, 0, 3, 3, "ABCDE", "BCDE"s + std::string(12, '\0'), 3},
        WriteCase{"mode3_inserts_at_the_left", 3, 0, 3, 0, "ABCDE", "EDCB"s + std::string(12, '\0'), 0},
        WriteCase{"mode2_from_the_left_stops_at_the_end", 2, 0, 3, 0, "ABCDEF",
                  "\0DEF"s + std::string(12, '\0'), 3},
        WriteCase{"cursor_control_byte", 0, 0, 15, 0, "\x92X", "\0\0X"s + std::string(13, '\0'), 3},
        WriteCase{"window_control_bytes", 0, 0, 15, 2, "\xE2\xF3XYZ",
                  "\0\0ZY"s + std::string(12, '\0'), 3},
        WriteCase{"clear_control_byte", 0, 0, 15, 0, "AB\xB3" "C", "C"s + std::string(15, '\0'), 1},
        WriteCase{"leading_dot_marks_last_written", 0, 0, 15, 5, "7\x95.",
                  std::string(5, '\0') + Dotted('7') + std::string(10, '\0'), 5},
        WriteCase{"hash_with_dot_is_the_pound_byte", 0, 0, 15, 0, "#.", "\xA3"s + std::string(15, '\0'), 1},
        WriteCase{"byte_FF_is_a_character", 0, 0, 15, 0, "\xFF", "\xFF"s + std::string(15, '\0'), 1}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// Cell 16 is a spare cell past the 16 shown. Writing there is allowed, after which mode 0 wraps to
// the window start. From 17 up, bytes are dropped.
TEST(AlphaDisplayWrite, SpareCellAndCursorBeyondChars) {
  AlphaDisplay d(&kArea, 16);
  d.SetCursor(16);
  d.Write("ZY");  // Z into the spare cell, then mode 0 wraps to the window start
  EXPECT_EQ('Z', d.cells[16]);
  EXPECT_EQ('Y', d.cells[0]);

  AlphaDisplay e(&kArea, 16);
  e.SetCursor(17);
  e.Write("Q");
  EXPECT_EQ(kEmpty16, Cells(e));
  EXPECT_EQ(0, e.cells[16]);
  e.SetCursor(100000);  // far beyond: refused writing, not a wrapped 16-bit value
  e.Write("Q");
  EXPECT_EQ(kEmpty16, Cells(e));
}

// SetCursor(-1) keeps the old cursor. PrintfAt at a negative position writes nothing and leaves
// the cursor as well, so the next Write still lands at 3.
TEST(AlphaDisplayWrite, NegativeCursorIsRefused) {
  AlphaDisplay d(&kArea, 16);
  d.SetCursor(3);
  d.SetCursor(-1);
  EXPECT_EQ(3, d.cursor);
  d.PrintfAt(-5, "%s", "X");
  EXPECT_EQ(3, d.cursor);
  EXPECT_EQ(kEmpty16, Cells(d));
  d.Write("A");
  EXPECT_EQ('A', d.cells[3]);
}

// The format gives 10 + 60 + 10 = 80 characters, cut to 32. Mode 0 writes all 32 into 16 cells, so
// characters 16..31 overwrite the first 16, and the spare cell stays 0.
TEST(AlphaDisplayWrite, FormattedTextIsCutToTheBuffer) {
  AlphaDisplay d(&kArea, 16);
  std::string text;
  for (int i = 0; i < 60; ++i) text += static_cast<char>('A' + i % 26);
  // Centred printing can produce any width; the scratch buffer keeps 32.
  d.PrintfAt(0, "%*s%s%*s", 10, "", text.c_str(), 10, "");
  // Mode 0 wraps: cells show characters 16..31 of the cut text.
  const std::string cut = (std::string(10, ' ') + text).substr(0, 32);
  EXPECT_EQ(cut.substr(16, 16), Cells(d));
  EXPECT_EQ(0, d.cells[16]);
}

// "123.45" puts 1 and 2 in cells 12 and 13 and the dotted 3 in 14. The 4 goes to 15 and the 5
// wraps to 0; the dot takes no cell.
TEST(AlphaDisplayWrite, ShortTextsPrintWhole) {
  AlphaDisplay d(&kArea, 16);
  d.PrintfAt(12, "%ld.%02ld", 12345L / 100, 12345L % 100);
  EXPECT_EQ("12", Cells(d).substr(12, 2));
  EXPECT_EQ(Dotted('3'), Cells(d).substr(14, 1));
  EXPECT_EQ('4', d.cells[15]);
  EXPECT_EQ('5', d.cells[0]) << "the last digit wraps to the window start";
}

// Reversed window ends are swapped. The reduced modes fit keeping the low two bits: 6 gives 2,
// 0x81 gives 1, 7 gives 3 and -3 gives 1. Cursor mode 0xFF resets both modes, the window and the
// cursor, but not lastWritten.
TEST(AlphaDisplayModes, SetWindowCursorModeAndFlashMode) {
  AlphaDisplay d(&kArea, 16);
  d.SetWindow(9, 3);
  EXPECT_EQ(3, d.windowStart);
  EXPECT_EQ(9, d.windowEnd);
  d.SetWindow(-1, 20);
  EXPECT_EQ(4, d.windowStart);
  EXPECT_EQ(15, d.windowEnd);

  d.SetCursorMode(6);
  EXPECT_EQ(2, d.cursorMode);
  d.SetCursorMode(0x81);  // bit 7 set: reduced to a mode all the same
  EXPECT_EQ(1, d.cursorMode);
  d.SetFlashMode(7);
  EXPECT_EQ(3, d.flashMode);
  d.SetFlashMode(-3);
  EXPECT_EQ(1, d.flashMode);

  d.SetCursor(9);
  d.SetWindow(2, 5);
  d.SetCursorMode(0xFF);
  EXPECT_EQ(0, d.cursorMode);
  EXPECT_EQ(0, d.flashMode);
  EXPECT_EQ(0, d.windowStart);
  EXPECT_EQ(15, d.windowEnd);
  EXPECT_EQ(0, d.cursor);
  EXPECT_EQ(9, d.lastWritten) << "the last-written cell stays";
}

// Over a full row with window 4..8 and cursor 7, mode 0 clears every cell and keeps the cursor.
// Mode 1 clears the window and moves the cursor to 4. Mode 2 clears outside the window. Mode 3
// clears every cell and sends the cursor to 0.
TEST(AlphaDisplayModes, ClearAndClearArea) {
  AlphaDisplay d(&kArea, 16);
  d.ClearArea(0);  // nothing before the first write
  EXPECT_EQ(nullptr, d.cells);

  const std::string full = "ABCDEFGHIJKLMNOP";
  struct Case {
    int mode;
    std::string expected;
    int cursor;
  } cases[] = {
      {0, kEmpty16, 7},
      {1, "ABCD"s + std::string(5, '\0') + "JKLMNOP", 4},
      {2, std::string(4, '\0') + "EFGHI" + std::string(7, '\0'), 7},
      {3, kEmpty16, 0},
  };
  for (const Case& c : cases) {
    // Each round starts from a reset, because the previous round left the window at 4..8.
    d.SetCursorMode(0xFF);
    d.PrintfAt(0, "%s", full.c_str());
    d.SetWindow(4, 8);
    d.SetCursor(7);
    d.ClearArea(c.mode);
    EXPECT_EQ(c.expected, Cells(d)) << "mode " << c.mode;
    EXPECT_EQ(c.cursor, d.cursor) << "mode " << c.mode;
  }
  d.PrintfAt(0, "%s", "XY");
  d.SetCursor(5);
  // Clear zeroes all 17 cells, the spare one included, and moves the cursor to 0 while keeping
  // lastWritten.
  d.Clear();
  EXPECT_EQ(0, d.cursor);
  EXPECT_EQ(5, d.lastWritten);
  EXPECT_EQ(std::string(17, '\0'), std::string(reinterpret_cast<char*>(d.cells), 17));
}

// With the 0.15 s period, 0.1 plus 0.06 crosses it once. The phase toggles to 1 and elapsed
// restarts at 0 rather than keeping the 0.01 over. A paused timer does not advance; SetFlashPeriod
// unpauses it, so the next 0.5 toggles the phase back to 0.
TEST(AlphaDisplayModes, FlashToggles) {
  AlphaDisplay d(&kArea, 16);
  d.Update(1.0f);
  EXPECT_EQ(0, d.flashPhase) << "no flashing in mode 0";
  d.SetFlashMode(1);
  d.Update(0.1f);
  EXPECT_EQ(0, d.flashPhase);
  d.Update(0.06f);
  EXPECT_EQ(1, d.flashPhase);
  EXPECT_FLOAT_EQ(0.0f, d.flashTimer.elapsed);
  d.SetFlashPeriod(0.5f);
  d.Update(0.4f);
  EXPECT_EQ(1, d.flashPhase);
  d.flashTimer.paused = true;
  d.Update(1.0f);
  EXPECT_EQ(1, d.flashPhase);
  d.SetFlashPeriod(0.5f);  // restarts a paused timer
  d.Update(0.5f);
  EXPECT_EQ(0, d.flashPhase);
}

// ---- effects ------------------------------------------------------------------

TEST(AlphaEffects, StartEffectIdsAndStop) {
  // Id 18 is reported as 1; a negative id stops any effect and later updates write nothing.
  // StopEffect clears both the id and the effect record.
  AlphaDisplay d(&kArea, 16);
  AlphaEffect e = Effect("HI", 0.1f);
  d.StartEffect(18, &e);
  EXPECT_EQ(1, d.GetEffect());
  d.StartEffect(-1, &e);
  EXPECT_LT(d.GetEffect(), 0);
  EXPECT_FALSE(d.IsEffectRunning());
  d.Update(1.0f);
  EXPECT_EQ(nullptr, d.cells) << "a negative id runs nothing";
  d.StartEffect(12, &e);
  EXPECT_TRUE(d.IsEffectRunning());
  d.StopEffect();
  EXPECT_EQ(-1, d.GetEffect());
  EXPECT_EQ(nullptr, d.effectRecord);
}

// Ids 0, 1 and 17 finish on their first Update. Brightness goes to 1 and the text lands from cell
// 0, not the cursor, with the dot merged. Id 14 also ends at once but writes nothing.
TEST(AlphaEffects, ShowEffectsWriteAtOnce) {
  for (int id : {0, 1, 17}) {
    AlphaDisplay d(&kArea, 16);
    d.brightness = 0.3f;
    d.SetCursor(9);
    AlphaEffect e = Effect("AB.C", 0.1f);
    d.StartEffect(id, &e);
    d.Update(0.0f);
    EXPECT_FALSE(d.IsEffectRunning()) << id;
    EXPECT_FLOAT_EQ(1.0f, d.brightness) << id;
    EXPECT_EQ("A"s + Dotted('B') + "C", Cells(d, 3)) << id;
  }
  AlphaDisplay d(&kArea, 16);
  AlphaEffect e = Effect("X", 0.1f);
  d.StartEffect(14, &e);
  d.Update(0.0f);
  EXPECT_FALSE(d.IsEffectRunning());
  EXPECT_EQ(nullptr, d.cells);
}

// Ramp from 0.2 to 1.0 over a 1 s step: the first 0.25 only starts counting, then 0.25 gives 0.4,
// 0.5 gives 0.8, and the last 0.25 reaches 1.0 and ends. Effect 3 writes "OK", reports as effect
// 2, and its ramp takes three updates of 0.4 after the first.
TEST(AlphaEffects, BrightnessRampStartsCountingOnTheSecondCall) {
  AlphaDisplay d(&kArea, 16);
  AlphaEffect e = Effect(nullptr, 1.0f);
  e.startBrightness = 0.2f;
  e.endBrightness = 1.0f;
  d.StartEffect(2, &e);
  d.Update(0.25f);
  EXPECT_FLOAT_EQ(0.2f, d.brightness);
  d.Update(0.25f);
  EXPECT_FLOAT_EQ(0.4f, d.brightness);
  d.Update(0.5f);
  EXPECT_NEAR(0.8f, d.brightness, 1e-6);
  EXPECT_TRUE(d.IsEffectRunning());
  d.Update(0.25f);
  EXPECT_FLOAT_EQ(1.0f, d.brightness);
  EXPECT_FALSE(d.IsEffectRunning());

  // Effect 3 writes, then ramps from the same frame on.
  AlphaDisplay s(&kArea, 16);
  e.text = "OK";
  s.StartEffect(3, &e);
  s.Update(0.5f);
  EXPECT_EQ("OK", Cells(s, 2));
  EXPECT_EQ(2, s.GetEffect());
  EXPECT_FLOAT_EQ(0.2f, s.brightness);
  EXPECT_EQ(3, RunEffect(s, 0.4f));
}

// Effect 4 writes the text and flashes in mode 3 at the effect's period. Its first Update starts
// counting, two more of 0.5 reach the 1 s step, and the end puts flash mode back to 0.
TEST(AlphaEffects, ShowFlashingForTheStepTime) {
  AlphaDisplay d(&kArea, 16);
  AlphaEffect e = Effect("WIN", 1.0f);
  e.flashPeriod = 0.2f;
  d.StartEffect(4, &e);
  d.Update(0.5f);
  EXPECT_EQ("WIN", Cells(d, 3));
  EXPECT_EQ(3, d.flashMode);
  EXPECT_FLOAT_EQ(0.2f, d.flashTimer.duration);
  d.Update(0.5f);
  EXPECT_TRUE(d.IsEffectRunning());
  d.Update(0.5f);
  EXPECT_FALSE(d.IsEffectRunning());
  EXPECT_EQ(0, d.flashMode);
}

// Cell 0 first takes the eighth character ('D') and cell 15 the ninth ('S'); each half slides in
// from its edge, so eight steps fill eight cells a side. At the end the 15-character text fills
// cells 0..14, cell 15 is empty, and modes, window and cursor are reset.
TEST(AlphaEffects, SlideInSecondsOut) {
  AlphaDisplay d(&kArea, 16);
  d.Write("XXXXXXXXXXXXXXXX");
  const char* text = "  SECONDS OUT! ";
  AlphaEffect e = Effect(text, 0.05f);
  d.StartEffect(8, &e);
  d.Update(0.05f);
  EXPECT_EQ('D', d.cells[0]);
  EXPECT_EQ('S', d.cells[15]);
  EXPECT_EQ(8, 1 + RunEffect(d, 0.05f)) << "8 steps in all";
  EXPECT_EQ(std::string(text) + '\0', Cells(d));
  EXPECT_EQ(0, d.cursorMode);
  EXPECT_EQ(0, d.flashMode);
  EXPECT_EQ(0, d.windowStart);
  EXPECT_EQ(15, d.windowEnd);
  EXPECT_EQ(0, d.cursor);
}

// Eight steps of three updates each give 24 calls.
TEST(AlphaEffects, SlideWaitsForTheStepTime) {
  AlphaDisplay d(&kArea, 16);
  AlphaEffect e = Effect("**KESTREL HOP**", 0.05f);
  d.StartEffect(8, &e);
  // At 50 updates a second a step comes every third update.
  EXPECT_EQ(24, RunEffect(d, 0.02f));
  EXPECT_EQ("**KESTREL HOP**"s + '\0', Cells(d));
}

// The left half's old content moves one cell left, losing 'a', and the right half moves one right,
// losing 'p'. The new characters enter at cells 7 and 8, so eight steps in all.
TEST(AlphaEffects, OpenFromTheCentrePushesOldContentOut) {
  AlphaDisplay d(&kArea, 16);
  d.Write("abcdefghijklmnop");
  AlphaEffect e = Effect("  SECONDS OUT! ", 0.05f);
  d.StartEffect(9, &e);
  d.Update(0.05f);
  // First step: the middle cells take the units next to the split.
  EXPECT_EQ("bcdefghD"s + "Sijklmno", Cells(d));
  EXPECT_EQ(7, RunEffect(d, 0.05f));
  EXPECT_EQ("  SECONDS OUT! "s + '\0', Cells(d));
}

// Effect 5 scrolls units in. A positive count lands them at the right with count blank cells
// between ("A  B" in 12..15), and a negative count lands them at the left.
TEST(AlphaEffects, ScrollInUnitsWithGaps) {
  {
    AlphaDisplay d(&kArea, 16);
    AlphaEffect e = Effect("AB", 0.1f, 2);
    d.StartEffect(5, &e);
    EXPECT_EQ(4, RunEffect(d, 0.1f));
    EXPECT_EQ(std::string(12, '\0') + "A  B", Cells(d));
    EXPECT_EQ(0, d.cursorMode);
    EXPECT_EQ(15, d.windowEnd);
    EXPECT_EQ(0, d.cursor);
  }
  {
    AlphaDisplay d(&kArea, 16);
    AlphaEffect e = Effect("AB", 0.1f, -2);
    d.StartEffect(5, &e);
    EXPECT_EQ(4, RunEffect(d, 0.1f));
    EXPECT_EQ("A  B"s + std::string(12, '\0'), Cells(d));
  }
  {
    // The landing cell moves inward after n steps, then after every |count|.
    const ScreenRect small = {0, 0, 120, 64};
    AlphaDisplay d(&small, 4);
    AlphaEffect e = Effect("ABC", 0.1f, 1);
    d.StartEffect(5, &e);
    EXPECT_EQ(5, RunEffect(d, 0.1f));
    EXPECT_EQ("AB C", Cells(d));
  }
  {
    // Units keep their dots: "1.5" is two units.
    AlphaDisplay d(&kArea, 16);
    AlphaEffect e = Effect("1.5", 0.1f, 0);
    d.StartEffect(5, &e);
    EXPECT_EQ(2, RunEffect(d, 0.1f));
    EXPECT_EQ(Dotted('1') + "5", Cells(d, 2));
  }
}

// Effect 13 takes one step per character, the dot counted: "1.5" takes three and ends in cells 13
// and 14. With count 1, "HELLO" ends at the left. Effect 12 with no text scrolls the old content
// out, right for count 1 and left for count 0, filling with spaces: 16 steps in all.
TEST(AlphaEffects, MarqueeAndScrollOut) {
  {
    AlphaDisplay d(&kArea, 16);
    AlphaEffect e = Effect("1.5", 0.04f, 0);
    d.StartEffect(13, &e);
    EXPECT_EQ(3, RunEffect(d, 0.04f)) << "one step per character";
    EXPECT_EQ(Dotted('1') + "5"s + '\0', Cells(d).substr(13));
    EXPECT_EQ(0, d.cursorMode);
  }
  {
    AlphaDisplay d(&kArea, 16);
    AlphaEffect e = Effect("HELLO", 0.04f, 1);
    d.StartEffect(13, &e);
    EXPECT_EQ(5, RunEffect(d, 0.04f));
    EXPECT_EQ("HELLO"s + std::string(11, '\0'), Cells(d));
  }
  {
    AlphaDisplay d(&kArea, 16);
    d.Write("ABCDEFGHIJKLMNOP");
    AlphaEffect e = Effect(nullptr, 0.1f, 1);
    d.StartEffect(12, &e);
    d.Update(0.1f);
    EXPECT_EQ(" ABCDEFGHIJKLMNO", Cells(d));
    EXPECT_EQ(15, RunEffect(d, 0.1f));
    EXPECT_EQ(std::string(16, ' '), Cells(d));
    EXPECT_EQ(0, d.cursorMode);

    d.Write("ABCDEFGHIJKLMNOP");
    e.count = 0;
    d.StartEffect(12, &e);
    d.Update(0.1f);
    EXPECT_EQ("BCDEFGHIJKLMNOP ", Cells(d));
  }
}

// Effect 10 with count 0 clears the cells first; it reveals four characters in five steps, and the
// blank stays an empty cell. Count 1 reveals over the old content, writing the blank as a space:
// five characters, six steps. Effect 11 erases the three characters and the blank to spaces in
// four steps.
TEST(AlphaEffects, RandomRevealAndErase) {
  {
    AlphaDisplay d(&kArea, 16);
    d.Write("################");
    AlphaEffect e = Effect("AB CD", 0.1f, 0);
    d.StartEffect(10, &e);
    EXPECT_EQ(5, RunEffect(d, 0.1f)) << "one step more than characters revealed";
    EXPECT_EQ("AB\0CD"s + std::string(11, '\0'), Cells(d));
  }
  {
    AlphaDisplay d(&kArea, 16);
    d.Write("################");
    AlphaEffect e = Effect("AB CD", 0.1f, 1);
    d.StartEffect(10, &e);
    EXPECT_EQ(6, RunEffect(d, 0.1f));
    EXPECT_EQ("AB CD" + std::string(11, '#'), Cells(d));
  }
  {
    AlphaDisplay d(&kArea, 16);
    d.Write("AB D");
    AlphaEffect e = Effect(nullptr, 0.1f);
    d.StartEffect(11, &e);
    EXPECT_EQ(4, RunEffect(d, 0.1f));
    EXPECT_EQ("    "s + std::string(12, '\0'), Cells(d));
  }
}

// Effect 7 blanks four cells in seven steps and leaves the window end at 3. Effect 15 blanks from
// cell 15 leftward, one cell per step.
TEST(AlphaEffects, WipesAndMirroredOpenEnd) {
  const ScreenRect small = {0, 0, 120, 64};
  {
    AlphaDisplay d(&small, 4);
    d.Write("ABCD");
    AlphaEffect e = Effect(nullptr, 0.1f, 1);
    d.StartEffect(7, &e);
    EXPECT_EQ(7, RunEffect(d, 0.1f));
    EXPECT_EQ("    ", Cells(d));
    EXPECT_EQ(3, d.windowEnd);
    EXPECT_EQ(0, d.cursorMode);
  }
  {
    AlphaDisplay d(&kArea, 16);
    d.Write("ABCDEFGHIJKLMNOP");
    AlphaEffect e = Effect(nullptr, 0.1f);
    d.StartEffect(15, &e);
    d.Update(0.1f);
    EXPECT_EQ("ABCDEFGHIJKLMNO ", Cells(d));
    EXPECT_EQ(15, RunEffect(d, 0.1f));
    EXPECT_EQ(std::string(16, ' '), Cells(d));
  }
  {
    // Each half enters from its edge and travels to the middle.
    AlphaDisplay d(&kArea, 16);
    AlphaEffect e = Effect("ABCDEFGHIJKLMNOP", 0.1f, 0);
    d.StartEffect(6, &e);
    d.Update(0.1f);
    EXPECT_EQ('H', d.cells[0]);
    EXPECT_EQ('I', d.cells[15]);
    // The first Update plus the rest: the halves' characters travel 8, 7, 6, ... 1 steps in turn,
    // 36 in all.
    const int steps = 1 + RunEffect(d, 0.1f);
    EXPECT_EQ(8 + 7 + 6 + 5 + 4 + 3 + 2 + 1, steps);
    EXPECT_EQ("ABCDEFGHIJKLMNOP", Cells(d));
  }
}

// Effect 16 writes the text at once and flashes in mode 1 at half the step time (0.05 for 0.1).
// The window first grows from cell 0 over the text, skipping blanks. A second pass then opens the
// window to all 16 cells and moves its start along the text. Count 1 gives one repeat of both
// passes, after which flash mode and window are reset.
TEST(AlphaEffects, FlashSweep) {
  AlphaDisplay d(&kArea, 16);
  d.SetCursorMode(2);
  AlphaEffect e = Effect("A B", 0.1f, 1);
  d.StartEffect(16, &e);
  d.Update(0.1f);
  EXPECT_EQ("A B", Cells(d, 3));
  EXPECT_EQ(1, d.flashMode);
  EXPECT_FLOAT_EQ(0.05f, d.flashTimer.duration);
  EXPECT_EQ(0, d.windowStart);
  EXPECT_EQ(0, d.windowEnd);
  d.Update(0.1f);  // the blank is skipped
  EXPECT_EQ(2, d.windowEnd);
  d.Update(0.1f);  // end of the text: pass 1
  d.Update(0.1f);
  EXPECT_EQ(0, d.windowStart);
  EXPECT_EQ(15, d.windowEnd);
  d.Update(0.1f);
  EXPECT_EQ(2, d.windowStart);
  // One repeat of both passes, then the end.
  EXPECT_EQ(1 + 6, RunEffect(d, 0.1f));
  EXPECT_EQ(0, d.flashMode);
  EXPECT_EQ(0, d.windowStart);
  EXPECT_EQ(15, d.windowEnd);
  EXPECT_EQ("A B", Cells(d, 3));
}

// StartEffect keeps its own copy: rewriting the buffer and the step time afterwards changes
// nothing.
TEST(AlphaEffects, EffectTextIsCopied) {
  AlphaDisplay d(&kArea, 16);
  char buffer[32];
  std::strcpy(buffer, "  SECONDS OUT! ");
  AlphaEffect e = Effect(buffer, 0.05f);
  d.StartEffect(8, &e);
  std::strcpy(buffer, "garbage garbage");
  e.stepTime = 99.0f;
  // Bigger frames than the step time still give one step per update.
  EXPECT_EQ(8, RunEffect(d, 2.0f));
  EXPECT_EQ("  SECONDS OUT! "s + '\0', Cells(d));
}

// ---- drawing ------------------------------------------------------------------

namespace {

// Size of the offscreen frame the draw tests read back.
constexpr int kW = 640, kH = 360;

class AlphaDraw : public ::testing::Test {
 protected:
  // The window globals are set before the context check. A missing OpenGL context skips the
  // drawing tests instead of failing them.
  void SetUp() override {
    WindowWidth = kW;
    WindowHeight = kH;
    WindowAspect = static_cast<float>(kH) / kW;
    if (!gl.ok()) GTEST_SKIP() << "no OpenGL context";
    gl.SetupScreenState();
  }
  // The 5 x 7 dots of a cell as glyph column bytes, read from the frame, plus
  // the decimal dot.
  void ReadCell(const AlphaDisplay& d, const std::vector<uint8_t>& frame, int cell, uint8_t out[5],
                bool* dot, uint8_t* rgb = nullptr) {
    // Each dot is sampled at its centre and counts as lit if any colour byte is nonzero. Column 0
    // goes into out[4] and row 0 into bit 6, so the result can be compared directly with the glyph
    // table's bytes. The decimal dot is sampled one pitch past the last column and row.
    std::memset(out, 0, 5);
    auto lit = [&](float x, float y, uint8_t* colour) {
      // For cell 0, column 0, the centre is 1.25 + 1.875 = 3.125 across, read as pixel 3, and 2 +
      // 3 = 5 down.
      const int px = static_cast<int>(x + d.dotWidth / 2), py = static_cast<int>(y + d.dotHeight / 2);
      const uint8_t* p = &frame[(static_cast<size_t>(py) * kW + px) * 4];
      if (colour) std::memcpy(colour, p, 3);
      return p[0] + p[1] + p[2] > 0;
    };
    const float x0 = d.firstDotX + cell * d.cellWidth, y0 = d.firstDotY;
    for (int column = 0; column < 5; ++column)
      for (int row = 0; row < 7; ++row)
        if (lit(x0 + column * d.pitchX, y0 + row * d.pitchY, rgb))
          out[4 - column] |= static_cast<uint8_t>(1u << (6 - row));
    *dot = lit(x0 + 5 * d.pitchX, y0 + 7 * d.pitchY, nullptr);
  }
  GlTestContext gl{kW, kH};
};

}  // namespace

TEST_F(AlphaDraw, GlyphsDotsAndMappedBytes) {
  AlphaDisplay d(&kArea, 16);
  // Green 0.8 is expected to read back as about 204 (0.8 * 255).
  d.SetColour(0.0f, 0.8f, 1.0f);
  // Cell 0 gets 'A' and cell 1 the dotted '2'; "#." becomes the pound byte in cell 2, and cell 3
  // is then set to 0x80 by hand.
  d.Write("A2.#.");
  d.cells[3] = 0x80;
  d.Draw();
  const std::vector<uint8_t> frame = gl.ReadFrame();
  uint8_t glyph[5];
  uint8_t rgb[3] = {};
  bool dot = false;
  ReadCell(d, frame, 0, glyph, &dot, rgb);
  EXPECT_EQ(0, std::memcmp(glyph, AlphaGlyphs.glyphs['A'], 5));
  EXPECT_FALSE(dot);
  ReadCell(d, frame, 1, glyph, &dot);
  EXPECT_EQ(0, std::memcmp(glyph, AlphaGlyphs.glyphs['2'], 5));
  EXPECT_TRUE(dot);
  ReadCell(d, frame, 2, glyph, &dot);
  EXPECT_EQ(0, std::memcmp(glyph, AlphaGlyphs.glyphs[0], 5)) << "0xA3 draws the pound sign";
  EXPECT_FALSE(dot);
  ReadCell(d, frame, 3, glyph, &dot);
  EXPECT_EQ(0, std::memcmp(glyph, AlphaGlyphs.glyphs[1], 5)) << "0x80 draws the euro sign";
  EXPECT_FALSE(dot);
  ReadCell(d, frame, 4, glyph, &dot);
  const uint8_t none[5] = {};
  EXPECT_EQ(0, std::memcmp(glyph, none, 5));
  // Colour of a lit dot (the last one read in cell 0).
  EXPECT_EQ(0, rgb[0]);
  EXPECT_NEAR(204, rgb[1], 1);
  EXPECT_EQ(255, rgb[2]);
}

// With window 4..7 in flash mode 1, phase 0 hides the window, and the phase starts at 0. After
// 0.15 s phase 1 shows every cell. Back at phase 0, mode 2 hides the cells outside the window and
// mode 3 hides every cell.
TEST_F(AlphaDraw, FlashHidesTheWindowWhilePhaseIsZero) {
  AlphaDisplay d(&kArea, 16);
  d.Write("ABCDEFGHIJKLMNOP");
  d.SetWindow(4, 7);
  d.SetFlashMode(1);
  auto litCells = [&]() {
    gl.SetupScreenState();
    d.Draw();
    const std::vector<uint8_t> frame = gl.ReadFrame();
    std::string shown;
    for (int i = 0; i < 16; ++i) {
      uint8_t glyph[5];
      bool dot;
      ReadCell(d, frame, i, glyph, &dot);
      // The row was written in order, so cell i should show 'A' + i when drawn.
      shown += std::memcmp(glyph, AlphaGlyphs.glyphs['A' + i], 5) == 0 ? 'x' : '.';
    }
    return shown;
  };
  EXPECT_EQ("xxxx....xxxxxxxx", litCells()) << "a new flash starts hidden";
  d.Update(0.15f);
  EXPECT_EQ("xxxxxxxxxxxxxxxx", litCells());
  d.Update(0.15f);
  d.SetFlashMode(2);
  EXPECT_EQ("....xxxx........", litCells());
  d.SetFlashMode(3);
  EXPECT_EQ("................", litCells());
}

// Inverse lights the dots a glyph leaves dark within the seven rows (mask 0x7F), so empty cell 5
// comes out fully lit. At brightness 0 a red background alone fills the 480-wide area: pixel 200
// is red, pixel 500 lies outside, and the first dot's centre shows only background.
TEST_F(AlphaDraw, InverseBrightnessAndBackground) {
  AlphaDisplay d(&kArea, 16);
  d.Write("1");
  d.inverse = 1;
  d.Draw();
  std::vector<uint8_t> frame = gl.ReadFrame();
  uint8_t glyph[5];
  bool dot;
  ReadCell(d, frame, 0, glyph, &dot);
  for (int b = 0; b < 5; ++b) EXPECT_EQ(static_cast<uint8_t>(~AlphaGlyphs.glyphs['1'][b] & 0x7F), glyph[b]);
  ReadCell(d, frame, 5, glyph, &dot);
  for (int b = 0; b < 5; ++b) EXPECT_EQ(0x7F, glyph[b]) << "an empty cell draws as an inverted blank";

  gl.SetupScreenState();
  d.inverse = 0;
  d.brightness = 0.0f;
  d.background = true;
  d.backRed = 1.0f;
  d.Draw();
  EXPECT_EQ(0xFF0000FFu, gl.PixelAt(200, 30)) << "background fills the area";
  EXPECT_EQ(0u, gl.PixelAt(500, 30) >> 8) << "nothing outside the area";
  EXPECT_EQ(0xFF0000FFu, gl.PixelAt(13, 5)) << "no dots at brightness 0";
}
