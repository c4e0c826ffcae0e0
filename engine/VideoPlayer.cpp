// Video clips: the FFmpeg decoder that turns each picture into a texture
// upload, and the player's timing.
#include "engine/VideoPlayer.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "platform/HostPath.h"

// ---- VideoDecoder ----------------------------------------------------------

VideoDecoder* VideoDecoder::Open(const char* path, int targetPixelFormat) {
  // Every failure after the decoder is created goes through Free, which also accepts a partly
  // built decoder.
  if (!path) return nullptr;
  const std::string hostPath = platform::HostPath(path);
  if (RefuseIfNotRegular(hostPath)) return nullptr;
  VideoDecoder* d = new VideoDecoder;
  d->targetFormat = targetPixelFormat;
  if (avformat_open_input(&d->format, hostPath.c_str(), nullptr, nullptr) < 0) {
    // On failure avformat_open_input frees the context itself; clearing the pointer keeps Free
    // from closing it again.
    d->format = nullptr;
    Free(d);
    return nullptr;
  }
  if (avformat_find_stream_info(d->format, nullptr) < 0) {
    Free(d);
    return nullptr;
  }
  // The first video stream in file order is used; all others are skipped while reading.
  for (unsigned i = 0; i < d->format->nb_streams; ++i) {
    const AVCodecParameters* par = d->format->streams[i]->codecpar;
    if (par && par->codec_type == AVMEDIA_TYPE_VIDEO) {
      d->streamIndex = static_cast<int>(i);
      break;
    }
  }
  if (d->streamIndex < 0) {
    Free(d);
    return nullptr;
  }
  AVStream* stream = d->format->streams[d->streamIndex];
  const AVRational rate = stream->r_frame_rate;
  // A zero denominator gives 0 fps, which FFMPegPlayer::Open turns into 1; for example 30000/1001
  // gives about 29.97.
  d->fps = rate.den != 0 ? static_cast<double>(rate.num) / rate.den : 0.0;

  d->codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!d->codec) {
    Free(d);
    return nullptr;
  }
  d->codecContext = avcodec_alloc_context3(d->codec);
  if (!d->codecContext) {
    Free(d);
    return nullptr;
  }
  if (avcodec_parameters_to_context(d->codecContext, stream->codecpar) < 0) {
    std::fputs("Couldn't copy codec context", stderr);
    Free(d);
    return nullptr;
  }
  if (avcodec_open2(d->codecContext, d->codec, nullptr) < 0) {
    Free(d);
    return nullptr;
  }
  const int w = d->codecContext->width;
  const int h = d->codecContext->height;
  d->frame = av_frame_alloc();
  d->converted = av_frame_alloc();
  d->packet = av_packet_alloc();
  // A zero or negative size is refused, since the conversion buffer is sized from it.
  if (!d->frame || !d->converted || !d->packet || w <= 0 || h <= 0) {
    Free(d);
    return nullptr;
  }
  const AVPixelFormat target = static_cast<AVPixelFormat>(targetPixelFormat);
  // An alignment of 1 packs rows tightly; for example BGR24 at 640x480 needs 921600 bytes. This
  // matches the unpack alignment the player sets before uploading.
  d->bufferSize = av_image_get_buffer_size(target, w, h, 1);
  if (d->bufferSize <= 0) {
    Free(d);
    return nullptr;
  }
  d->buffer = static_cast<uint8_t*>(av_malloc(d->bufferSize));
  if (!d->buffer ||
      av_image_fill_arrays(d->converted->data, d->converted->linesize, d->buffer, target, w, h, 1) < 0) {
    Free(d);
    return nullptr;
  }
  // Both sides are the same size; this context only converts the decoder's pixel format to the
  // target.
  d->scaler = sws_getContext(w, h, d->codecContext->pix_fmt, w, h, target, SWS_FAST_BILINEAR,
                             nullptr, nullptr, nullptr);
  if (!d->scaler) {
    Free(d);
    return nullptr;
  }
  AVRational& base = d->codecContext->time_base;
  // For example a time base of 1000/1 becomes 1000/1000.
  if (base.den == 1 && base.num >= 1000) base.den = 1000;
  return d;
}

int VideoDecoder::Width() const { return codecContext ? codecContext->width : 0; }
int VideoDecoder::Height() const { return codecContext ? codecContext->height : 0; }

// The returned pointer is the decoder's own buffer, overwritten by the next call and freed by
// Free. Each picture is converted into it at the opened size.
uint8_t* VideoDecoder::NextFrame(VideoDecoder* d) {
  if (!d || !d->codecContext) return nullptr;
  for (;;) {
    int result = avcodec_receive_frame(d->codecContext, d->frame);
    if (result == 0) {
      const int w = d->codecContext->width;
      const int h = d->codecContext->height;
      // A picture whose size or format differs from the opened one is
      // converted to the opened size, so the buffer is never overrun.
      if (d->frame->width != w || d->frame->height != h) {
        // Only the input side changes; the output stays the opened size and target format, so the
        // buffer size still holds.
        d->scaler = sws_getCachedContext(d->scaler, d->frame->width, d->frame->height,
                                         static_cast<AVPixelFormat>(d->frame->format), w, h,
                                         static_cast<AVPixelFormat>(d->targetFormat),
                                         SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
      } else if (d->frame->format != d->codecContext->pix_fmt) {
        d->scaler = sws_getCachedContext(d->scaler, w, h, static_cast<AVPixelFormat>(d->frame->format),
                                         w, h, static_cast<AVPixelFormat>(d->targetFormat),
                                         SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
      }
      if (!d->scaler) {
        av_frame_unref(d->frame);
        return nullptr;
      }
      sws_scale(d->scaler, d->frame->data, d->frame->linesize, 0, d->frame->height,
                d->converted->data, d->converted->linesize);
      // The frame is released so the next avcodec_receive_frame can reuse it.
      av_frame_unref(d->frame);
      return d->buffer;
    }
    // The end of the stream, or a decoding error: the clip ends.
    if (result != AVERROR(EAGAIN)) return nullptr;

    // The decoder wants input: read until a packet of the video stream is sent.
    for (;;) {
      result = av_read_frame(d->format, d->packet);
      d->lastRead = result;
      if (result < 0) {
        // A read that fails after the end was already sent means nothing more will come.
        if (d->draining) return nullptr;
        // Hand the decoder the end of the input so it gives out the pictures
        // it still holds.
        avcodec_send_packet(d->codecContext, nullptr);
        d->draining = true;
        break;
      }
      const bool video = d->packet->stream_index == d->streamIndex;
      // Packets of other streams are released without being sent.
      const int sent = video ? avcodec_send_packet(d->codecContext, d->packet) : 0;
      av_packet_unref(d->packet);
      if (!video) continue;
      // EAGAIN from sending also goes back to receiving, where the decoder gives out a picture
      // before taking more input.
      if (sent < 0 && sent != AVERROR(EAGAIN)) return nullptr;
      break;
    }
  }
}

void VideoDecoder::Rewind(VideoDecoder* d) {
  if (!d || !d->format || d->streamIndex < 0) return;
  // The byte position is reset first, then the stream is seeked to timestamp 0.
  if (d->format->pb) avio_seek(d->format->pb, 0, SEEK_SET);
  const int64_t duration = d->format->streams[d->streamIndex]->duration;
  // An unknown duration must not make the seek fail (a looping clip would
  // never start again).
  const int64_t maxTs = duration != AV_NOPTS_VALUE && duration > 0 ? duration : INT64_MAX;
  // Only timestamp 0 is wanted, anywhere in the range up to maxTs.
  avformat_seek_file(d->format, d->streamIndex, 0, 0, maxTs, 0);
  // A decoder that was handed the end of the input takes no more packets until
  // it is flushed.
  if (d->draining) {
    avcodec_flush_buffers(d->codecContext);
    d->draining = false;
  }
  d->lastRead = 0;
}

void VideoDecoder::Free(VideoDecoder* d) {
  if (!d) return;
  // The FFmpeg free functions used here accept null members; only the format context is checked
  // before closing.
  av_free(d->buffer);
  av_frame_free(&d->frame);
  av_frame_free(&d->converted);
  sws_freeContext(d->scaler);
  avcodec_free_context(&d->codecContext);
  av_packet_free(&d->packet);
  if (d->format) avformat_close_input(&d->format);
  delete d;
}

// ---- VideoPlayer -------------------------------------------------------------

VideoPlayer::VideoPlayer() {
  // Frame time stays 0 until FFMPegPlayer::Open sets it. The qualified call avoids a virtual call
  // from inside the constructor.
  frameTimer.duration = 0.0f;
  frameTimer.unskippable = true;
  VideoPlayer::UseAlpha(false);
}

VideoPlayer::~VideoPlayer() = default;

// Only drawing and playback settings are cleared; the texture and any decoder stay open.
bool VideoPlayer::Reset() {
  playing = 0;
  loop = 0;
  alpha = 1.0f;
  scaleX = 1.0f;
  scaleY = 1.0f;
  currentFrame = 0;
  lastFrame = -1;
  x = 0;
  y = 0;
  forcedWidth = 0;
  forcedHeight = 0;
  mirror = 0;
  UseAlpha(false);
  return true;
}

int VideoPlayer::Open(const char*) {
  // The path is ignored; this only makes sure a texture name exists and always returns 0.
  if (!texture) {
    GLuint name = 0;
    glGenTextures(1, &name);
    texture = name;
  }
  return 0;
}

void VideoPlayer::Close() {
  if (texture) {
    GLuint name = texture;
    glDeleteTextures(1, &name);
    texture = 0;
  }
}

void VideoPlayer::Update(float) {}
void VideoPlayer::DrawAt(int, int) {}
void VideoPlayer::Draw() {}

// Frame counters and the timer restart, but no decoder is seeked here.
void VideoPlayer::Play(bool loopOn) {
  frameTimer.Restart();
  currentFrame = 0;
  lastFrame = -1;
  playing = 1;
  loop = loopOn;
}

void VideoPlayer::Start() { playing = 1; }
void VideoPlayer::Stop() { playing = 0; }
void VideoPlayer::SetLoop(bool on) { loop = on; }
bool VideoPlayer::IsPlaying() { return playing != 0; }
void VideoPlayer::Restart() {}

void VideoPlayer::SetPositionF(float px, float py) {
  x = static_cast<int>(px);
  y = static_cast<int>(py);
}

void VideoPlayer::SetPosition(int px, int py) {
  x = px;
  y = py;
}

void VideoPlayer::UseAlpha(bool on) {
  useAlpha = on;
  // RGB versus RGBA storage with BGR or BGRA source bytes, matching the BGR24 or BGRA pictures
  // FFMPegPlayer asks the decoder for.
  textureFormat = on ? GL_RGBA : GL_RGB;
  sourceFormat = on ? GL_BGRA : GL_BGR;
}

void VideoPlayer::SetAlpha(float a) { alpha = a; }

void VideoPlayer::SetScale(float sx, float sy) {
  scaleX = sx;
  scaleY = sy;
}

void VideoPlayer::SetSizeF(float w, float h) {
  forcedWidth = static_cast<int>(w);
  forcedHeight = static_cast<int>(h);
}

void VideoPlayer::SetSize(int w, int h) {
  forcedWidth = w;
  forcedHeight = h;
}

int VideoPlayer::GetFrame() { return currentFrame; }
// A forced size takes precedence over the opened one.
int VideoPlayer::GetWidth() { return forcedWidth > 0 ? forcedWidth : openedWidth; }
int VideoPlayer::GetHeight() { return forcedHeight > 0 ? forcedHeight : openedHeight; }
void VideoPlayer::SetFlip(bool on) { mirror = on; }
bool VideoPlayer::GetFlip() { return mirror != 0; }
void VideoPlayer::SeekFrame(int) {}
void VideoPlayer::Reserved() {}

// ---- FFMPegPlayer --------------------------------------------------------------

namespace {

void ResetPixelUnpacking() {
  glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  // Packed BGR24 rows need alignment 1; for example a width of 641 gives 1923-byte rows, not a
  // multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

// Binds the texture, sets linear filters and (re)allocates level 0 at the
// picture size; pixels may be null for storage only.
void DefineTexture(GLuint name, GLenum textureFormat, GLenum sourceFormat, int width, int height,
                   const uint8_t* pixels) {
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(textureFormat), width, height, 0, sourceFormat,
               GL_UNSIGNED_BYTE, pixels);
}

}  // namespace

FFMPegPlayer::FFMPegPlayer() {
  useAlpha = 0;
  textureFormat = GL_RGB;
  sourceFormat = GL_BGR;
  decoder = nullptr;
  textureMade = 0;
}

FFMPegPlayer::~FFMPegPlayer() {
  // Owners close players before destroying them; this only catches the rest.
  VideoDecoder::Free(decoder);
  decoder = nullptr;
  if (texture) {
    GLuint name = texture;
    glDeleteTextures(1, &name);
    texture = 0;
  }
}

int FFMPegPlayer::Open(const char* path) {
  // A path containing ".bik" switches alpha on before the decoder format is chosen. Alpha then
  // stays on for later opens until UseAlpha(false) or Reset.
  if (!useAlpha && path && std::strstr(path, ".bik")) UseAlpha(true);
  // Opening again replaces the previous file.
  VideoDecoder::Free(decoder);
  decoder = VideoDecoder::Open(path, useAlpha ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24);
  // The decoder size is copied only when neither dimension is forced. After one successful open
  // both are set, so later opens keep that first size.
  if (forcedWidth <= 0 && forcedHeight <= 0) {
    forcedWidth = decoder ? decoder->Width() : 0;
    forcedHeight = decoder ? decoder->Height() : 0;
  }
  openedWidth = forcedWidth;
  openedHeight = forcedHeight;
  // A failed open still updates the opened size, often to 0x0, and returns 1.
  if (!decoder) {
    TracePrintf("Error - Failed to open \"%s\"\n", path ? path : "");
    SayIfOptionalFileMissing(path);
    return 1;
  }

  if (!textureMade) {
    GLuint name = 0;
    glGenTextures(1, &name);
    texture = name;
    textureMade = 1;
  }
  // Storage is sized from the decoder, not the forced size; later uploads use the same size.
  DefineTexture(texture, textureFormat, sourceFormat, decoder->Width(), decoder->Height(), nullptr);

  // Quad half-extents in window units; for example a 960x540 clip in a 1920x1080 window gives
  // right 0.5, left -0.5 and top 0.5 x 0.5625 = 0.28125.
  const float w = static_cast<float>(WindowWidth > 0 ? WindowWidth : 1);
  const float h = static_cast<float>(WindowHeight > 0 ? WindowHeight : 1);
  const float aspect = h / w;
  right = openedWidth / w;
  left = -right;
  top = openedHeight / h * aspect;
  bottom = -top;

  double fps = decoder->fps;
  // Zero, negative, NaN or infinite rates become 1 fps.
  if (!(fps > 0.0) || !std::isfinite(fps)) fps = 1.0;
  const float frameTime = static_cast<float>(1.0 / fps);
  frameTimer.duration = frameTime;
  // Elapsed starts at one full frame time, so the Update(0) below decodes and uploads the first
  // picture at once.
  frameTimer.elapsed = frameTime;
  Update(0.0f);
  return 0;
}

void FFMPegPlayer::Close() {
  VideoDecoder::Free(decoder);
  decoder = nullptr;
  if (texture) {
    GLuint name = texture;
    glDeleteTextures(1, &name);
    texture = 0;
  }
  textureMade = 0;
}

void FFMPegPlayer::UploadPicture(const uint8_t* picture) {
  ResetPixelUnpacking();
  // Each picture gets a new texture name and a full glTexImage2D at the decoder size.
  if (texture) {
    GLuint old = texture;
    glDeleteTextures(1, &old);
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  texture = name;
  textureMade = 1;
  DefineTexture(texture, textureFormat, sourceFormat, decoder->Width(), decoder->Height(), picture);
}

// At most one picture per call. Leftover time carries over; for example a duration of 0.0333 and
// elapsed of 0.05 leave 0.0167.
void FFMPegPlayer::Update(float dt) {
  frameTimer.elapsed += dt;
  if (frameTimer.elapsed < frameTimer.duration) return;
  if (!decoder) {
    playing = 0;
    return;
  }
  const uint8_t* picture = VideoDecoder::NextFrame(decoder);
  if (picture) {
    ++currentFrame;
    UploadPicture(picture);
    frameTimer.elapsed = frameTimer.elapsed > frameTimer.duration
                             ? frameTimer.elapsed - frameTimer.duration
                             : 0.0f;
    return;
  }
  if (loop) {
    // The rewind uploads nothing, and elapsed is left unchanged, so the next Update decodes the
    // first picture straight away.
    VideoDecoder::Rewind(decoder);
    currentFrame = 0;
  } else {
    playing = 0;
  }
}

void FFMPegPlayer::Restart() {
  if (!decoder) {
    playing = 0;
    return;
  }
  VideoDecoder::Rewind(decoder);
  currentFrame = 0;
  const uint8_t* picture = VideoDecoder::NextFrame(decoder);
  if (!picture) {
    playing = 0;
    return;
  }
  currentFrame = 1;
  if (texture) {
    ResetPixelUnpacking();
    glBindTexture(GL_TEXTURE_2D, texture);
    // The texture already has storage at the decoder size, so only its pixels are replaced.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, decoder->Width(), decoder->Height(), sourceFormat,
                    GL_UNSIGNED_BYTE, picture);
  } else {
    UploadPicture(picture);
  }
  frameTimer.elapsed = std::fmax(0.0f, frameTimer.elapsed - frameTimer.duration);
}

void FFMPegPlayer::SeekFrame(int n) {
  if (!decoder) {
    playing = 0;
    return;
  }
  // A counter of 0 means the first picture is shown; for example from frame 5, seeking to 3
  // rewinds, decodes three pictures and uploads the third.
  const int current = currentFrame == 0 ? 1 : currentFrame;
  if (n == current) return;
  if (n < current) {
    VideoDecoder::Rewind(decoder);
    currentFrame = 0;
    // A backward seek to frame 0 or below stops playback after rewinding.
    if (n <= 0) {
      playing = 0;
      return;
    }
  }
  const uint8_t* picture = nullptr;
  // Each picture up to n is decoded and only the last one is uploaded.
  while (currentFrame < n) {
    picture = VideoDecoder::NextFrame(decoder);
    if (!picture) {
      playing = 0;
      return;
    }
    ++currentFrame;
  }
  if (!picture) return;
  UploadPicture(picture);
  frameTimer.elapsed = std::fmax(0.0f, frameTimer.elapsed - frameTimer.duration);
}

void FFMPegPlayer::Draw() { DrawAt(x, y); }

void FFMPegPlayer::DrawAt(int px, int py) {
  if (!playing || !decoder || !texture) return;
  const float w = static_cast<float>(WindowWidth > 0 ? WindowWidth : 1);
  const float h = static_cast<float>(WindowHeight > 0 ? WindowHeight : 1);
  const float aspect = h / w;
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // For the 960x540 clip in a 1920x1080 window at (0, 0): tx = 0 + 0.5 - 1 = -0.5, and ty = 540 x
  // 1.125 / 1080 - 0.28125 = 0.28125.
  const float tx = px * 2.0f / w + right - 1.0f;
  const float ty = (h - py - openedHeight) * 2.0f * aspect / h + (top - aspect);
  glTranslatef(tx, ty, 0.0f);
  glColor4f(1.0f, 1.0f, 1.0f, alpha);
  glScalef(scaleX, scaleY, 0.0f);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Mirroring swaps the horizontal texture coordinates.
  const float uLeft = mirror ? 1.0f : 0.0f;
  const float uRight = mirror ? 0.0f : 1.0f;
  glBegin(GL_QUADS);
  // v = 0 sits on the top vertices, so the first row of the decoded buffer is drawn along the top
  // edge.
  glTexCoord2f(uLeft, 0.0f);
  glVertex2f(left, top);
  glTexCoord2f(uLeft, 1.0f);
  glVertex2f(left, bottom);
  glTexCoord2f(uRight, 1.0f);
  glVertex2f(right, bottom);
  glTexCoord2f(uRight, 0.0f);
  glVertex2f(right, top);
  glEnd();
}
