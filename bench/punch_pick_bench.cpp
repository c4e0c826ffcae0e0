// Frames per second of the punch pick while a pick's clip plays, on two
// 1920 x 1080 screens under the offscreen driver (Mesa's software renderer),
// with the stand-in data when the build made it (build/game).
//
// BM_PunchPickFrames: whole frames (the feature's step, both screens drawn,
//   swapped) through repeated punch picks, each pick made by a touch at once.
//   Counters: clip_fps, the frame rate over the frames in which a reveal clip
//   plays; clip_max_ms, the longest of those frames; open_max_ms, the longest
//   frame in which a clip was opened.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "cabinet/CabinetInterface.h"
#include "engine/Engine.h"
#include "engine/Screens.h"
#include "features/Features.h"
#include "features/PunchPick.h"
#include "game/GameBitmaps.h"
#include "game/GameOpen.h"
#include "game/MainGame.h"
#include "game/ScreenLamps.h"

namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A cabinet that takes every stake and pays the category B4 jackpot.
class BenchCabinet : public CabinetInterface {
 public:
  bool GameEnd(int) override { return true; }
  bool StakeAvailable() override { return true; }
  int CreditGet() override { return 10000; }
  int CreditUse(int) override { return 0; }
  int CreditLimit() override { return 100000; }
  bool SingleMeterMode() override { return false; }
  int BankAdd(int) override { return 0; }
  int BankGet() override { return 0; }
  int BankTransfer() override { return 0; }
  int LastWinPaid() override { return 0; }
  void LastWinPaidClear() override {}
  int Payout() override { return 0; }
  int StakeGet() override { return 50; }
  void StakeSet(int) override {}
  int JackpotValue() override { return 40000; }
  int Timeout(bool) override { return 60; }
  bool TransferAvailable() override { return false; }
  void LampOn(int) override {}
  void LampOff(int) override {}
  void LampFlash(int, int) override {}
  bool DemoMode() override { return false; }
  const char* CategoryGet() override { return "B4"; }
  int VolumeGet() override { return 0; }
  void VolumeSet(int) override {}
} cabinet;

fs::path BuildDir() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return fs::current_path();
  self[n] = '\0';
  return fs::path(self).parent_path();
}

void BM_PunchPickFrames(benchmark::State& state) {
  double clipSeconds = 0, clipMax = 0, openMax = 0;
  int clipFrames = 0;
  for (auto _ : state) {
    const int before = PunchPick::State();
    if (before == 3) PunchPick::Click(PunchPick::TargetX(0) + 10, PunchPick::TargetY(0) + 10);
    if (before == 3 && PunchPick::Marked() < 0) {
      // Target 0 is taken: the next one that is free.
      for (int t = 1; t < PunchPick::kTargets && PunchPick::Marked() < 0; ++t) {
        PunchPick::Click(PunchPick::TargetX(t) + 10, PunchPick::TargetY(t) + 10);
      }
    }
    const auto start = std::chrono::steady_clock::now();
    if (PunchPick::Update(kDt)) PunchPick::ResetForTest();
    BeginFrame();
    DrawFrame();
    EndFrame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (before == 4 && PunchPick::HasClip()) {
      clipSeconds += seconds;
      clipMax = std::max(clipMax, seconds);
      ++clipFrames;
    } else if (PunchPick::State() == 4 && before != 4) {
      openMax = std::max(openMax, seconds);
    }
  }
  state.counters["clip_fps"] = clipSeconds > 0 ? clipFrames / clipSeconds : 0;
  state.counters["clip_max_ms"] = clipMax * 1000.0;
  state.counters["open_max_ms"] = openMax * 1000.0;
}
BENCHMARK(BM_PunchPickFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3000);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  char pattern[] = "/tmp/punch_pick_bench.XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path folder = pattern;
  for (const char* sub : {"Graphics", "Sounds"}) {
    std::error_code ec;
    if (fs::is_directory(BuildDir() / "game" / sub, ec)) {
      fs::create_directory_symlink(BuildDir() / "game" / sub, folder / sub, ec);
    }
  }
  fs::create_directories(folder / "System");
  if (chdir(folder.c_str()) != 0) return 1;
  EngineOptions options;
  options.className = "KestrelHopBench";
  options.title = "punch_pick_bench";
  options.width = 1920;
  options.height = 1080;
  options.options = kEngineWindowPerScreen;
  options.screenCount = 2;
  if (!EngineInit(options)) {
    std::fprintf(stderr, "EngineInit failed\n");
    return 1;
  }
  SetCabinetInterface(&cabinet);
  RegisterFeatureGames();
  LoadGameBitmaps();
  InitScreenLamps();
  LoadGameFonts();
  PunchPick::LoadSounds();
  EndLoading();
  GameState.Set(GS_PUNCH_PICK);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PunchPick::ResetForTest();
  SetCabinetInterface(nullptr);
  EngineShutdown();
  std::error_code ec;
  fs::remove_all(folder, ec);
  return 0;
}
