// play.sh's build step against this build tree: a second start reuses the
// data set as it is, and a changed generator, or a game table compiled into
// it, writes the data set again.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string kBuild = KH_BINARY_DIR;
const std::string kSource = KH_SOURCE_DIR;
constexpr const char* kWritingLine = "writing the stand-in data set";

// Runs a shell command; its standard output and error, and its exit status.
std::string RunCommand(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  *status = pclose(pipe);
  return out;
}

std::string BuildStep(int* status) {
  return RunCommand("KH_BUILD_DIR='" + kBuild + "' bash '" + kSource + "/scripts/play.sh' --build-only",
             status);
}

// Every file of the data set with its modification time.
std::map<std::string, fs::file_time_type> DataSetTimes() {
  std::map<std::string, fs::file_time_type> times;
  for (const char* sub : {"Graphics", "Sounds"}) {
    const fs::path root = fs::path(kBuild) / "game" / sub;
    if (!fs::is_directory(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.is_regular_file()) times[entry.path().string()] = entry.last_write_time();
  }
  times["stamp"] = fs::last_write_time(fs::path(kBuild) / "game" / ".datagen.stamp");
  return times;
}

TEST(PlayBuild, SecondStartReusesTheDataSet) {
  int status = -1;
  const std::string first = BuildStep(&status);
  ASSERT_EQ(status, 0) << first;
  const auto before = DataSetTimes();
  ASSERT_GT(before.size(), 100u);

  const std::string second = BuildStep(&status);
  ASSERT_EQ(status, 0) << second;
  EXPECT_EQ(second.find(kWritingLine), std::string::npos) << second;
  EXPECT_EQ(second.find("building"), std::string::npos) << second;
  EXPECT_EQ(DataSetTimes(), before);
}

// A newer generator, or a game table compiled into it, makes the build step
// write the data set again. (Runs alone: the
// data set is rewritten in place.)
TEST(PlayBuild, ChangedGeneratorOrGameTableRewritesTheDataSet) {
  const std::string inputs[] = {kBuild + "/datagen", kSource + "/game/ArtLayout.cpp"};
  const fs::path stamp = fs::path(kBuild) / "game" / ".datagen.stamp";
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    const fs::file_time_type saved = fs::last_write_time(input);
    const fs::file_time_type before = fs::last_write_time(stamp);
    fs::last_write_time(input, fs::file_time_type::clock::now());
    int status = -1;
    const std::string out = BuildStep(&status);
    // A source gets its own time back; what was built from it stays newer.
    if (input.rfind(kSource, 0) == 0) fs::last_write_time(input, saved);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find(kWritingLine), std::string::npos) << out;
    EXPECT_GT(fs::last_write_time(stamp), before);
  }
}

}  // namespace
