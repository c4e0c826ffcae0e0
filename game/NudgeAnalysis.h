#pragma once
// Nudge analysis: what a number of nudges could reach from the stops on show
// (best line win, trail, hearts, pair pattern), tried over every split.
#include <cstdint>

constexpr int kMaxAnalysedNudges = 50;
constexpr int kNudgeTableSize = kMaxAnalysedNudges + 1;

// A vector holds the nudges for main reels 0-3.
extern int16_t BestNudgeWin;
extern int16_t BestWinVector[4];
extern int16_t BestWinByNudges[kNudgeTableSize];
extern int16_t BestTrailVector[4];
extern int16_t BestTrailByNudges[kNudgeTableSize];
extern int16_t BestHearts;
extern int16_t BestHeartsVector[4];
extern int16_t TrailReachesFour[kNudgeTableSize];
extern int16_t ReachFourVector[4];
extern int16_t BestPairVector[4];

// Fills the results for up to max (0-50) nudges from stops (four main
// reels); returns the win index in force before the call, which is restored.
int16_t AnalyseNudges(const uint16_t* stops, int max);
// Splits the last AnalyseNudges tried.
int LastNudgeSplitCount();
// The best trail the last AnalyseNudges found.
int16_t BestTrailFound();
// No analysis made yet: results and working state cleared.
void ResetNudgeAnalysis();
// The quick per-reel estimate of the best win by nudge count (max 0-50).
void BuildNudgeWinTable(const uint16_t* stops, int max);
