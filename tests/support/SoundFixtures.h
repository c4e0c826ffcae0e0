#pragma once
// Sound files made on the spot for the sound tests.
#include <cstdint>
#include <string>

// 16-bit PCM samples of a sine tone (interleaved when stereo).
std::string ToneSamples16(double hz, double seconds, uint32_t rate, uint16_t channels, double amplitude = 0.5);
// 8-bit (unsigned) PCM samples of a sine tone.
std::string ToneSamples8(double hz, double seconds, uint32_t rate, uint16_t channels);

// A RIFF WAVE file with one "fmt " chunk (16 bytes) and one "data" chunk.
std::string MakeWav(uint16_t formatTag, uint16_t channels, uint32_t rate, uint16_t bits,
                    const std::string& samples);
// The same with a 40-byte WAVE_FORMAT_EXTENSIBLE "fmt " chunk; subFormat 1 is PCM, 3 float.
std::string MakeExtensibleWav(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t subFormat,
                              const std::string& samples);

// An Ogg Vorbis file of a sine tone; false when the encoder library is missing.
bool MakeOggVorbis(int channels, long rate, double seconds, std::string* out);

void WavPutU16(std::string& s, size_t at, uint16_t v);
void WavPutU32(std::string& s, size_t at, uint32_t v);
