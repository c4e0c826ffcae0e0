// The feature games' sound list and step sound: loading and freeing a list
// of names, and a sound replayed at a pitch that rises with the step.
#include "features/FeatureSounds.h"

void LoadSoundList(const SoundList& list) {
  for (int i = 0; i < list.count; ++i) list.ids[i] = LoadSound(list.names[i]);
}

void FreeSoundList(const SoundList& list) {
  for (int i = 0; i < list.count; ++i) {
    if (list.ids[i] != 0) ReleaseSound(list.ids[i]);
    list.ids[i] = 0;
  }
}

float StepSoundPitch(int num, int den) {
  // In float: whole-number division would play every step below the top at 0.5.
  const float ratio = den != 0 ? static_cast<float>(num) / static_cast<float>(den) : 0.0f;
  return ratio + 0.5f;
}

void PlayStepSound(SoundId id, int num, int den) {
  StopSound(id);
  SetSoundPitch(id, StepSoundPitch(num, den));
  PlaySound(id);
}
