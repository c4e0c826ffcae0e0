#pragma once
// MONEY BELT, numbered feature 1: a ring of 20 cash values scrolls through
// the alpha display until START (or 30 s) stops it with three whole values in
// view; their sum, built up on the display, is the prize.
#include <cstdint>

#include "engine/GameTimer.h"

constexpr int kMoneyBeltValues = 20;
constexpr int kMoneyBeltTextLength = 6 * kMoneyBeltValues;

extern int32_t MoneyBeltValues[kMoneyBeltValues];
extern char MoneyBeltText[kMoneyBeltTextLength + 1];
extern bool MoneyBeltLowMode;
extern StateVar MoneyBeltState;
extern int16_t MoneyBeltPos;
extern bool MoneyBeltOffered;
extern bool MoneyBeltStopped;
extern int16_t MoneyBeltFirst;
extern int16_t MoneyBeltWide[3];
extern int16_t MoneyBeltStyle;
extern int32_t MoneyBeltTotal;
extern int32_t MoneyBeltStep;

namespace MoneyBelt {
bool Run(float dt);
void LoadSounds();
void FreeSounds();
// One belt value, and the too-big test of three neighbours' sum.
int32_t DrawValue();
bool TooBig(int32_t sum);
// A fresh belt: every three neighbours round the ring pass the test.
void Generate();
}  // namespace MoneyBelt

void MoneyBeltStartHook(int button, int x, int y);
