#pragma once
// Outcome predetermination: before the reels move, the stops they will land
// on are drawn and adjusted to the chance tables, the holds and the limits.
#include <cstdint>

// Game open: the jackpot-keep switch on.
void InitPredetermination();
// The state of a fresh program (the redraw limit back to its default); for
// tests.
void ResetPredetermination();
// Main state 10: Predetermine, then the main reels start towards NextStops.
void PredetermineAndSpin(int* stops);
void Predetermine();

// The case procedures and their helpers.
void ChanceCase();
void PatternCase();
void FeatureDueCase();
void HeldMarksCase();
void StreakCase(int heldWin);
int HeldLineWin();
bool HeldMarksMatch();
void AvoidFeatureRedraw();
void MarkHelp();
void MarkNearMiss();

// The pool whose level the chance tables read.
int PredetPoolLevel();

// The bound on every redraw and step-until loop (10000); tests tighten it.
constexpr int kPredetRedrawLimit = 10000;
void SetPredetRedrawLimitForTest(int limit);
