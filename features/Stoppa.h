#pragma once
// STOPPA, a reel bonus game: a pointer jumps at random over the trail rows
// above the trail until START (or 10 s); the trail fills up to it.
#include <cstdint>

namespace Stoppa {

// The reel bonus row: one frame, true when finished.
bool Run(float dt);
void LoadSounds();
void FreeSounds();

// The top row the pointer may reach: 10-11, or 10-13 from stake pool level 3.
int16_t DrawGoal();
void OnStart(int button);
// COLLECT (no lamp test): once per run, the pointer jumps more slowly.
void OnCollect(int button);

int16_t Pointer();
int16_t StepsToAdd();
float StepSeconds();
int State();
void ResetForTest();

}  // namespace Stoppa
