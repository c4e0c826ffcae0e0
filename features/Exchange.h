#pragma once
// The exchange ladder: the win's reveal on the cash ladder, the hi-lo gamble
// with its steered outcome draws, TAKE and the exchange for the board game,
// and the reel shows other features use (spin to a symbol, WIN WIN WIN).
#include <cstdint>

namespace Exchange {

// The player's choice (and the call the draws steer).
enum Choice : int16_t { kNoChoice = -1, kHigher = 3, kLower = 4, kTake = 6, kExchange = 9 };

// Which draw the steering of a call took.
enum class SteerForm { kFirstDraw, kExtremeWin, kWin, kLoss, kMiddle };

// The hi-lo reel's number now (1..6) and after its planned spin.
int HiloNumber();
int NextHiloNumber();
// Whether the call wins with the planned spin (a tie wins).
bool CallWins(int call);

void DrawHilo();
void DrawMiddle(int call);
void DrawExtremeWin(int call);
void DrawLoss(int call);
void DrawWin(int call);
void DrawMiddleWin(int call);
void SetHilo(int n);

// Steers the call at the rung: the draw it took. Leaves the hi-lo reel's
// steps planned; the caller starts its spin.
SteerForm Steer(int call, int rung);
// The simulated player's choice at the rung, with the exchange open from
// exchangePoint to rung 11.
int16_t FastChoice(int rung, int exchangePoint);

void CountByHilo(uint16_t base);

// The main game's state 18: Reset on entry, Update every frame until done.
void Reset();
bool Update(float dt);
// COLLECT (2), the hold buttons 5 and 6, and TRANSFER (8) while the player chooses.
void Pressed(int button);
void LoadSounds();
void FreeSounds();
// The exchange's own state (0-15), for tests and traces.
int State();
// The lowest rung at which the exchange is open (the band runs up to 11).
int ExchangePoint();
// The reels spin to show trail marks on the line after an exchange.
void SetUpFeatureSpin();
void ResetForTest();

}  // namespace Exchange

// The reveal of a win on the cash ladder: the ladder's lights go out from both
// ends towards the win's rung.
namespace WinnerLadder {
void Start(int winIndex);
bool Update(float dt);
void LoadSounds();
void FreeSounds();
void ResetForTest();
}  // namespace WinnerLadder

// Spins the main reels so the line shows the symbol of a win index: 1-9 three
// of a kind (side 0 reels 0-2, side 1 reels 1-3, -1 either at even odds),
// 10-18 four of a kind. WinValue and WinIndex come back as they were.
bool SpinToSymbol(int16_t target, int16_t side, float dt);
// The roulette flag: the reel that must not show the symbol keeps its stop.
void SetKeepFirstOrLast(bool keep);
bool GetKeepFirstOrLast();
// "WIN WIN WIN" and the win's lamps flashing for 1.5 s when the reels pay win w.
bool ShowWinWinWin(int16_t winIndex, float dt);
void ResetReelShowsForTest();

// The count of ladder rungs 1..18 worth at most p.
int16_t LadderRowForPrize(int p);
