// The nudge feature frame by frame against the fake cabinet, with the real
// reels, lamps, message display and sounds (OpenAL's null device): count-in,
// bell, one stop per press, the early ends; and the board's automatic nudges.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Sound.h"
#include "engine/TouchButtons.h"
#include "game/FeatureState.h"
#include "game/AlphaMessages.h"
#include "game/LampGroups.h"
#include "game/MainGame.h"
#include "game/NudgeAnalysis.h"
#include "game/NudgeFeature.h"
#include "game/Nvr.h"
#include "game/Reels.h"
#include "game/ScreenLamps.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"
#include "game/Holds.h"
#include "features/Features.h"
#include "features/Hearts.h"
#include "features/Trail.h"
#include "support/GameTestFixture.h"
#include "support/SoundFixtures.h"

namespace {

constexpr float kDt = 0.01f;

// The 16 cells as text: '_' an empty cell.
std::string Shown() {
  std::string s;
  for (int i = 0; i < 16; ++i) {
    const uint8_t c = GameAlphaDisplay.cells ? GameAlphaDisplay.cells[i] : 0;
    s += c == 0 ? '_' : static_cast<char>(c & 0x7F);
  }
  return s;
}

int LampState(uint16_t id) { return ScreenLampAt(FindScreenLamp(id)).state; }

class NudgeFeatureTest : public GameTestFixture {
 protected:
  void SetUp() override {
    StartGameParts();
    std::filesystem::create_directory(folder.File("Sounds"));
    const std::string twoSeconds = MakeWav(1, 1, 22050, 16, ToneSamples16(440, 2.0, 22050, 1));
    for (const char* name : {"Bell02.wav", "Bosunby.wav", "Punch06.wav", "ReelWin.wav"}) {
      WriteFileBytes(folder.File(std::string("Sounds/") + name), twoSeconds);
    }
    ASSERT_TRUE(FWInit(0.5f));
    OpenStakedGame();
    NudgeFeature::ResetForTest();
    NudgeFeature::LoadSounds();
    BoardNudgeWin::LoadSounds();
    Nvr = NvrBlock{};
    Nvr.gsln = 12;
    RegisterFeatureGames();
    Trail::ResetForTest();
    Hearts::ResetForTest();
    GameState.Set(GS_NUDGE_NOW);
  }
  void TearDown() override {
    NudgeFeature::FreeSounds();
    BoardNudgeWin::FreeSounds();
    CloseReels();
    FWShutdown();
    ResetFastModeState();
    Trail::ResetForTest();
    Hearts::ResetForTest();
    BoardNudges = 0;
    StopGameParts();
  }
  void Begin(int count, std::vector<int> stops) {
    for (int r = 0; r < 4; ++r) CurrentStops[r] = static_cast<uint16_t>(stops[static_cast<size_t>(r)]);
    SetReelPositionsFromStops(CurrentStops);
    NudgeCount = static_cast<int16_t>(count);
    NudgeFeature::Setup();
  }
  // Frames until the feature stands in state (or has ended, when state is
  // -1); the number of frames, or -1 when it never got there.
  int RunUntil(int state, int limit = 2000) {
    for (int frame = 1; frame <= limit; ++frame) {
      const bool ended = NudgeFeature::Update(kDt);
      if (state < 0 ? ended : (NudgeFeature::CurrentState() == state)) return frame;
      if (ended) return -1;
    }
    return -1;
  }
  // Stops from which three nudges reach no win and no trail mark.
  std::vector<int> QuietStops() {
    uint16_t stops[4] = {};
    for (int code = 0; code < 65536; ++code) {
      for (int r = 0; r < 4; ++r) stops[r] = static_cast<uint16_t>((code >> (4 * r)) & 15);
      AnalyseNudges(stops, 3);
      if (BestWinByNudges[3] == 0 && BestTrailByNudges[3] == TrailPosition) {
        return {stops[0], stops[1], stops[2], stops[3]};
      }
    }
    return {};
  }
};

TEST_F(NudgeFeatureTest, CountInBellAndNudgeNow) {
  struct Case {
    int count;
    int frames;  // lamp steps x step time at 0.01 s a frame
  };
  for (const Case& c : {Case{4, 40}, Case{2, 30}, Case{1, 20}}) {
    Begin(c.count, {3, 5, 7, 9});
    Nvr.gsln = 12;
    const int frames = RunUntil(1);
    EXPECT_NEAR(frames, c.frames, 1) << c.count;
    // The lamps have climbed: rows 1..count lit.
    for (int row = 1; row <= 4; ++row) {
      EXPECT_EQ(LampState(LampGroup::LampId(NudgeLamps, row, 0)), row <= c.count ? kScreenLampOn : kScreenLampOff)
          << c.count << " row " << row;
    }
    EXPECT_EQ(Nvr.gsln, 0);
    EXPECT_TRUE(IsNvrDirty());
    EXPECT_EQ(NudgeFeature::Left(), c.count);

    // The bell rings for its 1.0 s (the sound itself lasts 2 s).
    NudgeFeature::Update(kDt);
    EXPECT_TRUE(IsSoundPlaying(FindSound("Sounds\\Bell02.wav")));
    const int bell = RunUntil(2);
    EXPECT_NEAR(bell, 99, 2);
    EXPECT_EQ(Shown(), "   NUDGE NOW    ");
    EXPECT_TRUE(IsSoundPlaying(FindSound("Sounds\\Bosunby.wav")));
    NudgeFeature::Update(kDt);  // the waiting state's entry
    EXPECT_EQ(LampState(14), kScreenLampFlashing);
    for (int b = 4; b < 8; ++b) EXPECT_TRUE(IsButtonVisible(b));
    for (int row = 1; row <= 4; ++row) {
      EXPECT_EQ(LampState(LampGroup::LampId(NudgeLamps, row, 0)),
                row <= c.count ? kScreenLampFlashing : kScreenLampOff);
    }
    NudgeFeature::ResetForTest();
  }
}

TEST_F(NudgeFeatureTest, OnePressMovesOneReelOneStop) {
  Begin(2, {3, 5, 7, 0});
  ASSERT_GT(RunUntil(2), 0);
  NudgeFeature::Update(kDt);
  NudgeFeature::Press(4 + 3);
  EXPECT_TRUE((NudgeFeature::CurrentState() == 3));
  EXPECT_EQ(NudgeFeature::Left(), 1);
  EXPECT_EQ(NudgeFeature::LastReel(), 3);
  // A press while the reel moves does nothing, nor does a dark button.
  NudgeFeature::Press(4);
  OnHoldButton(5, 0, 0);
  EXPECT_EQ(NudgeFeature::Left(), 1);
  EXPECT_EQ(NudgeFeature::LastReel(), 3);
  ASSERT_GT(RunUntil(4), 0);
  EXPECT_EQ(CurrentStops[3], 15);
  EXPECT_EQ(CurrentStops[0], 3);
  EXPECT_EQ(CurrentStops[1], 5);
  EXPECT_EQ(CurrentStops[2], 7);
  // The stop is punched, not clicked.
  EXPECT_TRUE(IsSoundPlaying(FindSound("Sounds\\Punch06.wav")));
  // No win: the nudged reel's marks are added, then the pause and the next.
  ASSERT_GT(RunUntil(6), 0);
  EXPECT_EQ(TrailPosition, TrailMarkStrips[3][15]);
  EXPECT_EQ(HeartsCount, HeartMarkStrips[3][15]);
  EXPECT_EQ(RunUntil(2), 20);
}

// A nudge onto a trail number or a glove adds it: the trail steps up, the
// heart lamp lights.
TEST_F(NudgeFeatureTest, ANudgeOntoAMarkAddsIt) {
  const struct {
    int from;  // reel 4's stop before the nudge
    int trail;
    int hearts;
  } cases[] = {{15, 2, 0}, {5, 0, 1}};
  for (const auto& c : cases) {
    Trail::ResetForTest();
    Hearts::ResetForTest();
    NudgeFeature::ResetForTest();
    ResetScreenLampsForTest();
    Begin(2, {3, 5, 7, c.from});
    ASSERT_GT(RunUntil(2), 0);
    NudgeFeature::Update(kDt);
    NudgeFeature::Press(4 + 3);
    ASSERT_GT(RunUntil(6), 0) << c.from;
    EXPECT_EQ(WinIndex, 0);
    EXPECT_EQ(TrailPosition, c.trail) << c.from;
    EXPECT_EQ(HeartsCount, c.hearts) << c.from;
    EXPECT_EQ(IsLampLit(25), c.trail > 0) << c.from;  // trail row 1
    EXPECT_EQ(IsLampLit(20), c.hearts > 0) << c.from;  // glove row 1
  }
}

TEST_F(NudgeFeatureTest, AWinningNudgeEndsAfterTheTrailStepWithoutMarks) {
  // Reel 2's stop before the line holds the cherry of reels 1 and 3.
  Begin(3, {1, 10, 1, 5});
  ASSERT_GT(RunUntil(2), 0);
  NudgeFeature::Update(kDt);
  NudgeFeature::Press(5);
  ASSERT_GT(RunUntil(5), 0);
  EXPECT_EQ(WinIndex, 1);
  EXPECT_EQ(RunUntil(-1), 2);  // the trail step, then the end
  EXPECT_EQ(NudgeFeature::Left(), 2);
  EXPECT_EQ(TrailPosition, 0);
  EXPECT_EQ(HeartsCount, 0);
  EXPECT_TRUE((NudgeFeature::CurrentState() == 0));
  // The win display follows: the money fields are marked, not shown yet.
  EXPECT_TRUE(AlphaCreditRefreshPending());
  EXPECT_TRUE(AlphaBankRefreshPending());
  EXPECT_EQ(Shown(), "   NUDGE NOW    ");
  EXPECT_EQ(LampState(14), kScreenLampOff);
  EXPECT_FALSE(IsSoundPlaying(FindSound("Sounds\\Bosunby.wav")));
}

TEST_F(NudgeFeatureTest, BoardLevelOneEndsWhenNothingMoreCanBeReached) {
  TrailPosition = 9;  // board entry level 1 on the stops shown
  const std::vector<int> quiet = QuietStops();
  ASSERT_FALSE(quiet.empty());
  Begin(3, quiet);
  ASSERT_GT(RunUntil(2), 0);
  NudgeFeature::Update(kDt);
  NudgeFeature::Press(4);
  EXPECT_GT(RunUntil(-1), 0);
  EXPECT_EQ(NudgeFeature::Left(), 2);
  // No win: the money fields are shown again at once.
  EXPECT_NE(Shown(), "   NUDGE NOW    ");
}

TEST_F(NudgeFeatureTest, BoardNudgesPlayTheBestWin) {
  // No nudges: nothing moves, and the unchanged line is shown for 2 s.
  BoardNudges = 0;
  for (int r = 0; r < 4; ++r) CurrentStops[r] = static_cast<uint16_t>(3 + r);
  SetReelPositionsFromStops(CurrentStops);
  int frames = 0;
  while (!BoardNudgeWin::Update(kDt) && frames < 1000) ++frames;
  EXPECT_NEAR(frames, 206, 3);
  EXPECT_EQ(CurrentStops[0], 3);
  EXPECT_EQ(WinIndex, 0);

  // One nudge completes three cherries on reel 2.
  BoardNudges = 1;
  const uint16_t stops[5] = {1, 10, 1, 5, 0};
  for (int r = 0; r < 5; ++r) CurrentStops[r] = stops[r];
  SetReelPositionsFromStops(CurrentStops);
  frames = 0;
  while (!BoardNudgeWin::Update(kDt) && frames < 2000) ++frames;
  EXPECT_EQ(CurrentStops[1], 9);
  EXPECT_EQ(WinIndex, 1);
  EXPECT_EQ(BoardNudges, 0);
  EXPECT_EQ(LampState(LampGroup::LampId(CashLadderLamps, 1, 0)), kScreenLampOn);
}

}  // namespace
