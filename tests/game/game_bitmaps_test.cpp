// The game's sprite source table: one row for every sprite id of the table
// except the two start-screen pictures, which come from their own files.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/Sprites.h"
#include "game/ArtLayout.h"
#include "game/GameBitmaps.h"
#include "support/DesignWindow.h"

namespace {

TEST(GameBitmaps, EveryIdHasOneSourceRow) {
  const SpriteSource* rows = GetGameSpriteSources();
  std::set<int> ids;
  int count = 0;
  for (; rows[count].name != nullptr; ++count) {
    EXPECT_TRUE(ids.insert(rows[count].id).second) << "id " << rows[count].id << " twice";
    EXPECT_LT(rows[count].id, kGameSpriteSlots);
  }
  EXPECT_EQ(rows[count].id, 0xFFFF);  // the end row
  EXPECT_EQ(count, 437);
  EXPECT_EQ(GetGameSpriteSourceCount(), 437);
  for (int id = 0; id < kGameSpriteSlots; ++id) {
    EXPECT_EQ(ids.count(id), (id == 44 || id == 45) ? 0u : 1u) << id;
  }
}

TEST(GameBitmaps, NamesAndHomePositions) {
  const SpriteSource* rows = GetGameSpriteSources();
  struct Expected {
    int id;
    const char* name;
    int x, y;
  };
  // Rows whose home position belongs with the art set take it from the
  // shared placement table.
  constexpr int kArt = -1;
  const Expected expected[] = {
      {0, "Graphics\\MainScreens\\basescreen.png", 0, 0},
      {1, "Graphics\\MainScreens\\reel_background.png", 461, 156},
      {4, "Graphics\\MainScreens\\Nudge1.png", 50, 558},
      {7, "Graphics\\MainScreens\\Nudge4.png", kArt, kArt},
      {47, "Graphics\\MainScreens\\InsertCredit.png", 663, 256},
      {50, "Graphics\\MainScreens\\CollectorTransfer.png", 166, 365},
      {24, "Graphics\\Reels\\Dice06.png", kArt, kArt},
      {54, "Graphics\\Hilo\\3-Plumb.png", kArt, kArt},
      {94, "Graphics\\Feature\\Board\\Square24.png", kArt, kArt},
      {122, "Graphics\\Trail\\Trail11.png", kArt, kArt},
      {159, "Graphics\\Features\\KestrelHop\\10PickLeft.png", kArt, kArt},
      {163, "Graphics\\Features\\PrizeFight\\Start.png", 144, 130},
      {236, "Graphics\\Features\\PrizeFight\\WinAmountsOn\\25p\\Centre\\100.png", kArt, kArt},
      {371, "Graphics\\Features\\PrizeFight\\WinAmountsOn\\100p\\Centre\\400.png", kArt, kArt},
      {373, "Graphics\\Features\\PrizeFight\\WinAmountsOn\\200p\\Outer\\01.png", kArt, kArt},
      {437, "Graphics\\Features\\PrizeFight\\WinAmountsOn\\200p\\Centre\\400.png", kArt, kArt},
      {438, "Graphics\\Features\\PrizeFight\\WinAmountsOn\\200p\\Centre\\Jackpot.png", kArt, kArt},
  };
  for (const Expected& e : expected) {
    const SpriteSource* row = rows;
    while (row->name != nullptr && row->id != e.id) ++row;
    ASSERT_NE(row->name, nullptr) << e.id;
    EXPECT_EQ(std::string(row->name), e.name) << e.id;
    EXPECT_EQ(row->x, e.x == kArt ? GetArtPlacement(e.id).x : e.x) << e.id;
    EXPECT_EQ(row->y, e.y == kArt ? GetArtPlacement(e.id).y : e.y) << e.id;
  }
  // The table's order starts as written: 0, 1, 47, 2, 46, 3.
  const int first[] = {0, 1, 47, 2, 46, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rows[i].id, first[i]);
}

// The six dice switch between 170 and 217 pixels, and only when the size in
// force changes: a repeated call leaves sizes set by anyone else alone.
TEST(GameBitmaps, DiceSizeChangesOnlyWhenItDiffers) {
  DesignWindow window(1920, 1080);
  LoadSpriteList(nullptr, 0, kGameSpriteSlots);
  for (int id = 19; id <= 24; ++id) CreateSprite(id, 1, 170, 170, 0, 0, 0, 0, 1.0f, 1.0f);
  ASSERT_TRUE(IsSymbolSpriteSizeNormal());
  SetSymbolSpriteSize(true);
  EXPECT_EQ(GetSpriteWidth(19), 170);

  SetSymbolSpriteSize(false);
  EXPECT_FALSE(IsSymbolSpriteSizeNormal());
  for (int id = 19; id <= 24; ++id) {
    EXPECT_EQ(GetSpriteWidth(id), 217) << id;
    EXPECT_EQ(GetSpriteHeight(id), 217) << id;
  }
  SetSpriteSize(21, 100, 90);
  SetSymbolSpriteSize(false);
  EXPECT_EQ(GetSpriteWidth(21), 100) << "the same size again changes nothing";
  EXPECT_EQ(GetSpriteHeight(21), 90);

  SetSymbolSpriteSize(true);
  for (int id = 19; id <= 24; ++id) EXPECT_EQ(GetSpriteWidth(id), 170) << id;
  EXPECT_EQ(GetSpriteWidth(25), 0) << "no other sprite is touched";
  FreeAllSprites();
}

}  // namespace
