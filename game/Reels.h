#pragma once
// The game side of the reels: the main, hi-lo and dice reel sets with their
// screen layout, the bands and working strips, spin start and the spin of
// main state 11, nudges, the saved reel positions and the reels' drawing.
#include <array>
#include <cstdint>

#include "engine/ReelBand.h"

class ReelSet;

constexpr int kMainReels = 4;
constexpr int kReelRows = 3;
constexpr int kMainWindows = kMainReels * kReelRows;
constexpr int kBandStops = 16;
constexpr int kHiloStops = 6;
constexpr int kWorkingStripEntries = 161;
// The reels' spin speed unless a caller asks for another.
constexpr float kSpinSpeed = 3000.0f;

// Reel set types; the set ids follow them (the sets are built in this order).
enum ReelSetType { kReelsMain = 0, kReelsHilo = 1, kReelsDice = 2 };
constexpr int kReelSetTypes = 3;

// The bands as byte strips, one row per reel (row 4 the hi-lo reel): the
// symbol of every stop, its trail mark (the extra when 1-4, the number
// overlays) and its heart mark (1 when the extra is 5, the glove overlay).
using ByteStrips = std::array<std::array<uint8_t, kBandStops>, 5>;
extern const ByteStrips SymbolStrips;
extern const ByteStrips TrailMarkStrips;
extern const ByteStrips HeartMarkStrips;

// Builds the three reel sets, their strips and window objects (main, hi-lo,
// dice, in that order). Called once at start-up; later calls do nothing.
void CreateReelSets();
ReelSet& GetReelSet(int type);

// The symbol callback of all three sets.
int ReelCallback(int setId, int code, int a, int b, int c);

void OpenReels();
void CloseReels();

// Main state 11: true once the main set and the hi-lo reel have stopped. A
// spin that starts here runs at the speed given.
bool RunReelSpin(float dt, float speed = kSpinSpeed);
// The next RunReelSpin starts the spin again.
void RestartReelSpin();
bool SpinHiloReel(float dt);
bool SpinDiceReel(float dt);
// Set when the hi-lo (or dice) reel is to start at the next SpinHiloReel.
extern bool HiloSpinRequest;

// Turns NextStops into the main set's targets; targets receives the main
// target symbols (normally the main set's own array).
void StartMainReelSpin(int* targets);
// The same for the one-reel set of this type (1 hi-lo, 2 dice); targets
// receives its three window symbols.
void StartHiloReelSpin(int* targets, int type);
// Defaults of the "Reels" record: random main stops with no pay-line win.
void InitialReelStops(void* record, int length);

void NudgeReels(int reelMask, bool holdOthers);
void NudgeReel(int reel, bool holdOthers);
void SetReelPositionsFromStops(const uint16_t* stops);  // 5 stops
// Refreshes the working strips from their bands; position >= 0 leaves the
// entries at position - 2 .. position alone.
void CopyReelStrips(int position);

// Window operations.
void SetWindowSymbol(int type, int window, int symbol);
void ApplyWindowSymbols(int type);
void SetOverlayValues(const int* values);  // 12 values
void ApplyOverlayValues();
void SetWindowAlpha(int type);
void RebuildTargetSymbols();
void RebuildOverlayValues();

int GetReelSetIndex();
uint32_t* GetReelSpinFlags(int type);
int* GetTargetStops(int type);
int* GetReelsNum();
int* GetShownSymbols(int type);
uint8_t* GetReelStopSoundSwitch();
int GetReelWindowCount(int type);
// A point of the current reel set type's window point table (top-left
// corners: the window rows, then the row above and the row below).
void GetReelWindowPos(int point, float* x, float* y);
// Writes both reel records.
void SaveReelRecords();

void SetMainReelsShown(bool shown);
void DrawMainReels();
void ShowHiloReel();
void DrawSideReels();
// The top screen's layer: side reels, background sprite 2, board counters.
void DrawReelLayer();
// Slam-stops every main reel that is still spinning (space key in state 11).
void SlamStopSpinningMainReels();

// Start-of-run values of the reels' state (targets, spin flags, shown
// symbols); the reel sets, records and sound stay. For tests.
void ResetReelsForTest();
