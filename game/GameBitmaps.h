#pragma once
// The game's pictures: the sprite table filled at game open from two files of
// their own and the texture package cut by the sprite sheet, and the size of
// the six dice symbols (normal, or large for the Vovur Odore).
#include <string>

#include "engine/TexturePackage.h"

constexpr int kGameSpriteSlots = 439;

// Numbered picture sets that the features show only in part. The features
// draw by these numbers and the picture check asks for exactly what they can
// reach, so the two cannot drift apart.
constexpr int kBoxerPortraitSprite = 134;  // + boxer
constexpr int kBoxerPortraitsShown = 10;   // of the 15 portraits
constexpr int kPicksLeftSprite = 149;      // + picks left: 150 for one
constexpr int kMostPicksLeft = 6;          // of the 10 captions
// The Vovur Odore's centre square: each stake's first centre picture, at the
// stake's offset.
constexpr int kPrizeFightCentreSprite = 236;
constexpr int kPrizeFightImagesPerStake = 67;

// The sheet's source rows (437, ended by an id 0xFFFF row with no name).
const SpriteSource* GetGameSpriteSources();
int GetGameSpriteSourceCount();

// The texture package and its sheet, as named here (the game cannot be
// played without them).
constexpr const char* kGamePackagePath = "Graphics\\bitmaps\\globalbitmaps.tpk";
constexpr const char* kGameSheetPath = "Graphics\\bitmaps\\globalbitmaps.xml";
// Returns the number of sprites the sheet cut from the package.
int LoadGameBitmaps();
// After LoadGameBitmaps: the first picture of the source table that the
// game draws and that has no texture, with the file to blame (the sheet when
// none of its entries gives the picture or its entry's rectangle is unusable,
// else the package, which lacks the texture the entry names or could not
// read it). False when every such picture has its texture.
struct MissingPicture {
  const char* file = nullptr;  // kGamePackagePath or kGameSheetPath
  std::string picture;         // its source name
  std::string image;           // the package texture the sheet names ("" for none)
  bool unusableRectangle = false;  // the sheet's entry cuts nothing usable from it
};
bool FindMissingGamePicture(MissingPicture* missing);
void FreeGameBitmaps();
void SetSymbolSpriteSize(bool normal);
bool IsSymbolSpriteSizeNormal();
