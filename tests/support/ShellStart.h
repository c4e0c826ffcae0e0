// Starts the stand-in shell on the game's port for a test.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "ShellCore.h"

// The port is shared with every other run on this machine that has no
// network namespace of its own: wait up to two minutes for it. Returns the
// listening shell, or null with the last error.
inline std::unique_ptr<cabshell::Shell> StartShellOnGamePort(cabshell::Options options, std::string* error) {
  options.port = 6669;
  for (int attempt = 0; attempt < 240; ++attempt) {
    auto shell = std::make_unique<cabshell::Shell>(options);
    if (shell->Start(error)) return shell;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  return nullptr;
}
