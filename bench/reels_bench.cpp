// Frames per second of the four main reels spinning (with the alpha display
// lit) on two 1920 x 1080 screens, beside an empty frame. Run it under the
// software renderer: SDL_VIDEODRIVER=offscreen.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/AlphaDisplay.h"
#include "engine/Engine.h"
#include "engine/ReelSet.h"
#include "engine/Screens.h"
#include "engine/SpriteObjects.h"
#include "engine/Sprites.h"

namespace {

constexpr int kReels = 4;
constexpr int kRows = 3;
constexpr int kCell = 250;
constexpr int kFirstSymbolSprite = 10;  // symbols 0..9 -> sprites 10..18
constexpr float kDt = 1.0f / 60.0f;

// Window point table of the main set: x of each reel, y of the rows, the row
// above and the row below.
constexpr int kPointX[kReels] = {459, 709, 959, 1209};
constexpr int kPointY[5] = {105, 355, 605, -45, 855};

int SymbolSprite(int symbol) { return kFirstSymbolSprite + std::clamp(symbol - 1, 0, 8); }

// Draws a moving reel as the game does: every run entry that is on screen,
// centred in its column.
class BenchStrip : public ReelStrip {
 public:
  bool Draw(int reel) override {
    if (!IsSpinning()) return false;
    const float base = static_cast<float>(kPointY[4]);
    const float centre = static_cast<float>(kPointX[reel] + kCell / 2);
    for (int i = 0; i < StripLength(); ++i) {
      const ReelEntry e = run[i];
      if (e.symbol < 0) continue;
      const float y = base - kCell * i + position;
      if (y < -kCell || y > 1080 + kCell) continue;
      const int id = SymbolSprite(e.symbol);
      DrawSpriteColour(id, static_cast<int>(centre) - GetSpriteWidth(id) / 2,
                       static_cast<int>(y + kCell / 2) - GetSpriteHeight(id) / 2, 1, 1, 1, 1);
    }
    return true;
  }
  int SymbolHeight() override { return kPointY[1] - kPointY[0]; }
  int SymbolWidth() override { return kPointX[1] - kPointX[0]; }
};

int BenchCallback(int, int code, int a, int b, int) {
  switch (code) {
    case REEL_CB_IMAGE: return SymbolSprite(a);
    case REEL_CB_SYMBOL: return 1 + (a * 3 + b * 7) % 9;
    case REEL_CB_EXTRA: return 0;
    case REEL_CB_SEQUENCE: return 1 + (a + b) % 9;
    default: return -1;
  }
}

// A labelled-looking symbol picture: a border and a diagonal band.
GLuint SymbolTexture(int symbol) {
  constexpr int kSize = 256;
  std::vector<uint8_t> px(kSize * kSize * 4);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      uint8_t* p = &px[(y * kSize + x) * 4];
      const bool border = x < 8 || y < 8 || x >= kSize - 8 || y >= kSize - 8;
      const bool band = std::abs(x - y) < 24 + symbol * 4;
      p[0] = border ? 255 : static_cast<uint8_t>(symbol * 25);
      p[1] = band ? 220 : 40;
      p[2] = static_cast<uint8_t>(255 - symbol * 20);
      p[3] = 255;
    }
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  return name;
}

struct Scene {
  Scene() {
    for (int row = 0; row < kRows; ++row) {
      for (int reel = 0; reel < kReels; ++reel) windows.emplace_back(584 + kCell * reel, 230 + kCell * row, reel, true);
    }
    for (int reel = 0; reel < kReels; ++reel) stops.emplace_back(584 + kCell * reel, 80, reel, true);
    for (int reel = 0; reel < kReels; ++reel) stops.emplace_back(584 + kCell * reel, 980, reel, true);
    for (int reel = 0; reel < kReels; ++reel) {
      corners.push_back(kPointX[reel]);
      corners.push_back(-45);
      corners.push_back(kPointX[reel] + kCell);
      corners.push_back(1105);
    }
    set = std::make_unique<ReelSet>(kReels, kRows, BenchCallback, corners.data(), strips, windows.data(),
                                    stops.data(), 0, 0);
    set->visible = true;
    set->tintOn = false;
    for (int i = 0; i < kReels * kRows; ++i) {
      windows[i].SetSymbol(1 + i % 9);
      windows[i].SetSprite(SymbolSprite(windows[i].GetSymbol()));
      targets[i] = 1 + (i * 5) % 9;
    }
    for (SpriteObject& o : stops) o.SetSprite(SymbolSprite(1));
    const ScreenRect area = {722, 58, 1196, 122};
    alpha = std::make_unique<AlphaDisplay>(&area, 16);
    alpha->Write("  SECONDS OUT!  ");
  }

  // The game's flags plus the sequence mode, so that the reels keep spinning
  // with the game's short runs until they are stopped.
  void Spin() {
    uint32_t flags[kReels];
    std::fill(flags, flags + kReels, SPIN_NO_BOUNCE | SPIN_NO_WINDUP | SPIN_SEQUENCE);
    set->Spin(targets, flags, nullptr);
    set->SetSpeed(3000.0f);
  }

  BenchStrip strips[kReels];
  std::vector<SpriteObject> windows;
  std::vector<SpriteObject> stops;
  std::vector<int> corners;
  std::unique_ptr<ReelSet> set;
  std::unique_ptr<AlphaDisplay> alpha;
  int targets[kReels * kRows] = {};
};

bool g_ready = false;
std::unique_ptr<Scene> g_scene;

bool OpenScreens() {
  if (g_ready) return true;
  // The engine's paths are relative to the working folder: run in a fresh one.
  char folder[] = "/tmp/kh-reels-bench-XXXXXX";
  if (!mkdtemp(folder) || chdir(folder) != 0) return false;
  EngineOptions options;
  options.className = "KestrelHopBench";
  options.title = "reels bench";
  options.width = 1920;
  options.height = 1080;
  options.options = kEngineHideCursor | kEngineWindowPerScreen;
  options.screenCount = 2;
  if (!EngineInit(options)) return false;
  if (GetScreenCount() < 2) return false;
  SelectScreen(0);
  LoadSpriteList(nullptr, 0, 64);
  for (int symbol = 0; symbol < 9; ++symbol) {
    const int id = kFirstSymbolSprite + symbol;
    if (!CreateSprite(id, 1, 250, 250, 0, 0, 0, 0, 1.0f, 1.0f)) return false;
    Sprite* s = GetSprite(id);
    s->textures[0] = SymbolTexture(symbol);
    s->loaded = 1;
    s->ownsTextures = 1;
  }
  g_scene = std::make_unique<Scene>();
  g_ready = true;
  return true;
}

void ReportFps(benchmark::State& state, std::chrono::steady_clock::duration elapsed) {
  const double seconds = std::chrono::duration<double>(elapsed).count();
  if (seconds > 0) state.counters["fps"] = static_cast<double>(state.iterations()) / seconds;
}

void BM_EmptyFrame(benchmark::State& state) {
  if (!OpenScreens()) {
    state.SkipWithError("no OpenGL screens");
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    BeginFrame();
    EndFrame();
  }
  glFinish();
  ReportFps(state, std::chrono::steady_clock::now() - start);
}

void BM_ReelsSpinningFrame(benchmark::State& state) {
  if (!OpenScreens()) {
    state.SkipWithError("no OpenGL screens");
    return;
  }
  Scene& scene = *g_scene;
  scene.Spin();
  int64_t spinningFrames = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    BeginFrame();
    if (scene.set->Update(kDt)) scene.Spin();
    if (scene.set->CountSpinning() == kReels) ++spinningFrames;
    scene.set->Draw();
    SelectScreen(1);
    scene.alpha->Update(kDt);
    scene.alpha->Draw();
    SelectScreen(0);
    EndFrame();
  }
  glFinish();
  ReportFps(state, std::chrono::steady_clock::now() - start);
  state.counters["all4_spinning_share"] =
      static_cast<double>(spinningFrames) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

BENCHMARK(BM_EmptyFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReelsSpinningFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_ready) {
    g_scene.reset();
    EngineShutdown();
  }
  return 0;
}
