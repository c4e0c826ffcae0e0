#pragma once
// SKILL STOPPER, a numbered feature: a light runs up and down the cash ladder
// until START (or the run time) stops it; the rung it stops on is paid.
#include <cstdint>

namespace SkillStopper {

// The feature table row's functions.
bool Update(float dt);
void LoadSounds();
void FreeSounds();

// The upper turning point of the light, drawn afresh at every step.
int16_t TargetRung();
// The rung paid for a stop on this one: one lower when it is worth far more
// than the feature's prize (draws the margin).
int16_t SlipRung(int16_t rung);

int16_t Rung();
int16_t Direction();
int16_t State();
void ResetForTest();

}  // namespace SkillStopper
