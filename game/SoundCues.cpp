// Sound cues: parses a cue's option list and starts (once or looping) or
// stops the sound through the sound manager.
#include "game/SoundCues.h"

#include "game/LampShow.h"

namespace {

constexpr int kMaxButtonWords = 19;

// Parse errors ("VOL", "BUT", "ARG") end the parsing; the sound still starts.
void CueError(const char*) {}

SoundId Widen(uint16_t id) { return static_cast<SoundId>(static_cast<int64_t>(static_cast<int16_t>(id))); }

int LinkLevel(int level) { return level < 1 ? 1 : (level > 44 ? 44 : level); }

struct CueOptions {
  bool loop = false;
  int volume = 255;
  int priority = 8;
  bool dual = false;
  int link = 0;  // 0: no lamp-level link
};

CueOptions ParseCue(const int* options, size_t count) {
  CueOptions cue;
  const int* word = options;
  const int* const end = options != nullptr ? options + count : options;
  auto operand = [&](int* value) {
    if (word == end) return false;
    *value = *word++;
    return true;
  };
  while (word != end) {
    const int tag = *word++;
    int value = 0;
    if (tag == kCuePlayOnce || tag == kCueClose) {
      cue.loop = false;
      break;
    }
    if (tag == kCueLoop) {
      cue.loop = true;
      break;
    }
    switch (tag) {
      case kCueButtonListEnd:
      case kCueReport:
      case kCueMute:
        break;
      case kCueButtonList: {
        int words = 0;
        while (word != end && *word != kCueButtonListEnd && words <= kMaxButtonWords) {
          ++word;
          ++words;
        }
        if (words > kMaxButtonWords) {
          CueError("BUT");
          return cue;
        }
        if (word != end) ++word;  // the list's end
        break;
      }
      case kCuePriority:
        if (operand(&value) && value >= 1 && value <= 15) cue.priority = value;
        break;
      case kCueVolume:
        if (!operand(&value)) return cue;
        if (value < 0 || value > 255) {
          CueError("VOL");
          return cue;
        }
        cue.volume = value;
        break;
      case kCueLevelRelative:
        if (operand(&value)) cue.link = LinkLevel(LampDimmer(-1, 0) + value);
        break;
      case kCueLevelAbsolute:
        if (operand(&value)) cue.link = LinkLevel(value);
        break;
      case kCueDualPlay:
      case kCueDualPlay2:
        cue.dual = true;
        break;
      default:
        if (tag >= 0 && tag <= 500) {
          cue.dual = true;  // a time value
          break;
        }
        CueError("ARG");  // 4085, 4088 and anything else
        return cue;
    }
  }
  return cue;
}

}  // namespace

int StartCueSound(SoundId id, int, int, bool loop) {
  PlaySound(id);
  SetSoundLooping(id, loop);
  return 0;
}

void PlaySoundCue(uint16_t id, const int* options, size_t count) {
  const CueOptions cue = ParseCue(options, count);
  const SoundId sound = Widen(id);
  if (cue.dual) {
    // The second start rewinds the same sound: one play results.
    StartCueSound(sound, cue.volume, 15, cue.loop);
    StartCueSound(sound, cue.volume, 1, cue.loop);
  } else {
    StartCueSound(sound, cue.volume, cue.priority, cue.loop);
  }
  if (cue.link != 0) LampDimmer(cue.link, 0);
}

void StopSoundCue(uint16_t id, std::initializer_list<int>) {
  // The dual-play words that may follow change nothing for a stop.
  if (id == kCueAllSounds) {
    StopAllSounds();
  } else {
    StopSound(Widen(id));
  }
}
