// The shared feature state's storage (see FeatureState.h), a section per
// feature module.
#include "game/FeatureState.h"

// --- Exchange ladder ------------------------------------------------------------
int16_t ExchangeRung = 0;
bool Exchanged = false;
