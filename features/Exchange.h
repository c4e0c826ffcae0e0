#pragma once
// The exchange ladder's gamble: the hi-lo outcome draws, the steering of a
// call by the payout pools and the payout limit, the fast-mode choice, and
// the ladder rung of a prize.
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

}  // namespace Exchange

// The count of ladder rungs 1..18 worth at most p.
int16_t LadderRowForPrize(int p);
