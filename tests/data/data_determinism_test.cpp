// The generator writes the same bytes on every run: a second run into a
// fresh folder matches the build's game folder file for file.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> Files(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), root).string();
    if (relative == ".datagen.stamp") continue;  // the build's own mark
    files[relative] = ReadFileBytes(entry.path().string());
  }
  return files;
}

TEST(DataDeterminism, SecondRunWritesTheSameBytes) {
  TempFolder folder;
  const std::string program = std::string(KH_BINARY_DIR) + "/datagen";
  ASSERT_TRUE(fs::exists(program));
  const std::string command = "'" + program + "' '" + folder.Path() + "/game' > /dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

  const auto built = Files(KH_GAME_DIR);
  const auto again = Files(folder.Path() + "/game");
  ASSERT_FALSE(again.empty());
  for (const auto& [name, bytes] : again) {
    auto it = built.find(name);
    ASSERT_NE(it, built.end()) << name << " is not in the build's game folder";
    EXPECT_TRUE(it->second == bytes) << name << " differs between two runs";
  }
  // The build's folder holds nothing the generator no longer writes, apart
  // from what the game itself writes when run there.
  for (const auto& [name, bytes] : built) {
    if (name.rfind("Graphics", 0) == 0 || name.rfind("Sounds", 0) == 0) {
      EXPECT_TRUE(again.count(name)) << name << " is stale";
    }
  }
}

}  // namespace
