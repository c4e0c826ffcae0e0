// The Vovur Odore in-process: its expected value per category and stake, the
// draw of the run with scripted draws, and whole runs of chosen records (what
// each square pays, the knock-downs, a centre climb, the roll time-out, the
// meters and the hi-lo stop given back).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/Meters.h"
#include "engine/ReelSet.h"
#include "engine/Sound.h"
#include "engine/TouchButtons.h"
#include "features/PrizeFight.h"
#include "features/PrizeFightMoves.h"
#include "features/PrizeFightRings.h"
#include "game/Pools.h"
#include "game/Reels.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"
#include "game/FeatureState.h"
#include "support/FeatureGameFixture.h"
#include "support/ScriptedDraws.h"

namespace {

using namespace PrizeFightRings;

const char* const kSoundFiles[] = {"Burp1.wav",  "Kerching.wav", "CardThud.wav",  "swish1.wav",
                                   "DiceDrumRoll.wav", "Zoom.wav", "Step1.wav", "Step2.wav",
                                   "PrizeFightBonusMusic.wav", "GreatShot.wav", "SaffroRunArrow.wav",
                                   "Punch02.wav", "Bell01.wav", "HesDown01.wav", "Cymbal.wav"};

class PrizeFightTest : public FeatureGameFixture {
 protected:
  void SetUp() override {
    StartGameParts();
    std::filesystem::create_directory(folder.File("Sounds"));
    const std::string tone = MakeWav(1, 1, 22050, 16, ToneSamples16(440, 0.2, 22050, 1));
    for (const char* name : kSoundFiles) WriteFileBytes(folder.File(std::string("Sounds/") + name), tone);
    ASSERT_TRUE(FWInit(0.5f));
    GameMeters().Reset();
    ResetScreenLampsForTest();
    ResetAlphaMessagesForTest();
    AlphaInit();
    ResetPoolsForTest();
    PoolStake = 0;
    OpenReels();
    ResetStepModelForTest();
    Select(2);
  }
  void TearDown() override {
    PrizeFight::FreeSounds();
    CloseReels();
    FWShutdown();
    ResetFastModeState();
    StopGameParts();
  }
  // The stake selection and the category's jackpot value, then game open.
  void Select(int selection, int jackpot = 40000) {
    StakeSelection = selection;
    cabinet.jackpot = jackpot;
    PrizeFight::LoadSounds();
  }
  // One frame of the run and the lamps; true when it has ended.
  bool Step(float dt = kDt) {
    const bool ended = PrizeFight::Update(dt);
    UpdateScreenLamps(dt);
    return ended;
  }
  // Plays the run to its end, pressing START whenever its lamp is lit; keeps
  // the run win after each square's payment and the states seen.
  bool Play(bool press = true, int limit = 200000) {
    int last = -1;
    for (int i = 0; i < limit; ++i) {
      const PrizeFight::RunView v = PrizeFight::View();
      if (v.state != last) {
        states.push_back(v.state);
        if (last == 4) paid.push_back(v.runWin);
        last = v.state;
      }
      if (press && v.state == 5 && IsButtonLampOn(kButtonStart)) Touch(kButtonStart);
      if (Step()) return true;
    }
    return false;
  }
  // Scripted draws that pick record `record` of a row at pool level 2 and up:
  // the chance, the record, the die shown at entry.
  static std::vector<int> PickDraws(int selection, int row, int record) {
    const int32_t* weights = nullptr;
    static const int32_t a[] = {1,  2,  3,  4,  5,  6,  7,  8,   9,   10,  11,  12,  13,  14,  16,  19,  22,  28,
                                34, 40, 52, 68, 92, 116, 132, 144, 155, 166, 175, 183, 191, 198, 205, 209, 213, 216};
    static const int32_t b[] = {1,  1,  1,  1,  1,  2,  2,  2,   3,   4,   5,   6,   7,   8,   10,  13,  16,  22,
                                28, 34, 43, 52, 61, 70, 82, 94, 112, 130, 154, 178, 202, 220, 238, 250, 262, 274};
    weights = selection == 3 ? b : a;
    const int chance = row == 0 ? 0 : weights[row - 1];
    return {chance, record, 3};
  }
  static const int32_t* Moves(int row, int record) {
    return PrizeFightMoves::kMoves[PrizeFightMoves::kRowFirst[row] + record];
  }

  std::vector<int> states;
  std::vector<int32_t> paid;
};

TEST_F(PrizeFightTest, ExpectedWinByCategoryAndStake) {
  const struct {
    int jackpot;
    std::vector<uint32_t> bySelection;
  } cases[] = {{40000, {754, 1886, 3772, 5322}}, {50000, {763, 1909, 3818, 5394}}, {10000, {696, 1741, 3483}}};
  for (const auto& c : cases) {
    for (size_t sel = 0; sel < c.bySelection.size(); ++sel) {
      Select(static_cast<int>(sel), c.jackpot);
      EXPECT_EQ(PrizeFight::ExpectedWin(), c.bySelection[sel]) << c.jackpot << " selection " << sel;
    }
  }
  Select(2, 10000);
  EXPECT_EQ(PrizeFight::RowWin(0), 10000);
  EXPECT_EQ(PrizeFight::RowWin(20), 4500);
  // A category the shell changes between games, with the sounds loaded once
  // at game open: the wins and the board's estimate follow it.
  for (const auto& c : cases) {
    cabinet.jackpot = c.jackpot;
    EXPECT_EQ(PrizeFight::ExpectedWin(), c.bySelection[2]) << c.jackpot << " without a reload";
    EXPECT_EQ(PrizeFight::RowWin(0), std::min<int32_t>(c.jackpot, PrizeFightRings::kRowWins[0])) << c.jackpot;
  }
}

TEST_F(PrizeFightTest, ScaleAndMaximumFollowTheStake) {
  const int32_t scaled[4] = {120, 300, 600, 1200};
  const int32_t maxima[4] = {10000, 25000, 40000, 40000};  // B4: lowered to 40000
  for (int sel = 0; sel < 4; ++sel) {
    Select(sel);
    EXPECT_EQ(PrizeFight::Scale(600), scaled[sel]);
    EXPECT_EQ(PrizeFight::MaxPrize(), maxima[sel]);
  }
}

TEST_F(PrizeFightTest, PickRunChanceRangesAtLowPoolLevels) {
  SetPoolLevel(1);
  const struct {
    int selection, draw, chance;
  } cases[] = {{0, 0, 22}, {2, 193, 215}, {1, 5000, 215}, {3, 0, 10}, {3, 263, 273}, {3, 9999, 273}};
  for (const auto& c : cases) {
    Select(c.selection);
    GameLog().ResetRun();
    ScriptedDraws script({c.draw, 0});
    PrizeFight::PickRun();
    const std::string log = Log();
    EXPECT_NE(log.find("SaffroRunChance = " + std::to_string(c.chance) + " \n"), std::string::npos) << log;
  }
  // Level 2 and up: the whole table.
  SetPoolLevel(2);
  Select(2);
  GameLog().ResetRun();
  ScriptedDraws script({0, 0});
  PrizeFight::PickRun();
  EXPECT_NE(Log().find("SaffroRunChance = 0 \nSaffroRunWinPicked = 0 \n"), std::string::npos) << Log();
}

TEST_F(PrizeFightTest, PickRunDrawsAgainPastATwentyMoveRecord) {
  SetPoolLevel(2);
  ASSERT_EQ(Moves(20, 57)[1], 20);
  ScriptedDraws script({45, 57, 0});
  PrizeFight::PickRun();
  EXPECT_EQ(script.Taken(), 3);
  const PrizeFight::RunView v = PrizeFight::View();
  EXPECT_EQ(v.row, 20);
  EXPECT_EQ(v.recordOffset, 0);
  EXPECT_EQ(v.recordMoves, 10);
  EXPECT_EQ(v.target, 4500);
  EXPECT_NE(Log().find("SaffroRunChance = 45 \n"
                       "SaffroRunWinPicked = 20 \n"
                       "SaffroRunWinTablePositonPicked = 1254 \n"
                       "SaffroRunMoves = 20 \n"
                       "SaffroRunWinTablePositonPicked = 0 \n"
                       "SaffroRunMoves = 10 \n"
                       "TargetSaffroRunWin = 4500 \n"
                       "TotalSaffroRunWin = 0 \n"),
            std::string::npos)
      << Log();
}

TEST_F(PrizeFightTest, ARunPaysEachSquareAndEndsDownOnItsLastMove) {
  SetPoolLevel(2);
  Select(1);  // 50p: half of every square
  CurrentStops[kHiloReel] = NextStops[kHiloReel] = 2;
  ScriptedDraws script(PickDraws(1, 20, 0));
  ASSERT_TRUE(Play());
  // Start 100, then 100, knock-down, 600, 500, 600, 100, 100, 400, the climb
  // to ring 1 square 4 (2000), and down on the last move.
  const std::vector<int32_t> expected = {50, 100, 400, 650, 950, 1000, 1050, 1250, 2250};
  EXPECT_EQ(paid, expected);
  EXPECT_EQ(WinValue, 2250);
  EXPECT_EQ(WinMeterValue, 2250);
  EXPECT_TRUE(VovurOdoreWin);
  EXPECT_EQ(GameMeters().Get(580), 1);
  EXPECT_EQ(GameMeters().Get(577), 1);
  EXPECT_EQ(GameMeters().Get(581), 2250);
  EXPECT_EQ(GameMeters().Get(583), 2250);
  // The hi-lo reel's stop is given back and its set shown again.
  EXPECT_EQ(CurrentStops[kHiloReel], 2);
  EXPECT_EQ(NextStops[kHiloReel], 2);
  EXPECT_TRUE(GetReelSet(kReelsHilo).IsVisible());
  EXPECT_FALSE(GetReelSet(kReelsDice).IsVisible());
  // Two knock-downs (states 11 and 12): the first gets up, the last stays down.
  int downs = 0;
  for (size_t i = 0; i + 1 < states.size(); ++i) {
    if (states[i] == 12) {
      ++downs;
      EXPECT_EQ(states[i + 1], 5);
    }
  }
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(states.back(), 17);
  const std::string log = Log();
  EXPECT_NE(log.find("Enter Saffro Run\n"), std::string::npos);
  EXPECT_NE(log.find("SaffroRunWinTablePositonPicked = 0 \n__MoveHdr = 2 \nMoveCount = 9 \nCurrentSaffroMove = 2 \n"),
            std::string::npos)
      << log;
  ExpectButtonsReleased({kButtonStart});
}

TEST_F(PrizeFightTest, KnockDownGetsUpUnlessItIsTheLastMove) {
  SetPoolLevel(2);
  ScriptedDraws script(PickDraws(2, 20, 0));
  bool sawBell = false, sawStayDown = false;
  for (int i = 0; i < 200000; ++i) {
    const PrizeFight::RunView v = PrizeFight::View();
    if (v.state == 12) {
      if (v.done)
        sawStayDown = IsSoundPlaying(FindSound("Sounds\\HesDown01.wav")) || sawStayDown;
      else
        sawBell = IsSoundPlaying(FindSound("Sounds\\Bell01.wav")) || sawBell;
    }
    if (v.state == 5 && IsButtonLampOn(kButtonStart)) Touch(kButtonStart);
    if (Step()) break;
  }
  EXPECT_TRUE(sawBell);
  EXPECT_TRUE(sawStayDown);
  EXPECT_EQ(WinValue, 4500);
}

TEST_F(PrizeFightTest, ACentreClimbPaysAtOnceUpToTheMaximum) {
  SetPoolLevel(2);
  Select(2, 40000);
  ScriptedDraws script(PickDraws(2, 0, 0));
  int statesAfterCentre = 0;
  bool titleShotAtCentre = false;
  for (int i = 0; i < 200000; ++i) {
    const PrizeFight::RunView v = PrizeFight::View();
    if (v.ring == kCentreRing) {
      ++statesAfterCentre;
      if (v.state == 10) titleShotAtCentre = true;
    }
    if ((v.state == 5 || v.state == 10) && IsButtonLampOn(kButtonStart)) Touch(kButtonStart);
    if (Step()) break;
  }
  EXPECT_GT(statesAfterCentre, 0);
  EXPECT_FALSE(titleShotAtCentre);
  EXPECT_EQ(WinValue, 40000);
  EXPECT_TRUE(PrizeFight::View().done);
}

TEST_F(PrizeFightTest, WithoutPressesEachRollComesTenSecondsApart) {
  SetPoolLevel(2);
  ScriptedDraws script(PickDraws(2, 35, 0));
  std::vector<int> waits;  // frames from each wait's start to its roll
  int entered = 0, last = -1;
  for (int frame = 0; frame < 200000; ++frame) {
    const int s = PrizeFight::View().state;
    if (s == 5 && last != 5) entered = frame;
    if (s == 6 && last == 5) waits.push_back(frame - entered);
    last = s;
    if (Step()) break;
  }
  ASSERT_EQ(waits.size(), 3u);
  for (int w : waits) EXPECT_NEAR(w * kDt, 10.0, 0.03);
  EXPECT_EQ(WinValue, 600);
}

// A broken record (one the generator never writes) ends the run at the roll
// whose die no face shows: the win so far is paid and the game is given back.
TEST_F(PrizeFightTest, ARecordWithoutAPlayableDieEndsTheRun) {
  SetPoolLevel(2);
  const struct {
    const char* name;
    int32_t secondDie;  // what the record holds where its second move belongs
  } cases[] = {{"RunsOutOfMoves", 0}, {"DiePastSix", 7}, {"NegativeDie", -3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Claims three moves; the first walks one square to 800, the second is
    // the broken die.
    int32_t moves[kRecordInts] = {5000, 3, 1, c.secondDie};
    int32_t positions[kRecordInts] = {5000, 3, 1, 2};
    PrizeFight::PlayRecordForTest(moves, positions);
    GameMeters().Reset();
    const size_t logStart = Log().size();
    states.clear();
    paid.clear();
    CurrentStops[kHiloReel] = NextStops[kHiloReel] = 4;
    ScriptedDraws script(PickDraws(2, 20, 0));
    const bool ended = Play();
    PrizeFight::PlayRecordForTest(nullptr, nullptr);
    ASSERT_TRUE(ended);
    EXPECT_EQ(paid, (std::vector<int32_t>{100, 900}));
    EXPECT_EQ(WinValue, 900);
    EXPECT_EQ(WinMeterValue, 900);
    EXPECT_EQ(GameMeters().Get(581), 900);
    EXPECT_EQ(PrizeFight::View().state, 0);
    const std::string log = Log();
    const std::string roll = "MoveCount = 1 \nCurrentSaffroMove = " + std::to_string(c.secondDie) + " \n";
    const size_t at = log.find(roll, logStart);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.compare(at + roll.size(), 27, "SAFFRO RUN - NO MOVE LEFT\n"), 0) << log;
    // No dice spin for the broken roll: the hi-lo stop is given back as it was.
    EXPECT_EQ(CurrentStops[kHiloReel], 4);
    EXPECT_EQ(NextStops[kHiloReel], 4);
    EXPECT_TRUE(GetReelSet(kReelsHilo).IsVisible());
    ExpectButtonsReleased({kButtonStart});
  }
}

}  // namespace
