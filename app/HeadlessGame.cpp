// Helpers shared by the tools that run the game in their own process: the
// program folder, a linked working folder, headless drivers, the message pump.
#include "app/HeadlessGame.h"

#include <stdlib.h>

#include <filesystem>

#include "platform/Window.h"

namespace fs = std::filesystem;

std::string ProgramFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : self.parent_path().string();
}

std::string MakeLinkedWorkFolder(const std::string& gameData, const char* prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return std::string();
  std::error_code ec;
  for (const char* sub : {"Graphics", "Sounds"}) {
    fs::create_directory_symlink(fs::path(gameData) / sub, fs::path(pattern) / sub, ec);
  }
  return pattern;
}

void UseHeadlessDrivers() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
}

bool PumpWindowMessages() {
  MSG message;
  while (platform::PeekMessage(&message, true)) {
    if (message.message == WM_QUIT) return false;
    platform::TranslateMessage(&message);
    platform::DispatchMessage(&message);
  }
  return true;
}
