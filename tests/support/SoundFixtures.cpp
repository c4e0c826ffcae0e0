/*
 * Builds sound files in memory for the sound tests: PCM and WAVE_FORMAT_EXTENSIBLE WAV files
 * around sine-tone samples, and Ogg Vorbis files through an encoder loaded at run time. Riff wraps
 * a fmt chunk and a data chunk in the RIFF container; MakeWav and MakeExtensibleWav differ only in
 * the fmt chunk they build. WavPutU16 and WavPutU32 overwrite fields in an existing file, unlike
 * the Append helpers, which grow the string.
 */
#include "support/SoundFixtures.h"

#include <dlfcn.h>
#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Little-endian, low byte first.
void AppendU16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
void AppendU32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// RIFF size counts everything after itself: WAVE, both chunk headers, their contents and any pad
// byte.
std::string Riff(const std::string& fmt, const std::string& samples) {
  std::string body = "WAVE";
  body += "fmt ";
  AppendU32(body, static_cast<uint32_t>(fmt.size()));
  body += fmt;
  body += "data";
  AppendU32(body, static_cast<uint32_t>(samples.size()));
  body += samples;
  // An odd data chunk gets one zero pad byte; the data size above stays the unpadded count, so 3
  // sample bytes give size 3 and 4 bytes in the body.
  if (samples.size() & 1) body += '\0';
  std::string out = "RIFF";
  AppendU32(out, static_cast<uint32_t>(body.size()));
  return out + body;
}

}  // namespace

// Writes over existing bytes; at+1 must already be inside the string.
void WavPutU16(std::string& s, size_t at, uint16_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

void WavPutU32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string ToneSamples16(double hz, double seconds, uint32_t rate, uint16_t channels, double amplitude) {
  std::string out;
  // Frames are truncated: 0.01 s at 44100 Hz gives 441 frames, each channel carrying the same
  // sample.
  size_t frames = static_cast<size_t>(seconds * rate);
  for (size_t i = 0; i < frames; ++i) {
    auto v = static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * i / rate)));
    for (uint16_t c = 0; c < channels; ++c) AppendU16(out, static_cast<uint16_t>(v));
  }
  return out;
}

std::string ToneSamples8(double hz, double seconds, uint32_t rate, uint16_t channels) {
  std::string out;
  size_t frames = static_cast<size_t>(seconds * rate);
  for (size_t i = 0; i < frames; ++i) {
    // Unsigned 8-bit samples centred on 128 with peak 100, so values stay within 28..228.
    auto v = static_cast<uint8_t>(128 + std::lround(100.0 * std::sin(2.0 * M_PI * hz * i / rate)));
    for (uint16_t c = 0; c < channels; ++c) out += static_cast<char>(v);
  }
  return out;
}

std::string MakeWav(uint16_t formatTag, uint16_t channels, uint32_t rate, uint16_t bits,
                    const std::string& samples) {
  std::string fmt;
  // Bytes per frame: 2 channels of 16 bits give 4, so the byte rate at 44100 Hz is 176400.
  uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  AppendU16(fmt, formatTag);
  AppendU16(fmt, channels);
  AppendU32(fmt, rate);
  AppendU32(fmt, rate * align);
  AppendU16(fmt, align);
  AppendU16(fmt, bits);
  return Riff(fmt, samples);
}

std::string MakeExtensibleWav(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t subFormat,
                              const std::string& samples) {
  std::string fmt;
  uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  AppendU16(fmt, 0xFFFE);
  AppendU16(fmt, channels);
  AppendU32(fmt, rate);
  AppendU32(fmt, rate * align);
  AppendU16(fmt, align);
  AppendU16(fmt, bits);
  // The extension is 22 bytes: valid bits, channel mask (0x4 for one channel, 0x3 otherwise), then
  // the 16-byte sub-format whose first two bytes come from subFormat and the rest from tail.
  AppendU16(fmt, 22);
  AppendU16(fmt, bits);
  AppendU32(fmt, channels == 1 ? 0x4u : 0x3u);
  AppendU16(fmt, subFormat);
  const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  fmt.append(reinterpret_cast<const char*>(tail), sizeof tail);
  return Riff(fmt, samples);
}

bool MakeOggVorbis(int channels, long rate, double seconds, std::string* out) {
  // Only the encoder set-up lives in libvorbisenc, which the program does not link.
  void* lib = dlopen("libvorbisenc.so.2", RTLD_NOW);
  if (!lib) return false;
  using InitVbr = int (*)(vorbis_info*, long, long, float);
  auto initVbr = reinterpret_cast<InitVbr>(dlsym(lib, "vorbis_encode_init_vbr"));
  if (!initVbr) return false;

  out->clear();
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (initVbr(&vi, channels, rate, 0.4f) != 0) {
    vorbis_info_clear(&vi);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // Every packet goes into one logical stream with serial number 1234.
  ogg_stream_init(&os, 1234);
  ogg_packet header, comment, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  ogg_page page;
  auto writePage = [&]() {
    out->append(reinterpret_cast<const char*>(page.header), page.header_len);
    out->append(reinterpret_cast<const char*>(page.body), page.body_len);
  };
  while (ogg_stream_flush(&os, &page) != 0) writePage();

  long frames = static_cast<long>(seconds * rate);
  long done = 0;
  bool eos = false;
  while (!eos) {
    // Audio goes in at most 1024 frames per pass; once all frames are written, a zero-length write
    // marks the end of input.
    long n = std::min(1024L, frames - done);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (long i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
          buffer[c][i] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * (done + i) / rate));
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    } else {
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (!eos && ogg_stream_pageout(&os, &page) != 0) {
          writePage();
          // The loop ends once the page carrying the end-of-stream flag has been written.
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
  }
  // Encoder state is cleared from stream back to info, after the last page is out.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return true;
}
