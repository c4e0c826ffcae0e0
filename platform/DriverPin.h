#pragma once
// Keeps the system's OpenGL driver libraries mapped until the process ends.
// SDL unloads the driver when video shuts down; leak reports made at exit
// could then no longer name the driver's own allocations, and the sanitizer
// suppressions (which name the driver libraries) would not apply.
namespace platform {
void PinGraphicsDriver();
}
