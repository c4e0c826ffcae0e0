// The demo option menu in-process: the corner and CLOSE hot spots, the items'
// places, clicks inside and outside them, and each option's stops and
// settings, with a demo cabinet and with a real one (where no credit or
// feature progress may come from the menu).
#include "game/DemoMenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/BffFont.h"
#include "engine/Engine.h"
#include "engine/FastMode.h"
#include "engine/Log.h"
#include "engine/Screens.h"
#include "engine/Sprites.h"
#include "engine/TouchButtons.h"
#include "game/Dashboard.h"
#include "game/GameOpen.h"
#include "game/Holds.h"
#include "game/LampGroups.h"
#include "game/MainGame.h"
#include "game/ScreenLamps.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"
#include "game/FeatureState.h"
#include "platform/Window.h"
#include "support/DesignWindow.h"
#include "support/GameTestFixture.h"
#include "support/GeneratedData.h"
#include "support/GlTestContext.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCornerX = 1870, kCornerY = 40;
int RowMiddle(int row) { return 150 + 60 * row + 30; }

class DemoMenuTest : public GameTestFixture {
 protected:
  void SetUp() override {
    StartGameParts();
    ResetScreenLampsForTest();
    // The menu picture's place as the sprite sheet gives it.
    LoadSpriteList(nullptr, 0, 439);
    CreateSprite(DemoMenu::kSprite, 1, 775, 1080, 1145, 0, 0, 0, 1.0f, 1.0f);
    DemoMenu::Open();
    cabinet.credit = 500;
    GameState.Goto(WAITSTART);
    TrailPosition = 0;
    TrailHeld = false;
    HeartsCount = 0;
  }
  void TearDown() override {
    ResetScreenLampsForTest();
    FreeAllSprites();
    SetButtonAlwaysHit(kButtonDemoMenu, false);
    SetButtonAlwaysHit(kButtonDemoMenuClose, false);
    StopGameParts();
  }
  std::string Log() const { return ReadFileBytes(folder.File("System/TraceOutput.txt")); }
  // The menu opened from its corner, the way a touch reaches it.
  void OpenMenu() {
    MainGame::OnClick(nullptr, kCornerX, kCornerY);
    ASSERT_TRUE(DemoMenu::IsOpen()) << Log();
  }

  DesignWindow window{1920, 1080};
};

TEST_F(DemoMenuTest, ItemsLieInRowsBesideThePicture) {
  for (int i = 0; i < DemoMenu::kItemCount; ++i) {
    const DemoMenuItem* item = DemoMenu::GetItem(i);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->visible);
    EXPECT_EQ(item->index, i);
    EXPECT_EQ(item->rect.left, 1167) << i;
    EXPECT_EQ(item->rect.right, 1792) << i;
    EXPECT_EQ(item->rect.top, 150 + 60 * i) << i;
    EXPECT_EQ(item->rect.bottom, 210 + 60 * i) << i;
  }
  EXPECT_EQ(DemoMenu::GetItem(9), nullptr);
  EXPECT_STREQ(DemoMenu::GetItem(0)->text, "REEL WIN");
  EXPECT_STREQ(DemoMenu::GetItem(8)->text, "KESTREL HOP FEAT");
  EXPECT_EQ(Log(), "MENU OPEN FUNCTION COMPLETE\n");
}

TEST_F(DemoMenuTest, CornerOpensAndCloseShuts) {
  OpenMenu();
  EXPECT_TRUE(IsButtonVisible(kButtonDemoMenuClose));
  EXPECT_FALSE(IsInsertCreditAnimShowing());
  // CLOSE is hittable while hidden from the lamp's point of view.
  EXPECT_TRUE(IsButtonHit(kButtonDemoMenuClose, 1383 + 100, 774 + 30));
  OnDemoMenuButton(kButtonDemoMenuClose, 1383 + 100, 774 + 30);
  EXPECT_FALSE(DemoMenu::IsOpen());
  EXPECT_FALSE(IsButtonVisible(kButtonDemoMenuClose));
  EXPECT_FALSE(IsButtonHit(kButtonDemoMenuClose, 1383 + 100, 774 + 30));
  EXPECT_EQ(Log(), "MENU OPEN FUNCTION COMPLETE\nDEMO OPTION MENU OPENED\nDEMO OPTION MENU CLOSED\n");
  EXPECT_TRUE(GameState.Is(WAITSTART));
}

// A touch reaches the game through the engine's window procedure: the
// corner, a hidden hot spot, falls through to the game's click handler; the
// lit CLOSE hot spot goes to its row's handler, the game's.
TEST_F(DemoMenuTest, TouchesReachTheMenuThroughTheWindowProcedure) {
  auto touch = [](int x, int y) {
    EngineWndProc(GetScreenWindow(0), WM_LBUTTONDOWN, 0, MakePointParam(x, y));
    EngineWndProc(GetScreenWindow(0), WM_LBUTTONUP, 0, MakePointParam(x, y));
  };
  touch(kCornerX, kCornerY);
  ASSERT_TRUE(DemoMenu::IsOpen()) << Log();
  touch(1383 + 100, 774 + 30);
  EXPECT_FALSE(DemoMenu::IsOpen());
  EXPECT_EQ(Log(), "MENU OPEN FUNCTION COMPLETE\nDEMO OPTION MENU OPENED\nDEMO OPTION MENU CLOSED\n");
}

TEST_F(DemoMenuTest, CornerDoesNothingWithoutAStake) {
  cabinet.credit = 40;  // below the 50p stake
  MainGame::OnClick(nullptr, kCornerX, kCornerY);
  EXPECT_FALSE(DemoMenu::IsOpen());
  OnDemoMenuButton(kButtonDemoMenu, kCornerX, kCornerY);
  EXPECT_FALSE(DemoMenu::IsOpen());
  EXPECT_FALSE(IsButtonVisible(kButtonDemoMenuClose));
  EXPECT_EQ(Log(), "MENU OPEN FUNCTION COMPLETE\n");
}

TEST_F(DemoMenuTest, ClicksOutsideTheItemsLeaveTheMenuOpen) {
  OpenMenu();
  const std::pair<int, int> outside[] = {
      {1166, RowMiddle(0)}, {1793, RowMiddle(4)}, {1500, 149}, {1500, 691}, {300, 300}, {kCornerX, kCornerY}};
  for (const auto& p : outside) {
    EXPECT_FALSE(DemoMenu::Click(p.first, p.second)) << p.first << "," << p.second;
    EXPECT_TRUE(DemoMenu::IsOpen());
  }
  EXPECT_TRUE(GameState.Is(WAITSTART));
  // Edges belong to the item.
  EXPECT_TRUE(DemoMenu::Click(1792, 690));
  EXPECT_FALSE(DemoMenu::IsOpen());
}

TEST_F(DemoMenuTest, ClosedMenuTakesNoItemClicks) {
  EXPECT_FALSE(DemoMenu::Click(1500, RowMiddle(0)));
  EXPECT_TRUE(GameState.Is(WAITSTART));
}

struct OptionCase {
  const char* log;
  int32_t stops[4];
  int16_t trail;       // TrailPosition afterwards (demo play), -1 untouched
  int trailHeld;       // -1 untouched
  bool hearts;         // hearts count set to 3
  int trailLamps;      // trail lamps 25-35 lit from the bottom; all 11 untouched
};

const OptionCase kOptionCases[DemoMenu::kItemCount] = {
    {"REEL WIN DEMO OPTION\n", {0, 8, 0, 0}, -1, -1, false, 11},
    {"BOARD GAME DEMO OPTION\n", {3, 4, 3, 13}, 0, 0, false, 0},
    {"SUPER BOARD GAME DEMO OPTION\n", {3, 4, 3, 13}, 2, 1, false, 2},
    {"TRAIL BONUS DEMO OPTION\n", {10, 6, 3, 13}, 0, -1, false, 0},
    {"SMALL WIN DEMO OPTION\n", {0, 8, 0, 2}, -1, -1, false, 11},
    {"BIG WIN DEMO OPTION\n", {15, 15, 15, 15}, -1, -1, false, 11},
    {"BIG REEL WIN DEMO OPTION\n", {11, 10, 12, 9}, -1, -1, false, 11},
    {"JP REEL WIN DEMO OPTION\n", {15, 15, 15, 15}, -1, -1, false, 11},
    {"KESTREL HOP FEATURE OPTION\n", {0, 0, 1, 4}, 0, -1, true, 11},
};

// The trail lamps lit, as a count from the bottom (-1 when not a run).
int TrailLampsLit() {
  int lit = 0;
  while (lit < 11 && IsLampLit(static_cast<uint16_t>(25 + lit))) ++lit;
  for (int id = 25 + lit; id <= 35; ++id) {
    if (IsLampLit(static_cast<uint16_t>(id))) return -1;
  }
  return lit;
}

TEST_F(DemoMenuTest, EachOptionPreparesItsStopsAndStartsAGameInDemoPlay) {
  cabinet.demo = true;
  for (int i = 0; i < DemoMenu::kItemCount; ++i) {
    const OptionCase& c = kOptionCases[i];
    GameState.Goto(WAITSTART);
    TrailPosition = 7;
    TrailHeld = i == 1;  // BOARD GAME clears it, SUPER BOARD GAME sets it
    HeartsCount = 1;
    LampGroup::On(TrailLamps, -1);
    DemoCounter = 0;
    SetAutoplay(true);
    SetAutoplayCount(10);
    GameLog().ResetRun();
    ASSERT_NO_FATAL_FAILURE(OpenMenu());
    MainGame::OnClick(nullptr, 1400, RowMiddle(i));
    EXPECT_FALSE(DemoMenu::IsOpen()) << i;
    EXPECT_FALSE(IsButtonVisible(kButtonDemoMenuClose));
    for (int reel = 0; reel < 4; ++reel) EXPECT_EQ(DemoStops[reel], c.stops[reel]) << i << " reel " << reel;
    EXPECT_EQ(DemoCounter, 1) << i;
    EXPECT_TRUE(GameState.Is(GS_TAKE_CREDIT)) << i;
    EXPECT_FALSE(IsAutoplay()) << i;
    EXPECT_EQ(GetAutoplayCount(), 0) << i;
    EXPECT_EQ(TrailPosition, c.trail < 0 ? 7 : c.trail) << i;
    if (c.trailHeld >= 0) {
      EXPECT_EQ(TrailHeld, c.trailHeld == 1) << i;
    }
    EXPECT_EQ(HeartsCount, c.hearts ? 3 : 1) << i;
    EXPECT_EQ(TrailLampsLit(), c.trailLamps) << i;
    EXPECT_EQ(Log(), std::string("DEMO OPTION MENU OPENED\n") + c.log) << i;
  }
  EXPECT_TRUE(cabinet.creditAdds.empty()) << "a stake was available each time";
}

TEST_F(DemoMenuTest, DemoPlayAddsAStakeWhenTheCreditIsShort) {
  cabinet.demo = true;
  OpenMenu();
  cabinet.credit = 30;  // spent meanwhile
  DemoMenu::Click(1400, RowMiddle(4));
  EXPECT_EQ(cabinet.creditAdds, std::vector<int>{50});
  EXPECT_TRUE(GameState.Is(GS_TAKE_CREDIT));
}

// The prepared stops are band targets: the win line shows the stop after
// each, and those lines pay as the options promise (50p stake).
TEST_F(DemoMenuTest, PreparedStopsPayWhatTheOptionsPromise) {
  cabinet.demo = true;
  ApplyStake(1);
  const struct {
    int option;
    uint16_t line[4];
    int win;
  } cases[] = {
      {0, {1, 9, 1, 1}, 1500},      // REEL WIN: four cherries
      {4, {1, 9, 1, 3}, 100},       // SMALL WIN: three cherries
      {5, {0, 0, 0, 0}, MaxWin},    // BIG WIN: four cash
      {6, {12, 11, 13, 10}, 7500},  // BIG REEL WIN: four sevens
      {7, {0, 0, 0, 0}, MaxWin},    // JACKPOT WIN shares BIG WIN's stops
  };
  for (const auto& c : cases) {
    GameState.Goto(WAITSTART);
    OpenMenu();
    DemoMenu::Click(1400, RowMiddle(c.option));
    uint16_t stops[5] = {};
    for (int reel = 0; reel < 4; ++reel) {
      stops[reel] = static_cast<uint16_t>((DemoStops[reel] + 1) % kBandStops);
      EXPECT_EQ(stops[reel], c.line[reel]) << c.option << " reel " << reel;
    }
    EvaluateWin(stops);
    EXPECT_EQ(WinValue, c.win) << "option " << c.option;
  }
}

// The trace channel (a file here) names each option, and TRAIL BONUS the win
// line it prepares with the trail marks that move the trail to its bonus.
TEST_F(DemoMenuTest, TraceNamesTheOptionAndTrailBonusItsWinLine) {
  TraceFlags = 0x01;
  OpenMenu();
  DemoMenu::Click(1400, RowMiddle(3));
  GameState.Goto(WAITSTART);
  OpenMenu();
  DemoMenu::Click(1400, RowMiddle(7));
  TraceFlags = 0;
  EXPECT_EQ(ReadFileBytes("Trace.txt"),
            "TRAIL BONUS\n[11]ORANGE(-)\t[7]ORANGE(-)\t[4] BAR  (2)\t[14]LEMON (2)\t\nJP REEL WIN\n");
}

// A real cabinet: the option keeps its stops (used only in demo play) and
// starts an ordinary game, but adds no credit and changes no feature state.
TEST_F(DemoMenuTest, OutsideDemoPlayAnOptionOnlyStartsAGame) {
  for (int i : {2, 3, 8}) {
    GameState.Goto(WAITSTART);
    LampGroup::On(TrailLamps, -1);
    TrailPosition = 5;
    TrailHeld = false;
    HeartsCount = 1;
    OpenMenu();
    DemoMenu::Click(1400, RowMiddle(i));
    EXPECT_TRUE(GameState.Is(GS_TAKE_CREDIT)) << i;
    EXPECT_EQ(TrailPosition, 5) << i;
    EXPECT_FALSE(TrailHeld) << i;
    EXPECT_EQ(HeartsCount, 1) << i;
    EXPECT_EQ(TrailLampsLit(), 11) << i;
  }
  // No stake: nothing is played and no credit appears.
  GameState.Goto(WAITSTART);
  OpenMenu();
  cabinet.credit = 30;
  GameLog().ResetRun();
  DemoMenu::Click(1400, RowMiddle(0));
  EXPECT_TRUE(cabinet.creditAdds.empty());
  EXPECT_EQ(cabinet.credit, 30);
  EXPECT_TRUE(GameState.Is(WAITSTART));
  EXPECT_EQ(Log(), "REEL WIN DEMO OPTION\n");
}

// An option chosen while a reel is held: in demo play the prepared stops
// land on every reel, so the holds and their lamps are cleared first; on a
// real cabinet the option starts an ordinary game, which keeps the reel
// held. Either way the HOLD lamps say what the reels will do.
TEST_F(DemoMenuTest, AnOptionChosenWithAReelHeldLeavesLampsAndReelsAgreeing) {
  for (bool demo : {true, false}) {
    SCOPED_TRACE(demo ? "demo play" : "real cabinet");
    cabinet.demo = demo;
    GameState.Goto(WAITSTART);
    HoldsOffered = true;
    SetSavedHoldOfferForTest(true);
    HoldLamps(true);
    OnHoldButton(kButtonHold1 + 1, 0, 0);
    ASSERT_EQ(HoldFlags[1], 1);
    OpenMenu();
    DemoMenu::Click(1400, RowMiddle(0));
    ASSERT_TRUE(GameState.Is(GS_TAKE_CREDIT));
    EXPECT_EQ(HoldFlags[1], demo ? 0 : 1);
    EXPECT_EQ(HoldButtonMask(), demo ? 0 : 2);
    EXPECT_EQ(IsButtonLampOn(kButtonHold1 + 1), !demo);
    EXPECT_EQ(ButtonTable[kButtonHold1 + 1].lampState, demo ? kLampOff : kLampOn);
    EXPECT_EQ(IsButtonLampOn(kButtonCollect), !demo) << "CANCEL";
    ClearHolds();
  }
}

// Drawn with the data set's Arial font: the labels centred in their rows and
// one-pixel red outlines round the rows.
class DemoMenuDrawn : public DemoMenuTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LinkGeneratedData(folder.Path(), {"Graphics"}));
    if (!gl.ok()) GTEST_SKIP() << "no OpenGL context";
    gl.SetupScreenState();
    DemoMenuTest::SetUp();
    LoadGameFonts();
    DemoMenu::Open();
  }
  void TearDown() override {
    FreeGameFonts();
    DemoMenuTest::TearDown();
  }
  GlTestContext gl{1920, 1080};
};

TEST_F(DemoMenuDrawn, LabelsCentredInRedOutlinedRows) {
  BffFont* arial = GetGameBffFont(5);
  ASSERT_NE(arial, nullptr);
  ASSERT_NE(arial->texture, 0u);
  for (int i = 0; i < DemoMenu::kItemCount; ++i) {
    const DemoMenuItem* item = DemoMenu::GetItem(i);
    EXPECT_EQ(item->x, (625 - arial->GetTextWidth(item->text)) / 2 + 1167) << i;
    EXPECT_EQ(item->y, 60 * i + 210 - arial->GetHeight() / 2) << i;
  }
  DemoMenu::Draw();
  EXPECT_EQ(gl.PixelAt(1400, 150) >> 8, 0u) << "closed: nothing drawn";
  OpenMenu();
  DemoMenu::Draw();
  // A one-pixel line on a pixel edge may land on either side of it.
  auto redNear = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if ((gl.PixelAt(x + dx, y + dy) >> 8) == 0xFF0000u) return true;
    return false;
  };
  EXPECT_TRUE(redNear(1400, 150)) << "top edge of row 0";
  EXPECT_TRUE(redNear(1167, 400)) << "left edge";
  EXPECT_TRUE(redNear(1792, 400)) << "right edge";
  EXPECT_TRUE(redNear(1400, 690)) << "bottom edge of row 8";
  EXPECT_FALSE(redNear(1400, 700)) << "nothing below the last row";
  // Some label pixels inside row 0, none in the row's left margin.
  bool label = false;
  const DemoMenuItem* reelWin = DemoMenu::GetItem(0);
  for (int x = reelWin->x; x < reelWin->x + arial->GetTextWidth("REEL WIN") && !label; ++x)
    for (int y = reelWin->y - arial->GetHeight(); y < reelWin->y && !label; ++y)
      label = (gl.PixelAt(x, y) >> 8) != 0 && (gl.PixelAt(x, y) >> 8) != 0xFF0000u;
  EXPECT_TRUE(label);
  for (int x = 1169; x < reelWin->x - 2; ++x) EXPECT_EQ(gl.PixelAt(x, RowMiddle(0)) >> 8, 0u) << x;
}

}  // namespace
