#pragma once
// The board game: a ring of 24 lamp squares walked with the hi-lo reel, its
// ladders and counters, the collect options, the skill stop, TITLE SHOT,
// PRIZE PURSE and the end-of-board accounting (main state 23).
#include <cstdint>

#include "game/BoardSquares.h"
#include "game/FeatureState.h"

// Board counters (all reset at the board's start).
extern int16_t BoardPosition;     // square 1..24
extern int32_t CashLadderPos;     // 0..19
extern int32_t FeatureLadderPos;  // 0..12; p > 0 offers feature p - 1
extern int32_t BoardBelts;        // 0..4
extern int32_t BoardHearts;       // 0..3
extern int16_t BoardKeys;         // 0..3
extern int16_t LowBlowPending;    // 1 until a move has ended beyond square 6
extern int32_t PurseAmount;       // pence PRIZE PURSE adds on top of the rung

// Press codes of ButtonPressed.
enum BoardPress : int16_t {
  kBoardNoPress = -1,
  kBoardTakeCash = 6,
  kBoardRefStop = 7,
  kBoardSpin = 8,
  kBoardVovurOdore = 9,
  kBoardWinSpins = 10,
  kBoardNudges = 11,
  kBoardFeature = 12,
};

constexpr int kCashLadderTop = 19;
constexpr int kFeatureLadderTop = 12;
constexpr int kBoardCounterTop = 20;  // nudges and win spins
constexpr int kBoardBeltTop = 4;
constexpr int kBoardHeartTop = 3;
constexpr int kBoardKeyTop = 3;

// Adds value to meter base + the offset of the square type (c0 f1 n2 w3 s4 e5
// h6 b7); any other type is logged and not booked.
void MeterTopGame(int base, char type, int value);

namespace Board {
constexpr int SquareCount = kBoardSquareCount;

bool Update(float dt);
void Start();
void Pressed(int button);
void Draw();
void Click(int x, int y);
bool InIntro();
void LoadSounds();
void FreeSounds();

// Ladder additions: the call with start true begins one, the calls after
// run it; true on the frame it has finished.
bool AddCash(float dt, int n, bool start);
bool AddFeature(float dt, int n, bool start);
void AddNudge();
void AddWinSpin();
void AddHeart();
bool HasExtraLife();
void AddBelt();
bool HasPrizeFight();
// The value of cash rung p (0..19; outside read as the nearest end).
int32_t RungValue(int p);
int32_t CashRungValue();
void SetCashPrize();
void TakeCash();
void ShowButtons(bool on);
void PauseMusic();
// Moves BoardPosition by steps squares in direction (+1/-1), round the ring.
int16_t MovePosition(int steps, int direction);
bool IsSpecial(int square);
bool PrizeFightAffordable();
// The prize the board keeps as a floor: the exchange's start prize.
int32_t StartPrize();
// The NUDGES option's text for a prize in pence (at most 16 characters).
void FormatNudgeWin(int prize, char* text, int size);
// Whether the NUDGES option is available now.
bool NudgesAvailable();

// The board's state (a number of its state machine), and whether that state
// has yet to run its first frame.
int State();
bool InStateEntry();
// Puts the board in state on the next Update, as a change of state does; for
// tests and benchmarks.
void EnterForTest(int state);

// Start-of-run values, no board running; for tests.
void ResetForTest();
}  // namespace Board
