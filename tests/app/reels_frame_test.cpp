// The reels as a person sees them: the real start-up and game open in-process
// on the offscreen driver with the generated data, frames rendered by the
// game's own render sequence and read back. After open each of the twelve
// main cells shows its symbol's picture; during a hi-lo spin the moving dice
// sit on the reel's 217-pixel rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/ScreenCapture.h"
#include "engine/Engine.h"
#include "engine/ReelSet.h"
#include "engine/Screens.h"
#include "engine/SpriteObjects.h"
#include "engine/Sprites.h"
#include "game/ArtLayout.h"
#include "game/GameOpen.h"
#include "game/Holds.h"
#include "game/MainGame.h"
#include "game/Reels.h"
#include "game/ScreenLamps.h"
#include "game/StepModel.h"
#include "support/GlTestContext.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFirstMainImage = 9;   // main symbol s (1-9) is sprite 9 + s
constexpr int kFirstDieImage = 18;   // die s (1-6) is sprite 18 + s
constexpr int kFeatureScreen = 2;    // the top screen's picture, over the side reels
constexpr float kCentreX[kMainReels] = {584, 834, 1084, 1334};
constexpr float kCentreY[kReelRows] = {230, 480, 730};
// The hi-lo reel: its column, the point the run is drawn from (the row below
// the window) and its cell height.
constexpr int kHiloLeft = 878;
constexpr int kHiloWidth = 170;
constexpr float kHiloBase = 803;
constexpr float kHiloPitch = 217;

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
};

// A sprite's picture as the engine draws it: its texture and the texture
// coordinates of the quad's corners (the top of the quad takes topV).
class Picture {
 public:
  explicit Picture(int id) {
    const Sprite* s = GetSprite(id);
    if (s == nullptr || !s->loaded) return;
    width = s->width;
    height = s->height;
    lu = s->leftU, ru = s->rightU, tv = s->topV, bv = s->bottomV;
    if (s->flipX) std::swap(lu, ru);
    if (s->flipY) std::swap(tv, bv);
    texels = ReadTextureRgba(s->textures[s->currentTexture], &texWidth, &texHeight);
  }
  bool ok() const { return !texels.empty() && width > 0 && height > 0; }
  // The colour at (fx, fy) of the drawn quad, fractions from its top-left.
  Rgba At(float fx, float fy) const {
    const float u = lu + fx * (ru - lu);
    const float v = tv + fy * (bv - tv);
    const int col = std::clamp(static_cast<int>(u * static_cast<float>(texWidth)), 0, texWidth - 1);
    const int row = std::clamp(static_cast<int>(v * static_cast<float>(texHeight)), 0, texHeight - 1);
    const uint8_t* p = &texels[(static_cast<size_t>(row) * texWidth + col) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  int width = 0, height = 0;

 private:
  float lu = 0, ru = 1, tv = 1, bv = 0;
  int texWidth = 0, texHeight = 0;
  std::vector<uint8_t> texels;
};

struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  Rgba At(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], 255};
  }
};

// A reel cell whose reel-window lamp is unlit is shaded: 40 % black over it.
constexpr float kShaded = 0.6f;
bool CellShaded(int screen, int cell) {
  for (int index = 0; index < kScreenLampCount; ++index) {
    const ScreenLamp& lamp = ScreenLampAt(index);
    if (lamp.screen == screen && (lamp.flags & kLampReelWindow) && (screen == 1 || lamp.glowOrCell == cell))
      return lamp.lit == 0;
  }
  return false;
}
Rgba Scaled(const Rgba& c, float f) {
  return {static_cast<int>(static_cast<float>(c.r) * f), static_cast<int>(static_cast<float>(c.g) * f),
          static_cast<int>(static_cast<float>(c.b) * f), c.a};
}

int Difference(const Rgba& a, const Rgba& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

class ReelsFrame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new TempFolder();
    const fs::path data = KH_GAME_DIR;
    for (const char* sub : {"Graphics", "Sounds"})
      fs::create_directory_symlink(data / sub, fs::path(folder->Path()) / sub);
    CreateStartUpObjects();
    window = EngineInit(GameEngineOptions());
    if (window == nullptr || GetScreenCount() < 2) return;
    // Game open is the first frame; WAIT FOR CREDIT follows within a few.
    for (int frame = 0; frame < 600 && !GameState.Is(WAITFORCREDIT); ++frame) {
      FrameUpdate(window);
      RenderGame();
    }
  }
  static void TearDownTestSuite() {
    if (window != nullptr) EngineShutdown();
    window = nullptr;
    delete folder;
    folder = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(GetScreenCount(), 2);
    ASSERT_TRUE(GameState.Is(WAITFORCREDIT)) << "state " << GameState.Poll();
  }

  // One frame of the render sequence, both screens read before the swap.
  static void Render(Frame* bottom, Frame* top) {
    BeginFrame();
    DrawMainReels();
    DrawFrame();
    bottom->rgba = ReadScreenPixels(0, &bottom->width, &bottom->height);
    top->rgba = ReadScreenPixels(1, &top->width, &top->height);
    SelectScreen(0);
    EndFrame();
  }

  static TempFolder* folder;
  static HWND window;
};

TempFolder* ReelsFrame::folder = nullptr;
HWND ReelsFrame::window = nullptr;

// Of the points of a picture centred on (cx, cy) where it is opaque, the
// share that the frame shows in the picture's colour (times shade).
double ShareShown(const Frame& frame, const Picture& picture, float cx, float cy, float shade) {
  int opaque = 0, shown = 0;
  constexpr int kGrid = 24;
  for (int gy = 0; gy < kGrid; ++gy) {
    for (int gx = 0; gx < kGrid; ++gx) {
      const float fx = (static_cast<float>(gx) + 0.5f) / kGrid;
      const float fy = (static_cast<float>(gy) + 0.5f) / kGrid;
      const Rgba texel = picture.At(fx, fy);
      if (texel.a < 250) continue;
      const int x = static_cast<int>(cx - picture.width / 2.0f + fx * picture.width);
      const int y = static_cast<int>(cy - picture.height / 2.0f + fy * picture.height);
      if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
      ++opaque;
      if (Difference(frame.At(x, y), Scaled(texel, shade)) <= 24) ++shown;
    }
  }
  return opaque > 0 ? static_cast<double>(shown) / opaque : 0.0;
}

TEST_F(ReelsFrame, EveryMainCellShowsItsSymbolAfterOpen) {
  // The bouncing insert-credit picture is the waiting screen's, not the
  // reels': it could cross a cell.
  ClearInsertCreditAnim();
  Frame bottom, top;
  Render(&bottom, &top);
  ASSERT_EQ(bottom.width, 1920);
  ASSERT_EQ(bottom.height, 1080);

  std::vector<Picture> pictures;
  for (int symbol = 1; symbol <= 9; ++symbol) {
    pictures.emplace_back(kFirstMainImage + symbol);
    ASSERT_TRUE(pictures.back().ok()) << "symbol " << symbol;
  }
  ReelSet& set = GetReelSet(kReelsMain);
  for (int row = 0; row < kReelRows; ++row) {
    for (int reel = 0; reel < kMainReels; ++reel) {
      SCOPED_TRACE(testing::Message() << "reel " << reel << " row " << row);
      const int symbol = set.WindowObject(reel, row)->GetSymbol();
      ASSERT_GE(symbol, 1);
      ASSERT_LE(symbol, 9);
      EXPECT_EQ(symbol, GetShownSymbols(kReelsMain)[row * kMainReels + reel]);
      EXPECT_EQ(set.WindowObject(reel, row)->GetOverlay(), 0) << "a first start has no overlays";
      // The cell shows its own symbol's picture, and no other symbol's.
      const float shade = CellShaded(0, row * kMainReels + reel) ? kShaded : 1.0f;
      const double own = ShareShown(bottom, pictures[symbol - 1], kCentreX[reel], kCentreY[row], shade);
      // (The bottom row's pictures run a little under the window's frame.)
      EXPECT_GT(own, 0.85);
      for (int other = 1; other <= 9; ++other) {
        if (other == symbol) continue;
        EXPECT_LT(ShareShown(bottom, pictures[other - 1], kCentreX[reel], kCentreY[row], shade), own - 0.2)
            << "symbol " << other;
      }
    }
  }
}

// What the hi-lo window should show with the run at its current position,
// drawn at the given pitch: each die's picture over the cleared (black)
// screen, nothing between the dice, the shade over the window's middle cell
// while its lamp is unlit.
Rgba Expected(const ReelStrip& strip, const std::vector<Picture>& dice, float pitch, int x, int y) {
  const ArtRect cell = HiloReelWindow();
  const bool shaded = CellShaded(1, 0) && x >= cell.left && x <= cell.right && y >= cell.top && y <= cell.bottom;
  for (int i = 0; i < strip.StripLength(); ++i) {
    const ReelEntry e = strip.run[static_cast<size_t>(i)];
    if (e.symbol < 1 || e.symbol > 6) continue;
    const float top = kHiloBase - pitch * static_cast<float>(i) + strip.position;
    const Picture& die = dice[e.symbol - 1];
    const float fy = (static_cast<float>(y) + 0.5f - top) / static_cast<float>(die.height);
    if (fy < 0.0f || fy >= 1.0f) continue;
    const float fx = (static_cast<float>(x) + 0.5f - kHiloLeft) / static_cast<float>(die.width);
    const Rgba t = die.At(fx, fy);
    return Scaled({t.r * t.a / 255, t.g * t.a / 255, t.b * t.a / 255, 255}, shaded ? kShaded : 1.0f);
  }
  return {0, 0, 0, 255};
}

TEST_F(ReelsFrame, DiceSitOnTheirRowsDuringAHiloSpin) {
  std::vector<Picture> dice;
  for (int die = 1; die <= 6; ++die) {
    dice.emplace_back(kFirstDieImage + die);
    ASSERT_TRUE(dice.back().ok()) << "die " << die;
    ASSERT_EQ(dice.back().width, kHiloWidth);
  }
  // The top screen's picture hides the reel except through its window: the
  // pixels checked are the reel column's where that picture is clear.
  const Picture screen(kFeatureScreen);
  ASSERT_TRUE(screen.ok());
  std::vector<std::pair<int, int>> windowPixels;
  for (int y = 0; y < 1080; ++y) {
    for (int x = kHiloLeft + 4; x < kHiloLeft + kHiloWidth - 4; ++x) {
      const float fx = (static_cast<float>(x) + 0.5f) / static_cast<float>(screen.width);
      const float fy = (static_cast<float>(y) + 0.5f) / static_cast<float>(screen.height);
      if (screen.At(fx, fy).a == 0) windowPixels.emplace_back(x, y);
    }
  }
  ASSERT_GT(windowPixels.size(), 100u * kHiloWidth / 2) << "no window over the hi-lo reel";

  HoldFlags[4] = 0;
  NextStops[4] = 4;
  StartHiloReelSpin(GetTargetStops(kReelsHilo), kReelsHilo);
  HiloSpinRequest = true;
  const ReelStrip& strip = *GetReelSet(kReelsHilo).Strip(0);
  int spinningFrames = 0;
  double onRowsTotal = 0.0, offRowsTotal = 0.0;
  bool stopped = false;
  for (int frame = 0; frame < 600 && !stopped; ++frame) {
    stopped = SpinHiloReel(1.0f / 120.0f);
    if (!strip.IsSpinning()) continue;
    ++spinningFrames;
    Frame bottom, top;
    Render(&bottom, &top);
    ASSERT_EQ(top.width, 1920);
    // Mean difference from the dice on 217-pixel rows, and from the same
    // dice on the main reels' 250-pixel rows.
    double onRows = 0.0, offRows = 0.0;
    int diePixels = 0;
    for (const auto& [x, y] : windowPixels) {
      const Rgba seen = top.At(x, y);
      const Rgba want = Expected(strip, dice, kHiloPitch, x, y);
      onRows += Difference(seen, want);
      offRows += Difference(seen, Expected(strip, dice, 250.0f, x, y));
      if (want.r + want.g + want.b > 0) ++diePixels;
    }
    const double n = static_cast<double>(windowPixels.size());
    SCOPED_TRACE(testing::Message() << "frame " << frame << " position " << strip.position);
    EXPECT_GT(diePixels, windowPixels.size() / 4) << "a die is in the window";
    EXPECT_LT(onRows / n, 6.0);
    onRowsTotal += onRows / n;
    offRowsTotal += offRows / n;
  }
  EXPECT_TRUE(stopped);
  ASSERT_GE(spinningFrames, 5) << "the spin was too short to look at";
  // The check tells the two pitches apart.
  EXPECT_GT(offRowsTotal / spinningFrames, onRowsTotal / spinningFrames + 10.0);
}

}  // namespace
