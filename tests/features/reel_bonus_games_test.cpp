// The seven reel bonus games against the fake cabinet, with scripted or
// seeded draws: BOOST's step count, RESPIN's plan and its acceptance rules,
// STOPPA's goal and pointer, SKILL STOP's turning points, ROLL 'EM's steps and
// its fast-mode outcome, NUMBERS IN VIEW and ADD AGAIN, and every game run
// through the real bonus frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/FastMode.h"
#include "engine/Random.h"
#include "engine/Sound.h"
#include "engine/TouchButtons.h"
#include "features/BonusAwards.h"
#include "features/FeatureButtons.h"
#include "features/ReelBonus.h"
#include "features/Respin.h"
#include "features/RollEm.h"
#include "features/SkillStop.h"
#include "features/Stoppa.h"
#include "game/LampGroups.h"
#include "game/MainGame.h"
#include "game/Pools.h"
#include "game/Reels.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"
#include "support/FeatureFixture.h"
#include "support/ScriptedDraws.h"

namespace {

constexpr float kDt = 0.01f;
const std::vector<std::string> kSounds = {
    "RespinReels.wav", "Add.wav", "Stoppa.wav", "SkillStopper-Offer.wav", "StopReels.wav",
    "SkillStopStop.wav", "SkillStop.wav", "CaribbeanLoop.wav", "bonann.wav", "bang6.wav", "TR01.wav",
    "TR02.wav", "TR03.wav", "TR04.wav", "TR05.wav", "TR06.wav", "TR07.wav", "TR08.wav", "Punch04.wav"};

// Main reel stops (reels 0-3) with what their win line shows.
struct Stops {
  uint16_t s[4];
};
// No win, no trail mark, no heart on the line; seven marks in view.
constexpr Stops kQuiet = {{1, 1, 2, 2}};
// Three cherries (win index 1); two trail marks (reel 1).
constexpr Stops kCherries = {{1, 9, 9, 2}};
// Three sevens (win index 8); four trail marks.
constexpr Stops kSevens = {{4, 4, 4, 2}};
// No win; five trail marks (reels 0 and 1).
constexpr Stops kFiveMarks = {{4, 5, 0, 0}};
// No win; two trail marks (reel 0) and the heart (reel 3).
constexpr Stops kMarksAndHeart = {{4, 1, 2, 4}};
// No win; two trail marks (reel 0), no heart.
constexpr Stops kTwoMarks = {{4, 1, 2, 2}};

void SetPoolLevel(int pool, int level) {
  SetPoolValue(pool, level == 0 ? PoolThresholdUnits(pool, 0) : PoolThresholdUnits(pool, level - 1) + 1);
  ASSERT_EQ(GetPoolLevel(pool), level);
}

bool TrailRowLit(int row) { return ScreenLampAt(FindScreenLamp(LampGroup::LampId(TrailLamps, row, 0))).state != 0; }

class ReelBonusGamesTest : public FeatureFixture {
 protected:
  void SetUp() override {
    StartFeatures(kSounds);
    ApplyStake(StakeSelection);
    OpenReels();
    Bonus::ResetForTest();
    ResetGames();
    LoadBonusSharedSounds();
    Hearts::SetSound(FindSound("Sounds\\Punch04.wav"));
    GameState.Goto(GS_BONUS);
  }
  void TearDown() override {
    FeatureButtons::Release();
    FreeBonusSharedSounds();
    ResetGames();
    Bonus::ResetForTest();
    CloseReels();
    ResetFastModeState();
    StopFeatures();
  }
  static void ResetGames() {
    Respin::ResetForTest();
    Boost::ResetForTest();
    Stoppa::ResetForTest();
    NumbersInView::ResetForTest();
    RollEm::ResetForTest();
    SkillStop::ResetForTest();
    AddAgain::ResetForTest();
  }
  // Puts the reels (and the step model's stops) on these stops.
  static void Place(const Stops& stops) {
    uint16_t all[5] = {stops.s[0], stops.s[1], stops.s[2], stops.s[3], CurrentStops[4]};
    std::copy(all, all + 5, CurrentStops);
    std::copy(all, all + 5, NextStops);
    SetReelPositionsFromStops(all);
  }
  // Runs a row until it is done; returns the frames it took, or -1.
  template <class Step>
  static int RunRow(bool (*run)(float), int maxFrames, Step everyFrame) {
    for (int frame = 1; frame <= maxFrames; ++frame) {
      everyFrame(frame);
      if (run(kDt)) return frame;
    }
    return -1;
  }
  static int RunRow(bool (*run)(float), int maxFrames) {
    return RunRow(run, maxFrames, [](int) {});
  }
  static void Press(int button) { ButtonTable[button].handler(button, 0, 0); }
};

// --- BOOST -----------------------------------------------------------------------

TEST_F(ReelBonusGamesTest, BoostStepCountTable) {
  struct Case {
    const char* name;
    int trail;
    bool generous;
    int level;
    std::vector<int> draws;
    int steps;
  };
  const Case cases[] = {
      {"level 0 adds 2 without a draw", 4, false, 0, {}, 2},
      {"level 2, draw 2", 4, false, 2, {2}, 4},
      {"level 2, draw 0", 4, false, 2, {0}, 2},
      {"more than 2 would reach 9", 6, false, 2, {2}, 2},
      {"the trail tops out at 11", 10, false, 1, {1}, 1},
      {"a full trail still adds 1", 11, false, 0, {}, 1},
      {"generous to 9", 4, true, 0, {0, 0, 0, 0, 0, 0, 50, 50}, 5},
      {"generous to 10", 4, true, 0, {0, 0, 0, 0, 0, 1, 1, 50, 50}, 6},
      // The pool draws: 20 < 30 and 29 < 30 add, 90 does not, 5 < 10 adds; 11 caps.
      {"generous pool steps", 4, true, 2, {0, 0, 0, 0, 0, 0, 20, 0, 29, 0, 90, 5, 0, 50}, 7},
  };
  for (const Case& c : cases) {
    TrailPosition = static_cast<int16_t>(c.trail);
    Bonus::generous = c.generous;
    ASSERT_NO_FATAL_FAILURE(SetPoolLevel(PoolStake, c.level));
    ScriptedDraws draws(c.draws);
    EXPECT_EQ(Boost::DrawSteps(), c.steps) << c.name;
    EXPECT_EQ(draws.Taken(), static_cast<int>(c.draws.size())) << c.name;
  }
}

TEST_F(ReelBonusGamesTest, BoostRangesWithTheRealSource) {
  for (int level = 0; level <= 6; ++level) {
    ASSERT_NO_FATAL_FAILURE(SetPoolLevel(PoolStake, level));
    TrailPosition = 4;
    for (int i = 0; i < 500; ++i) {
      Bonus::generous = false;
      const int n = Boost::DrawSteps();
      EXPECT_TRUE(level == 0 ? n == 2 : n >= 2 && n <= 4) << level << ": " << n;
      EXPECT_LT(4 + n, 9);
      Bonus::generous = true;
      const int g = Boost::DrawSteps();
      EXPECT_GE(4 + g, 9) << level;
      EXPECT_LE(4 + g, 11) << level;
    }
  }
}

// Each step 0.06 s apart lights the next trail row; the cash ladder goes out
// as the trail reaches 9.
TEST_F(ReelBonusGamesTest, BoostStepsTheTrail) {
  TrailPosition = 7;
  Trail::ShowLadder();
  LampGroup::On(CashLadderLamps, -1);
  Bonus::generous = false;
  ASSERT_NO_FATAL_FAILURE(SetPoolLevel(PoolStake, 0));
  const SoundId add = FindSound("Sounds\\Add.wav");
  const int plays = GetSoundPlayCount(add);
  const int frames = RunRow(Boost::Run, 100);
  EXPECT_NEAR(frames, 2 * 6 + 2, 2);
  EXPECT_EQ(TrailPosition, 9);
  EXPECT_TRUE(TrailRowLit(8));
  EXPECT_TRUE(TrailRowLit(9));
  EXPECT_FALSE(TrailRowLit(10));
  EXPECT_EQ(GetSoundPlayCount(add), plays + 2);
  EXPECT_EQ(ScreenLampAt(FindScreenLamp(LampGroup::LampId(CashLadderLamps, 1, 0))).state, 0);
  EXPECT_EQ(Boost::State(), 0);
}

// --- RESPIN ------------------------------------------------------------------------

TEST_F(ReelBonusGamesTest, RespinAcceptableTable) {
  ASSERT_GT(CashLadderPrizes[1], 0);
  ASSERT_LT(CashLadderPrizes[1], 200) << "three cherries are a small win";
  ASSERT_GE(CashLadderPrizes[8], 200) << "three sevens are not";
  struct Case {
    const char* name;
    Stops current;
    uint8_t held[4];
    Stops next;
    int trail, hearts;
    bool generous;
    bool accepted;
  };
  const Case cases[] = {
      {"1: a win in a bonus that is not generous", kQuiet, {}, kCherries, 4, 0, false, false},
      {"1: a large win in a generous one", kQuiet, {}, kSevens, 4, 0, true, false},
      {"1: a small win in a generous one", kQuiet, {}, kCherries, 4, 0, true, true},
      {"2: generous, no win, short of the board", kQuiet, {}, kTwoMarks, 4, 0, true, false},
      {"2: generous, reaching the board", kQuiet, {}, kFiveMarks, 4, 0, true, true},
      {"3: not generous, reaching the board", kQuiet, {}, kTwoMarks, 7, 0, false, false},
      {"3: not generous, short of the board", kQuiet, {}, kTwoMarks, 6, 0, false, true},
      {"4: past 12", kQuiet, {}, kFiveMarks, 8, 0, true, false},
      {"4: at 12", kQuiet, {}, kFiveMarks, 7, 0, true, true},
      {"5: no marks at 4", kQuiet, {}, kQuiet, 4, 0, false, false},
      {"5: no marks at 7", kQuiet, {}, kQuiet, 7, 0, false, true},
      {"5: no marks at 9, generous", kQuiet, {}, kQuiet, 9, 0, true, false},
      {"5: no marks at 10, generous", kQuiet, {}, kQuiet, 10, 0, true, true},
      {"5: a held mark is a mark on the line", kTwoMarks, {1, 0, 0, 0}, kTwoMarks, 4, 0, false, true},
      {"6: the spun reel completes the hearts", kQuiet, {}, kMarksAndHeart, 4, 3, false, false},
      {"6: the held reel completes them", kMarksAndHeart, {0, 0, 0, 1}, kMarksAndHeart, 4, 3, false, true},
      {"6: four hearts already", kQuiet, {}, kMarksAndHeart, 4, 4, false, true},
  };
  for (const Case& c : cases) {
    std::copy(c.current.s, c.current.s + 4, CurrentStops);
    std::copy(c.next.s, c.next.s + 4, NextStops);
    std::copy(c.held, c.held + 4, HoldFlags);
    TrailPosition = static_cast<int16_t>(c.trail);
    HeartsCount = c.hearts;
    Bonus::generous = c.generous;
    EvaluateWin(NextStops);
    EXPECT_EQ(Respin::Acceptable(), c.accepted) << c.name;
  }
}

TEST_F(ReelBonusGamesTest, HeldMarksCountOnlyHeldReels) {
  HoldFlags[0] = HoldFlags[3] = 1;
  EXPECT_EQ(HeldTrailMarks(kMarksAndHeart.s), 2);
  EXPECT_EQ(HeldHeartMarks(kMarksAndHeart.s), 1);
  HoldFlags[0] = HoldFlags[3] = 0;
  HoldFlags[1] = 1;
  EXPECT_EQ(HeldTrailMarks(kFiveMarks.s), 3);
  EXPECT_EQ(HeldHeartMarks(kMarksAndHeart.s), 0);
}

// Reels 1-3 held, reel 0 from stop 0: a draw d moves it d + 4 stops down, to
// 12 - d. Stops 12 and 8 show a trail mark (accepted at 4), the others none.
TEST_F(ReelBonusGamesTest, RespinPlanTakesTheFirstAcceptedOrTheTwentieth) {
  const struct {
    const char* name;
    std::vector<int> draws;
    int stop, taken;
  } cases[] = {
      {"third accepted", {1, 2, 0, 99}, 12, 3},
      {"first accepted", {4, 99}, 8, 1},
      {"none accepted", std::vector<int>(20, 1), 11, 20},
  };
  for (const auto& c : cases) {
    Place({{0, 1, 2, 2}});
    HoldFlags[0] = 0;
    HoldFlags[1] = HoldFlags[2] = HoldFlags[3] = 1;
    TrailPosition = 4;
    HeartsCount = 0;
    Bonus::generous = false;
    ScriptedDraws draws(c.draws);
    Respin::Plan();
    EXPECT_EQ(NextStops[0], c.stop) << c.name;
    EXPECT_EQ(draws.Taken(), c.taken) << c.name;
    for (int r = 1; r < 4; ++r) EXPECT_EQ(NextStops[r], CurrentStops[r]) << c.name;
    ClearReelSteps();
  }
  // Every reel held: nothing is drawn.
  std::fill(HoldFlags, HoldFlags + 4, 1);
  ScriptedDraws none({5, 5});
  Respin::Plan();
  EXPECT_EQ(none.Taken(), 0);
}

// The first stop of each main reel whose line shows the symbol; -1 when a
// strip has none.
std::vector<int> FourOf(int symbol) {
  std::vector<int> stops;
  for (int r = 0; r < 4; ++r) {
    int found = -1;
    for (int stop = 0; stop < 16 && found < 0; ++stop) {
      const uint16_t at[5] = {static_cast<uint16_t>(stop), static_cast<uint16_t>(stop),
                              static_cast<uint16_t>(stop), static_cast<uint16_t>(stop), 0};
      if (GetSymbol(at, SymbolStrips, r) == symbol) found = stop;
    }
    stops.push_back(found);
  }
  return stops;
}

// The twentieth candidate stands when none is accepted, but a line win at
// or above the payout limit only while the jackpot is released: four CASH
// (MaxWin at every stake) is drawn again until the line pays less.
TEST_F(ReelBonusGamesTest, RespinTwentiethCandidateIsNoLimitWinWithoutTheRelease) {
  const std::vector<int> cash = FourOf(9);
  ASSERT_EQ(std::count(cash.begin(), cash.end(), -1), 0) << "a strip without CASH";
  // Reel 0 moves back d + 4 stops for a draw d: d = 0 brings CASH on.
  const uint16_t reel0 = static_cast<uint16_t>((cash[0] + 4) % 16);
  int other = -1;
  for (int d = 1; d < 6 && other < 0; ++d) {
    const uint16_t at[5] = {static_cast<uint16_t>((reel0 + 16 - d - 4) % 16), 0, 0, 0, 0};
    if (GetSymbol(at, SymbolStrips, 0) != 9) other = d;
  }
  ASSERT_GE(other, 0);
  const struct {
    int selection;
    bool released;
  } cases[] = {{0, false}, {1, false}, {2, false}, {3, false}, {1, true}, {3, true}};
  for (const auto& c : cases) {
    ApplyStake(c.selection);
    GetJackpotRecord()->released = c.released ? 1 : 0;
    Place({{reel0, static_cast<uint16_t>(cash[1]), static_cast<uint16_t>(cash[2]), static_cast<uint16_t>(cash[3])}});
    HoldFlags[0] = 0;
    HoldFlags[1] = HoldFlags[2] = HoldFlags[3] = 1;
    TrailPosition = 4;
    HeartsCount = 0;
    Bonus::generous = false;
    std::vector<int> script(20, 0);
    script.push_back(0);
    script.push_back(other);
    ScriptedDraws draws(script);
    Respin::Plan();
    EvaluateWin(NextStops);
    const std::string name = "selection " + std::to_string(c.selection) + (c.released ? " released" : "");
    if (c.released) {
      EXPECT_EQ(draws.Taken(), 20) << name;
      EXPECT_EQ(WinIndex, 18) << name;
      EXPECT_EQ(CashLadderPrizes[WinIndex], MaxWin) << name;
    } else {
      EXPECT_EQ(draws.Taken(), 22) << name << ": drawn again while four CASH stand";
      EXPECT_LT(CashLadderPrizes[WinIndex], PayoutLimit) << name;
      EXPECT_NE(WinIndex, 18) << name;
    }
    ClearReelSteps();
  }
  GetJackpotRecord()->released = 0;
  ApplyStake(StakeSelection);
}

// The HOLD buttons take presses without their lamps for 1.5 s; the plan then
// keeps the held reels; a press once the spin has started holds nothing;
// afterwards the buttons are given back and no longer always hittable.
TEST_F(ReelBonusGamesTest, RespinHoldsThenSpins) {
  Place(kQuiet);
  TrailPosition = 4;
  HoldFlags[2] = 1;  // a hold left from the game is cleared
  Bonus::generous = false;
  EXPECT_FALSE(Respin::Run(kDt));
  EXPECT_EQ(HoldFlags[2], 0);
  for (int b = kButtonHold1; b < kButtonHold1 + 4; ++b) {
    EXPECT_TRUE(IsButtonVisible(b));
    EXPECT_TRUE(ButtonTable[b].alwaysHit);
    EXPECT_FALSE(IsButtonLampOn(b));
  }
  Press(kButtonHold1 + 1);
  Press(kButtonHold1 + 1);  // twice: still one hold
  Press(kButtonHold1 + 3);
  int frames = 1;
  while (Respin::State() == 1 && frames < 1000) {
    Respin::Run(kDt);
    ++frames;
  }
  EXPECT_NEAR(frames * kDt, 1.5, 0.03);
  EXPECT_EQ(HoldFlags[1], 1);
  EXPECT_EQ(HoldFlags[3], 1);
  EXPECT_TRUE(IsButtonLampOn(kButtonHold1 + 1));
  EXPECT_EQ(Respin::State(), 2);
  Press(kButtonHold1);  // during the spin: ignored
  const int done = RunRow(Respin::Run, 3000);
  ASSERT_GT(done, 0);
  EXPECT_EQ(HoldFlags[0], 0) << "a press during the spin held a spinning reel";
  EXPECT_EQ(CurrentStops[1], kQuiet.s[1]);
  EXPECT_EQ(CurrentStops[3], kQuiet.s[3]);
  EXPECT_EQ(HoldFlags[1], 1) << "holds made by the respin stay";
  for (int b = kButtonHold1; b < kButtonHold1 + 4; ++b) {
    EXPECT_FALSE(IsButtonVisible(b));
    EXPECT_FALSE(ButtonTable[b].alwaysHit);
    EXPECT_EQ(GetButtonHandlerOverride(b), nullptr);
  }
  EXPECT_EQ(Respin::State(), 0);
}

TEST_F(ReelBonusGamesTest, RespinWithEveryReelHeldKeepsTheStops) {
  Place(kTwoMarks);
  TrailPosition = 4;
  ASSERT_FALSE(Respin::Run(kDt));
  for (int b = kButtonHold1; b < kButtonHold1 + 4; ++b) Press(b);
  ASSERT_GT(RunRow(Respin::Run, 3000), 0);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(CurrentStops[r], kTwoMarks.s[r]) << r;
  EXPECT_EQ(TrailPosition, 6) << "the line's marks are paid";
}

// --- STOPPA ------------------------------------------------------------------------

TEST_F(ReelBonusGamesTest, StoppaGoalByLevel) {
  const struct {
    int level, draw, goal;
  } cases[] = {{0, 0, 10}, {2, 1, 11}, {3, 0, 10}, {3, 3, 13}, {6, 2, 12}};
  for (const auto& c : cases) {
    ASSERT_NO_FATAL_FAILURE(SetPoolLevel(PoolStake, c.level));
    ScriptedDraws draws({c.draw, 0});
    EXPECT_EQ(Stoppa::DrawGoal(), c.goal) << c.level << "/" << c.draw;
  }
  for (int level : {0, 2, 3, 6}) {
    ASSERT_NO_FATAL_FAILURE(SetPoolLevel(PoolStake, level));
    std::vector<int> seen(14, 0);
    for (int i = 0; i < 400; ++i) ++seen[Stoppa::DrawGoal()];
    const int top = level < 3 ? 11 : 13;
    for (int g = 10; g <= 13; ++g) EXPECT_EQ(seen[g] > 0, g <= top) << level << ": goal " << g;
  }
}

// Unpressed, the pointer jumps every 0.2 s for 10 s, never to the row it
// shows, lighting only its own row above the trail; the trail then fills to it.
TEST_F(ReelBonusGamesTest, StoppaPointerNeverRepeats) {
  ASSERT_NO_FATAL_FAILURE(SetPoolLevel(PoolStake, 0));
  TrailPosition = 4;
  Trail::ShowLadder();
  const SoundId stoppa = FindSound("Sounds\\Stoppa.wav");
  std::vector<int> pointers;
  int plays = GetSoundPlayCount(stoppa);
  const int frames = RunRow(Stoppa::Run, 3000, [&](int) {
    if (Stoppa::State() != 1 || GetSoundPlayCount(stoppa) == plays) return;
    plays = GetSoundPlayCount(stoppa);
    pointers.push_back(Stoppa::Pointer());
    for (int row = 5; row <= 11; ++row) EXPECT_EQ(TrailRowLit(row), row == Stoppa::Pointer()) << row;
  });
  ASSERT_GT(frames, 0);
  ASSERT_GE(pointers.size(), 45u);
  for (size_t i = 1; i < pointers.size(); ++i) {
    EXPECT_NE(pointers[i], pointers[i - 1]) << i;
    EXPECT_GE(pointers[i], 5);
    EXPECT_LE(pointers[i], 11);
  }
  EXPECT_EQ(TrailPosition, pointers.back());
  EXPECT_EQ(ButtonTable[kButtonCollect].alwaysHit, true) << "COLLECT is left always hittable";
  EXPECT_EQ(GetButtonHandlerOverride(kButtonStart), nullptr);
  EXPECT_EQ(GetButtonHandlerOverride(kButtonCollect), nullptr);
  EXPECT_FALSE(IsButtonVisible(kButtonStart));
}

// A pointer on row 13 lights nothing above the trail; START stops it there
// and the trail stops at 11.
TEST_F(ReelBonusGamesTest, StoppaAboveTheTrailTopLightsNothing) {
  ASSERT_NO_FATAL_FAILURE(SetPoolLevel(PoolStake, 6));
  TrailPosition = 4;
  Trail::ShowLadder();
  ScriptedDraws draws({3, 9});  // goal 13, pointer 4 + 9
  for (int i = 0; i < 100 && draws.Taken() < 2; ++i) ASSERT_FALSE(Stoppa::Run(kDt));
  ASSERT_EQ(Stoppa::State(), 1);
  EXPECT_EQ(Stoppa::Pointer(), 13);
  EXPECT_EQ(Stoppa::StepsToAdd(), 9);
  for (int row = 5; row <= 11; ++row) EXPECT_FALSE(TrailRowLit(row)) << row;
  ASSERT_TRUE(IsButtonLampOn(kButtonStart));
  Press(kButtonStart);
  ASSERT_GT(RunRow(Stoppa::Run, 1000), 0);
  EXPECT_EQ(TrailPosition, 11);
  for (int row = 1; row <= 11; ++row) EXPECT_TRUE(TrailRowLit(row)) << row;
}

// COLLECT (its lamp off) slows the pointer once and fixes the steps to the
// row it shows; a second press changes nothing. The next run starts fast.
TEST_F(ReelBonusGamesTest, StoppaCollectSlowsOnlyOnce) {
  ASSERT_NO_FATAL_FAILURE(SetPoolLevel(PoolStake, 0));
  for (int run = 0; run < 2; ++run) {
    TrailPosition = 4;
    ASSERT_FALSE(Stoppa::Run(kDt));
    EXPECT_FLOAT_EQ(Stoppa::StepSeconds(), 0.2f) << run;
    for (int i = 0; i < 30; ++i) Stoppa::Run(kDt);
    ASSERT_EQ(Stoppa::State(), 1);
    ASSERT_FALSE(IsButtonLampOn(kButtonCollect));
    Press(kButtonCollect);
    Stoppa::Run(kDt);
    EXPECT_FLOAT_EQ(Stoppa::StepSeconds(), 0.5f) << run;
    EXPECT_EQ(Stoppa::StepsToAdd(), Stoppa::Pointer() - 4);
    // After the next jump a second press 0.3 s on does not start the slow
    // step again: the jump after it comes 0.2 s later, not 0.5 s.
    const int16_t before = Stoppa::Pointer();
    for (int i = 0; i < 60 && Stoppa::Pointer() == before; ++i) Stoppa::Run(kDt);
    ASSERT_NE(Stoppa::Pointer(), before);
    for (int i = 0; i < 30; ++i) Stoppa::Run(kDt);
    Press(kButtonCollect);
    const int16_t pressedAt = Stoppa::Pointer();
    int frames = 0;
    for (; frames < 60 && Stoppa::Pointer() == pressedAt; ++frames) Stoppa::Run(kDt);
    EXPECT_NEAR(frames, 20, 2) << run;
    EXPECT_FLOAT_EQ(Stoppa::StepSeconds(), 0.5f) << run;
    Press(kButtonStart);
    const int16_t stopped = Stoppa::Pointer();
    ASSERT_GT(RunRow(Stoppa::Run, 1000), 0);
    EXPECT_EQ(TrailPosition, stopped) << run;
  }
}

// --- SKILL STOP --------------------------------------------------------------------

TEST_F(ReelBonusGamesTest, SkillStopTurningPoints) {
  const struct {
    int bounces;
    std::vector<int> draws;
    int top;
  } next[] = {
      {5, {1}, 9},         {5, {3}, 11},       {5, {0, 29, 0}, 9}, {5, {0, 29, 1}, 10},
      {5, {0, 30}, 8},     {3, {0, 99}, 8},    {2, {0}, 9},        {0, {0}, 9},
  };
  for (const auto& c : next) {
    SkillStop::SetBounces(static_cast<int16_t>(c.bounces));
    ScriptedDraws draws(c.draws);
    EXPECT_EQ(SkillStop::NextTop(), c.top) << c.bounces << " bounces, first draw " << c.draws[0];
    EXPECT_EQ(draws.Taken(), static_cast<int>(c.draws.size()));
  }
  for (int d = 0; d < 4; ++d) {
    ScriptedDraws draws({d, 0});
    EXPECT_EQ(SkillStop::LastTop(), 5 + d);
  }
  const struct {
    int position;
    std::vector<int> draws;
    bool stop;
    int taken;
  } fast[] = {{8, {0, 0}, false, 0}, {9, {69, 0}, true, 1}, {11, {70, 0}, false, 1}};
  for (const auto& c : fast) {
    ScriptedDraws draws(c.draws);
    EXPECT_EQ(SkillStop::FastStop(static_cast<int16_t>(c.position)), c.stop) << c.position;
    EXPECT_EQ(draws.Taken(), c.taken) << c.position;
  }
}

// Unpressed, the light stops by itself at the top of its last climb, 5 to 8,
// and the trail takes that row.
TEST_F(ReelBonusGamesTest, SkillStopUnpressedStopsAtALastTop) {
  for (int run = 0; run < 20; ++run) {
    TrailPosition = 4;
    const int frames = RunRow(SkillStop::Run, 10000);
    ASSERT_GT(frames, 0) << run;
    EXPECT_GE(TrailPosition, 5) << run;
    EXPECT_LE(TrailPosition, 8) << run;
    EXPECT_EQ(SkillStop::Top(), TrailPosition) << run;
    EXPECT_EQ(SkillStop::Bounces(), 0) << run;
    for (int row = 1; row <= 11; ++row) EXPECT_EQ(TrailRowLit(row), row <= TrailPosition) << run << ": " << row;
    EXPECT_EQ(SkillStop::State(), 0);
    EXPECT_TRUE(ButtonTable[kButtonCollect].alwaysHit);
  }
}

// START stops the light where it stands, and the trail takes that row even
// below where it stood; COLLECT slows the light once.
TEST_F(ReelBonusGamesTest, SkillStopPressSetsTheTrail) {
  TrailPosition = 9;
  ASSERT_FALSE(SkillStop::Run(kDt));
  EXPECT_TRUE(TrailRowLit(4));
  EXPECT_FALSE(TrailRowLit(5));
  Press(kButtonCollect);
  SkillStop::Run(kDt);
  EXPECT_FLOAT_EQ(SkillStop::StepSeconds(), 0.3f);
  while (SkillStop::Position() != 6) ASSERT_FALSE(SkillStop::Run(kDt));
  ASSERT_TRUE(IsButtonLampOn(kButtonStart));
  Press(kButtonStart);
  ASSERT_GT(RunRow(SkillStop::Run, 10), 0);
  EXPECT_EQ(TrailPosition, 6);
  EXPECT_TRUE(TrailRowLit(6));
  EXPECT_FALSE(TrailRowLit(7));
}

// --- ROLL 'EM -------------------------------------------------------------------------

// Unpressed, 64 single-stop steps bring the reels back where they started,
// with the reel-stop sound off meanwhile and back on at the end.
TEST_F(ReelBonusGamesTest, RollEmSixtyFourStepsComeRound) {
  Place(kQuiet);
  TrailPosition = 4;
  ReelSteps[kHiloReel] = 3;
  ASSERT_FALSE(RollEm::Run(kDt));
  EXPECT_EQ(ReelSteps[kHiloReel], 0);
  EXPECT_EQ(*GetReelStopSoundSwitch(), 0);
  EXPECT_TRUE(IsButtonLampOn(kButtonStart));
  int steps = 0;
  int last = RollEm::StepsLeft();
  const int frames = RunRow(RollEm::Run, 20000, [&](int) {
    if (RollEm::StepsLeft() == last) return;
    last = RollEm::StepsLeft();
    ++steps;
  });
  ASSERT_GT(frames, 0);
  EXPECT_EQ(steps, RollEm::kSteps);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(CurrentStops[r], kQuiet.s[r]) << r;
  EXPECT_EQ(*GetReelStopSoundSwitch(), 1);
  EXPECT_EQ(GetButtonHandlerOverride(kButtonStart), nullptr);
  EXPECT_EQ(RollEm::State(), 0);
}

TEST_F(ReelBonusGamesTest, RollEmStepMovesEveryReelDownOne) {
  Place(kQuiet);
  ASSERT_FALSE(RollEm::Run(kDt));
  ASSERT_FALSE(RollEm::Run(kDt));
  ASSERT_EQ(RollEm::State(), 2);
  while (RollEm::State() == 2) RollEm::Run(kDt);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(CurrentStops[r], (kQuiet.s[r] + 15) % 16) << r;
  Press(kButtonStart);
  ASSERT_GT(RunRow(RollEm::Run, 1000), 0);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(CurrentStops[r], (kQuiet.s[r] + 15) % 16) << r;
}

// Fast mode: the reels move up one stop at a time to the first position that
// gives the look-ahead's best outcome; it is paid at once.
TEST_F(ReelBonusGamesTest, RollEmResolveInFastMode) {
  const auto best = [](int trail, int hearts) {
    const bool hearts4 = Bonus::maxHeartMarks + hearts >= 4;
    return (WinIndex == Bonus::maxWinIndex && WinIndex + 8 > trail + Bonus::maxTrailMarks) ||
           (hearts4 && CountHeartMarks(CurrentStops) == Bonus::maxHeartMarks) ||
           (!hearts4 && CountTrailMarks(CurrentStops) == Bonus::maxTrailMarks);
  };
  for (int offset = 0; offset < 16; ++offset) {
    for (int hearts : {0, 3}) {
      const Stops start = {{static_cast<uint16_t>(offset), static_cast<uint16_t>((offset + 5) % 16),
                            static_cast<uint16_t>((offset + 9) % 16), static_cast<uint16_t>((offset * 3) % 16)}};
      Place(start);
      TrailPosition = 4;
      HeartsCount = hearts;
      RollEm::Resolve();
      const int win = WinIndex;
      int moved = 0;
      for (; moved < 16; ++moved) {
        if ((start.s[0] + moved + 1) % 16 == CurrentStops[0]) break;
      }
      ASSERT_LT(moved, 16);
      for (int r = 0; r < 4; ++r) EXPECT_EQ(CurrentStops[r], (start.s[r] + moved + 1) % 16) << offset;
      EXPECT_TRUE(best(4, hearts)) << offset;
      // No earlier position upward was already the best.
      const uint16_t end[4] = {CurrentStops[0], CurrentStops[1], CurrentStops[2], CurrentStops[3]};
      for (int k = 0; k < moved; ++k) {
        for (int r = 0; r < 4; ++r) CurrentStops[r] = static_cast<uint16_t>((start.s[r] + k + 1) % 16);
        EvaluateWin(CurrentStops);
        EXPECT_FALSE(best(4, hearts)) << offset << " step " << k;
      }
      std::copy(end, end + 4, CurrentStops);
      if (CashLadderPrizes[win] == 0) {
        EXPECT_EQ(TrailPosition, std::min(11, 4 + CountTrailMarks(CurrentStops))) << offset;
        EXPECT_EQ(HeartsCount, std::min(4, hearts + CountHeartMarks(CurrentStops))) << offset;
      } else {
        EXPECT_EQ(TrailPosition, 4);
      }
    }
  }
  // Through the row: done at once, the state still 0.
  StartFastMode(1);
  Place(kQuiet);
  EXPECT_TRUE(RollEm::Run(kDt));
  EXPECT_EQ(RollEm::State(), 0);
}

// Fast mode at the payout limit: the look-ahead's best, a four of a kind one
// stop up, is taken when it pays below the limit or the jackpot is released;
// a win at the limit or above is rolled past without the release.
TEST_F(ReelBonusGamesTest, RollEmResolvesBelowThePayoutLimitWithoutTheRelease) {
  const struct {
    int symbol;     // the four of a kind one stop up
    int selection;  // B4: limit 7500, 10000, 15000, 20000
    bool released;
    bool taken;
  } cases[] = {
      {9, 0, false, false}, {9, 1, false, false}, {9, 2, false, false}, {9, 3, false, false},
      {9, 1, true, true},   {9, 3, true, true},
      {8, 2, false, true},   // four 7s pay 10000 at 100p, below 15000
      {8, 3, false, false},  // 20000 at 200p: exactly the limit
      {8, 3, true, true},
  };
  for (const auto& c : cases) {
    const std::vector<int> four = FourOf(c.symbol);
    ASSERT_EQ(std::count(four.begin(), four.end(), -1), 0) << c.symbol;
    ApplyStake(c.selection);
    GetJackpotRecord()->released = c.released ? 1 : 0;
    // The joint move goes one stop up: start one below the four of a kind.
    Stops start{};
    for (int r = 0; r < 4; ++r) start.s[r] = static_cast<uint16_t>((four[r] + 15) % 16);
    Place(start);
    TrailPosition = 4;
    HeartsCount = 0;
    RollEm::Resolve();
    const std::string name = "symbol " + std::to_string(c.symbol) + " selection " +
                             std::to_string(c.selection) + (c.released ? " released" : "");
    if (Bonus::maxWinIndex != c.symbol + 9) {
      ADD_FAILURE() << name << ": another four of a kind in the turn (" << Bonus::maxWinIndex << ")";
      continue;
    }
    if (c.taken) {
      EXPECT_EQ(WinIndex, c.symbol + 9) << name;
      EXPECT_EQ(WinValue, CashLadderPrizes[c.symbol + 9]) << name;
      for (int r = 0; r < 4; ++r) EXPECT_EQ(CurrentStops[r], four[r]) << name;
    } else {
      EXPECT_LT(WinValue, PayoutLimit) << name;
      EXPECT_NE(WinIndex, c.symbol + 9) << name;
    }
  }
  GetJackpotRecord()->released = 0;
  ApplyStake(StakeSelection);
}

// --- NUMBERS IN VIEW and ADD AGAIN ---------------------------------------------------

TEST_F(ReelBonusGamesTest, NumbersInViewPaysTheMarksInView) {
  const struct {
    Stops stops;
    int trail, expected;
  } cases[] = {
      {kQuiet, 4, std::min(11, 4 + CountTrailMarksInView(kQuiet.s))},
      {kTwoMarks, 1, 1 + CountTrailMarksInView(kTwoMarks.s)},
      // Reels 0 and 1 add 2 and 3; the scan ends there, before reel 2's 4.
      {kFiveMarks, 8, 11},
  };
  for (const auto& c : cases) {
    Place(c.stops);
    TrailPosition = static_cast<int16_t>(c.trail);
    int flashed = 0;
    uint16_t lastLit = 0;
    ASSERT_GT(RunRow(NumbersInView::Run, 5000,
                     [&](int) {
                       for (int cell = 1; cell <= 12; ++cell) {
                         const uint16_t id = LampGroup::LampId(NumbersInViewLamps, cell, 0);
                         const int s = ScreenLampAt(FindScreenLamp(id)).state;
                         if (s != 0 && s != 1 && id != lastLit) {
                           ++flashed;
                           lastLit = id;
                         }
                       }
                     }),
              0);
    EXPECT_EQ(TrailPosition, c.expected) << c.trail;
    if (c.trail == 8) {
      EXPECT_EQ(flashed, 2) << "the scan went on past a full trail";
    }
    EXPECT_NE(ScreenLampAt(FindScreenLamp(LampGroup::LampId(ReelWindowLamps, 1, 0))).state, 0);
  }
}

TEST_F(ReelBonusGamesTest, AddAgainPaysHeartsThenTrail) {
  const struct {
    const char* name;
    Stops stops;
    int hearts, trail;
    int heartsAfter, trailAfter;
  } cases[] = {
      {"marks only", kTwoMarks, 0, 4, 0, 6},
      {"a heart, then the marks", kMarksAndHeart, 1, 4, 2, 6},
      {"the fourth heart skips the trail", kMarksAndHeart, 3, 4, 4, 4},
      {"the trail stops at 11", kFiveMarks, 0, 8, 0, 11},
  };
  for (const auto& c : cases) {
    Place(c.stops);
    HeartsCount = c.hearts;
    TrailPosition = static_cast<int16_t>(c.trail);
    ASSERT_GT(RunRow(AddAgain::Run, 2000), 0) << c.name;
    EXPECT_EQ(HeartsCount, c.heartsAfter) << c.name;
    EXPECT_EQ(TrailPosition, c.trailAfter) << c.name;
    EXPECT_EQ(AddAgain::State(), 0) << c.name;
  }
}

// --- Every game through the bonus frame --------------------------------------------

// Main state 15 with the real frame and each row forced in turn: each ends
// with its state at 0, no handler left pushed, COLLECT always hittable only
// after STOPPA and SKILL STOP, the HOLD buttons never left always hittable.
TEST_F(ReelBonusGamesTest, EveryRowThroughTheFrame) {
  int (*const states[kReelBonusRows])() = {Respin::State,  Boost::State,     Stoppa::State, NumbersInView::State,
                                           RollEm::State,  SkillStop::State, AddAgain::State};
  for (int row = 0; row < kReelBonusRows; ++row) {
    Bonus::ResetForTest();
    Place(kTwoMarks);
    TrailPosition = 4;
    HeartsCount = 0;
    std::fill(HoldFlags, HoldFlags + 5, 0);
    SetButtonAlwaysHit(kButtonCollect, false);
    ASSERT_FALSE(Bonus::Update(kDt));
    Bonus::chosen = static_cast<int16_t>(row);
    bool done = false;
    int frame = 0;
    for (; frame < 20000 && !done; ++frame) {
      // The names end at START; in the games START stops what runs.
      if (IsButtonLampOn(kButtonStart) && GetButtonHandlerOverride(kButtonStart) != nullptr && frame % 50 == 49) {
        Press(kButtonStart);
      }
      done = Bonus::Update(kDt);
    }
    ASSERT_TRUE(done) << Bonus::Title(row);
    EXPECT_EQ(states[row](), 0) << Bonus::Title(row);
    for (int b = 0; b < kButtonCount; ++b) {
      EXPECT_EQ(GetButtonHandlerOverride(b), nullptr) << Bonus::Title(row) << " button " << b;
    }
    const bool collectLeft = row == kStoppa || row == kSkillStop;
    EXPECT_EQ(ButtonTable[kButtonCollect].alwaysHit, collectLeft) << Bonus::Title(row);
    for (int b = kButtonHold1; b < kButtonHold1 + 4; ++b) EXPECT_FALSE(ButtonTable[b].alwaysHit) << b;
    EXPECT_EQ(*GetReelStopSoundSwitch(), 1) << Bonus::Title(row);
  }
}

}  // namespace
