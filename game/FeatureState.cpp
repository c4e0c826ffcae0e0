// Storage of the values that the feature modules and the game share; the
// feature modules give them their meaning.
#include "game/FeatureState.h"

// --- Board game ------------------------------------------------------------
bool BoardFromTrail = false;
int32_t WinMeterValue = 0;
int32_t BoardNudges = 0;
int32_t BoardWinSpins = 0;
int16_t ButtonPressed = -1;
bool BoardOver = false;
