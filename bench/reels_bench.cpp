// Frames per second of reels spinning on two 1920 x 1080 screens, and the
// win evaluation over every stop set. Run it under the software renderer:
// SDL_VIDEODRIVER=offscreen.
//
// BM_EmptyFrame: a frame with nothing drawn.
// BM_ReelsSpinningFrame: the engine's reel set alone, four reels of plain
//   pictures spinning, with the alpha display lit on the top screen.
// BM_GameReelsFrame: the game's own reels after a real game open with the
//   generated data (build/game): the four main reels and the hi-lo reel
//   spinning with their symbols and overlays, drawn as the render sequence
//   draws them (reel background, reels, overlays, window shades; the hi-lo
//   reel on the top screen). The bench gives every reel the same long run
//   so that, as in BM_ReelsSpinningFrame, nearly every frame has all of them
//   moving ("all5_spinning_share"). "vs_engine" is its rate over the engine's;
//   "vs_engine_cpu" the same from the processor time per frame.
// BM_GameReelSetsOnlyFrame: the same spins, drawing only the two reel sets
//   (their symbols and overlays), without the reel background and the window
//   shades: the layers the engine's frame also draws.
// BM_EvaluateWinSweep: EvaluateWin over all 65536 stop sets of the bands;
//   "total_prize" is the sum paid at 25p (779040 on the rows as shipped, B4).
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <stdlib.h>
#include <time.h>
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
#include "game/GameOpen.h"
#include "game/Holds.h"
#include "game/MainGame.h"
#include "game/Reels.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"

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
bool g_gameOpen = false;
std::unique_ptr<Scene> g_scene;
double g_engineFps = 0.0;
double g_engineCpuMs = 0.0;

// The generated game data beside this program (build/game).
std::filesystem::path GameData() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "game";
}

bool OpenScreens() {
  if (g_ready) return true;
  // The engine's paths are relative to the working folder: run in a fresh
  // one, with the game data linked in for the game's reels.
  char folder[] = "/tmp/kh-reels-bench-XXXXXX";
  if (!mkdtemp(folder) || chdir(folder) != 0) return false;
  std::error_code ec;
  for (const char* sub : {"Graphics", "Sounds"})
    std::filesystem::create_directory_symlink(GameData() / sub, std::filesystem::path(folder) / sub, ec);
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

// The real game open on the screens already made: the start-up objects,
// then main state 0 and the frames up to WAIT FOR CREDIT. The engine's own
// scene (its sprites) is gone afterwards.
bool OpenGame() {
  if (g_gameOpen) return true;
  if (!OpenScreens()) return false;
  if (!std::filesystem::is_directory(GameData() / "Graphics")) return false;
  g_scene.reset();
  CreateStartUpObjects();
  GameState.Goto(0);
  for (int frame = 0; frame < 600 && !GameState.Is(WAITFORCREDIT); ++frame) {
    FrameUpdate(MainWindow);
    RenderGame();
  }
  g_gameOpen = GameState.Is(WAITFORCREDIT);
  return g_gameOpen;
}

// Processor time of the whole program, the renderer's threads included.
double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// "fps" is frames per second of wall time; "cpu_ms" the processor time that
// a frame took over all threads, which a busy machine disturbs far less.
void ReportFps(benchmark::State& state, std::chrono::steady_clock::duration elapsed, double cpuStart) {
  const double seconds = std::chrono::duration<double>(elapsed).count();
  const double frames = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  if (seconds > 0) state.counters["fps"] = static_cast<double>(state.iterations()) / seconds;
  state.counters["cpu_ms"] = (ProcessSeconds() - cpuStart) * 1000.0 / frames;
}

void BM_EmptyFrame(benchmark::State& state) {
  if (!OpenScreens() || g_gameOpen) {
    state.SkipWithError("no OpenGL screens");
    return;
  }
  const double cpuStart = ProcessSeconds();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    BeginFrame();
    EndFrame();
  }
  glFinish();
  ReportFps(state, std::chrono::steady_clock::now() - start, cpuStart);
}

void BM_ReelsSpinningFrame(benchmark::State& state) {
  if (!OpenScreens() || !g_scene) {
    state.SkipWithError("no OpenGL screens, or the engine's scene gave way to the game");
    return;
  }
  Scene& scene = *g_scene;
  scene.Spin();
  int64_t spinningFrames = 0;
  const double cpuStart = ProcessSeconds();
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
  ReportFps(state, std::chrono::steady_clock::now() - start, cpuStart);
  g_engineFps = state.counters["fps"];
  g_engineCpuMs = state.counters["cpu_ms"];
  state.counters["all4_spinning_share"] =
      static_cast<double>(spinningFrames) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

// The next stops of a spin: a walk through the bands that lands on every
// stop of each reel in turn.
void NextSpinStops(int spin) {
  for (int reel = 0; reel < kMainReels; ++reel) NextStops[reel] = static_cast<uint16_t>((spin * (reel + 3) + reel) % kBandStops);
  NextStops[4] = static_cast<uint16_t>(spin % kHiloStops);
}

// The game's spin flags with a long run added, the same on every reel: the
// runs still come from the bands (their symbols and overlays), but a spin
// lasts about 20 s of frames, so that nearly every frame measured has all
// five reels moving, as in BM_ReelsSpinningFrame. With the game's own short,
// chained runs the reels stop one after another and only 44 % of the frames
// had all five moving; the stopped cells draw fewer pictures.
void LengthenRuns(int type) {
  constexpr uint32_t kLongRun = 240;
  uint32_t* flags = GetReelSpinFlags(type);
  for (int reel = 0; reel < GetReelSet(type).reelCount; ++reel) {
    flags[reel] = (flags[reel] & ~SPIN_COUNT_MASK) | SPIN_ADD_COUNT | kLongRun;
  }
}

// Draws one frame of the game's reels: the whole reel layer as the render
// sequence draws it, or the reel sets alone (symbols and overlays), as the
// engine's frame draws its reels.
void DrawGameReelLayer() {
  DrawMainReels();
  SelectScreen(1);
  DrawSideReels();
  SelectScreen(0);
}

void DrawGameReelSetsOnly() {
  GetReelSet(kReelsMain).Draw();
  SelectScreen(1);
  GetReelSet(kReelsHilo).Draw();
  SelectScreen(0);
}

void RunGameReelsFrame(benchmark::State& state, void (*drawFrame)()) {
  if (!OpenGame()) {
    state.SkipWithError("the game did not open (no screens, or no data in build/game)");
    return;
  }
  ReelSet& main = GetReelSet(kReelsMain);
  const ReelSet& hilo = GetReelSet(kReelsHilo);
  std::fill(HoldFlags, HoldFlags + 5, 0);
  int spin = 0;
  // As the spin of main state 11 starts them, without the records it saves
  // when they stop (a file write is no part of a frame).
  auto spinMain = [&] {
    NextSpinStops(++spin);
    StartMainReelSpin(GetTargetStops(kReelsMain));
    LengthenRuns(kReelsMain);
    LengthenRuns(kReelsHilo);
    main.Spin(GetTargetStops(kReelsMain), GetReelSpinFlags(kReelsMain), GetReelsNum());
    main.SetSpeed(3000.0f);
    SetWindowAlpha(kReelsMain);
    HiloSpinRequest = true;
  };
  auto spinHilo = [&] {
    NextSpinStops(++spin);
    StartHiloReelSpin(GetTargetStops(kReelsHilo), kReelsHilo);
    LengthenRuns(kReelsHilo);
    HiloSpinRequest = true;
  };
  spinMain();
  int64_t spinningFrames = 0;
  const double cpuStart = ProcessSeconds();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    BeginFrame();
    if (main.Update(kDt)) spinMain();
    if (SpinHiloReel(kDt)) spinHilo();
    if (main.CountSpinning() == kReels && hilo.CountSpinning() == 1) ++spinningFrames;
    drawFrame();
    EndFrame();
  }
  glFinish();
  ReportFps(state, std::chrono::steady_clock::now() - start, cpuStart);
  if (g_engineFps > 0) state.counters["vs_engine"] = state.counters["fps"] / g_engineFps;
  if (state.counters["cpu_ms"] > 0) state.counters["vs_engine_cpu"] = g_engineCpuMs / state.counters["cpu_ms"];
  state.counters["all5_spinning_share"] =
      static_cast<double>(spinningFrames) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

void BM_GameReelsFrame(benchmark::State& state) { RunGameReelsFrame(state, DrawGameReelLayer); }

void BM_GameReelSetsOnlyFrame(benchmark::State& state) { RunGameReelsFrame(state, DrawGameReelSetsOnly); }

void BM_EvaluateWinSweep(benchmark::State& state) {
  ApplyStake(0);  // 25p
  int64_t total = 0;
  for (auto _ : state) {
    total = 0;
    uint16_t stops[5] = {0, 0, 0, 0, 0};
    for (int set = 0; set < 65536; ++set) {
      for (int reel = 0; reel < kMainReels; ++reel) stops[reel] = static_cast<uint16_t>((set >> (4 * reel)) & 15);
      total += EvaluateWin(stops);
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["total_prize"] = static_cast<double>(total);
}

// The sweep first: it reads the prize rows as shipped, before any game open.
BENCHMARK(BM_EvaluateWinSweep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReelsSpinningFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameReelsFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameReelSetsOnlyFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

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
