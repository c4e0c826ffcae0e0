// Every way out of the program: no shell at start-up, or one that closes,
// stays silent, is too old or closes right after answering, or a quit signal
// while the handshake waits (status 1, no record touched), the shell's
// "term", the shell gone mid-game, Escape, a closed window and SIGTERM; a
// second copy in the game folder, or a folder that cannot be locked. An open
// game never crashes and always saves its meters.
#include <linux/capability.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/GameRun.h"

namespace fs = std::filesystem;

namespace {

bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line == text) return true;
  }
  return false;
}

class ExitTest : public GameRun {};

// Nothing listens on the shell's port: the program says where it looked and
// fails at once, before game open reads or writes any record.
TEST_F(ExitTest, NoShellFailsAtOnceWithTheAddressOnStandardError) {
  game = std::make_unique<GameProcess>(folder.Path() + "/game");
  std::string error;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(game->Start(&error)) << error;
  int status = 0;
  ASSERT_TRUE(game->WaitExit(300, &status));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_TRUE(ExitedWith(status, 1)) << status;
  EXPECT_LT(seconds, 30.0);  // no game open to sit through first
  const std::string out = ReadFileBytes(game->Folder() + "/program.out");
  EXPECT_NE(out.find("shell link: no cabinet shell answers on 127.0.0.1:6669"), std::string::npos) << out;
  for (const char* record : {"System/Game.mtr", "variable/NVR.dat", "System/Reels.dat", "System/Reels_Num.dat"}) {
    EXPECT_FALSE(FileExists(game->Folder() + "/" + record)) << record;
  }
  EXPECT_FALSE(Contains(game->LogLines(), "EXIT = YES")) << LogText();
}

enum class Peer { kClosesAtOnce, kSilent, kOldVersion, kAnswersThenCloses };

// A listener on the shell's port that is no shell: it closes each
// connection at once, holds it and never says a word, or answers the
// handshake well and closes.
class ShellPortListener {
 public:
  explicit ShellPortListener(Peer peer) : peer_(peer) {}
  ~ShellPortListener() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int fd : held_) ::close(fd);
    if (listenFd_ >= 0) ::close(listenFd_);
  }
  // The port is shared with other runs that have no network namespace of
  // their own: wait for it as the stand-in shell does.
  bool Start() {
    for (int attempt = 0; attempt < 240 && listenFd_ < 0; ++attempt) {
      int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      int one = 1;
      ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(6669);
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 4) == 0) {
        listenFd_ = fd;
      } else {
        ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
      }
    }
    if (listenFd_ < 0) return false;
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int client = ::accept(listenFd_, nullptr, nullptr);
        if (client < 0) continue;
        ++accepted_;
        if (peer_ == Peer::kAnswersThenCloses) AnswerHandshake(client);
        if (peer_ == Peer::kSilent) {
          held_.push_back(client);
        } else {
          ::close(client);
        }
      }
    });
    return true;
  }
  int Accepted() const { return accepted_.load(); }

 private:
  // Reads the "ini?" frame and answers it, with its id, as a shell new
  // enough for the game.
  static void AnswerHandshake(int client) {
    std::string got;
    for (int round = 0; round < 100 && got.find('\x03') == std::string::npos; ++round) {
      pollfd p{client, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[512];
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      got.append(buffer, static_cast<size_t>(n));
    }
    const size_t slash = got.find('/');
    if (got.empty() || got[0] != '\x02' || slash == std::string::npos) return;
    const std::string reply = "\x02" + got.substr(1, slash - 1) + "/ini?ver=RKT.5&spendable=500\x03";
    ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
  }

  Peer peer_;
  int listenFd_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::vector<int> held_;
  std::thread thread_;
};

struct FailedHandshake {
  const char* name;
  Peer peer;
  const char* line;      // standard error's one line about the shell
  const char* shellIni;  // the game log's line on what the shell said
  int signal = 0;        // sent about 1 s after the program connected
};

void PrintTo(const FailedHandshake& failed, std::ostream* out) { *out << failed.name; }

class FailedHandshakeTest : public GameRun, public ::testing::WithParamInterface<FailedHandshake> {};

// A handshake that fails ends the program with status 1 within the
// handshake's 8 s wait and a little more (at once on a quit signal): no game
// open, no window, and the records of the last run as they were.
TEST_P(FailedHandshakeTest, FailsPromptlyWithItsLineAndTouchesNoRecord) {
  const std::string gameFolder = folder.Path() + "/game";
  const std::vector<std::pair<std::string, std::string>> records = {
      {"System/Game.mtr", std::string(777 * 8, '\x07')},
      {"variable/NVR.dat", std::string(276, '\x2a')},
      {"System/Reels.dat", "last run's reels"},
      {"System/Reels_Num.dat", "last run's numbers"},
  };
  fs::create_directories(gameFolder + "/System");
  fs::create_directories(gameFolder + "/variable");
  for (const auto& [path, bytes] : records) WriteFileBytes(gameFolder + "/" + path, bytes);

  std::unique_ptr<ShellPortListener> listener;
  if (GetParam().peer == Peer::kOldVersion) {
    cabshell::Options options;
    options.version = "RKT.4";
    std::string error;
    shell = StartShellOnGamePort(options, &error);
    ASSERT_TRUE(shell) << error;
  } else {
    listener = std::make_unique<ShellPortListener>(GetParam().peer);
    ASSERT_TRUE(listener->Start()) << "port 6669 stayed taken";
  }
  game = std::make_unique<GameProcess>(gameFolder);
  std::string error;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(game->Start(&error)) << error;
  auto signalled = start;
  if (GetParam().signal != 0) {
    const auto end = start + std::chrono::seconds(30);
    while (listener->Accepted() == 0 && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(listener->Accepted(), 1) << game->Describe();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    signalled = std::chrono::steady_clock::now();
    game->Signal(GetParam().signal);
  }
  int status = 0;
  ASSERT_TRUE(game->WaitExit(60, &status)) << game->Describe();
  const auto ended = std::chrono::steady_clock::now();
  EXPECT_TRUE(ExitedWith(status, 1)) << game->Describe();
  EXPECT_LT(std::chrono::duration<double>(ended - start).count(), 8.0 + 7.0);
  if (GetParam().signal != 0) {
    EXPECT_LT(std::chrono::duration<double>(ended - signalled).count(), 4.0);  // not the rest of the 8 s
  }
  if (listener) {
    EXPECT_EQ(listener->Accepted(), 1);
  }

  const std::string out = ReadFileBytes(game->OutputPath());
  size_t shellLines = 0;
  for (size_t at = out.find("shell link:"); at != std::string::npos; at = out.find("shell link:", at + 1)) ++shellLines;
  EXPECT_EQ(shellLines, 1u) << out;
  EXPECT_NE(out.find(GetParam().line), std::string::npos) << out;
  for (const auto& [path, bytes] : records) EXPECT_EQ(ReadFileBytes(gameFolder + "/" + path), bytes) << path;

  // The reason for the shutdown is logged, and nothing of game open follows.
  const std::vector<std::string> lines = game->LogLines();
  const std::string shellIni = GetParam().shellIni;
  EXPECT_TRUE(Contains(lines, shellIni)) << LogText();
  EXPECT_EQ(Contains(lines, "VERSION BAD - SHUTDOWN"), shellIni != "Shell Ini - [RKT][5]") << LogText();
  EXPECT_EQ(Contains(lines, "SHELL LINK - CONNECTION LOST"),
            GetParam().peer == Peer::kClosesAtOnce || GetParam().peer == Peer::kAnswersThenCloses)
      << LogText();
  for (const std::string& line : lines) EXPECT_EQ(line.find("GAME OPEN"), std::string::npos) << LogText();
  if (shell) {
    for (const cabshell::Frame& frame : shell->Received()) EXPECT_NE(frame.text.rfind("newp?", 0), 0u) << frame.text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Peers, FailedHandshakeTest,
    ::testing::Values(
        FailedHandshake{"ClosesAtOnce", Peer::kClosesAtOnce,
                        "shell link: the cabinet shell on 127.0.0.1:6669 closed the connection during the handshake\n",
                        "Shell Ini - [][0]"},
        FailedHandshake{"NeverAnswers", Peer::kSilent,
                        "shell link: the cabinet shell on 127.0.0.1:6669 did not answer the handshake within 8 s\n",
                        "Shell Ini - [][0]"},
        FailedHandshake{"OldVersion", Peer::kOldVersion,
                        "shell link: the cabinet shell on 127.0.0.1:6669 is version [RKT][4]; the game needs [RKT] 5 "
                        "or later\n",
                        "Shell Ini - [RKT][4]"},
        FailedHandshake{"AnswersThenCloses", Peer::kAnswersThenCloses,
                        "shell link: the cabinet shell on 127.0.0.1:6669 closed the connection right after the "
                        "handshake\n",
                        "Shell Ini - [RKT][5]"},
        FailedHandshake{"SigtermWhileWaiting", Peer::kSilent,
                        "shell link: told to stop while waiting for the cabinet shell on 127.0.0.1:6669 to answer the "
                        "handshake\n",
                        "Shell Ini - [][0]", SIGTERM},
        FailedHandshake{"SigintWhileWaiting", Peer::kSilent,
                        "shell link: told to stop while waiting for the cabinet shell on 127.0.0.1:6669 to answer the "
                        "handshake\n",
                        "Shell Ini - [][0]", SIGINT}),
    [](const auto& info) { return std::string(info.param.name); });

// The files a game folder holds and their bytes, apart from what the test
// harness itself keeps there (input channels, output files, the views the
// program shows the test, linked data).
std::map<std::string, std::string> FolderFiles(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_symlink() || !entry.is_regular_file()) continue;
    const std::string name = fs::relative(entry.path(), folder).string();
    const bool harness = name.rfind("program", 0) == 0 || name.rfind("view", 0) == 0;
    if (harness && name.find('/') == std::string::npos) continue;
    files[name] = ReadFileBytes(entry.path().string());
  }
  return files;
}

// Only one copy runs in a game folder. A second stops with its line before
// it touches any file there, the first plays on over its own link, and a
// copy killed as by a power cut leaves nothing that blocks the next start.
TEST_F(ExitTest, ASecondCopyInTheSameFolderStopsAndTheFirstPlaysOn) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const std::map<std::string, std::string> before = FolderFiles(game->Folder());
  ASSERT_TRUE(before.count("System/TraceOutput.txt"));

  GameProcess second(game->Folder(), "-second");
  second.SetTimeScale(timeScale);
  std::string error;
  ASSERT_TRUE(second.Start(&error)) << error;
  int status = 0;
  ASSERT_TRUE(second.WaitExit(30, &status)) << second.Describe();
  EXPECT_TRUE(ExitedWith(status, 1)) << second.Describe();
  EXPECT_EQ(ReadFileBytes(second.OutputPath()), "kestrelhop: another copy of the game runs in the game folder " +
                                                    fs::canonical(game->Folder()).string() + "; this one stops\n");
  // The first copy's files are as they were, its game log whole (it may
  // have added lines of its own meanwhile), and its link is its own.
  std::map<std::string, std::string> after = FolderFiles(game->Folder());
  EXPECT_EQ(after["System/TraceOutput.txt"].rfind(before.at("System/TraceOutput.txt"), 0), 0u)
      << after["System/TraceOutput.txt"];
  after["System/TraceOutput.txt"] = before.at("System/TraceOutput.txt");
  EXPECT_EQ(after, before);
  EXPECT_FALSE(shell->WaitForConnections(2, 0.0));

  shell->InsertCredit(100);
  PlayOneGame(50);
  const std::vector<std::string> lines = game->LogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Version Check - [RKT][5]") << LogText();
  EXPECT_TRUE(Contains(lines, "MAIN GAME - OPEN GAME COMPLETE, GOING TO WAIT FOR CREDIT")) << LogText();

  game->Signal(SIGKILL);
  const int killed = WaitEnd();
  ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL) << killed;
  // The killed copy's game log is left aside, so that the new one is read.
  fs::rename(game->LogPath(), game->LogPath() + ".killed");
  GameProcess third(game->Folder(), "-third");
  third.SetTimeScale(timeScale);
  ASSERT_TRUE(third.Start(&error)) << error;
  ASSERT_TRUE(shell->WaitForConnections(2, 30)) << third.Describe();
  EXPECT_TRUE(third.WaitForLog("MAIN GAME - OPEN GAME COMPLETE", 90)) << third.Describe();
  third.Signal(SIGTERM);
  ASSERT_TRUE(third.WaitExit(30, &status)) << third.Describe();
  EXPECT_TRUE(ExitedWith(status, 0)) << third.Describe();
}

// Root ignores a folder's permission bits. Without these capabilities in
// the bounding set, exec leaves root none of them, and the bits apply.
void DropPermissionOverrides() {
  if (::geteuid() != 0) return;
  ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
  ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
}

// A folder the game can write and enter but not list (mode 0311) is one it
// can play in, yet its lock cannot be taken: the start stops with its line,
// before it touches any file there or the shell, rather than let a second
// copy in beside it.
TEST_F(ExitTest, AFolderThatCannotBeLockedStopsTheStartWithItsLine) {
  const std::string gameFolder = folder.Path() + "/game";
  fs::create_directories(gameFolder + "/System");
  fs::create_directories(gameFolder + "/variable");
  WriteFileBytes(gameFolder + "/System/Game.mtr", std::string(777 * 8, '\x07'));
  WriteFileBytes(gameFolder + "/variable/NVR.dat", std::string(276, '\x2a'));
  const std::map<std::string, std::string> before = FolderFiles(gameFolder);
  std::string error;
  shell = StartShellOnGamePort({}, &error);
  ASSERT_TRUE(shell) << error;
  game = std::make_unique<GameProcess>(gameFolder);
  game->SetTimeScale(timeScale);
  game->SetChildSetup(DropPermissionOverrides);

  // The mode is given back however the test ends, so the folder can go.
  struct Unlisted {
    explicit Unlisted(std::string path) : path(std::move(path)) { fs::permissions(this->path, fs::perms(0311)); }
    ~Unlisted() { Restore(); }
    void Restore() { fs::permissions(path, fs::perms(0755)); }
    std::string path;
  } unlisted(gameFolder);
  ASSERT_TRUE(game->Start(&error)) << error;
  int status = 0;
  ASSERT_TRUE(game->WaitExit(30, &status)) << game->Describe();
  unlisted.Restore();

  EXPECT_TRUE(ExitedWith(status, 1)) << game->Describe();
  EXPECT_EQ(ReadFileBytes(game->OutputPath()), "kestrelhop: the game folder " + fs::canonical(gameFolder).string() +
                                                   " cannot be locked against a second copy: " +
                                                   std::strerror(EACCES) + "; this one stops\n");
  EXPECT_FALSE(FileExists(game->LogPath()));
  EXPECT_EQ(FolderFiles(gameFolder), before);
  EXPECT_EQ(shell->Connections(), 0);
  EXPECT_EQ(shell->ReceivedCount(), 0u);
}

TEST_F(ExitTest, ShellGoneMidGameEndsNothingBadly) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(500);
  Expect("sops?ops=64&state=1");
  ASSERT_TRUE(shell->Press("START"));
  Expect("newp?spend=50");
  shell->DropClient();
  // Whatever the program does next (it may shut itself down when the game
  // cannot be reported), it neither crashes nor plays another game.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  if (game->Running()) game->Signal(SIGTERM);
  const int status = WaitEnd();
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_TRUE(ExitedWith(status, 0)) << status;
  size_t stakes = 0;
  for (const cabshell::Frame& frame : shell->Received()) {
    if (frame.text.rfind("newp?", 0) == 0) ++stakes;
  }
  EXPECT_EQ(stakes, 1u);
  const std::vector<int64_t> meters = game->Meters();
  ASSERT_EQ(meters.size(), 777u);
  EXPECT_LE(meters[0], 1);
  EXPECT_EQ(meters[1], 50 * meters[0]);
}

struct QuitWay {
  const char* name;
  const char* input;  // a line of the input channel, or null for SIGTERM
};

class QuitTest : public GameRun, public ::testing::WithParamInterface<QuitWay> {};

TEST_P(QuitTest, QuitsWithTheMetersSaved) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  shell->InsertCredit(200);
  PlayOneGame(50);
  PlayOneGame(50);
  if (GetParam().input != nullptr) {
    ASSERT_TRUE(game->SendInput(GetParam().input));
  } else {
    game->Signal(SIGTERM);
  }
  const int status = WaitEnd();
  EXPECT_TRUE(ExitedWith(status, 0)) << status;
  const std::vector<int64_t> meters = game->Meters();
  ASSERT_EQ(meters.size(), 777u);
  EXPECT_EQ(meters[0], 2);
  EXPECT_EQ(meters[1], 100);
  // These ways quit at once, without the exit state.
  EXPECT_FALSE(Contains(game->LogLines(), "GS_EXIT")) << LogText();
}

INSTANTIATE_TEST_SUITE_P(Ways, QuitTest,
                         ::testing::Values(QuitWay{"Escape", "key escape"},
                                           QuitWay{"WindowClose", "close 0"},
                                           QuitWay{"TopWindowClose", "close 1"},
                                           QuitWay{"Sigterm", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
