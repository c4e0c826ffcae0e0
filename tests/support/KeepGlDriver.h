#pragma once
// Pins the OpenGL driver modules that are loaded now (Mesa's EGL/GLX vendor
// libraries, the DRI driver, the GL API table) so they stay mapped until the
// process ends. SDL unloads them when its video part stops; after that the leak
// checker cannot name their frames, and the driver's own allocations show up as
// leaks of an unknown module instead of matching scripts/lsan.supp. Call it
// once a GL context exists.
void KeepGlDriverLoaded();
