#pragma once
// The game's pictures: the sprite table filled at game open from two files of
// their own and the texture package cut by the sprite sheet, and the size of
// the six dice symbols (normal, or large for the Vovur Odore).
#include "engine/TexturePackage.h"

constexpr int kGameSpriteSlots = 439;

// The sheet's source rows (437, ended by an id 0xFFFF row with no name).
const SpriteSource* GetGameSpriteSources();
int GetGameSpriteSourceCount();

// The texture package and its sheet, as named here (the game cannot be
// played without them).
constexpr const char* kGamePackagePath = "Graphics\\bitmaps\\globalbitmaps.tpk";
constexpr const char* kGameSheetPath = "Graphics\\bitmaps\\globalbitmaps.xml";
// Returns the number of sprites the sheet cut from the package.
int LoadGameBitmaps();
void FreeGameBitmaps();
void SetSymbolSpriteSize(bool normal);
bool IsSymbolSpriteSizeNormal();
