// Resets the engine, cabinet and core-game modules for tests.
#include "support/GameParts.h"

void ResetCoreGameParts() {}
