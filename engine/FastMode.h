#pragma once
// Fast mode (the simulation) and autoplay: a handful of global switches.

extern bool FastMode;

void StartFastMode(int games);
bool IsFastMode();
bool IsAutoplay();
void SetAutoplay(bool on);
int GetAutoplayCount();
void SetAutoplayCount(int games);
int CountDownAutoplay();
// Back to the start-of-run values; for tests.
void ResetFastModeState();
