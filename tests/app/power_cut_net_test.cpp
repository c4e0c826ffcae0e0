// Power cuts seen from outside: the program, playing against the stand-in
// shell, is killed with SIGKILL at a random moment (during start-up, inside a
// game, between games, inside a save of a recovery file), started again and
// killed again, many times over. After every cut and restart the recovery
// files are whole, the pools hold exactly the games the program completed,
// no game is reported twice and the shell's money adds up.
//
// KH_POWER_CUT_KILLS (default 15; 5 in the sanitizer build, where every start
// costs several times as much) and KH_POWER_CUT_SEED (default: the clock) set
// a run; the seed is printed, so a failing run can be played again with
// scripts/power-cut.sh --kills N --seed S (the moments are aimed the same,
// the game's own draws differ).
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/Nvr.h"
#include "game/Reels.h"
#include "support/ShellStart.h"
#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStake = 50;                       // every game: the stake at game open
constexpr int64_t kStakeShare = 800 * kStake;    // the stake pools' share at rtp 80
constexpr int64_t kJackpotShare = 120 * kStake;  // JACKPOT's share
constexpr int64_t kBonusShare = 250 * kStake;    // BONUS's share
constexpr int64_t kPayoutLimit = 10000;          // B4 at 50p: such a win is also taken off JACKPOT
constexpr int kStartCredit = 1000000;
constexpr int kSavePauseMs = 300;                // KH_TEST_SAVE_PAUSE in the cycles that use it

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double WallNow() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

int64_t ReadI64(const std::string& bytes, size_t at) {
  int64_t v = 0;
  for (int b = 7; b >= 0; --b) v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(b)]);
  return v;
}

int64_t Value(const std::string& text, const std::string& key) {
  const size_t at = text.find(key + "=");
  if (at == std::string::npos) return -1;
  return std::stoll(text.substr(at + key.size() + 1));
}

#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultKills = 5;
#else
constexpr int kDefaultKills = 15;
#endif

uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtoull(text, nullptr, 10);
}

// A persistent block file: two copies of `length` bytes, each followed by
// its byte sum and that sum's complement.
struct BlockFile {
  const char* path;      // in the game folder
  const char* gameName;  // as the game log names it
  size_t length;
};
const BlockFile kBlocks[] = {
    {"variable/NVR.dat", "variable\\NVR.dat", kNvrLength},
    {"System/Reels.dat", "System\\Reels.dat", sizeof(int32_t) * (kMainWindows + kReelRows)},
    {"System/Reels_Num.dat", "System\\Reels_Num.dat", sizeof(int32_t) * kMainWindows},
};
constexpr const char* kMeterFile = "System/Game.mtr";
constexpr size_t kMeterBytes = 777 * 8;

enum class FileState { kMissing, kEmpty, kGood, kBad };

const char* StateName(FileState s) {
  switch (s) {
    case FileState::kMissing:
      return "missing";
    case FileState::kEmpty:
      return "empty";
    case FileState::kGood:
      return "whole";
    default:
      return "short or mixed";
  }
}

FileState BlockState(const std::string& path, size_t length) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return FileState::kMissing;
  const std::string bytes = ReadFileBytes(path);
  if (bytes.empty()) return FileState::kEmpty;
  if (bytes.size() != 2 * length + 4) return FileState::kBad;
  for (size_t copy = 0; copy < 2; ++copy) {
    const size_t at = copy * (length + 2);
    uint8_t sum = 0;
    for (size_t i = 0; i < length; ++i) sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(bytes[at + i]));
    if (static_cast<uint8_t>(bytes[at + length]) != sum ||
        static_cast<uint8_t>(bytes[at + length + 1]) != static_cast<uint8_t>(~sum)) {
      return FileState::kBad;
    }
  }
  return bytes.compare(0, length + 2, bytes, length + 2, length + 2) == 0 ? FileState::kGood : FileState::kBad;
}

// The pools that the test can account for from outside, in pool units.
struct Pools {
  int64_t stake = 0;    // the four stake pools together (a stake change only moves value between them)
  int64_t bonus = 0;
  int64_t jackpot = 0;
  bool operator==(const Pools&) const = default;
};

std::string Describe(const Pools& p) {
  return "stake pools " + std::to_string(p.stake) + ", BONUS " + std::to_string(p.bonus) + ", JACKPOT " +
         std::to_string(p.jackpot);
}

// How a completed game with this win changes the pools; the BONUS pool
// also pays a win that came from the Vovur Odore.
Pools GameShare(int64_t win, bool fromBonus) {
  Pools d;
  d.stake = kStakeShare - 1000 * win;
  d.jackpot = kJackpotShare - (win >= kPayoutLimit ? 1000 * win : 0);
  d.bonus = kBonusShare - (fromBonus ? 1000 * win : 0);
  return d;
}

Pools Plus(Pools a, const Pools& d) {
  a.stake += d.stake;
  a.bonus += d.bonus;
  a.jackpot += d.jackpot;
  return a;
}

// Where a kill is aimed.
enum class Aim { kStartUp, kInSave, kBetweenGames, kAnyTime };

struct Plan {
  Aim aim = Aim::kAnyTime;
  bool savePause = false;
  double seconds = 0;  // start-up: after the start; any time: after game open; between: after the games
  int saves = 0;       // a save: the number of saves since the start let through first
  int games = 0;       // between games: games played first
};

class PowerCutTest : public GameRun {
 protected:
  void SetUp() override {
    kills = static_cast<int>(EnvNumber("KH_POWER_CUT_KILLS", kDefaultKills));
    seed = EnvNumber("KH_POWER_CUT_SEED",
                     static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) % 1000000007u);
    rng.seed(seed);
    std::printf("power cut: seed %llu, %d kills (replay: scripts/power-cut.sh --kills %d --seed %llu)\n",
                static_cast<unsigned long long>(seed), kills, kills, static_cast<unsigned long long>(seed));
    std::fflush(stdout);
  }

  std::string GamePath(const std::string& relative) const { return game->Folder() + "/" + relative; }

  double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
  int UniformInt(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }

  Plan MakePlan() {
    Plan p;
    const int pick = UniformInt(0, 99);
    if (pick < 15) {
      p.aim = Aim::kStartUp;
      p.savePause = UniformInt(0, 1) == 1;
      p.seconds = Uniform(0.0, openSeconds);
    } else if (pick < 45) {
      p.aim = Aim::kInSave;
      p.savePause = true;
      p.saves = UniformInt(0, 4);
      p.seconds = Uniform(0.0, 0.8 * kSavePauseMs / 1000.0);
    } else if (pick < 65) {
      p.aim = Aim::kBetweenGames;
      p.savePause = UniformInt(0, 1) == 1;
      p.games = UniformInt(0, 1);
      p.seconds = Uniform(0.0, 1.0);
    } else {
      p.aim = Aim::kAnyTime;
      p.savePause = UniformInt(0, 1) == 1;
      p.seconds = Uniform(0.0, 8.0);
    }
    return p;
  }

  std::string PlanText(const Plan& p) const {
    char text[160];
    switch (p.aim) {
      case Aim::kStartUp:
        std::snprintf(text, sizeof text, "start-up, %.3f s after the start", p.seconds);
        break;
      case Aim::kInSave:
        std::snprintf(text, sizeof text, "save %d after the start, %.3f s into it", p.saves + 1, p.seconds);
        break;
      case Aim::kBetweenGames:
        std::snprintf(text, sizeof text, "%.3f s after game %d", p.seconds, p.games);
        break;
      default:
        std::snprintf(text, sizeof text, "%.3f s after game open", p.seconds);
    }
    return std::string(text) + (p.savePause ? ", saves paused" : "");
  }

  // The temporary files of saves in the game's own folders; with `since`
  // (seconds of the wall clock) only those written since then.
  std::vector<std::string> TempFiles(double since = 0) const {
    std::vector<std::string> found;
    for (const char* sub : {"System", "variable"}) {
      DIR* dir = ::opendir(GamePath(sub).c_str());
      if (dir == nullptr) continue;
      while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".tmp") != 0) continue;
        const std::string path = std::string(sub) + "/" + name;
        struct stat st;
        if (::stat(GamePath(path).c_str(), &st) != 0) continue;
        if (static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9 >= since) found.push_back(path);
      }
      ::closedir(dir);
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  Pools ReadPools() const {
    const std::string nvr = ReadFileBytes(GamePath("variable/NVR.dat"));
    Pools p;
    if (nvr.size() < kNvrLength) return p;
    for (size_t pool = 0; pool < 4; ++pool) p.stake += ReadI64(nvr, 8 + 16 * pool);
    p.bonus = ReadI64(nvr, 8 + 16 * 4);
    p.jackpot = ReadI64(nvr, 8 + 16 * 5);
    return p;
  }

  size_t CountLog(const std::vector<std::string>& lines, const std::string& text) const {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), text));
  }

  std::string RunLog() const {
    std::string text;
    for (const std::string& line : game->LogLines()) text += "    " + line + "\n";
    return text;
  }

  // Follows the shell's frames: stakes granted, games reported, and every
  // report against the play id it must carry.
  void FollowShell() {
    for (const cabshell::Frame& f : shell->FramesFrom(frameCursor)) {
      ++frameCursor;
      if (f.fromGame && f.text.rfind("newp?", 0) == 0) {
        EXPECT_EQ(Value(f.text, "spend"), kStake) << f.text;
      } else if (!f.fromGame && f.text.rfind("newp?", 0) == 0) {
        const int id = static_cast<int>(Value(f.text, "pId"));
        EXPECT_EQ(id, lastGranted + 1) << "the shell's play ids run on";
        lastGranted = id;
        openPlay = id;
        ++stakes;
        ++gamesThisRun;
      } else if (f.fromGame && f.text.rfind("endp?", 0) == 0) {
        const int id = static_cast<int>(Value(f.text, "pId"));
        const int64_t win = Value(f.text, "win");
        EXPECT_TRUE(reported.insert(id).second) << "play " << id << " reported twice";
        EXPECT_TRUE(closedUnreported.count(id) == 0) << "play " << id << ", cut off earlier, came back";
        EXPECT_EQ(id, openPlay) << "a report for play " << id << " while play " << openPlay << " is open";
        EXPECT_GE(win, 0);
        reportedWins += win;
        openPlay = 0;
        ++endedThisRun;
        lastEnd = Now();
        CheckReportedGame(id, win);
      }
    }
  }

  // A reported game: the block was saved before the report went out.
  void CheckReportedGame(int id, int64_t win) {
    const Pools now = ReadPools();
    const Pools plain = Plus(expected, GameShare(win, false));
    const Pools bonus = Plus(expected, GameShare(win, true));
    EXPECT_TRUE(now == plain || now == bonus)
        << "play " << id << " won " << win << ": the pools hold " << Describe(now) << ", not "
        << Describe(plain) << (win != 0 ? " (or " + Describe(bonus) + ")" : "");
    completedStakes += 1;
    completedWins += win;
    if (win >= kPayoutLimit) completedLimitWins += win;
    expected = now;
  }

  // A game cut off between its stake and its report counts as the block's
  // design has it: lost with its stake when the cut came before the block's
  // save at the game's end, else complete with the win that save holds.
  void ResolveCutGame() {
    if (openPlay == 0) return;
    const Pools now = ReadPools();
    closedUnreported.insert(openPlay);
    if (now == expected) {
      ++cutBeforeAccounting;
    } else {
      const int64_t diff = kStakeShare - (now.stake - expected.stake);
      const int64_t win = diff / 1000;
      const bool whole = diff >= 0 && diff % 1000 == 0;
      EXPECT_TRUE(whole && (now == Plus(expected, GameShare(win, false)) ||
                            now == Plus(expected, GameShare(win, true))))
          << "play " << openPlay << " was cut off and the pools moved from " << Describe(expected) << " to "
          << Describe(now) << ", which is no one completed game";
      ++cutAfterAccounting;
      completedStakes += 1;
      completedWins += win;
      if (win >= kPayoutLimit) completedLimitWins += win;
      expected = now;
    }
    openPlay = 0;
  }

  // The totals since the first start (a fresh folder: every pool at 0).
  void CheckTotals(const std::string& when) {
    const Pools now = ReadPools();
    EXPECT_EQ(now.stake, kStakeShare * completedStakes - 1000 * completedWins) << when;
    EXPECT_EQ(now.jackpot, kJackpotShare * completedStakes - 1000 * completedLimitWins) << when;
    EXPECT_LE(now.bonus, kBonusShare * completedStakes) << when;
    const int64_t money = static_cast<int64_t>(shell->Credit()) + shell->Bank() + shell->PaidOut();
    EXPECT_EQ(money, kStartCredit - int64_t{kStake} * stakes + reportedWins)
        << when << ": credit + bank + paid out against the stakes and reported wins";
    EXPECT_EQ(shell->PlayId(), lastGranted) << when;
  }

  // The files as a cut leaves them. A persistent block may be found empty
  // only when it is being made for the first time (it is created, then
  // written); its next start must then say once that it was reset.
  void CheckFilesAfterCut(const std::string& when) {
    for (size_t i = 0; i < std::size(kBlocks); ++i) {
      const FileState s = BlockState(GamePath(kBlocks[i].path), kBlocks[i].length);
      expectReset[i] = s == FileState::kEmpty;
      if (s == FileState::kGood) {
        seenGood[i] = true;
      } else if (s == FileState::kMissing || s == FileState::kEmpty) {
        EXPECT_FALSE(seenGood[i]) << when << ": " << kBlocks[i].path << " was whole before and is now "
                                  << StateName(s);
      } else {
        ADD_FAILURE() << when << ": " << kBlocks[i].path << " is " << StateName(s);
      }
    }
    std::error_code ec;
    if (fs::exists(GamePath(kMeterFile), ec)) {
      EXPECT_EQ(fs::file_size(GamePath(kMeterFile), ec), kMeterBytes) << when << ": " << kMeterFile;
    }
  }

  // The files once the program has opened the game again.
  void CheckFilesAfterStart(const std::string& when) {
    EXPECT_EQ(TempFiles(), std::vector<std::string>{}) << when << ": temporary files left behind";
    const std::vector<std::string> lines = game->LogLines();
    for (size_t i = 0; i < std::size(kBlocks); ++i) {
      EXPECT_EQ(BlockState(GamePath(kBlocks[i].path), kBlocks[i].length), FileState::kGood)
          << when << ": " << kBlocks[i].path;
      seenGood[i] = true;
      const std::string reset = std::string("PERSISTENT BLOCK - BAD, RESET TO DEFAULTS ") + kBlocks[i].gameName;
      EXPECT_EQ(CountLog(lines, reset), expectReset[i] ? 1u : 0u) << when << ": \"" << reset << "\"";
      expectReset[i] = false;
    }
    std::error_code ec;
    EXPECT_EQ(fs::file_size(GamePath(kMeterFile), ec), kMeterBytes) << when << ": " << kMeterFile;
  }

  // One step of the run's play, which never waits long: START pressed when
  // it flashes, held until the stake is taken; inside a game, the test
  // player.
  void Play(bool mayStart) {
    const double now = Now();
    if (pressing) {
      // START stays closed until the stake is taken (or a while has passed).
      if (openPlay != 0 || now - pressedAt > 3) {
        shell->Release("START");
        pressing = false;
      }
      return;
    }
    if (openPlay != 0) {
      playing = true;
      Player().Step();
      return;
    }
    if (playing) {
      // The game was reported.
      playing = false;
      Player().LetGo();
    }
    if (mayStart && shell->Lamp(kStartOutput) == kLampFlash) {
      shell->Press("START");
      pressing = true;
      pressedAt = now;
    }
  }

  // The player's game ends with its report, as FollowShell sees it.
  bool GameReported() override {
    FollowShell();
    return openPlay == 0;
  }

  void ReleaseButtons() {
    shell->Release("START");
    Player().LetGo();
    pressing = playing = false;
  }

  // Starts the program and runs it until the plan's moment, then kills it.
  // Returns false (with a failure) when the game stalled.
  bool RunUntilCut(const Plan& plan, int cycle, bool* opened) {
    const std::string archived = GamePath("logs/run-" + std::to_string(cycle) + ".txt");
    std::error_code ec;
    fs::create_directories(GamePath("logs"), ec);
    fs::rename(game->LogPath(), archived, ec);
    game->SetEnvironment("KH_TEST_SAVE_PAUSE", plan.savePause ? std::to_string(kSavePauseMs) : "");
    std::string error;
    gamesThisRun = endedThisRun = 0;
    // A temporary file older than this start is one the last cut left.
    runStartWall = WallNow() - 0.02;
    const double started = Now();
    if (!game->Start(&error)) {
      ADD_FAILURE() << error;
      return false;
    }
    *opened = false;
    double openedAt = 0;
    int savesSeen = 0;
    std::vector<std::string> tempsBefore;
    double saveAt = 0;
    double lastLogRead = 0;
    for (;;) {
      const double now = Now();
      if (!game->Running()) {
        ADD_FAILURE() << "the program ended by itself; log:\n" << RunLog() << game->Describe() << shell->Describe();
        return false;
      }
      FollowShell();
      if (!*opened && now - lastLogRead > 0.05) {
        lastLogRead = now;
        const std::vector<std::string> lines = game->LogLines();
        if (CountLog(lines, "MAIN GAME - OPEN GAME COMPLETE, GOING TO WAIT FOR CREDIT") > 0) {
          *opened = true;
          openedAt = now;
          openSeconds = now - started;
          openTimes.push_back(openSeconds);
          CheckFilesAfterStart("cut " + std::to_string(cycle) + ", after the start");
          ResolveCutGame();
          CheckTotals("cut " + std::to_string(cycle) + ", after the start");
        }
      }
      bool cut = false;
      switch (plan.aim) {
        case Aim::kStartUp:
          cut = now - started >= plan.seconds;
          break;
        case Aim::kInSave: {
          const std::vector<std::string> temps = TempFiles(runStartWall);
          for (const std::string& t : temps) {
            if (std::find(tempsBefore.begin(), tempsBefore.end(), t) == tempsBefore.end()) {
              if (savesSeen++ == plan.saves) saveAt = now;
            }
          }
          tempsBefore = temps;
          cut = saveAt > 0 && now - saveAt >= plan.seconds;
          break;
        }
        case Aim::kBetweenGames:
          cut = *opened && endedThisRun >= plan.games && openPlay == 0 && !pressing &&
                now - std::max(openedAt, lastEnd) >= plan.seconds;
          break;
        default:
          cut = *opened && now - openedAt >= plan.seconds;
      }
      if (cut) break;
      if (now - started > 240) {
        ADD_FAILURE() << "no moment to cut within 240 s (" << PlanText(plan) << "); log:\n"
                      << RunLog() << shell->Describe();
        return false;
      }
      if (*opened) Play(plan.aim != Aim::kBetweenGames || endedThisRun < plan.games);
      std::this_thread::sleep_for(std::chrono::milliseconds(plan.aim == Aim::kInSave ? 2 : 10));
    }
    FollowShell();
    game->Signal(SIGKILL);
    int status = 0;
    if (!game->WaitExit(20, &status)) {
      ADD_FAILURE() << "the killed program did not go";
      return false;
    }
    ReleaseButtons();
    // What the program sent before it went is still on its way to the shell.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    FollowShell();
    return true;
  }

  int kills = kDefaultKills;
  uint64_t seed = 0;
  std::mt19937_64 rng;
  double openSeconds = 5;
  std::vector<double> openTimes;  // start to game open complete, each start
  double runStartWall = 0;

  // What the shell saw.
  size_t frameCursor = 0;
  int lastGranted = 0;
  int openPlay = 0;  // a play granted and not yet reported (0: none)
  int stakes = 0;
  int64_t reportedWins = 0;
  std::set<int> reported;
  std::set<int> closedUnreported;
  int gamesThisRun = 0;
  int endedThisRun = 0;
  double lastEnd = 0;

  // What the pools must hold.
  Pools expected;
  int64_t completedStakes = 0;
  int64_t completedWins = 0;
  int64_t completedLimitWins = 0;
  int cutBeforeAccounting = 0;
  int cutAfterAccounting = 0;

  bool seenGood[std::size(kBlocks)] = {};
  bool expectReset[std::size(kBlocks)] = {};

  // The run's play.
  bool pressing = false;  // START held for a stake
  bool playing = false;   // the test player plays a staked game
  double pressedAt = 0;
};

TEST_F(PowerCutTest, NothingTheDesignKeepsIsLostToACut) {
  cabshell::Options options;
  std::string error;
  shell = StartShellOnGamePort(options, &error);
  ASSERT_TRUE(shell) << error;
  shell->InsertCredit(kStartCredit);
  game = std::make_unique<GameProcess>(folder.Path() + "/game");

  int inSave = 0, inGame = 0, betweenGames = 0, atStartUp = 0;
  std::map<std::string, int> savesCut;
  for (int cycle = 1; cycle <= kills; ++cycle) {
    const Plan plan = MakePlan();
    bool opened = false;
    const bool ran = RunUntilCut(plan, cycle, &opened);
    ASSERT_TRUE(ran) << "cut " << cycle << " (" << PlanText(plan) << ")";
    // A save cut in this run left its temporary file; a play still open
    // after game open was staked in this run.
    const std::vector<std::string> temps = TempFiles(runStartWall);
    std::string where;
    if (!temps.empty()) {
      ++inSave;
      for (const std::string& t : temps) ++savesCut[t.substr(0, t.size() - 4)];
      where = "inside the save of " + temps.front().substr(0, temps.front().size() - 4);
    } else if (opened && openPlay != 0) {
      ++inGame;
      where = "inside play " + std::to_string(openPlay);
    } else {
      ++betweenGames;
      if (!opened) ++atStartUp;
      where = opened ? "between games" : "during start-up";
    }
    std::printf("cut %d: aimed at %s; landed %s, %d game(s) staked in this run\n", cycle, PlanText(plan).c_str(),
                where.c_str(), gamesThisRun);
    std::fflush(stdout);
    CheckFilesAfterCut("cut " + std::to_string(cycle));
    if (HasFailure()) {
      std::printf("the run's game log:\n%s%s", RunLog().c_str(), shell->Describe().c_str());
      break;
    }
  }

  if (!HasFailure()) {
    // The last start: opened, checked, one whole game, a clean shutdown.
    Plan last;
    last.aim = Aim::kBetweenGames;
    last.games = 1;
    game->SetEnvironment("KH_TEST_SAVE_PAUSE", "");
    const std::string archived = GamePath("logs/run-last.txt");
    std::error_code ec;
    fs::rename(game->LogPath(), archived, ec);
    ASSERT_TRUE(game->Start(&error)) << error;
    ASSERT_TRUE(game->WaitForLog("MAIN GAME - OPEN GAME COMPLETE", 240)) << RunLog();
    CheckFilesAfterStart("the last start");
    ResolveCutGame();
    CheckTotals("the last start");
    gamesThisRun = endedThisRun = 0;
    const double end = Now() + 240;
    while (endedThisRun < 1 && Now() < end && game->Running()) {
      FollowShell();
      Play(endedThisRun < 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FollowShell();
    ASSERT_EQ(endedThisRun, 1) << "the last start played no game; log:\n" << RunLog() << shell->Describe();
    ReleaseButtons();
    shell->SendTerm();
    ASSERT_TRUE(ExitedWith(WaitEnd(), 0));
    FollowShell();
    CheckTotals("after the last game");
    EXPECT_EQ(TempFiles(), std::vector<std::string>{});
    for (const BlockFile& b : kBlocks) EXPECT_EQ(BlockState(GamePath(b.path), b.length), FileState::kGood) << b.path;
    const std::vector<int64_t> meters = game->Meters();
    ASSERT_EQ(meters.size(), 777u);
    EXPECT_EQ(meters[1], kStake);  // the meters of the last run only
  }

  std::string saves;
  for (const auto& [file, count] : savesCut) saves += " " + file + " " + std::to_string(count);
  double openTotal = 0;
  for (double t : openTimes) openTotal += t;
  if (!openTimes.empty()) {
    std::printf("power cut: %zu game opens, %.1f s each on average\n", openTimes.size(),
                openTotal / static_cast<double>(openTimes.size()));
  }
  std::printf(
      "power cut: seed %llu, %d kills: %d inside a save (%s ), %d inside a game, %d between games (%d of them "
      "during start-up); cut games: %d lost with their stake, %d complete in the pools; %d games staked, %zu "
      "reported\n",
      static_cast<unsigned long long>(seed), kills, inSave, saves.c_str(), inGame, betweenGames, atStartUp,
      cutBeforeAccounting, cutAfterAccounting, stakes, reported.size());
}

}  // namespace
