#pragma once
// Short synthesised sounds whose character fits their names: bells, thuds,
// punches, coins, fanfares, little tunes, spins, steps and vocal-like calls.
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// The samples (16-bit mono) of the sound for a game path such as
// "Sounds\\Bell02.wav". The same name always gives the same samples.
std::vector<int16_t> SynthesizeSound(const std::string& gamePath, int sampleRate);

}  // namespace datagen
