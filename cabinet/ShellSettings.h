#pragma once
// The category and return-to-player settings the shell reports. The link
// keeps them here as it parses them; the game reads the category and
// registers the handler that applies each new percentage.
#include <atomic>

// 0 category C, 1 B4, 2 B3. Written by the shell link's I/O thread.
extern std::atomic<int> CategoryIndex;
void SetCategoryIndex(int index);
int GetCategoryIndex();
// The jackpot value in pence of a category index: 10000 for C, 40000 for B4,
// 50000 for B3; an index outside 0-2 counts as C.
int CategoryJackpotValue(int index);
// The category's letters as the shell writes them: "C", "B4", "B3"; an index
// outside 0-2 counts as C.
const char* CategoryName(int index);
constexpr int kCategoryCount = 3;

// The return-to-player percentages the shell may set: 72 to 90.
void ClampRtp(int* percent);

// The handler of each clamped percentage the shell sends ("rtp="). It runs
// on the link's I/O thread; with none registered the value is only kept by
// the link.
using RtpHandler = void (*)(int percent);
void SetRtpHandler(RtpHandler handler);
void NotifyRtp(int percent);
