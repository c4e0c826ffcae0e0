// The shape of the code: the folders are layers, platform <- engine <- cabinet
// <- game <- features <- app, and no file includes a header of a higher one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kLayers = {"platform", "engine", "cabinet", "game", "features", "app"};

int LayerOf(const fs::path& relative) {
  if (relative.empty()) return -1;
  const std::string top = relative.begin()->string();
  for (size_t i = 0; i < kLayers.size(); ++i) {
    if (kLayers[i] == top) return static_cast<int>(i);
  }
  return -1;
}

struct Scan {
  int files = 0;
  std::vector<std::string> breaches;  // "file:line: include"
};

// Every #include of every source file under the layer folders of root. An
// include names a folder by its first component, or, when it starts with
// "./" or "../", by where it points from the including file.
Scan ScanTree(const fs::path& root) {
  static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  Scan scan;
  for (const std::string& layer : kLayers) {
    const fs::path folder = root / layer;
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".hpp")) continue;
      ++scan.files;
      const fs::path file = fs::relative(entry.path(), root);
      const int own = LayerOf(file);
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        fs::path target = m[1].str();
        if (m[1].str().rfind("./", 0) == 0 || m[1].str().rfind("../", 0) == 0)
          target = (file.parent_path() / target).lexically_normal();
        if (LayerOf(target) > own)
          scan.breaches.push_back(file.string() + ":" + std::to_string(number) + ": " + m[1].str());
      }
    }
  }
  return scan;
}

TEST(IncludeLayers, NoFolderIncludesAHigherOnesHeader) {
  const Scan scan = ScanTree(KH_SOURCE_DIR);
  EXPECT_GT(scan.files, 100) << "the source folders were not found under " << KH_SOURCE_DIR;
  std::string all;
  for (const std::string& b : scan.breaches) all += b + "\n";
  EXPECT_TRUE(scan.breaches.empty()) << "lower layers including higher ones:\n" << all;
}

// The scan itself, on a small tree: what it must find and what it must let by.
TEST(IncludeLayers, ScanFindsEachFormOfBreach) {
  TempFolder folder;
  const fs::path root = folder.Path();
  for (const char* f : {"platform", "engine/sub", "cabinet", "game/sub", "features", "app"})
    fs::create_directories(root / f);
  const std::vector<std::pair<const char*, const char*>> files = {
      {"engine/Ok.cpp", "#include \"engine/A.h\"\n#include \"platform/B.h\"\n#include <vector>\n"},
      {"engine/sub/Up.h", "#pragma once\n  #  include \"game/Reels.h\"\n"},
      {"cabinet/Angle.cpp", "#include <features/X.h>\n"},
      {"platform/Rel.cpp", "#include \"../engine/Log.h\"\n#include \"./Same.h\"\n"},
      {"game/sub/S.h", "#include \"features/Y.h\"\n#include \"cabinet/Z.h\"\n"},
      {"app/Top.cpp", "#include \"features/F.h\"\n#include \"game/G.h\"\n"},
      {"features/Note.txt", "#include \"app/H.h\"\n"},
      {"engine/Comment.cpp", "// #include \"game/Reels.h\" is not an include\n"},
  };
  for (const auto& [name, text] : files) std::ofstream(root / name) << text;
  const Scan scan = ScanTree(root);
  EXPECT_EQ(scan.files, 7);
  EXPECT_EQ(scan.breaches, (std::vector<std::string>{
                               "platform/Rel.cpp:1: ../engine/Log.h",
                               "engine/sub/Up.h:2: game/Reels.h",
                               "cabinet/Angle.cpp:1: features/X.h",
                               "game/sub/S.h:1: features/Y.h",
                           }));
}

}  // namespace
