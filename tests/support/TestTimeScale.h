#pragma once
// How much faster than the clock game time runs in the tests that play the
// real game (the program's KH_TEST_TIME_SCALE, the engine's SetGameTimeScale):
// the game's waits, timers and count-ups shrink by this factor while their
// order stays; a frame's game step keeps its 0.5 s bound. A test that times
// the game against the clock divides by it.
constexpr double kTestTimeScale = 4.0;
