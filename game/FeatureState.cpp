// The feature-owned values the game reads and writes, defined once so both
// layers see the same objects.
#include "game/FeatureState.h"

// --- Trail ---------------------------------------------------------------------
int16_t TrailPosition = 0;
bool TrailEntryFlag = false;

// --- Hearts and the punch pick ---------------------------------------------------
int HeartsCount = 0;
bool PunchPickJustPlayed = false;
