// The trail against the fake cabinet with real lamps and sounds: the award
// steps with their tones, the board entry at 9, 10 and 11 with scripted
// draws, the MULTI ADD draws, and the drain and held display between games.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "features/Board.h"
#include "game/LampGroups.h"
#include "game/Stakes.h"
#include "support/FeatureFixture.h"
#include "support/GlTestContext.h"
#include "support/ScriptedDraws.h"

namespace {

constexpr float kDt = 0.01f;

const std::vector<std::string> kTrailSounds = {
    "TR01.wav", "TR02.wav", "TR03.wav", "TR04.wav", "TR05.wav",
    "TR06.wav", "TR07.wav", "TR08.wav", "trailheld.wav", "Vocals/FireInTheHole.wav",
    "Vocals/Victory.wav"};

bool RowLit(const LampGroup& group, int row) { return IsLampLit(LampGroup::LampId(group, row, 0)); }

int LitRows(const LampGroup& group) {
  int lit = 0;
  for (int row = 1; row <= LampGroup::Rows(group); ++row) lit += RowLit(group, row) ? 1 : 0;
  return lit;
}

void SetPoolLevel(int pool, int level) {
  SetPoolValue(pool, level == 0 ? PoolThresholdUnits(pool, 0) : PoolThresholdUnits(pool, level - 1) + 1);
  ASSERT_EQ(GetPoolLevel(pool), level);
}

class TrailTest : public FeatureFixture {
 protected:
  void SetUp() override {
    StartFeatures(kTrailSounds);
    Trail::LoadSounds();
    ResetBoardCounters();
  }
  void TearDown() override {
    Trail::FreeSounds();
    ResetBoardCounters();
    StopFeatures();
  }
  static void ResetBoardCounters() {
    BoardHearts = 0;
    CashLadderPos = 0;
    FeatureLadderPos = 0;
    BoardNudges = 0;
    BoardWinSpins = 0;
  }
  // Lines of the game log that the entry writes.
  std::vector<std::string> EntryLog() const {
    std::vector<std::string> lines;
    for (const std::string& line : LogLines()) {
      if (line.rfind("->EntryInit", 0) == 0 || line.rfind("<-EntryInit", 0) == 0 ||
          line.rfind("EntryUpdate", 0) == 0 || line.rfind("Multi", 0) == 0 || line.rfind("<-MultiPred", 0) == 0) {
        lines.push_back(line);
      }
    }
    return lines;
  }
};

// {start, award}: the trail ends capped at 11, each new row lit with the step
// tone of the position it left (TR08 from 7 on), the cash ladder out when the
// trail reaches 9, the reel windows lit at the end; 0.03 s a step.
TEST_F(TrailTest, AwardTable) {
  const struct {
    int start, award, end;
  } cases[] = {{0, 1, 1}, {0, 4, 4}, {3, 3, 6}, {6, 3, 9}, {8, 1, 9}, {8, 5, 11}, {10, 3, 11}, {11, 2, 11},
               {9, 1, 10}};
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.start) + "+" + std::to_string(c.award);
    StopAllSounds();
    ResetScreenLampsForTest();
    TrailPosition = static_cast<int16_t>(c.start);
    LampGroup::ShowLadder(TrailLamps, c.start, 0x101, 0);
    LampGroup::On(CashLadderLamps, -1);
    ReelWindowLampsOff();
    Trail::SetAward(static_cast<int16_t>(c.award));
    int frames = 1;
    while (!Trail::Update(kDt) && frames < 1000) ++frames;
    EXPECT_EQ(TrailPosition, c.end) << name;
    EXPECT_EQ(Trail::AwardLeft(), 0) << name;
    EXPECT_EQ(LitRows(TrailLamps), c.end) << name;
    for (int row = 1; row <= c.end; ++row) EXPECT_TRUE(RowLit(TrailLamps, row)) << name << " row " << row;
    for (int tone = 1; tone <= 8; ++tone) {
      bool played = false;
      for (int p = c.start; p < c.end; ++p) played |= std::min(p, 7) + 1 == tone;
      char sound[32];
      std::snprintf(sound, sizeof sound, "Sounds\\TR%02d.wav", tone);
      EXPECT_EQ(Playing(sound), played) << name << " " << sound;
    }
    const bool reachedNine = c.start < 9 && c.end >= 9;
    EXPECT_EQ(LitRows(CashLadderLamps), reachedNine ? 0 : LampGroup::Rows(CashLadderLamps)) << name;
    EXPECT_TRUE(RowLit(ReelWindowLamps, 1)) << name;
    EXPECT_NEAR(frames, 3 * (c.end - c.start) + 1, c.end - c.start + 1) << name;
  }
}

TEST_F(TrailTest, AddStepsAddCappedAndLadder) {
  TrailPosition = 9;
  int16_t n = 4;
  int frames = 1;
  while (!Trail::AddSteps(n, kDt, true) && frames < 1000) ++frames;
  EXPECT_EQ(TrailPosition, 11);
  EXPECT_EQ(n, 0);
  // Two steps 0.1 s apart, the full trail ends the count at the third; then the 0.3 s linger.
  EXPECT_NEAR(frames, 60, 5);
  EXPECT_TRUE(Playing("Sounds\\TR08.wav"));

  const struct {
    int start, n, position, result;
  } capped[] = {{3, 2, 5, 2}, {8, 5, 11, 11}, {11, 1, 11, 11}, {0, 11, 11, 11}};
  for (const auto& c : capped) {
    TrailPosition = static_cast<int16_t>(c.start);
    EXPECT_EQ(Trail::AddCapped(static_cast<int16_t>(c.n)), c.result) << c.start << "+" << c.n;
    EXPECT_EQ(TrailPosition, c.position);
  }
  TrailPosition = 9;
  Trail::Add(4);
  EXPECT_EQ(TrailPosition, 11);
  EXPECT_EQ(LitRows(TrailLamps), 11);
  EXPECT_FALSE(Trail::AtEight());
  TrailPosition = 8;
  EXPECT_TRUE(Trail::AtEight());
}

struct EntryRun {
  std::vector<float> heartTimes;  // seconds after EntryInit
  float introDone = -1.0f;
  float total = 0.0f;
};

EntryRun RunEntry(const std::vector<std::string>* unused = nullptr) {
  (void)unused;
  EntryRun run;
  EntryInit();
  int hearts = BoardHearts;
  for (int frame = 1; frame < 5000; ++frame) {
    const bool done = EntryUpdate(kDt);
    const float t = static_cast<float>(frame) * kDt;
    if (BoardHearts != hearts) {
      hearts = BoardHearts;
      run.heartTimes.push_back(t);
    }
    if (done) {
      run.total = t;
      break;
    }
  }
  return run;
}

std::vector<std::string> MultiLines(int cash, int feats, int spins, int nudges) {
  return {"EntryUpdate - Multi Add",
          "Multi - Life   = 0",
          "Multi - Cash   = " + std::to_string(cash),
          "Multi - Feats  = " + std::to_string(feats),
          "Multi - Spins  = " + std::to_string(spins),
          "Multi - Nudges = " + std::to_string(nudges),
          "<-MultiPred"};
}

// The entry at each trail length, with the replayed draws: the vocal (below
// 500 "FireInTheHole"), then MULTI ADD's nudge draw at pool level 0.
TEST_F(TrailTest, EntryAtNineTenAndEleven) {
  std::vector<std::string> multi = MultiLines(1, 1, 0, 0);
  multi.insert(multi.begin() + 1, "MultiPred L0");
  std::vector<std::string> multiSteps = {"EntryUpdate - Multi Add - 1", "EntryUpdate - Multi Add - 2",
                                         "EntryUpdate - Multi Add - 3", "EntryUpdate - Multi Add - 4",
                                         "EntryUpdate - Multi Add - 5"};
  for (int trail : {9, 10, 11}) {
    GameLog().ResetRun();
    ResetBoardCounters();
    StopAllSounds();
    TrailPosition = static_cast<int16_t>(trail);
    ScriptedDraws draws({trail == 10 ? 700 : 100, 99});
    const EntryRun run = RunEntry();
    std::vector<std::string> expected = {"->EntryInit (" + std::to_string(trail) + ")", "<-EntryInit",
                                         "EntryUpdate - Intro done"};
    if (trail == 11) {
      expected.push_back("EntryUpdate - Extra Life");
      for (int i = 0; i < 3; ++i) expected.push_back("EntryUpdate - +Heart");
      expected.push_back("EntryUpdate - Extra Life Done");
    }
    if (trail >= 10) {
      expected.insert(expected.end(), multi.begin(), multi.end());
      expected.insert(expected.end(), multiSteps.begin(), multiSteps.end());
    }
    expected.push_back("EntryUpdate - Tidy");
    EXPECT_EQ(EntryLog(), expected) << trail;
    EXPECT_EQ(Playing("Sounds\\Vocals\\FireInTheHole.wav"), trail != 10) << trail;
    EXPECT_EQ(Playing("Sounds\\Vocals\\Victory.wav"), trail == 10) << trail;
    EXPECT_EQ(TrailPosition, 0) << trail;
    EXPECT_EQ(LitRows(TrailLamps), 0) << trail;
    EXPECT_EQ(CashLadderPos, trail >= 10 ? 1 : 0) << trail;
    EXPECT_EQ(FeatureLadderPos, trail >= 10 ? 1 : 0) << trail;
    EXPECT_EQ(Trail::State(), 0) << trail;
    if (trail == 11) {
      ASSERT_EQ(run.heartTimes.size(), 3u);
      EXPECT_NEAR(run.heartTimes[0], 1.5f, 2.5f * kDt);
      EXPECT_NEAR(run.heartTimes[1], 2.1f, 2.5f * kDt);
      EXPECT_NEAR(run.heartTimes[2], 2.7f, 2.5f * kDt);
      EXPECT_EQ(BoardHearts, 3);
      EXPECT_EQ(LitRows(BoardHeartLamps), 4);
    } else {
      EXPECT_TRUE(run.heartTimes.empty()) << trail;
    }
  }
}

// MULTI ADD's draws by pool level: below 2 one cash and one feature step
// (and a nudge only when a nudge would not change the line); from 2 up,
// drawn counts.
TEST_F(TrailTest, MultiPredDraws) {
  ApplyStake(StakeSelection);
  const struct {
    int level;
    std::vector<int> draws;
    int cash, feats, spins;
  } cases[] = {
      {0, {99}, 1, 1, 0},
      {1, {0}, 1, 1, 0},
      {2, {2, 0, 1}, 3, 1, 1},
      {3, {1, 2, 0, 2}, 2, 3, 2},
  };
  for (const auto& c : cases) {
    ASSERT_NO_FATAL_FAILURE(SetPoolLevel(PoolStake, c.level));
    ScriptedDraws draws(c.draws);
    GameLog().ResetRun();
    MultiPred();
    EXPECT_EQ(MultiAddCount(kMultiLife), 0);
    EXPECT_EQ(MultiAddCount(kMultiCash), c.cash) << c.level;
    EXPECT_EQ(MultiAddCount(kMultiFeature), c.feats) << c.level;
    EXPECT_EQ(MultiAddCount(kMultiSpins), c.spins) << c.level;
    EXPECT_GE(MultiAddCount(kMultiNudges), 0);
    EXPECT_LE(MultiAddCount(kMultiNudges), c.level < 2 ? 1 : 2);
    EXPECT_EQ(LogLines().front(), "MultiPred L" + std::to_string(c.level));
  }
}

// The drain: rows go out at an even pace worked out when the spin begins
// (the largest planned reel steps x 60 / (rows x 1000) seconds a row).
TEST_F(TrailTest, DrainPace) {
  const struct {
    int from;
    int16_t steps[4];
    bool held;
    float period;
  } cases[] = {{4, {50, 20, 10, 5}, false, 0.75f}, {10, {20, 60, 0, 0}, false, 0.36f}, {5, {50, 0, 0, 0}, true, 0}};
  for (const auto& c : cases) {
    ResetScreenLampsForTest();
    ClearReelSteps();
    TrailPosition = static_cast<int16_t>(c.from);
    TrailHeld = c.held;
    LampGroup::ShowLadder(TrailLamps, c.from, 0x101, 0);
    Trail::Reset();
    EXPECT_EQ(TrailPosition, 0);
    EXPECT_EQ(Trail::IsDraining(), !c.held);
    EXPECT_EQ(LitRows(TrailLamps), c.from) << "the rows stay lit until the spin";
    // The steps are planned after the stake (main state 10).
    std::copy(c.steps, c.steps + 4, ReelSteps);
    std::vector<float> outTimes;
    int lit = c.from;
    for (int frame = 1; frame < 2000 && Trail::IsDraining(); ++frame) {
      Trail::UpdateDrain(kDt);
      if (LitRows(TrailLamps) != lit) {
        lit = LitRows(TrailLamps);
        outTimes.push_back(static_cast<float>(frame - 1) * kDt);
      }
    }
    if (c.held) {
      EXPECT_EQ(LitRows(TrailLamps), c.from);
      continue;
    }
    ASSERT_EQ(outTimes.size(), static_cast<size_t>(c.from));
    for (int i = 0; i < c.from; ++i) EXPECT_NEAR(outTimes[i], c.period * (i + 1), 0.02f) << c.from << " row " << i;
    EXPECT_FALSE(Trail::IsDraining());
  }
  TrailHeld = false;
}

class TrailHoldTest : public TrailTest {
 protected:
  void SetUp() override {
    TrailTest::SetUp();
    namespace fs = std::filesystem;
    fs::create_directories(folder.File("Graphics/Video"));
    const fs::path clip = fs::path(KH_GAME_DIR) / "Graphics/Video/Woman.bik";
    if (fs::exists(clip)) fs::copy_file(clip, folder.File("Graphics/Video/Woman.bik"));
  }
  GlTestContext gl{1920, 1080};
};

// The held display at WAIT START, and a stake change while it shows: another
// stake drops the hold and lets the clip play out; the same stake keeps the
// hold and closes the clip at once.
TEST_F(TrailHoldTest, HeldDisplayAndStakeChange) {
  if (!gl.ok()) GTEST_SKIP() << "no OpenGL context";
  ASSERT_TRUE(std::filesystem::exists(folder.File("Graphics/Video/Woman.bik")));
  const struct {
    bool sameStake;
    bool held, clipAfter;
    int lamp36;
  } cases[] = {{false, false, true, kScreenLampOff}, {true, true, false, kScreenLampOn}};
  for (const auto& c : cases) {
    ResetScreenLampsForTest();
    StopAllSounds();
    SetGameStakeSelection(StakeSelection);
    TrailPosition = 5;
    TrailHeld = true;
    Trail::StartHold();
    EXPECT_EQ(LampState(Trail::kHeldLamp), kScreenLampFlashing);
    EXPECT_TRUE(Trail::HasHoldVideo());
    EXPECT_FALSE(IsLampLit(Trail::kWomanLamp));
    EXPECT_TRUE(Playing("Sounds\\trailheld.wav"));
    EXPECT_EQ(LampState(LampGroup::LampId(TrailLamps, 5, 0)), kScreenLampFlashing);
    // Entering WAIT START again (COLLECT) opens a fresh clip in place of the old one.
    Trail::StartHold();
    for (int frame = 0; frame < 101; ++frame) Trail::UpdateHold(kDt);
    EXPECT_EQ(LampState(Trail::kHeldLamp), kScreenLampOn);
    EXPECT_FALSE(Trail::IsHoldFlashing());

    SetGameStakeSelection(c.sameStake ? StakeSelection : StakeSelection + 1);
    Trail::CheckHoldStake();
    EXPECT_EQ(TrailHeld, c.held);
    EXPECT_EQ(LampState(Trail::kHeldLamp), c.lamp36);
    EXPECT_EQ(Trail::HasHoldVideo(), c.clipAfter);
    EXPECT_EQ(IsLampLit(Trail::kWomanLamp), !c.clipAfter);
    if (c.clipAfter) {
      // Half speed: the clip plays out, then the woman's lamp returns.
      int frames = 0;
      while (Trail::HasHoldVideo() && frames < 5000) {
        Trail::UpdateHold(kDt);
        ++frames;
      }
      EXPECT_FALSE(Trail::HasHoldVideo());
      EXPECT_TRUE(IsLampLit(Trail::kWomanLamp));
    }
  }
  TrailHeld = false;
}

TEST_F(TrailTest, NothingHeldShowsNothing) {
  TrailPosition = 0;
  TrailHeld = true;
  Trail::StartHold();
  EXPECT_FALSE(Trail::HasHoldVideo());
  EXPECT_EQ(LampState(Trail::kHeldLamp), kScreenLampOff);
  TrailPosition = 3;
  TrailHeld = false;
  Trail::StartHold();
  EXPECT_FALSE(Trail::HasHoldVideo());
  Trail::EndHold();
  EXPECT_EQ(LampState(Trail::kHeldLamp), kScreenLampOff);
}

}  // namespace

namespace {

// A drain still running when the next game waits (here a one-row drain that
// outlasts its spin) stops there, so it cannot put out a trail held since.
TEST_F(TrailTest, AnUnfinishedDrainStopsAtTheNextWaitStart) {
  ClearReelSteps();
  TrailPosition = 1;
  LampGroup::ShowLadder(TrailLamps, 1, 0x101, 0);
  Trail::Reset();
  ReelSteps[0] = 10;  // 0.6 s a row
  for (int frame = 0; frame < 70; ++frame) Trail::UpdateDrain(kDt);
  EXPECT_EQ(LitRows(TrailLamps), 0);
  EXPECT_TRUE(Trail::IsDraining()) << "the last tick is still to come";
  // The spin has stopped; the game awarded two steps and holds them.
  TrailPosition = 2;
  Trail::ShowLadder();
  TrailHeld = true;
  Trail::StartHold();
  EXPECT_FALSE(Trail::IsDraining());
  for (int frame = 0; frame < 200; ++frame) Trail::UpdateDrain(kDt);
  EXPECT_NE(LampState(LampGroup::LampId(TrailLamps, 1, 0)), kScreenLampOff);
  EXPECT_NE(LampState(LampGroup::LampId(TrailLamps, 2, 0)), kScreenLampOff);
  Trail::EndHold();
  TrailHeld = false;
}

}  // namespace
