// The game's message display: centred and flashing texts, the idle text and
// the bank, win and credit fields over the global 16-cell alpha display.
#include "game/AlphaMessages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "cabinet/CabinetInterface.h"
#include "engine/Log.h"
#include "game/CabinetQueries.h"
#include "game/Dashboard.h"
#include "game/MainGame.h"
#include "game/FeatureHooks.h"

// --- Module state -------------------------------------------------------------------
namespace {

// Passed by address when GameAlphaDisplay is built below; it lives in static storage, so the
// address stays valid for the program's whole run.
constexpr ScreenRect kDisplayArea = {722, 58, 1196, 122};
constexpr int kDisplayCells = 16;
constexpr const char* kIdleText = "  KESTREL HOP  ";
// Indexed by the rate index after AlphaSetFlashRateOn drops bit 7 and clamps it to 0..6, so
// indexes 4 to 6, and anything above 6, all give 1.0.
constexpr float kFlashHalfPeriods[7] = {0.1f, 0.15f, 0.25f, 0.5f, 1.0f, 1.0f, 1.0f};
constexpr int kCentredBuffer = 64;

// What no other module reads. A reset assigns a fresh one, so it is
// complete by construction.
struct AlphaMessagesState {
  // -1 differs from any credit or bank of zero or more, so the first show after start or after a
  // reset always prints the field.
  int cachedCredit = -1;
  int cachedBank = -1;
  // The credit or bank field is rewritten at its next update.
  bool refreshCredit = false;
  bool refreshBank = false;
};
AlphaMessagesState state;


}  // namespace

// Defined outside the anonymous namespaces so that the header's extern declaration names this
// object; it is built from the display rectangle and the 16-cell count.
AlphaDisplay GameAlphaDisplay(&kDisplayArea, kDisplayCells);

namespace {

using cabinet_query::CreditGet;
using cabinet_query::LastWinPaid;

// Pence as pounds and pence; the '.' lights the dot of the units digit.
void FormatMoney(char* out, size_t size, int pence, const char* format) {
  // Example: 1234 pence with "%ld.%02ld" gives "12.34", and 5 pence gives "0.05"; the format must
  // take two longs.
  std::snprintf(out, size, format, static_cast<long>(pence / 100), static_cast<long>(pence % 100));
}

// Prints an already formatted text centred in the 16 cells: outer blanks
// trimmed, '.' and ',' sharing the cell before them, an odd blank to the right.
void PrintCentredText(AlphaDisplay* display, char* text) {
  // The text is edited in place: trailing blanks are overwritten with NULs, so the caller's buffer
  // must be writable.
  if (display == nullptr) return;
  while (*text == ' ') ++text;
  int16_t cells = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != '.' && *p != ',') ++cells;
  }
  // Trailing blanks were counted as cells in the loop above, so each one trimmed takes one cell
  // back off.
  for (size_t end = std::strlen(text); end > 0 && text[end - 1] == ' '; --end) {
    text[end - 1] = '\0';
    --cells;
  }
  // Example: "BIG" is 3 cells, so front is (16-3)/2 = 6 and back is (17-3)/2 = 7, which fills 16
  // cells; an even count gets equal blanks on both sides.
  const int front = (kDisplayCells - cells) / 2;
  const int back = (kDisplayCells + 1 - cells) / 2;
  display->PrintfAt(0, "%*s%s%*s", front, "", text, back, "");
}

void PrintCentredV(AlphaDisplay* display, const char* format, va_list args) {
  char text[kCentredBuffer] = {};
  // With a null format the buffer stays empty, so the line prints as 16 blanks (front 8, back 8).
  if (format != nullptr) std::vsnprintf(text, sizeof text, format, args);
  PrintCentredText(display, text);
}

void FlashCentredV(AlphaDisplay* display, const char* format, int rate, va_list args) {
  // Checked here as well, so the va_list is not read when there is no display.
  if (display == nullptr) return;
  PrintCentredV(display, format, args);
  AlphaSetFlashRateOn(display, rate);
  display->SetFlashMode(3);
}

}  // namespace

void AlphaInit() {
  GameAlphaDisplay.SetCursor(0);
  GameAlphaDisplay.SetColour(0.0f, 0.8f, 1.0f);
  GameAlphaDisplay.SetFlashMode(0);
  GameAlphaDisplay.SetCursorMode(0);
  GameAlphaDisplay.PrintfAt(0, "%s", kIdleText);
}

void AlphaUpdate(float dt) {
  // The effect number is logged before and after the update only while the board is in its intro.
  const bool intro = CallBoardInIntro();
  if (intro) GameLog().Printf("GS_BG -> Alpha Update E(%d)\n", GameAlphaDisplay.GetEffect());
  GameAlphaDisplay.Update(dt);
  if (intro) GameLog().Printf("Alpha Update DONE E(%d)\n", GameAlphaDisplay.GetEffect());
}

void AlphaDraw() { GameAlphaDisplay.Draw(); }
void DrawAlphaDisplay() { AlphaDraw(); }

void AlphaReset() {
  GameAlphaDisplay.StopEffect();
  GameAlphaDisplay.SetWindow(0, 15);
  GameAlphaDisplay.SetCursorMode(0);
  GameAlphaDisplay.SetFlashMode(0);
}

void AlphaClear() { GameAlphaDisplay.Clear(); }
// These wrappers pass only the low byte of the cell, window or mode to the display.
void AlphaClearArea(int mode) { GameAlphaDisplay.ClearArea(mode & 0xFF); }
void AlphaSetCursor(int cell) { GameAlphaDisplay.SetCursor(cell & 0xFF); }
void AlphaSetCursorMode(int mode) { GameAlphaDisplay.SetCursorMode(static_cast<uint8_t>(mode)); }
void AlphaSetWindow(int start, int end) { GameAlphaDisplay.SetWindow(start & 0xFF, end & 0xFF); }
void AlphaSetFlashMode(int mode) { GameAlphaDisplay.SetFlashMode(mode & 0xFF); }
void AlphaDefineChar(int code, const uint8_t glyph[5]) { AlphaDisplay::SetGlyph(code, glyph); }

int AlphaSetFlashRate(int rate) { return AlphaSetFlashRateOn(&GameAlphaDisplay, rate); }

int AlphaSetFlashRateOn(AlphaDisplay* display, int rate) {
  // Example: rate 0x83 gives index 3, which sets the 0.5 entry and returns 3; rate 9 sets entry 6
  // (1.0) but still returns 9.
  const int index = rate & ~0x80;
  const unsigned entry = static_cast<unsigned>(index) > 6u ? 6u : static_cast<unsigned>(index);
  if (display != nullptr) display->SetFlashPeriod(kFlashHalfPeriods[entry]);
  return index;
}

void AlphaPrintCentred(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintCentredV(&GameAlphaDisplay, format, args);
  va_end(args);
}

void AlphaPrintCentredOn(AlphaDisplay* display, const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintCentredV(display, format, args);
  va_end(args);
}

void AlphaFlashCentred(const char* format, int rate, ...) {
  va_list args;
  va_start(args, rate);
  FlashCentredV(&GameAlphaDisplay, format, rate, args);
  va_end(args);
}

void AlphaFlashCentredOn(AlphaDisplay* display, const char* format, int rate, ...) {
  va_list args;
  va_start(args, rate);
  FlashCentredV(display, format, rate, args);
  va_end(args);
}

void AlphaShowCredit() {
  const int credit = CreditGet();
  // Both flags are set together only by AlphaRefreshMoneyFields. This path clears the whole
  // display, so it must run before AlphaShowBank, which clears the bank flag; AlphaShowMeters and
  // AlphaRefreshMeters both show credit first.
  if (state.refreshCredit && state.refreshBank) {
    GameAlphaDisplay.SetWindow(0, 15);
    GameAlphaDisplay.SetFlashMode(0);
    GameAlphaDisplay.SetCursorMode(0);
    GameAlphaDisplay.Clear();
  }
  // With no change and no forced refresh the field is left untouched, so other texts on the
  // display are not overwritten every frame.
  if (credit == state.cachedCredit && !state.refreshCredit) return;
  char text[32];
  // Example: 550 pence gives " 5.50", and 1234 gives "12.34"; with the '.' sharing a cell, both
  // fill four cells.
  if (credit < 1000) {
    FormatMoney(text, sizeof text, credit, " %ld.%02ld");
  } else {
    FormatMoney(text, sizeof text, credit, "%ld.%02ld");
    if (credit >= 10000) text[5] = '\0';  // four cells: 100.00 shows as 100.0
  }
  // Cells 12 to 15, the rightmost four of the display.
  GameAlphaDisplay.PrintfAt(12, "%s", text);
  state.cachedCredit = credit;
  state.refreshCredit = false;
}

void AlphaShowBank() {
  const int bank = GetDashboardBank();
  if (bank == state.cachedBank && !state.refreshBank) return;
  char text[32];
  // Written from cell 0, with a blank after the pence.
  FormatMoney(text, sizeof text, bank, "%ld.%02ld ");
  GameAlphaDisplay.PrintfAt(0, "%s", text);
  state.cachedBank = bank;
  state.refreshBank = false;
}

void AlphaShowWin() {
  // This local holds the polled main game state and hides the module's state inside this function.
  const int state = GameState.Poll();
  const int win = (state == WAITSTART || state == WAITFORCREDIT) ? LastWinPaid() : *GetWinMeter();
  // A zero win writes nothing, so whatever already stands from cell 6 onward stays on show.
  if (win == 0) return;
  char text[32];
  FormatMoney(text, sizeof text, win, "%ld.%02ld ");
  GameAlphaDisplay.PrintfAt(6, "%s", text);
}

void AlphaRefreshMeters() {
  AlphaShowCredit();
  AlphaShowBank();
  AlphaShowWin();
}

bool AlphaCreditRefreshPending() { return state.refreshCredit; }
bool AlphaBankRefreshPending() { return state.refreshBank; }

void AlphaRefreshMoneyFields() {
  state.refreshCredit = true;
  state.refreshBank = true;
}

// Because both flags are forced, AlphaShowCredit clears the display and every field is rewritten.
// AlphaRefreshMeters, by contrast, rewrites credit and bank only when they changed.
void AlphaShowMeters() {
  AlphaRefreshMoneyFields();
  AlphaShowCredit();
  AlphaShowBank();
  AlphaShowWin();
}

void ClearAlphaEffect(AlphaEffect* effect) {
  // A null effect is ignored; otherwise every byte of the struct is zeroed.
  if (effect != nullptr) ZeroFill(effect, sizeof *effect);
}

void* ZeroFill(void* buffer, size_t length) {
  if (buffer != nullptr) std::memset(buffer, 0, length);
  return buffer;
}

void ResetAlphaMessagesForTest() {
  GameAlphaDisplay.StopEffect();
  GameAlphaDisplay.SetWindow(0, 15);
  GameAlphaDisplay.SetCursorMode(0);
  GameAlphaDisplay.SetFlashMode(0);
  GameAlphaDisplay.ClearArea(0);
  GameAlphaDisplay.Clear();
  // The fresh state puts both caches back to -1 and both flags to false, so the next show prints
  // both fields.
  state = {};
}
