#pragma once
// The stand-in data set the build generates (KH_GAME_DIR), linked into a
// test's game folder so that the game finds it there as in its own folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

// Links the named folders of the generated data into folder. Call through
// ASSERT_NO_FATAL_FAILURE.
inline void LinkGeneratedData(const std::string& folder,
                              std::initializer_list<const char*> subs = {"Graphics", "Sounds"}) {
  namespace fs = std::filesystem;
  const fs::path data = KH_GAME_DIR;
  ASSERT_TRUE(fs::is_directory(data / "Graphics")) << "no generated data in " << data;
  for (const char* sub : subs) fs::create_directory_symlink(data / sub, fs::path(folder) / sub);
}
