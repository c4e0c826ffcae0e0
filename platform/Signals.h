#pragma once
// SIGTERM and SIGINT ask the program to quit. The handler only sets a flag; the
// message queue turns it into the quit message, so the normal shutdown runs.

namespace platform {

void InstallQuitSignals();
// True once a quit signal arrived; ConsumeQuitSignal clears it.
bool QuitSignalPending();
bool ConsumeQuitSignal();

}  // namespace platform
