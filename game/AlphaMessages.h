#pragma once
// The game's message display: one global 16-cell alpha display over the
// bottom screen, centred and flashing texts, the idle text and the three
// money fields (bank, win, credit) it shows between games.
#include <cstddef>
#include <cstdint>

#include "engine/AlphaDisplay.h"

extern AlphaDisplay GameAlphaDisplay;

// Forces the next credit and bank updates to rewrite their fields; parts
// that used the display for their own texts call it when they finish.
void AlphaRefreshMoneyFields();
bool AlphaCreditRefreshPending();
bool AlphaBankRefreshPending();

void AlphaInit();
void AlphaUpdate(float dt);
void AlphaDraw();
void DrawAlphaDisplay();
void AlphaReset();
void AlphaClear();
void AlphaClearArea(int mode);
void AlphaSetCursor(int cell);
void AlphaSetCursorMode(int mode);
void AlphaSetWindow(int start, int end);
void AlphaSetFlashMode(int mode);
void AlphaDefineChar(int code, const uint8_t glyph[5]);
// Bit 7 of the index is ignored; indices above 6 take entry 6. Returns the
// index without bit 7.
int AlphaSetFlashRate(int rate);
int AlphaSetFlashRateOn(AlphaDisplay* display, int rate);
// Texts are formatted into 64 characters; more than 32 cells are cut.
void AlphaPrintCentred(const char* format, ...) __attribute__((format(printf, 1, 2)));
void AlphaPrintCentredOn(AlphaDisplay* display, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void AlphaFlashCentred(const char* format, int rate, ...);
void AlphaFlashCentredOn(AlphaDisplay* display, const char* format, int rate, ...);
void AlphaShowBank();
void AlphaShowCredit();
void AlphaShowWin();
void AlphaRefreshMeters();
void AlphaShowMeters();
void ClearAlphaEffect(AlphaEffect* effect);
void* ZeroFill(void* buffer, size_t length);

// Back to the start-of-run display, caches and flags; for tests.
void ResetAlphaMessagesForTest();
