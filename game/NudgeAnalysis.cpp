// Nudge analysis: every split of a nudge count over the four main reels is
// tried, and the best win, trail, hearts and pair are kept with their splits.
#include "game/NudgeAnalysis.h"

#include <algorithm>
#include <cstring>

#include "engine/FastMode.h"
#include "game/Reels.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"
#include "game/Holds.h"
#include "game/FeatureState.h"

// --- Results ------------------------------------------------------------------
int16_t BestNudgeWin = 0;
int16_t BestWinVector[4] = {};
int16_t BestWinByNudges[kNudgeTableSize] = {};
int16_t BestTrail = 0;
int16_t BestTrailVector[4] = {};
int16_t BestTrailByNudges[kNudgeTableSize] = {};
int16_t BestHearts = 0;
int16_t BestHeartsVector[4] = {};
int16_t TrailReachesFour[kNudgeTableSize] = {};
int16_t ReachFourVector[4] = {};
int16_t BestPair = 0;
int16_t BestPairVector[4] = {};

namespace {

// Working state of one analysis: the marks a reel passes with k nudges.
int16_t trailGain[4][kNudgeTableSize];
int16_t heartGain[4][kNudgeTableSize];
// The stop a reel shows after k nudges (worked out once, not per split).
uint16_t stopAfter[4][kNudgeTableSize];
int bestTrailNudges = 0;
int bestHeartsNudges = 0;
int splitsTried = 0;

void CopyVector(int16_t* to, const int* split) {
  for (int r = 0; r < 4; ++r) to[r] = static_cast<int16_t>(split[r]);
}

// Entries t..m of a by-count table below x become x.
void RaiseFrom(int16_t* table, int t, int m, int x) {
  if (x <= table[t]) return;
  for (int n = t; n <= m; ++n) {
    if (table[n] < x) table[n] = static_cast<int16_t>(x);
  }
}

void ClearResults() {
  BestNudgeWin = 0;
  BestTrail = 0;
  BestHearts = 0;
  BestPair = 0;
  bestTrailNudges = 0;
  bestHeartsNudges = 0;
  std::memset(BestWinByNudges, 0, sizeof BestWinByNudges);
  std::memset(BestTrailByNudges, 0, sizeof BestTrailByNudges);
  std::memset(TrailReachesFour, 0, sizeof TrailReachesFour);
  for (int16_t* v : {BestWinVector, BestTrailVector, BestHeartsVector, ReachFourVector, BestPairVector}) {
    std::memset(v, 0, 4 * sizeof(int16_t));
  }
}

// A nudge moves a reel back one stop: the entry before the line comes on.
void PrepareGains(const uint16_t* stops, int m) {
  for (int r = 0; r < 4; ++r) {
    trailGain[r][0] = 0;
    heartGain[r][0] = 0;
    stopAfter[r][0] = static_cast<uint16_t>(WrapStop(stops[r], StripLengths[r]));
    for (int k = 1; k <= m; ++k) {
      const int stop = WrapStop(stops[r] - k, StripLengths[r]);
      stopAfter[r][k] = static_cast<uint16_t>(stop);
      trailGain[r][k] = static_cast<int16_t>(trailGain[r][k - 1] + TrailMarkStrips[r][stop]);
      heartGain[r][k] = static_cast<int16_t>(heartGain[r][k - 1] + HeartMarkStrips[r][stop]);
    }
  }
}

void TrySplit(const int* split, int t, int m, bool chooseReachFour) {
  uint16_t moved[kStepReels] = {};
  int w = 0;
  int h = 0;
  for (int r = 0; r < 4; ++r) {
    moved[r] = stopAfter[r][split[r]];
    w += trailGain[r][split[r]];
    h += heartGain[r][split[r]];
  }

  EvaluateWin(moved);
  const int x = WinIndex;
  RaiseFrom(BestWinByNudges, t, m, x);
  if (x > BestNudgeWin) {
    BestNudgeWin = static_cast<int16_t>(x);
    CopyVector(BestWinVector, split);
  }

  const int d = TrailPosition + w;
  RaiseFrom(BestTrailByNudges, t, m, d);
  if (d > BestTrail || (d == BestTrail && t < bestTrailNudges)) {
    BestTrail = static_cast<int16_t>(d);
    bestTrailNudges = t;
    CopyVector(BestTrailVector, split);
  }

  const int e = HeartsCount + h;
  if (e > BestHearts || (e == BestHearts && t < bestHeartsNudges)) {
    BestHearts = static_cast<int16_t>(e);
    bestHeartsNudges = t;
    CopyVector(BestHeartsVector, split);
  }

  if (TrailPosition + w == 4) {
    TrailReachesFour[t] = 1;
    if (chooseReachFour && t == m) CopyVector(ReachFourVector, split);
  }

  const int level = GetTrailFeature(moved);
  if (BestTrail < level) {
    BestTrail = static_cast<int16_t>(level);
    CopyVector(BestTrailVector, split);
  }

  // The win of these stops is already evaluated above.
  FindWindowPairs(moved);
  const int p = TrailPair ? 10 : PairSymbol;
  if (p > 0 && p > BestPair) {
    BestPair = static_cast<int16_t>(p);
    CopyVector(BestPairVector, split);
  }
}

}  // namespace

int16_t AnalyseNudges(const uint16_t* stops, int max) {
  const int m = std::clamp(max, 0, kMaxAnalysedNudges);
  const int keptValue = WinValue;
  const int16_t keptIndex = WinIndex;
  ClearResults();
  PrepareGains(stops, m);
  const bool chooseReachFour = IsFastMode() || IsAutoplay();
  splitsTried = 0;
  int split[4];
  for (split[3] = 0; split[3] <= m; ++split[3]) {
    for (split[2] = 0; split[3] + split[2] <= m; ++split[2]) {
      for (split[1] = 0; split[3] + split[2] + split[1] <= m; ++split[1]) {
        for (split[0] = 0; split[3] + split[2] + split[1] + split[0] <= m; ++split[0]) {
          const int t = split[0] + split[1] + split[2] + split[3];
          TrySplit(split, t, m, chooseReachFour);
          ++splitsTried;
        }
      }
    }
  }
  WinIndex = keptIndex;
  WinValue = keptValue;
  return WinIndex;
}

int LastNudgeSplitCount() { return splitsTried; }

void BuildNudgeWinTable(const uint16_t* stops, int max) {
  const int m = std::clamp(max, 0, kMaxAnalysedNudges);
  std::memset(BestWinByNudges, 0, sizeof BestWinByNudges);
  BestNudgeWin = 0;
  // cost[r][s]: the fewest nudges on reel r that bring symbol s onto the line.
  int cost[4][10];
  int threeCost[10];
  int fourCost[10];
  for (int s = 1; s <= 9; ++s) {
    threeCost[s] = 48;
    fourCost[s] = 64;
    for (int r = 0; r < 4; ++r) cost[r][s] = 15;
  }
  for (int r = 0; r < 4; ++r) {
    const int length = StripLengths[r];
    const int last = std::min(length, m);
    for (int k = 0; k <= last; ++k) {
      const int s = SymbolStrips[r][WrapStop(stops[r] + length - k, length)];
      if (s >= 1 && s <= 9 && k < cost[r][s]) cost[r][s] = k;
    }
  }
  for (int s = 1; s <= 9; ++s) {
    threeCost[s] = std::min(cost[0][s], cost[3][s]) + cost[1][s] + cost[2][s];
    fourCost[s] = cost[0][s] + cost[1][s] + cost[2][s] + cost[3][s];
  }
  for (int n = 1; n <= m; ++n) {
    for (int s = 1; s <= 9; ++s) {
      if (n >= fourCost[s]) {
        BestWinByNudges[n] = static_cast<int16_t>(s + 9);
      } else if (n >= threeCost[s] && BestWinByNudges[n] <= 9) {
        BestWinByNudges[n] = static_cast<int16_t>(s);
      }
    }
  }
  if (BestWinByNudges[m] != 0) BestNudgeWin = BestWinByNudges[m];
}
