// Win evaluation: the line win of the main reels, the prize tables, marks,
// the board entry level, the limit-win meters and the pay-line evaluation
// that the reels' opening position uses.
#include "game/WinEvaluation.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/Log.h"
#include "engine/Meters.h"
#include "game/CabinetQueries.h"
#include "game/Pools.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "game/FeatureState.h"

// Read through GetLinePrize, which maps win indexes 0-9 to slots 0-9 and 10-18 to slots 11-19, so
// slot 10 is never read there.
int PrizeTable[20] = {};
int CashLadderPrizes[19] = {};
// Rows 0-8: four of a kind of symbols 9..1; rows 9-17: three of a kind.
PayTableRow PayTable[18] = {
    {9, 4, 0}, {8, 4, 0}, {7, 4, 0}, {6, 4, 0}, {5, 4, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {9, 3, 0}, {8, 3, 0}, {7, 3, 0}, {6, 3, 0}, {5, 3, 0}, {4, 3, 0}, {3, 3, 0}, {2, 3, 0}, {1, 3, 0},
};
int WinValue = 0;
// EvaluateWin leaves the win index here: 0 for none, the symbol for three of a kind, the symbol +
// 9 for four. EvaluatePayLines overwrites it with the highest winning symbol on its lines.
int16_t WinIndex = 0;
int16_t WinSymbol = 0;
// Set by CountLimitWinValue on every call, not only when a win reaches the limit.
int LimitWinSource = 0;

namespace {
// What no other module reads. A reset assigns a fresh one, so it is
// complete by construction.
struct WinEvaluationState {
  uint8_t ExchangeFlag = 0;
  int LineWinTotal = 0;
  int WinningLines = 0;
  // {-1, 0} is a line with no run; EvaluatePayLines resets each line to it before scanning.
  PayLineResult PayLineResults[kPayLines] = {{-1, 0}};
  // One mark per main window position, row by row; only EvaluatePayLines with mark set and
  // OpenWinEvaluation write them.
  uint8_t WinMarks[kMainWindows] = {};
};
WinEvaluationState state;

// The window positions of the pay line: the middle row.
constexpr int kLinePositions[kMainReels] = {4, 5, 6, 7};
constexpr int kLimitSources = 11;

// Adds the strip value at offset rows from each stop over the four main reels; with a mark strip
// this counts the marks in that row.
int SumAt(const uint16_t* stops, const ByteStrips& strips, int offset) {
  int total = 0;
  for (int reel = 0; reel < kMainReels; ++reel) total += GetSymbolAt(stops, strips, reel, offset);
  return total;
}

}  // namespace

int GetSymbolAbove(const uint16_t* stops, const ByteStrips& strips, int reel) {
  return GetSymbolAt(stops, strips, reel, -1);
}
int GetSymbolBelow(const uint16_t* stops, const ByteStrips& strips, int reel) {
  return GetSymbolAt(stops, strips, reel, 1);
}

int EvaluateWin(const uint16_t* stops) {
  state.ExchangeFlag = 0;
  WinIndex = 0;
  int s[kMainReels];
  for (int reel = 0; reel < kMainReels; ++reel) s[reel] = GetSymbol(stops, SymbolStrips, reel);
  // Both runs of three share reels 1 and 2, so s[1] is the symbol either way; s[0] == s[3] on top
  // of either run means all four match. Example: 5 5 5 5 gives index 14, 2 5 5 5 gives index 5.
  if ((s[0] == s[1] && s[1] == s[2]) || (s[1] == s[2] && s[2] == s[3])) {
    WinSymbol = static_cast<int16_t>(s[1]);
    WinIndex = static_cast<int16_t>(s[1]);
    if (s[0] == s[3]) WinIndex = static_cast<int16_t>(s[1] + 9);
  }
  WinValue = GetLinePrize(WinIndex);
  return WinValue;
}

int GetLinePrize(int index) {
  // Indexes outside 0-18 pay nothing. Index 10 reads PrizeTable[11] and index 18 reads
  // PrizeTable[19].
  if (index < 0 || index >= kWinIndexCount) return 0;
  return index <= 9 ? PrizeTable[index] : PrizeTable[index + 1];
}

int GetPrizeValue(int index) { return GetLinePrize(index); }

const char* SymbolName(int symbol) {
  static const char* const kNames[11] = {" BLANK", "CHERRY", "ORANGE", " PLUM ", "LEMON ", "GRAPES",
                                         "MELON ", " BAR  ", "  7   ", " CASH ", "ERROR!"};
  return kNames[(symbol >= 0 && symbol <= 9) ? symbol : 10];
}

uint16_t GetWinIndex() { return static_cast<uint16_t>(WinIndex); }

int CountTrailMarks(const uint16_t* stops) { return SumAt(stops, TrailMarkStrips, 0); }

int CountTrailMarksInView(const uint16_t* stops) {
  // The marks of the three visible rows (above, on and below the line) over the four main reels.
  return SumAt(stops, TrailMarkStrips, -1) + SumAt(stops, TrailMarkStrips, 0) + SumAt(stops, TrailMarkStrips, 1);
}

int CountHeartMarks(const uint16_t* stops) { return SumAt(stops, HeartMarkStrips, 0); }

bool HeartsWouldComplete(const uint16_t* stops, bool always) {
  // Example: HeartsCount 2 and two marks on the line make 4, which completes. For other stops with
  // always unset, only HeartsCount counts.
  const int marks = (stops == NextStops || always) ? CountHeartMarks(stops) : 0;
  return HeartsCount + marks > 3;
}

int GetTrailFeature(const uint16_t* stops) {
  // Marks count only for NextStops itself. Example: TrailPosition 8 with two marks gives 10, level
  // 1; a total of 11 or more gives level 2.
  const int marks = stops == NextStops ? CountTrailMarks(stops) : 0;
  const int t = marks + TrailPosition;
  if (t < 9) return 0;
  return t <= 10 ? 1 : 2;
}

void CountLimitWinValue(int source, int value) {
  // A win under PayoutLimit clears the source, so LimitWinSource reflects only the last call.
  if (value < PayoutLimit) {
    LimitWinSource = 0;
    return;
  }
  // Only sources 0-10 have a meter, from the released-jackpot block while the jackpot is released.
  // A source outside that range still sets LimitWinSource.
  if (source >= 0 && source < kLimitSources) {
    const int base = IsJackpotReleased() ? meter::kLimitWinReleasedBase : meter::kLimitWinSourceBase;
    GameMeters().Increment(static_cast<uint16_t>(base + source));
  }
  LimitWinSource = source + 1;
}

void CountLimitWin(int source) { CountLimitWinValue(source, WinValue); }

void EvaluatePayLines(const int* window, bool mark) {
  state.LineWinTotal = 0;
  state.WinningLines = 0;
  WinIndex = 0;
  for (int line = 0; line < kPayLines; ++line) {
    state.PayLineResults[line] = {-1, 0};
    for (const PayTableRow& row : PayTable) {
      int run = 0;
      while (run < kMainReels && window[kLinePositions[run]] == row.symbol) ++run;
      if (run == row.count) {
        state.LineWinTotal += row.prize;
        ++state.WinningLines;
        state.PayLineResults[line] = {row.symbol, run};
        // This is the highest winning symbol over the lines, not a prize index as in EvaluateWin.
        WinIndex = static_cast<int16_t>(std::max<int>(WinIndex, row.symbol));
        break;
      }
    }
  }
  // Without mark, the marks of an earlier call stay as they were.
  if (!mark) return;
  std::memset(state.WinMarks, 0, sizeof(state.WinMarks));
  for (int line = 0; line < kPayLines; ++line) {
    const PayLineResult& r = state.PayLineResults[line];
    // Marks only the positions of each line's run; a line with no run has run 0 and marks nothing.
    for (int i = 0; i < r.run && i < kMainReels; ++i) {
      if (window[kLinePositions[i]] == r.symbol) state.WinMarks[kLinePositions[i]] = 1;
    }
  }
}

// Without a cabinet there is no jackpot value to cap at: the win stands.
int GetCappedLineWin() {
  const int cap = cabinet_query::JackpotValue(INT_MAX);
  return std::min(state.LineWinTotal, cap);
}

void OpenWinEvaluation() {
  std::memset(state.WinMarks, 0, sizeof(state.WinMarks));
  GameLog().Printf("FINDPAY OPEN DONE\n");
}

int LineWinTotalOfLastLines() { return state.LineWinTotal; }
int WinningLineCount() { return state.WinningLines; }
PayLineResult PayLineResultOf(int line) {
  return line >= 0 && line < kPayLines ? state.PayLineResults[line] : PayLineResult{-1, 0};
}
uint8_t WinMarkAt(int position) {
  return position >= 0 && position < kMainWindows ? state.WinMarks[position] : 0;
}

void ResetWinEvaluation() {
  state = {};
  // The shared results live outside the state object, so they are cleared one by one.
  WinValue = 0;
  WinIndex = 0;
  WinSymbol = 0;
  LimitWinSource = 0;
}
