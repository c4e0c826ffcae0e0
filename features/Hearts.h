#pragma once
// Hearts: the base game's second progressive award (0..4, the glove lamps
// 20-23 and the held lamp 24): its awards, the held display, the drain
// during the next spin and the tests the game and the bonus make of it.
#include <cstdint>

#include "engine/Sound.h"

bool HeartsComplete();   // four hearts: the punch pick is due
bool HeartsAtThree();
// The BONUS pool at level 5 or more and the stake's pool at 3 or more.
bool BonusPoolsReady();

namespace Hearts {

constexpr int kMax = 4;
constexpr int kHeldLamp = 24;

// count += n, capped, without sound or lamps.
void Add(int16_t n);
// One more heart with its sound, unless four are held.
void AddOne();
void LightRow(int16_t row);
void SetAward(int16_t n);
// The award of main state 13: 0.03 s per heart; true when done.
bool Update(float dt);
// The bonus's award of n hearts, 0.1 s apart (n counts down), then with
// linger a 0.3 s pause; true when done.
bool AwardStep(int16_t& n, float dt, bool linger);
void StartHold();
void UpdateHold(float dt);
void EndHold();
// Empties the count (remembering it for the drain display).
void Reset();
void UpdateDrain(float dt);
bool IsDraining();
bool IsHoldShowing();
// The heart sound ("Punch04.wav"), loaded with the punch pick's sounds.
void SetSound(SoundId id);

// Back to program start (the loaded sounds kept); for tests.
void ResetForTest();

}  // namespace Hearts
