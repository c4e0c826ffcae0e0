// The information page and the pay-table column: the largest prize and the
// return to player as the shell sets them, the page's closing, the amounts of
// every stake and category, and where both are drawn (read back from the
// frame, with the data set's fonts).
#include "game/InfoPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ShellCore.h"
#include "cabinet/CabinetInterface.h"
#include "engine/BffFont.h"
#include "engine/Log.h"
#include "engine/Sprites.h"
#include "engine/TouchButtons.h"
#include "game/ArtLayout.h"
#include "game/Dashboard.h"
#include "game/GameBitmaps.h"
#include "game/GameOpen.h"
#include "game/MainGame.h"
#include "game/ScreenLamps.h"
#include "game/Stakes.h"
#include "support/DesignWindow.h"
#include "support/GameTestFixture.h"
#include "support/GeneratedData.h"
#include "support/GlTestContext.h"
#include "tests/cabinet/CabinetTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Empty callback given to HWInterface in the place of its shutdown function, so whatever the
// interface calls there has no effect in these tests.
void NoShutdown() {}

// The real cabinet interface on a stand-in shell of its own (any free port).
class InfoValues : public ::testing::Test {
 protected:
  // Order matters here: callbacks, category and button map are set up before the link exists, the
  // shell starts before HWInterface so its port can be read back, and the interface is installed
  // before InfoPage::Open. The ASSERT inside only leaves Open, which is why callers wrap it in
  // ASSERT_NO_FATAL_FAILURE.
  void Open(const std::string& category) {
    RegisterGameCallbacks();  // as start-up does before the link opens
    SetCategoryIndex(0);
    RestoreDefaultButtonMap();
    cabshell::Options options;
    // Port 0 lets the shell take any free port; shell->Port() reports the one it got, and
    // HWInterface connects to that.
    options.port = 0;
    options.category = category;
    shell = std::make_unique<cabshell::Shell>(options);
    ASSERT_TRUE(shell->Start());
    HWInterfaceOptions hwOptions;
    hwOptions.port = shell->Port();
    hw = std::make_unique<HWInterface>("KestrelHop.?", "1.0.08", NoShutdown, hwOptions);
    SetCabinetInterface(hw.get());
    InfoPage::Open();
  }
  // Clears the global interface before destroying hw, so nothing keeps pointing at a freed
  // HWInterface, then stops the shell and puts category and button map back.
  // LargestPrizeFollowsTheCategory also calls this between cases so the next Open builds a fresh
  // shell and link.
  void TearDown() override {
    SetCabinetInterface(nullptr);
    hw.reset();
    if (shell) shell->Stop();
    SetCategoryIndex(0);
    RestoreDefaultButtonMap();
  }

  // Declared first, so it is destroyed after hw and shell.
  cabtest::TempFolder folder;
  std::unique_ptr<cabshell::Shell> shell;
  std::unique_ptr<HWInterface> hw;
};

// Each category gets its own shell and link, and the page is reopened for each, so the top prize
// text reflects only that case's category.
TEST_F(InfoValues, LargestPrizeFollowsTheCategory) {
  const std::pair<const char*, const char*> cases[] = {{"B4", "400"}, {"B3", "500"}, {"C", "100"}};
  for (const auto& c : cases) {
    ASSERT_NO_FATAL_FAILURE(Open(c.first));
    EXPECT_EQ(InfoPage::TopPrizeText(), c.second) << c.first;
    TearDown();
  }
}

// The page reads 80 from the link at open. Each later value set on the shell must show as 85 for
// 85, 90 for 95 and 72 for 60, so the shown figure is held between 72 and 90.
TEST_F(InfoValues, ReturnToPlayerIsShownClampedAsTheShellChangesIt) {
  ASSERT_NO_FATAL_FAILURE(Open("B4"));
  EXPECT_EQ(InfoPage::RtpText(), "80") << "the link's value at open";
  const std::pair<int, const char*> cases[] = {{85, "85"}, {95, "90"}, {60, "72"}};
  for (const auto& c : cases) {
    shell->SetRtp(c.first);
    // The new value arrives over the link, not at the SetRtp call, so the check is repeated by
    // WaitUntil until the text matches.
    EXPECT_TRUE(cabtest::WaitUntil([&] { return InfoPage::RtpText() == c.second; }))
        << "rtp " << c.first << " shows " << InfoPage::RtpText();
  }
}

// The page against a fake cabinet: opening, closing, the game log.
class InfoPageFlow : public GameTestFixture {
 protected:
  // Every test in this fixture starts with the game parts running and the page already opened
  // once.
  void SetUp() override {
    StartGameParts();
    InfoPage::Open();
  }
  void TearDown() override { StopGameParts(); }
  // Tests compare the whole trace file, so the count and order of its lines both matter.
  std::string Log() const { return ReadFileBytes(folder.File("System/TraceOutput.txt")); }
};

// Update returns true once the page is done. Start must hide buttons, and a button shown during
// the run must be hidden again on closing.
TEST_F(InfoPageFlow, ClosesAfterTwentySecondsWithEveryButtonHidden) {
  ShowButton(kButtonStart);
  InfoPage::Start();
  EXPECT_FALSE(IsButtonVisible(kButtonStart));
  EXPECT_EQ(Log(), "INFO PAGE - INIT COMPLETE\n");
  float t = 0;
  // The float steps of 0.1 add up to about 19.9 s with rounding, so the page sees just under
  // twenty seconds; the 0.2 s step after the loop takes it past twenty.
  while (t < 19.9f) {
    ASSERT_FALSE(InfoPage::Update(0.1f)) << "closed early at " << t;
    t += 0.1f;
  }
  ShowButton(kButtonStart);
  EXPECT_TRUE(InfoPage::Update(0.2f));
  EXPECT_FALSE(IsButtonVisible(kButtonStart)) << "hidden again when done";
  EXPECT_TRUE(InfoPage::Update(0.0f)) << "stays closed";
}

// A click only marks the page; the close is reported by the next Update. A second Start must clear
// both the done flag and the elapsed time.
TEST_F(InfoPageFlow, AnyTouchClosesItAndItReopensFresh) {
  InfoPage::Start();
  EXPECT_FALSE(InfoPage::Update(0.016f));
  InfoPage::Click(5, 5);
  EXPECT_TRUE(InfoPage::Update(0.016f));
  InfoPage::Start();
  EXPECT_FALSE(InfoPage::Update(0.016f)) << "a new start clears the done flag and the timer";
}

// HELP from WAIT START calls state 30; the page's closing returns there.
TEST_F(InfoPageFlow, HelpCallsTheStateAndReturnsOnATouch) {
  cabinet.credit = 100;
  GameState.Goto(WAITSTART);
  OnHelpButton(kButtonHelp, 0, 0);
  EXPECT_TRUE(GameState.Is(GS_HELP));
  // The first Update leaves the game in GS_HELP because the page stays open until touched. The
  // click reaches the page through MainGame::OnClick, and the next Update returns to WAITSTART.
  // The expected log gives the order: press, page start, exit.
  MainGame::Update(nullptr, 0.016f, 60.0f);
  EXPECT_TRUE(GameState.Is(GS_HELP));
  MainGame::OnClick(nullptr, 100, 100);  // no windows: window 0 is null too
  MainGame::Update(nullptr, 0.016f, 60.0f);
  EXPECT_TRUE(GameState.Is(WAITSTART));
  EXPECT_EQ(Log(), "HELP PRESSED\nINFO PAGE - INIT COMPLETE\nEXIT FROM HELP SCREENS\n");
}

// --- Pay table ---------------------------------------------------------------

struct PayCase {
  int category;  // 0 C, 1 B4, 2 B3
  int stake;
  std::vector<const char*> rows;  // rows 0.. as far as given
};

class PayTableTexts : public GameTestFixture, public ::testing::WithParamInterface<PayCase> {
 protected:
  void SetUp() override { StartGameParts(); }
  void TearDown() override { StopGameParts(); }
};

// Stake is set on the cabinet and then FindStakeSelection runs, so the game's stake choice matches
// before PayTableDisplay::Open builds the rows. Only the given rows are checked. For category 1
// (B4), row 0 grows with the stake: 100.00 at 25, 150.00 at 50, 250.00 at 100, 400.00 at 200.
TEST_P(PayTableTexts, AmountsOfTheStake) {
  const PayCase& c = GetParam();
  SetCategoryIndex(c.category);
  cabinet.jackpot = c.category == 0 ? 10000 : c.category == 1 ? 40000 : 50000;
  ApplyCategoryDefaults();
  cabinet.StakeSet(c.stake);
  FindStakeSelection();
  PayTableDisplay::Open();
  for (size_t r = 0; r < c.rows.size(); ++r) {
    EXPECT_STREQ(PayTableDisplay::GetRow(static_cast<int>(r)).text, c.rows[r]) << "row " << r;
  }
}

// Joins the byte 0xA3 to the amount by literal concatenation, so P("1.00") is one string; it is
// undefined right after the list.
#define P(x) "\xA3" x
INSTANTIATE_TEST_SUITE_P(
    StakesAndCategories, PayTableTexts,
    ::testing::Values(
        PayCase{1, 25, {P("100.00"), P("60.00"), P("50.00"), P("40.00"), P("35.00"), P("30.00"),
                        P("25.00"), P("20.00"), P("15.00"), P("10.00"), P("8.00"), P("6.00"),
                        P("5.00"), P("4.00"), P("3.00"), P("2.00"), P("1.60"), P("1.00")}},
        PayCase{1, 50, {P("150.00"), P("75.00")}}, PayCase{1, 100, {P("250.00"), P("100.00")}},
        PayCase{1, 200, {P("400.00"), P("200.00")}}, PayCase{2, 25, {P("100.00"), P("60.00")}},
        PayCase{0, 25, {P("100.00"), P("50.00"), P("40.00"), P("30.00"), P("25.00"), P("20.00"),
                        P("15.00"), P("12.00"), P("10.00"), P("8.00"), P("6.00"), P("5.00"),
                        P("4.00"), P("3.00"), P("2.00"), P("1.50"), P("1.00"), P("0.50")}}));
#undef P

// Drawing with the data set's fonts on a 1920 x 1080 frame.
class PagesDrawn : public GameTestFixture {
 protected:
  // The data set is linked before anything loads from it. Without a GL context the test is skipped
  // before any game part starts.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LinkGeneratedData(folder.Path(), {"Graphics"}));
    if (!gl.ok()) GTEST_SKIP() << "no OpenGL context";
    gl.SetupScreenState();
    StartGameParts();
    LoadGameFonts();
    DashboardOpen();
  }
  void TearDown() override {
    DashboardClose();
    FreeGameFonts();
    StopGameParts();
  }

  // The bounding box of every pixel that is not the cleared black.
  struct Box {
    // Starts inverted: the first non-black pixel sets all four edges. right stays -1 only if
    // nothing was found, which is what Empty tests.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int brightest = 0;
    bool Empty() const { return right < 0; }
  };
  // Scans the half-open rectangle [left,right) x [top,bottom) of a 1920-wide RGBA frame, 4 bytes a
  // pixel. A pixel counts when its largest colour channel is above zero; alpha is ignored. The
  // returned edges are inclusive pixel coordinates.
  Box Drawn(int left, int top, int right, int bottom) {
    const std::vector<uint8_t> frame = gl.ReadFrame();
    Box box;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const uint8_t* p = &frame[(static_cast<size_t>(y) * 1920 + x) * 4];
        const int v = std::max({p[0], p[1], p[2]});
        if (v == 0) continue;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
        box.brightest = std::max(box.brightest, v);
      }
    return box;
  }

  GlTestContext gl{1920, 1080};
  DesignWindow window{1920, 1080};
};

// With jackpot 40000 and rtp 85, the prize digits must start within 8 pixels of x 762 and rest on
// y 829, and the rtp digits on x 1382 and y 979, each no wider than its text.
TEST_F(PagesDrawn, InformationPageDigitsSitAtTheirPlaces) {
  BffFont* font = GetDashboardMeterFont();
  ASSERT_NE(font, nullptr);
  ASSERT_NE(font->texture, 0u);
  cabinet.jackpot = 40000;
  cabinet.rtp = 85;
  InfoPage::Open();
  InfoPage::Draw();
  const int h = font->GetHeight();
  const Box prize = Drawn(700, 700, 1000, 900);
  ASSERT_FALSE(prize.Empty());
  EXPECT_GE(prize.left, 762);
  EXPECT_LE(prize.left, 762 + 8) << "the text starts at x 762";
  EXPECT_LE(prize.right, 762 + font->GetTextWidth("400"));
  EXPECT_LE(prize.bottom, 829);
  EXPECT_GE(prize.top, 829 - h);
  const Box rtp = Drawn(1300, 850, 1600, 1050);
  ASSERT_FALSE(rtp.Empty());
  EXPECT_GE(rtp.left, 1382);
  EXPECT_LE(rtp.left, 1382 + 8);
  EXPECT_LE(rtp.right, 1382 + font->GetTextWidth("85"));
  EXPECT_LE(rtp.bottom, 979);
  EXPECT_GE(rtp.top, 979 - h);
  EXPECT_TRUE(Drawn(0, 0, 1920, 700).Empty()) << "nothing else is drawn";

  // The arrow keys' test offsets move both texts.
  gl.SetupScreenState();
  InfoTestOffsetX = 40;
  InfoTestOffsetY = -30;
  InfoPage::Draw();
  InfoTestOffsetX = InfoTestOffsetY = 0;
  const Box moved = Drawn(700, 650, 1000, 900);
  EXPECT_EQ(moved.left, prize.left + 40);
  EXPECT_EQ(moved.top, prize.top - 30);
  // Sum 4.0 means all four colour components are back at 1.
  EXPECT_EQ(font->red + font->green + font->blue + font->alpha, 4.0f) << "white afterwards";
}

// The page's picture holds the labels "TOP PRIZE \xA3" and "RETURN TO PLAYER"
// (gold, no letter below the line): they stand on the line the digits do.
TEST_F(PagesDrawn, InformationPageLabelsShareTheDigitsBaseline) {
  // Draws picture 48 alone and takes the lowest gold pixel (R above 200, G above 150, B below 100)
  // in each label area. goldBottom gives -1 if it finds none. The bitmaps are freed and the frame
  // cleared before the digits are drawn alone, so the two bottoms are measured apart and compared
  // within 2 pixels.
  LoadGameBitmaps();
  ASSERT_NE(GetSprite(48), nullptr);
  DrawSprite(48, 0, 0);
  const std::vector<uint8_t> page = gl.ReadFrame();
  auto goldBottom = [&](int left, int top, int right, int bottom) {
    int lowest = -1;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const uint8_t* p = &page[(static_cast<size_t>(y) * 1920 + x) * 4];
        if (p[0] > 200 && p[1] > 150 && p[2] < 100) lowest = std::max(lowest, y);
      }
    return lowest;
  };
  const int prizeLabel = goldBottom(300, 700, 760, 900);
  const int rtpLabel = goldBottom(800, 900, 1380, 1050);
  FreeGameBitmaps();
  cabinet.jackpot = 40000;
  cabinet.rtp = 85;
  InfoPage::Open();
  gl.SetupScreenState();
  InfoPage::Draw();
  const Box prize = Drawn(760, 700, 1000, 900);
  const Box rtp = Drawn(1380, 850, 1460, 1050);
  ASSERT_FALSE(prize.Empty());
  ASSERT_FALSE(rtp.Empty());
  EXPECT_NEAR(prizeLabel, prize.bottom, 2);
  EXPECT_NEAR(rtpLabel, rtp.bottom, 2);
}

// At stake 50, row r has its baseline at 91 + 54r, for example row 17 at 1009, and its lamp is 57
// - r, lamps 57 down to 40. Its text ends at x 335 for row 0 and x 325 for the others. With no
// lamp lit, every channel stays at or below 0.15 * 255 + 2, which is 40 as an int.
TEST_F(PagesDrawn, PayTableAmountsRightAlignedAndFaintWhileTheirLampsAreUnlit) {
  BffFont* font = GetGameBffFont(11);
  ASSERT_NE(font, nullptr);
  ASSERT_NE(font->texture, 0u);
  cabinet.StakeSet(50);
  FindStakeSelection();
  PayTableDisplay::Open();
  for (int r = 0; r < PayTableDisplay::kRows; ++r) {
    const PayTableDisplay::Row& row = PayTableDisplay::GetRow(r);
    EXPECT_EQ(row.y, 91 + 54 * r) << r;
    EXPECT_EQ(row.x + font->GetTextWidth(row.text), r == 0 ? 335 : 325) << r;
    EXPECT_EQ(PayTableDisplay::RowLamp(r), 57 - r);
  }
  PayTableDisplay::Draw();
  const Box top = Drawn(0, 0, 400, 91 + 2);
  ASSERT_FALSE(top.Empty());
  EXPECT_LE(top.right, 335);
  EXPECT_GE(top.left, 335 - font->GetTextWidth(PayTableDisplay::GetRow(0).text));
  EXPECT_LE(top.brightest, static_cast<int>(0.15f * 255 + 2)) << "unlit lamp: alpha 0.15";
  // Starts at y 957, two pixels below row 16's baseline, so only row 17 (baseline 1009) is
  // measured.
  const Box last = Drawn(0, 91 + 54 * 16 + 2, 400, 1080);
  ASSERT_FALSE(last.Empty());
  EXPECT_LE(last.right, 325);
  EXPECT_LE(last.bottom, 91 + 54 * 17);
  EXPECT_EQ(font->alpha, 1.0f) << "the colour goes back to white";
}

// Lamp 57 on gives alpha 1, lamp 56 at 50 percent gives 0.5, lamp 55 untouched gives 0.15, and
// flashing lamp 40 gives 1 or 0.15 depending on its phase at the check. Each scan covers the 45
// pixels above a row's baseline: 91, 145, 199. Half alpha should come out near 128.
TEST_F(PagesDrawn, PayTableRowsBrightenWithTheirLadderLamps) {
  BffFont* font = GetGameBffFont(11);
  ASSERT_NE(font, nullptr);
  cabinet.StakeSet(50);
  FindStakeSelection();
  PayTableDisplay::Open();
  ResetScreenLampsForTest();
  SetLampOn(57);          // row 0: full alpha
  ScreenLampOn(56);       // row 1: lit at the lamp's own alpha
  SetLampAlphaPercent(56, 50);
  SetLampFlash(40, 2);    // row 17: flashing, lit on its phase
  EXPECT_FLOAT_EQ(PayTableDisplay::RowAlpha(0), 1.0f);
  EXPECT_FLOAT_EQ(PayTableDisplay::RowAlpha(1), 0.5f);
  EXPECT_FLOAT_EQ(PayTableDisplay::RowAlpha(2), 0.15f) << "lamp 55 unlit";
  EXPECT_FLOAT_EQ(PayTableDisplay::RowAlpha(17), IsLampLit(40) ? 1.0f : 0.15f);
  PayTableDisplay::Draw();
  EXPECT_GT(Drawn(0, 91 - 45, 400, 92).brightest, 200) << "row 0 bright";
  const int half = Drawn(0, 145 - 45, 400, 146).brightest;
  EXPECT_GT(half, 100);
  EXPECT_LT(half, 150) << "row 1 at half alpha";
  EXPECT_LE(Drawn(0, 199 - 45, 400, 200).brightest, static_cast<int>(0.15f * 255 + 2)) << "row 2 faint";
  // Lamps are cleared again so the lit and flashing ones do not carry into later tests.
  ResetScreenLampsForTest();
}

// Each amount of the pay table is drawn over the cash ladder rung its row
// follows, right-aligned on its place: at every stake of every category the
// amount stays on its rung, its left end clear of the rung's symbols (or the
// JACKPOT label), and no other picture of the top screen reaches into it.
TEST_F(PagesDrawn, PayTableAmountsClearTheirRungsPictures) {
  // First pass: at every stake of all three categories, each row must end exactly at its anchorX,
  // and its widest text is kept. Second pass uses the rows left by the last Open. For each row,
  // the rung sprite drawn alone must have its rightmost near-white pixel (all channels above 200)
  // left of the widest amount's start. Then all the other top-screen sprite lamps, drawn together,
  // must leave the box from that start to the anchor, one font height above anchorY, empty.
  BffFont* font = GetGameBffFont(11);
  ASSERT_NE(font, nullptr);
  // The widest amount of each row as the game lays it out.
  int widest[PayTableDisplay::kRows] = {};
  for (int category = 0; category < 3; ++category) {
    SetCategoryIndex(category);
    cabinet.jackpot = category == 0 ? 10000 : category == 1 ? 40000 : 50000;
    ApplyCategoryDefaults();
    for (int s = 0; s < GetStakeCount(); ++s) {
      cabinet.StakeSet(GetStakeList()[s]);
      FindStakeSelection();
      PayTableDisplay::Open();
      for (int r = 0; r < PayTableDisplay::kRows; ++r) {
        const PayTableDisplay::Row& row = PayTableDisplay::GetRow(r);
        ASSERT_EQ(static_cast<float>(row.x + font->GetTextWidth(row.text)), row.anchorX) << r;
        widest[r] = std::max(widest[r], font->GetTextWidth(row.text));
      }
    }
  }
  LoadGameBitmaps();
  for (int r = 0; r < PayTableDisplay::kRows; ++r) {
    const PayTableDisplay::Row& row = PayTableDisplay::GetRow(r);
    const ScreenLamp& rung = ScreenLampAt(FindScreenLamp(static_cast<uint16_t>(PayTableDisplay::RowLamp(r))));
    ASSERT_EQ(rung.screen, 1) << r;
    ASSERT_NE(GetSprite(rung.onSprite), nullptr) << r;
    // left is where the widest amount of this row would begin, so the checks cover every stake and
    // category.
    const int anchor = static_cast<int>(row.anchorX), left = anchor - widest[r];
    EXPECT_LE(anchor, rung.x + GetSpriteWidth(rung.onSprite)) << "row " << r << " runs off its rung";

    // The symbols' discs and the JACKPOT label: the white of the rung.
    gl.SetupScreenState();
    DrawSprite(rung.onSprite, rung.x, rung.y);
    const std::vector<uint8_t> frame = gl.ReadFrame();
    int whiteRight = -1;
    for (int y = rung.y; y < rung.y + GetSpriteHeight(rung.onSprite); ++y)
      for (int x = rung.x; x < rung.x + GetSpriteWidth(rung.onSprite); ++x) {
        const uint8_t* p = &frame[(static_cast<size_t>(y) * 1920 + x) * 4];
        if (std::min({p[0], p[1], p[2]}) > 200) whiteRight = std::max(whiteRight, x);
      }
    ASSERT_GE(whiteRight, 0) << "row " << r << ": no symbols drawn";
    EXPECT_LT(whiteRight, left) << "row " << r << ": the amount starts over the rung's symbols";

    // Every other sprite lamp of the top screen stays out of the amount.
    gl.SetupScreenState();
    for (int i = 1; i < kScreenLampCount; ++i) {
      const ScreenLamp& other = ScreenLampAt(i);
      if (other.screen == 1 && other.id != rung.id && other.onSprite >= 0) {
        DrawSprite(other.onSprite, other.x, other.y);
      }
    }
    const Box over = Drawn(left, static_cast<int>(row.anchorY) - font->GetHeight(), anchor,
                           static_cast<int>(row.anchorY));
    EXPECT_TRUE(over.Empty()) << "row " << r << ": a picture at (" << over.left << ", " << over.top
                              << ") reaches into the amount";
  }
  FreeGameBitmaps();
}

// The first line comes from DashboardOpen in SetUp; Open must write its reset line before its done
// line.
TEST_F(PagesDrawn, OpenLogsTheResetBeforeItIsDone) {
  PayTableDisplay::Open();
  EXPECT_EQ(ReadFileBytes(folder.File("System/TraceOutput.txt")),
            "DASHBOARD OPEN COMPLETE\nPAYTABLE RESET\nPAYTABLE OPEN DONE\n");
}

}  // namespace
