#pragma once
// TEMPORARY stand-in for the window layer's cursor request, until platform/
// declares one. Its owner deletes this file and includes the real header in
// cabinet/ShellReplies.cpp.

// Asks for the mouse cursor to be shown or hidden. Called on the shell link's
// I/O thread, so the window layer applies it on the main thread.
void RequestCursorShown(bool shown);
