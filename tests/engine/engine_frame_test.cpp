// Frame clock rules of FrameUpdate, driven by an injected clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/Engine.h"
#include "engine/FastMode.h"
#include "engine/GameTimer.h"
#include "engine/LampState.h"

namespace {

// The injected clock: a microsecond reading split as ReadClock gives it. The
// split is done on 64 bits so that a reading past 2^32 wraps in FrameUpdate.
uint64_t clockMicros = 0;

void TestClock(uint32_t* seconds, uint32_t* microseconds) {
  *seconds = static_cast<uint32_t>(clockMicros / 1000000u);
  *microseconds = static_cast<uint32_t>(clockMicros % 1000000u);
}

class FrameClock : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFastModeState();
    SetEngineClock(TestClock);
    ResetFrameClock();
    clockMicros = 0;
  }
  void TearDown() override {
    SetEngineClock(nullptr);
    SetGameTimeScale(1.0f);
    ResetFastModeState();
  }
  void Frame(uint64_t micros) {
    clockMicros = micros;
    FrameUpdate(nullptr);
  }
};

TEST_F(FrameClock, StepRules) {
  struct Case {
    const char* what;
    uint64_t reading;  // microseconds since the start-up base
    bool fast;
    float rawStep;
    float gameDt;
  };
  const std::vector<Case> cases = {
      {"first frame measures from the start-up base", 250000, false, 0.25f, 0.25f},
      {"same microsecond gives the minimum step", 250000, false, 0.0001f, 0.0001f},
      {"a step under the minimum is raised to it", 250040, false, 0.0001f, 0.0001f},
      {"a normal step", 266707, false, 0.016667f, 0.016667f},
      {"a 3 s stall is clamped for the game", 3266707, false, 3.0f, 0.5f},
      {"the clock going back repeats the previous step", 3000000, false, 3.0f, 0.5f},
      {"measured again from the lower reading", 3100000, false, 0.1f, 0.1f},
      {"fast mode gives 2 s whatever the step", 3110000, true, 0.01f, 2.0f},
      {"fast mode after a stall still gives 2 s", 13110000, true, 10.0f, 2.0f},
      {"exactly 0.5 s is not clamped", 13610000, false, 0.5f, 0.5f},
      {"reading just below the 32-bit wrap", 4294867295ull, false, 4281.257295f, 0.5f},
      {"one step later", 4294967295ull, false, 0.1f, 0.1f},
      {"the wrapped reading repeats the previous step", 4294967296ull + 50000, false, 0.1f, 0.1f},
      {"after the wrap steps are measured again", 4294967296ull + 70000, false, 0.02f, 0.02f},
  };
  double total = 0.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.fast)
      StartFastMode(5);
    else
      ResetFastModeState();
    Frame(c.reading);
    EXPECT_NEAR(GetRawStep(), c.rawStep, c.rawStep * 1e-3f);
    EXPECT_NEAR(GetGameDt(), c.gameDt, c.gameDt * 1e-3f);
    // 1/dt and the 60 Hz values come from the unclamped step.
    EXPECT_NEAR(GetInvDt(), 1.0f / c.rawStep, 1e-3f / c.rawStep);
    EXPECT_NEAR(GetDt60(), c.rawStep * 60.0f, c.rawStep * 0.06f);
    EXPECT_NEAR(GetInvDt60(), 1.0f / (c.rawStep * 60.0f), 1e-3f / (c.rawStep * 60.0f));
    EXPECT_EQ(GetPreviousClockReading(), static_cast<uint32_t>(c.reading));
    total += c.gameDt;
    EXPECT_NEAR(GetTotalTime(), total, total * 1e-4);
  }
}

TEST_F(FrameClock, ReadClockSplitsTheReading) {
  clockMicros = 7654321;
  uint32_t s = 0, us = 0;
  ReadClock(&s, &us);
  EXPECT_EQ(s, 7u);
  EXPECT_EQ(us, 654321u);
}

TEST_F(FrameClock, RealClockRunsFromTheBase) {
  SetEngineClock(nullptr);
  ResetFrameClock();
  uint32_t s = 99, us = 0;
  ReadClock(&s, &us);
  EXPECT_EQ(s, 0u);
  EXPECT_LT(us, 1000000u);
  FrameUpdate(nullptr);
  EXPECT_GE(GetRawStep(), 0.0001f);
  EXPECT_LT(GetRawStep(), 1.0f);
}

TEST_F(FrameClock, FlashClocksToggleAndDropTheOvershoot) {
  // Flash clock 0 has a 0.02 s period. Frames of 0.015 s: the second frame
  // reaches 0.03 and toggles; with the 0.01 overshoot dropped the third frame
  // (0.015) does not toggle again, the fourth does.
  const uint8_t phase[] = {0, 1, 1, 0, 0, 1};
  const float elapsed[] = {0.015f, 0.0f, 0.015f, 0.0f, 0.015f, 0.0f};
  uint64_t t = 0;
  for (size_t i = 0; i < sizeof phase; ++i) {
    t += 15000;
    Frame(t);
    EXPECT_EQ(FlashPhase[0], phase[i]) << "frame " << i;
    EXPECT_FLOAT_EQ(GetFlashClock(0).elapsed, elapsed[i]) << "frame " << i;
  }
}

TEST_F(FrameClock, EveryClockRunsOnItsOwnPeriod) {
  // 0.01 s frames for 1.2 s: a clock of period p toggles every ceil(p / 0.01)
  // frames (the overshoot is dropped), so count the toggles of each byte.
  const float flashPeriods[kFlashClockCount] = {0.02f, 0.04f, 0.08f, 0.16f, 0.32f};
  const float pulsePeriods[kFlashClockCount] = {0.08f, 0.16f, 0.28f, 0.5f, 1.0f};
  int toggles[16] = {};
  uint8_t last[16] = {};
  uint64_t t = 0;
  const int frames = 120;
  for (int f = 0; f < frames; ++f) {
    t += 10000;
    Frame(t);
    for (int b = 0; b < 16; ++b) {
      if (FlashPhase[b] != last[b]) ++toggles[b];
      last[b] = FlashPhase[b];
    }
  }
  for (int i = 0; i < kFlashClockCount; ++i) {
    EXPECT_EQ(GetFlashClock(i).duration, flashPeriods[i]);
    EXPECT_EQ(GetPulseClock(i).duration, pulsePeriods[i]);
    // Accumulated float steps may land one frame late; never early.
    const int flashEvery = static_cast<int>(flashPeriods[i] / 0.01f + 0.5f);
    const int pulseEvery = static_cast<int>(pulsePeriods[i] / 0.01f + 0.5f);
    EXPECT_LE(toggles[i], frames / flashEvery) << "flash " << i;
    EXPECT_GE(toggles[i], frames / (flashEvery + 1)) << "flash " << i;
    EXPECT_LE(toggles[8 + i], frames / pulseEvery) << "pulse " << i;
    EXPECT_GE(toggles[8 + i], frames / (pulseEvery + 1)) << "pulse " << i;
  }
  for (int b : {5, 6, 7, 13, 14, 15}) EXPECT_EQ(toggles[b], 0) << "byte " << b;
}

TEST_F(FrameClock, ClampedStallAdvancesTheSlowestPulseByHalfASecond) {
  // Pulse clock 4 (1.0 s): a 3 s stall gives it only 0.5 s, so no toggle yet.
  Frame(3000000);
  EXPECT_EQ(FlashPhase[12], 0);
  EXPECT_FLOAT_EQ(GetPulseClock(4).elapsed, 0.5f);
  Frame(6000000);
  EXPECT_EQ(FlashPhase[12], 1);
  EXPECT_FLOAT_EQ(GetPulseClock(4).elapsed, 0.0f);
}

TEST_F(FrameClock, FastModeTogglesEveryClockEachFrame) {
  StartFastMode(10);
  for (int f = 1; f <= 3; ++f) {
    Frame(static_cast<uint64_t>(f) * 1000);
    for (int i = 0; i < kFlashClockCount; ++i) {
      EXPECT_EQ(FlashPhase[i], f % 2) << "flash " << i;
      EXPECT_EQ(FlashPhase[8 + i], f % 2) << "pulse " << i;
    }
  }
}

TEST_F(FrameClock, TimeScaleMultipliesTheStepUnderTheSameBounds) {
  SetGameTimeScale(4.0f);
  // A one-second game timer is done after 4 frames of 0.0625 s, not 16.
  GameTimer timer(1.0f);
  int frames = 0;
  uint64_t t = 0;
  do {
    t += 62500;
    Frame(t);
    ++frames;
    EXPECT_EQ(GetRawStep(), 0.0625f);
    EXPECT_EQ(GetFrameDt(), 0.25f);
    EXPECT_EQ(GetGameDt(), 0.25f);
  } while (timer.Tick(GetGameDt()) && frames < 100);
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(GetTotalTime(), 1.0);
  // The game step keeps its bound, and fast mode its fixed step.
  Frame(t += 200000);
  EXPECT_EQ(GetGameDt(), 0.5f);
  StartFastMode(5);
  Frame(t += 10000);
  EXPECT_EQ(GetGameDt(), 2.0f);
  // A scale that is not positive is 1.
  ResetFastModeState();
  SetGameTimeScale(0.0f);
  EXPECT_EQ(GetGameTimeScale(), 1.0f);
  Frame(t += 62500);
  EXPECT_EQ(GetGameDt(), 0.0625f);
}

// The per-frame task list: a task runs until its update says stop, then goes.
int taskRuns = 0;
int taskDraws = 0;
bool RunTwice(void* a, void*, float dt) {
  EXPECT_EQ(a, &taskRuns);
  EXPECT_GT(dt, 0.0f);
  return ++taskRuns < 2;
}
void CountDraw(void*, void*) { ++taskDraws; }

TEST_F(FrameClock, TaskRunsUntilItsUpdateEndsIt) {
  taskRuns = 0;
  AddTask(RunTwice, CountDraw, &taskRuns, nullptr);
  EXPECT_EQ(GetTaskCount(), 1);
  Frame(10000);
  EXPECT_EQ(taskRuns, 1);
  EXPECT_EQ(GetTaskCount(), 1);
  Frame(20000);
  EXPECT_EQ(taskRuns, 2);
  EXPECT_EQ(GetTaskCount(), 0);
  Frame(30000);
  EXPECT_EQ(taskRuns, 2);
}

}  // namespace
