#pragma once
// The stand-in artwork: every picture of the game painted so that a person
// can tell what it is (labelled symbols, buttons with their legends, screens
// with transparent reel windows, lamps that read as lit).
#include <string>

#include "tools/datagen/Canvas.h"

namespace datagen {

// The picture of a sheet sprite, at its size in the placement table.
Canvas PaintSprite(int id, const std::string& sourceName);
// Pictures read from their own files (loading screens, start-screen buttons).
Canvas PaintFilePicture(const std::string& gamePath);

// Frames of the two clips; frame 0 is also the clip's still sprite.
Canvas WomanFrame(int frame, int frameCount);
Canvas SpeedBallFrame(int frame, int frameCount);

// The face of a font entry of the data tables (kFaceSans ..).
Face ToFace(int face);

// Reel symbol 1..9 (cherry .. cash) centred at (cx, cy), size its box side.
void PaintSymbol(Canvas& canvas, int symbol, float cx, float cy, float size);

}  // namespace datagen
