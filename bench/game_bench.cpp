// The whole program's start-up and its frame rate while it waits for credit,
// against the stand-in cabinet shell (build/cabinet-shell on port 6669) and
// with the stand-in data when the build made it (build/game).
//
// BM_StartToWaitForCredit: process start of kestrelhop until its game log
//   holds "MAIN GAME - OPEN GAME COMPLETE, GOING TO WAIT FOR CREDIT"; the
//   counter rss_MB is its resident memory at that moment, cpu_ms the CPU
//   time (user + system, all threads) it used to get there.
// BM_StartUpBreakdown: the same start-up inside this process, step by step
//   (counters in ms): the loading pictures (read, mipmapped), the loading
//   redraws (how many, and the time spent in them), the strip fonts (read and
//   rescaled to powers of two with mipmaps) and the second copies of the
//   fonts used twice, which together are "parts_ms"; "rest_ms" is all the
//   other work from start to WAIT FOR CREDIT.
// BM_WaitForCreditCpu: the program's CPU use (user + system, % of one core)
//   over 5 s of WAIT FOR CREDIT once open is complete. Run it under a display
//   (e.g. xvfb-run) to measure a visible display; without one the program
//   falls back to the offscreen driver, which has no vertical blank to wait
//   for. The counter visible_display says which it was.
// BM_WaitForCreditFrame: one frame of the message loop (FrameUpdate and
//   RenderGame) in WAIT FOR CREDIT on two 1920 x 1080 screens; fps counter,
//   and frame_cpu_ms, the CPU of the whole process per frame (the software
//   renderer's threads included), which a busy machine disturbs less.
// BM_VovurOdoreFrame: the same frame while the board's Vovur Odore shows its
//   ring on the top screen (rings, lit squares, dice reel, its own display),
//   waiting for a roll; the same counters, to set beside the base screen's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "cabinet/CabinetInterface.h"
#include "engine/BffFont.h"
#include "engine/Engine.h"
#include "engine/LoadingScreen.h"
#include "engine/Log.h"
#include "engine/Meters.h"
#include "engine/Random.h"
#include "engine/Screens.h"
#include "engine/StripFont.h"
#include "features/Board.h"
#include "features/Features.h"
#include "features/PrizeFight.h"
#include "game/GameOpen.h"
#include "game/MainGame.h"
#include "platform/Window.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kOpenComplete = "MAIN GAME - OPEN GAME COMPLETE, GOING TO WAIT FOR CREDIT";

fs::path BuildDir() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return fs::current_path();
  self[n] = '\0';
  return fs::path(self).parent_path();
}

// A fresh game folder; the stand-in data is linked in when it exists.
fs::path MakeGameFolder() {
  char pattern[] = "/tmp/game_bench.XXXXXX";
  if (mkdtemp(pattern) == nullptr) return {};
  const fs::path folder = pattern;
  for (const char* sub : {"Graphics", "Sounds"}) {
    std::error_code ec;
    if (fs::is_directory(BuildDir() / "game" / sub, ec)) {
      fs::create_directory_symlink(BuildDir() / "game" / sub, folder / sub, ec);
    }
  }
  return folder;
}

// Whether the person running the benchmarks chose the video driver; when not,
// the in-process benchmarks use the offscreen one and the spawned program
// picks its own (a visible display when DISPLAY is set).
bool videoDriverGiven = false;

pid_t Spawn(const fs::path& program, const fs::path& folder, const char* const* args) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    if (!videoDriverGiven) unsetenv("SDL_VIDEODRIVER");
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    execv(program.c_str(), const_cast<char* const*>(args));
    _exit(127);
  }
  return pid;
}

bool LogHolds(const fs::path& log, const std::string& line) {
  std::ifstream in(log);
  for (std::string l; std::getline(in, l);) {
    if (l == line) return true;
  }
  return false;
}

long ResidentKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

pid_t shellPid = -1;

bool StartShell() {
  const fs::path shell = BuildDir() / "cabinet-shell";
  const char* args[] = {shell.c_str(), "--quiet", "--port", "6669", nullptr};
  shellPid = Spawn(shell, "/tmp", args);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  int status = 0;
  return shellPid > 0 && waitpid(shellPid, &status, WNOHANG) == 0;
}

void StopShell() {
  if (shellPid > 0) {
    kill(shellPid, SIGTERM);
    waitpid(shellPid, nullptr, 0);
    shellPid = -1;
  }
}

// User plus system time of a process, in clock ticks.
long long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  for (int n = 3; n <= 15 && fields >> field; ++n) {
    if (n == 14) utime = std::atoll(field.c_str());
    if (n == 15) stime = std::atoll(field.c_str());
  }
  return utime + stime;
}

// Polls the game log until game open completes, for up to 60 s from start.
bool WaitForOpen(const fs::path& log, std::chrono::steady_clock::time_point start,
                 std::chrono::microseconds poll) {
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
    if (LogHolds(log, kOpenComplete)) return true;
    std::this_thread::sleep_for(poll);
  }
  return false;
}

void BM_StartToWaitForCredit(benchmark::State& state) {
  const fs::path program = BuildDir() / "kestrelhop";
  double rssMb = 0;
  double cpuMs = 0;
  for (auto _ : state) {
    const fs::path folder = MakeGameFolder();
    const fs::path log = folder / "System" / "TraceOutput.txt";
    const char* args[] = {program.c_str(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = Spawn(program, folder, args);
    const bool open = WaitForOpen(log, start, std::chrono::microseconds(500));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    // The CPU the program used to get there (all its threads): on a busy
    // machine it says more than the wall time does.
    cpuMs += 1000.0 * static_cast<double>(CpuTicks(pid)) / static_cast<double>(sysconf(_SC_CLK_TCK));
    if (!open) state.SkipWithError("the game never reached WAIT FOR CREDIT");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    rssMb = ResidentKb(pid) / 1024.0;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  state.counters["rss_MB"] = rssMb;
  state.counters["cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartToWaitForCredit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_WaitForCreditCpu(benchmark::State& state) {
  const fs::path program = BuildDir() / "kestrelhop";
  double percent = 0;
  for (auto _ : state) {
    const fs::path folder = MakeGameFolder();
    const fs::path log = folder / "System" / "TraceOutput.txt";
    const char* args[] = {program.c_str(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = Spawn(program, folder, args);
    const bool open = WaitForOpen(log, start, std::chrono::milliseconds(5));
    if (!open) state.SkipWithError("the game never reached WAIT FOR CREDIT");
    // The first frames after open settle the lamps and the attract timers.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long long ticksBefore = CpuTicks(pid);
    const auto measureStart = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const long long ticks = CpuTicks(pid) - ticksBefore;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - measureStart).count();
    state.SetIterationTime(wall);
    percent = 100.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)) / wall;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  state.counters["cpu_percent"] = percent;
  const char* display = std::getenv("DISPLAY");
  state.counters["visible_display"] = (display != nullptr && *display != '\0' && !videoDriverGiven) ? 1 : 0;
}
BENCHMARK(BM_WaitForCreditCpu)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

HWND window = nullptr;

void Frame() {
  MSG message;
  while (platform::PeekMessage(&message, true)) {
    if (message.message != WM_QUIT) platform::DispatchMessage(&message);
  }
  FrameUpdate(window);
  RenderGame();
}

// The program's start-up, in its order, inside this process (once), with
// the time of its steps.
fs::path inProcessFolder;
struct StartUpTimes {
  double startUp = 0;          // start-up objects and the shell handshake
  double engineInit = 0;
  double loadingPictures = 0;  // both pictures read and mipmapped
  double firstDraws = 0;       // the two loading draws before the loop
} startUpTimes;

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool OpenInProcess() {
  static bool opened = false;
  static bool ok = false;
  if (opened) return ok;
  opened = true;
  const fs::path folder = inProcessFolder = MakeGameFolder();
  if (folder.empty() || chdir(folder.c_str()) != 0) return false;
  auto step = std::chrono::steady_clock::now();
  CreateStartUpObjects();
  RegisterFeatureGames();
  CreateCabinetInterface(OnShutDown);
  startUpTimes.startUp = MsSince(step);
  step = std::chrono::steady_clock::now();
  EngineOptions options;
  options.className = "KestrelHopBench";
  options.title = "game_bench";
  options.width = 1920;
  options.height = 1080;
  options.options = kEngineHideCursor | kEngineWindowPerScreen;
  options.screenCount = 2;
  window = EngineInit(options);
  ok = window != nullptr;
  startUpTimes.engineInit = MsSince(step);
  if (!ok) return false;
  // As the program's entry does.
  step = std::chrono::steady_clock::now();
  LoadLoadingImage("Graphics\\Loading\\BottomScreenLoading.png");
  if (GetScreenCount() > 1) LoadLoadingImage("Graphics\\Loading\\TopScreenLoading.png");
  startUpTimes.loadingPictures = MsSince(step);
  step = std::chrono::steady_clock::now();
  EnableLoadingScreen(true);
  DrawLoadingScreen();
  SetLoadingText("1.0.08", 2, 1078);
  platform::ShowWindow(window, true);
  DrawLoadingScreen();
  startUpTimes.firstDraws = MsSince(step);
  return ok;
}

// Game open in the first frame, then the mandated work measured again on
// its own: one loading redraw, the strip fonts, the fonts made twice.
void BM_StartUpBreakdown(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!OpenInProcess()) {
      state.SkipWithError("EngineInit failed");
      return;
    }
    const int drawsBefore = GetLoadingRedrawCount();
    const double drawSecondsBefore = GetLoadingRedrawSeconds();
    auto step = std::chrono::steady_clock::now();
    Frame();
    const double gameOpen = MsSince(step);
    const double total = MsSince(start);
    state.SetIterationTime(total / 1000.0);
    if (!GameState.Is(GS_OPEN_COMPLETE) && !GameState.Is(WAITFORCREDIT)) {
      state.SkipWithError("game open did not complete in the first frame");
      return;
    }
    const int draws = GetLoadingRedrawCount() - drawsBefore;
    const double drawsMs = (GetLoadingRedrawSeconds() - drawSecondsBefore) * 1000.0;

    step = std::chrono::steady_clock::now();
    for (const char* path : {"Graphics\\Fonts\\BigWin.fnt", "Graphics\\Fonts\\Stencil.fnt",
                             "Graphics\\Fonts\\PopUpsWinningsValues_114.fnt",
                             "Graphics\\Fonts\\winplan_digits_on.fnt", "Graphics\\Fonts\\digits165.fnt",
                             "Graphics\\Fonts\\digits160.fnt"})
      delete new StripFont(path, true, true);
    const double stripFonts = MsSince(step);
    step = std::chrono::steady_clock::now();
    delete new BffFont("Graphics\\Fonts\\Arial.bff");
    delete new BffFont("Graphics\\Fonts\\System.bff");
    const double secondFonts = MsSince(step);

    const double parts =
        startUpTimes.loadingPictures + startUpTimes.firstDraws + drawsMs + stripFonts + secondFonts;
    state.counters["start_up_objects_ms"] = startUpTimes.startUp;
    state.counters["engine_init_ms"] = startUpTimes.engineInit;
    state.counters["loading_pictures_ms"] = startUpTimes.loadingPictures;
    state.counters["loading_draws"] = draws + 2;
    state.counters["loading_draws_ms"] = startUpTimes.firstDraws + drawsMs;
    state.counters["game_open_ms"] = gameOpen;
    state.counters["strip_fonts_ms"] = stripFonts;
    state.counters["second_fonts_ms"] = secondFonts;
    state.counters["parts_ms"] = parts;
    state.counters["rest_ms"] = total - parts;
  }
}
BENCHMARK(BM_StartUpBreakdown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// The frames of a frame benchmark, with their counters.
void MeasureFrames(benchmark::State& state) {
  const double cpuStart = ProcessCpuSeconds();
  for (auto _ : state) Frame();
  const double frames = static_cast<double>(state.iterations());
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["frame_cpu_ms"] = frames > 0 ? (ProcessCpuSeconds() - cpuStart) * 1000.0 / frames : 0;
}

void BM_WaitForCreditFrame(benchmark::State& state) {
  if (!OpenInProcess()) {
    state.SkipWithError("EngineInit failed");
    return;
  }
  for (int i = 0; i < 1000 && !GameState.Is(WAITFORCREDIT); ++i) Frame();
  if (!GameState.Is(WAITFORCREDIT)) {
    state.SkipWithError("the game never reached WAIT FOR CREDIT");
    return;
  }
  MeasureFrames(state);
  if (!GameState.Is(WAITFORCREDIT)) state.SkipWithError("left WAIT FOR CREDIT");
}
BENCHMARK(BM_WaitForCreditFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The ring is reached as the board reaches it (its VOVUR ODORE choice), from
// WAIT FOR CREDIT; the frames are measured once the ring has been revealed
// and the first roll is awaited. With no START the roll waits 10 s, and every
// record has at least three moves, so the run outlasts the measurement.
// (The library runs the benchmark more than once; the ring is set up once.)
bool ShowRing() {
  if (GameState.Is(GS_BOARD_GAME) && PrizeFight::View().state == 5) return true;
  for (int i = 0; i < 1000 && !GameState.Is(WAITFORCREDIT); ++i) Frame();
  if (!GameState.Is(WAITFORCREDIT)) return false;
  GameState.Goto(GS_BOARD_GAME);
  Board::EnterForTest(12);  // the board's Vovur Odore state
  for (int i = 0; i < 5000 && PrizeFight::View().state != 5; ++i) Frame();
  return PrizeFight::View().state == 5;
}

void BM_VovurOdoreFrame(benchmark::State& state) {
  if (!OpenInProcess()) {
    state.SkipWithError("EngineInit failed");
    return;
  }
  if (!ShowRing()) {
    state.SkipWithError("the ring never waited for a roll");
    return;
  }
  MeasureFrames(state);
  if (!GameState.Is(GS_BOARD_GAME) || PrizeFight::View().state == 0) state.SkipWithError("the run ended");
}
BENCHMARK(BM_VovurOdoreFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
  videoDriverGiven = std::getenv("SDL_VIDEODRIVER") != nullptr;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  benchmark::Initialize(&argc, argv);
  if (!StartShell()) {
    std::fprintf(stderr, "game_bench: cannot start %s on port 6669\n",
                 (BuildDir() / "cabinet-shell").c_str());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (window != nullptr) EngineShutdown();
  ShutdownCabinetInterface();
  StopShell();
  if (!inProcessFolder.empty() && chdir("/") == 0) {
    std::error_code ec;
    fs::remove_all(inProcessFolder, ec);
  }
  return 0;
}
