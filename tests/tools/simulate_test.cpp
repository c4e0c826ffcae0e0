// The simulation tool end to end: its report, its repeatability, its checks
// of the game's pool accounting and its refusal of bad options.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "support/ToolRun.h"

namespace {

ToolRun Simulate(const std::string& args) {
  return RunTool(std::string(KH_BINARY_DIR) + "/simulate", args);
}

// The report without its timing lines, which alone may differ between runs.
std::string WithoutTiming(const std::string& report) {
  std::istringstream in(report);
  std::string kept;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("speed ", 0) != 0) kept += line + "\n";
  }
  return kept;
}

class SimulateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(std::string(KH_BINARY_DIR) + "/simulate") ||
        !std::filesystem::exists(std::string(KH_GAME_DIR) + "/Graphics")) {
      GTEST_SKIP() << "simulate or the game data is not built";
    }
  }
};

// A reference report in the tests' data: its options on the first line
// ("# simulate OPTIONS"), the report without its timing lines after it.
struct Reference {
  std::string options;
  std::string report;
};

Reference ReadReference(const std::string& name) {
  Reference ref;
  std::istringstream in(ReadFileBytes(std::string(KH_SOURCE_DIR) + "/tests/data/simulate/" + name));
  std::string line;
  if (std::getline(in, line) && line.rfind("# simulate ", 0) == 0) ref.options = line.substr(11);
  for (; std::getline(in, line);) ref.report += line + "\n";
  return ref;
}

// Two runs with the same seed give the same report, and it is the one kept
// in the tests' data: outcomes change only on purpose (after such a change
// scripts/simulate-compare.sh --update writes the reference anew).
TEST_F(SimulateTest, SameSeedGivesTheSameReport) {
  const Reference ref = ReadReference("b4-50p-seed1-20000.report");
  ASSERT_FALSE(ref.options.empty()) << "no reference report";
  const std::string args = ref.options;
  const ToolRun first = Simulate(args);
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  EXPECT_NE(first.out.find("result: every check holds"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("simulate: seed 1, 20000 games a cell"), std::string::npos) << first.out;
  // Every game staked 50p through the cabinet: 20000 games, 1000000p.
  EXPECT_NE(first.out.find("B4 50p        20000        1000000"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("games per processor-second"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("per wall-second"), std::string::npos) << first.out;
  const ToolRun second = Simulate(args);
  EXPECT_EQ(second.status, first.status);
  EXPECT_EQ(WithoutTiming(second.out), WithoutTiming(first.out));
  EXPECT_EQ(WithoutTiming(first.out), ref.report) << "the report differs from the reference";
}

// Fast mode runs out at the last stake; the last game is still played out
// with the game's own choices, as every game before, instead of waiting for
// a player: the 17th game of this seed goes on to the board, the 4th to the
// exchange, whose gamble pays the run's only 200p.
TEST_F(SimulateTest, LastGameIsPlayedOutInFastMode) {
  const struct {
    const char* args;
    const char* row;
  } cases[] = {
      {"--games 17 --stake 50 --category B4 --seed 3", "B4 50p           17            850            200"},
      {"--games 4 --stake 50 --category B4 --seed 3", "B4 50p            4            200            200"},
  };
  for (const auto& c : cases) {
    const ToolRun run = Simulate(c.args);
    ASSERT_EQ(run.status, 0) << c.args << "\n" << run.out << run.err;
    EXPECT_NE(run.out.find(c.row), std::string::npos) << c.args << "\n" << run.out;
    EXPECT_NE(run.out.find("result: every check holds"), std::string::npos) << run.out;
  }
}

// The pool changes row of a cell: STAKE 1-4, BONUS, JACKPOT in units.
std::vector<long long> PoolChanges(const std::string& report, const std::string& cell) {
  const size_t table = report.find("Pool changes");
  const size_t row = table == std::string::npos ? table : report.find("\n  " + cell + " ", table);
  std::vector<long long> values;
  if (row == std::string::npos) return values;
  std::istringstream in(report.substr(row + 3 + cell.size(), report.find('\n', row + 1) - row));
  for (long long v; in >> v;) values.push_back(v);
  return values;
}

// A block whose STAKE 1 pool holds 1000000 units at level 3, saved as the
// game saves it: two copies, each with its byte sum and the complement.
std::string NvrWithStake1Value() {
  std::string block(136, '\0');
  const int64_t value = 1000000;
  std::memcpy(&block[8], &value, sizeof value);
  const int16_t level = 3;
  std::memcpy(&block[16], &level, sizeof level);
  uint8_t sum = 0;
  for (char c : block) sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
  std::string copy = block + static_cast<char>(sum) + static_cast<char>(~sum);
  return copy + copy;
}

TEST_F(SimulateTest, StakePoolSpreadKeepsTheIdentity) {
  TempFolder folder;
  WriteFileBytes(folder.File("NVR.dat"), NvrWithStake1Value());
  const ToolRun run = Simulate("--games 2000 --stake 50 --category B4 --seed 3 --nvr '" +
                               folder.File("NVR.dat") + "'");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("starting NVR given"), std::string::npos);
  // Playing 50p moves the whole of STAKE 1 into STAKE 2 over the games, and
  // the four stake pools together still change by f x stakes - 1000 x wins.
  const std::vector<long long> changes = PoolChanges(run.out, "B4 50p");
  ASSERT_EQ(changes.size(), 6u) << run.out;
  EXPECT_EQ(changes[0], -1000000) << run.out;
  EXPECT_EQ(changes[2], 0);
  EXPECT_EQ(changes[3], 0);
  EXPECT_NE(run.out.find("B4 50p   all hold over 1 slice(s)"), std::string::npos) << run.out;
}

TEST_F(SimulateTest, BadOptionsAreRefusedBeforeAnyGame) {
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"--category C --stake 200", "category C offers no 200p stake"},
      {"--stake 30", "--stake takes 25, 50, 100, 200 or all"},
      {"--games 0", "--games takes 1"},
      {"--games 12x", "--games takes 1"},
      {"--rtp 95", "--rtp takes 72 to 90"},
      {"--category A", "--category takes C, B4, B3 or all"},
      {"--jobs", "missing value"},
      {"--nvr /no/such/file", "cannot read the NVR file"},
      {"--stake all --stats-page page.png", "--stats-page needs one category and one stake"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Simulate(c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
    EXPECT_TRUE(run.out.empty()) << c.args;
  }
}

// The statistics page of a run, drawn by the game's page with the run's
// meters: white text from x 20 on the first line, nothing left of it.
TEST_F(SimulateTest, StatisticsPagePictureOfTheRun) {
  TempFolder out;
  const std::string picture = out.File("stats.png");
  const ToolRun run = Simulate("--games 2000 --stake 100 --category B4 --seed 3 --stats-page '" + picture + "'");
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("statistics page: " + picture), std::string::npos) << run.out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, picture.c_str())) << "no PNG at " << picture;
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  ASSERT_EQ(image.width, 1920u);
  ASSERT_EQ(image.height, 1080u);
  auto whiteIn = [&](int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * 1920 + x) * 4];
        if (p[0] > 200 && p[1] > 200 && p[2] > 200) return true;
      }
    return false;
  };
  EXPECT_TRUE(whiteIn(20, 20, 400, 51)) << "OVERALL RTP";
  EXPECT_TRUE(whiteIn(20, 700, 400, 726)) << "FEATURE WINS METER";
  EXPECT_FALSE(whiteIn(0, 0, 18, 1080)) << "nothing left of x 20";
  EXPECT_FALSE(whiteIn(0, 760, 1920, 1080)) << "nothing below the last line";
}

}  // namespace
