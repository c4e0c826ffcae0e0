// The sound manager: OpenAL Soft's device and context, sounds loaded from
// WAV and Ogg files by id, playing, looping, fading and freeing.
#include "engine/Sound.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <strings.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/FastMode.h"
#include "engine/Files.h"
#include "engine/GameTimer.h"
#include "engine/Log.h"
#include "engine/WaveFile.h"
#include "platform/HostPath.h"
#include "platform/QuietStderr.h"

// One loaded sound: an OpenAL buffer holding the decoded samples and a source that plays it, plus
// the fade and release state that UpdateSounds steps.
struct SoundRecord {
  SoundId id = 0;
  ALuint buffer = 0;
  ALuint source = 0;
  // Nonzero once ReleaseSound has run; from then FindRecord and FindSound no longer return the
  // record, and UpdateSounds frees it once its source is not playing.
  uint8_t release = 0;
  std::string name;
  // Set by LoadData only after the buffer was filled and attached to the source.
  uint8_t loaded = 0;
  bool fading = false;
  GameTimer fadeTimer;
  // fadeStart, fadeDelta and fadeEnd describe one linear fade: gain = fadeStart + progress *
  // fadeDelta, with fadeEnd written exactly when the fade completes.
  float fadeStart = 0.0f;
  float fadeEnd = 0.0f;
  float fadeDelta = 0.0f;
  // The gain as last asked for, kept unclamped; OpenAL gets it clamped to 0..1 by AlGain.
  float volume = 1.0f;
  int plays = 0;  // PlaySound calls, for tests

  SoundRecord() { fadeTimer.SetUnskippable(true); }
  bool LoadData(const char* file);
};

namespace {

// Cap on the decoded PCM of one Ogg file: 128 << 20 bytes, 128 MiB; a longer stream is refused,
// not truncated.
constexpr size_t kMaxDecodedBytes = 128u << 20;

// The device, context, wave loader and sound records live from FWInit (and
// LoadSound) to FWShutdown, outside what the test reset clears; sound ids are
// never reused, so their counter stays too.
std::list<SoundRecord*> g_sounds;  // newest first
// The records of g_sounds by id (ids are never reused), for the many
// lookups a frame makes.
std::unordered_map<SoundId, SoundRecord*> g_byId;
// Grows by one on every LoadSound that gets past the name lookup, failed loads included, so the
// first id is 1 and 0 stays free to mean "no sound".
uint64_t g_idCounter = 0;
uint8_t g_soundOn = 0;  // follows the device: 1 while one is open
CWaves* g_pWaveLoader = nullptr;
ALCdevice* g_device = nullptr;
ALCcontext* g_context = nullptr;
// Some record may be fading or waiting for release. The update walks the
// whole list only then: with none, a walk would change nothing.
bool g_recordsBusy = false;

// The update cadence: updateTimer runs for basePeriod normally and for 0.25 s while any fade is
// running.
struct SoundState {
  GameTimer updateTimer{0.5f};
  float basePeriod = 0.5f;
  bool toldSoundOff = false;  // the one "sound is off" line was written
};
SoundState state;

// Pointers are printed with %lx in the trace lines, which needs an unsigned long.
unsigned long Hex(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

// No AL call may run without our context.
bool HaveContext() { return g_context != nullptr; }

// For example 1.5 becomes 1.0 and -0.2 becomes 0.0.
float AlGain(float volume) { return std::clamp(volume, 0.0f, 1.0f); }

// Records marked for release are already dead to every caller.
SoundRecord* FindRecord(SoundId id) {
  // With sound off, or with id 0 (the failure id of LoadSound), every lookup misses, which turns
  // the per-id calls into no-ops.
  if (!g_soundOn || id == 0) return nullptr;
  const auto found = g_byId.find(id);
  if (found == g_byId.end() || found->second->release) return nullptr;
  return found->second;
}

// Reports AL_STOPPED when there is no context or no source, so callers see a missing source as a
// stopped one.
ALint SourceState(const SoundRecord* r) {
  ALint state = AL_STOPPED;
  if (HaveContext() && r->source) alGetSourcei(r->source, AL_SOURCE_STATE, &state);
  return state;
}

// The platform's device list: the specifiers OpenAL reports.
struct DeviceList {
  std::vector<std::string> names;
  DeviceList() {
    const ALCchar* list = nullptr;
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT") == ALC_TRUE)
      list = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    // The specifier string is a run of NUL-terminated names ended by an empty one; each step skips
    // a name and its NUL, and the loop stops at the empty name.
    for (const ALCchar* p = list; p && *p; p += std::strlen(p) + 1) names.emplace_back(p);
  }
};

// Decodes a whole Ogg Vorbis file into memory and uploads it in one alBufferData call; false when
// the file cannot be opened, is not Vorbis, reports no rate, decodes to nothing or passes
// kMaxDecodedBytes.
bool LoadOggData(const char* file, ALuint buffer) {
  const std::string host = platform::HostPath(file);
  if (RefuseIfNotRegular(host)) return false;
  FILE* f = std::fopen(host.c_str(), "rb");
  if (!f) {
    TracePrintf("Failed to open \"%s\"\n", file);
    return false;
  }
  OggVorbis_File vf;
  if (ov_open(f, &vf, nullptr, 0) < 0) {
    std::fclose(f);  // still ours when the open failed
    return false;
  }
  // The -1 asks for the info of the current bitstream.
  vorbis_info* info = ov_info(&vf, -1);
  if (!info || info->rate <= 0) {
    ov_clear(&vf);
    return false;
  }
  // A single channel gives 16-bit mono; any other count is uploaded as 16-bit stereo.
  ALenum format = info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  ALsizei rate = static_cast<ALsizei>(info->rate);
  std::vector<char> data;
  std::vector<char> chunk(0x8000);
  bool tooLarge = false;
  for (;;) {
    int section = 0;
    // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples, matching the formats
    // above; n is a byte count, 0 at end of stream and negative on a read error, and both end the
    // loop.
    long n = ov_read(&vf, chunk.data(), static_cast<int>(chunk.size()), 0, 2, 1, &section);
    if (n <= 0) break;
    // Checked before appending, so the kept data never passes the cap; with 32768-byte reads, 4096
    // full chunks reach 128 MiB exactly and the next read is refused.
    if (data.size() + static_cast<size_t>(n) > kMaxDecodedBytes) {
      tooLarge = true;
      break;
    }
    data.insert(data.end(), chunk.data(), chunk.data() + n);
  }
  // Also closes the FILE that ov_open took over.
  ov_clear(&vf);
  // Nothing decoded means a broken stream, not a silent sound.
  if (tooLarge || data.empty()) return false;
  // Clears any earlier error so the check below sees only this upload's result.
  alGetError();
  alBufferData(buffer, format, data.data(), static_cast<ALsizei>(data.size()), rate);
  return alGetError() == AL_NO_ERROR;
}

void ApplyGain(SoundRecord* r, float volume) {
  // Without a context the gain is not sent; the caller's stored volume still changes.
  if (HaveContext()) alSourcef(r->source, AL_GAIN, AlGain(volume));
}

}  // namespace

bool SoundRecord::LoadData(const char* file) {
  // A ".ogg" anywhere in the name, matched with its letter case, selects the Vorbis decoder; every
  // other name goes to the wave loader.
  bool ok = std::strstr(file, ".ogg") ? LoadOggData(file, buffer) : LoadWaveData(file, buffer);
  if (!ok) return false;
  // The buffer is attached only after a successful fill; a failed load leaves the source without a
  // buffer.
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  name = file;
  loaded = 1;
  return true;
}

bool LoadWaveData(const char* name, uint32_t buffer) {
  // g_pWaveLoader exists from the first FWInit until FWShutdown; without it or a context nothing
  // is loaded.
  if (!g_pWaveLoader || !HaveContext()) return false;
  CWaves::WAVEID wave = -1;
  WaveError error = g_pWaveLoader->LoadWaveFile(name, &wave);
  if (error != WaveError::kOk) {
    TracePrintf("Wave \"%s\" refused: %s\n", name, WaveErrorText(error));
    return false;
  }
  const WaveInfo* info = g_pWaveLoader->GetWaveInfo(wave);
  // The loader names the buffer format as a string, which alGetEnumValue turns into the AL enum.
  ALenum format = alGetEnumValue(g_pWaveLoader->GetWaveALBufferFormat(wave));
  alGetError();
  alBufferData(buffer, format, g_pWaveLoader->GetWaveData(wave), static_cast<ALsizei>(info->dataSize),
               static_cast<ALsizei>(info->sampleRate));
  bool ok = alGetError() == AL_NO_ERROR;
  // alBufferData copies the samples, so the loader's copy is dropped whether or not the upload
  // worked.
  g_pWaveLoader->DeleteWaveFile(wave);
  return ok;
}

bool FWInit(float fUpdateRate) {
  TracePrintf("InitOpenAL( fUpdateRate = %.02f )\n", fUpdateRate);
  // The wave loader is made once and kept across repeated calls.
  if (!g_pWaveLoader) g_pWaveLoader = new CWaves;
  TracePrintf("FWInit - g_pWaveLoader = %lx\n", Hex(g_pWaveLoader));
  // A second call while a device is open returns true without reopening anything.
  bool result = g_soundOn != 0;
  if (!g_context) {
    // Without a device OpenAL Soft and the sound libraries under it report
    // every driver they tried; one line says the same. Their output stays
    // when a person asks for it (ALSOFT_LOGLEVEL, or the trace channel on).
    const char* alLogLevel = std::getenv("ALSOFT_LOGLEVEL");
    // stderr is muted only when ALSOFT_LOGLEVEL is unset or empty and TraceFlags & 0x07 is zero.
    std::optional<platform::QuietStderr> quiet(std::in_place,
                                               !(alLogLevel && *alLogLevel) && (TraceFlags & 0x07) == 0);
    auto* list = new DeviceList;
    TracePrintf("pDeviceList = %lx\n", Hex(list));
    // The default device is opened only when the enumeration reported at least one device.
    if (!list->names.empty()) {
      ALCdevice* device = alcOpenDevice(nullptr);
      TracePrintf("pDevice = %lx\n", Hex(device));
      if (device) {
        ALCcontext* context = alcCreateContext(device, nullptr);
        // Both creating the context and making it current must succeed; on either failure the pair
        // is torn down and sound stays off.
        if (context && alcMakeContextCurrent(context) == ALC_TRUE) {
          g_device = device;
          g_context = context;
          g_soundOn = 1;
          result = true;
          TracePrintf("\nOpened %s Device\n", alcGetString(device, ALC_DEVICE_SPECIFIER));
        } else {
          if (context) alcDestroyContext(context);
          alcCloseDevice(device);
        }
      }
    }
    // Ends the muting before the notice below, so that line reaches stderr.
    quiet.reset();
    TracePrintf("Deleting pDeviceList = %lx\n", Hex(list));
    delete list;
    // toldSoundOff keeps repeated failed inits to a single notice until ResetSoundForTest clears
    // it.
    if (!g_context && !state.toldSoundOff) {
      std::fprintf(stderr, "sound: no sound device could be opened; sound is off\n");
      state.toldSoundOff = true;
    }
  }
  // The period is stored and the timer restarted whether or not a device opened, so UpdateSounds
  // keeps its cadence while silent.
  state.basePeriod = fUpdateRate;
  state.updateTimer.duration = fUpdateRate;
  state.updateTimer.elapsed = 0.0f;
  state.updateTimer.paused = false;
  return result;
}

bool FWShutdown() {
  // Runs while the context still exists, because FreeSound deletes AL sources and buffers only
  // when there is a context.
  FreeAllSounds();
  if (g_context) {
    ALCdevice* device = g_device;
    // The context stops being current before it is destroyed, and the device is closed last.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(g_context);
    alcCloseDevice(device);
    TracePrintf("pDevice = %lx\n", Hex(device));
    g_context = nullptr;
    g_device = nullptr;
  }
  TracePrintf("FWShutdown()\n");
  if (g_pWaveLoader) {
    TracePrintf("g_pWaveLoader = %lx\n", Hex(g_pWaveLoader));
    delete g_pWaveLoader;
    g_pWaveLoader = nullptr;
  }
  g_soundOn = 0;
  return true;
}

// A linear, case-insensitive walk of g_sounds, so "BELL.WAV" and "bell.wav" give the same id.
SoundId FindSound(const char* name) {
  if (!name) return 0;
  // A record waiting to be freed is not handed out again: its id is dead.
  for (SoundRecord* r : g_sounds)
    if (!r->release && strcasecmp(r->name.c_str(), name) == 0) return r->id;
  return 0;
}

SoundId LoadSound(const char* name) {
  if (!name) return 0;
  // A name already loaded returns its existing id without making a second buffer.
  if (SoundId id = FindSound(name)) return id;

  auto* record = new SoundRecord;
  bool loaded = false;
  // Without a context no AL objects are made, loaded stays false and the call ends in the failure
  // path returning 0.
  if (HaveContext()) {
    alGetError();
    alGenBuffers(1, &record->buffer);
    alGenSources(1, &record->source);
    // The error check covers both generations; LoadData runs only when both names were made.
    if (alGetError() == AL_NO_ERROR) loaded = record->LoadData(name);
  }
  // The id is taken before the outcome is known, so a failed load still uses up one id.
  record->id = ++g_idCounter;
  if (loaded) {
    g_sounds.push_front(record);
    g_byId[record->id] = record;
    return record->id;
  }
  char cwd[260] = {};
  if (!::getcwd(cwd, sizeof cwd)) cwd[0] = '\0';
  TracePrintf("Failed to Load \"%s\" \"%s\"\n", cwd, name);
  SayIfOptionalFileMissing(name);
  // The record was never put in g_sounds or g_byId; FreeSound deletes its AL names and the record
  // itself.
  FreeSound(record);
  return 0;
}

void PlaySound(SoundId id) {
  if (IsFastMode()) return;
  SoundRecord* r = FindRecord(id);
  if (!r) return;
  // Rewinding first makes every call start from the beginning, even when the source was already
  // playing or paused.
  alSourceRewind(r->source);
  alSourcePlay(r->source);
  // A running fade stops at its current gain rather than carrying on.
  r->fading = false;
  ++r->plays;
}

void ResumeSound(SoundId id) {
  if (IsFastMode()) return;
  SoundRecord* r = FindRecord(id);
  if (!r) return;
  // No rewind: a paused source continues where it paused, while a stopped one starts from the
  // beginning.
  alSourcePlay(r->source);
  r->fading = false;
}

void StopSound(SoundId id) {
  SoundRecord* r = FindRecord(id);
  if (!r) return;
  alSourceStop(r->source);
  r->fading = false;
}

// Walks every record in g_sounds, including those marked for release, and stops only playing or
// paused sources; fade flags are left as they are.
void StopAllSounds() {
  if (!HaveContext()) return;
  for (SoundRecord* r : g_sounds) {
    ALint state = SourceState(r);
    if (state == AL_PLAYING || state == AL_PAUSED) alSourceStop(r->source);
  }
}

void PauseSound(SoundId id) {
  SoundRecord* r = FindRecord(id);
  if (r) alSourcePause(r->source);
}

bool IsSoundPlaying(SoundId id) {
  SoundRecord* r = FindRecord(id);
  if (!r) return false;
  ALint state = SourceState(r);
  // A paused sound counts as playing here; IsSoundPaused tells the two apart.
  return state == AL_PLAYING || state == AL_PAUSED;
}

bool IsSoundPaused(SoundId id) {
  SoundRecord* r = FindRecord(id);
  return r && SourceState(r) == AL_PAUSED;
}

void SetSoundLooping(SoundId id, bool loop) {
  SoundRecord* r = FindRecord(id);
  if (r) alSourcei(r->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void SetSoundVolume(SoundId id, float gain) {
  SoundRecord* r = FindRecord(id);
  if (!r) return;
  r->volume = gain;
  ApplyGain(r, gain);
}

void SetSoundPitch(SoundId id, float pitch) {
  SoundRecord* r = FindRecord(id);
  if (r) alSourcef(r->source, AL_PITCH, pitch);
}

// Example with a base period of 0.5 and no fade running, FadeSound(id, 1, 0, 1): the next update
// adds 0.5 and sets gain 0.5; later updates come every 0.25 s, giving 0.75 and then, at elapsed
// 1.0, exactly the end gain 1.0.
void FadeSound(SoundId id, float seconds, float from, float to) {
  if (IsFastMode()) return;
  SoundRecord* r = FindRecord(id);
  if (!r) return;
  r->fadeTimer.duration = seconds;
  r->fadeTimer.elapsed = 0.0f;
  r->fadeTimer.paused = false;
  r->fadeEnd = to;
  r->fadeDelta = to - from;
  r->fadeStart = from;
  r->volume = from;
  r->fading = true;
  // Makes UpdateSounds walk the list again.
  g_recordsBusy = true;
  // The start gain applies at once; the first step comes only at the next update.
  ApplyGain(r, from);
}

void ReleaseSound(SoundId id) {
  SoundRecord* r = FindRecord(id);
  if (!r) return;
  TracePrintf("Found - Closing\n");
  alSourceStop(r->source);
  // From here FindRecord no longer finds the id; since the source was just stopped, the next
  // update walk frees the record.
  r->release = 1;
  r->fading = false;
  g_recordsBusy = true;
}

// Steps at most once per period: dt accumulates, and when it reaches the timer duration one walk
// advances fades and frees released records, then the timer restarts.
void UpdateSounds(float dt) {
  if (state.updateTimer.paused) return;
  state.updateTimer.elapsed += dt;
  if (state.updateTimer.elapsed < state.updateTimer.duration) return;
  // Fades advance by the period that ran out, not by the real time passed.
  const float period = state.updateTimer.duration;
  bool anyFade = false;
  bool anyRelease = false;
  // g_recordsBusy is read on each iteration but not changed inside the loop, so it allows either
  // the whole walk or none of it.
  for (auto it = g_sounds.begin(); g_recordsBusy && it != g_sounds.end();) {
    SoundRecord* r = *it;
    if (r->release) {
      // Set even for a record freed just below, so one more walk follows, which then clears
      // g_recordsBusy.
      anyRelease = true;
      // A released record that is still playing waits for a later update; a stopped or paused one
      // is freed now.
      if (SourceState(r) != AL_PLAYING) {
        // The erase comes first so the iterator moves on before the record is deleted; FreeSound's
        // own remove then finds nothing.
        it = g_sounds.erase(it);
        FreeSound(r);
        TracePrintf("\n");
        continue;
      }
    } else if (r->fading) {
      anyFade = true;
      // fadeTimer is advanced by hand here, by the period that ran out.
      r->fadeTimer.elapsed += period;
      if (r->fadeTimer.elapsed >= r->fadeTimer.duration) {
        r->fading = false;
        r->volume = r->fadeEnd;
        ApplyGain(r, r->fadeEnd);
        // A fade to silence also stops the source, so IsSoundPlaying turns false.
        if (r->fadeEnd == 0.0f && HaveContext()) alSourceStop(r->source);
      } else {
        float progress = r->fadeTimer.duration == 0.0f ? 0.0f : r->fadeTimer.elapsed / r->fadeTimer.duration;
        r->volume = r->fadeStart + progress * r->fadeDelta;
        ApplyGain(r, r->volume);
      }
    }
    ++it;
  }
  // A record still releasing or fading keeps the next update walking; one
  // that ended its fade in this walk no longer needs it.
  g_recordsBusy = anyRelease || anyFade;
  // While a fade runs, the next step comes after 0.25 s; otherwise the period given to FWInit
  // returns.
  state.updateTimer.duration = anyFade ? 0.25f : state.basePeriod;
  state.updateTimer.elapsed = 0.0f;
  state.updateTimer.paused = false;
}

void FreeAllSounds() {
  std::list<SoundRecord*> records;
  // The list is moved out first, so FreeSound's remove from g_sounds finds an empty list and the
  // list being walked stays intact.
  records.swap(g_sounds);
  g_byId.clear();
  for (SoundRecord* r : records) {
    ALint state = SourceState(r);
    // Only sounding sources are stopped here; FreeSound stops the source again before deleting it.
    if (HaveContext() && (state == AL_PLAYING || state == AL_PAUSED)) alSourceStop(r->source);
    FreeSound(r);
  }
}

// Frees a record whether or not it is listed: it leaves g_sounds and g_byId, its AL names are
// deleted when a context exists, and the memory is freed; null is ignored.
void FreeSound(SoundRecord* record) {
  if (!record) return;
  g_sounds.remove(record);
  const auto found = g_byId.find(record->id);
  // Erases the map entry only when it points at this very record.
  if (found != g_byId.end() && found->second == record) g_byId.erase(found);
  // Without a context the AL names are not deleted, only the record.
  if (HaveContext()) {
    if (record->source) {
      alSourceStop(record->source);
      alDeleteSources(1, &record->source);
    }
    if (record->buffer) alDeleteBuffers(1, &record->buffer);
  }
  delete record;
}

bool IsSoundOn() { return g_soundOn != 0; }

// Reports 0.25 while a fade is running and the base period otherwise.
float GetSoundUpdatePeriod() { return state.updateTimer.duration; }

float GetSoundVolume(SoundId id) {
  SoundRecord* r = FindRecord(id);
  return r ? r->volume : 0.0f;
}

bool IsSoundFading(SoundId id) {
  SoundRecord* r = FindRecord(id);
  return r && r->fading;
}

// Includes records marked for release until an update frees them.
int GetSoundCount() { return static_cast<int>(g_sounds.size()); }

int GetSoundPlayCount(SoundId id) {
  SoundRecord* r = FindRecord(id);
  return r ? r->plays : 0;
}

bool GetSoundBufferInfo(SoundId id, int* channels, int* bits, int* frequency, int* bytes) {
  SoundRecord* r = FindRecord(id);
  if (!r) return false;
  ALint c = 0, b = 0, f = 0, s = 0;
  // The values come straight from OpenAL: AL_BITS per sample, AL_SIZE in bytes.
  alGetBufferi(r->buffer, AL_CHANNELS, &c);
  alGetBufferi(r->buffer, AL_BITS, &b);
  alGetBufferi(r->buffer, AL_FREQUENCY, &f);
  alGetBufferi(r->buffer, AL_SIZE, &s);
  if (channels) *channels = c;
  if (bits) *bits = b;
  if (frequency) *frequency = f;
  if (bytes) *bytes = s;
  return true;
}

uint32_t GetSoundSource(SoundId id) {
  SoundRecord* r = FindRecord(id);
  return r ? r->source : 0;
}

// Only the update timer, base period and notice flag return to their defaults; records, device and
// id counter remain.
void ResetSoundForTest() { state = {}; }
