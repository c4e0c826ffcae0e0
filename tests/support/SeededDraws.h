#pragma once
// Repeatable draws for tests that play whole games. Building a Random object
// seeds the shared generator from the clock, so every one the game keeps is
// built before the seed is set; otherwise the first spin would undo it.
#include <cstdint>

#include "engine/Random.h"
#include "game/Reels.h"

inline void SeedGameDraws(uint32_t seed) {
  GameRandom();
  EngineRandom();
  CreateReelSets();  // builds the reels' own opening-stop source
  MTRand_int32::Seed(seed);
}
