// screenshot: runs the real game in-process on the offscreen video driver,
// reads back both screens while the loading screens show and again once the
// game waits for credit, and writes them as PNG files.
//
//   screenshot [--game GAME_FOLDER] [--out OUTPUT_FOLDER] [--seconds N] [--board]
//   screenshot [--game GAME_FOLDER] [--out OUTPUT_FOLDER] --script FILE
//
// The pictures go to OUTPUT_FOLDER, by default screenshots/ in the folder
// that holds the program (build/screenshots).
//
// The game runs in a fresh temporary folder that links to the game folder's
// Graphics and Sounds and its GameConfig.xml, when it has one (the game
// writes its System and variable folders there), without a cabinet shell:
// it waits for credit that never comes.
// With --board it then enters the board game as the trail does and writes
// the board's intro and its first choice as well.
//
// With --script the stand-in shell runs in-process on 127.0.0.1:6669 and,
// once the game waits for credit, the file's lines run in order (blank lines
// and lines starting with # are skipped):
//   click X Y [S], key NAME   test input, as KH_TEST_INPUT takes it
//   wait TEXT SECONDS         frames run until a game-log line begins with
//                             TEXT; failure after SECONDS
//   alpha TEXT SECONDS        frames run until the message display holds
//                             TEXT; failure after SECONDS
//   sleep MS                  frames run for MS milliseconds
//   shot NAME                 NAME-bottom.png and NAME-top.png are written
//   anything else             a command of the shell's console ("credit 500",
//                             "tap START"; "quit" ends the script early, and
//                             after "term" no line may follow)
// One frame runs after each line. A failing line ends the run with status 1.
#include <GL/gl.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ShellCore.h"
#include "app/HeadlessGame.h"
#include "app/ScreenCapture.h"
#include "app/TestInput.h"
#include "cabinet/CabinetInterface.h"
#include "engine/Engine.h"
#include "engine/LoadingScreen.h"
#include "engine/Screens.h"
#include "features/Board.h"
#include "features/Features.h"
#include "game/AlphaMessages.h"
#include "game/FeatureHooks.h"
#include "game/GameOpen.h"
#include "game/MainGame.h"
#include "platform/HostPath.h"
#include "platform/Window.h"

namespace fs = std::filesystem;

// The main reels' drawing of the render sequence (the game reels' module).
void DrawMainReels();

namespace {

using Clock = std::chrono::steady_clock;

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
  const auto limit = Clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (Clock::now() > limit || !PumpWindowMessages()) return false;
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
    return Board::State() == 2 && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(400);
  });
  const char* const introNames[2] = {"board-intro-bottom.png", "board-intro-top.png"};
  ok = ok && SaveFrame(out, introNames);
  ok = ok && RunFramesUntil(window, [] { return Board::State() == 5; });
  const auto choice = std::chrono::steady_clock::now();
  ok = ok && RunFramesUntil(window, [&] { return std::chrono::steady_clock::now() - choice > std::chrono::seconds(1); });
  const char* const choiceNames[2] = {"board-bottom.png", "board-top.png"};
  ok = ok && SaveFrame(out, choiceNames);
  if (!ok) std::fprintf(stderr, "screenshot: the board did not reach its choice (state %d)\n", Board::State());
  return ok;
}

// The game log as the game appends to it: the whole lines written so far.
class LogFollower {
 public:
  explicit LogFollower(std::string path) : path(std::move(path)) {}
  const std::vector<std::string>& Lines() {
    std::ifstream in(path, std::ios::binary);
    if (!in) return lines;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < offset) {  // a new log: the game truncates it on its first write
      offset = 0;
      partial.clear();
      lines.clear();
    }
    in.seekg(offset);
    std::string more(static_cast<size_t>(size - offset), '\0');
    in.read(more.data(), static_cast<std::streamsize>(more.size()));
    offset += in.gcount();
    partial.append(more, 0, static_cast<size_t>(in.gcount()));
    for (size_t end; (end = partial.find('\n')) != std::string::npos; partial.erase(0, end + 1)) {
      lines.push_back(partial.substr(0, end));
    }
    return lines;
  }

 private:
  std::string path;
  std::streamoff offset = 0;
  std::string partial;
  std::vector<std::string> lines;
};

// Runs the script's lines against the running game and the in-process shell;
// false (with the reason on standard error) when a line fails.
class ScriptRun {
 public:
  ScriptRun(HWND window, cabshell::Shell& shell, std::string out)
      : window(window), shell(shell), out(std::move(out)), log("System/TraceOutput.txt") {}

  bool Run(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
      std::fprintf(stderr, "screenshot: cannot read the script %s\n", file.c_str());
      return false;
    }
    int number = 0;
    bool ended = false;  // the game has quit ("term"): only blank lines may follow
    for (std::string line; std::getline(in, line);) {
      ++number;
      while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
      const size_t first = line.find_first_not_of(" \t");
      if (first == std::string::npos || line[first] == '#') continue;
      line.erase(0, first);
      std::string error = "the game has ended";
      bool quit = false;
      if (ended || !RunLine(line, &error, &quit)) {
        std::fprintf(stderr, "screenshot: %s:%d: %s: %s\n", file.c_str(), number, line.c_str(), error.c_str());
        return false;
      }
      if (quit) break;
      ended = !Frame();
    }
    return true;
  }

 private:
  bool Frame() {
    if (!PumpWindowMessages()) return false;
    FrameUpdate(window);
    RenderGame();
    return true;
  }

  bool RunLine(const std::string& line, std::string* error, bool* quit) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb == "click" || verb == "key") {
      if (HandleTestInputLine(line)) return true;
      *error = "not a test input line (click X Y [S], key NAME)";
      return false;
    }
    if (verb == "wait") return Wait(line.substr(verb.size()), error);
    if (verb == "alpha") return WaitAlpha(line.substr(verb.size()), error);
    if (verb == "sleep") {
      long ms = -1;
      if (!(words >> ms) || ms < 0) {
        *error = "sleep needs milliseconds";
        return false;
      }
      const auto end = Clock::now() + std::chrono::milliseconds(ms);
      return RunUntil(ms / 1000.0 + 1.0, [&] { return Clock::now() >= end; }, error);
    }
    if (verb == "shot") {
      std::string name;
      words >> name;
      if (name.empty() || name.find('/') != std::string::npos) {
        *error = "shot needs a file name without a folder";
        return false;
      }
      const std::string files[2] = {name + "-bottom.png", name + "-top.png"};
      const char* const names[2] = {files[0].c_str(), files[1].c_str()};
      if (SaveFrame(out, names)) return true;
      *error = "the screens could not be written";
      return false;
    }
    std::string reply;
    const int result = shell.Command(line, &reply);
    if (result == 1) {
      *error = reply;
      return false;
    }
    if (!reply.empty()) std::printf("shell: %s\n", reply.c_str());
    *quit = result == 2;
    return true;
  }

  // "TEXT SECONDS": the text (inner blanks kept) and a time limit.
  static bool ParseTextSeconds(const std::string& rest, std::string* text, double* seconds) {
    const size_t last = rest.find_last_not_of(" \t");
    if (last == std::string::npos) return false;
    const size_t split = rest.find_last_of(" \t", last);
    if (split == std::string::npos) return false;
    const std::string number = rest.substr(split + 1, last - split);
    char* end = nullptr;
    *seconds = std::strtod(number.c_str(), &end);
    if (end == nullptr || *end != '\0' || !(*seconds >= 0)) return false;
    const size_t first = rest.find_first_not_of(" \t");
    const size_t textEnd = rest.find_last_not_of(" \t", split);
    if (first >= split || textEnd == std::string::npos) return false;
    *text = rest.substr(first, textEnd - first + 1);
    return true;
  }

  // Frames until done() holds; false when the time runs out or the game ends.
  template <typename Done>
  bool RunUntil(double seconds, Done done, std::string* error) {
    const auto limit = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (Clock::now() > limit) {
        *error = "not within the time given";
        return false;
      }
      if (!Frame()) {
        *error = "the game ended";
        return false;
      }
    }
    return true;
  }

  // "wait TEXT SECONDS": each wait looks at the lines after the last match.
  bool Wait(const std::string& rest, std::string* error) {
    std::string text;
    double seconds = 0;
    if (!ParseTextSeconds(rest, &text, &seconds)) {
      *error = "wait needs a text and seconds, e.g. wait MAIN GAME - PREDET DONE 10";
      return false;
    }
    return RunUntil(seconds, [&] {
      const std::vector<std::string>& lines = log.Lines();
      for (; cursor < lines.size(); ++cursor) {
        if (lines[cursor].rfind(text, 0) == 0) {
          std::printf("screenshot: %s\n", lines[cursor].c_str());
          ++cursor;
          return true;
        }
      }
      return false;
    }, error);
  }

  // "alpha TEXT SECONDS": until the message display's 16 cells hold TEXT.
  bool WaitAlpha(const std::string& rest, std::string* error) {
    std::string text;
    double seconds = 0;
    if (!ParseTextSeconds(rest, &text, &seconds)) {
      *error = "alpha needs a text and seconds, e.g. alpha BONUS 10";
      return false;
    }
    return RunUntil(seconds, [&] { return AlphaText().find(text) != std::string::npos; }, error);
  }

  static std::string AlphaText() {
    std::string shown;
    for (int i = 0; i < GameAlphaDisplay.chars && GameAlphaDisplay.cells != nullptr; ++i) {
      const uint8_t c = GameAlphaDisplay.cells[i] & 0x7F;
      shown += c == 0 ? ' ' : static_cast<char>(c);
    }
    return shown;
  }

  HWND window;
  cabshell::Shell& shell;
  std::string out;
  LogFollower log;
  size_t cursor = 0;
};

// The game folder's GameConfig.xml, found as the program finds it there,
// linked into the working folder so that game open reads it.
void LinkGameConfig(const std::string& game, const fs::path& work) {
  std::error_code ec;
  const fs::path previous = fs::current_path(ec);
  fs::current_path(game, ec);
  if (ec) return;
  const fs::path found = fs::absolute(platform::HostPath("GameConfig.xml"), ec);
  fs::current_path(previous, ec);
  if (fs::is_regular_file(found, ec)) fs::create_symlink(found, work / "GameConfig.xml", ec);
}

// Game open, then frames until the game has waited for credit this long.
bool RunToWaitForCredit(HWND window, double seconds) {
  const auto limit = Clock::now() + std::chrono::seconds(60);
  Clock::time_point waitingSince{};
  bool waiting = false;
  while (Clock::now() < limit) {
    if (!PumpWindowMessages()) break;
    FrameUpdate(window);
    RenderGame();
    if (GameState.Is(WAITFORCREDIT)) {
      if (!waiting) waitingSince = Clock::now();
      waiting = true;
      if (Clock::now() - waitingSince > std::chrono::duration<double>(seconds)) break;
    }
  }
  if (!waiting) {
    std::fprintf(stderr, "screenshot: the game did not reach WAIT FOR CREDIT (state %d)\n",
                 static_cast<int>(GameState.Poll()));
  }
  return waiting;
}

// The fixed sequence: the loading screens, the game waiting for credit and,
// with --board, the board.
int CaptureFixed(HWND window, const std::string& out, double seconds, bool board) {
  int status = 0;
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

  const bool waiting = RunToWaitForCredit(window, seconds);
  if (!waiting) status = 1;
  const char* baseNames[2] = {"base-bottom.png", "base-top.png"};
  if (!SaveFrame(out, baseNames)) status = 1;
  if (board && waiting && !CaptureBoard(window, out)) status = 1;
  return status;
}

// The script run: the stand-in shell first (the game's handshake needs it),
// then the game, then the script's lines once it waits for credit.
int CaptureScript(const std::string& out, const std::string& script) {
  cabshell::Options options;
  options.port = 6669;
  options.console = [](const std::string& line) { std::printf("shell: %s\n", line.c_str()); };
  cabshell::Shell shell(options);
  std::string error;
  if (!shell.Start(&error)) {
    std::fprintf(stderr, "screenshot: the stand-in shell cannot listen: %s\n", error.c_str());
    return 1;
  }
  CreateStartUpObjects();
  RegisterFeatureGames();
  CreateCabinetInterface(OnShutDown);
  HWND window = EngineInit(GameEngineOptions());
  int status = 1;
  if (window == nullptr) {
    std::fprintf(stderr, "screenshot: the screens did not open\n");
  } else {
    platform::ShowWindow(window, true);
    if (RunToWaitForCredit(window, 0) && ScriptRun(window, shell, out).Run(script)) status = 0;
    EngineShutdown();
  }
  ShutdownCabinetInterface();
  shell.Stop();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::string game = ProgramFolder() + "/game";
  // Beside the program (the build folder), not wherever it was started from.
  std::string out = ProgramFolder() + "/screenshots";
  std::string script;
  double seconds = 2.0;
  bool board = false;
  bool fixedOnly = false;  // --seconds or --board given
  bool usage = false;
  for (int i = 1; i < argc && !usage; ++i) {
    if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc) {
      game = argv[++i];
    } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
      fixedOnly = true;
    } else if (std::strcmp(argv[i], "--board") == 0) {
      board = true;
      fixedOnly = true;
    } else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
      script = argv[++i];
    } else {
      usage = true;
    }
  }
  if (usage || (fixedOnly && !script.empty())) {
    std::fprintf(stderr,
                 "usage: screenshot [--game GAME_FOLDER] [--out OUTPUT_FOLDER] [--seconds N] [--board]\n"
                 "       screenshot [--game GAME_FOLDER] [--out OUTPUT_FOLDER] --script FILE\n");
    return 2;
  }
  game = fs::absolute(game).string();
  out = fs::absolute(out).string();
  if (!script.empty()) script = fs::absolute(script).string();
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
  LinkGameConfig(game, work);
  fs::current_path(work, ec);

  int status = 0;
  if (!script.empty()) {
    status = CaptureScript(out, script);
  } else {
    CreateStartUpObjects();
    RegisterFeatureGames();
    HWND window = EngineInit(GameEngineOptions());
    if (window == nullptr) {
      std::fprintf(stderr, "screenshot: the screens did not open\n");
      status = 1;
    } else {
      status = CaptureFixed(window, out, seconds, board);
      EngineShutdown();
    }
  }
  fs::current_path("/", ec);
  fs::remove_all(work, ec);
  return status;
}
