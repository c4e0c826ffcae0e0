#pragma once
// TEMPORARY stand-in for the game reels' window point lookup, until the game
// reels module declares it. Its owner deletes this file and includes the real
// header in engine/Winline.cpp.

// x and y of a point of the current reel set type's window point table.
void GetReelWindowPos(int point, float* x, float* y);
