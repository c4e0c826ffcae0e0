#pragma once
// The main game state machine: leads one game from waiting for credit through
// the stake, the spin, the awards and the features to the win count-up and
// the report to the cabinet. Stepped once per frame by the frame loop.
#include <atomic>

#include "engine/GameTimer.h"
#include "platform/Window.h"

class BffFont;

// Main game states.
enum MainGameStates {
  GS_OPEN = 0,
  GS_START_SCREEN = 2,
  GS_OPEN_COMPLETE = 3,
  GS_SIMULATION = 4,
  GS_PRE_WAIT = 5,
  WAITFORCREDIT = 6,
  WAITSTART = 7,
  GS_TAKE_CREDIT = 9,
  PREDET = 10,
  GS_SPIN = 11,
  GS_REELS_STOPPED = 12,
  GS_HEARTS = 13,
  GS_TRAIL = 14,
  GS_BONUS = 15,
  GS_NUDGE_CHECK = 16,
  GS_RESULT = 17,
  GS_EXCHANGE = 18,
  GS_BOARD_START = 19,
  GS_NUDGE_NOW = 21,
  GS_BOARD_GAME = 23,
  GS_PUNCH_PICK = 24,
  GS_GAME_END = 25,
  GS_WIN_SHOW = 26,
  TIDY_UP = 27,
  GS_COUNT_UP = 29,
  GS_HELP = 30,
  GS_EXIT = 31,
};

// The main state variable; EngineInit puts it to 0.
extern StateVar GameState;
// Set by EXIT, by the shell's terminate notice (on the link's I/O thread) and
// by a cabinet exit; once set, every frame ends in state 31.
extern std::atomic<bool> ExitRequested;

// Test offsets of the information page's value texts (arrow keys).
extern int InfoTestOffsetX;
extern int InfoTestOffsetY;

namespace MainGame {
void Update(HWND window, float dt, float invDt);
void Draw();
void OnClick(HWND window, int x, int y);
void OnKey(int virtualKey);
void Open();
void Close();
}  // namespace MainGame

// Cabinet callbacks of the touch buttons bound to cabinet buttons.
void ButtonLampOutput(int output, int value);
bool ButtonInputRead(int input);

void SetMainScreenShown(bool shown);
bool IsMainScreenShown();
void SetTopScreenMode(bool on);
bool IsTopScreenMode();

// The insert-credit animation.
void InitInsertCreditAnim();
void DrawInsertCreditAnim();
// Clears the animation's showing flag (collect, transfer, demo menu).
void ClearInsertCreditAnim();
bool IsInsertCreditAnimShowing();
int GetInsertCreditSprite();
void GetInsertCreditPosition(int* x, int* y);

// The file of main font index (0-2); null outside that range.
const char* MainFontPath(int index);
// The main game's fonts: 0 System, 1 Arimo, 2 Arial (null before open).
BffFont* GetMainGameFont(int index);

// The count-up of state 29 as a pure step: the amount counted off a
// remainder in one step (1000, 500, 100, 20 or 10; never more than is left).
int CountUpStep(int amountLeft);

// Start-of-run values of the machine's own state; for tests.
void ResetMainGameForTest();
