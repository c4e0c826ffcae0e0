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
int16_t BestTrailVector[4] = {};
int16_t BestTrailByNudges[kNudgeTableSize] = {};
int16_t BestHearts = 0;
int16_t BestHeartsVector[4] = {};
int16_t TrailReachesFour[kNudgeTableSize] = {};
int16_t ReachFourVector[4] = {};
int16_t BestPairVector[4] = {};

namespace {

// What no other module reads. A reset assigns a fresh one, so it is
// complete by construction.
struct AnalysisState {
  int16_t BestTrail = 0;
  int16_t BestPair = 0;
  // Working state of one analysis: the marks a reel passes with k nudges.
  int16_t trailGain[4][kNudgeTableSize]{};
  int16_t heartGain[4][kNudgeTableSize]{};
  // The stop a reel shows after k nudges, and its symbol and trail mark on
  // the line (worked out once, not per split).
  uint16_t stopAfter[4][kNudgeTableSize]{};
  int16_t symbolAfter[4][kNudgeTableSize]{};
  int16_t markAfter[4][kNudgeTableSize]{};
  // The board level of stops other than NextStops depends on the trail alone,
  // so it is the same for every split.
  int splitLevel = 0;
  // The symbol of the last split that won, as EvaluateWin leaves WinSymbol.
  bool anySplitWon = false;
  int16_t lastWinSymbol = 0;
  int bestTrailNudges = 0;
  int bestHeartsNudges = 0;
  int splitsTried = 0;
  // The best win and trail of the splits of exactly t nudges; a by-count
  // table takes the best of every count up to its own (at least 0).
  int16_t winAt[kNudgeTableSize]{};
  int16_t trailAt[kNudgeTableSize]{};
};
AnalysisState state;

void CopyVector(int16_t* to, const int* split) {
  for (int r = 0; r < 4; ++r) to[r] = static_cast<int16_t>(split[r]);
}

void FillByCount(int16_t* table, const int16_t* at, int m) {
  int16_t best = 0;
  for (int n = 0; n <= m; ++n) {
    if (at[n] > best) best = at[n];
    table[n] = best;
  }
}

void ClearResults() {
  BestNudgeWin = 0;
  state.BestTrail = 0;
  BestHearts = 0;
  state.BestPair = 0;
  state.bestTrailNudges = 0;
  state.bestHeartsNudges = 0;
  std::memset(BestWinByNudges, 0, sizeof BestWinByNudges);
  std::memset(BestTrailByNudges, 0, sizeof BestTrailByNudges);
  std::memset(TrailReachesFour, 0, sizeof TrailReachesFour);
  for (int16_t* v : {BestWinVector, BestTrailVector, BestHeartsVector, ReachFourVector, BestPairVector}) {
    std::memset(v, 0, 4 * sizeof(int16_t));
  }
}

// A nudge moves a reel back one stop: the entry before the line comes on.
void PrepareGains(const uint16_t* stops, int m) {
  uint16_t one[kStepReels] = {};
  for (int r = 0; r < 4; ++r) {
    state.trailGain[r][0] = 0;
    state.heartGain[r][0] = 0;
    for (int k = 0; k <= m; ++k) {
      const int stop = WrapStop(stops[r] - k, StripLengths[r]);
      state.stopAfter[r][k] = static_cast<uint16_t>(stop);
      if (k > 0) {
        state.trailGain[r][k] = static_cast<int16_t>(state.trailGain[r][k - 1] + TrailMarkStrips[r][stop]);
        state.heartGain[r][k] = static_cast<int16_t>(state.heartGain[r][k - 1] + HeartMarkStrips[r][stop]);
      }
      one[r] = static_cast<uint16_t>(stop);
      state.symbolAfter[r][k] = static_cast<int16_t>(GetSymbol(one, SymbolStrips, r));
      state.markAfter[r][k] = static_cast<int16_t>(GetSymbol(one, TrailMarkStrips, r));
    }
  }
  state.splitLevel = GetTrailFeature(one);
}

// One split, as EvaluateWin and FindWindowPairs would see its stops, from
// the tables above; the globals those two leave are set once, for the last
// split, by AnalyseNudges.
void TrySplit(const int* split, int t, int m, bool chooseReachFour) {
  int w = 0;
  int h = 0;
  int s[4];
  int marks = 0;
  for (int r = 0; r < 4; ++r) {
    w += state.trailGain[r][split[r]];
    h += state.heartGain[r][split[r]];
    s[r] = state.symbolAfter[r][split[r]];
    marks += state.markAfter[r][split[r]];
  }

  // The line win (EvaluateWin).
  int x = 0;
  if ((s[0] == s[1] && s[1] == s[2]) || (s[1] == s[2] && s[2] == s[3])) {
    state.anySplitWon = true;
    state.lastWinSymbol = static_cast<int16_t>(s[1]);
    x = s[0] == s[3] ? s[1] + 9 : s[1];
  }
  if (x > state.winAt[t]) state.winAt[t] = static_cast<int16_t>(x);
  if (x > BestNudgeWin) {
    BestNudgeWin = static_cast<int16_t>(x);
    CopyVector(BestWinVector, split);
  }

  const int d = TrailPosition + w;
  if (d > state.trailAt[t]) state.trailAt[t] = static_cast<int16_t>(d);
  if (d > state.BestTrail || (d == state.BestTrail && t < state.bestTrailNudges)) {
    state.BestTrail = static_cast<int16_t>(d);
    state.bestTrailNudges = t;
    CopyVector(BestTrailVector, split);
  }

  const int e = HeartsCount + h;
  if (e > BestHearts || (e == BestHearts && t < state.bestHeartsNudges)) {
    BestHearts = static_cast<int16_t>(e);
    state.bestHeartsNudges = t;
    CopyVector(BestHeartsVector, split);
  }

  if (TrailPosition + w == 4) {
    TrailReachesFour[t] = 1;
    if (chooseReachFour && t == m) CopyVector(ReachFourVector, split);
  }

  if (state.BestTrail < state.splitLevel) {
    state.BestTrail = static_cast<int16_t>(state.splitLevel);
    CopyVector(BestTrailVector, split);
  }

  // The window's pair (FindWindowPairs): a symbol pair needs no line win.
  int pairSymbol = 0;
  if (x == 0 && s[0] == s[3] && (s[1] == s[0] || s[2] == s[0])) pairSymbol = s[0];
  const bool trailPair = state.splitLevel == 0 && marks == 3;
  const int p = trailPair ? 10 : pairSymbol;
  if (p > 0 && p > state.BestPair) {
    state.BestPair = static_cast<int16_t>(p);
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
  state.splitsTried = 0;
  state.anySplitWon = false;
  std::memset(state.winAt, 0, sizeof state.winAt);
  std::memset(state.trailAt, 0, sizeof state.trailAt);
  const int16_t keptSymbol = WinSymbol;
  int split[4];
  for (split[3] = 0; split[3] <= m; ++split[3]) {
    for (split[2] = 0; split[3] + split[2] <= m; ++split[2]) {
      for (split[1] = 0; split[3] + split[2] + split[1] <= m; ++split[1]) {
        for (split[0] = 0; split[3] + split[2] + split[1] + split[0] <= m; ++split[0]) {
          const int t = split[0] + split[1] + split[2] + split[3];
          TrySplit(split, t, m, chooseReachFour);
          ++state.splitsTried;
        }
      }
    }
  }
  FillByCount(BestWinByNudges, state.winAt, m);
  FillByCount(BestTrailByNudges, state.trailAt, m);
  // What the evaluation of every split leaves behind: the last split's pair
  // pattern and exchange flag, and the symbol of the last split that won.
  uint16_t last[kStepReels] = {};
  for (int r = 0; r < 4; ++r) last[r] = state.stopAfter[r][r == 3 ? m : 0];
  EvaluateWin(last);
  FindWindowPairs(last);
  WinSymbol = state.anySplitWon ? state.lastWinSymbol : keptSymbol;
  WinIndex = keptIndex;
  WinValue = keptValue;
  return WinIndex;
}

int LastNudgeSplitCount() { return state.splitsTried; }

int16_t BestTrailFound() { return state.BestTrail; }

void ResetNudgeAnalysis() {
  state = {};
  ClearResults();
}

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
