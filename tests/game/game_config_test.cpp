// "GameConfig.xml": which settings each element changes, and that a missing
// or broken file leaves the defaults.
#include <gtest/gtest.h>

#include <string>

#include "game/GameOpen.h"
#include "support/TempFolder.h"

namespace {

// One file case: the XML text written as GameConfig.xml (null writes no file) and the four
// settings expected after reading it; name becomes the test's suffix.
struct Config {
  const char* name;
  const char* xml;  // null: no file
  int forcedFeature;
  bool saffro;
  bool kestrelHop;
  int autoplayMode;
};

class GameConfigTest : public ::testing::TestWithParam<Config> {};

// Resetting before and after keeps each case from seeing settings an earlier case or test left,
// since the settings are program-wide values; the file goes into a fresh TempFolder.
TEST_P(GameConfigTest, ReadsTheSettings) {
  const Config& c = GetParam();
  TempFolder folder;
  ResetGameConfigForTest();
  if (c.xml != nullptr) WriteFileBytes(folder.File("GameConfig.xml"), c.xml);
  ReadGameConfig();
  EXPECT_EQ(ForcedFeature, c.forcedFeature);
  EXPECT_EQ(SaffroForce, c.saffro);
  EXPECT_EQ(KestrelHopForce, c.kestrelHop);
  EXPECT_EQ(GetAutoplayMode(), c.autoplayMode);
  ResetGameConfigForTest();
}

// Defaults are ForcedFeature -1, both forces false and autoplay mode 0. In "Everything" the file's
// feature="3" is expected as ForcedFeature 2. Broken, wrong-root and non-XML files leave every
// default even when they carry SaffroForce, and UNLIMITED, unknown or empty Autoplay text all give
// mode 0.
INSTANTIATE_TEST_SUITE_P(
    Files, GameConfigTest,
    ::testing::Values(
        Config{"NoFile", nullptr, -1, false, false, 0},
        Config{"Everything",
               "<GameConfig><FeatureForce enabled=\"true\" feature=\"3\"/>"
               "<SaffroForce enabled=\"true\"/><KestrelHopForce enabled=\"true\"/>"
               "<Autoplay>counter</Autoplay><ShowCollectWinnings enabled=\"true\"/>"
               "<StakesPrizes><Stakes>25</Stakes></StakesPrizes></GameConfig>",
               2, true, true, 1},
        Config{"FeatureDisabled", "<GameConfig><FeatureForce enabled=\"false\" feature=\"3\"/></GameConfig>",
               -1, false, false, 0},
        Config{"FeatureWithoutEnabled", "<GameConfig><FeatureForce feature=\"3\"/></GameConfig>", -1,
               false, false, 0},
        Config{"FeatureNotANumber",
               "<GameConfig><FeatureForce enabled=\"true\" feature=\"three\"/></GameConfig>", -1,
               false, false, 0},
        Config{"Unlimited", "<GameConfig><Autoplay>UNLIMITED</Autoplay></GameConfig>", -1, false,
               false, 0},
        Config{"UnknownAutoplay", "<GameConfig><Autoplay>SOMETIMES</Autoplay></GameConfig>", -1,
               false, false, 0},
        Config{"EmptyAutoplay", "<GameConfig><Autoplay/></GameConfig>", -1, false, false, 0},
        Config{"WrongRoot", "<Config><SaffroForce enabled=\"true\"/></Config>", -1, false, false,
               0},
        Config{"Broken", "<GameConfig><SaffroForce enabled=\"true\"></GameConfig", -1, false,
               false, 0},
        Config{"NotXml", "\x01\x02garbage", -1, false, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// "Counter" sets mode 1 and "unlimited" sets 0 regardless of letter case; other text or null keeps
// whatever mode is in force rather than falling back to 0.
TEST(AutoplayMode, OtherTextLeavesTheMode) {
  ResetGameConfigForTest();
  SetAutoplayMode("Counter");
  EXPECT_EQ(GetAutoplayMode(), 1);
  SetAutoplayMode("later");
  EXPECT_EQ(GetAutoplayMode(), 1);
  SetAutoplayMode(nullptr);
  EXPECT_EQ(GetAutoplayMode(), 1);
  SetAutoplayMode("unlimited");
  EXPECT_EQ(GetAutoplayMode(), 0);
}

}  // namespace
