#pragma once
// Running the game inside a tool's own process, without a cabinet shell: the
// program's folder, a fresh working folder with the game data linked in, the
// headless drivers and the window message pump.
#include <string>

// The folder of the running program (its build folder).
std::string ProgramFolder();
// A new folder /tmp/<prefix>-XXXXXX holding links to the game data folder's
// Graphics and Sounds (the game writes its System and variable folders
// there); empty on failure.
std::string MakeLinkedWorkFolder(const std::string& gameData, const char* prefix);
// No display and no sound device: the offscreen video driver and the null
// OpenAL driver, unless the environment names others.
void UseHeadlessDrivers();
// Runs the waiting window messages as the program's loop does; false once
// the quit message came.
bool PumpWindowMessages();
