#pragma once
// One reset of every game part, made of the modules' own resets, so a test
// starts from the state a fresh program has whatever ran before it in the
// same test program. The fixtures start with it.

// The engine, cabinet and core-game modules.
void ResetCoreGameParts();
// The board and the modules it drives (budget, trail, continue, streak, ...).
void ResetBoardParts();
// The feature games other than the board.
void ResetFeatureGameParts();

inline void ResetEveryGamePart() {
  ResetCoreGameParts();
  ResetBoardParts();
  ResetFeatureGameParts();
}
