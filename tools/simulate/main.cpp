// simulate: plays N games of the real game code in fast mode against an
// in-process cabinet (no shell, no drawing) and reports what they returned,
// checking the game's pool accounting exactly against its NVR bytes.
//
//   simulate [--games N] [--stake 25|50|100|200|all] [--category C|B4|B3|all]
//            [--rtp R] [--seed S] [--nvr FILE] [--files] [--jobs N] [--game DATA]
//            [--stats-page FILE]
//
// --stats-page draws the game's statistics page with the run's meters (one
// category and stake) on the bottom screen, offscreen, and writes it as PNG.
//
// Each cell (category and stake) is cut into slices of at most a million
// games; every slice runs in a process of its own, from game open, with a
// seed derived from S, the cell and the slice, so a report depends on the
// options and not on --jobs. Exit status: 0 every check holds, 1 a check is
// broken, 2 bad options, 3 a slice could not run (or the page picture
// could not be written).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Report.h"
#include "Slice.h"
#include "StatsPicture.h"
#include "app/HeadlessGame.h"
#include "cabinet/ShellSettings.h"
#include "platform/HostPath.h"

namespace {

constexpr int64_t kSliceGames = 1000000;

struct Options {
  int64_t games = 10000;
  std::vector<int> categories = {1};
  std::string stake = "50";
  int rtp = 80;
  uint32_t seed = 1;
  std::string nvrFile;
  bool realFiles = false;
  int jobs = 1;
  std::string gameData;
  std::string statsPage;
};

struct Task {
  int cell;
  int slice;
  SliceSpec spec;
};

int Usage(const char* error) {
  if (error != nullptr) std::fprintf(stderr, "simulate: %s\n", error);
  std::fprintf(stderr,
               "usage: simulate [--games N] [--stake 25|50|100|200|all] [--category C|B4|B3|all]\n"
               "                [--rtp R] [--seed S] [--nvr FILE] [--files] [--jobs N] [--game DATA]\n"
               "                [--stats-page FILE]\n");
  return 2;
}

bool ParseNumber(const char* text, long long low, long long high, long long* out) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < low || v > high) return false;
  *out = v;
  return true;
}

// The stakes a category offers.
std::vector<int> StakesOf(int category) {
  if (category == 0) return {25, 50, 100};
  return {25, 50, 100, 200};
}

// splitmix64 over the seed and the slice's place: independent streams.
uint32_t DeriveSeed(uint32_t seed, int category, int stake, int slice) {
  uint64_t z = (static_cast<uint64_t>(seed) << 32) ^ (static_cast<uint64_t>(category) << 24) ^
               (static_cast<uint64_t>(stake) << 8) ^ static_cast<uint64_t>(slice);
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>(z ^ (z >> 31));
}

int ParseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    long long v = 0;
    if (arg == "--files") {
      o->realFiles = true;
    } else if (!hasValue) {
      return Usage(("unknown option or missing value: " + arg).c_str());
    } else if (arg == "--games") {
      if (!ParseNumber(argv[++i], 1, 2000000000LL, &v)) return Usage("--games takes 1 to 2000000000");
      o->games = v;
    } else if (arg == "--stake") {
      o->stake = argv[++i];
      if (o->stake != "all" && o->stake != "25" && o->stake != "50" && o->stake != "100" &&
          o->stake != "200")
        return Usage("--stake takes 25, 50, 100, 200 or all");
    } else if (arg == "--category") {
      const std::string c = argv[++i];
      if (c == "C") {
        o->categories = {0};
      } else if (c == "B4") {
        o->categories = {1};
      } else if (c == "B3") {
        o->categories = {2};
      } else if (c == "all") {
        o->categories = {0, 1, 2};
      } else {
        return Usage("--category takes C, B4, B3 or all");
      }
    } else if (arg == "--rtp") {
      if (!ParseNumber(argv[++i], 72, 90, &v)) return Usage("--rtp takes 72 to 90");
      o->rtp = static_cast<int>(v);
    } else if (arg == "--seed") {
      if (!ParseNumber(argv[++i], 0, 0xFFFFFFFFLL, &v)) return Usage("--seed takes 0 to 4294967295");
      o->seed = static_cast<uint32_t>(v);
    } else if (arg == "--nvr") {
      o->nvrFile = argv[++i];
    } else if (arg == "--jobs") {
      if (!ParseNumber(argv[++i], 1, 1024, &v)) return Usage("--jobs takes 1 to 1024");
      o->jobs = static_cast<int>(v);
    } else if (arg == "--game") {
      o->gameData = argv[++i];
    } else if (arg == "--stats-page") {
      o->statsPage = argv[++i];
    } else {
      return Usage(("unknown option: " + arg).c_str());
    }
  }
  return 0;
}

// Runs the slice in a child process; the result comes back through a pipe.
pid_t StartSlice(const Task& task, int* readFd) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (pid == 0) {
    close(fds[0]);
    auto* result = new SliceResult();
    RunSlice(task.spec, result);
    const char* p = reinterpret_cast<const char*>(result);
    size_t left = sizeof(SliceResult);
    while (left > 0) {
      const ssize_t n = write(fds[1], p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<size_t>(n);
    }
    close(fds[1]);
    delete result;
    std::exit(0);
  }
  close(fds[1]);
  *readFd = fds[0];
  return pid;
}

bool ReadSlice(int fd, SliceResult* result) {
  char* p = reinterpret_cast<char*>(result);
  size_t got = 0;
  while (got < sizeof(SliceResult)) {
    const ssize_t n = read(fd, p + got, sizeof(SliceResult) - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  return got == sizeof(SliceResult);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  o.gameData = ProgramFolder() + "/game";
  if (const int status = ParseOptions(argc, argv, &o)) return status;
  std::error_code ec;
  o.gameData = std::filesystem::absolute(o.gameData, ec).string();
  if (!std::filesystem::is_directory(std::filesystem::path(o.gameData) / "Graphics", ec)) {
    std::fprintf(stderr, "simulate: no game data in %s (build the target gamedata, or --game)\n",
                 o.gameData.c_str());
    return 2;
  }
  std::string nvrBytes;
  if (!o.nvrFile.empty()) {
    if (!platform::ReadWholeFile(std::filesystem::absolute(o.nvrFile, ec).string(), nvrBytes)) {
      std::fprintf(stderr, "simulate: cannot read the NVR file %s\n", o.nvrFile.c_str());
      return 2;
    }
  }

  // The cells and their slices.
  std::vector<CellTotals> cells;
  std::vector<Task> tasks;
  for (int category : o.categories) {
    std::vector<int> stakes = StakesOf(category);
    if (o.stake != "all") {
      const int stake = std::atoi(o.stake.c_str());
      if (std::find(stakes.begin(), stakes.end(), stake) == stakes.end()) {
        std::fprintf(stderr, "simulate: category %s offers no %dp stake\n", CategoryName(category), stake);
        return 2;
      }
      stakes = {stake};
    }
    for (int stake : stakes) {
      CellTotals cell;
      cell.category = category;
      cell.stake = stake;
      const int cellIndex = static_cast<int>(cells.size());
      cells.push_back(cell);
      int slice = 0;
      for (int64_t done = 0; done < o.games; done += kSliceGames, ++slice) {
        Task task{cellIndex, slice, SliceSpec()};
        task.spec.category = category;
        task.spec.stake = stake;
        task.spec.rtp = o.rtp;
        task.spec.games = std::min(kSliceGames, o.games - done);
        task.spec.seed = DeriveSeed(o.seed, category, stake, slice);
        task.spec.realFiles = o.realFiles;
        task.spec.nvrBytes = nvrBytes;
        task.spec.gameData = o.gameData;
        tasks.push_back(task);
      }
    }
  }

  if (!o.statsPage.empty() && cells.size() != 1) {
    return Usage("--stats-page needs one category and one stake");
  }

  // One process per slice, at most --jobs at once; results are added in
  // slice order whatever order they finish in.
  const auto wallStart = std::chrono::steady_clock::now();
  std::vector<SliceResult> results(tasks.size());
  std::vector<bool> done(tasks.size(), false);
  std::map<pid_t, std::pair<size_t, int>> running;
  size_t next = 0;
  int status = 0;
  while (next < tasks.size() || !running.empty()) {
    while (next < tasks.size() && static_cast<int>(running.size()) < o.jobs) {
      int fd = -1;
      const pid_t pid = StartSlice(tasks[next], &fd);
      if (pid < 0) {
        std::fprintf(stderr, "simulate: cannot start a process\n");
        return 3;
      }
      running[pid] = {next, fd};
      ++next;
    }
    int wait = 0;
    const pid_t pid = waitpid(-1, &wait, 0);
    auto it = running.find(pid);
    if (it == running.end()) continue;
    const size_t index = it->second.first;
    const bool read = ReadSlice(it->second.second, &results[index]);
    running.erase(it);
    if (!read || !WIFEXITED(wait) || WEXITSTATUS(wait) != 0) {
      std::fprintf(stderr, "simulate: %s %dp slice %d: the process ended without a result (status %d)\n",
                   CategoryName(tasks[index].spec.category), tasks[index].spec.stake,
                   tasks[index].slice, wait);
      status = 3;
    } else if (!results[index].ok) {
      std::fprintf(stderr, "simulate: %s %dp slice %d: %s\n", CategoryName(tasks[index].spec.category),
                   tasks[index].spec.stake, tasks[index].slice, results[index].error);
      status = 3;
    } else {
      done[index] = true;
    }
  }
  if (status != 0) return status;
  for (size_t i = 0; i < tasks.size(); ++i) AddSlice(cells[tasks[i].cell], tasks[i].slice, results[i]);

  ReportOptions report;
  report.seed = o.seed;
  report.gamesPerCell = o.games;
  report.jobs = o.jobs;
  report.realFiles = o.realFiles;
  report.nvrGiven = !nvrBytes.empty();
  report.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const bool held = PrintReport(cells, report);
  if (!o.statsPage.empty()) {
    std::string error;
    if (!WriteStatsPicture(cells[0], o.gameData, o.statsPage, &error)) {
      std::fprintf(stderr, "simulate: statistics page: %s\n", error.c_str());
      return 3;
    }
    std::printf("statistics page: %s\n", o.statsPage.c_str());
  }
  return held ? 0 : 1;
}
