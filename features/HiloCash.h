#pragma once
// HILO CASH, a numbered feature: a hi-lo gamble up the cash ladder on the
// hi-lo reel, skipping the rungs marked at the start.
#include <cstdint>

namespace HiloCash {

constexpr int kMarks = 20;  // rungs 0..18, and the one past the top

// The feature table row's functions.
bool Update(float dt);
void LoadSounds();
void FreeSounds();

// Marks rungs to be skipped (dimmed on the ladder).
void DrawMarks();
// One frame of the climb from the rung: 0 while it runs, then the new rung.
int16_t Climb(int16_t from, float dt);
// Plans the hi-lo spin for the guess (3 higher, 4 lower) from the rung held.
void Steer(int16_t guess);
// The simulated player's guess at the number shown.
int16_t FastGuess(int number);

bool IsMarked(int rung);
void SetMarks(const bool* marks);  // kMarks flags
void SetRung(int16_t rung);
int16_t Rung();
bool Ended();
int16_t State();
void ResetForTest();

}  // namespace HiloCash
