// Resets the feature games other than the board for tests.
#include "support/GameParts.h"

void ResetFeatureGameParts() {}
