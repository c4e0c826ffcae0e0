#pragma once
// A video clip played once at a fixed place: the owner opens it, steps it
// every frame until it reports that it has finished, draws it meanwhile and
// then destroys it (the trail's video, the punch pick's reveal).
class FFMPegPlayer;

class VideoClip {
 public:
  // Makes the player, opens the file (a file that cannot be opened still
  // gives a clip, which finishes at its first update), places its top-left
  // corner at window pixel (x, y) and starts it, without looping.
  static VideoClip* Open(const char* path, float x, float y);

  VideoClip(const char* path, float x, float y);
  ~VideoClip();  // Close
  VideoClip(const VideoClip&) = delete;
  VideoClip& operator=(const VideoClip&) = delete;

  // One frame of play; true once the clip has reached its end (and from
  // then on), or at once when there is no player.
  bool Update(float dt);
  void Draw();
  // Stops and frees the player; a second call does nothing.
  void Close();

  FFMPegPlayer* Player() const { return player; }

 private:
  FFMPegPlayer* player = nullptr;
};
