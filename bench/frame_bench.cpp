// Frames per second of one full frame (BeginFrame, DrawFrame, EndFrame) on two
// 1920 x 1080 screens, under the offscreen driver with Mesa's software renderer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "engine/Engine.h"
#include "engine/Screens.h"

namespace {

void RunFrames(benchmark::State& state, bool ready) {
  SetEngineReadyForTest(ready);
  for (auto _ : state) {
    BeginFrame();
    DrawFrame();
    EndFrame();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
  SetEngineReadyForTest(false);
}

// A normal frame after loading: both screens cleared, sprites and the game's
// draw pass (nothing loaded here), load queue serviced, both screens swapped.
void BM_FullFrameTwoScreens(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_FullFrameTwoScreens)->Unit(benchmark::kMillisecond)->UseRealTime();

// A frame of the loading phase (screen 0 swapped twice).
void BM_LoadingFrameTwoScreens(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_LoadingFrameTwoScreens)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  // The engine's shutdown saves game files into the working folder.
  char folder[] = "/tmp/frame_bench.XXXXXX";
  if (!mkdtemp(folder) || chdir(folder) != 0) return 1;

  EngineOptions options;
  options.className = "KestrelHopBench";
  options.title = "bench";
  options.width = 1920;
  options.height = 1080;
  options.options = 0x10002;
  options.screenCount = 2;
  if (!EngineInit(options)) {
    std::fprintf(stderr, "EngineInit failed\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  EngineShutdown();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
