// The information page (HELP: picture 48 with the largest prize and the
// return to player, closed by a touch or after 20 s) and the pay-table
// column, whose amounts brighten with the cash ladder's lamps.
#include "game/InfoPage.h"

#include <atomic>
#include <cstdio>

#include "cabinet/CabinetInterface.h"
#include "engine/BffFont.h"
#include "engine/GameTimer.h"
#include "engine/Log.h"
#include "engine/Sprites.h"
#include "engine/TouchButtons.h"
#include "game/CabinetQueries.h"
#include "game/Dashboard.h"
#include "game/GameOpen.h"
#include "game/MainGame.h"
#include "game/ScreenLamps.h"
#include "game/WinEvaluation.h"

namespace {

// --- Information page state ------------------------------------------------
constexpr int kHelpSprite = 48;
constexpr float kPageSeconds = 20.0f;
constexpr int kTopPrizeX = 762, kTopPrizeY = 829;
constexpr int kRtpX = 1382, kRtpY = 979;

// What no other module reads. A reset assigns a fresh one, so it is
// complete by construction.
struct InfoPageState {
  GameTimer pageTimer{};
  bool pageDone = false;
};
InfoPageState state;
// Written by the link's I/O thread (ApplyRtp), read by the main thread, so
// atomic and outside the struct; the reset sets it back by hand.
std::atomic<int> rtpPercent{80};

// --- Pay-table state -------------------------------------------------------
constexpr int kPayTableFontSlot = 11;  // Transistor40
constexpr float kFirstRowY = 91.0f;
constexpr float kRowStep = 54.0f;
constexpr float kTopRowAnchorX = 335.0f;
constexpr float kRowAnchorX = 325.0f;
// Row r follows on-screen lamp 57 - r: the cash ladder's rows, top down.
constexpr int kTopRowLamp = 57;

// Laid out by PayTableDisplay::Open from the prizes in force.
PayTableDisplay::Row rows[PayTableDisplay::kRows];

}  // namespace

namespace InfoPage {

void Open() {
  state.pageDone = false;
  if (CabinetInterface* c = GetCabinetInterface()) rtpPercent.store(c->PayoutPercentageGet());
}

void Start() {
  state.pageDone = false;
  state.pageTimer.Start(kPageSeconds);
  HideButton(kAllButtons);
  GameLog().Printf("INFO PAGE - INIT COMPLETE\n");
}

bool Update(float dt) {
  state.pageTimer.Tick(dt);
  if (state.pageTimer.IsDone()) state.pageDone = true;
  if (state.pageDone) HideButton(kAllButtons);
  return state.pageDone;
}

void Click(int, int) { state.pageDone = true; }

bool IsDone() { return state.pageDone; }

void SetRtpText(int percent) { rtpPercent.store(percent); }

std::string RtpText() {
  char text[11];
  std::snprintf(text, sizeof text, "%02d", rtpPercent.load());
  return text;
}

std::string TopPrizeText() {
  char text[16];
  std::snprintf(text, sizeof text, "%d", cabinet_query::JackpotValue(0) / 100);
  return text;
}

void Draw() {
  if (GetSprite(kHelpSprite) != nullptr) DrawSpriteAtPos(kHelpSprite);
  if (BffFont* font = GetDashboardMeterFont()) {
    font->DrawText(TopPrizeText().c_str(), kTopPrizeX + InfoTestOffsetX, kTopPrizeY + InfoTestOffsetY);
    font->DrawText(RtpText().c_str(), kRtpX + InfoTestOffsetX, kRtpY + InfoTestOffsetY);
    font->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    font->SetScale(1.0f, 1.0f);
  }
  DrawButtons();
}

}  // namespace InfoPage

namespace PayTableDisplay {

void Open() {
  // The places are laid out once: a row without a prize now takes none.
  float y = kFirstRowY;
  for (int r = 0; r < kRows; ++r) {
    rows[r] = Row();
    if (PayTable[r].prize == 0) continue;
    rows[r].anchorX = r == 0 ? kTopRowAnchorX : kRowAnchorX;
    rows[r].anchorY = y;
    y += kRowStep;
  }
  Reset();
  GameLog().Printf("PAYTABLE OPEN DONE\n");
}

void Reset() {
  GameLog().Printf("PAYTABLE RESET\n");
  BffFont* font = GetGameBffFont(kPayTableFontSlot);
  const char currency = GetCurrencySymbols()[0];
  for (int r = 0; r < kRows; ++r) {
    const int prize = PayTable[r].prize;
    if (prize == 0) continue;
    Row& row = rows[r];
    std::snprintf(row.text, sizeof row.text, "%c%d.%02d", currency, prize / 100, prize % 100);
    const int width = font != nullptr ? font->GetTextWidth(row.text) : 0;
    row.x = static_cast<int>(row.anchorX - static_cast<float>(width));
    row.y = static_cast<int>(row.anchorY);
  }
}

void Update(float) {}

int RowLamp(int row) { return kTopRowLamp - row; }

float RowAlpha(int row) {
  const int lamp = RowLamp(row);
  return IsLampLit(static_cast<uint16_t>(lamp)) ? GetLampAlpha(static_cast<uint16_t>(lamp)) : kFaintAlpha;
}

void Draw() {
  BffFont* font = GetGameBffFont(kPayTableFontSlot);
  if (font == nullptr) return;
  float previous = -1.0f;
  for (int r = 0; r < kRows; ++r) {
    if (PayTable[r].prize == 0) continue;
    const float alpha = RowAlpha(r);
    if (alpha != previous) {
      font->SetColour(1.0f, 1.0f, 1.0f, alpha);
      previous = alpha;
    }
    font->DrawText(rows[r].text, rows[r].x, rows[r].y);
  }
  font->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
}

const Row& GetRow(int row) {
  static const Row none;
  return (row >= 0 && row < kRows) ? rows[row] : none;
}

}  // namespace PayTableDisplay

void ResetInfoPageForTest() {
  state = {};
  rtpPercent.store(80);
}
