#pragma once
// Input requests that may come from any thread.

// Shows or hides the mouse cursor. Safe on any thread (the shell link's I/O
// thread asks for it); the main thread applies it when it next reads messages.
void RequestCursorShown(bool shown);
