// The screenshot tool's script mode end to end: the shipped reel bonus script
// reaches the bonus in demo play and writes its pictures, and a failing line
// ends the run with its file and line named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/TempFolder.h"
#include "support/ToolRun.h"

namespace {

// The tool with these arguments, the cabinet reporting demo play.
ToolRun Screenshot(const std::string& args) {
  return RunTool(std::string(KH_BINARY_DIR) + "/screenshot", args, "KH_TEST_DEMO=1");
}

// Width and height from a PNG file's header; 0 x 0 when it is not one.
std::pair<int, int> PngSize(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  auto word = [&](size_t at) {
    int v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {word(16), word(20)};
}

class ScreenshotScript : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(std::string(KH_BINARY_DIR) + "/screenshot") ||
        !std::filesystem::exists(std::string(KH_GAME_DIR) + "/Graphics")) {
      GTEST_SKIP() << "screenshot or the game data is not built";
    }
  }
  TempFolder folder;
};

TEST_F(ScreenshotScript, ReelBonusScriptWritesTheBonusScreens) {
  const std::string script = std::string(KH_SOURCE_DIR) + "/tools/screenshot/reel-bonus.script";
  const ToolRun run = Screenshot("--script '" + script + "' --out '" + folder.File("shots") + "'");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // The shell in the tool saw the bonus: START flashing slowly while the
  // names ran. (What follows the bonus game, a nudge award or the game's end,
  // is the game's own draw.)
  EXPECT_NE(run.out.find("TRAIL BONUS DEMO OPTION"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("lamps: START slow-flash"), std::string::npos) << run.out;
  for (const char* shot : {"demo-menu", "bonus-announce", "bonus-names", "bonus-chosen-1", "bonus-chosen-2",
                           "bonus-end"}) {
    for (const char* screen : {"-bottom.png", "-top.png"}) {
      const std::string file = folder.File("shots/" + std::string(shot) + screen);
      EXPECT_EQ(PngSize(file), std::make_pair(1920, 1080)) << file;
    }
  }
  // The announcement, the names and the end differ on the bottom screen.
  const std::string announce = ReadFileBytes(folder.File("shots/bonus-announce-bottom.png"));
  const std::string names = ReadFileBytes(folder.File("shots/bonus-names-bottom.png"));
  const std::string end = ReadFileBytes(folder.File("shots/bonus-end-bottom.png"));
  EXPECT_NE(announce, names);
  EXPECT_NE(names, end);
}

// The game folder's GameConfig.xml holds for a script, found as the program
// finds it (here in lower case): every feature pick is PICK A BOXER.
TEST_F(ScreenshotScript, ScriptReadsTheGameFoldersConfig) {
  const std::string game = folder.File("game");
  std::filesystem::create_directory(game);
  for (const char* sub : {"Graphics", "Sounds"}) {
    std::filesystem::create_directory_symlink(std::string(KH_GAME_DIR) + "/" + sub, game + "/" + sub);
  }
  WriteFileBytes(game + "/gameconfig.xml",
                 "<?xml version=\"1.0\"?>\n<GameConfig>\n"
                 "  <FeatureForce enabled=\"true\" feature=\"8\"/>\n</GameConfig>\n");
  // SUPER BOARD GAME gives the feature ladder a step; TAKE FEATURE, once the
  // board's first choice offers its options, plays the forced feature.
  WriteFileBytes(folder.File("take-feature.script"),
                 "credit 500\nsleep 500\nclick 1850 50\nwait DEMO OPTION MENU OPENED 10\n"
                 "click 1400 300\nwait SUPER BOARD GAME DEMO OPTION 10\n"
                 "wait MeterTopGame - 25, 'c', 1 90\nalpha GAMBLE FOR MORE 60\nclick 1569 102\n"
                 "wait FEATURE NUMBER 30\n");
  const ToolRun run = Screenshot("--game '" + game + "' --script '" + folder.File("take-feature.script") +
                                 "' --out '" + folder.File("shots") + "'");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find(" TAKEN -   PICK A BOXER  "), std::string::npos) << run.out;
}

// Without --out the pictures go under the build folder, never into the
// folder the tool was started from. The shot's name is this run's own:
// copies of the test may run side by side in one build folder.
TEST_F(ScreenshotScript, WithoutOutThePicturesGoUnderTheBuildFolder) {
  const std::string name = "default-out-test-" + std::to_string(::getpid());
  WriteFileBytes(folder.File("one.script"), "shot " + name + "\n");
  // The test runs in its temporary folder.
  const ToolRun run = RunTool(std::string(KH_BINARY_DIR) + "/screenshot", "--script '" + folder.File("one.script") + "'", "");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  for (const char* screen : {"-bottom.png", "-top.png"}) {
    const std::string shot = std::string(KH_BINARY_DIR) + "/screenshots/" + name + screen;
    EXPECT_EQ(PngSize(shot), std::make_pair(1920, 1080)) << shot;
    EXPECT_NE(run.out.find("screenshot: " + shot), std::string::npos) << run.out;
    std::filesystem::remove(shot);
    EXPECT_FALSE(FileExists(folder.File(name + screen)));
  }
}

// A line that fails ends the run: its file and line number are named, and
// the lines after it do not run.
TEST_F(ScreenshotScript, FailingLinesEndTheRun) {
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"wait NO SUCH LINE 0.5", "NO SUCH LINE 0.5: not within the time given"},
      {"wait 3", "wait needs a text and seconds"},
      {"shot ../outside", "shot needs a file name without a folder"},
      {"credit none", "credit needs a number of pence"},
  };
  for (const auto& c : cases) {
    WriteFileBytes(folder.File("bad.script"), std::string("# first\n\ncredit 500\n") + c.line + "\nshot after\n");
    const ToolRun run =
        Screenshot("--script '" + folder.File("bad.script") + "' --out '" + folder.File("bad") + "'");
    EXPECT_EQ(run.status, 1) << c.line << "\n" << run.err;
    EXPECT_NE(run.err.find("bad.script:4: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(FileExists(folder.File("bad/after-bottom.png"))) << c.line;
  }
  const ToolRun usage = Screenshot("--board --script x");
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.err.find("usage:"), std::string::npos);
}

}  // namespace
