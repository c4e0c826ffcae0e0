#pragma once
// The sound manager: sound files loaded once by name, each played by its id
// through one OpenAL buffer and one source. With no sound device every call
// is a no-op (ids are still handed out), so the game runs silent.
#include <cstdint>

using SoundId = uint64_t;

struct SoundRecord;

// Starts sound on the default device; false when no device or context could be
// made. The update period is stored either way.
bool FWInit(float fUpdateRate);
// Frees every sound and closes the context and device. Safe to call again.
bool FWShutdown();
// The update period and the once-only "sound is off" line back to their
// start; an open device and the loaded sounds stay.
void ResetSoundForTest();

// Loads a file once ("Sounds\\Bell.wav"; ".ogg" in the name selects Ogg
// Vorbis). The same name in any letter case gives the same id; 0 on failure.
SoundId LoadSound(const char* name);
SoundId FindSound(const char* name);

void PlaySound(SoundId id);
void ResumeSound(SoundId id);
void StopSound(SoundId id);
void StopAllSounds();
void PauseSound(SoundId id);
bool IsSoundPlaying(SoundId id);
bool IsSoundPaused(SoundId id);
void SetSoundLooping(SoundId id, bool loop);
// The gain is kept as given; OpenAL receives at most 1.
void SetSoundVolume(SoundId id, float gain);
void SetSoundPitch(SoundId id, float pitch);
// Starts a stepped gain fade; does not start playback.
void FadeSound(SoundId id, float seconds, float from, float to);
// Stops the sound; the record goes at the next update step.
void ReleaseSound(SoundId id);

// The periodic step; called every frame with the frame's dt.
void UpdateSounds(float dt);
// Stops and frees every sound. Safe to call any number of times.
void FreeAllSounds();
void FreeSound(SoundRecord* record);

// Fills an OpenAL buffer from a RIFF WAVE file; false when it is not usable.
bool LoadWaveData(const char* name, uint32_t buffer);

// Inspection for tests and tools.
bool IsSoundOn();
float GetSoundUpdatePeriod();     // the update timer's current duration
float GetSoundVolume(SoundId id);  // the stored (unclamped) gain; 0 when unknown
bool IsSoundFading(SoundId id);
int GetSoundCount();               // records in the list
int GetSoundPlayCount(SoundId id);  // PlaySound calls on it (outside fast mode)
// The format of a sound's OpenAL buffer; false when the id is unknown or sound is off.
bool GetSoundBufferInfo(SoundId id, int* channels, int* bits, int* frequency, int* bytes);
// The sound's OpenAL source name (0 when unknown or sound is off).
uint32_t GetSoundSource(SoundId id);
