#pragma once
// Where each picture of the game sits and how big it is painted: one table
// shared by the game (the home positions the sprite sheet gives its sprites)
// and the stand-in data generator (the size and place it paints each picture
// for), so that picture and position cannot drift apart. Home positions that
// the game's layout fixes are in it as well, so the table is complete.

struct ArtPlacement {
  int x = 0, y = 0;           // home position, design pixels (top-left corner)
  int width = 0, height = 0;  // picture size in pixels
  int screen = 0;             // 0 bottom, 1 top: where the picture is shown
};

constexpr int kArtSpriteCount = 439;

// The placement of a sprite id; an id outside 0..438 gets an empty placement.
const ArtPlacement& GetArtPlacement(int id);

// A rectangle in design pixels; right and bottom are exclusive.
struct ArtRect {
  int left, top, right, bottom;
};

// The part of main reel k (0-3) that the base screen leaves transparent, so
// the reels drawn behind it show through.
ArtRect MainReelWindow(int reel);
// The hi-lo reel's window in the top screen's picture.
ArtRect HiloReelWindow();
// The dice reel's window in the Vovur Odore backgrounds.
ArtRect DiceReelWindow();

// The board's intro vocal, a file under "Sounds\\Vocals\\" whose name the
// game's description leaves to the data set.
constexpr const char* kBoardIntroVocal = "Sounds\\Vocals\\BoardIntro.wav";
