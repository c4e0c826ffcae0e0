// The end-to-end tests' speed-ups: game time (KH_TEST_TIME_SCALE) and
// unfilled pixels (KH_TEST_NO_PIXELS), taken only together with the test
// input channel (KH_TEST_INPUT), never in normal use; then the frame clock's
// game time runs that many times faster.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/TestInput.h"
#include "engine/Engine.h"
#include "engine/GameTimer.h"
#include "platform/Window.h"
#include "support/TempFolder.h"

namespace {

uint64_t clockMicros = 0;
void TestClock(uint32_t* seconds, uint32_t* microseconds) {
  *seconds = static_cast<uint32_t>(clockMicros / 1000000u);
  *microseconds = static_cast<uint32_t>(clockMicros % 1000000u);
}

class TestTimeScale : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("KH_TEST_INPUT");
    ::unsetenv("KH_TEST_TIME_SCALE");
    SetEngineClock(TestClock);
    ResetFrameClock();
    clockMicros = 0;
  }
  void TearDown() override {
    StopTestInput();
    ::unsetenv("KH_TEST_INPUT");
    ::unsetenv("KH_TEST_TIME_SCALE");
    ::unsetenv("KH_TEST_NO_PIXELS");
    SetGameTimeScale(1.0f);
    SetEngineClock(nullptr);
  }
  // Frames of 0.125 s until a 2 s game timer is done; the count of frames.
  static int FramesForTwoSeconds() {
    ResetFrameClock();
    clockMicros = 0;
    GameTimer timer(2.0f);
    int frames = 0;
    do {
      clockMicros += 125000;
      FrameUpdate(nullptr);
      ++frames;
    } while (timer.Tick(GetGameDt()) && frames < 1000);
    return frames;
  }
  TempFolder folder;  // the input channel's FIFO name points in here
};

TEST_F(TestTimeScale, IgnoredWithoutTheTestInputChannel) {
  ::setenv("KH_TEST_TIME_SCALE", "4", 1);
  StartTestInput();
  EXPECT_EQ(GetGameTimeScale(), 1.0f);
  EXPECT_EQ(FramesForTwoSeconds(), 16);
}

TEST_F(TestTimeScale, WithTheChannelATimerRunsThatManyTimesFaster) {
  ::setenv("KH_TEST_INPUT", folder.File("input.fifo").c_str(), 1);
  ::setenv("KH_TEST_TIME_SCALE", "4", 1);
  StartTestInput();
  EXPECT_EQ(GetGameTimeScale(), 4.0f);
  EXPECT_EQ(FramesForTwoSeconds(), 4);
}

TEST_F(TestTimeScale, AValueThatIsNotAScaleIsIgnored) {
  ::setenv("KH_TEST_INPUT", folder.File("input.fifo").c_str(), 1);
  for (const char* text : {"", "0", "-2", "fast", "4x", "1000", "nan"}) {
    SCOPED_TRACE(text);
    ::setenv("KH_TEST_TIME_SCALE", text, 1);
    StartTestInput();
    EXPECT_EQ(GetGameTimeScale(), 1.0f);
    StopTestInput();
  }
  ::setenv("KH_TEST_TIME_SCALE", "2.5", 1);
  StartTestInput();
  EXPECT_EQ(GetGameTimeScale(), 2.5f);
}

TEST_F(TestTimeScale, PixelsAreLeftUnfilledOnlyInATestRunThatAsks) {
  ::setenv("KH_TEST_NO_PIXELS", "1", 1);
  StartTestInput();
  EXPECT_FALSE(platform::PixelFillOff()) << "taken without the test input channel";
  ::setenv("KH_TEST_INPUT", folder.File("input.fifo").c_str(), 1);
  StartTestInput();
  EXPECT_TRUE(platform::PixelFillOff());
  StopTestInput();
  EXPECT_FALSE(platform::PixelFillOff()) << "still off after the test run stopped";
  ::setenv("KH_TEST_NO_PIXELS", "0", 1);
  StartTestInput();
  EXPECT_FALSE(platform::PixelFillOff());
}

}  // namespace
