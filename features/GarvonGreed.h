#pragma once
// GARVON GREED, a numbered feature: take the prize on offer or go for the
// hidden amount, which climbs towards a hidden target and stings past it.
#include <cstdint>

namespace GarvonGreed {

// The feature table row's functions.
bool Update(float dt);
void LoadSounds();
void FreeSounds();

// The hidden value the reveals move towards, from the feature's prize and limit.
int32_t DrawTarget(int32_t prize, int32_t limit);
// The amount the next reveal shows.
int32_t NextAmount(int32_t prize, int32_t target);
// The simulated player's choice at the offer: 6 take, 8 gamble, -1 none yet.
int16_t FastChoice(int32_t prize);

int32_t Prize();
int32_t Target();
int16_t State();
void ResetForTest();

}  // namespace GarvonGreed
