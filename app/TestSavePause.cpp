// The save pause of the power-cut tests (see TestSavePause.h).
#include "app/TestSavePause.h"

#include <cerrno>
#include <cstdlib>

#include "platform/Clock.h"
#include "platform/HostPath.h"

namespace {

// Milliseconds each rename waits; stays 0 until a valid value is read.
unsigned pauseMs = 0;

bool PauseBeforeRename() {
  platform::SleepMs(pauseMs);
  return true;
}

}  // namespace

void StartTestSavePause() {
  const char* text = std::getenv("KH_TEST_SAVE_PAUSE");
  if (text == nullptr || *text == '\0') return;
  // Cleared so that an out-of-range value is seen through errno.
  errno = 0;
  char* end = nullptr;
  const long ms = std::strtol(text, &end, 10);
  // Text such as "250ms", zero, or more than 60000 leaves the hook uninstalled.
  if (errno != 0 || *end != '\0' || ms < 1 || ms > 60000) return;
  pauseMs = static_cast<unsigned>(ms);
  platform::BeforeRenameHook = PauseBeforeRename;
}
