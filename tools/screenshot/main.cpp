// screenshot: runs the real game in-process on the offscreen video driver,
// reads back both screens while the loading screens show and again once the
// game waits for credit, and writes them as PNG files.
//
//   screenshot [--game GAME_FOLDER] [--out OUTPUT_FOLDER] [--seconds N] [--board]
//
// The game runs in a fresh temporary folder that links to the game folder's
// Graphics and Sounds (the game writes its System and variable folders
// there), without a cabinet shell: it waits for credit that never comes.
// With --board it then enters the board game as the trail does and writes
// the board's intro and its first choice as well.
#include <GL/gl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/HeadlessGame.h"
#include "app/ScreenCapture.h"
#include "engine/Engine.h"
#include "engine/LoadingScreen.h"
#include "engine/Screens.h"
#include "features/Board.h"
#include "features/Features.h"
#include "game/FeatureHooks.h"
#include "game/GameOpen.h"
#include "game/MainGame.h"
#include "platform/Window.h"

namespace fs = std::filesystem;

// The main reels' drawing of the render sequence (the game reels' module).
void DrawMainReels();

namespace {

bool Save(const std::string& folder, const char* name, int screen) {
  const std::string path = folder + "/" + name;
  if (!SaveScreenPng(screen, path)) {
    std::fprintf(stderr, "screenshot: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("screenshot: %s\n", path.c_str());
  return true;
}

// Runs frames until done() holds (at most 60 s of frames); false on time-out.
template <typename Done>
bool RunFramesUntil(HWND window, Done done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit || !PumpWindowMessages()) return false;
    FrameUpdate(window);
    RenderGame();
  }
  return true;
}

// Draws one more frame and reads both screens before it is swapped.
bool SaveFrame(const std::string& out, const char* const names[2]) {
  BeginFrame();
  DrawMainReels();
  DrawFrame();
  bool ok = true;
  for (int i = 0; i < GetScreenCount() && i < 2; ++i) ok = Save(out, names[i], i) && ok;
  SelectScreen(0);
  EndFrame();
  return ok;
}

// The board entered from the trail: its intro with the ring half lit, then
// its first choice once the first rung has climbed in.
bool CaptureBoard(HWND window, const std::string& out) {
  BoardFromTrail = true;
  CallBoardStart();
  const auto start = std::chrono::steady_clock::now();
  bool ok = RunFramesUntil(window, [&] {
    return BoardState.Is(2) && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(400);
  });
  const char* const introNames[2] = {"board-intro-bottom.png", "board-intro-top.png"};
  ok = ok && SaveFrame(out, introNames);
  ok = ok && RunFramesUntil(window, [] { return BoardState.Is(5); });
  const auto choice = std::chrono::steady_clock::now();
  ok = ok && RunFramesUntil(window, [&] { return std::chrono::steady_clock::now() - choice > std::chrono::seconds(1); });
  const char* const choiceNames[2] = {"board-bottom.png", "board-top.png"};
  ok = ok && SaveFrame(out, choiceNames);
  if (!ok) std::fprintf(stderr, "screenshot: the board did not reach its choice (state %d)\n", BoardState.Poll());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string game = ProgramFolder() + "/game";
  std::string out = fs::current_path().string();
  double seconds = 2.0;
  bool board = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc) {
      game = argv[++i];
    } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--board") == 0) {
      board = true;
    } else {
      std::fprintf(stderr, "usage: screenshot [--game GAME_FOLDER] [--out OUTPUT_FOLDER] [--seconds N] [--board]\n");
      return 2;
    }
  }
  game = fs::absolute(game).string();
  out = fs::absolute(out).string();
  std::error_code ec;
  fs::create_directories(out, ec);
  if (!fs::is_directory(fs::path(game) / "Graphics", ec)) {
    std::fprintf(stderr, "screenshot: no game data in %s (build the target gamedata)\n", game.c_str());
    return 1;
  }
  UseHeadlessDrivers();

  // A fresh working folder with the data linked in.
  const fs::path work = MakeLinkedWorkFolder(game, "kh-screenshot");
  if (work.empty()) {
    std::perror("screenshot: mkdtemp");
    return 1;
  }
  fs::current_path(work, ec);

  CreateStartUpObjects();
  RegisterFeatureGames();
  HWND window = EngineInit(GameEngineOptions());
  int status = 0;
  if (window == nullptr) {
    std::fprintf(stderr, "screenshot: the screens did not open\n");
    status = 1;
  } else {
    LoadLoadingImage("Graphics\\Loading\\BottomScreenLoading.png");
    if (GetScreenCount() > 1) LoadLoadingImage("Graphics\\Loading\\TopScreenLoading.png");
    EnableLoadingScreen(true);
    SetLoadingText(kGameVersion, 2, 1078);
    platform::ShowWindow(window, true);
    // The loading screens as DrawLoadingScreen draws them, read before the swap.
    for (int i = 0; i < GetScreenCount(); ++i) {
      SelectScreen(i);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      if (i < GetLoadingPictureCount()) DrawLoadingPicture(i);
      if (i == 0) DrawLoadingText();
    }
    const char* loadingNames[2] = {"loading-bottom.png", "loading-top.png"};
    for (int i = 0; i < GetScreenCount() && i < 2; ++i) {
      if (!Save(out, loadingNames[i], i)) status = 1;
    }
    SelectScreen(0);
    DrawLoadingScreen();

    // Game open, then frames until the game has waited for credit a while.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::chrono::steady_clock::time_point waitingSince{};
    bool waiting = false;
    while (std::chrono::steady_clock::now() < limit) {
      if (!PumpWindowMessages()) break;
      FrameUpdate(window);
      RenderGame();
      if (GameState.Is(WAITFORCREDIT)) {
        if (!waiting) waitingSince = std::chrono::steady_clock::now();
        waiting = true;
        if (std::chrono::steady_clock::now() - waitingSince > std::chrono::duration<double>(seconds)) {
          break;
        }
      }
    }
    if (!waiting) {
      std::fprintf(stderr, "screenshot: the game did not reach WAIT FOR CREDIT (state %d)\n",
                   static_cast<int>(GameState.Poll()));
      status = 1;
    }
    BeginFrame();
    DrawMainReels();
    DrawFrame();
    const char* baseNames[2] = {"base-bottom.png", "base-top.png"};
    for (int i = 0; i < GetScreenCount() && i < 2; ++i) {
      if (!Save(out, baseNames[i], i)) status = 1;
    }
    SelectScreen(0);
    EndFrame();
    if (board && waiting && !CaptureBoard(window, out)) status = 1;
    EngineShutdown();
  }
  fs::current_path("/", ec);
  fs::remove_all(work, ec);
  return status;
}
