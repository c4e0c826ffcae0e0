#pragma once
// Win evaluation ("FINDPAY"): what a set of main reel stops pays on the one
// win line, the prize tables, the trail and heart marks the stops bring, the
// board entry level and the limit-win meters.
#include <cstddef>
#include <cstdint>

#include "game/Reels.h"
#include "game/StepModel.h"

struct PayTableRow {
  int symbol;
  int count;
  int prize;
};

struct PayLineResult {
  int symbol;  // -1 for no run
  int run;
};

constexpr int kPayLines = 1;
constexpr int kWinIndexCount = 19;  // 0 none, 1-9 three of a kind, 10-18 four

// Prizes in pence, filled when the stake is applied.
extern int PrizeTable[20];
extern int CashLadderPrizes[19];
extern PayTableRow PayTable[18];

// Results of the last EvaluateWin.
extern int WinValue;
extern int16_t WinIndex;
extern int16_t WinSymbol;
// 0 when the last counted win stayed under PayoutLimit, else its source + 1.
extern int LimitWinSource;


int EvaluateWin(const uint16_t* stops);
int GetLinePrize(int index);
int GetPrizeValue(int index);
uint16_t GetWinIndex();
// The symbol's name as the traces print it (six characters); "ERROR!" for a
// number outside 0-9.
const char* SymbolName(int symbol);

// The strip index offset positions from a reel's stop, wrapped. The usual
// case, a stop on its strip and a neighbour, needs no division: the nudge
// analysis reads every stop of thousands of splits in one frame.
inline int StripIndexAt(const uint16_t* stops, int reel, int offset) {
  const int len = StripLengths[reel];
  if (len <= 0) return 0;
  int i = static_cast<int>(stops[reel]) + offset;
  if (i >= -len && i < 2 * len) return i < 0 ? i + len : (i >= len ? i - len : i);
  i %= len;
  return i < 0 ? i + len : i;
}
inline int GetSymbolAt(const uint16_t* stops, const ByteStrips& strips, int reel, int offset) {
  if (!stops || reel < 0 || reel >= 5) return 0;
  return strips[static_cast<size_t>(reel)][static_cast<size_t>(StripIndexAt(stops, reel, offset))];
}
inline int GetSymbol(const uint16_t* stops, const ByteStrips& strips, int reel) {
  return GetSymbolAt(stops, strips, reel, 0);
}
int GetSymbolAbove(const uint16_t* stops, const ByteStrips& strips, int reel);
int GetSymbolBelow(const uint16_t* stops, const ByteStrips& strips, int reel);

int CountTrailMarks(const uint16_t* stops);
int CountTrailMarksInView(const uint16_t* stops);
int CountHeartMarks(const uint16_t* stops);
// The marks count only when stops is NextStops itself, or always is set.
bool HeartsWouldComplete(const uint16_t* stops, bool always);
// Board entry level 0-2.
int GetTrailFeature(const uint16_t* stops);

void CountLimitWin(int source);
void CountLimitWinValue(int source, int value);

void EvaluatePayLines(const int* windowSymbols, bool mark);
int GetCappedLineWin();
// Results of the last EvaluatePayLines: the total, the lines that won, each
// line's run, and the mark of a window position (row by row) set on a
// winning run when asked.
int LineWinTotalOfLastLines();
int WinningLineCount();
PayLineResult PayLineResultOf(int line);
uint8_t WinMarkAt(int position);

void OpenWinEvaluation();
// The results of a fresh program; for tests.
void ResetWinEvaluation();
