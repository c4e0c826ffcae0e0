// The demo option menu: nine items laid out on the menu picture, the corner
// and CLOSE hot spots, and the options, which prepare the next spin's stops
// and start a game at once.
#include "game/DemoMenu.h"

#include <algorithm>
#include <iterator>

#include "cabinet/CabinetInterface.h"
#include "engine/BffFont.h"
#include "engine/FastMode.h"
#include "engine/Log.h"
#include "engine/TouchButtons.h"
#include "game/CabinetQueries.h"
#include "game/GameOpen.h"
#include "game/Holds.h"
#include "game/LampGroups.h"
#include "game/MainGame.h"
#include "game/Reels.h"
#include "game/WinEvaluation.h"
#include "game/FeatureState.h"

int32_t DemoStops[4] = {14, 11, 7, 0};
int32_t DemoCounter = 0;

namespace {

// --- Module state ------------------------------------------------------------
constexpr int kLabelFontSlot = 5;  // Arial
constexpr uint16_t kLadderMode = 0x151;

int itemsBuilt = 0;  // items constructed so far (each takes the next index)
DemoMenuItem items[DemoMenu::kItemCount];
// What no other module reads. A reset assigns a fresh one, so it is
// complete by construction.
struct DemoMenuState {
  bool menuOpen = false;
};
DemoMenuState state;


// --- Options -------------------------------------------------------------------
using cabinet_query::DemoMode;
using cabinet_query::StakeAvailable;

void NoSettings() {}
void BoardGameSettings() {
  TrailHeld = false;
  TrailPosition = 0;
  LampGroup::ShowLadder(TrailLamps, 0, kLadderMode, 0);
}
void SuperBoardGameSettings() {
  TrailHeld = true;
  TrailPosition = 2;
  LampGroup::ShowLadder(TrailLamps, 2, kLadderMode, 0);
}
void TrailBonusSettings() {
  TrailPosition = 0;
  LampGroup::Off(TrailLamps, -1);
}
void KestrelHopSettings() {
  HeartsCount = 3;
  TrailPosition = 0;
}

// The TRAIL BONUS option's trace of the win line it prepares: for each main
// reel the stop (the band index after the forced target), its symbol's name
// and its trail mark.
void TraceWinLineStops() {
  for (int reel = 0; reel < 4; ++reel) {
    const int stop = ((DemoStops[reel] + 1) % kBandStops + kBandStops) % kBandStops;
    const int symbol = SymbolStrips[reel][stop];
    TracePrintf("[%d]%s(", stop, SymbolName(symbol));
    const int mark = TrailMarkStrips[reel][stop];
    if (mark != 0) {
      TracePrintf("%d)\t", mark);
    } else {
      TracePrintf("-)\t");
    }
  }
  TracePrintf("\n");
}

struct DemoOption {
  const char* label;
  const char* trace;
  const char* log;
  int32_t stops[4];
  void (*settings)();
  bool traceStops;
};

// BIG WIN and JACKPOT WIN share their stops.
constexpr DemoOption kOptions[DemoMenu::kItemCount] = {
    {"REEL WIN", "REEL WIN\n", "REEL WIN DEMO OPTION\n", {0, 8, 0, 0}, NoSettings, false},
    {"BOARD GAME", "BOARD GAME\n", "BOARD GAME DEMO OPTION\n", {3, 4, 3, 13}, BoardGameSettings, false},
    {"SUPER BOARD GAME", "SUPER BOARD GAME\n", "SUPER BOARD GAME DEMO OPTION\n", {3, 4, 3, 13},
     SuperBoardGameSettings, false},
    {"TRAIL BONUS", "TRAIL BONUS\n", "TRAIL BONUS DEMO OPTION\n", {10, 6, 3, 13}, TrailBonusSettings,
     true},
    {"SMALL WIN", "SMALL WIN\n", "SMALL WIN DEMO OPTION\n", {0, 8, 0, 2}, NoSettings, false},
    {"BIG WIN", "BIG WIN\n", "BIG WIN DEMO OPTION\n", {15, 15, 15, 15}, NoSettings, false},
    {"BIG REEL WIN", "BIG REEL WIN\n", "BIG REEL WIN DEMO OPTION\n", {11, 10, 12, 9}, NoSettings, false},
    {"JACKPOT WIN", "JP REEL WIN\n", "JP REEL WIN DEMO OPTION\n", {15, 15, 15, 15}, NoSettings, false},
    {"KESTREL HOP FEAT", "KESTREL HOP FEATURE\n", "KESTREL HOP FEATURE OPTION\n", {0, 0, 1, 4},
     KestrelHopSettings, false},
};

// One option: the stops for the next spin and a game at once. The credit and
// the trail and hearts settings are demonstration aids: on a real cabinet
// (no demo play) they would hand out money and feature progress for nothing,
// so there the option only starts an ordinary game, and none without a stake.
void ChooseOption(int index) {
  if (index < 0 || index >= DemoMenu::kItemCount) return;
  const DemoOption& option = kOptions[index];
  TracePrintf("%s", option.trace);
  for (int reel = 0; reel < 4; ++reel) DemoStops[reel] = option.stops[reel];
  DemoCounter = 1;
  const bool demo = DemoMode();
  if (demo) {
    // The prepared stops land on every reel, held or not: no reel may stay
    // shown as held.
    ClearHolds();
    ReelWindowLampsOn();
    HoldLamps(false);
    option.settings();
  }
  if (option.traceStops) TraceWinLineStops();
  bool start = true;
  if (!StakeAvailable()) {
    CabinetInterface* c = GetCabinetInterface();
    if (demo && c != nullptr) {
      c->CreditAdd(c->StakeGet());
    } else {
      start = false;
    }
  }
  if (start) GameState.Set(GS_TAKE_CREDIT);
  GameLog().Printf("%s", option.log);
}

}  // namespace

DemoMenuItem::DemoMenuItem() : x(DemoMenu::kLeft), y(DemoMenu::kRowHeight * itemsBuilt + DemoMenu::kTop),
                               index(itemsBuilt) {
  ++itemsBuilt;
}

void DemoMenuItem::Set(const char* label, Handler action) {
  text = label;
  handler = action;
  BffFont* font = GetGameBffFont(kLabelFontSlot);
  const int sx = GetSpriteX(DemoMenu::kSprite);
  const int width = font != nullptr ? font->GetTextWidth(label) : 0;
  const int h = font != nullptr ? ScaleToWindowY(font->GetHeight(), true) : 0;
  x = (DemoMenu::kWidth - width) / 2 + DemoMenu::kLeft + sx;
  y = DemoMenu::kRowHeight * index + DemoMenu::kTop + DemoMenu::kRowHeight - h / 2;
  rect.left = sx + DemoMenu::kLeft;
  rect.right = rect.left + DemoMenu::kWidth;
  rect.top = DemoMenu::kRowHeight * index + DemoMenu::kTop;
  rect.bottom = rect.top + DemoMenu::kRowHeight;
  visible = true;
}

void DemoMenuItem::Draw() {
  if (!visible || text == nullptr) return;
  if (BffFont* font = GetGameBffFont(kLabelFontSlot)) font->DrawText(text, x, y);
  DrawRectOutline(&rect, 1.0f, 0.0f, 0.0f);
}

bool DemoMenuItem::Click(int px, int py) {
  if (!visible || !PointInRect(&rect, px, py)) return false;
  if (handler != nullptr) handler(index);
  return true;
}

namespace DemoMenu {

void Open() {
  state.menuOpen = false;
  for (int i = 0; i < kItemCount; ++i) items[i].Set(kOptions[i].label, ChooseOption);
  LoadSprite(kSprite);
  // The corner hot spot has no picture and is never shown: it takes presses
  // through the main game's click handler (while waiting for credit or for
  // START), which only a hittable hot spot passes.
  SetButtonAlwaysHit(kButtonDemoMenu, true);
  GameLog().Printf("MENU OPEN FUNCTION COMPLETE\n");
}

bool Click(int x, int y) {
  if (!state.menuOpen) {
    if (!IsButtonHit(kButtonDemoMenu, x, y)) return false;
    OnDemoMenuButton(kButtonDemoMenu, x, y);
    return state.menuOpen;
  }
  for (DemoMenuItem& item : items) {
    if (!item.Click(x, y)) continue;
    state.menuOpen = false;
    HideButton(kButtonDemoMenuClose);
    SetAutoplayCount(0);
    SetAutoplay(false);
    return true;
  }
  return false;
}

void Draw() {
  if (!state.menuOpen) return;
  if (GetSprite(kSprite) != nullptr) DrawSpriteAtPos(kSprite);
  for (DemoMenuItem& item : items) item.Draw();
}

bool IsOpen() { return state.menuOpen; }

const DemoMenuItem* GetItem(int i) { return (i >= 0 && i < kItemCount) ? &items[i] : nullptr; }

}  // namespace DemoMenu

void OnDemoMenuButton(int button, int, int) {
  if (!StakeAvailable()) return;
  if (button == kButtonDemoMenu) {
    state.menuOpen = true;
    ShowButton(kButtonDemoMenuClose);
    SetButtonAlwaysHit(kButtonDemoMenuClose, true);
    ClearInsertCreditAnim();
    GameLog().Printf("DEMO OPTION MENU OPENED\n");
  } else if (button == kButtonDemoMenuClose) {
    state.menuOpen = false;
    HideButton(kButtonDemoMenuClose);
    SetButtonAlwaysHit(kButtonDemoMenuClose, false);
    GameLog().Printf("DEMO OPTION MENU CLOSED\n");
  }
}

void ResetDemoMenuForTest() {
  state = {};
  const int32_t start[4] = {14, 11, 7, 0};
  std::copy(std::begin(start), std::end(start), DemoStops);
  DemoCounter = 0;
}
