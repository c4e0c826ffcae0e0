// The punch pick frame by frame against the fake cabinet with replayed draws:
// the number of picks, the money texts, the jackpot cap, the click targets,
// the automatic pick and COLLECT, which never pays out of the feature.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "engine/Sprites.h"
#include "engine/TouchButtons.h"
#include "game/MainGame.h"
#include "game/WinEvaluation.h"
#include "support/FeatureFixture.h"
#include "support/ScriptedDraws.h"

namespace {

constexpr float kDt = 0.05f;
constexpr int kTargetW = 240, kTargetH = 280;
const std::vector<std::string> kSounds = {"Punch04.wav", "BoxingEntrance.wav", "KestrelHopBonusMusic.wav",
                                          "Explosion.wav", "AddWin.wav", "FlashTotal.wav"};

// Index of a prize in the table.
int PrizeIndex(int pence) {
  int entry = 0;
  while (entry < PunchPick::kPrizeCount && PunchPick::PrizeEntry(entry) != pence) ++entry;
  return entry;
}

class PunchPickTest : public FeatureFixture {
 protected:
  void SetUp() override {
    StartFeatures(kSounds);
    PunchPick::LoadSounds();
    LoadSpriteList(nullptr, 0, 439);
    CreateSprite(161, 1, kTargetW, kTargetH, 225, 171, 0, 0, 1.0f, 1.0f);
    CreateSprite(133, 1, 540, 120, 690, 895, 0, 0, 1.0f, 1.0f);
    GameState.Goto(GS_PUNCH_PICK);
    cabinet.jackpot = 40000;
    WinValue = 0;
    HeartsCount = 4;
  }
  void TearDown() override {
    PunchPick::FreeSounds();
    FreeAllSprites();
    KestrelHopForce = false;
    StopFeatures();
  }
  void HoldCollect(bool closed) { cabinet.closed[ButtonTable[kButtonCollect].inputNumber] = closed; }
  // Frames until the feature stands in state, or -1 when it ended first.
  int RunUntil(int state, int limit = 20000) {
    for (int frame = 1; frame <= limit; ++frame) {
      if (PunchPick::Update(kDt)) return state < 0 ? frame : -1;
      if (state >= 0 && PunchPick::State() == state) return frame;
      maxShown = std::max(maxShown, PunchPick::ShownTotal());
    }
    return -1;
  }
  std::vector<int> Revealed() const {
    std::vector<int> prizes;
    for (int i = 0; i < PunchPick::kTargets; ++i) {
      if (PunchPick::Prize(i) > 0) prizes.push_back(PunchPick::Prize(i));
    }
    return prizes;
  }
  int maxShown = 0;
};

// 2 to 6 picks (RandomInt(5) + 2), each prize a table value; the total is
// the game's win, the hearts are emptied and the hold offer told.
TEST_F(PunchPickTest, PicksAndTotal) {
  HoldCollect(true);  // the cabinet's COLLECT makes every pick
  for (int draw = 0; draw < 5; ++draw) {
    PunchPick::ResetForTest();
    HeartsCount = 4;
    KestrelHopForce = true;
    PunchPickJustPlayed = false;
    WinValue = 0;
    std::vector<int> script = {draw};
    for (int pick = 0; pick < 6; ++pick) script.push_back((pick * 7 + draw) % PunchPick::kPrizeCount);
    ScriptedDraws draws(script);
    ASSERT_GT(RunUntil(-1), 0) << draw;
    const std::vector<int> prizes = Revealed();
    ASSERT_EQ(prizes.size(), static_cast<size_t>(draw + 2));
    for (int p : prizes) EXPECT_NE(PrizeIndex(p), PunchPick::kPrizeCount) << p;
    const int sum = std::accumulate(prizes.begin(), prizes.end(), 0);
    EXPECT_EQ(WinValue, sum);
    EXPECT_EQ(WinMeterValue, sum);
    EXPECT_EQ(draws.Taken(), draw + 3);
    EXPECT_EQ(HeartsCount, 0);
    EXPECT_TRUE(PunchPickJustPlayed);
    EXPECT_FALSE(KestrelHopForce);
    EXPECT_FALSE(PunchPick::ScreenShown());
    EXPECT_TRUE(IsMainScreenShown());
    EXPECT_EQ(PunchPick::State(), 0);
  }
}

TEST_F(PunchPickTest, MoneyTexts) {
  const struct {
    int pence;
    const char* text;
  } cases[] = {{260, "2.60"},         {5000, "50.00"},         {5, "0.05"},
               {40000, "400.00"},     {0, "0.00"},             {1000000, "10000.00"},
               {12345678, "123456.78"}, {2147483647, "21474836.47"}};
  for (const auto& c : cases) {
    char text[kPickMoneySize];
    FormatPickMoney(text, c.pence);
    EXPECT_STREQ(text, c.text);
  }
  // On the screen: the revealed target's text and, counted in, the total.
  HoldCollect(true);
  ScriptedDraws draws({0, PrizeIndex(260), PrizeIndex(5000)});
  ASSERT_GT(RunUntil(5), 0);
  EXPECT_STREQ(PunchPick::Label(PunchPick::Marked()), "2.60");
  ASSERT_GT(RunUntil(2), 0);
  EXPECT_STREQ(PunchPick::Label(PunchPick::kTotalLabel), "2.60");
  ASSERT_GT(RunUntil(5), 0);
  EXPECT_STREQ(PunchPick::Label(PunchPick::Marked()), "50.00");
  ASSERT_GT(RunUntil(7), 0);
  EXPECT_STREQ(PunchPick::Label(PunchPick::kTotalLabel), "52.60");
}

// 4000 + 900 then 300 against a jackpot of 5000: the pick is cut to the
// limit, no further pick follows, and the count never shows more.
TEST_F(PunchPickTest, TotalStopsAtTheJackpot) {
  cabinet.jackpot = 5000;
  HoldCollect(true);
  ScriptedDraws draws({4, PrizeIndex(4000), PrizeIndex(900), PrizeIndex(300), 0, 0});
  ASSERT_GT(RunUntil(-1), 0);
  EXPECT_EQ(Revealed().size(), 3u);
  EXPECT_EQ(WinValue, 5000);
  EXPECT_EQ(PunchPick::PicksLeft(), 0);
  EXPECT_EQ(maxShown, 5000);
  EXPECT_EQ(draws.Taken(), 4);
}

// A click marks the first unpicked target it lies in (edges: left and top
// in, right and bottom out); picked targets and other states take none.
TEST_F(PunchPickTest, ClickHits) {
  const struct {
    int x, y, target;
  } cases[] = {
      {225, 171, 0},  {464, 450, 0},  {465, 300, -1}, {224, 300, -1}, {300, 451, -1},
      {508, 189, 1},  {1515, 769, 9}, {1516, 700, -1}, {761, 516, 7},  {100, 100, -1},
  };
  for (const auto& c : cases) {
    PunchPick::ResetForTest();
    ScriptedDraws draws({0, 0});
    ASSERT_GT(RunUntil(3), 0);
    PunchPick::Click(c.x, c.y);
    EXPECT_EQ(PunchPick::Marked(), c.target) << c.x << "," << c.y;
  }
  // Outside the waiting state a click does nothing.
  PunchPick::ResetForTest();
  ScriptedDraws draws({0, 0, 0});
  PunchPick::Update(kDt);
  PunchPick::Click(300, 300);
  EXPECT_EQ(PunchPick::Marked(), -1);
  // A picked target is passed over; a marked target stands against COLLECT.
  ASSERT_GT(RunUntil(3), 0);
  PunchPick::Click(300, 300);
  ASSERT_GT(RunUntil(3), 0);
  PunchPick::Click(300, 300);
  EXPECT_EQ(PunchPick::Marked(), -1);
  PunchPick::Click(600, 300);
  HoldCollect(true);
  PunchPick::Update(kDt);
  EXPECT_EQ(PunchPick::Marked(), 1);
}

// The automatic pick starts at the cursor and steps over picked targets,
// after 30 s without a pick.
TEST_F(PunchPickTest, AutomaticPickSkipsPickedTargets) {
  ScriptedDraws draws({2, 0, 0, 0, 0});
  ASSERT_GT(RunUntil(3), 0);
  EXPECT_EQ(PunchPick::Cursor(), 0);
  PunchPick::Click(300, 300);  // target 0
  ASSERT_GT(RunUntil(3), 0);
  PunchPick::Click(600, 300);  // target 1
  ASSERT_GT(RunUntil(3), 0);
  // Nothing pressed: the pick comes when the 30 s are up.
  int frames = 0;
  while (PunchPick::Marked() < 0 && frames < 1000) {
    PunchPick::Update(kDt);
    ++frames;
  }
  EXPECT_NEAR(frames * kDt, PunchPick::kPickSeconds, 2 * kDt);
  // The cursor (0..5) moved onto the target it took, never a picked one.
  EXPECT_GE(PunchPick::Marked(), 2);
  EXPECT_LE(PunchPick::Marked(), 5);
  EXPECT_EQ(PunchPick::Cursor(), PunchPick::Marked());
}

// COLLECT touched on the screen during the first pick asks for the automatic
// pick and pays nothing out of the running feature.
TEST_F(PunchPickTest, TouchCollectPicksAndPaysNothing) {
  cabinet.bank = 1234;
  cabinet.collectable = 1234;
  ScriptedDraws draws({0, 0, 0});
  ASSERT_GT(RunUntil(3), 0);
  EXPECT_TRUE(IsButtonVisible(kButtonCollect));
  EXPECT_TRUE(IsButtonLampOn(kButtonCollect));
  ButtonTable[kButtonCollect].handler(kButtonCollect, 0, 0);
  EXPECT_EQ(ButtonPressed, 6);
  PunchPick::Update(kDt);
  EXPECT_EQ(PunchPick::Marked(), 0);
  EXPECT_EQ(PunchPick::State(), 4);
  EXPECT_EQ(cabinet.payouts, 0);
  EXPECT_EQ(cabinet.bank, 1234);
  EXPECT_TRUE(GameState.Is(GS_PUNCH_PICK));
  // After the reveal the button goes.
  ASSERT_GT(RunUntil(6), 0);
  EXPECT_FALSE(IsButtonVisible(kButtonCollect));
  EXPECT_EQ(ButtonPressed, -1);
}

}  // namespace
