// The simulation tool end to end: its report, its repeatability, its checks
// of the game's pool accounting and its refusal of bad options.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/TempFolder.h"

namespace {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

ToolRun Simulate(const std::string& args) {
  TempFolder folder;
  ToolRun run;
  const std::string tool = std::string(KH_BINARY_DIR) + "/simulate";
  const std::string command = "'" + tool + "' " + args + " 2> '" + folder.File("err.txt") + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = ReadFileBytes(folder.File("err.txt"));
  return run;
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

TEST_F(SimulateTest, SameSeedGivesTheSameReport) {
  const std::string args = "--games 20000 --stake 50 --category B4 --seed 1";
  const ToolRun first = Simulate(args);
  ASSERT_NE(first.status, -1) << first.err;
  ASSERT_NE(first.status, 3) << first.err;
  EXPECT_NE(first.out.find("simulate: seed 1, 20000 games a cell"), std::string::npos) << first.out;
  // Every game staked 50p through the cabinet: 20000 games, 1000000p.
  EXPECT_NE(first.out.find("B4 50p        20000        1000000"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("games/s per core"), std::string::npos) << first.out;
  const ToolRun second = Simulate(args);
  EXPECT_EQ(second.status, first.status);
  EXPECT_EQ(WithoutTiming(second.out), WithoutTiming(first.out));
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
  };
  for (const Case& c : cases) {
    const ToolRun run = Simulate(c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
    EXPECT_TRUE(run.out.empty()) << c.args;
  }
}

}  // namespace
