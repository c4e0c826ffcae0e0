// TEMPORARY stand-in (see CursorStandin.h). Weak, so the window layer's real
// definition replaces it as soon as it exists.
#include "engine/standins/CursorStandin.h"

__attribute__((weak)) void RequestCursorShown(bool) {}
