#pragma once
// Sound helpers the feature games share: a named list of sounds loaded and
// freed together, and the rising step sound.
#include "engine/Sound.h"

// A feature's sounds: the names, in load order, and the ids they got.
struct SoundList {
  const char* const* names;
  SoundId* ids;
  int count;
};

void LoadSoundList(const SoundList& list);
// Releases every loaded id and clears it; safe to call twice.
void FreeSoundList(const SoundList& list);

// Plays the sound from its start with the pitch num / den + 0.5.
void PlayStepSound(SoundId id, int num, int den);
// The pitch PlayStepSound gives (0.5 when den is 0).
float StepSoundPitch(int num, int den);
