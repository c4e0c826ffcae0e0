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
  // In fast mode nothing is drawn, so no player is made: the clip only keeps
  // the player's pace (one picture per frame time) from the file's length.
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
  // A fast-mode clip: paced without a player.
  bool IsPaced() const { return paced; }

  // Forgets the lengths of the files read so far (tests that change a file).
  static void ForgetLengths();

 private:
  FFMPegPlayer* player = nullptr;
  // The pace of a fast-mode clip, stepped as the player steps its frame
  // timer: pictures still to come after the one shown at the opening.
  bool paced = false;
  bool pacedPlaying = false;
  int picturesLeft = 0;
  float frameTime = 0.0f;
  float elapsed = 0.0f;
};
