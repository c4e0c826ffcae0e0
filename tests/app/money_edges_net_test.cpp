// The program at the edges of its money: a shell that answers the stake
// late, records that cannot be saved, data files that are missing. No stake
// the shell took goes unplayed, and none is taken that cannot be recorded.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/GameRun.h"

namespace fs = std::filesystem;

namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class MoneyEdgesTest : public GameRun {
 protected:
  std::string ProgramOut() const { return ReadFileBytes(folder.Path() + "/game/program.out"); }
  bool WaitForOut(const std::string& text, double seconds) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (ProgramOut().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }
  size_t StakesAsked() const {
    size_t n = 0;
    for (const cabshell::Frame& f : shell->Received()) n += f.text.rfind("newp?", 0) == 0 ? 1 : 0;
    return n;
  }
  // Starts the game with credit waiting and expects game open to stop it:
  // status 1, one "cannot play without" line (the one given), no stake asked
  // and the shell's credit whole.
  void ExpectGameOpenStops(const std::string& line) {
    cabshell::Options options;
    options.credit = 500;
    ASSERT_NO_FATAL_FAILURE(StartGame(options, false));
    const int status = WaitEnd(60);
    EXPECT_TRUE(ExitedWith(status, 1)) << status;
    const std::string out = ProgramOut();
    EXPECT_EQ(Count(out, "game open: cannot play without"), 1u) << out;
    EXPECT_EQ(Count(out, line), 1u) << out;
    EXPECT_EQ(StakesAsked(), 0u);
    EXPECT_EQ(shell->Credit(), 500);
  }
};

// The stake answered at once, 9 s late and 20 s late (past both 8-s request
// waits): each stake the shell took is played and reported exactly once,
// and the shell's money adds up.
TEST_F(MoneyEdgesTest, EveryStakeTheShellTookIsPlayedHoweverLateItsAnswer) {
  constexpr int kStartCredit = 1000;
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(kStartCredit);
  for (int delayMs : {0, 9000, 20000}) {
    SCOPED_TRACE(delayMs);
    shell->SetNewpDelay(delayMs);
    PlayOneGame(50);
  }
  EXPECT_TRUE(game->Running());
  shell->SendTerm();
  EXPECT_TRUE(ExitedWith(WaitEnd(), 0));

  // The shell's own record: the plays it took (its answers to "newp?"), the
  // stakes and the wins the game reported.
  std::map<int, int> reports;  // play id -> "endp?" frames
  int stakes = 0;
  long long wins = 0;
  std::vector<int> taken;
  for (const cabshell::Frame& f : shell->Frames()) {
    if (!f.fromGame && f.text.rfind("newp?pId=", 0) == 0) taken.push_back(std::stoi(f.text.substr(9)));
    if (f.fromGame && f.text.rfind("newp?spend=", 0) == 0) stakes += std::stoi(f.text.substr(11));
    if (f.fromGame && f.text.rfind("endp?pId=", 0) == 0) {
      const size_t win = f.text.find("&win=");
      ASSERT_NE(win, std::string::npos) << f.text;
      ++reports[std::stoi(f.text.substr(9))];
      wins += std::stoll(f.text.substr(win + 5));
    }
  }
  EXPECT_EQ(taken, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(reports, (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}}));
  EXPECT_EQ(stakes, 150);
  EXPECT_EQ(wins, totalWins);
  EXPECT_EQ(static_cast<long long>(shell->Credit()) + shell->Bank() + shell->PaidOut(),
            kStartCredit - stakes + wins);
  const std::vector<std::string> lines = game->LogLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "TAKE CREDIT - STAKE TAKEN LATE"), 2) << LogText();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "TAKE CREDIT - STAKE REFUSED"), 0) << LogText();
  const std::vector<int64_t> meters = game->Meters();
  ASSERT_GE(meters.size(), 2u);
  EXPECT_EQ(meters[0], 3);
  EXPECT_EQ(meters[1], 150);
}

// The game's record folders read-only (a mount of their own where the test
// runs as root, which no file mode stops): the failed save is said once on
// standard error, no stake is taken, what was saved stays as it was, and
// once the folders can be written again the game takes stakes.
class ReadOnlyRecordsTest : public MoneyEdgesTest {
 protected:
  void SetUp() override {
    asRoot = ::geteuid() == 0;
    if (asRoot) {
      // A mount namespace of this test's own: the mounts below never reach
      // the machine. Done before any thread of the test starts.
      if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        GTEST_SKIP() << "no mount namespace here";
      }
    }
  }
  void TearDown() override {
    for (const std::string& dir : readOnly) SetWritable(dir, true);
    MoneyEdgesTest::TearDown();
  }
  bool SetWritable(const std::string& dir, bool writable) {
    if (!asRoot) return ::chmod(dir.c_str(), writable ? 0755 : 0555) == 0;
    if (writable) return ::umount2(dir.c_str(), MNT_DETACH) == 0;
    return ::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }

  bool asRoot = false;
  std::vector<std::string> readOnly;
};

TEST_F(ReadOnlyRecordsTest, NoStakeWhileTheRecordsCannotBeSaved) {
  const std::string dir = folder.Path() + "/game";
  fs::create_directories(dir + "/System");
  fs::create_directories(dir + "/variable");
  // The last run's meters and a good non-volatile block (two copies of a
  // block whose first byte is 3, each with its sum and the complement).
  std::string meters(777 * 8, '\0');
  meters[0] = 7;
  WriteFileBytes(dir + "/System/Game.mtr", meters);
  std::string copy(136, '\0');
  copy[0] = 3;
  copy += std::string("\x03\xFC", 2);
  WriteFileBytes(dir + "/variable/NVR.dat", copy + copy);
  for (const char* sub : {"/System", "/variable"}) {
    ASSERT_TRUE(SetWritable(dir + sub, false)) << sub;
    readOnly.push_back(dir + sub);
  }

  // The shell's events (connections, drops) for the message of a failure.
  std::mutex eventsMutex;
  std::string events;
  cabshell::Options options;
  options.console = [&](const std::string& line) {
    std::lock_guard<std::mutex> lock(eventsMutex);
    events += "  " + line + "\n";
  };
  const auto shellEvents = [&] {
    std::lock_guard<std::mutex> lock(eventsMutex);
    return events;
  };
  ASSERT_NO_FATAL_FAILURE(StartGame(options, false));
  ASSERT_TRUE(WaitForOut("records: cannot save", 90)) << ProgramOut();
  shell->InsertCredit(100);
  std::this_thread::sleep_for(std::chrono::seconds(4));
  EXPECT_NE(shell->Lamp(kStartOutput), kLampFlash) << shell->Describe();
  ASSERT_TRUE(shell->Press("START"));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(shell->Release("START"));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(StakesAsked(), 0u);
  const std::string out = ProgramOut();
  EXPECT_EQ(Count(out, "records: cannot save System/Game.mtr (Read-only file system)"), 1u) << out;
  EXPECT_EQ(ReadFileBytes(dir + "/System/Game.mtr"), meters);
  EXPECT_EQ(ReadFileBytes(dir + "/variable/NVR.dat"), copy + copy);

  // Writable again: the next try saves and START lights.
  for (const std::string& ro : readOnly) ASSERT_TRUE(SetWritable(ro, true));
  readOnly.clear();
  ASSERT_TRUE(WaitLamp(kStartOutput, kLampFlash, 20))
      << shell->Describe() << game->Describe() << "shell events:\n" << shellEvents() << "log:\n" << LogText();
  EXPECT_NE(ProgramOut().find("records: System/Game.mtr saved again"), std::string::npos) << ProgramOut();
  PlayOneGame(50);
  shell->SendTerm();
  EXPECT_TRUE(ExitedWith(WaitEnd(), 0));
  EXPECT_EQ(game->Meters().at(1), 50);
}

// A game folder with one file left out. Every other file is linked from the
// stand-in data set.
void LinkTreeWithout(const fs::path& from, const fs::path& to, const fs::path& leftOut) {
  fs::create_directories(to);
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    const fs::path name = entry.path().filename();
    const fs::path target = to / name;
    auto part = leftOut.begin();
    if (part != leftOut.end() && *part == name) {
      const fs::path rest = fs::path(leftOut).lexically_relative(name);
      if (rest.empty() || rest == ".") continue;  // the file left out
      LinkTreeWithout(entry.path(), target, rest);
    } else {
      fs::create_symlink(entry.path(), target);
    }
  }
}

// A file the game cannot be played without: game open stops with one line
// naming it and status 1, before any stake.
class RequiredFileTest : public MoneyEdgesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RequiredFileTest, GameOpenStopsBeforeAnyStake) {
  const fs::path data = fs::path(KH_GAME_DIR) / "Graphics";
  ASSERT_TRUE(fs::is_directory(data)) << "no generated data";
  const fs::path leftOut = fs::path(GetParam()).lexically_relative("Graphics");
  LinkTreeWithout(data, fs::path(folder.Path()) / "game" / "Graphics", leftOut);
  ExpectGameOpenStops(std::string("game open: cannot play without ") + GetParam() + " (No such file or directory)");
}

INSTANTIATE_TEST_SUITE_P(Files, RequiredFileTest,
                         ::testing::Values("Graphics/bitmaps/globalbitmaps.tpk", "Graphics/bitmaps/globalbitmaps.xml",
                                           "Graphics/Fonts/Arial.bff", "Graphics/Fonts/BigWin.fnt"),
                         [](const auto& info) {
                           std::string name = fs::path(info.param).filename().string();
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

// The texture package without its entry named image (TPK2: a 255-byte name,
// a compressed flag, the size, the packed size when compressed, the bytes).
std::string PackageWithout(const std::string& package, const std::string& image) {
  auto i32 = [&](size_t at) {
    uint32_t v = 0;
    for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<uint8_t>(package.at(at + b));
    return static_cast<size_t>(v);
  };
  std::string kept = package.substr(0, 4);
  for (size_t at = 4; at < package.size();) {
    const std::string name = package.substr(at, 255).c_str();
    const bool compressed = package.at(at + 255) != 0;
    const size_t length = compressed ? 255 + 1 + 4 + 4 + i32(at + 260) : 255 + 1 + 4 + i32(at + 256);
    if (name != image) kept += package.substr(at, length);
    at += length;
  }
  return kept;
}

// The first value of attribute name in text.
std::string FirstAttribute(const std::string& text, const std::string& name) {
  const size_t at = text.find(name + "=\"");
  if (at == std::string::npos) return "";
  const size_t from = at + name.size() + 2;
  return text.substr(from, text.find('"', from) - from);
}

// The sheet with the bottom screen's base entry naming another source.
std::string WithBaseScreenSource(const std::string& sheet, const std::string& source) {
  std::string text = sheet;
  const std::string base = "source=\"Graphics\\MainScreens\\basescreen.png\"";
  text.replace(text.find(base), base.size(), "source=\"" + source + "\"");
  return text;
}

// The sheet with the bottom screen's base entry cutting another rectangle
// (left, top, right, bottom as written).
std::string WithBaseScreenRectangle(const std::string& sheet, const std::string& rectangle) {
  std::string text = sheet;
  const std::string base = "left=\"0\" top=\"0\" right=\"1920\" bottom=\"1080\"";
  const size_t at = text.find(base, text.find("source=\"Graphics\\MainScreens\\basescreen.png\""));
  text.replace(at, base.size(), rectangle);
  return text;
}

// The sheet without the entry of one picture.
std::string SheetWithout(const std::string& sheet, const std::string& source) {
  std::string text = sheet;
  const size_t at = text.find("source=\"" + source + "\"");
  const size_t from = text.rfind('<', at);
  text.erase(from, text.find('>', at) + 1 - from);
  return text;
}

// The game folder's Graphics linked to the generated data but for one file
// of Graphics/bitmaps, written as what damage makes of the generated file
// (given also the generated sheet).
void UseDamagedBitmaps(const std::string& gameFolder, const std::string& name,
                       const std::function<std::string(const std::string& bytes, const std::string& sheet)>& damage) {
  const fs::path data = fs::path(KH_GAME_DIR) / "Graphics";
  ASSERT_TRUE(fs::is_directory(data)) << "no generated data";
  const fs::path graphics = fs::path(gameFolder) / "Graphics";
  const std::string file = "bitmaps/" + name;
  LinkTreeWithout(data, graphics, file);
  const std::string sheet = ReadFileBytes((data / "bitmaps/globalbitmaps.xml").string());
  WriteFileBytes((graphics / file).string(), damage(ReadFileBytes((data / file).string()), sheet));
}

struct DamagedBitmaps {
  const char* name;
  const char* file;  // the file damaged, under Graphics/bitmaps
  std::string (*damage)(const std::string& bytes, const std::string& sheet);
  const char* line;  // standard error's line, up to any picture named
};

void PrintTo(const DamagedBitmaps& damaged, std::ostream* out) { *out << damaged.name; }

// A package or sheet that still yields pictures but not every one the game
// draws: game open stops before any stake, with one line naming the file and
// the first picture missing, and status 1.
class DamagedBitmapsTest : public MoneyEdgesTest, public ::testing::WithParamInterface<DamagedBitmaps> {};

TEST_P(DamagedBitmapsTest, GameOpenStopsBeforeAnyStake) {
  ASSERT_NO_FATAL_FAILURE(UseDamagedBitmaps(folder.Path() + "/game", GetParam().file, GetParam().damage));
  ExpectGameOpenStops(GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedBitmapsTest,
    ::testing::Values(
        DamagedBitmaps{"PackageCutInHalf", "globalbitmaps.tpk",
                       [](const std::string& bytes, const std::string&) { return bytes.substr(0, bytes.size() / 2); },
                       "game open: cannot play without Graphics/bitmaps/globalbitmaps.tpk (no readable texture "
                       "globalbitmaps_"},
        // The sheet's first entry is the bottom screen's base, the first
        // picture of the game's table.
        DamagedBitmaps{"PackageWithoutOneTexture", "globalbitmaps.tpk",
                       [](const std::string& bytes, const std::string& sheet) {
                         return PackageWithout(bytes, FirstAttribute(sheet, "image"));
                       },
                       "game open: cannot play without Graphics/bitmaps/globalbitmaps.tpk (no readable texture "
                       "globalbitmaps_00 for the picture Graphics\\MainScreens\\basescreen.png)\n"},
        DamagedBitmaps{"SheetSourceOutsideTheFolder", "globalbitmaps.xml",
                       [](const std::string& bytes, const std::string&) {
                         return WithBaseScreenSource(bytes, "..\\..\\etc\\passwd");
                       },
                       "game open: cannot play without Graphics/bitmaps/globalbitmaps.xml (no entry gives the "
                       "picture Graphics\\MainScreens\\basescreen.png)\n"},
        DamagedBitmaps{"SheetSourceAbsolute", "globalbitmaps.xml",
                       [](const std::string& bytes, const std::string&) {
                         return WithBaseScreenSource(bytes, "/etc/passwd");
                       },
                       "game open: cannot play without Graphics/bitmaps/globalbitmaps.xml (no entry gives the "
                       "picture Graphics\\MainScreens\\basescreen.png)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnusableRectangle {
  const char* name;
  const char* rectangle;  // the base screen's left, top, right and bottom as written
};

void PrintTo(const UnusableRectangle& bad, std::ostream* out) { *out << bad.name; }

// A sheet entry whose rectangle cuts nothing usable from its 1920 x 1080
// texture gives no picture: for the bottom screen's base, game open stops
// as for a missing one, naming the sheet.
class UnusableRectangleTest : public MoneyEdgesTest, public ::testing::WithParamInterface<UnusableRectangle> {};

TEST_P(UnusableRectangleTest, GameOpenStopsBeforeAnyStake) {
  ASSERT_NO_FATAL_FAILURE(UseDamagedBitmaps(folder.Path() + "/game", "globalbitmaps.xml",
                                            [this](const std::string& sheet, const std::string&) {
                                              return WithBaseScreenRectangle(sheet, GetParam().rectangle);
                                            }));
  ExpectGameOpenStops(
      "game open: cannot play without Graphics/bitmaps/globalbitmaps.xml (the entry for the picture "
      "Graphics\\MainScreens\\basescreen.png gives no usable rectangle of its texture globalbitmaps_00)\n");
}

INSTANTIATE_TEST_SUITE_P(
    SheetRectangles, UnusableRectangleTest,
    ::testing::Values(UnusableRectangle{"Empty", "left=\"0\" top=\"0\" right=\"0\" bottom=\"0\""},
                      UnusableRectangle{"Inverted", "left=\"1920\" top=\"0\" right=\"0\" bottom=\"1080\""},
                      UnusableRectangle{"NotNumbers", "left=\"0\" top=\"0\" right=\"wide\" bottom=\"1080\""},
                      UnusableRectangle{"Negative", "left=\"-40\" top=\"0\" right=\"1880\" bottom=\"1080\""},
                      UnusableRectangle{"OutsideTheTexture", "left=\"0\" top=\"0\" right=\"1921\" bottom=\"1080\""},
                      UnusableRectangle{"AbsurdlyLarge",
                                        "left=\"0\" top=\"0\" right=\"99999999999\" bottom=\"99999999999\""}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture nothing draws is not demanded: a sheet without one opens and
// plays.
TEST_F(MoneyEdgesTest, ASheetWithoutAPictureNothingDrawsOpensAndPlays) {
  bool cut = false;
  ASSERT_NO_FATAL_FAILURE(UseDamagedBitmaps(folder.Path() + "/game", "globalbitmaps.xml",
                                            [&cut](const std::string& sheet, const std::string&) {
                                              const std::string without = SheetWithout(
                                                  sheet, "Graphics\\Features\\KestrelHop\\PickASpeedball.png");
                                              cut = without.size() < sheet.size();
                                              return without;
                                            }));
  ASSERT_TRUE(cut);
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(100);
  PlayOneGame(50);
  shell->SendTerm();
  EXPECT_TRUE(ExitedWith(WaitEnd(), 0));
  EXPECT_EQ(Count(ProgramOut(), "game open: cannot play without"), 0u) << ProgramOut();
}

// Files the game can do without (its sounds, a loading picture): one line
// each on standard error, and play goes on.
TEST_F(MoneyEdgesTest, OptionalFilesMissingAreSaidOnceAndPlayGoesOn) {
  const fs::path data = fs::path(KH_GAME_DIR) / "Graphics";
  ASSERT_TRUE(fs::is_directory(data)) << "no generated data";
  LinkTreeWithout(data, fs::path(folder.Path()) / "game" / "Graphics", "Loading/TopScreenLoading.png");
  fs::create_directories(fs::path(folder.Path()) / "game" / "Sounds");  // there, but empty
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(100);
  PlayOneGame(50);
  shell->SendTerm();
  EXPECT_TRUE(ExitedWith(WaitEnd(), 0));
  const std::string out = ProgramOut();
  EXPECT_EQ(Count(out, "data file missing, play goes on without it: Graphics/Loading/TopScreenLoading.png"), 1u)
      << out;
  EXPECT_EQ(Count(out, "data file missing, play goes on without it: Sounds/CountUp.wav"), 1u) << out;
  EXPECT_EQ(Count(out, "game open: cannot play without"), 0u) << out;
}

}  // namespace
