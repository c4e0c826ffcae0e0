// The reel bonus against the fake cabinet with replayed draws: the steered
// choice, the look-ahead, the generous chance table, and the frame's timing
// (announcement, names, START, the chosen title, the end).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/FastMode.h"
#include "engine/Meters.h"
#include "engine/Random.h"
#include "engine/TouchButtons.h"
#include "features/ReelBonus.h"
#include "game/Dashboard.h"
#include "game/LampGroups.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"
#include "support/FeatureFixture.h"
#include "support/ScriptedDraws.h"
#include "support/SeededDraws.h"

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
  SetPoolValue(pool, level == 0 ? PoolThresholdUnits(pool, 0) : PoolThresholdUnits(pool, level - 1) + 1);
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
    // The pools keep their values from test to test: start each at L0.
    SetPoolLevel(PoolStake, 0);
    SetPoolLevel(kPoolBonus, 0);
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

// Stops of the four main reels with what the choice reads of them: the marks
// on the line (t, h), the trail marks in view and the look-ahead's maxima.
struct StopsFixture {
  int stops[4];
  int t, h, inView;
  int16_t maxWin, maxTrail, maxHeart;
};
// No mark on the line, no win within reach.
constexpr StopsFixture kQuiet{{1, 1, 2, 2}, 0, 0, 7, 0, 5, 1};
// Reel 3's "2" on the line; a 35.00 win within reach.
constexpr StopsFixture kTwoMarks{{0, 0, 4, 0}, 2, 0, 4, 14, 5, 1};
// Four trail marks and the glove on the line; a 1.60 win within reach.
constexpr StopsFixture kHeart{{4, 2, 0, 4}, 4, 1, 10, 2, 6, 1};
// Two trail marks on the line; a 2.00 win within reach.
constexpr StopsFixture kCheapWin{{0, 2, 0, 0}, 2, 0, 8, 3, 5, 1};

// The choice as a table: the stake row and stake pool level, the bonus pool's
// level (5, with the stake pool at 3 or more, makes BonusPoolsReady), the
// trail T and hearts H, the reels, and the scripted draws, in the order they
// must be taken. available is the rows RESPIN, BOOST, STOPPA, NUMBERS IN
// VIEW, ROLL 'EM, SKILL STOP, ADD AGAIN as 0/1.
TEST_F(ReelBonusTest, ChooseTable) {
  struct Case {
    const char* name;
    const StopsFixture& reels;
    int16_t stakeOffset;
    int level, bonusLevel, T, H;
    std::vector<int> draws;
    bool generous;
    const char* available;
    int chosen;
  };
  const Case cases[] = {
      // 4 < 5 at 25p, L0; SKILL STOP on 99 not; no marks: no RESPIN, no ADD AGAIN.
      {"generous t=0", kQuiet, 0, 0, 0, 0, 0, {4, 99, 0, 1}, true, "0110000", kBoost},
      {"generous t=2", kTwoMarks, 0, 0, 0, 0, 0, {4, 10, 6}, true, "1110011", kAddAgain},
      // A stake outside the table reads row 0, where 5 is not below 5.
      {"stake offset -1", kQuiet, -1, 0, 0, 0, 0, {5, 99, 1}, false, "0101100", kBoost},
      // Not generous: BOOST withdrawn on 59, kept on 60.
      {"BOOST withdrawn", kQuiet, 2, 0, 0, 0, 0, {50, 59, 1, 3}, false, "0001100", kNumbersInView},
      {"BOOST kept", kQuiet, 2, 0, 0, 0, 0, {50, 60, 1}, false, "0101100", kBoost},
      // RESPIN's own draw (80 %) comes before the withdrawal's.
      {"RESPIN on 79", kTwoMarks, 2, 0, 0, 0, 0, {50, 79, 59, 0}, false, "1001001", kRespin},
      {"RESPIN not on 80", kTwoMarks, 2, 0, 0, 0, 0, {50, 80, 60, 0, 1}, false, "0101001", kBoost},
      // Near the board: a non-generous bonus offers nothing that could reach 9
      // (and draws no withdrawal); a generous one offers NUMBERS IN VIEW.
      {"near the board", kTwoMarks, 2, 0, 0, 9, 0, {50, 1}, false, "0100000", kBoost},
      {"generous near the board", kTwoMarks, 4, 6, 0, 9, 0, {69, 99, 3}, true, "1111101", kNumbersInView},
      // Hearts that would complete: no RESPIN, ADD AGAIN or cheap-win ROLL 'EM
      // unless the pools are ready for the punch pick.
      {"generous, hearts full", kHeart, 0, 0, 0, 0, 3, {4, 50, 0, 6, 1}, true, "0111000", kBoost},
      {"generous, pools ready", kHeart, 0, 3, 5, 0, 3, {29, 49, 4}, true, "1111111", kRollEm},
      {"not generous, hearts full", kHeart, 2, 0, 0, 0, 3, {50, 1}, false, "0100000", kBoost},
      // ROLL 'EM: generous for a win of 2.00 or less within reach; never when
      // not generous and a win, the board or the hearts are within reach.
      {"generous cheap win", kCheapWin, 0, 0, 0, 0, 0, {4, 99, 4}, true, "1110101", kRollEm},
      {"generous cheap win, hearts", kCheapWin, 0, 0, 0, 0, 3, {4, 99, 4, 1}, true, "1110001", kBoost},
      {"win within reach", kCheapWin, 2, 0, 0, 0, 0, {50, 99, 99, 1}, false, "0101001", kBoost},
      {"hearts within reach", kQuiet, 2, 0, 0, 0, 3, {50, 99, 1}, false, "0101000", kBoost},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stops({c.reels.stops[0], c.reels.stops[1], c.reels.stops[2], c.reels.stops[3]});
    ASSERT_EQ(CountTrailMarks(CurrentStops), c.reels.t);
    ASSERT_EQ(CountHeartMarks(CurrentStops), c.reels.h);
    ASSERT_EQ(CountTrailMarksInView(CurrentStops), c.reels.inView);
    SetStakeOffsetForTest(c.stakeOffset);
    ASSERT_NO_FATAL_FAILURE(SetPoolLevel(PoolStake, c.level));
    ASSERT_NO_FATAL_FAILURE(SetPoolLevel(kPoolBonus, c.bonusLevel));
    TrailPosition = static_cast<int16_t>(c.T);
    HeartsCount = c.H;
    ScriptedDraws draws(c.draws);
    const int16_t chosen = Bonus::Choose();
    EXPECT_EQ(Bonus::maxWinIndex, c.reels.maxWin);
    EXPECT_EQ(Bonus::maxTrailMarks, c.reels.maxTrail);
    EXPECT_EQ(Bonus::maxHeartMarks, c.reels.maxHeart);
    EXPECT_EQ(Bonus::generous, c.generous);
    std::string available;
    for (bool a : Bonus::available) available += a ? '1' : '0';
    EXPECT_EQ(available, c.available);
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(draws.Taken(), static_cast<int>(c.draws.size()));
  }
  SetStakeOffsetForTest(static_cast<int16_t>(GetStakeOffset(50)));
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

// The generous draw of the real source, 100,000 choices at each of these
// stakes and pool levels, lands within 99 % bounds (2.58 standard
// deviations) of the table's chance.
TEST_F(ReelBonusTest, GenerousChanceTable) {
  const struct {
    int16_t stakeOffset;
    int level, percent;
  } cases[] = {{0, 0, 5}, {4, 0, 10}, {3, 2, 30}, {0, 6, 70}, {2, 6, 70}, {4, 6, 70}};
  constexpr int kDraws = 100000;
  Stops({kQuiet.stops[0], kQuiet.stops[1], kQuiet.stops[2], kQuiet.stops[3]});
  SeedGameDraws(20261215u);
  for (const auto& c : cases) {
    SetStakeOffsetForTest(c.stakeOffset);
    ASSERT_NO_FATAL_FAILURE(SetPoolLevel(PoolStake, c.level));
    int generous = 0;
    for (int i = 0; i < kDraws; ++i) {
      Bonus::Choose();
      generous += Bonus::generous ? 1 : 0;
    }
    const double p = c.percent / 100.0;
    const double bound = 2.58 * std::sqrt(kDraws * p * (1 - p));
    EXPECT_NEAR(generous, kDraws * p, bound) << "stake offset " << c.stakeOffset << ", L" << c.level;
  }
  SetStakeOffsetForTest(static_cast<int16_t>(GetStakeOffset(50)));
}

// The frame: "BONUS" with its marks every 0.06 s for 1.5 s, names every
// 0.08 s never twice in a row while START flashes, a press (or 20 s) ends
// them, the chosen title flashes 0.6 s, the bonus game runs, the handler is
// back and meter 16 counts a trail of 9 or more.
TEST_F(ReelBonusTest, FrameTiming) {
  for (int pressAt : {300, -1}) {
    Bonus::ResetForTest();
    GameMeters().Reset();
    ShowButton(kButtonStart);
    Stops({kQuiet.stops[0], kQuiet.stops[1], kQuiet.stops[2], kQuiet.stops[3]});
    TrailPosition = 8;
    ScriptedDraws draws({50, 1, 0, 3});  // not generous: BOOST; the first names RESPIN, NUMBERS IN VIEW
    std::vector<std::string> shown;
    std::vector<int> nameFrames;
    int frame = 0, namesStart = -1, chosenFrame = -1, gameFrame = -1;
    std::string last;
    bool done = false;
    for (; frame < 5000 && !done; ++frame) {
      if (namesStart >= 0 && frame == namesStart + pressAt) {
        EXPECT_NE(GetButtonHandlerOverride(kButtonStart), nullptr);
        ButtonTable[kButtonStart].handler(kButtonStart, 0, 0);
      }
      done = Bonus::Update(kDt);
      if (Bonus::State() == 2 && namesStart < 0) namesStart = frame;
      if (Bonus::State() == 4 && gameFrame < 0) gameFrame = frame;
      if (Bonus::State() == 3 && chosenFrame < 0) {
        chosenFrame = frame;
        EXPECT_EQ(Shown(), Bonus::Title(Bonus::chosen));
        EXPECT_EQ(GameAlphaDisplay.flashMode, 3);
        EXPECT_FLOAT_EQ(GameAlphaDisplay.flashTimer.GetDuration(), 0.15f) << "flash rate index 1";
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
    EXPECT_NEAR(gameFrame - chosenFrame, 60, 2) << "the chosen title flashes 0.6 s";
    // A new name every 0.08 s: a name drawn twice in a row would leave a gap.
    ASSERT_GE(nameFrames.size(), 3u);
    for (size_t i = 2; i < nameFrames.size(); ++i) EXPECT_NEAR(nameFrames[i] - nameFrames[i - 1], 8, 1) << i;
    EXPECT_EQ(Bonus::chosen, kBoost);
    EXPECT_EQ(TrailPosition, 10) << "BOOST's two steps (stake pool level 0)";
    EXPECT_EQ(GameMeters().Get(meter::kBonusEndTrail9), 1);
    EXPECT_EQ(GameAlphaDisplay.flashMode, 0);
    EXPECT_TRUE(AlphaCreditRefreshPending());
  }
}

// What a run of the frame showed and chose.
struct BonusRun {
  int16_t chosen = -1;
  int names = 0;        // names shown
  int namesFrames = 0;  // frames from the first name to the chosen title
  ButtonHandler namesHandler = nullptr;
  bool done = false;
};

// Runs the frame to its end, START pressed pressAt frames (1 or more) after
// the first name (never when negative) and, when announcePress, once during
// the announcement, while START's lamp is off.
BonusRun RunBonus(int pressAt, bool announcePress = false) {
  BonusRun run;
  int namesStart = -1;
  std::string last;
  for (int frame = 0; frame < 5000 && !run.done; ++frame) {
    if (announcePress && Bonus::State() == 1) {
      ButtonTable[kButtonStart].handler(kButtonStart, 0, 0);
      announcePress = false;
    }
    if (namesStart >= 0 && frame == namesStart + pressAt) ButtonTable[kButtonStart].handler(kButtonStart, 0, 0);
    run.done = Bonus::Update(kDt);
    if (Bonus::State() == 2 && IsButtonLampOn(kButtonStart)) {
      if (namesStart < 0) {
        namesStart = frame;
        run.namesHandler = ButtonTable[kButtonStart].handler;
      }
      if (Shown() != last) ++run.names;
      last = Shown();
    }
    if (Bonus::State() == 3 && run.namesFrames == 0) run.namesFrames = frame - namesStart;
  }
  run.chosen = Bonus::chosen;
  return run;
}

void OtherStartHandler(int, int, int) {}

// The row is fixed before the names start: the same draws give the same
// bonus whenever START is pressed, however many names were drawn before.
TEST_F(ReelBonusTest, ChosenDoesNotDependOnThePress) {
  Stops({kTwoMarks.stops[0], kTwoMarks.stops[1], kTwoMarks.stops[2], kTwoMarks.stops[3]});
  std::vector<BonusRun> runs;
  for (int pressAt : {1, 2, 37, 250, 1200, -1}) {
    Bonus::ResetForTest();
    ShowButton(kButtonStart);
    TrailPosition = 0;
    SeedGameDraws(4242u);
    runs.push_back(RunBonus(pressAt));
    ASSERT_TRUE(runs.back().done) << pressAt;
  }
  for (const BonusRun& run : runs) EXPECT_EQ(run.chosen, runs[0].chosen);
  EXPECT_EQ(runs[0].names, 1);
  EXPECT_LT(runs[2].names, runs[4].names);
  EXPECT_LT(runs[4].names, runs[5].names);
}

// START pushes the bonus's handler over the one before and gives it back at
// the end; a press while the lamp is off (the announcement) does nothing.
TEST_F(ReelBonusTest, StartHandlerAndLamp) {
  Stops({kQuiet.stops[0], kQuiet.stops[1], kQuiet.stops[2], kQuiet.stops[3]});
  SetButtonHandler(kButtonStart, OtherStartHandler);
  ShowButton(kButtonStart);
  TrailPosition = 0;
  SeedGameDraws(99u);
  const BonusRun run = RunBonus(-1, true);
  ASSERT_TRUE(run.done);
  EXPECT_EQ(run.namesHandler, &BonusStartHook);
  EXPECT_NEAR(run.namesFrames, 2000, 3) << "the press in the announcement ended the names";
  EXPECT_EQ(ButtonTable[kButtonStart].handler, &OtherStartHandler);
  EXPECT_FALSE(IsButtonLampOn(kButtonStart));
  RestoreButtonHandler(kButtonStart);
}

// A bonus that leaves the trail at 9 or more counts meter 16 once; one that
// leaves it lower does not.
TEST_F(ReelBonusTest, BoardTrailMeter) {
  Stops({kQuiet.stops[0], kQuiet.stops[1], kQuiet.stops[2], kQuiet.stops[3]});
  const struct {
    int trail;
    std::vector<int> draws;  // not generous, BOOST (kept, when it can be withdrawn)
  } cases[] = {{3, {50, 99, 1, 0}}, {8, {50, 1}}, {10, {50, 1}}};
  for (const auto& c : cases) {
    const int trail = c.trail;
    Bonus::ResetForTest();
    GameMeters().Reset();
    ShowButton(kButtonStart);
    TrailPosition = static_cast<int16_t>(trail);
    ScriptedDraws draws(c.draws);
    ASSERT_TRUE(RunBonus(0).done);
    // BOOST adds its steps: the meter counts the trails that reach 9.
    EXPECT_EQ(GameMeters().Get(meter::kBonusEndTrail9), TrailPosition >= 9 ? 1 : 0) << trail;
  }
}

// The two redraw loops are bounded: 10,000 names equal to the last one give
// the next row, 10,000 draws of rows not available give the first one that
// is; each logs its loop once.
TEST_F(ReelBonusTest, DrawLimits) {
  Stops({kQuiet.stops[0], kQuiet.stops[1], kQuiet.stops[2], kQuiet.stops[3]});
  SetStakeOffsetForTest(2);
  TrailPosition = 0;
  HeartsCount = 0;
  {
    // Not generous, BOOST withdrawn: NUMBERS IN VIEW and ROLL 'EM are left.
    std::vector<int> script = {50, 0};
    script.insert(script.end(), 10000, kRespin);
    ScriptedDraws draws(script);
    EXPECT_EQ(Bonus::Choose(), kNumbersInView);
    EXPECT_EQ(draws.Taken(), 10002);
  }
  {
    // The first name, then 10,000 draws of the same one.
    std::vector<int> script = {50, 99, 1, 5};
    script.insert(script.end(), 10000, 5);
    script.push_back(2);
    ScriptedDraws draws(script);
    ShowButton(kButtonStart);
    std::vector<std::string> names;
    for (int frame = 0; frame < 400 && names.size() < 3; ++frame) {
      Bonus::Update(kDt);
      if (Bonus::State() == 2 && IsButtonLampOn(kButtonStart) && (names.empty() || names.back() != Shown())) {
        names.push_back(Shown());
      }
    }
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], Bonus::Title(kSkillStop));
    EXPECT_EQ(names[1], Bonus::Title(kAddAgain)) << "the row after the one shown";
    EXPECT_EQ(names[2], Bonus::Title(kStoppa));
  }
  const std::vector<std::string> lines = LogLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "BONUS - DRAW LIMIT - ROW"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "BONUS - DRAW LIMIT - NAME"), 1);
  SetStakeOffsetForTest(static_cast<int16_t>(GetStakeOffset(50)));
}

// In fast mode the names queue a START press, which the dashboard's next
// poll delivers: the names end on their second frame.
TEST_F(ReelBonusTest, FastModeQueuesStart) {
  Stops({kQuiet.stops[0], kQuiet.stops[1], kQuiet.stops[2], kQuiet.stops[3]});
  ShowButton(kButtonStart);
  TrailPosition = 0;
  SeedGameDraws(5u);
  FastMode = true;
  int namesFrames = 0;
  for (int frame = 0; frame < 1000 && Bonus::State() <= 2; ++frame) {
    PollGameButtons();
    Bonus::Update(kDt);
    if (Bonus::State() == 2 && IsButtonLampOn(kButtonStart)) ++namesFrames;
  }
  FastMode = false;
  EXPECT_EQ(Bonus::State(), 3);
  EXPECT_EQ(namesFrames, 1);
}

}  // namespace
