#pragma once
// The game's pictures: the sprite table filled at game open from two files of
// their own and the texture package cut by the sprite sheet, and the size of
// the six dice symbols (normal, or large for the Vovur Odore).
#include "engine/TexturePackage.h"

constexpr int kGameSpriteSlots = 439;

// The sheet's source rows (437, ended by an id 0xFFFF row with no name).
const SpriteSource* GetGameSpriteSources();
int GetGameSpriteSourceCount();

void LoadGameBitmaps();
void FreeGameBitmaps();
void SetSymbolSpriteSize(bool normal);
bool IsSymbolSpriteSizeNormal();
