// The video player on small clips that the test encodes itself (QuickTime
// RLE with alpha in a .mov container, plus a PCM audio stream to be skipped).
#include "engine/VideoPlayer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include "engine/Engine.h"
#include "engine/Log.h"
#include "support/GlTestContext.h"
#include "support/TempFolder.h"

namespace {

// Clips are 32 x 16 at 25 pictures a second; the player draws into a 640 x 360 window.
constexpr int kClipW = 32, kClipH = 16, kFps = 25;
constexpr int kW = 640, kH = 360;

// Pixel (x, y) of picture i: the left half opaque, the right half half
// transparent and brighter; the top half greener than the bottom.
struct Rgba {
  uint8_t r, g, b, a;
};
// Red is 5 * i, plus 100 on the right, so each picture can be identified by it. For example,
// picture 3 at (20, 2) is 115, 200, 77 with alpha 128. For the 30-picture clip the highest red is
// 145 + 100 = 245, which still fits in a byte.
Rgba ClipPixel(int i, int x, int y) {
  return Rgba{static_cast<uint8_t>(5 * i + (x < kClipW / 2 ? 0 : 100)),
              static_cast<uint8_t>(y < kClipH / 2 ? 200 : 50), 77,
              static_cast<uint8_t>(x < kClipW / 2 ? 255 : 128)};
}

// Encodes `frames` pictures at 25 per second; with audio, a PCM stream comes
// first so the video is not stream 0.
bool WriteClip(const std::string& path, int frames, bool audio) {
  AVFormatContext* oc = nullptr;
  // The mov container is chosen by name. If the audio stream is added first it becomes stream 0,
  // and the video becomes stream 1.
  if (avformat_alloc_output_context2(&oc, nullptr, "mov", path.c_str()) < 0) return false;
  bool ok = true;
  AVCodecContext* ac = nullptr;
  AVStream* as = nullptr;
  if (audio) {
    // Mono 16-bit PCM at 8000 Hz.
    const AVCodec* pcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    as = avformat_new_stream(oc, nullptr);
    ac = avcodec_alloc_context3(pcm);
    ac->sample_fmt = AV_SAMPLE_FMT_S16;
    ac->sample_rate = 8000;
    av_channel_layout_default(&ac->ch_layout, 1);
    ac->time_base = AVRational{1, 8000};
    ok = ok && avcodec_open2(ac, pcm, nullptr) >= 0;
    ok = ok && avcodec_parameters_from_context(as->codecpar, ac) >= 0;
    as->time_base = ac->time_base;
  }
  // QuickTime RLE in ARGB keeps the alpha channel in the file.
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_QTRLE);
  AVStream* st = avformat_new_stream(oc, nullptr);
  AVCodecContext* c = avcodec_alloc_context3(codec);
  c->width = kClipW;
  c->height = kClipH;
  c->pix_fmt = AV_PIX_FMT_ARGB;
  c->time_base = AVRational{1, kFps};
  c->framerate = AVRational{kFps, 1};
  // Some containers want the codec header stored globally; the encoder must be told before it is
  // opened.
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  ok = ok && avcodec_open2(c, codec, nullptr) >= 0;
  ok = ok && avcodec_parameters_from_context(st->codecpar, c) >= 0;
  st->time_base = c->time_base;
  // Lets a reader take 25 as the frame rate from the stream.
  st->avg_frame_rate = AVRational{kFps, 1};
  ok = ok && avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
  ok = ok && avformat_write_header(oc, nullptr) >= 0;

  AVPacket* pkt = av_packet_alloc();
  // Takes every packet the encoder has ready and moves its times from the codec's time base to the
  // stream's, which the muxer may have changed when writing the header. Each packet is then
  // written interleaved with the other stream.
  auto drain = [&](AVCodecContext* ctx, AVStream* stream) {
    while (avcodec_receive_packet(ctx, pkt) == 0) {
      av_packet_rescale_ts(pkt, ctx->time_base, stream->time_base);
      pkt->stream_index = stream->index;
      av_interleaved_write_frame(oc, pkt);
    }
  };
  AVFrame* f = av_frame_alloc();
  f->format = AV_PIX_FMT_ARGB;
  f->width = kClipW;
  f->height = kClipH;
  ok = ok && av_frame_get_buffer(f, 0) >= 0;
  AVFrame* sound = av_frame_alloc();
  for (int i = 0; ok && i < frames; ++i) {
    // The encoder may still hold the previous buffer, so the frame is made writable before it is
    // overwritten.
    av_frame_make_writable(f);
    for (int y = 0; y < kClipH; ++y) {
      uint8_t* row = f->data[0] + y * f->linesize[0];
      for (int x = 0; x < kClipW; ++x) {
        const Rgba p = ClipPixel(i, x, y);
        // The ARGB layout puts the bytes in the order alpha, red, green, blue.
        row[x * 4 + 0] = p.a;
        row[x * 4 + 1] = p.r;
        row[x * 4 + 2] = p.g;
        row[x * 4 + 3] = p.b;
      }
    }
    // In the 1/25 time base, picture i is at time i. Any send failure ends the loop.
    f->pts = i;
    ok = avcodec_send_frame(c, f) >= 0;
    drain(c, st);
    if (audio) {
      av_frame_unref(sound);
      sound->format = AV_SAMPLE_FMT_S16;
      // 8000 / 25 = 320 samples per picture, so the sound covers the same time as the pictures.
      // Its pts counts samples.
      sound->nb_samples = 8000 / kFps;
      av_channel_layout_copy(&sound->ch_layout, &ac->ch_layout);
      sound->sample_rate = 8000;
      av_frame_get_buffer(sound, 0);
      // Two bytes per mono sample, all zero: silence.
      std::memset(sound->data[0], 0, sound->nb_samples * 2);
      sound->pts = static_cast<int64_t>(i) * sound->nb_samples;
      avcodec_send_frame(ac, sound);
      drain(ac, as);
    }
  }
  // A null frame tells the encoder to flush; draining then writes whatever packets remain.
  avcodec_send_frame(c, nullptr);
  drain(c, st);
  if (audio) {
    avcodec_send_frame(ac, nullptr);
    drain(ac, as);
  }
  ok = ok && av_write_trailer(oc) >= 0;
  avio_closep(&oc->pb);
  av_frame_free(&f);
  av_frame_free(&sound);
  av_packet_free(&pkt);
  avcodec_free_context(&c);
  avcodec_free_context(&ac);
  avformat_free_context(oc);
  return ok;
}

class VideoTest : public ::testing::Test {
 protected:
  // Two clips are written once for the whole suite: clip.mov with 8 pictures and a sound stream,
  // and long.mov with 30 pictures and no sound.
  static void SetUpTestSuite() {
    // One set of clips for every test; each test runs in its own folder.
    source_ = new TempFolder;
    ASSERT_TRUE(WriteClip(source_->File("clip.mov"), 8, true));
    ASSERT_TRUE(WriteClip(source_->File("long.mov"), 30, false));
  }
  static void TearDownTestSuite() {
    delete source_;
    source_ = nullptr;
  }

  // Each test gets a fresh folder holding copies of the clips. clip.bik has the same bytes as
  // clip.mov under another extension. The window is fixed at 640 x 360 so the size arithmetic
  // below is fixed too.
  void SetUp() override {
    folder_ = std::make_unique<TempFolder>();
    std::filesystem::create_directories("Graphics/Video");
    namespace fs = std::filesystem;
    fs::copy_file(source_->File("clip.mov"), "Graphics/Video/clip.mov");
    fs::copy_file(source_->File("clip.mov"), "Graphics/Video/clip.bik");
    fs::copy_file(source_->File("long.mov"), "Graphics/Video/long.mov");
    WindowWidth = kW;
    WindowHeight = kH;
    WindowAspect = static_cast<float>(kH) / kW;
  }
  // TraceFlags is engine-wide, so a test that turns tracing on must not leave it on.
  void TearDown() override { TraceFlags = 0; }

  // Returns false when no OpenGL context could be made, and the caller then skips. Otherwise it
  // resets the drawing state.
  bool NeedGl() {
    if (!gl_.ok()) return false;
    gl_.SetupScreenState();
    return true;
  }

  // The player's texture as RGBA, row 0 = the picture's top row.
  std::vector<uint8_t> Texture(const VideoPlayer& p) { return ReadTextureRgba(p.texture); }
  // Indexes tightly packed rows of kClipW pixels, four bytes each.
  static Rgba At(const std::vector<uint8_t>& rgba, int x, int y) {
    const uint8_t* q = &rgba[(static_cast<size_t>(y) * kClipW + x) * 4];
    return Rgba{q[0], q[1], q[2], q[3]};
  }
  // True when the texture holds picture i (alpha as given for the right half).
  ::testing::AssertionResult ShowsPicture(const VideoPlayer& p, int i, bool alpha) {
    const std::vector<uint8_t> t = Texture(p);
    if (t.size() != static_cast<size_t>(kClipW * kClipH * 4)) return ::testing::AssertionFailure() << "size";
    for (int y : {0, kClipH - 1})
      for (int x : {0, kClipW - 1}) {
        const Rgba want = ClipPixel(i, x, y);
        const Rgba got = At(t, x, y);
        const uint8_t wantA = alpha ? want.a : 255;
        if (got.r != want.r || got.g != want.g || got.b != want.b || got.a != wantA)
          return ::testing::AssertionFailure()
                 << "pixel " << x << "," << y << " is " << int(got.r) << "," << int(got.g) << ","
                 << int(got.b) << "," << int(got.a) << " not picture " << i;
      }
    return ::testing::AssertionSuccess();
  }

  static TempFolder* source_;
  std::unique_ptr<TempFolder> folder_;
  GlTestContext gl_{kW, kH};
};

TempFolder* VideoTest::source_ = nullptr;

}  // namespace

// Game-style paths with backslashes and mixed letter case must resolve to Graphics/Video/clip.mov.
TEST_F(VideoTest, DecoderReadsEveryPictureAndRewinds) {
  // Game paths: backslashes and any letter case.
  VideoDecoder* d = VideoDecoder::Open("graphics\\VIDEO\\Clip.mov", AV_PIX_FMT_BGRA);
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(kClipW, d->Width());
  EXPECT_EQ(kClipH, d->Height());
  EXPECT_DOUBLE_EQ(25.0, d->fps);
  // The video is picked even though the sound stream comes first.
  EXPECT_EQ(1, d->streamIndex) << "the audio stream comes first";
  int count = 0;
  while (const uint8_t* picture = VideoDecoder::NextFrame(d)) {
    const Rgba want = ClipPixel(count, 0, 0);
    // BGRA output puts the bytes in the order blue, green, red, alpha.
    EXPECT_EQ(want.b, picture[0]);
    EXPECT_EQ(want.g, picture[1]);
    EXPECT_EQ(want.r, picture[2]);
    EXPECT_EQ(want.a, picture[3]);
    const uint8_t* last = picture + (kClipW * kClipH - 1) * 4;  // bottom right: tightly packed rows
    EXPECT_EQ(ClipPixel(count, kClipW - 1, kClipH - 1).r, last[2]);
    EXPECT_EQ(128, last[3]);
    ++count;
  }
  EXPECT_EQ(8, count);
  // Once the end is reached, further calls keep returning null.
  EXPECT_EQ(nullptr, VideoDecoder::NextFrame(d)) << "the end stays the end";
  // Rewind starts again at picture 0, and all 8 pictures can be read a second time.
  VideoDecoder::Rewind(d);
  const uint8_t* first = VideoDecoder::NextFrame(d);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(ClipPixel(0, 0, 0).r, first[2]);
  count = 1;
  while (VideoDecoder::NextFrame(d)) ++count;
  EXPECT_EQ(8, count);
  VideoDecoder::Free(d);

  d = VideoDecoder::Open("Graphics\\Video\\clip.mov", AV_PIX_FMT_BGR24);
  ASSERT_NE(nullptr, d);
  // BGR24 uses 3 bytes per pixel: 32 * 16 * 3 = 1536.
  EXPECT_EQ(kClipW * kClipH * 3, d->bufferSize);
  VideoDecoder::Free(d);
}

// A missing file, a text file, an empty file, the first 40 bytes of a clip and a folder all give
// no decoder. Null arguments are accepted and do nothing.
TEST_F(VideoTest, UnreadableFilesGiveNoDecoder) {
  WriteFileBytes("Graphics/Video/text.bik", "this is not a video at all\n");
  WriteFileBytes("Graphics/Video/empty.bik", "");
  // A header that promises a video and then stops short.
  const std::string whole = ReadFileBytes("Graphics/Video/clip.mov");
  WriteFileBytes("Graphics/Video/short.mov", whole.substr(0, 40));
  for (const char* path : {"Graphics\\Video\\Missing.bik", "Graphics\\Video\\text.bik",
                           "Graphics\\Video\\empty.bik", "Graphics\\Video\\short.mov", "Graphics"}) {
    EXPECT_EQ(nullptr, VideoDecoder::Open(path, AV_PIX_FMT_BGRA)) << path;
  }
  EXPECT_EQ(nullptr, VideoDecoder::Open(nullptr, AV_PIX_FMT_BGRA));
  VideoDecoder::Free(nullptr);
  EXPECT_EQ(nullptr, VideoDecoder::NextFrame(nullptr));
  VideoDecoder::Rewind(nullptr);
}

// A .bik path is opened with alpha. A .mov path gets alpha only if UseAlpha(true) comes before
// Open; otherwise it uses RGB.
TEST_F(VideoTest, OpenPicksFormatsAndSizes) {
  if (!NeedGl()) GTEST_SKIP() << "no OpenGL context";
  struct Case {
    const char* path;
    bool alphaFirst;
    bool expectAlpha;
  } cases[] = {
      {"Graphics\\Video\\clip.bik", false, true},
      {"Graphics\\Video\\clip.mov", false, false},
      {"Graphics\\Video\\clip.mov", true, true},
  };
  for (const Case& c : cases) {
    FFMPegPlayer p;
    if (c.alphaFirst) p.UseAlpha(true);
    ASSERT_EQ(0, p.Open(c.path)) << c.path;
    EXPECT_EQ(c.expectAlpha, p.useAlpha != 0) << c.path;
    EXPECT_EQ(c.expectAlpha ? GLenum(GL_RGBA) : GLenum(GL_RGB), p.textureFormat);
    EXPECT_EQ(c.expectAlpha ? GLenum(GL_BGRA) : GLenum(GL_BGR), p.sourceFormat);
    EXPECT_EQ(kClipW, p.GetWidth());
    EXPECT_EQ(kClipH, p.GetHeight());
    EXPECT_EQ(1, p.GetFrame()) << "opening shows the first picture";
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_TRUE(ShowsPicture(p, 0, c.expectAlpha)) << c.path;
    // 1 / 25 = 0.04 s per picture.
    EXPECT_FLOAT_EQ(0.04f, p.frameTimer.duration);
    EXPECT_FLOAT_EQ(0.0f, p.frameTimer.elapsed);
    EXPECT_TRUE(p.frameTimer.unskippable);
    // right = 32 / 640 = 0.05. top = 16 / 360 * (360 / 640) = 0.025.
    EXPECT_FLOAT_EQ(32.0f / kW, p.right);
    EXPECT_FLOAT_EQ(-p.right, p.left);
    EXPECT_FLOAT_EQ(16.0f / kH * (float(kH) / kW), p.top);
    p.Close();
    EXPECT_EQ(nullptr, p.decoder);
    EXPECT_EQ(0u, p.texture);
  }
  FFMPegPlayer forced;
  // The forced size is cut to whole numbers: 64.9 gives 64 and 48.2 gives 48.
  forced.SetSizeF(64.9f, 48.2f);
  ASSERT_EQ(0, forced.Open("Graphics\\Video\\clip.mov"));
  EXPECT_EQ(64, forced.GetWidth());
  EXPECT_EQ(48, forced.GetHeight());
  EXPECT_EQ(64, forced.openedWidth);
  forced.Close();
}

// A picture is due every 0.04 s, which is 2.4 updates, so new pictures arrive after 2 or 3
// updates. 45 updates make 0.75 s, and 0.75 / 0.04 = 18.75, so 18 new pictures. Counting from
// frame 1, which shows picture 0, the last one shown is picture 18.
TEST_F(VideoTest, FrameTimerGivesOnePicturePerDueUpdate) {
  if (!NeedGl()) GTEST_SKIP() << "no OpenGL context";
  {
    // 25 pictures a second updated at 60 a second: a new picture on every
    // second or third update, 18 in 0.75 s.
    FFMPegPlayer p;
    ASSERT_EQ(0, p.Open("Graphics\\Video\\long.mov"));
    p.Start();
    int shown = 0, gap = 0, previous = p.GetFrame();
    for (int i = 0; i < 45; ++i) {
      p.Update(1.0f / 60.0f);
      ++gap;
      if (p.GetFrame() != previous) {
        EXPECT_TRUE(gap == 2 || gap == 3) << "gap " << gap;
        previous = p.GetFrame();
        gap = 0;
        ++shown;
      }
    }
    EXPECT_EQ(18, shown);
    EXPECT_TRUE(ShowsPicture(p, 18, false));
    p.Close();
  }
  {
    // At 20 updates a second: one picture per update and the excess grows.
    FFMPegPlayer p;
    ASSERT_EQ(0, p.Open("Graphics\\Video\\long.mov"));
    // There is no Start here, and the test still expects one picture per update: frame 1 + 10 =
    // 11. Each 0.05 s update uses up only 0.04 s, so 0.01 s is left over each time, 0.1 s after
    // ten.
    for (int i = 0; i < 10; ++i) p.Update(0.05f);
    EXPECT_EQ(11, p.GetFrame());
    EXPECT_NEAR(0.1f, p.frameTimer.elapsed, 1e-4);
    p.Close();
  }
}

TEST_F(VideoTest, EndStopsOrLoops) {
  if (!NeedGl()) GTEST_SKIP() << "no OpenGL context";
  FFMPegPlayer p;
  ASSERT_EQ(0, p.Open("Graphics\\Video\\clip.mov"));
  // Play sets the count to 0 and lastFrame to -1, but the expectations show the decoder going on
  // from picture 1. Seven updates show pictures 1..7, and the eighth reaches the end and stops.
  p.Play(false);
  EXPECT_EQ(0, p.GetFrame()) << "Play restarts the count";
  EXPECT_EQ(-1, p.lastFrame);
  int updates = 0;
  while (p.IsPlaying() && updates < 100) {
    p.Update(0.04f);
    ++updates;
  }
  EXPECT_EQ(8, updates) << "the seven pictures left, then the end";
  EXPECT_EQ(7, p.GetFrame());
  EXPECT_TRUE(ShowsPicture(p, 7, false));

  FFMPegPlayer l;
  ASSERT_EQ(0, l.Open("Graphics\\Video\\clip.mov"));
  l.Play(true);
  for (int i = 0; i < 7; ++i) l.Update(0.04f);
  EXPECT_TRUE(ShowsPicture(l, 7, false));
  // With looping on, the end rewinds and sets the count to 0. The 0.04 s that found the end is
  // still due, so Update(0) shows picture 0 at once.
  l.Update(0.04f);  // the end: rewound
  EXPECT_TRUE(l.IsPlaying());
  EXPECT_EQ(0, l.GetFrame());
  l.Update(0.0f);  // the excess time is still due: picture 1 again at once
  EXPECT_EQ(1, l.GetFrame());
  EXPECT_TRUE(ShowsPicture(l, 0, false));
  l.Update(0.04f);
  EXPECT_TRUE(ShowsPicture(l, 1, false));
  p.Close();
  l.Close();
}

TEST_F(VideoTest, RestartAndSeek) {
  if (!NeedGl()) GTEST_SKIP() << "no OpenGL context";
  FFMPegPlayer p;
  ASSERT_EQ(0, p.Open("Graphics\\Video\\clip.bik"));
  // Four updates after frame 1 make frame 5.
  p.Start();
  for (int i = 0; i < 4; ++i) p.Update(0.04f);
  EXPECT_EQ(5, p.GetFrame());
  const uint32_t name = p.texture;
  p.frameTimer.elapsed = 0.03f;
  // Restart shows picture 0 as frame 1 again, clears the timer and keeps the same texture name.
  p.Restart();
  EXPECT_EQ(1, p.GetFrame());
  EXPECT_EQ(name, p.texture) << "restart updates the texture in place";
  EXPECT_TRUE(ShowsPicture(p, 0, true));
  EXPECT_FLOAT_EQ(0.0f, p.frameTimer.elapsed);

  p.SeekFrame(1);
  EXPECT_EQ(name, p.texture) << "seeking to the current frame does nothing";
  // Seeking forward to frame 5 shows picture 4, and seeking back to frame 2 shows picture 1;
  // playback carries on.
  p.SeekFrame(5);
  EXPECT_EQ(5, p.GetFrame());
  EXPECT_TRUE(ShowsPicture(p, 4, true));
  p.SeekFrame(2);
  EXPECT_EQ(2, p.GetFrame());
  EXPECT_TRUE(ShowsPicture(p, 1, true));
  EXPECT_TRUE(p.IsPlaying());
  // Frame 50 lies past the 8 pictures, so playback stops. Seeking to 0 after Start also leaves the
  // player stopped, at frame 0.
  p.SeekFrame(50);
  EXPECT_FALSE(p.IsPlaying()) << "the stream ended first";
  p.Start();
  p.SeekFrame(0);
  EXPECT_EQ(0, p.GetFrame());
  EXPECT_FALSE(p.IsPlaying());
  p.Close();
}

TEST_F(VideoTest, MissingFileEndsAtTheFirstUpdate) {
  TraceFlags = 0x01;  // trace to "Trace.txt" in the test folder
  FFMPegPlayer p;
  // Open returns 1, leaves the size at zero and writes one trace line.
  EXPECT_EQ(1, p.Open("Graphics\\Video\\Missing.bik"));
  EXPECT_EQ(0, p.GetWidth());
  EXPECT_EQ(0, p.GetHeight());
  EXPECT_EQ(nullptr, p.decoder);
  EXPECT_EQ("Error - Failed to open \"Graphics\\Video\\Missing.bik\"\n", ReadFileBytes("Trace.txt"));
  // Every later call accepts the missing decoder: Update stops playback, DrawAt draws nothing, and
  // Close can run twice without writing more trace.
  p.Start();
  p.Update(1.0f / 60.0f);
  EXPECT_FALSE(p.IsPlaying());
  p.Restart();
  p.SeekFrame(3);
  EXPECT_EQ(0, p.GetFrame());
  if (NeedGl()) {
    p.Start();
    p.DrawAt(0, 0);
    // The shift drops the alpha byte.
    EXPECT_EQ(0u, gl_.PixelAt(2, 2) >> 8);
  }
  p.Close();
  p.Close();
  EXPECT_EQ("Error - Failed to open \"Graphics\\Video\\Missing.bik\"\n", ReadFileBytes("Trace.txt"))
      << "one line only";
}

TEST_F(VideoTest, DrawPlacesThePictureTopLeft) {
  if (!NeedGl()) GTEST_SKIP() << "no OpenGL context";
  FFMPegPlayer p;
  ASSERT_EQ(0, p.Open("Graphics\\Video\\clip.mov"));
  // The position is cut to whole pixels, so the picture's top-left corner is at (100, 50). Sample
  // points are taken one pixel inside the edges.
  p.SetPositionF(100.7f, 50.2f);
  p.Draw();
  EXPECT_EQ(0u, gl_.PixelAt(104, 52) >> 8) << "a stopped player draws nothing";

  p.Start();
  p.Draw();
  auto rgb = [&](int x, int y) { return gl_.PixelAt(x, y) >> 8; };
  auto pack = [](Rgba c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; };
  EXPECT_EQ(pack(ClipPixel(0, 0, 0)), rgb(101, 51)) << "top left";
  EXPECT_EQ(pack(ClipPixel(0, 0, kClipH - 1)), rgb(101, 50 + kClipH - 2)) << "first row at the top";
  // clip.mov opens without alpha, so the right half is drawn opaque.
  EXPECT_EQ(pack(ClipPixel(0, kClipW - 1, 0)), rgb(100 + kClipW - 2, 51)) << "right half, opaque";
  // Points just left of, above and right of the picture stay black.
  EXPECT_EQ(0u, rgb(98, 51));
  EXPECT_EQ(0u, rgb(101, 48));
  EXPECT_EQ(0u, rgb(100 + kClipW + 1, 51));

  gl_.SetupScreenState();
  p.SetFlip(true);
  EXPECT_TRUE(p.GetFlip());
  p.DrawAt(300, 200);
  // Mirrored, the left edge shows the picture's rightmost column.
  EXPECT_EQ(pack(ClipPixel(0, kClipW - 1, 0)), rgb(301, 201)) << "mirrored";

  gl_.SetupScreenState();
  p.SetFlip(false);
  p.SetAlpha(0.5f);
  p.DrawAt(0, 0);
  const uint32_t half = rgb(1, 1);
  // The top-left green is 200, and at alpha 0.5 over black it becomes about 100.
  EXPECT_NEAR(100, (half >> 8) & 0xFF, 2) << "alpha halves the picture over black";
  p.Close();
}

TEST_F(VideoTest, ResetAndOwnersDestroyThroughTheBase) {
  if (!NeedGl()) GTEST_SKIP() << "no OpenGL context";
  VideoPlayer* p = new FFMPegPlayer;
  ASSERT_EQ(0, p->Open("Graphics\\Video\\clip.bik"));
  p->Play(true);
  p->SetAlpha(0.3f);
  p->SetScale(2.0f, 3.0f);
  p->SetPosition(5, 6);
  p->SetFlip(true);
  // Reset stops playback and puts back the defaults for looping, alpha, scale, position and flip.
  // It also returns the .bik player to RGB without alpha.
  EXPECT_TRUE(p->Reset());
  EXPECT_FALSE(p->IsPlaying());
  EXPECT_EQ(0, p->loop);
  EXPECT_FLOAT_EQ(1.0f, p->alpha);
  EXPECT_FLOAT_EQ(1.0f, p->scaleX);
  EXPECT_EQ(0, p->x);
  EXPECT_FALSE(p->GetFlip());
  EXPECT_EQ(0, p->useAlpha);
  EXPECT_EQ(GLenum(GL_RGB), p->textureFormat);
  // Deleting through the base pointer must also release the decoder and texture that Close would
  // have freed.
  delete p;  // without Close: the decoder and texture still go
}
