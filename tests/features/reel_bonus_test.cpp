// The reel bonus against the fake cabinet with replayed draws: the steered
// choice, the look-ahead, the generous chance table, and the frame's timing
// (announcement, names, START, the chosen title, the end).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Meters.h"
#include "engine/Random.h"
#include "engine/TouchButtons.h"
#include "features/ReelBonus.h"
#include "game/LampGroups.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"
#include "support/FeatureFixture.h"
#include "support/ScriptedDraws.h"

namespace {

constexpr float kDt = 0.01f;
const std::vector<std::string> kSounds = {"CaribbeanLoop.wav", "bonann.wav", "bang6.wav", "TR01.wav",
                                          "TR05.wav", "TR06.wav", "TR08.wav"};

std::string Shown() {
  std::string s;
  for (int i = 0; i < 16; ++i) {
    const uint8_t c = GameAlphaDisplay.cells ? GameAlphaDisplay.cells[i] : 0;
    s += c == 0 ? ' ' : static_cast<char>(c & 0x7F);
  }
  return s;
}

void SetPoolLevel(int pool, int level) {
  const PayoutPool& p = PayoutPools[pool];
  SetPoolValue(pool, level == 0 ? p.thresholds[0] * p.multiplier : p.thresholds[level - 1] * p.multiplier + 1);
  ASSERT_EQ(GetPoolLevel(pool), level);
}

class ReelBonusTest : public FeatureFixture {
 protected:
  void SetUp() override {
    StartFeatures(kSounds);
    ApplyStake(StakeSelection);
    GameMeters().Reset();
    Bonus::ResetForTest();
    LoadBonusSharedSounds();
    GameState.Goto(GS_BONUS);
  }
  void TearDown() override {
    FreeBonusSharedSounds();
    Bonus::ResetForTest();
    StopFeatures();
  }
  void Stops(std::initializer_list<int> stops) {
    int r = 0;
    for (int s : stops) CurrentStops[r] = NextStops[r] = static_cast<uint16_t>(s), ++r;
  }
};

// Stops with no trail mark and no heart mark on the line (seven in view).
constexpr int kQuiet[4] = {1, 1, 2, 2};
// Stops with two trail marks on the line (reel 3's "2") and no heart; four in view.
constexpr int kTwoMarks[4] = {0, 0, 4, 0};

TEST_F(ReelBonusTest, ChooseTable) {
  struct Case {
    const char* name;
    const int* stops;
    int16_t stakeOffset;
    int level, trail, hearts;
    std::vector<int> draws;
    bool generous;
    std::vector<int> offered;  // rows that must be available
    std::vector<int> withheld;  // rows that must not be
    int chosen;
  };
  const Case cases[] = {
      // Generous (4 < 5 at offset 0, L0), no marks: no RESPIN, no ADD AGAIN.
      {"generous t=0", kQuiet, 0, 0, 0, 0, {4, 99, 0, 1}, true, {kBoost, kStoppa}, {kRespin, kAddAgain, kSkillStop}, kBoost},
      // Generous with two marks: RESPIN and ADD AGAIN; SKILL STOP on its draw.
      {"generous t=2", kTwoMarks, 0, 0, 0, 0, {4, 10, 6}, true, {kRespin, kAddAgain, kSkillStop, kBoost}, {}, kAddAgain},
      // A stake outside the table reads row 0: 5 is not below 5.
      {"offset -1", kQuiet, -1, 0, 0, 0, {5, 99, 1}, false, {kBoost}, {kRespin, kAddAgain}, kBoost},
      // Not generous, trail far from 9: NUMBERS IN VIEW offered; BOOST withdrawn (59 < 60).
      {"withdrawn", kQuiet, 2, 0, 0, 0, {50, 59, 1, 3}, false, {kNumbersInView}, {kBoost}, kNumbersInView},
      // The same draw of 60 keeps BOOST.
      {"kept", kQuiet, 2, 0, 0, 0, {50, 60, 1}, false, {kNumbersInView, kBoost}, {kStoppa}, kBoost},
      // Not generous near the board: NUMBERS IN VIEW withheld when the marks in view reach 9.
      {"near board", kTwoMarks, 2, 0, 9, 0, {50, 1}, false, {kBoost}, {kNumbersInView, kRespin, kAddAgain}, kBoost},
      // Generous near the board: NUMBERS IN VIEW offered only then.
      {"generous near board", kTwoMarks, 4, 6, 9, 0, {69, 99, 3}, true, {kNumbersInView}, {}, kNumbersInView},
  };
  for (const Case& c : cases) {
    Stops({c.stops[0], c.stops[1], c.stops[2], c.stops[3]});
    StakeOffset = c.stakeOffset;
    ASSERT_NO_FATAL_FAILURE(SetPoolLevel(PoolStake, c.level));
    TrailPosition = static_cast<int16_t>(c.trail);
    HeartsCount = c.hearts;
    ScriptedDraws draws(c.draws);
    const int16_t chosen = Bonus::Choose();
    EXPECT_EQ(Bonus::generous, c.generous) << c.name;
    for (int r : c.offered) EXPECT_TRUE(Bonus::available[r]) << c.name << " row " << r;
    for (int r : c.withheld) EXPECT_FALSE(Bonus::available[r]) << c.name << " row " << r;
    EXPECT_EQ(chosen, c.chosen) << c.name;
    EXPECT_EQ(draws.Taken(), static_cast<int>(c.draws.size())) << c.name;
  }
  StakeOffset = static_cast<int16_t>(GetStakeOffset(50));
}

TEST_F(ReelBonusTest, LookAheadSeesTheSixteenJointPositions) {
  Stops({3, 9, 12, 5});
  int16_t win = 0, trail = 0, hearts = 0;
  for (int k = 1; k <= 16; ++k) {
    uint16_t stops[5] = {};
    for (int r = 0; r < 4; ++r) stops[r] = static_cast<uint16_t>(StopAfterSteps(r, CurrentStops, k));
    EvaluateWin(stops);
    win = std::max<int16_t>(win, WinIndex);
    trail = std::max<int16_t>(trail, static_cast<int16_t>(CountTrailMarks(stops)));
    hearts = std::max<int16_t>(hearts, static_cast<int16_t>(CountHeartMarks(stops)));
  }
  Bonus::LookAhead();
  EXPECT_EQ(Bonus::maxWinIndex, win);
  EXPECT_EQ(Bonus::maxTrailMarks, trail);
  EXPECT_EQ(Bonus::maxHeartMarks, hearts);
  EXPECT_GT(trail, 0);
  EXPECT_EQ(WinIndex, 0);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(ReelSteps[r], 0) << r;
}

// 100,000 draws of the real source against the table's chance, within 99 %
// bounds (about 2.6 standard deviations).
TEST_F(ReelBonusTest, GenerousChanceTable) {
  const struct {
    int row, level, percent;
  } cases[] = {{0, 0, 5}, {4, 0, 10}, {3, 2, 30}, {1, 6, 70}, {4, 6, 70}};
  constexpr int kDraws = 100000;
  for (const auto& c : cases) {
    EXPECT_EQ(Bonus::GenerousChance(c.row, c.level), c.percent);
    int hits = 0;
    for (int i = 0; i < kDraws; ++i) hits += RandomInt(100) < Bonus::GenerousChance(c.row, c.level) ? 1 : 0;
    const double p = c.percent / 100.0;
    const double bound = 2.6 * std::sqrt(kDraws * p * (1 - p));
    EXPECT_NEAR(hits, kDraws * p, bound) << c.row << "/" << c.level;
  }
}

struct FrameRun {
  std::vector<std::string> marks;  // the display at each flip
  std::vector<std::string> names;  // each name shown
  int pressFrame = -1;
};

// The frame: "BONUS" with its marks every 0.06 s for 1.5 s, names every
// 0.08 s never twice in a row while START flashes, a press (or 20 s) ends
// them, the chosen title flashes 0.6 s, the bonus game runs, the handler is
// back and meter 16 counts a trail of 9 or more.
TEST_F(ReelBonusTest, FrameTiming) {
  for (int pressAt : {300, -1}) {
    Bonus::ResetForTest();
    GameMeters().Reset();
    ShowButton(kButtonStart);
    Stops({kQuiet[0], kQuiet[1], kQuiet[2], kQuiet[3]});
    TrailPosition = 8;
    ScriptedDraws draws({50, 99, 1, 0});  // not generous: BOOST; the first name RESPIN
    std::vector<std::string> shown;
    std::vector<int> nameFrames;
    int frame = 0, namesStart = -1, chosenFrame = -1;
    std::string last;
    bool done = false;
    for (; frame < 5000 && !done; ++frame) {
      if (namesStart >= 0 && frame == namesStart + pressAt) {
        EXPECT_NE(GetButtonHandlerOverride(kButtonStart), nullptr);
        ButtonTable[kButtonStart].handler(kButtonStart, 0, 0);
      }
      done = Bonus::Update(kDt);
      if (Bonus::State() == 2 && namesStart < 0) namesStart = frame;
      if (Bonus::State() == 3 && chosenFrame < 0) {
        chosenFrame = frame;
        EXPECT_EQ(Shown(), ReelBonusTitles[Bonus::chosen]);
        EXPECT_EQ(GameAlphaDisplay.flashMode, 3);
        EXPECT_EQ(GetButtonHandlerOverride(kButtonStart), nullptr) << "the handler is restored";
        EXPECT_FALSE(IsButtonVisible(kButtonStart));
      }
      const std::string now = Shown();
      if (now != last) {
        if (Bonus::State() == 1) shown.push_back(now);
        if (Bonus::State() == 2) nameFrames.push_back(frame);
        last = now;
      }
      if (Bonus::State() == 2 && frame == namesStart + 5) {
        EXPECT_EQ(ButtonTable[kButtonStart].LampValue(), 3) << "START flashes on phase 1";
      }
    }
    ASSERT_TRUE(done);
    // What the display held before the announcement is not part of it.
    shown.erase(shown.begin(), std::find(shown.begin(), shown.end(), "     BONUS      "));
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], "     BONUS      ");
    EXPECT_EQ(shown[1], "  ?  BONUS   ?  ");
    EXPECT_EQ(shown[2], "?    BONUS     ?");
    EXPECT_NEAR(namesStart, 150, 2);
    const int namesFor = chosenFrame - namesStart;
    EXPECT_NEAR(namesFor, pressAt > 0 ? pressAt : 2000, 3) << pressAt;
    // A new name every 0.08 s: a name drawn twice in a row would leave a gap.
    ASSERT_GE(nameFrames.size(), 3u);
    for (size_t i = 2; i < nameFrames.size(); ++i) EXPECT_NEAR(nameFrames[i] - nameFrames[i - 1], 8, 1) << i;
    EXPECT_EQ(Bonus::chosen, kBoost);
    EXPECT_EQ(TrailPosition, 9) << "the bonus game's step";
    EXPECT_EQ(GameMeters().Get(meter::kBonusEndTrail9), 1);
    EXPECT_EQ(GameAlphaDisplay.flashMode, 0);
    EXPECT_TRUE(AlphaRefreshCredit);
  }
}

}  // namespace
