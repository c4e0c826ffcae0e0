// The dashboard: game buttons, their lamps and handlers, the stake and win
// meters and the collect action.
#include "game/Dashboard.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "cabinet/CabinetInterface.h"
#include "game/CabinetQueries.h"
#include "engine/BffFont.h"
#include "engine/FastMode.h"
#include "engine/Log.h"
#include "engine/Sound.h"
#include "engine/StripFont.h"
#include "engine/TouchButtons.h"
#include "game/GameOpen.h"
#include "game/InfoPage.h"
#include "game/MainGame.h"
#include "game/Stakes.h"
#include "game/Holds.h"
#include "game/Reels.h"
#include "game/WinEvaluation.h"
#include "game/FeatureHooks.h"
#include "game/NudgeFeature.h"
#include "game/FeatureState.h"
#include "platform/Clock.h"

// Set to 0 by DashboardOpen and by the test reset.
int GameWin = 0;

namespace {

// One row of the game-button table.
struct GameButton {
  int button;          // touch button index
  bool (*handler)();   // null ends the table
  // A row with 0 here never fires, and its latch is never released.
  uint8_t enabled;
  uint8_t latched;     // fired and not yet released
  uint8_t pending;     // a press requested by code
};

// The table holds one more row than this, the null-handler row that ends it.
constexpr int kGameButtonCount = 4;

// What no other module reads. A reset assigns a fresh one, so it is
// complete by construction.
struct DashboardState {
  // The game buttons with cabinet inputs; a null handler ends the table.
  GameButton GameButtonTable[kGameButtonCount + 1] = {
      {kButtonStart, OnCabinetStart, 1, 0, 0},
      {kButtonCollect, OnCabinetCollect, 1, 0, 0},
      {kButtonStake, OnCabinetStake, 1, 0, 0},
      {kButtonTransfer, OnCabinetTransfer, 1, 0, 0},
      {0, nullptr, 0, 0, 0},
  };
  // Set by SetEuroFromCurrency and read by DashboardOpen, so it must be set before open for the
  // meters to take the other symbols.
  bool euro = false;
  // Drawn by DashboardDraw when no last win applies; GetWinMeter hands out its address.
  int winMeterValue = 0;
  // While this is on, GetDashboardBank reports bankCountUpValue instead of the cabinet's bank.
  bool bankCountUp = false;
  int bankCountUpValue = 0;
};
DashboardState state;

constexpr const char* kMeterFont = "Graphics\\Fonts\\DS-Digital52.bff";
constexpr const char* kOtherFonts[] = {
    "Graphics\\Fonts\\GambleDashboard.bff", "Graphics\\Fonts\\SmallDashboard.bff",
    "Graphics\\Fonts\\WinMeterFont.bff",    "Graphics\\Fonts\\GambleValues.bff",
    "Graphics\\Fonts\\ButtonLegends.bff",
};
constexpr int kOtherFontCount = sizeof kOtherFonts / sizeof kOtherFonts[0];
// SmallDashboard.bff, the second entry of kOtherFonts.
constexpr int kSmallDashboardFont = 1;  // index into otherFonts
constexpr int kSubwayTickerSlot = 6;    // game font slot

// The collect wait: the shell's paying value is polled every 200 ms. It may
// take a moment to report the payout as started, and a shell that never
// reports it as finished must not hang the game for ever.
constexpr int kPayingPollMs = 200;
constexpr int kPayingStartPolls = 10;    // 2 s for the payout to show up
constexpr int kPayingFinishPolls = 600;  // 120 s for it to finish

// Loaded at game open and freed at close: a reset keeps them.
BffFont* meterFont = nullptr;
// Created in DashboardOpen and deleted and nulled in DashboardClose, as are the meters.
BffFont* otherFonts[kOtherFontCount] = {};
DashboardMeter* meters[4] = {};
SoundId startSound = 0;
SoundId buttonSound = 0;

// May return null; every use here checks it, or goes through the null-safe cabinet_query helpers.
CabinetInterface* Cabinet() { return GetCabinetInterface(); }
using cabinet_query::StakeAvailable;
using cabinet_query::PayoutAvailable;
using cabinet_query::TransferAvailable;
using cabinet_query::SingleMeter;
using cabinet_query::BankGet;


// Installed by DashboardOpen as the stake button's draw callback, so that button draws nothing of
// its own.
void NoDraw(int, int, int) {}

void AutoplayOff() {
  SetAutoplayCount(0);
  SetAutoplay(false);
}

// Reads list[0] unchecked, so it needs a stake list of at least one entry.
int SmallestStake() {
  const int* list = GetStakeList();
  const int count = GetStakeCount();
  int smallest = list[0];
  for (int i = 1; i < count; ++i) {
    if (list[i] < smallest) smallest = list[i];
  }
  return smallest;
}

// TRANSFER in the waiting states: hidden in single-meter mode, else lit
// while the shell has something to transfer.
// STAKE is lit while there is another stake to step to; the states and
// autoplay that switch it off still do.
void StakeLamp() {
  // Only switches the lamp on; with a single stake the lamp is left as it was.
  if (GetStakeCount() > 1) SetButtonLampOn(kButtonStake);
}

void TransferLamp() {
  if (SingleMeter()) {
    HideButton(kButtonTransfer);
  } else if (TransferAvailable()) {
    SetButtonLampOn(kButtonTransfer);
  } else {
    SetButtonLampOff(kButtonTransfer);
  }
}

// The touch actions; each reports whether it acted.
bool StartAction(int button) {
  if (!IsButtonLampOn(button)) return false;
  PressButton(button, 0.1f);
  // During autoplay, START only stops autoplay and darkens its own lamp; no game starts.
  if (IsAutoplay()) {
    AutoplayOff();
    SetButtonLampOff(button);
    return true;
  }
  // Outside WAITSTART, only the board game takes START; every other state reports that nothing was
  // done.
  if (!GameState.Is(WAITSTART)) {
    if (GameState.Is(GS_BOARD_GAME)) {
      GameLog().Printf("GS_BOARD_GAME - START PRESSED\n");
      CallBoardPressed(button);
      return true;
    }
    return false;
  }
  PlaySound(startSound);
  GameState.Goto(GS_TAKE_CREDIT);
  GameLog().Printf("START PRESSED\n");
  SetButtonLampOff(kButtonStake);
  SetButtonLampOff(kButtonExit);
  SetButtonLampOff(kButtonHelp);
  // In single-meter mode the transfer button is hidden (see TransferLamp), so collect is the one
  // darkened instead.
  SetButtonLampOff(SingleMeter() ? kButtonCollect : kButtonTransfer);
  return true;
}

bool CollectAction(int button) {
  if (!IsButtonLampOn(button)) return false;
  // In WAITSTART, COLLECT is the holds' CANCEL, not a payout.
  if (GameState.Is(WAITSTART)) {
    HoldPress(kButtonCollect);  // the hold CANCEL
    return true;
  }
  if (GameState.Is(GS_EXCHANGE)) {
    CallExchangePressed(button);
    return true;
  }
  if (GameState.Is(GS_BOARD_GAME)) {
    CallBoardPressed(button);
    return true;
  }
  if (GameState.Is(GS_PUNCH_PICK)) {
    ButtonPressed = 6;  // the punch pick's automatic pick; nothing is paid
    return true;
  }
  // Any other lit state pays the bank: this blocks inside CollectBank for up to about 122 s, then
  // always goes to WAITFORCREDIT, paid or not.
  HideGameButtons();
  AutoplayOff();
  GameLog().Printf("PAY BANK BUTTON PRESSED\n");
  PressButton(button, 0.1f);
  PlaySound(buttonSound);
  const bool paid = CollectBank();
  GameState.Goto(WAITFORCREDIT);
  // A payout the wait gave up on is not reported as paid.
  if (paid) GameLog().Printf("BANK PAID\n");
  return true;
}

bool TransferAction(int button) {
  if (!IsButtonLampOn(button)) return false;
  if (GameState.Is(GS_EXCHANGE)) {
    CallExchangePressed(button);
    return true;
  }
  if (GameState.Is(GS_BOARD_GAME)) {
    CallBoardPressed(button);
    return true;
  }
  PressButton(button, 0.1f);
  GameLog().Printf("TRANSFER BUTTON PRESSED\n");
  CabinetInterface* c = Cabinet();
  // Only a non-zero bank is transferred, but the sound and the anim clear follow either way.
  if (c != nullptr && c->BankGet() != 0) c->BankTransfer();
  PlaySound(buttonSound);
  ClearInsertCreditAnim();
  GameLog().Printf("TRANSFER COMPLETE\n");
  return true;
}

// Fires one game-button row: handler, pressed display, latch.
void FireRow(GameButton& row) {
  // The row latches even when its handler did nothing, so an input held closed fires once and must
  // open before it can fire again.
  if (row.handler()) SetButtonPressed(row.button, true);
  row.latched = 1;
  row.pending = 0;
}

void DrawStakeMeter(DashboardMeter& meter) {
  if (!meter.visible || meter.font == nullptr) return;
  BffFont* font = meter.font;
  // Single-meter mode draws the text white at half scale; otherwise it is drawn cyan at half
  // scale. The scale is put back to 1 afterwards, since the font is shared.
  if (SingleMeter()) {
    font->SetScale(0.5f, 0.5f);
    font->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    font->DrawText(meter.text, meter.x + meter.textOffset, meter.y);
    font->SetScale(1.0f, 1.0f);
    return;
  }
  if (otherFonts[kSmallDashboardFont] != nullptr) {
    otherFonts[kSmallDashboardFont]->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
  }
  font->SetScale(0.5f, 0.5f);
  font->SetColour(0.0f, 0.8f, 1.0f, 1.0f);
  font->DrawText(meter.text, meter.x + meter.textOffset, meter.y);
  font->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
  font->SetScale(1.0f, 1.0f);
}

// A zero minor symbol makes Format stop the text right after the number.
void SetMeterSymbols(DashboardMeter& meter, char minor, char major) {
  meter.minorSymbol = minor;
  meter.majorSymbol[0] = major;
  meter.majorSymbol[1] = 0;
}

}  // namespace

// --- DashboardMeter ----------------------------------------------------------

DashboardMeter::DashboardMeter(BffFont* meterFontIn, int xIn, int yIn, int widthIn, int colourIn,
                               int formatIn)
    : x(xIn), y(yIn), width(widthIn), colour(colourIn), format(formatIn & 0xFF),
      font(meterFontIn) {
  // The symbol flag is tested on the full formatIn, while format keeps only its low byte.
  if ((formatIn & kNoSymbols) == 0) {
    minorSymbol = 'p';
    majorSymbol[0] = static_cast<char>(0xA3);
  }
}

// Examples with minor 'p': format 0 shows 5 as "5p", 45 as "45p" and 1234 as the major symbol then
// "12.34"; format 1 shows 500 as the major symbol then "5", and 550 as "5.50" after the symbol;
// format 3 shows 7 as "07".
void DashboardMeter::Format(int value) {
  const int pounds = value / 100;
  const int pence = value % 100;
  // A zero minor symbol ends the text there (the "%c" writes a NUL).
  switch (format) {
    case 0:
      if (value < 10) {
        std::snprintf(text, sizeof text, "%d%c", value, minorSymbol);
      } else if (value < 100) {
        std::snprintf(text, sizeof text, "%02d%c", value, minorSymbol);
      } else {
        std::snprintf(text, sizeof text, "%s%d.%02d", majorSymbol, pounds, pence);
      }
      break;
    case 1:
      if (value < 10) {
        std::snprintf(text, sizeof text, "%d%c", value, minorSymbol);
      } else if (value < 100) {
        std::snprintf(text, sizeof text, "%2d%c", value, minorSymbol);
      } else if (pence != 0) {
        std::snprintf(text, sizeof text, "%s%d.%02d", majorSymbol, pounds, pence);
      } else {
        std::snprintf(text, sizeof text, "%s%d", majorSymbol, pounds);
      }
      break;
    case 2:
      std::snprintf(text, sizeof text, "%s%d.%02d", majorSymbol, pounds, pence);
      break;
    case 3:
      std::snprintf(text, sizeof text, "%02d", value);
      break;
    default:
      std::snprintf(text, sizeof text, "%d", value);
      break;
  }
  int textWidth = 0;
  if (font != nullptr) {
    textWidth = font->GetTextWidth(text);
  } else if (stripFont != nullptr) {
    textWidth = stripFont->GetTextWidth(text);
  }
  // Centres the text in width; example: width 180 and a 60-pixel text give offset 60. A text wider
  // than the meter gives a negative offset.
  textOffset = (width - textWidth) / 2;
  // Format 4 places a one-digit value as if a "0" stood before it.
  if (format == 4 && font != nullptr && value >= 0 && value < 10) {
    textOffset += font->GetTextWidth("0");
  }
}

void DashboardMeter::Draw() {
  if (!visible) return;
  // The bff font is preferred; the strip font is used only when there is none, and with neither
  // nothing is drawn.
  if (font != nullptr) {
    font->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    font->DrawText(text, x + textOffset, y);
  } else if (stripFont != nullptr) {
    stripFont->red = stripFont->green = stripFont->blue = stripFont->alpha = 1.0f;
    StripFont::Printf(stripFont, x + textOffset, y, "%s", text);
  }
}

// --- Open and close ------------------------------------------------------------

void DashboardOpen() {
  state.bankCountUp = false;
  state.bankCountUpValue = 0;
  GameWin = 0;
  ButtonTable[kButtonStake].SetDrawCallback(NoDraw);
  startSound = LoadSound("Sounds\\StartGame.wav");
  buttonSound = LoadSound("Sounds\\button.wav");
  meterFont = new BffFont(kMeterFont);
  for (int i = 0; i < kOtherFontCount; ++i) otherFonts[i] = new BffFont(kOtherFonts[i]);
  // Meter 0 is the stake (format 1) and meter 1 the win (format 2); meters 2 and 3 are the board's
  // nudge and win-spin counters (format 4), as DrawBoardCounters uses them.
  meters[0] = new DashboardMeter(meterFont, 1456, 974, 85, 0, 1 | DashboardMeter::kNoSymbols);
  meters[1] = new DashboardMeter(meterFont, 608, 120, 180, 0, 2 | DashboardMeter::kNoSymbols);
  meters[2] = new DashboardMeter(meterFont, 1014, 792, 180, 0, 4);
  meters[3] = new DashboardMeter(meterFont, 722, 792, 180, 0, 4);
  if (state.euro) {
    for (DashboardMeter* meter : meters) SetMeterSymbols(*meter, 'c', static_cast<char>(0x80));
  }
  if (!SingleMeter()) meters[1]->x = 648;
  // The game font in slot 6, when it is loaded, replaces the meter font for the stake meter only.
  if (BffFont* ticker = GetGameBffFont(kSubwayTickerSlot)) meters[0]->font = ticker;
  // This runs after the euro loop, so meter 0 always ends up with no minor symbol and the 0xA3
  // major byte, whatever the currency.
  SetMeterSymbols(*meters[0], 0, static_cast<char>(0xA3));
  // A meter that is not visible draws nothing, so the win meter stays blank until something makes
  // it visible.
  meters[1]->visible = false;
  GameLog().Printf("DASHBOARD OPEN COMPLETE\n");
}

void DashboardClose() {
  // Every pointer is nulled after delete, so a later GetDashboardMeter or a second close finds
  // null and does no harm.
  delete meterFont;
  meterFont = nullptr;
  for (BffFont*& font : otherFonts) {
    delete font;
    font = nullptr;
  }
  for (DashboardMeter*& meter : meters) {
    delete meter;
    meter = nullptr;
  }
  ReleaseSound(startSound);
  ReleaseSound(buttonSound);
  startSound = buttonSound = 0;
}

BffFont* GetDashboardMeterFont() { return meterFont; }

DashboardMeter* GetDashboardMeter(int index) {
  return (index >= 0 && index < 4) ? meters[index] : nullptr;
}

// --- The game-button poll -------------------------------------------------------

void PollGameButtons() {
  // Each input is read once a frame: a read also takes the press the link
  // remembered since the last one, so a press never outlives its frame.
  bool closed[kGameButtonCount + 1] = {};
  // All inputs are sampled before any handler runs, so every row sees the same frame.
  for (int i = 0; state.GameButtonTable[i].handler != nullptr; ++i) {
    closed[i] = IsButtonInputClosed(state.GameButtonTable[i].button);
  }
  for (int i = 0; state.GameButtonTable[i].handler != nullptr; ++i) {
    GameButton& row = state.GameButtonTable[i];
    // A latch is released only once its input reads open.
    if (row.enabled && row.latched && !closed[i]) row.latched = 0;
  }
  // In these four states any row may fire, but only the first eligible row in table order fires,
  // one per frame. In every other state only START, row 0, can fire, and without the enabled or
  // visibility checks.
  const bool allRows = GameState.Is(WAITSTART) || GameState.Is(WAITFORCREDIT) ||
                       GameState.Is(GS_BOARD_GAME) || GameState.Is(GS_EXCHANGE);
  if (allRows) {
    for (int i = 0; state.GameButtonTable[i].handler != nullptr; ++i) {
      GameButton& row = state.GameButtonTable[i];
      if (row.enabled && !row.latched && IsButtonVisible(row.button) &&
          IsButtonLampOn(row.button) && (closed[i] || row.pending)) {
        FireRow(row);
        return;
      }
    }
    return;
  }
  GameButton& start = state.GameButtonTable[0];
  if (start.latched) return;
  if (!closed[0] && !start.pending) return;
  if (!IsButtonLampOn(start.button)) return;
  FireRow(start);
}

// Returns false, and changes nothing, for a button that is not in the table. The pending press
// fires at a later poll once the lamp allows, and FireRow clears it.
bool SetGameButtonPending(int button, bool value) {
  for (int i = 0; state.GameButtonTable[i].handler != nullptr; ++i) {
    if (state.GameButtonTable[i].button == button) {
      state.GameButtonTable[i].pending = value ? 1 : 0;
      return true;
    }
  }
  return false;
}

// --- Game-button handlers --------------------------------------------------------

bool OnCabinetStart() {
  if (!IsButtonLampOn(kButtonStart)) return false;
  // A pushed handler override takes the press in place of StartAction.
  if (ButtonHandler pushed = GetButtonHandlerOverride(kButtonStart)) {
    pushed(kButtonStart, 0, 0);
    return true;
  }
  return StartAction(kButtonStart);
}

bool OnCabinetCollect() {
  if (!IsButtonLampOn(kButtonCollect)) return false;
  if (ButtonHandler pushed = GetButtonHandlerOverride(kButtonCollect)) {
    pushed(kButtonCollect, 0, 0);
    return true;
  }
  if (GameState.Is(GS_EXCHANGE)) {
    CallExchangePressed(kButtonCollect);
    return true;
  }
  return CollectAction(kButtonCollect);
}

bool OnCabinetStake() {
  if (!IsButtonLampOn(kButtonStake)) return false;
  AutoplayOff();
  GameLog().Printf("CHANGE STAKE FUNCTION CALLED - MENU OPENING\n");
  PressButton(kButtonStake, 0.1f);
  // The lamp is set on again after the press, so the button stays lit for further presses.
  SetButtonLampOn(kButtonStake);
  PlaySound(buttonSound);
  NextStake();  // also rebuilds the pay table's amounts
  return true;
}

bool OnCabinetTransfer() {
  // The cabinet input is taken only in the two waiting states; the touch handler calls
  // TransferAction with no such state check.
  if (!GameState.Is(WAITSTART) && !GameState.Is(WAITFORCREDIT)) return false;
  return TransferAction(kButtonTransfer);
}

// --- Touch handlers ----------------------------------------------------------------

void OnStartButton(int button, int, int) { StartAction(button); }
void OnCollectButton(int button, int, int) { CollectAction(button); }
void OnTransferButton(int button, int, int) { TransferAction(button); }

void OnStakeButton(int button, int, int) {
  if (IsButtonLampOn(button)) OnCabinetStake();
}

void OnExitButton(int button, int, int) {
  if (!IsButtonLampOn(button)) return;
  PressButton(button, 0.1f);
  PlaySound(buttonSound);
  GameState.Call(GS_EXIT);
}

void OnHelpButton(int, int, int) {
  GameLog().Printf("HELP PRESSED\n");
  InfoPage::Start();
  GameState.Call(GS_HELP);
  PlaySound(buttonSound);
}

void OnHoldButton(int button, int, int) {
  if (!IsButtonLampOn(button)) return;
  // In WAITSTART a hold press toggles a hold; during autoplay, outside GS_NUDGE_NOW and the
  // exchange, the press is ignored.
  if (GameState.Is(WAITSTART)) {
    HoldPress(button);
  } else if (GameState.Is(GS_EXCHANGE)) {
    CallExchangePressed(button);
  } else if (GameState.Is(GS_NUDGE_NOW)) {
    NudgeFeature::Press(button);
  } else if (!IsAutoplay()) {
    NudgeFeature::Press(button);
  }
}

void OnTakeButton(int button, int, int) {
  if (!IsButtonLampOn(button)) return;
  PressButton(button, 0.1f);
  CallBoardPressed(button);
  GameLog().Printf("TAKE PRESSED\n");
}

void OnPlayButton(int button, int, int) {
  if (IsButtonLampOn(button)) GameState.Goto(GS_OPEN_COMPLETE);
}

void OnSimulateButton(int button, int, int) {
  if (IsButtonLampOn(button)) GameState.Call(GS_SIMULATION);
}

void OnAddCreditArea(int, int, int) { GameLog().Printf("ADD CREDIT FUNCTION CALLED\n"); }

// --- Lamps, meters, drawing ----------------------------------------------------------

void HideGameButtons() {
  // Covers indexes 0 through kButtonStart inclusive, so the game buttons are taken to be numbered
  // no higher than START.
  for (int i = 0; i <= kButtonStart; ++i) HideButton(i);
}

void ShowGameButtons() {
  for (int i = 0; i <= kButtonStart; ++i) ShowButton(i);
}

void DashboardLamps() {
  if (GameState.Is(WAITFORCREDIT)) {
    ShowGameButtons();
    // Once a stake is available, this state leaves the lamps as they were.
    if (!StakeAvailable()) {
      SetButtonLampOn(kButtonExit);
      SetButtonLampOn(kButtonHelp);
      if (PayoutAvailable()) {
        SetButtonLampOn(kButtonCollect);
      } else {
        SetButtonLampOff(kButtonCollect);
      }
      TransferLamp();
      StakeLamp();
      SetButtonLampOff(kButtonStart);
    }
  } else if (GameState.Is(WAITSTART)) {
    ShowGameButtons();
    if (IsAutoplay()) {
      // Every button below START goes dark, and START is lit steady, not flashing.
      for (int i = 0; i < kButtonStart; ++i) SetButtonLampOff(i);
      SetButtonLampOn(kButtonStart);
      return;
    }
    SetButtonLampOn(kButtonExit);
    SetButtonLampOn(kButtonHelp);
    CabinetInterface* c = Cabinet();
    // Example: with a payout available, a credit of 20 and a smallest stake of 50, COLLECT lights;
    // in single-meter mode it lights whenever a payout is available.
    const bool collect =
        PayoutAvailable() && (SingleMeter() || (c != nullptr && c->CreditGet() < SmallestStake()));
    if (collect) {
      SetButtonLampOn(kButtonCollect);
    } else {
      SetButtonLampOff(kButtonCollect);
    }
    TransferLamp();
    StakeLamp();
    // Without an available stake, START is left as it was.
    if (StakeAvailable()) {
      ShowButton(kButtonStart);
      SetButtonLampFlash(kButtonStart, 4);
    }
  } else if (GameState.Is(GS_TAKE_CREDIT)) {
    ShowGameButtons();
    for (int b : {kButtonExit, kButtonHelp, kButtonStake, kButtonCollect, kButtonTransfer,
                  kButtonStart}) {
      SetButtonLampOff(b);
    }
    // Records the stake selection that DashboardDraw compares against to decide whether to show
    // the last win paid.
    SetGameStakeSelection(StakeSelection);
  }
}

void DashboardDraw() {
  if (GameState.Is(GS_OPEN_COMPLETE)) return;
  DrawButtons();
  CabinetInterface* c = Cabinet();
  if (meters[1] != nullptr) {
    const int lastWin = c != nullptr ? c->LastWinPaid() : 0;
    // The cabinet's last win is shown only while the recorded selection still matches; otherwise
    // the dashboard's own win value is shown, and zero draws nothing.
    if (lastWin != 0 && GetGameStakeSelection() == StakeSelection) {
      meters[1]->Format(lastWin);
      meters[1]->Draw();
    } else if (state.winMeterValue != 0) {
      meters[1]->Format(state.winMeterValue);
      meters[1]->Draw();
    }
  }
  if (meters[0] != nullptr) {
    meters[0]->Format(c != nullptr ? c->StakeGet() : 0);
    DrawStakeMeter(*meters[0]);
  }
}

void DrawBoardCounters() {
  const int counts[4] = {0, 0, BoardNudges, BoardWinSpins};
  // Each counter is reformatted every frame and drawn red at double scale, then the shared font is
  // put back to white at scale 1.
  for (int i : {3, 2}) {
    DashboardMeter* meter = meters[i];
    if (meter == nullptr || !meter->visible || meter->font == nullptr) continue;
    meter->Format(counts[i]);
    meter->font->SetScale(2.0f, 2.0f);
    meter->font->SetColour(1.0f, 0.0f, 0.0f, 1.0f);
    meter->font->DrawText(meter->text, meter->x + meter->textOffset, meter->y);
    meter->font->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    meter->font->SetScale(1.0f, 1.0f);
  }
}

void ShowBoardCounters(bool show) {
  for (int i : {2, 3}) {
    if (meters[i] != nullptr) meters[i]->visible = show;
  }
}

void SetWinMeter(int value) {
  state.winMeterValue = value;
  if (meters[1] != nullptr) meters[1]->Format(value);
}

// Writing through this pointer skips Format, but DashboardDraw reformats the meter every frame
// anyway.
int* GetWinMeter() { return &state.winMeterValue; }

void SetBankCountUp(bool on, int value) {
  state.bankCountUp = on;
  state.bankCountUpValue = value;
}

int GetDashboardBank() { return state.bankCountUp ? state.bankCountUpValue : BankGet(); }

void PlayStartSound() { PlaySound(startSound); }

bool CollectBank() {
  // Stays true when no payout starts (no cabinet, an empty bank or no payout available) and when
  // exit is requested during the wait; it turns false only when the 120 s wait runs out.
  bool finished = true;
  CabinetInterface* c = Cabinet();
  if (c != nullptr && c->BankGet() > 0 && c->PayoutAvailable()) {
    c->Payout();
    // "collect" does not wait for its answer: give the shell a moment to
    // report the payout as running before taking "not paying" for "done".
    int polls = 0;
    // Blocks the calling thread in 200 ms sleeps: up to 10 polls for the payout to start, then up
    // to 600 for it to finish.
    while (!c->PayoutInProgress() && c->PayoutAvailable() && polls < kPayingStartPolls &&
           !ExitRequested.load()) {
      platform::SleepMs(kPayingPollMs);
      ++polls;
    }
    polls = 0;
    while (c->PayoutInProgress() && !ExitRequested.load()) {
      if (++polls > kPayingFinishPolls) {
        GameLog().Printf("COLLECT - PAYOUT STILL IN PROGRESS, STOPPED WAITING\n");
        finished = false;
        break;
      }
      platform::SleepMs(kPayingPollMs);
    }
  }
  ClearInsertCreditAnim();
  return finished;
}

void SetEuroFromCurrency() {
  CabinetInterface* c = Cabinet();
  const char* currency = c != nullptr ? c->GetCurrency() : nullptr;
  // The currency is matched case-insensitively against "EUR"; any other currency, or none, leaves
  // the non-euro symbols.
  state.euro = currency != nullptr && strcasecmp(currency, "EUR") == 0;
}

bool IsEuro() { return state.euro; }

// Two bytes: the major symbol first, then the minor one.
const char* GetCurrencySymbols() { return state.euro ? "\x80" "c" : "\xA3" "p"; }

// False for a button that is not in the table.
bool GameButtonPending(int button) {
  for (int i = 0; state.GameButtonTable[i].handler != nullptr; ++i) {
    if (state.GameButtonTable[i].button == button) return state.GameButtonTable[i].pending != 0;
  }
  return false;
}

void ResetDashboardForTest() {
  // Every row goes back to enabled, unlatched and not pending, and the bank count-up is cleared.
  state = {};
  GameWin = 0;
}
