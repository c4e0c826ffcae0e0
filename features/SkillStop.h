#pragma once
// SKILL STOP, a reel bonus game: a light climbs the trail from row 4 to a
// turning point and falls back, again and again, until START stops it (or its
// bounces run out); the trail takes the row it stopped on.
#include <cstdint>

namespace SkillStop {

// The reel bonus row: one frame, true when finished.
bool Run(float dt);
void LoadSounds();
void FreeSounds();

// The turning point of the next climb: 8-11, with 8 mostly raised.
int16_t NextTop();
// The turning point of the last climbs: 5-8.
int16_t LastTop();
// Fast mode's stop: high on the trail, seven times in ten.
bool FastStop(int16_t position);
void OnStart(int button);
// COLLECT (no lamp test): once per run, the light moves more slowly.
void OnCollect(int button);

int16_t Position();
int16_t Top();
int16_t Bounces();
float StepSeconds();
int State();
// For tests: the bounces NextTop reads.
void SetBounces(int16_t n);
void ResetForTest();

}  // namespace SkillStop
