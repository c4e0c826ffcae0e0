// A video clip: one FFmpeg player opened, placed and started, stepped until
// the end of its stream, then stopped and freed.
#include "game/VideoClip.h"

#include <new>

#include "engine/VideoPlayer.h"

VideoClip* VideoClip::Open(const char* path, float x, float y) {
  return new VideoClip(path, x, y);
}

VideoClip::VideoClip(const char* path, float x, float y) {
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
  if (player == nullptr) return;
  player->Stop();
  player->Close();
  delete player;
  player = nullptr;
}
