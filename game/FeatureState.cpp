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

// --- Trail ---------------------------------------------------------------------
int16_t TrailPosition = 0;
bool TrailEntryFlag = false;

// --- Hearts and the punch pick ---------------------------------------------------
int HeartsCount = 0;
bool PunchPickJustPlayed = false;

// --- Exchange ladder ------------------------------------------------------------
int16_t ExchangeRung = 0;
bool Exchanged = false;

void ResetFeatureState() {
  BoardFromTrail = false;
  WinMeterValue = 0;
  BoardNudges = 0;
  BoardWinSpins = 0;
  ButtonPressed = -1;
  BoardOver = false;
  TrailPosition = 0;
  TrailEntryFlag = false;
  HeartsCount = 0;
  PunchPickJustPlayed = false;
  ExchangeRung = 0;
  Exchanged = false;
}
