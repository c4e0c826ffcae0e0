#pragma once
// MONEY BELT, numbered feature 1: a ring of 20 cash values scrolls through
// the alpha display until START (or 30 s) stops it with three whole values in
// view; their sum, built up on the display, is the prize.
#include <cstdint>

constexpr int kMoneyBeltValues = 20;
constexpr int kMoneyBeltTextLength = 6 * kMoneyBeltValues;

namespace MoneyBelt {
bool Run(float dt);
void LoadSounds();
void FreeSounds();
// One belt value, and the too-big test of three neighbours' sum.
int32_t DrawValue();
bool TooBig(int32_t sum);
// A fresh belt: every three neighbours round the ring pass the test.
void Generate();

// What a run shows: its state, START offered and pressed, the first value in
// view at rest, the prize, the belt's values.
int State();
bool Offered();
bool Stopped();
int First();
int32_t Total();
const int32_t* Values();
// Puts values on the belt (with its text) and the scroll at text position
// pos; for tests.
void PlaceForTest(const int32_t (&values)[kMoneyBeltValues], int pos);
// No run in progress, no belt drawn; for tests.
void ResetForTest();
}  // namespace MoneyBelt

void MoneyBeltStartHook(int button, int x, int y);
