/*
 * Renders each clip to QuickTime RLE ARGB bytes through FFmpeg. The size comes from frame 0. An
 * output context writes to the scratch path, and the encoder is set up bit-exact with one key
 * frame per picture. Each Canvas is copied into an ARGB frame, sent to the encoder, and the
 * waiting packets are drained into the muxer. After the flush and the trailer, the scratch file is
 * read back into memory and deleted. Every failure goes through Fail, which ends the process.
 */
#include "tools/datagen/Video.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

namespace datagen {

namespace {

// Prints which step failed and exits with status 1, so a caller never gets a partial clip back.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "datagen: cannot encode a clip: %s\n", what);
  std::exit(1);
}

}  // namespace

std::vector<uint8_t> EncodeClip(int frameCount, int fps, const std::function<Canvas(int)>& frame,
                                const std::string& scratchPath) {
  // Frame 0 is rendered once, both to fix the width and height and as the first picture, so the
  // loop does not render it again.
  const Canvas first = frame(0);
  const int w = first.width(), h = first.height();
  AVFormatContext* oc = nullptr;
  if (avformat_alloc_output_context2(&oc, nullptr, "mov", scratchPath.c_str()) < 0) Fail("mov");
  // Bit-exact output: no encoder name or time stamps in the file.
  oc->flags |= AVFMT_FLAG_BITEXACT;
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_QTRLE);
  if (!codec) Fail("no QuickTime RLE encoder");
  AVStream* stream = avformat_new_stream(oc, nullptr);
  AVCodecContext* c = avcodec_alloc_context3(codec);
  if (!stream || !c) Fail("out of memory");
  c->width = w;
  c->height = h;
  c->pix_fmt = AV_PIX_FMT_ARGB;
  // With a time base of 1/fps each pts counts one frame: at 25 fps, pts 10 is 0.4 s.
  c->time_base = AVRational{1, fps};
  c->framerate = AVRational{fps, 1};
  c->flags |= AV_CODEC_FLAG_BITEXACT;
  c->gop_size = 1;
  // This flag has to be set before avcodec_open2, and only when the container asks for global
  // headers.
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(c, codec, nullptr) < 0) Fail("encoder");
  if (avcodec_parameters_from_context(stream->codecpar, c) < 0) Fail("parameters");
  stream->time_base = c->time_base;
  stream->avg_frame_rate = AVRational{fps, 1};
  if (avio_open(&oc->pb, scratchPath.c_str(), AVIO_FLAG_WRITE) < 0) Fail("scratch file");
  if (avformat_write_header(oc, nullptr) < 0) Fail("header");

  AVPacket* packet = av_packet_alloc();
  AVFrame* picture = av_frame_alloc();
  picture->format = AV_PIX_FMT_ARGB;
  picture->width = w;
  picture->height = h;
  if (av_frame_get_buffer(picture, 0) < 0) Fail("frame");
  // Moves each ready packet's times from the codec's time base to the stream's, which write_header
  // may have changed, and stops once the encoder has nothing more.
  auto drain = [&] {
    while (avcodec_receive_packet(c, packet) == 0) {
      av_packet_rescale_ts(packet, c->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(oc, packet) < 0) Fail("write");
    }
  };
  for (int i = 0; i < frameCount; ++i) {
    const Canvas image = i == 0 ? first : frame(i);
    if (av_frame_make_writable(picture) < 0) Fail("frame");
    for (int y = 0; y < h; ++y) {
      // Rows are found through linesize, which can be wider than w * 4 because of padding.
      uint8_t* row = picture->data[0] + static_cast<size_t>(y) * picture->linesize[0];
      for (int x = 0; x < w; ++x) {
        const Colour p = image.At(x, y);
        row[x * 4 + 0] = p.a;
        row[x * 4 + 1] = p.r;
        row[x * 4 + 2] = p.g;
        row[x * 4 + 3] = p.b;
      }
    }
    picture->pts = i;
    if (avcodec_send_frame(c, picture) < 0) Fail("encode");
    drain();
  }
  // A null frame puts the encoder into flush mode, so the last drain collects any packets it still
  // holds.
  avcodec_send_frame(c, nullptr);
  drain();
  if (av_write_trailer(oc) < 0) Fail("trailer");
  // The output is closed before the file is read back, so every written byte is in it.
  avio_closep(&oc->pb);
  av_frame_free(&picture);
  av_packet_free(&packet);
  avcodec_free_context(&c);
  avformat_free_context(oc);

  std::ifstream in(scratchPath, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::remove(scratchPath.c_str());
  if (bytes.empty()) Fail("empty file");
  return bytes;
}

}  // namespace datagen
