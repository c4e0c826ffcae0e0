#pragma once
// Input for the end-to-end tests, which run the program without a display a
// person could type into. When the environment variable KH_TEST_INPUT names a
// file (a FIFO), its lines become input events, exactly as the window layer
// would deliver them:
//   key <name>          a key pressed and released (a-z, 0-9, space, escape,
//                       left, right, up, down)
//   click <x> <y> [s]   the left button pressed and released on screen s
//   close [s]           the window of screen s closed
// Without the variable nothing is started. With it, KH_TEST_TIME_SCALE (a
// number above 0, at most 100) runs game time that many times faster than the
// clock, so the tests need not wait out the game's timers at real speed; the
// program never reads it otherwise. Without a display, frames then come no
// faster than a 60 Hz display's in game time (60 times the scale per second)
// once game open asks swaps to wait. KH_TEST_NO_PIXELS=1,
// also read only with the channel, leaves the screens' pixels unfilled (see
// platform::SetPixelFillOff) for tests that look at no picture.
#include <string>

void StartTestInput();
// One such line, delivered at once (tools that run the game in-process use
// it too); false when the line is not one of the forms above.
bool HandleTestInputLine(const std::string& line);
// Stops and joins the reader; safe to call when it never started.
void StopTestInput();
