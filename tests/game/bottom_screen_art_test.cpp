// The bottom screen's pictures from the generated data, placed where the game
// draws them: its lamps keep out of each other, and nothing drawn over the
// stopped reels hides the name of a symbol that shows through a reel window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "engine/Sprites.h"
#include "game/ArtLayout.h"
#include "game/GameBitmaps.h"
#include "game/Reels.h"
#include "game/ScreenLamps.h"
#include "support/DesignWindow.h"
#include "support/GameTestFixture.h"
#include "support/GeneratedData.h"
#include "support/GlTestContext.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFirstSymbolImage = 9;  // main symbol s (1-9) is sprite 9 + s
constexpr int kFirstBadge = 25;       // the reel overlays: the numbers 1-4, then the glove
constexpr int kLastBadge = 29;
// The window point table's rows: the three window rows, then the stops
// just above and just below the window.
constexpr int kStopRows = kReelRows + 2;
// Coverage from which a pixel of a picture hides what lies under it.
constexpr int kOpaqueAlpha = 64;

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  bool Empty() const { return right <= left || bottom <= top; }
};
Rect Intersect(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// Which pixels of a sprite's picture hide what is under them, row by row.
struct Mask {
  int width = 0, height = 0;
  std::vector<uint8_t> opaque;
  bool At(int px, int py) const { return opaque[static_cast<size_t>(py) * width + px] != 0; }
};

// The masks of the loaded sprites, each atlas page read back once.
class Masks {
 public:
  const Mask& Of(int id) {
    auto found = masks_.find(id);
    if (found != masks_.end()) return found->second;
    Mask& mask = masks_[id];
    const Sprite* s = GetSprite(id);
    if (s == nullptr || !s->loaded || s->width <= 0 || s->height <= 0) return mask;
    Page& page = pages_[s->textures[s->currentTexture]];
    if (page.texels.empty()) page.texels = ReadTextureRgba(s->textures[s->currentTexture], &page.width, &page.height);
    if (page.texels.empty()) return mask;
    float lu = s->leftU, ru = s->rightU, tv = s->topV, bv = s->bottomV;
    if (s->flipX) std::swap(lu, ru);
    if (s->flipY) std::swap(tv, bv);
    mask.width = s->width;
    mask.height = s->height;
    mask.opaque.resize(static_cast<size_t>(mask.width) * mask.height);
    for (int py = 0; py < mask.height; ++py) {
      for (int px = 0; px < mask.width; ++px) {
        const float u = lu + (static_cast<float>(px) + 0.5f) / static_cast<float>(mask.width) * (ru - lu);
        const float v = tv + (static_cast<float>(py) + 0.5f) / static_cast<float>(mask.height) * (bv - tv);
        const int col = std::clamp(static_cast<int>(u * static_cast<float>(page.width)), 0, page.width - 1);
        const int row = std::clamp(static_cast<int>(v * static_cast<float>(page.height)), 0, page.height - 1);
        mask.opaque[static_cast<size_t>(py) * mask.width + px] =
            page.texels[(static_cast<size_t>(row) * page.width + col) * 4 + 3] >= kOpaqueAlpha;
      }
    }
    return mask;
  }

 private:
  struct Page {
    int width = 0, height = 0;
    std::vector<uint8_t> texels;
  };
  std::map<int, Mask> masks_;
  std::map<uint32_t, Page> pages_;
};

// A sprite's picture at a place on the screen.
struct Placed {
  int id, x, y;
  const Mask* mask;

  bool ok() const { return !mask->opaque.empty(); }
  Rect Bounds() const { return {x, y, x + mask->width, y + mask->height}; }
  bool Hides(int sx, int sy) const {
    const Rect b = Bounds();
    return sx >= b.left && sy >= b.top && sx < b.right && sy < b.bottom && mask->At(sx - x, sy - y);
  }
  // The first pixel of the area that the picture hides, and the other
  // picture as well when one is given; false when there is none.
  bool FirstHidden(const Rect& area, const Placed* other, int* atX, int* atY) const {
    Rect r = Intersect(Bounds(), area);
    if (other != nullptr) r = Intersect(r, other->Bounds());
    for (int sy = r.top; sy < r.bottom; ++sy) {
      for (int sx = r.left; sx < r.right; ++sx) {
        if (Hides(sx, sy) && (other == nullptr || other->Hides(sx, sy))) {
          *atX = sx;
          *atY = sy;
          return true;
        }
      }
    }
    return false;
  }
  // A symbol's name: the lowest band of the picture's rows that hold
  // something, set apart by clear rows from the symbol above it. Empty when
  // the picture has no such band.
  Rect NameBand() const {
    auto rowHolds = [&](int py) {
      for (int px = 0; px < mask->width; ++px)
        if (mask->At(px, py)) return true;
      return false;
    };
    int bottom = mask->height - 1;
    while (bottom >= 0 && !rowHolds(bottom)) --bottom;
    int top = bottom;
    while (top > 0 && rowHolds(top - 1)) --top;
    if (bottom < 0 || top == 0 || bottom - top + 1 > mask->height / 4) return {};
    Rect band{x + mask->width, y + top, x, y + bottom + 1};
    for (int py = top; py <= bottom; ++py) {
      for (int px = 0; px < mask->width; ++px) {
        if (!mask->At(px, py)) continue;
        band.left = std::min(band.left, x + px);
        band.right = std::max(band.right, x + px + 1);
      }
    }
    return band;
  }
};

// The top-left corner of a main reel's cell in a row of the point table.
void CellCorner(int reel, int row, int* x, int* y) {
  float fx = 0.0f, fy = 0.0f;
  GetReelWindowPos(row * kMainReels + reel, &fx, &fy);
  *x = static_cast<int>(fx);
  *y = static_cast<int>(fy);
}

struct ShownName {
  int symbol, reel, row;
  Rect area;  // the name's band where the reel's window shows it
};

class BottomScreenArt : public GameTestFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LinkGeneratedData(folder.Path(), {"Graphics"}));
    if (!gl.ok()) GTEST_SKIP() << "no OpenGL context";
    StartGameParts();
    started = true;
    ASSERT_GT(LoadGameBitmaps(), 0);
  }
  void TearDown() override {
    if (!started) return;
    FreeGameBitmaps();
    StopGameParts();
  }

  Placed At(int id, int x, int y) { return Placed{id, x, y, &masks.Of(id)}; }

  // Where the game draws a symbol's picture or a reel overlay in a cell: at
  // the offset its home position has in reel 1's win-line cell.
  Placed InCell(int id, int reel, int row) {
    int homeCellX = 0, homeCellY = 0, x = 0, y = 0;
    CellCorner(0, 1, &homeCellX, &homeCellY);
    CellCorner(reel, row, &x, &y);
    const ArtPlacement& home = GetArtPlacement(id);
    return At(id, x + home.x - homeCellX, y + home.y - homeCellY);
  }

  // The lit pictures of the bottom screen's sprite lamps at their places,
  // with their lamp ids.
  std::vector<std::pair<int, Placed>> Lamps() {
    std::vector<std::pair<int, Placed>> lamps;
    for (int i = 1; i < kScreenLampCount; ++i) {
      const ScreenLamp& lamp = ScreenLampAt(i);
      if (lamp.screen != 0 || lamp.onSprite < 0 || (lamp.flags & kLampReelWindow)) continue;
      lamps.emplace_back(lamp.id, At(lamp.onSprite, lamp.x, lamp.y));
    }
    return lamps;
  }

  // Each symbol's name in every cell of the stopped reels that shows it, in
  // part or whole: the window rows and the stops just above and below.
  std::vector<ShownName> ShownNames() {
    std::vector<ShownName> names;
    for (int symbol = 1; symbol <= 9; ++symbol) {
      for (int reel = 0; reel < kMainReels; ++reel) {
        const ArtRect open = MainReelWindow(reel);
        for (int row = 0; row < kStopRows; ++row) {
          const Placed picture = InCell(kFirstSymbolImage + symbol, reel, row);
          EXPECT_TRUE(picture.ok()) << "symbol " << symbol;
          const Rect band = picture.ok() ? picture.NameBand() : Rect{};
          EXPECT_FALSE(band.Empty()) << "symbol " << symbol << ": no name under the symbol";
          const Rect area = Intersect(band, Rect{open.left, open.top, open.right, open.bottom});
          if (!area.Empty()) names.push_back({symbol, reel, row, area});
        }
      }
    }
    return names;
  }

  GlTestContext gl{64, 64};
  DesignWindow window{1920, 1080};
  Masks masks;
  bool started = false;
};

// The row of lamps under the reels (the HELD sign and the hearts' gloves)
// lies over the foot of the reel windows: no lamp may hide the names of the
// bottom row's symbols there, nor any other name the windows show.
TEST_F(BottomScreenArt, NoLampHidesASymbolName) {
  const std::vector<ShownName> names = ShownNames();
  ASSERT_FALSE(names.empty());
  for (const auto& [lampId, lamp] : Lamps()) {
    ASSERT_TRUE(lamp.ok()) << "lamp " << lampId << ": no picture " << lamp.id;
    for (const ShownName& name : names) {
      int x = 0, y = 0;
      EXPECT_FALSE(lamp.FirstHidden(name.area, nullptr, &x, &y))
          << "lamp " << lampId << " (sprite " << lamp.id << ") hides the name of symbol " << name.symbol
          << " on reel " << name.reel + 1 << ", point row " << name.row << ", at (" << x << ", " << y << ")";
    }
  }
}

// A reel badge sits at its symbol's top right corner, above the symbol's own
// name; on the top row the name of the symbol peeking in above the window
// runs along the window's top edge, by that corner. No badge on any window
// row may hide a name the windows show.
TEST_F(BottomScreenArt, NoReelBadgeHidesASymbolName) {
  const std::vector<ShownName> names = ShownNames();
  ASSERT_FALSE(names.empty());
  for (int badge = kFirstBadge; badge <= kLastBadge; ++badge) {
    for (int reel = 0; reel < kMainReels; ++reel) {
      for (int row = 0; row < kReelRows; ++row) {
        const Placed picture = InCell(badge, reel, row);
        ASSERT_TRUE(picture.ok()) << "badge " << badge;
        for (const ShownName& name : names) {
          int x = 0, y = 0;
          EXPECT_FALSE(picture.FirstHidden(name.area, nullptr, &x, &y))
              << "badge " << badge << " on reel " << reel + 1 << ", row " << row << " hides the name of symbol "
              << name.symbol << " on point row " << name.row << " at (" << x << ", " << y << ")";
        }
      }
    }
  }
}

// Each lamp of the bottom screen has a place of its own: lit together, none
// hides part of another (a TAKE button and the trail's chevrons, the HELD
// sign and the gloves beside it).
TEST_F(BottomScreenArt, LampsKeepOutOfEachOther) {
  const std::vector<std::pair<int, Placed>> lamps = Lamps();
  ASSERT_GT(lamps.size(), 20u);
  const Rect screen{0, 0, 1920, 1080};
  for (size_t i = 0; i < lamps.size(); ++i) {
    ASSERT_TRUE(lamps[i].second.ok()) << "lamp " << lamps[i].first;
    for (size_t j = i + 1; j < lamps.size(); ++j) {
      int x = 0, y = 0;
      EXPECT_FALSE(lamps[i].second.FirstHidden(screen, &lamps[j].second, &x, &y))
          << "lamps " << lamps[i].first << " (sprite " << lamps[i].second.id << ") and " << lamps[j].first
          << " (sprite " << lamps[j].second.id << ") meet at (" << x << ", " << y << ")";
    }
  }
}

}  // namespace
