// DUCK & WEAVE in-process through the runner: the amount and whole-pound
// draws, the deal and the source choice, the slide glyphs, COLLECT while a
// slide runs and during the pause, the 30 s stop, the count and its total.
#include <gtest/gtest.h>

#include "engine/AlphaDisplay.h"
#include "features/DuckAndWeave.h"
#include "support/FeatureGameFixture.h"
#include "support/ScriptedDraws.h"
#include "support/SeededDraws.h"

namespace {

using DuckAndWeave::BoxAmount;
using DuckAndWeave::BoxOccupied;

// Each test starts from the feature's reset state with row 2 opened on four sound files, and ends
// by clearing the jackpot release flag so a test that sets it cannot change the next test's draws.
class DuckAndWeaveTest : public FeatureGameFixture {
 protected:
  void SetUp() override {
    DuckAndWeave::ResetForTest();
    OpenRow(2, {"Punch04.wav", "swish1.wav", "brdstep.wav", "Correct.wav"});
  }
  void TearDown() override {
    GetJackpotRecord()->released = 0;
    CloseRow();
  }
  // Only occupied boxes count; an empty box's amount is ignored whatever it holds.
  static int BoxSum() {
    int sum = 0;
    for (int k = 0; k < DuckAndWeave::kBoxes; ++k)
      if (BoxOccupied(k)) sum += BoxAmount(k);
    return sum;
  }
  static int FullBoxes() {
    int n = 0;
    for (int k = 0; k < DuckAndWeave::kBoxes; ++k) n += BoxOccupied(k) ? 1 : 0;
    return n;
  }
  // Plays to the end, checking that the three boxes counted are what is paid
  // and that the total stands centred before the display clears.
  void FinishAndCheckTotal() {
    // State 6 is waited for first so that the sum is taken while all three boxes still hold their
    // amounts, before the count moves them into the total.
    ASSERT_TRUE(FramesUntil([] { return DuckAndWeave::State() == 6; }));
    EXPECT_EQ(FullBoxes(), 3);
    const int counted = BoxSum();
    ASSERT_TRUE(FramesUntil([] { return DuckAndWeave::State() == 11; }));
    char total[16];
    // A total of 1000 or more has one more digit, so one space fewer follows it: 300 shows "$3.00"
    // between six and six spaces, 1500 shows "$15.00" between six and five.
    std::snprintf(total, sizeof total, "$%d.%02d", counted / 100, counted % 100);
    EXPECT_EQ(Cells(), std::string(6, ' ') + total + std::string(counted >= 1000 ? 5 : 6, ' '));
    ASSERT_TRUE(PlayToEnd());
    EXPECT_EQ(WinValue, counted);
    EXPECT_EQ(DuckAndWeave::Total(), counted);
    // The upper bound is three boxes at the 1500 each box is held to in the weave test.
    EXPECT_EQ(WinValue % 100, 0);
    EXPECT_GE(WinValue, 300);
    EXPECT_LE(WinValue, 4500);
    // After the end nothing of the feature is left: COLLECT released, display flashing and cursor
    // off, the runner and the feature both back at step 0.
    ExpectButtonsReleased({kButtonCollect});
    EXPECT_EQ(GameAlphaDisplay.flashMode, 0);
    EXPECT_EQ(GameAlphaDisplay.cursorMode, 0);
    EXPECT_EQ(FeatureRunStep(), 0);
    EXPECT_EQ(DuckAndWeave::State(), 0);
  }
};

// Exact pounds and remainders up to 40 take no draw (333 goes down to 300, 140 to 100) and 66 is
// raised to 100; larger remainders draw, so 380 goes up to 400 on a draw of 10 but down to 300 on
// 9.
TEST_F(DuckAndWeaveTest, WholePounds) {
  struct Case {
    int pence;
    std::vector<int> script;
    int pounds;
  } cases[] = {
      {1500, {}, 1500}, {333, {}, 300},   {66, {}, 100},    {100, {}, 100},
      {380, {10}, 400}, {380, {9}, 300},  {150, {50}, 200}, {141, {99}, 200},
      {140, {}, 100},
  };
  for (const Case& c : cases) {
    ScriptedDraws script(c.script);
    EXPECT_EQ(DuckAndWeave::ToPounds(c.pence), c.pounds) << c.pence;
    // Every scripted draw must be used, which also shows which cases draw at all.
    EXPECT_EQ(script.Taken(), script.Count()) << c.pence;
  }
}

// The first draw picks the amount; level 0 holds it at 500 (85 and 99 both give 500), a MaxWin of
// 7500 lowers 99's 1250 to 1000, and when released a second draw is taken, giving 1250 to 1500.
TEST_F(DuckAndWeaveTest, AmountDraws) {
  struct Case {
    int level, maxWin;
    bool released;
    std::vector<int> script;
    int amount;
  } cases[] = {
      {1, 20000, false, {0}, 300},   {1, 20000, false, {13}, 380}, {1, 20000, false, {30}, 430},
      {1, 20000, false, {50}, 450},  {1, 20000, false, {65}, 500}, {1, 20000, false, {85}, 600},
      {0, 20000, false, {85}, 500},  {0, 20000, false, {99}, 500}, {1, 20000, false, {88}, 650},
      {1, 20000, false, {90}, 800},  {1, 20000, false, {94}, 900}, {1, 20000, false, {97}, 1000},
      {1, 20000, false, {99}, 1250}, {1, 7500, false, {99}, 1000}, {1, 20000, true, {0, 0}, 1250},
      {1, 20000, true, {0, 5}, 1500}, {0, 20000, true, {99, 3}, 1400},
  };
  for (const Case& c : cases) {
    SetPoolLevel(c.level);
    MaxWin = c.maxWin;
    GetJackpotRecord()->released = c.released ? 1 : 0;
    ScriptedDraws script(c.script);
    EXPECT_EQ(DuckAndWeave::DrawAmount(), c.amount) << c.script[0] << " level " << c.level;
    EXPECT_EQ(script.Taken(), script.Count());
  }
}

TEST_F(DuckAndWeaveTest, DealOfFifteenPoundsAndTheSourceChoice) {
  // Released, the deal's first two draws {0, 5} give 1500, as in the released case of the amount
  // draws; 500 + 300 + 700 then share it out.
  GetJackpotRecord()->released = 1;
  {
    // 1500; box 1 gets 500, box 2 (after a full box 1) 300, box 0 the 700 left.
    ScriptedDraws script({0, 5, 1, 1, 2, 0});
    AlphaClear();
    DuckAndWeave::Deal();
    EXPECT_EQ(script.Taken(), script.Count());
  }
  EXPECT_EQ(BoxAmount(0), 700);
  EXPECT_EQ(BoxAmount(1), 500);
  EXPECT_EQ(BoxAmount(2), 300);
  EXPECT_FALSE(BoxOccupied(3));
  // Each box shows as three characters and a separator; the empty fourth box is blank.
  EXPECT_EQ(Cells(), "$7 _$5 _$3 _    ");  // three-character boxes
  struct Case {
    int newAmount;
    std::vector<int> script;
    int source;
  } cases[] = {
      {900, {0}, 0},        // only box 0's partners (800) are below 900
      {1300, {1}, 1},       // boxes 0 and 1 qualify: the second
      {500, {3, 3, 2}, 2},  // none qualifies: any but the empty box
  };
  // Where several boxes qualify, the draw chooses among them by position.
  for (const Case& c : cases) {
    ScriptedDraws script(c.script);
    EXPECT_EQ(DuckAndWeave::PickSource(c.newAmount), c.source) << c.newAmount;
    EXPECT_EQ(script.Taken(), script.Count());
  }
}

// Frames 0 to 5 show the glyph shifted down by 6 - f bits, frame 6 the whole glyph; the pound
// character 0xA3 uses glyph 0, and 'X' gives blank columns.
TEST_F(DuckAndWeaveTest, SlideGlyphsPushTheCharacterDownItsCell) {
  const uint8_t* eight = AlphaGlyphs.glyphs['8'];
  const uint8_t* pound = AlphaGlyphs.glyphs[0];
  uint8_t out[5];
  for (int f = 0; f <= 6; ++f) {
    DuckAndWeave::SlideGlyph('8', f, out);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(out[c], f == 6 ? eight[c] : eight[c] >> (6 - f)) << f;
    DuckAndWeave::SlideGlyph(0xA3, f, out);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(out[c], f == 6 ? pound[c] : pound[c] >> (6 - f)) << f;
    DuckAndWeave::SlideGlyph('X', f, out);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(out[c], 0) << "anything else is a blank";
  }
  // Frame 0 shifts by six, so only the glyph's bit 6 remains, now as bit 0.
  DuckAndWeave::SlideGlyph('8', 0, out);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(out[c], (eight[c] >> 6) & 1) << "frame 0: the top row alone";
}

TEST_F(DuckAndWeaveTest, CollectDuringASlide) {
  SeedGameDraws(21);
  // The first frame starts the feature and the second deals, after which three boxes are full.
  ASSERT_FALSE(Frame());
  ASSERT_FALSE(Frame());  // dealt
  EXPECT_EQ(FullBoxes(), 3);
  ASSERT_TRUE(FramesUntil([] { return DuckAndWeave::State() == 2; }));
  Frame();  // the slide's first frame
  OnCabinetCollect();  // the cabinet COLLECT reaches the pushed handler
  FinishAndCheckTotal();
  // Meter 170 counts the take and meter 186 holds the same amount as the win.
  EXPECT_EQ(Meter(170), 1);
  EXPECT_EQ(Meter(186), WinValue);
  EXPECT_NE(Log().find("FEATURE NUMBER 2 TAKEN -   DUCK & WEAVE  \n"), std::string::npos);
}

TEST_F(DuckAndWeaveTest, CollectDuringThePause) {
  // Twenty seeds; the press lands in the pause after a second move rather than the first.
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SeedGameDraws(seed);
    ASSERT_FALSE(Frame());
    ASSERT_TRUE(FramesUntil([] { return DuckAndWeave::State() == 4; }));
    ASSERT_TRUE(FramesUntil([] { return DuckAndWeave::State() == 2; }));
    ASSERT_TRUE(FramesUntil([] { return DuckAndWeave::State() == 4; }));  // a second move made
    Frame();
    Touch(kButtonCollect);
    FinishAndCheckTotal();
  }
}

TEST_F(DuckAndWeaveTest, WeavesEveryThirdOfASecondAndStopsAtThirtySeconds) {
  SeedGameDraws(4);
  ASSERT_FALSE(Frame());
  int frames = 1, moves = 0;
  while (DuckAndWeave::State() != 5 && frames < 10000) {
    const int before = DuckAndWeave::State();
    Frame();
    ++frames;
    // A move is counted each time a frame leaves state 1.
    if (before == 1) ++moves;
    for (int k = 0; k < DuckAndWeave::kBoxes; ++k) ASSERT_LE(BoxAmount(k), 1500);
  }
  EXPECT_NEAR(frames, 3000, 40);
  // A move: its plan, a 0.03 s slide and the 0.3 s pause.
  EXPECT_GE(moves, 80);
  EXPECT_LE(moves, 92);
  FinishAndCheckTotal();
}

TEST_F(DuckAndWeaveTest, CountShowsWholePoundsInTheTotalBox) {
  GetJackpotRecord()->released = 1;
  SeedGameDraws(8);
  ASSERT_FALSE(Frame());
  Frame();
  Touch(kButtonCollect);
  ASSERT_TRUE(FramesUntil([] { return DuckAndWeave::State() == 8; }));
  // Cells 12 to 14 are the total box, starting at "$0 ".
  EXPECT_EQ(Cells().substr(12, 3), "$0 ");
  // Box 2 counts into the total box one pound at a time.
  const int box2 = BoxAmount(2);
  ASSERT_TRUE(FramesUntil([] { return Cells().substr(12, 3) == "$1 "; }));
  char left[16];
  // Box 2's cells show the pounds still to count, left-aligned in two places; a box of 700 shows
  // "$6 " once the first pound has moved.
  std::snprintf(left, sizeof left, "$%-2d", (box2 - 100) / 100);
  EXPECT_EQ(Cells().substr(8, 3), left);
  FinishAndCheckTotal();
}

}  // namespace
