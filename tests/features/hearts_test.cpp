// Hearts against the fake cabinet with real lamps and sounds: the award of
// main state 13, the bonus's award, the held display and the drain.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/LampGroups.h"
#include "support/FeatureFixture.h"

namespace {

// Every update is fed 0.01 s, so the frame counts below are times in hundredths of a second.
constexpr float kDt = 0.01f;
const std::vector<std::string> kSounds = {"Punch04.wav", "BoxingEntrance.wav", "KestrelHopBonusMusic.wav",
                                          "Explosion.wav", "AddWin.wav", "FlashTotal.wav", "trailheld.wav"};

// Counts how many of lamps 20 to 23 are lit, from 0 to 4; the tests compare it with HeartsCount.
int LitGloves() {
  int lit = 0;
  for (int id = 20; id <= 23; ++id) lit += IsLampLit(static_cast<uint16_t>(id)) ? 1 : 0;
  return lit;
}

// PunchPick and Trail sounds are loaded on top of the feature sounds and freed before the features
// stop.
class HeartsTest : public FeatureFixture {
 protected:
  void SetUp() override {
    StartFeatures(kSounds);
    PunchPick::LoadSounds();
    Trail::LoadSounds();
  }
  void TearDown() override {
    PunchPick::FreeSounds();
    Trail::FreeSounds();
    StopFeatures();
  }
};

// {count, marks}: the count capped at 4, 0.03 s a heart, then the reel
// windows and the held lamp on.
TEST_F(HeartsTest, AwardTable) {
  // Traced: {2, 5} stops at the cap of 4, {0, 1} ends at 1, and {1, 2} ends at 3.
  const struct {
    int count, marks, end;
  } cases[] = {{2, 5, 4}, {0, 1, 1}, {3, 1, 4}, {4, 2, 4}, {1, 2, 3}};
  for (const auto& c : cases) {
    ResetScreenLampsForTest();
    StopAllSounds();
    ReelWindowLampsOff();
    HeartsCount = c.count;
    // The starting hearts are lit first, so LitGloves begins equal to the count.
    LampGroup::ShowLadder(HeartLamps, c.count, 0x101, 0);
    Hearts::SetAward(static_cast<int16_t>(c.marks));
    int frames = 1;
    while (!Hearts::Update(kDt) && frames < 1000) ++frames;
    EXPECT_EQ(HeartsCount, c.end) << c.count << "+" << c.marks;
    EXPECT_EQ(LitGloves(), c.end);
    // Punch04 plays only when a heart was added: {4, 2} stays at 4 and is silent.
    EXPECT_EQ(Playing("Sounds\\Punch04.wav"), c.end > c.count);
    EXPECT_TRUE(IsLampLit(Hearts::kHeldLamp));
    EXPECT_TRUE(IsLampLit(LampGroup::LampId(ReelWindowLamps, 1, 0)));
    // About three frames per added heart plus one; for {1, 2} that is 7 frames, give or take 3.
    EXPECT_NEAR(frames, 3 * (c.end - c.count) + 1, c.end - c.count + 1);
  }
}

// An award of 0 ends on the first update with no sound and the held lamp still off.
TEST_F(HeartsTest, NothingToAwardIsDoneAtOnce) {
  HeartsCount = 2;
  Hearts::SetAward(0);
  EXPECT_TRUE(Hearts::Update(kDt));
  EXPECT_EQ(HeartsCount, 2);
  EXPECT_FALSE(IsLampLit(Hearts::kHeldLamp));
  EXPECT_FALSE(Playing("Sounds\\Punch04.wav"));
}

// Traced: {3, 3} stops at 4; HeartsAtThree is true only at exactly 3 and HeartsComplete only at 4.
TEST_F(HeartsTest, AddIsCappedAndTheTestsFollowTheCount) {
  const struct {
    int count, add, end;
    bool three, complete;
  } cases[] = {{3, 3, 4, false, true}, {0, 3, 3, true, false}, {1, 1, 2, false, false}, {4, 1, 4, false, true}};
  for (const auto& c : cases) {
    HeartsCount = c.count;
    Hearts::Add(static_cast<int16_t>(c.add));
    EXPECT_EQ(HeartsCount, c.end);
    EXPECT_EQ(HeartsAtThree(), c.three);
    EXPECT_EQ(HeartsComplete(), c.complete);
  }
  EXPECT_FALSE(Playing("Sounds\\Punch04.wav")) << "Add is silent";
  HeartsCount = 4;
  // AddOne at the cap leaves 4 and makes no sound.
  Hearts::AddOne();
  EXPECT_EQ(HeartsCount, 4);
  EXPECT_FALSE(Playing("Sounds\\Punch04.wav"));
}

// AwardStep counts n down as it lights hearts: 3 given to 2 stops at 4 with n at 0 and lamps 22
// and 23 lit.
TEST_F(HeartsTest, BonusAwardStepsAndLingers) {
  HeartsCount = 2;
  int16_t n = 3;
  int frames = 1;
  while (!Hearts::AwardStep(n, kDt, true) && frames < 1000) ++frames;
  EXPECT_EQ(HeartsCount, 4);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(IsLampLit(22));
  EXPECT_TRUE(IsLampLit(23));
  // 0.1 s, 0.1 s, the third finds four held; then 0.3 s.
  EXPECT_NEAR(frames, 60, 5);
  n = 0;
  // With nothing left to give and the last argument false, the step is done at once.
  EXPECT_TRUE(Hearts::AwardStep(n, kDt, false));
}

TEST_F(HeartsTest, BonusPoolsReady) {
  const struct {
    int bonusLevel, stakeLevel;
    bool ready;
  } cases[] = {{5, 3, true}, {4, 3, false}, {5, 2, false}, {6, 6, true}};
  // In these cases the pools are ready only when the bonus pool is at level 5 or more and the
  // stake pool at 3 or more.
  for (const auto& c : cases) {
    for (auto [pool, level] : {std::pair{static_cast<int>(kPoolBonus), c.bonusLevel}, {PoolStake, c.stakeLevel}}) {
      // A value one unit above the threshold of level minus 1 lands on `level`, as the assert
      // checks.
      SetPoolValue(pool, PoolThresholdUnits(pool, level - 1) + 1);
      ASSERT_EQ(GetPoolLevel(pool), level);
    }
    EXPECT_EQ(BonusPoolsReady(), c.ready) << c.bonusLevel << "/" << c.stakeLevel;
  }
}

TEST_F(HeartsTest, HeldDisplayFlashesForOneSecond) {
  HeartsCount = 3;
  HeartsHeld = true;
  Hearts::StartHold();
  // With three hearts held, lamp 21 flashes alongside the held lamp, while lamp 23, a fourth
  // heart, stays off.
  EXPECT_EQ(LampState(Hearts::kHeldLamp), kScreenLampFlashing);
  EXPECT_EQ(LampState(21), kScreenLampFlashing);
  EXPECT_EQ(LampState(23), kScreenLampOff);
  EXPECT_TRUE(Playing("Sounds\\trailheld.wav"));
  // After 99 frames, 0.99 s, the hold is still showing; by 102 it has stopped, leaving the held
  // lamp steady and three hearts lit.
  for (int frame = 0; frame < 99; ++frame) Hearts::UpdateHold(kDt);
  EXPECT_TRUE(Hearts::IsHoldShowing());
  for (int frame = 0; frame < 3; ++frame) Hearts::UpdateHold(kDt);
  EXPECT_FALSE(Hearts::IsHoldShowing());
  EXPECT_EQ(LampState(Hearts::kHeldLamp), kScreenLampOn);
  EXPECT_EQ(LitGloves(), 3);
  // The game starting ends the flash at once.
  Hearts::StartHold();
  Hearts::EndHold();
  EXPECT_EQ(LampState(Hearts::kHeldLamp), kScreenLampOn);
  // Not held: the lamp goes off.
  HeartsHeld = false;
  Hearts::StartHold();
  EXPECT_EQ(LampState(Hearts::kHeldLamp), kScreenLampOff);
}

// Four rows and a largest plan of 50 steps: a row every 0.75 s; held hearts
// do not drain.
TEST_F(HeartsTest, DrainPace) {
  for (bool held : {false, true}) {
    ResetScreenLampsForTest();
    ClearReelSteps();
    HeartsCount = 4;
    HeartsHeld = held;
    LampGroup::On(HeartLamps, -1);
    // Reset zeroes the count and starts a drain only when the hearts are not held.
    Hearts::Reset();
    EXPECT_EQ(HeartsCount, 0);
    EXPECT_EQ(Hearts::IsDraining(), !held);
    const int16_t steps[4] = {10, 50, 30, 0};
    std::copy(steps, steps + 4, ReelSteps);
    std::vector<float> outTimes;
    int lit = LitGloves();
    for (int frame = 1; frame < 1000 && Hearts::IsDraining(); ++frame) {
      Hearts::UpdateDrain(kDt);
      if (LitGloves() != lit) {
        lit = LitGloves();
        // `frame - 1` dates the first update at time 0, so a heart out on update 76 reads as 0.75
        // s.
        outTimes.push_back(static_cast<float>(frame - 1) * kDt);
      }
    }
    if (held) {
      EXPECT_EQ(LitGloves(), 4);
      continue;
    }
    ASSERT_EQ(outTimes.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(outTimes[i], 0.75f * (i + 1), 0.02f) << i;
  }
  HeartsHeld = false;
}

}  // namespace

namespace {

// A drain still running when the next game waits stops there, so it cannot
// put out hearts held since (the forced heart of "KestrelHopForce").
TEST_F(HeartsTest, AnUnfinishedDrainStopsAtTheNextWaitStart) {
  ClearReelSteps();
  HeartsCount = 1;
  LampGroup::On(HeartLamps, 1);
  Hearts::Reset();
  // Ten steps on reel 2 keep the drain running after its one heart has gone out within 70 frames.
  ReelSteps[2] = 10;
  for (int frame = 0; frame < 70; ++frame) Hearts::UpdateDrain(kDt);
  EXPECT_EQ(LitGloves(), 0);
  EXPECT_TRUE(Hearts::IsDraining());
  Hearts::Add(1);
  HeartsHeld = true;
  // StartHold ends the drain, so 200 more updates leave lamp 20 lit for the newly held heart.
  Hearts::StartHold();
  EXPECT_FALSE(Hearts::IsDraining());
  for (int frame = 0; frame < 200; ++frame) Hearts::UpdateDrain(kDt);
  EXPECT_NE(LampState(20), kScreenLampOff);
  HeartsHeld = false;
}

}  // namespace
