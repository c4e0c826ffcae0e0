// The nudge analysis: every split of 4 and of 20 nudges (the board's count)
// over the game's bands, and the quick estimate for 50.
//
// BM_AnalyseNudges/4 and /20: one AnalyseNudges call from a fixed stop set;
//   the goal at 20 nudges is under 5 ms.
// BM_BuildNudgeWinTable/50: one quick table of the best win by nudge count.
#include <benchmark/benchmark.h>

#include "game/NudgeAnalysis.h"
#include "game/Stakes.h"

namespace {

const uint16_t kStops[4] = {3, 7, 2, 12};

void BM_AnalyseNudges(benchmark::State& state) {
  ApplyStake(1);
  const int nudges = static_cast<int>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(AnalyseNudges(kStops, nudges));
  }
  state.counters["splits"] = LastNudgeSplitCount();
}
BENCHMARK(BM_AnalyseNudges)->Arg(4)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_BuildNudgeWinTable(benchmark::State& state) {
  ApplyStake(1);
  for (auto _ : state) {
    BuildNudgeWinTable(kStops, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(BestNudgeWin);
  }
}
BENCHMARK(BM_BuildNudgeWinTable)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
