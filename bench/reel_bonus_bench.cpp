// RESPIN's plan in its worst case: every one of its 20 candidates is drawn,
// evaluated, analysed for 20 nudges and rejected, all in one frame.
//
// BM_RespinPlanWorstCase: one Respin::Plan with no reel held and the trail at
//   9 in a bonus that is not generous (every candidate reaches the board, so
//   none is accepted); the goal is under 8 ms.
#include <benchmark/benchmark.h>

#include "features/ReelBonus.h"
#include "features/Respin.h"
#include "game/FeatureState.h"
#include "game/Holds.h"
#include "game/Stakes.h"
#include "game/StepModel.h"

namespace {

const uint16_t kStops[5] = {3, 7, 2, 12, 0};

void BM_RespinPlanWorstCase(benchmark::State& state) {
  ApplyStake(1);
  ClearHolds();
  Bonus::generous = false;
  TrailPosition = 9;
  for (auto _ : state) {
    std::copy(kStops, kStops + 5, CurrentStops);
    Respin::Plan();
    benchmark::DoNotOptimize(NextStops[0]);
    ClearReelSteps();
  }
  state.counters["accepted"] = Respin::Acceptable() ? 1 : 0;
}
BENCHMARK(BM_RespinPlanWorstCase)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
