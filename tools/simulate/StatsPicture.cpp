// The statistics page picture: the engine's screens opened headless in this
// process once the run's slices have finished, the page drawn in the game's
// Arial font from the summed meters, the bottom screen read back as a PNG.
#include "StatsPicture.h"

#include <filesystem>

#include "app/HeadlessGame.h"
#include "app/ScreenCapture.h"
#include "engine/BffFont.h"
#include "engine/Engine.h"
#include "engine/Meters.h"
#include "game/GameOpen.h"
#include "game/StatsPage.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPageFont = "Graphics\\Fonts\\Arimo.bff";
constexpr int kBottomScreen = 0;

// The run's meters, held in memory: never loaded from or saved to a file.
struct RunMeters : MeterBank {
  explicit RunMeters(const std::vector<int64_t>& from) : MeterBank(kMeterCount) {
    values = new int64_t[kMeterCount]();
    for (size_t i = 0; i < from.size() && i < kMeterCount; ++i) values[i] = from[i];
  }
  ~RunMeters() {
    delete[] values;
    values = nullptr;
  }
};

}  // namespace

bool WriteStatsPicture(const CellTotals& cell, const std::string& gameData, const std::string& path,
                       std::string* error) {
  std::error_code ec;
  const std::string target = fs::absolute(path, ec).string();
  const fs::path previous = fs::current_path(ec);
  UseHeadlessDrivers();
  const std::string work = MakeLinkedWorkFolder(gameData, "kh-stats-page");
  if (work.empty() || (fs::current_path(work, ec), ec)) {
    *error = "cannot make a working folder under /tmp";
    return false;
  }
  bool ok = false;
  CreateStartUpObjects();
  if (EngineInit(GameEngineOptions()) == nullptr) {
    *error = "the screens did not open (no offscreen video driver?)";
  } else {
    BeginFrame();
    {
      BffFont font(kPageFont);
      RunMeters meters(cell.meters);
      StatsPage::DrawWith(&font, meters, cell.stake);
      ok = SaveScreenPng(kBottomScreen, target);
    }
    if (!ok) *error = "cannot write " + target;
    EngineShutdown();
  }
  fs::current_path(previous.empty() ? fs::path("/") : previous, ec);
  fs::remove_all(work, ec);
  return ok;
}
