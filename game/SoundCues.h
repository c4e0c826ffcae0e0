#pragma once
// Sound cues: a sound started or stopped with a list of option tags. Only the
// loop choice reaches the sound; volume, priority, button lists, dual play and
// the lamp-level link are read and range-tested.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "engine/Sound.h"

// The option tags.
enum SoundCueTag : int {
  kCueButtonListEnd = 4082,
  kCueButtonList = 4083,
  kCueReport = 4084,
  kCueAllSounds = 4085,  // as the id of a stop: every sound
  kCueMute = 4086,
  kCuePriority = 4087,
  kCueBadTag = 4088,
  kCueVolume = 4089,
  kCueLevelRelative = 4090,
  kCueLevelAbsolute = 4091,
  kCueDualPlay = 4092,
  kCueDualPlay2 = 4093,
  kCuePlayOnce = 4094,
  kCueLoop = 4095,
  kCueClose = -1,
};

// id: the low 16 bits of a sound id (ids up to 32767 come back unchanged).
void PlaySoundCue(uint16_t id, const int* options, size_t count);
inline void PlaySoundCue(uint16_t id, std::initializer_list<int> options) {
  PlaySoundCue(id, options.begin(), options.size());
}
void StopSoundCue(uint16_t id, std::initializer_list<int> options = {});
int StartCueSound(SoundId id, int volume, int priority, bool loop);
