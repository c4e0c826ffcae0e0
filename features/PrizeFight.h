#pragma once
// The Vovur Odore: the board's top award, a predetermined walk round a boxing
// ring of cash squares, climbs and knock-downs, one die roll per START.
#include <cstdint>

namespace PrizeFight {

// One frame of the run (board states 12 and 32 call it); true when done, the
// win in WinValue and WinMeterValue.
bool Update(float dt);
// Draws the ring, lit squares, display and starburst (in the board's pass).
void Draw();
// START (button 9) while a roll is awaited, and touch buttons 16 and 17.
void OnButton(int button, int x, int y);
// Mode 1 offers START (lamp flashing, handler pushed); mode 0 withdraws it.
void SetStartButton(int mode);
void LoadSounds();
void FreeSounds();
// The expected win at the current stake, pence.
uint32_t ExpectedWin();
// The largest win at the current stake, pence.
int32_t MaxPrize();
int32_t Scale(int32_t amount);
void PickRun();
void ShowMoney(int32_t pence);

// What the run is doing, for tests and the board.
struct RunView {
  int state, ring, square, moveCount, recordMoves, die, row, recordOffset;
  int32_t runWin, maxWin, target;
  bool done, startPressed;
};
RunView View();
// The two expected values at the 100p scale (tables A and B), from LoadSounds.
int32_t TableExpectedValue(int table);
// The win of a row after the game-open lowering.
int32_t RowWin(int row);
// Tests only: runs play this record (kRecordInts moves, kRecordInts
// positions) in place of the drawn one, so a record the generated data never
// holds can be played; nullptr gives the drawn records back.
void PlayRecordForTest(const int32_t* moves, const int32_t* positions);
// Program-start values (no run, no record played in place of the drawn one;
// the tables LoadSounds computed stay); for tests.
void ResetForTest();

}  // namespace PrizeFight
