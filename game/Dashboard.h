#pragma once
// The dashboard: the player's control strip on the bottom screen. The game
// buttons with cabinet inputs (polled edge-triggered each frame), their
// handlers and lamps, the stake and win meters and the collect action.
#include <cstdint>

class BffFont;
class StripFont;


// A text meter drawn with a bitmap font (or a strip font).
class DashboardMeter {
 public:
  static constexpr int kNoSymbols = 0x8000;

  DashboardMeter(BffFont* font, int x, int y, int width, int colour, int format);
  // Formats value (pence or a count) into the text and centres it.
  void Format(int value);
  void Draw();
  const char* Text() const { return text; }

  int x, y, width, colour;
  int textOffset = 0;
  int format;
  bool visible = true;
  char minorSymbol = 0;
  char majorSymbol[2] = {0, 0};
  char text[32] = {};
  StripFont* stripFont = nullptr;
  BffFont* font = nullptr;
};

// The game win being counted into the bank (pence).
extern int GameWin;

void DashboardOpen();
void DashboardClose();
void PollGameButtons();
bool SetGameButtonPending(int button, bool value);
void DashboardDraw();
void DrawBoardCounters();
void ShowBoardCounters(bool show);
void SetWinMeter(int value);
int* GetWinMeter();
void SetBankCountUp(bool on, int value);
int GetDashboardBank();
void DashboardLamps();
void HideGameButtons();
void ShowGameButtons();
void PlayStartSound();
// The collect action; false when the wait for the payout to end gave up.
bool CollectBank();
void SetEuroFromCurrency();
bool IsEuro();
const char* GetCurrencySymbols();
// The meters 0-3 (stake, win, board counters); null before open.
DashboardMeter* GetDashboardMeter(int index);
// The meters' font (DS-Digital52), which the information page shares; null
// before open.
BffFont* GetDashboardMeterFont();

// Touch-button press handlers (button index, x, y). Each acts only while its
// button's lamp is lit, except HELP, PLAY, SIMULATE and the add-credit area.
void OnStartButton(int button, int x, int y);
void OnCollectButton(int button, int x, int y);
void OnStakeButton(int button, int x, int y);
void OnTransferButton(int button, int x, int y);
void OnExitButton(int button, int x, int y);
void OnHelpButton(int button, int x, int y);
void OnHoldButton(int button, int x, int y);
void OnTakeButton(int button, int x, int y);
void OnPlayButton(int button, int x, int y);
void OnSimulateButton(int button, int x, int y);
void OnAddCreditArea(int button, int x, int y);

// Game-button handlers: true when they acted.
bool OnCabinetStart();
bool OnCabinetCollect();
bool OnCabinetStake();
bool OnCabinetTransfer();

// A press of the button requested by code and not yet handled; for tests.
bool GameButtonPending(int button);
// Back to the start-of-run values (latches, pending flags); for tests.
void ResetDashboardForTest();
