// A video clip: one FFmpeg player opened, placed and started, stepped until
// the end of its stream, then stopped and freed.
#include "game/VideoClip.h"

#include <cmath>
#include <map>
#include <new>
#include <string>

#include "engine/FastMode.h"
#include "engine/Log.h"
#include "engine/VideoPlayer.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace {

// What a player would make of a file: whether it opened, its frame time and
// its number of pictures. Read once per file by decoding it through, so that
// fast mode keeps the same number of updates per clip without a player.
struct ClipLength {
  bool opened = false;
  float frameTime = 0.0f;
  int pictures = 0;
};

std::map<std::string, ClipLength>& Lengths() {
  static std::map<std::string, ClipLength> lengths;
  return lengths;
}

const ClipLength& LengthOf(const char* path) {
  const std::string key = path != nullptr ? path : "";
  auto found = Lengths().find(key);
  if (found != Lengths().end()) return found->second;
  ClipLength length;
  // The player decodes clips with alpha (".bik") to BGRA, others to BGR.
  const bool alpha = path != nullptr && key.find(".bik") != std::string::npos;
  VideoDecoder* decoder = VideoDecoder::Open(path, alpha ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24);
  if (decoder != nullptr) {
    length.opened = true;
    double fps = decoder->fps;
    if (!(fps > 0.0) || !std::isfinite(fps)) fps = 1.0;
    length.frameTime = static_cast<float>(1.0 / fps);
    while (VideoDecoder::NextFrame(decoder) != nullptr) ++length.pictures;
    VideoDecoder::Free(decoder);
  }
  return Lengths().emplace(key, length).first->second;
}

}  // namespace

VideoClip* VideoClip::Open(const char* path, float x, float y) {
  return new VideoClip(path, x, y);
}

VideoClip::VideoClip(const char* path, float x, float y) {
  if (IsFastMode()) {
    // As the player: opening shows the first picture at once (a zero step
    // of a timer that is due); a file that did not open ends at the first
    // update.
    const ClipLength& length = LengthOf(path);
    paced = true;
    pacedPlaying = true;
    if (!length.opened) {
      TracePrintf("Error - Failed to open \"%s\"\n", path ? path : "");
      return;
    }
    frameTime = length.frameTime;
    elapsed = frameTime;
    if (length.pictures > 0) {
      picturesLeft = length.pictures - 1;
      elapsed = 0.0f;
    }
    return;
  }
  player = new (std::nothrow) FFMPegPlayer();
  if (player == nullptr) return;
  // A file that does not open leaves the player without a decoder: it stops
  // at its first update, which ends the clip.
  player->Open(path);
  player->SetPositionF(x, y);
  player->Start();
}

VideoClip::~VideoClip() { Close(); }

bool VideoClip::Update(float dt) {
  if (paced) {
    if (!pacedPlaying) return true;
    elapsed += dt;
    if (elapsed < frameTime) return false;
    if (picturesLeft > 0) {
      --picturesLeft;
      elapsed = elapsed > frameTime ? elapsed - frameTime : 0.0f;
      return false;
    }
    pacedPlaying = false;
    return true;
  }
  // Without a player the clip can never play; reporting it finished lets the
  // owner move on instead of waiting for ever.
  if (player == nullptr) return true;
  player->Update(dt);
  return !player->IsPlaying();
}

void VideoClip::Draw() {
  if (player != nullptr) player->Draw();
}

void VideoClip::Close() {
  paced = false;
  if (player == nullptr) return;
  player->Stop();
  player->Close();
  delete player;
  player = nullptr;
}

void VideoClip::ForgetLengths() { Lengths().clear(); }
