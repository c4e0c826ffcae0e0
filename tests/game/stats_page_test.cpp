// The statistics page: its lines for known meter values, as text and where
// they go, including the infinities and not-a-numbers of meters that are 0,
// and the page drawn with the main game's Arial font.
#include "game/StatsPage.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/BffFont.h"
#include "engine/Meters.h"
#include "game/MainGame.h"
#include "support/DesignWindow.h"
#include "support/GameTestFixture.h"
#include "support/GeneratedData.h"
#include "support/GlTestContext.h"

namespace fs = std::filesystem;

namespace {

using StatsPage::Line;

// A meter bank held in memory only: nothing is read or saved.
struct MemoryMeters : MeterBank {
  // The trailing () value-initialises the array, so every meter a test does not Set reads 0. That
  // is why the divisor-based figures of the first test come out as inf or -nan.
  MemoryMeters() : MeterBank(kMeterCount) { values = new int64_t[kMeterCount](); }
  // Frees only the array this constructor allocated.
  ~MemoryMeters() {
    delete[] values;
    values = nullptr;
  }
};

// Renders each line as "x,y text" plus a newline. One EXPECT_EQ on two of these strings then shows
// every text and position of a mismatching page in a single diff. Order counts, so the expected
// list must follow the page's own order.
std::string Describe(const std::vector<Line>& lines) {
  std::string out;
  for (const Line& l : lines) out += std::to_string(l.x) + "," + std::to_string(l.y) + " " + l.text + "\n";
  return out;
}

// A finished simulation of 100000 games at 100p with nothing but the meters
// the game writes: every other divisor is 0.
TEST(StatsPageLines, SimulationWithOnlyTheGameMeters) {
  // Only the three meters below are nonzero; every other meter the page divides by stays 0.
  MemoryMeters meters;
  meters.Set(meter::kGamesPlayed, 100000);
  meters.Set(meter::kMoneyIn, 10000000);
  meters.Set(meter::kMoneyOut, 7995000);
  // The second argument is the stake, 100p here. The RTP is 7995000 / 10000000 = 0.7995, shown as
  // a percentage, 79.95.
  const std::vector<Line> lines = StatsPage::Lines(meters, 100);
  std::vector<Line> expected = {
      {20, 50, "OVERALL RTP = 79.95"},
      {380, 50, "NUMBER OF GAMES = 100000"},
      {740, 50, "CASH IN - 10000000"},
      {1100, 50, "CASH OUT - 7995000"},
      {20, 75, "HIT FREQUENCY = 1 IN inf"},
      {20, 125, "FEATURE FREQUENCY = 1 IN inf"},
      {380, 125, "3 SCATTTER FREQUENCY = 1 IN inf"},
      {380, 150, "3 SCATTTER WINS = 0.00"},
      {20, 175, "FEATURE AVERAGE = -nan"},
      {380, 175, "FEATURE AVERAGE (X STAKE) = -nan"},
      {740, 175, "FEATURE RTP = 0.00"},
  };
  // Ten win-range rows 25 apart: r = 0 sits at y 275 and r = 9 at y 500. Each row has four texts
  // at x 20, 450, 910 and 1370.
  for (int r = 0; r < 10; ++r) {
    const int y = 275 + 25 * r;
    static const char* const kRanges[10] = {
        "1   (0X TO 1X)",   "2   (1X TO 2X)",   "3   (2X TO 3X)",   "4   (3X TO 5X)",
        "5   (5X TO 10X)",  "6   (10X TO 20X)", "7   (20X TO 30X)", "8   (30X TO 50X)",
        "9   (50X TO 99X)", "10   (100X TO 10000X)"};
    const std::string range = kRanges[r];
    expected.push_back({20, y, std::string("WIN RANGE ") + range + "   =   0.00%"});
    // A nonzero count over a zero divisor gives inf.
    expected.push_back({450, y, std::string("WIN RANGE ") + range + "   =  1 IN inf"});
    expected.push_back({910, y, std::string("FEATURE RANGE ") + range + "   =   0.00%"});
    // The feature-range frequency reads -nan rather than inf, so here its numerator is 0 as well
    // as its divisor. The next test shows that numerator to be the feature games.
    expected.push_back({1370, y, std::string("FEATURE RANGE ") + range + "   =  1 IN -nan"});
  }
  // Three reel-set rows at y 550, 575 and 600.
  for (int s = 0; s < 3; ++s) {
    expected.push_back({20, 550 + 25 * s, "REEL SET " + std::to_string(s) + " WIN VALUE = 0, WHICH IS 0.00%"});
  }
  // y 650 is left out: the MAX WIN line is absent while the max-win meter is 0.
  expected.push_back({20, 625, "BASE GAME WIN VALUE = 0, WHICH IS 0.00%"});
  // The total-wins figure is the money-out meter.
  expected.push_back({20, 700, "TOTAL WINS METER = 7995000"});
  expected.push_back({20, 725, "FEATURE WINS METER = 0"});
  EXPECT_EQ(Describe(lines), Describe(expected));
  // Lines also records the RTP as a ratio, 0.7995, not the percentage shown on the page.
  EXPECT_FLOAT_EQ(LastStatsRtp(), 0.7995f);
}

// Every meter the page reads holds a value: each figure of the page.
TEST(StatsPageLines, KnownMeterValues) {
  MemoryMeters meters;
  meters.Set(meter::kGamesPlayed, 100000);
  meters.Set(meter::kMoneyIn, 10000000);
  // The line texts for CASH OUT and TOTAL WINS METER must keep all ten digits.
  meters.Set(meter::kMoneyOut, 5000000000LL);  // beyond 32 bits
  meters.Set(meter::kWinningGames, 25000);
  meters.Set(meter::kBaseGameWin, 4000000);
  meters.Set(meter::kReelSetWinBase + 0, 3000000);
  meters.Set(meter::kReelSetWinBase + 2, 250000);
  meters.Set(meter::kScatterWinValue, 12345);
  meters.Set(meter::kScatterCount, 50);
  meters.Set(meter::kMaxWinSeen, 5000);
  meters.Set(meter::kWinRangeValueBase + 2, 1000000);
  meters.Set(meter::kWinRangeCountBase + 2, 4000);
  meters.Set(meter::kFeatureRangeValueBase + 9, 100000);
  meters.Set(meter::kFeatureRangeCountBase + 9, 10);
  meters.Set(meter::kFeatureGames, 1000);
  meters.Set(meter::kFeatureWinValue, 500000);
  const std::vector<Line> lines = StatsPage::Lines(meters, 100);
  auto at = [&](int x, int y) -> std::string {
    for (const Line& l : lines)
      if (l.x == x && l.y == y) return l.text;
    return "(none at " + std::to_string(x) + "," + std::to_string(y) + ")";
  };
  // 5000000000 / 10000000 = 500, shown as a percentage.
  EXPECT_EQ(at(20, 50), "OVERALL RTP = 50000.00");
  EXPECT_EQ(at(1100, 50), "CASH OUT - 5000000000");
  // 100000 games over 25000 winning games = 4.
  EXPECT_EQ(at(20, 75), "HIT FREQUENCY = 1 IN 4.00");
  // 100000 games over 1000 feature games = 100. The scatter figure below is 100000 / 50 = 2000.
  EXPECT_EQ(at(20, 125), "FEATURE FREQUENCY = 1 IN 100.00");
  EXPECT_EQ(at(380, 125), "3 SCATTTER FREQUENCY = 1 IN 2000.00");
  // 12345 is shown divided by 100.
  EXPECT_EQ(at(380, 150), "3 SCATTTER WINS = 123.45");
  // 500000 / 1000 feature games = 500, which is 500 / 100 stake = 5 stakes. The feature RTP is
  // 500000 / 10000000 = 5%.
  EXPECT_EQ(at(20, 175), "FEATURE AVERAGE = 500.00");
  EXPECT_EQ(at(380, 175), "FEATURE AVERAGE (X STAKE) = 5.00");
  EXPECT_EQ(at(740, 175), "FEATURE RTP = 5.00");
  // Win range 3 (index 2): 1000000 / 10000000 = 10%, and 100000 games / 4000 = 25.
  EXPECT_EQ(at(20, 325), "WIN RANGE 3   (2X TO 3X)   =   10.00%");
  EXPECT_EQ(at(450, 325), "WIN RANGE 3   (2X TO 3X)   =  1 IN 25.00");
  // Feature range 10 (index 9): 100000 / 10000000 = 1%. Its frequency is 1000 feature games / 10 =
  // 100, not games played / 10.
  EXPECT_EQ(at(910, 500), "FEATURE RANGE 10   (100X TO 10000X)   =   1.00%");
  EXPECT_EQ(at(1370, 500), "FEATURE RANGE 10   (100X TO 10000X)   =  1 IN 100.00");
  // 3000000 / 10000000 = 30%. Reel set 2 below gives 2.5% and the base game 40%.
  EXPECT_EQ(at(20, 550), "REEL SET 0 WIN VALUE = 3000000, WHICH IS 30.00%");
  EXPECT_EQ(at(20, 600), "REEL SET 2 WIN VALUE = 250000, WHICH IS 2.50%");
  EXPECT_EQ(at(20, 625), "BASE GAME WIN VALUE = 4000000, WHICH IS 40.00%");
  // 5000 / 100 stake = 50 stakes.
  EXPECT_EQ(at(20, 650), "MAX WIN = 50.00 X STAKE");
  EXPECT_EQ(at(20, 700), "TOTAL WINS METER = 5000000000");
  EXPECT_EQ(at(20, 725), "FEATURE WINS METER = 500000");
  // The 57 lines of the first test plus MAX WIN, which a nonzero max-win meter adds.
  EXPECT_EQ(lines.size(), 58u);
}

// With every meter 0 the RTP is 0/0. The page prints it as -nan, and the recorded ratio is a NaN
// too.
TEST(StatsPageLines, EmptyMetersGiveNotANumberForTheReturn) {
  MemoryMeters meters;
  const std::vector<Line> lines = StatsPage::Lines(meters, 50);
  // Stops here, so the indexing below never runs on an empty result.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].text, "OVERALL RTP = -nan");
  EXPECT_TRUE(std::isnan(LastStatsRtp()));
  EXPECT_EQ(lines[1].text, "NUMBER OF GAMES = 0");
}

// The page drawn in the main game's Arial font, white, on the bottom screen.
class StatsPageDrawn : public GameTestFixture {
 protected:
  // Data is linked before the GL check, and the screen state is set before the game parts start.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LinkGeneratedData(folder.Path()));
    if (!gl.ok()) GTEST_SKIP() << "no OpenGL context";
    gl.SetupScreenState();
    StartGameParts();
  }
  // Undoes StartGameParts.
  void TearDown() override { StopGameParts(); }

  // Context and design window are both 1920x1080, so page coordinates are frame pixels.
  GlTestContext gl{1920, 1080};
  DesignWindow window{1920, 1080};
};

TEST_F(StatsPageDrawn, LinesAreDrawnFromTheirLeftEnds) {
  // Called before MainGame::Open, when no font is loaded: it must draw nothing and not crash.
  StatsPage::Draw();  // before open: no font, nothing drawn, no crash
  MainGame::Open();
  BffFont* arial = GetMainGameFont(StatsPage::kFontSlot);
  ASSERT_NE(arial, nullptr);
  ASSERT_NE(arial->texture, 0u);
  // Only money in and out are set; the max-win meter stays 0.
  GameMeters().Set(meter::kMoneyIn, 100);
  GameMeters().Set(meter::kMoneyOut, 80);
  // Resets the screen before the drawing that ReadFrame reads back.
  gl.SetupScreenState();
  StatsPage::Draw();
  // RGBA, four bytes per pixel, row y at offset y * 1920.
  const std::vector<uint8_t> frame = gl.ReadFrame();
  // Half-open rectangle [left,right) x [top,bottom). It is true at the first pixel whose three
  // channels all exceed 200, i.e. white text.
  auto drawnIn = [&](int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const uint8_t* p = &frame[(static_cast<size_t>(y) * 1920 + x) * 4];
        if (p[0] > 200 && p[1] > 200 && p[2] > 200) return true;
      }
    return false;
  };
  // A line's y is taken as the text's lower edge, so its glyphs fill rows from y - h to y.
  const int h = arial->GetHeight();
  EXPECT_TRUE(drawnIn(20, 50 - h, 360, 51)) << "OVERALL RTP";
  EXPECT_TRUE(drawnIn(20, 725 - h, 400, 726)) << "FEATURE WINS METER";
  EXPECT_FALSE(drawnIn(0, 0, 1920, 50 - h)) << "nothing above the first line";
  // Columns 0 to 18 only: all text starts at x 20 or further right.
  EXPECT_FALSE(drawnIn(0, 0, 19, 1080)) << "nothing left of x 20";
  EXPECT_FALSE(drawnIn(20, 650 - h + 4, 400, 651)) << "no MAX WIN while meter 717 is 0";
  MainGame::Close();
}

// Each text of the page drawn alone gives the box its pixels cover: no two
// boxes meet, so every label and figure reads in its own place. The meters
// are those of a long simulation at 50p, every figure as wide as it gets.
TEST_F(StatsPageDrawn, NoTwoTextsOverlap) {
  // Open loads the fonts that GetMainGameFont returns.
  MainGame::Open();
  BffFont* font = GetMainGameFont(StatsPage::kFontSlot);
  ASSERT_NE(font, nullptr);
  ASSERT_NE(font->texture, 0u);
  // The values are chosen so every figure prints at its widest length; with 7 scatters and one
  // count per feature range, the frequencies get long.
  MemoryMeters meters;
  meters.Set(meter::kGamesPlayed, 100000);
  meters.Set(meter::kMoneyIn, 5000000);
  meters.Set(meter::kMoneyOut, 4012345);
  meters.Set(meter::kWinningGames, 23456);
  meters.Set(meter::kBaseGameWin, 3012345);
  for (int s = 0; s < 3; ++s) meters.Set(meter::kReelSetWinBase + s, 1234567 + s);
  meters.Set(meter::kScatterWinValue, 1234567);
  meters.Set(meter::kScatterCount, 7);
  meters.Set(meter::kMaxWinSeen, 15000);
  for (int r = 0; r < 10; ++r) {
    meters.Set(meter::kWinRangeValueBase + r, 4999999);
    meters.Set(meter::kWinRangeCountBase + r, 3);
    meters.Set(meter::kFeatureRangeValueBase + r, 4999999);
    meters.Set(meter::kFeatureRangeCountBase + r, 1);
  }
  meters.Set(meter::kFeatureGames, 99999);
  meters.Set(meter::kFeatureWinValue, 123456789);
  // Starts inverted, so the first lit pixel sets all four sides. right < left afterwards means
  // nothing was drawn.
  struct Box {
    int left = 1920, top = 1080, right = -1, bottom = -1;
  };
  const std::vector<Line> lines = StatsPage::Lines(meters, 50);
  // 58 lines, since the max-win meter is nonzero.
  ASSERT_EQ(lines.size(), 58u);
  std::vector<Box> boxes;
  for (const Line& line : lines) {
    // Each text is drawn on a fresh screen, so the band read back holds that text alone.
    gl.SetupScreenState();
    font->SetScale(1.0f, 1.0f);
    font->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    font->DrawText(line.text.c_str(), line.x, line.y);
    // The band of rows round the line's baseline (GL counts rows upwards).
    const int top = std::max(0, line.y - 40), bottom = std::min(1080, line.y + 20);
    std::vector<uint8_t> band(static_cast<size_t>(bottom - top) * 1920 * 4);
    // GL rows start at the bottom, so the band's first row is 1080 - bottom and its rows run
    // upwards.
    glReadPixels(0, 1080 - bottom, 1920, bottom - top, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
    Box box;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < 1920; ++x) {
        // Buffer row bottom - 1 - y holds screen row y, flipping back to top-down rows.
        const uint8_t* p = &band[(static_cast<size_t>(bottom - 1 - y) * 1920 + x) * 4];
        // Counts a pixel when its brightest channel reaches 64, so dim anti-aliased edges widen
        // the box too.
        if (std::max({p[0], p[1], p[2]}) < 64) continue;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
    // ASSERT ends the test, so an empty box never reaches the overlap check.
    ASSERT_GE(box.right, box.left) << "nothing drawn: " << line.text;
    // A top on the band's first row means the glyphs may reach above the band and the box is
    // incomplete.
    EXPECT_GT(box.top, top) << "cut at the band's top: " << line.text;
    // 1919 is the last column; text there may be clipped.
    EXPECT_LT(box.right, 1919) << "cut at the screen's edge: " << line.text;
    boxes.push_back(box);
  }
  // Every pair once: 58 boxes give 1653 pairs.
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const Box& a = boxes[i];
      const Box& b = boxes[j];
      // Bounds are inclusive, so boxes that touch on a shared row or column count as overlapping.
      const bool apart = a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top;
      EXPECT_TRUE(apart) << "\"" << lines[i].text << "\" and \"" << lines[j].text << "\" overlap";
    }
  MainGame::Close();
}

}  // namespace
