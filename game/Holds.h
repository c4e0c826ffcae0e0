#pragma once
// Holds and hold offers: whether a game is offered holds on the four main
// reels and whether the trail and hearts are carried into it, the player's
// HOLD and CANCEL presses, the hold lamps and sounds, and the automatic holds
// of autoplay and fast mode.
#include <cstdint>

// Reels held this game (0-3 the main reels, 4 the hi-lo reel).
extern uint8_t HoldFlags[5];
// Predetermination set up a pair or trail pattern for this offer.
extern uint8_t HoldPatternOffer;
// Bit n: the player pressed hold button 4 + n.
extern int HoldMask;
extern bool HoldsOffered;
// The offer as decided for the game's stake.
extern bool SavedHoldOffer;
extern bool TrailHeld;
// The trail hold survived the test at trail position 8.
extern bool TrailHoldKept;
extern bool HeartsHeld;
// This game's offer was rolled (the 50% draw).
extern bool HoldRoll;
// The line already showed a win when the offer was decided.
extern bool WinOnLine;
// Set when a game whose holds were decided ends the spin with a win.
extern bool HoldOfferWon;

// The window pair analysis.
extern int16_t PairSymbol;
extern bool SymbolPair;
extern bool TrailPair;
// The middle reel (1 or 2) that breaks the pattern; -1 none.
extern int16_t OddReel;

extern int16_t HeldMarkCount;
// Consecutive offered games in which the holds nearly made a win.
extern int16_t HoldStreak;
extern bool HoldStreakReached;
extern int16_t TrailHeldGames;
extern int16_t HeartsHeldGames;

void AnalyseWindowForPairs(const uint16_t* stops);
// The same for stops whose win EvaluateWin has just found (WinIndex is read).
void FindWindowPairs(const uint16_t* stops);
// WAIT START entry, after the per-game reset.
void PlanHoldOffer();
bool HoldPatternForTrail();
// The automatic holds of autoplay and fast mode: sets HoldFlags.
void HoldSuggestion();
// Button 2 (CANCEL) or 4-7.
void HoldPress(int button);
void HoldReel(int reel);
void ClearHolds();
bool AnyReelUnheld();
bool IsReelHeld(int reel);
bool IsAnyReelHeld();
void HoldLamps(bool show);
void HoldLampsRefresh();
void ClearHoldsIfNotOffered();
void HoldOfferForStake();
int HeldSymbolRun();
void HoldStatistics();
void TrailHoldCount();
void HeartsHoldCount();
void LoadHoldSounds();
void FreeHoldSounds();

// Start-of-run values of every hold global; for tests.
void ResetHoldsForTest();
