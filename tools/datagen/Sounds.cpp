/*
 * Synthesises a short mono sound for a game path. The recipe is chosen from the file name, and
 * every random choice is seeded by a hash of the full path, so a path always yields the same
 * samples. Track mixes float samples at time offsets from a few generators (glided tones, bells,
 * filtered noise, swept noise, a formant buzz) into a buffer that grows as needed, and Finish
 * peak-normalises it into 16-bit samples. Small recipes such as Tune, Fanfare, Punch and Coin
 * combine those generators, and SynthesizeSound tests the lower-cased file stem against a chain of
 * keyword branches, where the first match wins.
 */
#include "tools/datagen/Sounds.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace datagen {

namespace {

constexpr double kTau = 6.283185307179586;

// A sound being built: float samples mixed at offsets.
class Track {
 public:
  // The seed is or-ed with 1 so the xorshift state is never zero, since a zero state would stay
  // zero forever.
  Track(int rate, uint32_t seed) : rate_(rate), noise_(seed | 1u) {}

  int rate() const { return rate_; }
  double Length() const { return static_cast<double>(samples_.size()) / rate_; }

  // A tone: wave 0 sine, 1 square, 2 saw, 3 triangle; frequency glides from
  // f0 to f1; attack and an exponential decay (decay 0: held, then released).
  void Tone(double at, double duration, double f0, double f1, double gain, int wave = 0,
            double decay = 0.0, double attack = 0.005) {
    // Start and length in samples truncate the times given in seconds.
    const int start = static_cast<int>(at * rate_);
    const int count = static_cast<int>(duration * rate_);
    Reserve(start + count);
    double phase = 0.0;
    for (int i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) / rate_;
      // The frequency moves linearly from f0 to f1 over the tone. Advancing the phase sample by
      // sample, rather than computing t * f, keeps the glide free of jumps.
      const double f = f0 + (f1 - f0) * (static_cast<double>(i) / count);
      phase += f / rate_;
      phase -= std::floor(phase);
      double v = 0.0;
      switch (wave) {
        // Square is ±0.6, saw ±0.7 and triangle ±1, roughly balancing their loudness against the
        // sine.
        case 1: v = phase < 0.5 ? 0.6 : -0.6; break;
        case 2: v = (2.0 * phase - 1.0) * 0.7; break;
        case 3: v = (phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase); break;
        default: v = std::sin(kTau * phase); break;
      }
      // Adds to what is already there, so overlapping calls mix.
      samples_[start + i] += static_cast<float>(v * gain * Envelope(t, duration, attack, decay));
    }
  }

  // A bell: inharmonic partials, each decaying.
  void Bell(double at, double f, double gain, double length = 1.2) {
    // Each higher partial decays faster (rates 3.0 to 9.0 per second). Dividing by 2.4, close to
    // the sum of the partial gains (2.42), keeps the total near gain.
    const double ratios[5] = {1.0, 2.0, 2.76, 5.4, 8.93};
    const double gains[5] = {1.0, 0.6, 0.45, 0.25, 0.12};
    for (int k = 0; k < 5; ++k) {
      Tone(at, length, f * ratios[k], f * ratios[k], gain * gains[k] / 2.4, 0, 3.0 + k * 1.5, 0.002);
    }
  }

  // Noise through a one-pole low-pass (cutoff 0..1 of the band), with a decay.
  void Noise(double at, double duration, double gain, double cutoff, double decay,
             double attack = 0.002) {
    const int start = static_cast<int>(at * rate_);
    const int count = static_cast<int>(duration * rate_);
    Reserve(start + count);
    double low = 0.0;
    for (int i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) / rate_;
      const double white = NextNoise();
      // One-pole low-pass: low moves a fraction cutoff of the way toward each new white sample, so
      // 1 passes plain noise and small values leave a rumble.
      low += cutoff * (white - low);
      samples_[start + i] += static_cast<float>(low * gain * Envelope(t, duration, attack, decay));
    }
  }

  // Noise whose band sweeps from c0 to c1 (a swish).
  void Sweep(double at, double duration, double gain, double c0, double c1) {
    const int start = static_cast<int>(at * rate_);
    const int count = static_cast<int>(duration * rate_);
    Reserve(start + count);
    double low = 0.0, lower = 0.0;
    for (int i = 0; i < count; ++i) {
      // x runs from 0 to 1 across the sound and carries the cutoff from c0 to c1.
      const double x = static_cast<double>(i) / count;
      const double c = c0 + (c1 - c0) * x;
      low += c * (NextNoise() - low);
      // The two cascaded low-passes differ by a band of the noise. The sine of x times π fades
      // that band in and out, zero at both ends, and the factor 3 makes up for the narrow band's
      // low level.
      lower += c * (low - lower);
      samples_[start + i] += static_cast<float>((low - lower) * gain * 3.0 * std::sin(x * kTau / 2));
    }
  }

  // A vowel-like buzz: a glottal saw through two resonances, per syllable.
  void Voice(double at, double duration, double pitch, double f1, double f2, double gain) {
    const int start = static_cast<int>(at * rate_);
    const int count = static_cast<int>(duration * rate_);
    Reserve(start + count);
    double phase = 0.0;
    double y1a = 0, y1b = 0, y2a = 0, y2b = 0;
    auto resonator = [&](double f, double bw, double& ya, double& yb, double x) {
      // A two-pole resonator: its pole radius r comes from the bandwidth and its angle from the
      // centre frequency. The (1 - r) factor scales the input down as the peak narrows.
      const double r = std::exp(-kTau * bw / rate_);
      const double c = 2.0 * r * std::cos(kTau * f / rate_);
      const double y = (1.0 - r) * x + c * ya - r * r * yb;
      yb = ya;
      ya = y;
      return y;
    };
    for (int i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) / rate_;
      // The pitch rises by up to 15% mid-syllable and falls back by its end.
      const double p = pitch * (1.0 + 0.15 * std::sin(kTau * t / duration / 2));
      phase += p / rate_;
      phase -= std::floor(phase);
      // A saw wave stands in for the glottal pulse, with a little noise for breath.
      const double source = (2.0 * phase - 1.0) + 0.1 * NextNoise();
      // The first resonance (bandwidth 90 Hz) and a weaker second one (120 Hz, weight 0.6) shape
      // the vowel.
      const double v = resonator(f1, 90, y1a, y1b, source) + 0.6 * resonator(f2, 120, y2a, y2b, source);
      samples_[start + i] += static_cast<float>(v * gain * 3.0 * Envelope(t, duration, 0.02, 0.0));
    }
  }

  // The samples, peak-normalised to the given level.
  std::vector<int16_t> Finish(double level = 0.7) {
    // Scales so the loudest sample lands at level: at 0.7 the peak becomes about 22937. A silent
    // buffer (peak 0) gives all zeros and an empty one an empty vector; the clamp holds each value
    // inside the 16-bit range.
    float peak = 0.0f;
    for (float s : samples_) peak = std::max(peak, std::fabs(s));
    const double scale = peak > 0.0f ? level / peak : 0.0;
    std::vector<int16_t> out(samples_.size());
    for (size_t i = 0; i < samples_.size(); ++i) {
      out[i] = static_cast<int16_t>(std::lround(std::clamp(samples_[i] * scale, -1.0, 1.0) * 32767.0));
    }
    return out;
  }

 private:
  // A linear rise over attack seconds, an optional exponential fall exp(-decay * t), then a linear
  // fade to zero over the last min(20 ms, duration / 4). A 0.04-second tone fades over its last
  // 0.01 s.
  static double Envelope(double t, double duration, double attack, double decay) {
    double e = t < attack ? t / attack : 1.0;
    if (decay > 0.0) {
      e *= std::exp(-decay * t);
    }
    const double release = std::min(0.02, duration / 4);
    if (duration - t < release) e *= (duration - t) / release;
    return e;
  }
  // A 32-bit xorshift step. The low 16 bits map onto about -1..1: 0 gives -1 and 65535 gives just
  // over 1.
  double NextNoise() {
    noise_ ^= noise_ << 13;
    noise_ ^= noise_ >> 17;
    noise_ ^= noise_ << 5;
    return (noise_ & 0xFFFF) / 32767.5 - 1.0;
  }
  // Grows the buffer and never shrinks it, so mixing into earlier times keeps later sound; new
  // samples start at zero.
  void Reserve(int n) {
    if (static_cast<int>(samples_.size()) < n) samples_.resize(static_cast<size_t>(n), 0.0f);
  }

  int rate_;
  uint32_t noise_;
  std::vector<float> samples_;
};

// Equal temperament from A4: 12 gives 880 Hz and -9 gives about 261.6 Hz.
double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// 32-bit FNV-1a over the path's bytes, so paths differing only in case ("Cheat" and "cheat") get
// different seeds.
uint32_t Hash(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// A short tune: melody over a bass line, in whole bars so that it loops.
void Tune(Track& t, uint32_t seed, int bars, double beat, int wave) {
  static const int kScale[7] = {0, 2, 4, 5, 7, 9, 11};
  static const int kChords[4] = {0, 5, 3, 4};  // I vi IV V as scale degrees
  const int root = -9 + static_cast<int>(seed % 5);
  int degree = 0;
  uint32_t r = seed;
  for (int bar = 0; bar < bars; ++bar) {
    const int chord = kChords[(bar + (seed >> 3)) % 4];
    const double barStart = bar * 4 * beat;
    // Bass on each beat.
    for (int b = 0; b < 4; ++b) {
      // Each chord's root plays an octave below the key, with the fifth on beats 2 and 4; kScale
      // turns the chord's scale degree into semitones.
      const int bassNote = root - 12 + kScale[chord % 7] + (b % 2 ? 7 : 0);
      t.Tone(barStart + b * beat, beat * 0.9, Note(bassNote), Note(bassNote), 0.35, 3, 2.0);
    }
    // Melody in eighths, walking the scale around the chord.
    for (int e = 0; e < 8; ++e) {
      // A linear congruential step that moves the melody by -2..2 scale degrees within -3..9.
      r = r * 1103515245u + 12345u;
      const int step = static_cast<int>((r >> 16) % 5) - 2;
      degree = std::clamp(degree + step, -3, 9);
      // A rest still keeps the degree's move, so the line continues after it.
      if ((r >> 8) % 7 == 0) continue;  // a rest now and then
      // d stays in 0..6 even for negative degrees, so the octave term divides exactly: degree -3
      // gives d = 4 and octave -1, which is 5 semitones below root + 12.
      const int d = ((degree % 7) + 7) % 7;
      const int note = root + 12 + kScale[d] + 12 * ((degree - d) / 7);
      t.Tone(barStart + e * beat / 2, beat * 0.45, Note(note), Note(note), 0.3, wave, 3.0);
    }
    // Off-beat hats.
    for (int b = 0; b < 4; ++b) t.Noise(barStart + b * beat + beat / 2, 0.05, 0.15, 0.9, 40.0);
  }
}

void Fanfare(Track& t, int root, double step, int wave) {
  const int notes[5] = {0, 4, 7, 12, 16};
  // Root, major third, fifth and octave, each sounding slightly past the next one's start.
  for (int i = 0; i < 4; ++i) t.Tone(i * step, step * 1.1, Note(root + notes[i]), Note(root + notes[i]), 0.4, wave, 1.5);
  // The top note (16 semitones, an octave and a third) is held four steps over the fifth.
  t.Tone(4 * step, step * 4, Note(root + notes[4]), Note(root + notes[4]), 0.45, wave, 0.8);
  t.Tone(4 * step, step * 4, Note(root + notes[2]), Note(root + notes[2]), 0.3, wave, 0.8);
}

void Punch(Track& t, double at, double pitch) {
  // A pitch drop from 1.8x to 0.6x with a fast decay, plus a short dark noise burst, gives the
  // thud.
  t.Tone(at, 0.25, pitch * 1.8, pitch * 0.6, 0.9, 0, 14.0, 0.001);
  t.Noise(at, 0.12, 0.8, 0.35, 30.0, 0.001);
}

void Coin(Track& t, double at, double f) {
  t.Tone(at, 0.5, f, f, 0.4, 0, 6.0, 0.001);
  // A second ring about five semitones higher, 70 ms later.
  t.Tone(at + 0.07, 0.6, f * 1.335, f * 1.335, 0.4, 0, 5.0, 0.001);
}

void Sad(Track& t, int root) {
  const int notes[4] = {0, -1, -2, -4};
  for (int i = 0; i < 4; ++i) {
    const double len = i == 3 ? 0.7 : 0.25;
    // A descent of 0, -1, -2 and -4 semitones; the last note is long and sags 3%.
    t.Tone(i * 0.27, len, Note(root + notes[i]), Note(root + notes[i]) * (i == 3 ? 0.97 : 1.0), 0.5, 2,
           i == 3 ? 1.5 : 2.0);
  }
}

void Whirr(Track& t, double duration, double f0, double f1) {
  // A held rising saw with a quieter square a fifth above and a little noise.
  t.Tone(0, duration, f0, f1, 0.35, 2, 0.0, 0.02);
  t.Tone(0, duration, f0 * 1.5, f1 * 1.5, 0.15, 1, 0.0, 0.02);
  t.Noise(0, duration, 0.1, 0.2, 0.0, 0.02);
}

void Vocal(Track& t, const std::string& words, uint32_t seed) {
  // One syllable per capital letter of the name (its words), vowels varied.
  int syllables = 0;
  // Counts capitals in the stem: "HandsOffMeBooty" gives 4 syllables and "GameOver" 2; the clamp
  // keeps the count between 2 and 7.
  for (char c : words) syllables += std::isupper(static_cast<unsigned char>(c)) ? 1 : 0;
  syllables = std::clamp(syllables, 2, 7);
  static const double kVowels[5][2] = {{730, 1090}, {530, 1840}, {270, 2290}, {570, 840}, {440, 1020}};
  // The seed sets a pitch of 110 to 169 Hz, each vowel and each length (0.16 to 0.28 s); i % 3
  // shifts the pitch by -5%, 0 or +5%.
  const double pitch = 110.0 + (seed % 60);
  double at = 0.0;
  for (int i = 0; i < syllables; ++i) {
    const double* v = kVowels[(seed >> (i * 3)) % 5];
    const double len = 0.16 + ((seed >> (i * 2)) % 4) * 0.04;
    t.Voice(at, len, pitch * (1.0 + 0.05 * ((i % 3) - 1)), v[0], v[1], 0.5);
    t.Noise(at, 0.03, 0.2, 0.8, 60.0);  // a consonant
    at += len + 0.03;
  }
}

}  // namespace

std::vector<int16_t> SynthesizeSound(const std::string& gamePath, int sampleRate) {
  std::string name = gamePath;
  // The stem is the text after the last slash of either kind; rfind finding no dot leaves the stem
  // whole.
  const size_t slash = name.find_last_of("\\/");
  // The whole path is checked, so any path containing "Vocals" is voiced.
  const bool vocal = Has(gamePath, "Vocals");
  std::string stem = slash == std::string::npos ? name : name.substr(slash + 1);
  const std::string words = stem.substr(0, stem.rfind('.'));
  std::string key = words;
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
  const uint32_t seed = Hash(gamePath);
  Track t(sampleRate, seed);
  // 0..4 from the path's hash, so "ReelWin" and "reelwin" share a recipe but differ in pitch.
  const int pitchShift = static_cast<int>(seed % 5);

  if (vocal) {
    Vocal(t, words, seed);
  } else if (key.size() == 4 && key[0] == 't' && key[1] == 'r') {
    // Trail steps TR01..TR08 climb in pitch.
    const int n = std::atoi(key.c_str() + 2);
    // tr03 glides from Note(6), about 622 Hz, up an octave to about 1245 Hz, with a bell on the
    // top note.
    t.Tone(0, 0.18, Note(2 * n), Note(2 * n + 12), 0.5, 3, 8.0);
    t.Bell(0.05, Note(2 * n + 12), 0.4, 0.5);
  } else if (key == "jackpot") {
    Fanfare(t, 3, 0.18, 2);
    Fanfare(t, 8, 0.14, 1);
    for (int i = 0; i < 10; ++i) Coin(t, 1.5 + i * 0.13, 1800 + 90 * (i % 4));
  } else if (Has(key, "bell")) {
    // "bell01" rings at 660 Hz, any other key containing "bell" at 880 Hz.
    t.Bell(0, key == "bell01" ? 660 : 880, 0.8);
    t.Bell(0.5, key == "bell01" ? 660 : 880, 0.6);
  } else if (key == "cymbal") {
    t.Noise(0, 1.6, 0.8, 0.95, 2.5);
    t.Tone(0, 1.2, 3300, 3200, 0.1, 0, 3.0);
  } else if (key == "dicedrumroll") {
    for (int i = 0; i < 30; ++i) t.Noise(i * 0.05, 0.06, 0.4 + 0.02 * i, 0.7, 40.0);
    Punch(t, 1.5, 120);
  } else if (Has(key, "explo") || Has(key, "bang")) {
    t.Noise(0, 1.2, 1.0, 0.08, 3.0, 0.001);
    t.Tone(0, 0.6, 90, 30, 0.8, 0, 5.0, 0.001);
  } else if (Has(key, "punch") || key == "cardthud" || key == "cutlass" || key == "fall01") {
    Punch(t, 0, 140 + 10.0 * pitchShift);
    if (key == "doublepunch") Punch(t, 0.18, 170);
    if (key == "cutlass") t.Sweep(0, 0.3, 0.6, 0.9, 0.3);
    if (key == "fall01") t.Tone(0.1, 0.6, 300, 60, 0.5, 2, 2.0);
  } else if (Has(key, "swish") || key == "zoom" || key == "saffrorunarrow") {
    t.Sweep(0, 0.45, 0.9, 0.05, 0.8);
  } else if (key == "reelstop" || key == "stoppa" || key == "stopreels" || key == "skillstopstop" ||
             key == "stop" || key == "contyn") {
    t.Tone(0, 0.12, 220 + 20.0 * pitchShift, 90, 0.7, 0, 20.0, 0.001);
    t.Noise(0, 0.04, 0.5, 0.5, 60.0, 0.001);
  } else if (Has(key, "step") || key == "brdmove" || key == "potadd" || key == "countup") {
    const double f = 600 + 80.0 * pitchShift;
    t.Tone(0, 0.09, f, f * 1.2, 0.5, 3, 18.0);
  } else if (key == "button" || key == "guncock") {
    t.Noise(0, 0.03, 0.8, 0.9, 80.0, 0.001);
    t.Tone(0, 0.04, 1500, 1200, 0.4, 1, 60.0, 0.001);
    if (key == "guncock") {
      t.Noise(0.15, 0.05, 0.9, 0.6, 60.0, 0.001);
      t.Tone(0.15, 0.06, 900, 700, 0.4, 1, 50.0, 0.001);
    }
  } else if (key == "holda" || key == "holdb" || key == "holdc") {
    // key[4] is 'a', 'b' or 'c', giving 600, 720 or 840 Hz.
    const double f = 600 + 120.0 * (key[4] - 'a');
    t.Tone(0, 0.12, f, f, 0.5, 3, 12.0);
    t.Tone(0.06, 0.12, f * 1.5, f * 1.5, 0.4, 3, 12.0);
  } else if (key == "cancel") {
    t.Tone(0, 0.12, 700, 700, 0.5, 3, 10.0);
    t.Tone(0.12, 0.2, 470, 470, 0.5, 3, 8.0);
  } else if (key == "cheat" || key == "burp1") {
    t.Tone(0, 0.35, key == "burp1" ? 90 : 130, key == "burp1" ? 70 : 120, 0.6, 1, 3.0);
  } else if (Has(key, "-offer") || key == "hilo2") {
    // Played as loops: a tune in whole bars joins up cleanly.
    Tune(t, seed, 4, 0.2 + 0.02 * (seed % 4), static_cast<int>(seed % 3));
  } else if (Has(key, "offer") || Has(key, "intro") || Has(key, "entrance") || key == "bonann" ||
             key == "streakint" || key == "supseries" || key == "spintowin" || key == "increaserisk" ||
             key == "startgame" || key == "greatshot" || key == "theybetreasrethere") {
    Fanfare(t, pitchShift - 2, key == "startgame" ? 0.07 : 0.11, static_cast<int>(seed % 3));
  } else if (Has(key, "music") || Has(key, "loop") || key == "bosunby" || key == "featureboard" ||
             Has(key, "bonus0") || key == "pickaboxerfeature" || key == "mystery") {
    Tune(t, seed, 4, 0.2 + 0.02 * (seed % 4), static_cast<int>(seed % 3));
  } else if (Has(key, "lose") || Has(key, "lost") || Has(key, "stung") || Has(key, "hesout") ||
             Has(key, "hesdown") || key == "finestart") {
    Sad(t, pitchShift - 5);
  } else if ((Has(key, "spin") || Has(key, "hilo") || key == "gamble" || key == "exchange") &&
             !Has(key, "win")) {
    Whirr(t, 0.8, 200 + 40.0 * pitchShift, 600 + 60.0 * pitchShift);
  } else if (Has(key, "parrot")) {
    for (int i = 0; i < 3; ++i) t.Tone(i * 0.11, 0.09, 2200, 1400, 0.5, 2, 10.0);
  } else if (Has(key, "win") || Has(key, "won") || Has(key, "add") || Has(key, "coin") || Has(key, "kerching") ||
             Has(key, "collect") || Has(key, "correct") || Has(key, "ok") || Has(key, "flash") ||
             Has(key, "life") || Has(key, "chest") || Has(key, "held") || Has(key, "skill")) {
    const double f = 1200 + 100.0 * pitchShift;
    Coin(t, 0, f);
    if (Has(key, "flash") || Has(key, "win")) Coin(t, 0.15, f * 1.26);
  } else {
    // Anything unmatched gets a rising two-note triangle blip.
    t.Tone(0, 0.15, 500 + 50.0 * pitchShift, 500 + 50.0 * pitchShift, 0.5, 3, 8.0);
    t.Tone(0.15, 0.2, 750 + 50.0 * pitchShift, 750 + 50.0 * pitchShift, 0.5, 3, 8.0);
  }
  return t.Finish();
}

}  // namespace datagen
