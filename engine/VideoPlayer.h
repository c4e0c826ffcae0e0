#pragma once
// Video clips drawn as textured quads. VideoPlayer is the abstract player;
// FFMPegPlayer decodes the first video stream of a file with FFmpeg, one
// picture per update, into BGR or BGRA texture uploads (first row at the top).
#include <cstdint>

#include "engine/GameTimer.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVCodec;
struct AVFrame;
struct AVPacket;
struct SwsContext;

class VideoPlayer {
 public:
  VideoPlayer();
  // Owners destroy players through this class.
  virtual ~VideoPlayer();

  virtual bool Reset();
  // 0 when the file opened, 1 when it did not.
  virtual int Open(const char* path);
  virtual void Close();
  virtual void Update(float dt);
  virtual void DrawAt(int x, int y);
  virtual void Draw();
  virtual void Play(bool loop);
  virtual void Start();
  virtual void Stop();
  virtual void SetLoop(bool loop);
  virtual bool IsPlaying();
  virtual void Restart();
  virtual void SetPositionF(float x, float y);
  virtual void SetPosition(int x, int y);
  virtual void UseAlpha(bool on);
  virtual void SetAlpha(float alpha);
  virtual void SetScale(float sx, float sy);
  virtual void SetSizeF(float w, float h);
  virtual void SetSize(int w, int h);
  virtual int GetFrame();
  virtual int GetWidth();
  virtual int GetHeight();
  virtual void SetFlip(bool mirror);
  virtual bool GetFlip();
  virtual void SeekFrame(int n);
  virtual void Reserved();

  int forcedWidth = 0, forcedHeight = 0;
  int openedWidth = 0, openedHeight = 0;
  uint32_t texture = 0;  // OpenGL name
  uint8_t playing = 0, loop = 0;
  int x = 0, y = 0;  // top-left corner, window pixels
  float left = 0, right = 0, top = 0, bottom = 0;  // quad extents, OpenGL units
  float alpha = 1.0f, scaleX = 1.0f, scaleY = 1.0f;
  GameTimer frameTimer;
  int currentFrame = 0;
  int lastFrame = -1;
  uint8_t useAlpha = 0;
  uint32_t textureFormat = 0;  // GL_RGB or GL_RGBA
  uint32_t sourceFormat = 0;   // GL_BGR or GL_BGRA
  uint8_t mirror = 0;
};

// One open video file.
struct VideoDecoder {
  // targetPixelFormat is an AVPixelFormat (AV_PIX_FMT_BGRA or AV_PIX_FMT_BGR24).
  // Null when the file cannot be opened or has no decodable video stream.
  static VideoDecoder* Open(const char* path, int targetPixelFormat);
  // The next picture converted to the target format, or null at the end of the
  // stream (or on a decoding error).
  static uint8_t* NextFrame(VideoDecoder* decoder);
  static void Rewind(VideoDecoder* decoder);
  // Releases everything the record holds and the record itself.
  static void Free(VideoDecoder* decoder);

  int Width() const;
  int Height() const;

  AVFormatContext* format = nullptr;
  SwsContext* scaler = nullptr;
  int streamIndex = -1;
  int targetFormat = 0;
  int bufferSize = 0;
  uint8_t* buffer = nullptr;
  AVCodecContext* codecContext = nullptr;
  const AVCodec* codec = nullptr;
  AVFrame* frame = nullptr;
  AVFrame* converted = nullptr;
  AVPacket* packet = nullptr;
  double fps = 0.0;
  int lastRead = 0;
  bool draining = false;  // the end of the input was sent to the decoder
};

class FFMPegPlayer : public VideoPlayer {
 public:
  FFMPegPlayer();
  ~FFMPegPlayer() override;

  int Open(const char* path) override;
  void Close() override;
  void Update(float dt) override;
  void DrawAt(int x, int y) override;
  void Draw() override;
  void Restart() override;
  void SeekFrame(int n) override;

  VideoDecoder* decoder = nullptr;
  uint8_t textureMade = 0;

 private:
  void UploadPicture(const uint8_t* picture);
};
