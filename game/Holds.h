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
extern bool HoldsOffered;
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
extern bool SymbolPair;
extern bool TrailPair;
// The middle reel (1 or 2) that breaks the pattern; -1 none.
extern int16_t OddReel;

extern int16_t HeldMarkCount;
// Consecutive offered games in which the holds nearly made a win.
extern int16_t HoldStreak;
extern bool HoldStreakReached;

void AnalyseWindowForPairs(const uint16_t* stops);
// The same for stops whose win EvaluateWin has just found (WinIndex is read).
void FindWindowPairs(const uint16_t* stops);
// WAIT START entry, after the per-game reset.
void PlanHoldOffer();
bool HoldPatternForTrail();
// The automatic holds of autoplay and fast mode: sets HoldFlags.
void HoldSuggestion();
// Holds the suggested reels (HoldFlags) as touches on their HOLD buttons would.
void HoldSuggestedReels();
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

// Inspection and set-up for tests: the hold buttons pressed (bit n: button
// 4 + n), the offer as decided for the game's stake, the symbol of the
// window's pair, and the games in a row the trail (at 8) and the hearts (at
// 3) were held.
int HoldButtonMask();
void SetHoldButtonMaskForTest(int mask);
bool SavedHoldOfferForStake();
void SetSavedHoldOfferForTest(bool offered);
int16_t WindowPairSymbol();
void SetWindowPairSymbolForTest(int16_t symbol);
int16_t TrailHeldGameCount();
void SetTrailHeldGameCountForTest(int16_t games);
int16_t HeartsHeldGameCount();

// Start-of-run values of every hold value; for tests.
void ResetHoldsForTest();
