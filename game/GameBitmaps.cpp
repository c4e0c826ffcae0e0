// Game bitmaps: every picture of the game enters the sprite table at game
// open; the big-win half of this part is game/BigWin.
#include "game/GameBitmaps.h"

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Sprites.h"
#include "game/ArtLayout.h"

namespace {

// One row of the sprite sheet's source table: the sprite id, its home position, its name in the
// art set, and whether the picture check must find a texture for it.
struct SourceRow {
  int id;
  int x, y;
  std::string name;
  bool drawn = true;  // something in the game draws it
};

// The source table in its order; ranges expand to one row per number.
class SourceTable {
 public:
  // Each One or Range call appends, so rows.back() and rows.size() always refer to what was just
  // added. The table is filled only after the last row because each entry keeps a pointer into its
  // row's name, so rows must not grow after that.
  SourceTable() {
    One(0, "Graphics\\MainScreens\\basescreen.png", 0, 0);
    One(1, "Graphics\\MainScreens\\reel_background.png", 461, 156);
    One(47, "Graphics\\MainScreens\\InsertCredit.png", 663, 256);
    One(2, "Graphics\\MainScreens\\TopScreen\\featurescreen.png", 0, 0);
    One(46, "Graphics\\UI\\DemoMenu.png", 1145, 0);
    One(3, "Graphics\\MainScreens\\Nudges.png", 50, 80);
    Range(4, 1, 4, "Graphics\\MainScreens\\Nudge%d.png");
    // Range has just added ids 4 to 7 at their art placements; rows.size() - 4 picks the first of
    // them, id 4, and only that row is moved to 50, 558.
    rows[rows.size() - 4].x = 50;
    rows[rows.size() - 4].y = 558;
    One(8, "Graphics\\MainScreens\\Woman_00.png", 1497, 159);
    One(9, "Graphics\\MainScreens\\Held.png");
    One(31, "Graphics\\UI\\Collect-Button.png");
    One(43, "Graphics\\UI\\Exit-Button.png");
    One(32, "Graphics\\UI\\Hold-Button.png");
    One(33, "Graphics\\UI\\Hold-Hi-Button.png");
    One(34, "Graphics\\UI\\Hold-Lo-Button.png");
    One(42, "Graphics\\UI\\Info-Button.png");
    One(35, "Graphics\\UI\\Stake-Button.png");
    One(36, "Graphics\\UI\\Start-Button.png");
    One(37, "Graphics\\UI\\TakeCash-Button.png");
    One(38, "Graphics\\UI\\TakeFeature-Button.png");
    One(39, "Graphics\\UI\\TakeNudges-Button.png");
    One(40, "Graphics\\UI\\TakeWinSpins-Button.png");
    One(41, "Graphics\\UI\\Transfer-Button.png");
    One(49, "Graphics\\UI\\transfer_to_credit_panel.png", 610, 200);
    rows.back().drawn = false;  // in the art set, but nothing draws it
    One(50, "Graphics\\MainScreens\\CollectorTransfer.png", 166, 365);
    const char* symbols[] = {"Cherry", "Orange", "Plum", "Lemon", "Grapes",
                             "Melon",  "Bar",    "Seven", "Jackpot"};
    // The reel symbols take ids 10 to 18, one per name in order.
    for (int i = 0; i < 9; ++i) One(10 + i, "Graphics\\Reels\\" + std::string(symbols[i]) + ".png");
    // The six dice, ids 19 to 24, are the rows that SetSymbolSpriteSize resizes.
    Range(19, 1, 6, "Graphics\\Reels\\Dice%02d.png");
    Range(25, 1, 4, "Graphics\\Reels\\ReelNumber-%02d.png");
    One(29, "Graphics\\Reels\\ReelGlove.png");
    One(30, "Graphics\\MainScreens\\Glove.png");
    One(48, "Graphics\\Info\\HelpScreen.png", 0, 0);
    One(51, "Graphics\\Hilo\\Lose.png");
    const char* hilo[] = {"Cherry", "Orange", "Plumb", "Lemon", "Grape",
                          "Melon",  "Bar",    "Seven", "Jackpot"};
    for (int i = 0; i < 9; ++i) One(52 + i, "Graphics\\Hilo\\3-" + std::string(hilo[i]) + ".png");
    for (int i = 0; i < 9; ++i) One(61 + i, "Graphics\\Hilo\\4-" + std::string(hilo[i]) + ".png");
    One(70, "Graphics\\Hilo\\CashTrailLogo.png");
    Range(71, 1, 24, "Graphics\\Feature\\Board\\Square%02d.png");
    const char* features[] = {"3OfAKind",   "MoneyBelt", "DuckAndWeave", "ReelRoulette",
                              "HILOCash",   "SkillStopper", "StickAndMove", "PickABoxer",
                              "TurboWin",   "4OfAKind",  "Greed",        "Jackpot",
                              "FeatureStepperLogo"};
    for (int i = 0; i < 13; ++i) One(95 + i, "Graphics\\Features\\" + std::string(features[i]) + ".png");
    One(108, "Graphics\\Feature\\Lives\\LivesBackFull.png");
    Range(109, 1, 3, "Graphics\\Feature\\Lives\\Life%02d.png");
    Range(112, 1, 11, "Graphics\\Trail\\Trail%d.png");
    One(123, "Graphics\\Trail\\TrailHeld.png");
    One(124, "Graphics\\Trail\\Triangles.png");
    One(125, "Graphics\\Trail\\Triangles-Top.png");
    One(126, "Graphics\\MainScreens\\TopScreen\\Hi.png");
    One(127, "Graphics\\MainScreens\\TopScreen\\Lo.png");
    One(128, "Graphics\\MainScreens\\TopScreen\\Belt.png");
    One(129, "Graphics\\Features\\PickBoxer\\Background.png", 0, 0);
    One(130, "Graphics\\Features\\PickBoxer\\LeaveIt.png");
    One(131, "Graphics\\Features\\PickBoxer\\TakeIt.png");
    One(132, "Graphics\\Features\\PickBoxer\\PickABoxer.png", 1295, 933);
    One(133, "Graphics\\Features\\PickBoxer\\WinBox.png", 690, 895);
    // The fifteen portraits are the art set's own; named by number.
    Range(kBoxerPortraitSprite, 1, 15, "Graphics\\Features\\PickBoxer\\Boxers\\Boxer%02d.png",
          kBoxerPortraitsShown);
    One(149, "Graphics\\Features\\KestrelHop\\Background.png", 0, 0);
    // Ids 150 to 159. With kMostPicksLeft at 6, only the first six captions (ids 150 to 155) count
    // as drawn.
    Range(kPicksLeftSprite + 1, 1, 10, "Graphics\\Features\\KestrelHop\\%02dPickLeft.png", kMostPicksLeft);
    One(160, "Graphics\\Features\\KestrelHop\\PickASpeedball.png");
    rows.back().drawn = false;  // in the art set, but nothing draws it
    One(161, "Graphics\\Features\\KestrelHop\\SpeedBall\\SpeedBall_00.png");
    One(162, "Graphics\\Features\\PrizeFight\\Continue.png", 1405, 130);
    One(163, "Graphics\\Features\\PrizeFight\\Start.png", 144, 130);
    One(164, "Graphics\\Features\\PrizeFight\\Stop.png", 144, 130);
    const char* backgrounds[] = {"25p", "25p-2", "50p", "50p-2", "100p", "100p-2", "200p"};
    for (int i = 0; i < 7; ++i) {
      One(165 + i, "Graphics\\Features\\PrizeFight\\Background-" + std::string(backgrounds[i]) + ".png",
          0, 0);
    }
    // The win amounts start at 172, and each stake runs 24 outer, 22 inner-1 and 18 inner-2 rows
    // (64 in all) before its centres.
    int id = 172;
    const char* stakes[] = {"25p", "50p", "100p", "200p"};
    const char* centres[4][3] = {{"100", "250", "Jackpot"},
                                 {"100", "250", "Jackpot"},
                                 {"100", "400", "Jackpot"},
                                 {"400", "Jackpot", nullptr}};
    for (int s = 0; s < 4; ++s) {
      const std::string base = "Graphics\\Features\\PrizeFight\\WinAmountsOn\\" + std::string(stakes[s]);
      id = Range(id, 1, 24, (base + "\\Outer\\%02d.png").c_str());
      id = Range(id, 1, 22, (base + "\\Inner-1\\%02d.png").c_str());
      id = Range(id, 1, 18, (base + "\\Inner-2\\%02d.png").c_str());
      // The 200p stake lists two centres, so its nullptr slot is skipped and takes no id. The
      // other stakes add three centres each, which makes 67 ids per stake.
      for (const char* centre : centres[s]) {
        if (centre == nullptr) continue;
        One(id++, base + "\\Centre\\" + centre + ".png");
        // Only each stake's first centre is drawn. Stake 0 fills ids 172 to 235, so its first
        // centre is 236, which equals kPrizeFightCentreSprite. Stake 1 starts at 239, so its first
        // centre is 303, which is 236 + 67.
        rows.back().drawn = rows.back().id == kPrizeFightCentreSprite + s * kPrizeFightImagesPerStake;
      }
    }
    for (const SourceRow& row : rows) {
      table.push_back({static_cast<uint16_t>(row.id), row.x, row.y, row.name.c_str()});
    }
    // An end row with id 0xFFFF and no name closes the table. It exists only in table, not in
    // rows.
    table.push_back({0xFFFF, 0, 0, nullptr});
  }

  std::vector<SourceRow> rows;
  std::vector<SpriteSource> table;

 private:
  // Rows given an explicit position skip the art placement lookup.
  void One(int id, const std::string& name, int x, int y) { rows.push_back({id, x, y, name}); }
  // A row whose home position belongs with the art set (game/ArtLayout).
  void One(int id, const std::string& name) {
    const ArtPlacement& art = GetArtPlacement(id);
    One(id, name, art.x, art.y);
  }
  // Rows first..last of a numbered name, of which the first drawnCount are
  // drawn; returns the id after the last.
  int Range(int id, int first, int last, const char* pattern, int drawnCount = INT_MAX) {
    // A row is drawn while n - first < drawnCount. For the portraits (first 1, drawnCount 10),
    // numbers 1 to 10 are drawn and 11 to 15 are not. The INT_MAX default marks every row drawn.
    for (int n = first; n <= last; ++n) {
      char name[260];
      std::snprintf(name, sizeof name, pattern, n);
      One(id++, name);
      rows.back().drawn = n - first < drawnCount;
    }
    return id;
  }
};

// The table is built on the first call and kept for the run, so the sheet loader and the picture
// check read the same rows.
const SourceTable& Sources() {
  static const SourceTable table;
  return table;
}

// Ids 44 and 45 come from their own files through LoadSpriteList rather than from the sheet, so
// the source table has no rows for them.
const SpriteFileEntry kSpriteFiles[] = {
    {44, 0, 1, 200, 160, 600, 450, 0, 0, 1.0f, 1.0f, "Graphics\\MainScreens\\Simulate.png"},
    {45, 0, 1, 200, 160, 950, 450, 0, 0, 1.0f, 1.0f, "Graphics\\MainScreens\\PlayGame.png"},
};

struct DiceSize {
  int id, width, height;
  bool floatSize;
};
// Both size tables cover the dice ids 19 to 24. floatSize is false in every row, so only
// SetSpriteSize is ever called.
constexpr DiceSize kNormalDice[6] = {{19, 170, 170, false}, {20, 170, 170, false},
                                     {21, 170, 170, false}, {22, 170, 170, false},
                                     {23, 170, 170, false}, {24, 170, 170, false}};
constexpr DiceSize kLargeDice[6] = {{19, 217, 217, false}, {20, 217, 217, false},
                                    {21, 217, 217, false}, {22, 217, 217, false},
                                    {23, 217, 217, false}, {24, 217, 217, false}};

// The size in force; the sheet's own sizes count as normal.
bool diceSizeNormal = true;
// What the sheet's entries asked of the package at the last load, kept to
// say which file lacks a picture.
std::vector<SheetPlacement> sheetPlacements;

// A picture counts as present only when its sprite exists, is loaded and has a first texture
// handle that is not zero.
bool HasTexture(int id) {
  const Sprite* sprite = GetSprite(id);
  return sprite != nullptr && sprite->loaded && sprite->textureCount > 0 && sprite->textures[0] != 0;
}

}  // namespace

const SpriteSource* GetGameSpriteSources() { return Sources().table.data(); }
// This counts rows, so the table's end row is not included.
int GetGameSpriteSourceCount() { return static_cast<int>(Sources().rows.size()); }

int LoadGameBitmaps() {
  // The two own-file sprites are created before the count is taken, so the result counts only what
  // the sheet cut. The package is loaded before the sheet because the sheet cuts its pictures from
  // it.
  LoadSpriteList(kSpriteFiles, 2, kGameSpriteSlots);
  LoadTexturePackage(kGamePackagePath);
  const int before = GetSpritesCreated();
  sheetPlacements.clear();
  LoadSpriteSheet(kGameSheetPath, GetGameSpriteSources(), &sheetPlacements);
  const int cut = GetSpritesCreated() - before;
  // This puts the dice back to 170 by 170 if they were left large. On a first load diceSizeNormal
  // is already true, so the sheet's own sizes stay unchanged.
  SetSymbolSpriteSize(true);
  return cut;
}

// Rows are checked in table order, and only rows marked drawn are checked. The sheet is blamed by
// default, which covers a picture that no sheet entry names; in that case image stays empty.
bool FindMissingGamePicture(MissingPicture* missing) {
  for (const SourceRow& row : Sources().rows) {
    if (!row.drawn || HasTexture(row.id)) continue;
    MissingPicture found;
    found.file = kGameSheetPath;
    found.picture = row.name;
    // The last entry for the picture is the one that counted.
    for (auto it = sheetPlacements.rbegin(); it != sheetPlacements.rend(); ++it) {
      if (it->id != row.id) continue;
      found.image = it->image;
      // The sheet stays blamed only when it found the texture but its rectangle cuts nothing
      // usable. Any other matching entry blames the package, which lacked the texture or could not
      // read it.
      found.unusableRectangle = it->imageFound && !it->rectangleUsable;
      if (!found.unusableRectangle) found.file = kGamePackagePath;
      break;
    }
    // The result is true even when missing is null, so a caller can ask only whether a picture is
    // missing.
    if (missing) *missing = found;
    return true;
  }
  return false;
}

void FreeGameBitmaps() {
  FreeAllSprites();
  FreePackageTextures();
  // The placements describe a single load, so they are dropped together with the sprites.
  sheetPlacements.clear();
}

void SetSymbolSpriteSize(bool normal) {
  // Asking for the size already in force returns at once and touches no sprite.
  if (diceSizeNormal == normal) return;
  diceSizeNormal = normal;
  // Both arrays hold six DiceSize rows, so the conditional picks one array and the loop walks it.
  for (const DiceSize& row : normal ? kNormalDice : kLargeDice) {
    if (row.floatSize) {
      SetSpriteSizeF(row.id, row.width * 1.0f, row.height * 1.0f);
    } else {
      SetSpriteSize(row.id, row.width, row.height);
    }
  }
}

bool IsSymbolSpriteSizeNormal() { return diceSizeNormal; }
