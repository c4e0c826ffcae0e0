// Video clips: the generated clip of the game's data played once to its end,
// a missing clip ending at its first update, and a clip without a player.
#include "game/VideoClip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/Engine.h"
#include "engine/FastMode.h"
#include "engine/Log.h"
#include "engine/VideoPlayer.h"
#include "support/GlTestContext.h"
#include "support/TempFolder.h"

namespace {

constexpr int kW = 1920, kH = 1080;
// The data set's punch-pick clip: 30 pictures at 25 per second.
constexpr int kSpeedBallPictures = 30;

class VideoClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories("Graphics/Video");
    const fs::path clip = fs::path(KH_GAME_DIR) / "Graphics/Video/SpeedBall.bik";
    haveClip_ = fs::exists(clip);
    if (haveClip_) fs::copy_file(clip, "Graphics/Video/SpeedBall.bik");
    WindowWidth = kW;
    WindowHeight = kH;
    WindowAspect = static_cast<float>(kH) / kW;
  }
  void TearDown() override { TraceFlags = 0; }

  bool NeedGl() {
    if (!gl_.ok()) return false;
    gl_.SetupScreenState();
    return true;
  }
  // Any pixel inside the rectangle that is not the cleared black.
  bool AnythingDrawn(int left, int top, int right, int bottom) {
    const std::vector<uint8_t> frame = gl_.ReadFrame();
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const uint8_t* p = &frame[(static_cast<size_t>(y) * kW + x) * 4];
        if ((p[0] | p[1] | p[2]) != 0) return true;
      }
    return false;
  }

  TempFolder folder_;
  GlTestContext gl_{kW, kH};
  bool haveClip_ = false;
};

TEST_F(VideoClipTest, ShortClipPlaysEveryPictureThenFinishes) {
  if (!NeedGl()) GTEST_SKIP() << "no OpenGL context";
  ASSERT_TRUE(haveClip_) << "the data set has no SpeedBall.bik";
  std::unique_ptr<VideoClip> clip(VideoClip::Open("Graphics\\Video\\SpeedBall.bik", 700.9f, 300.2f));
  ASSERT_NE(nullptr, clip->Player());
  EXPECT_TRUE(clip->Player()->IsPlaying()) << "a clip plays from its opening";
  EXPECT_EQ(700, clip->Player()->x);
  EXPECT_EQ(300, clip->Player()->y);
  EXPECT_FALSE(clip->Player()->loop);

  // Opening shows the first picture; each update is a whole frame time or
  // more, so each shows the next one until the end of the stream.
  EXPECT_EQ(1, clip->Player()->GetFrame());
  int updates = 0;
  while (!clip->Update(0.05f) && updates < 100) {
    ++updates;
    if (updates == 1) {
      const int w = clip->Player()->GetWidth(), h = clip->Player()->GetHeight();
      ASSERT_GT(w, 0);
      clip->Draw();
      EXPECT_TRUE(AnythingDrawn(700, 300, 700 + w, 300 + h)) << "the first picture is drawn";
      EXPECT_FALSE(AnythingDrawn(0, 0, 700, 300)) << "nothing above or left of its corner";
    }
  }
  EXPECT_EQ(kSpeedBallPictures - 1, updates);
  EXPECT_EQ(kSpeedBallPictures, clip->Player()->GetFrame());
  EXPECT_TRUE(clip->Update(0.05f)) << "finished stays finished";

  gl_.SetupScreenState();
  clip->Draw();
  EXPECT_FALSE(AnythingDrawn(650, 250, 1100, 700)) << "a finished clip draws nothing";
  clip->Close();
  EXPECT_EQ(nullptr, clip->Player());
  clip->Close();  // twice: nothing
}

// Fast mode draws nothing, so a clip decodes nothing: it has no player and
// keeps the player's pace alone, one picture per update of a frame time or
// more, so the owner waits the same number of frames as with a player.
TEST_F(VideoClipTest, FastModeClipDecodesNothingAndKeepsThePlayersPace) {
  ASSERT_TRUE(haveClip_) << "the data set has no SpeedBall.bik";
  VideoClip::ForgetLengths();
  StartFastMode(5);
  struct Case {
    const char* path;
    float dt;
    int updatesBeforeEnd;
  } cases[] = {
      {"Graphics\\Video\\SpeedBall.bik", 2.0f, kSpeedBallPictures - 1},
      {"Graphics\\Video\\SpeedBall.bik", 0.05f, kSpeedBallPictures - 1},
      // Half the frame time: a picture every other update.
      {"Graphics\\Video\\SpeedBall.bik", 0.02f, 2 * (kSpeedBallPictures - 1) + 1},
      {"Graphics\\Video\\Woman.bik", 2.0f, 0},  // missing: ends at its first update
  };
  const bool gl = NeedGl();
  auto updatesOf = [](VideoClip& clip, float dt) {
    int updates = 0;
    while (!clip.Update(dt) && updates < 200) ++updates;
    return updates;
  };
  for (const Case& c : cases) {
    if (gl) {
      // The player itself, out of fast mode, at the same steps.
      ResetFastModeState();
      std::unique_ptr<VideoClip> played(VideoClip::Open(c.path, 10.0f, 10.0f));
      ASSERT_NE(nullptr, played->Player());
      EXPECT_EQ(c.updatesBeforeEnd, updatesOf(*played, c.dt)) << c.path << " dt " << c.dt;
      StartFastMode(5);
    }
    std::unique_ptr<VideoClip> clip(VideoClip::Open(c.path, 10.0f, 10.0f));
    EXPECT_EQ(nullptr, clip->Player()) << c.path;
    EXPECT_TRUE(clip->IsPaced()) << c.path;
    EXPECT_EQ(c.updatesBeforeEnd, updatesOf(*clip, c.dt)) << c.path << " dt " << c.dt;
    EXPECT_TRUE(clip->Update(c.dt)) << "finished stays finished";
    clip->Draw();
  }
  ResetFastModeState();
  std::unique_ptr<VideoClip> normal(VideoClip::Open("Graphics\\Video\\SpeedBall.bik", 0, 0));
  EXPECT_NE(nullptr, normal->Player()) << "out of fast mode the clip plays";
}

TEST_F(VideoClipTest, MissingClipFinishesAtItsFirstUpdateAndDrawsNothing) {
  const bool gl = NeedGl();
  TraceFlags = 0x01;  // trace to "Trace.txt" in the test folder
  VideoClip* clip = VideoClip::Open("Graphics\\Video\\Woman.bik", 1497, 159);
  ASSERT_NE(nullptr, clip->Player());
  EXPECT_TRUE(clip->Update(1.0f / 60.0f));
  if (gl) {
    clip->Draw();
    EXPECT_FALSE(AnythingDrawn(1400, 100, 1920, 600));
  }
  EXPECT_TRUE(clip->Update(1.0f / 60.0f));
  delete clip;  // destroying runs Close
  EXPECT_EQ("Error - Failed to open \"Graphics\\Video\\Woman.bik\"\n", ReadFileBytes("Trace.txt"))
      << "one trace line";
}

TEST_F(VideoClipTest, ClipWithoutPlayerIsFinishedAndHarmless) {
  VideoClip clip("Graphics\\Video\\Woman.bik", 0, 0);
  clip.Close();
  EXPECT_EQ(nullptr, clip.Player());
  EXPECT_TRUE(clip.Update(0.1f)) << "no player: finished, not waiting for ever";
  clip.Draw();
  clip.Close();
}

}  // namespace
