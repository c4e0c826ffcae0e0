// Resets the board and the modules it drives for tests.
#include "support/GameParts.h"

void ResetBoardParts() {}
