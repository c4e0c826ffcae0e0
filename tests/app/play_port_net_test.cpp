// play.sh while the shell's port is taken: a game of the same build folder
// may be running with another shell, so play.sh ends with a non-zero status
// and leaves that game's logs as they are. It runs on a prepared build
// folder: ninja, cmake, the shell and the game are stand-ins, so nothing is
// built.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/TempFolder.h"
#include "support/ToolRun.h"

namespace fs = std::filesystem;

namespace {

const std::string kSource = KH_SOURCE_DIR;

// A listener on 127.0.0.1:6669 that is not play.sh's shell.
class PortTaker {
 public:
  PortTaker() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(6669);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    listening_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 listen(fd_, 4) == 0;
  }
  ~PortTaker() {
    if (fd_ >= 0) close(fd_);
  }
  PortTaker(const PortTaker&) = delete;
  PortTaker& operator=(const PortTaker&) = delete;
  bool Listening() const { return listening_; }

 private:
  int fd_ = -1;
  bool listening_ = false;
};

void WriteScript(const std::string& path, const std::string& body) {
  WriteFileBytes(path, "#!/bin/sh\n" + body);
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

// A file's modification time; the clock's minimum when it is gone.
fs::file_time_type WriteTime(const std::string& path) {
  std::error_code error;
  return fs::last_write_time(path, error);
}

struct BusyPortCase {
  const char* name;
  bool takenBeforeStart;  // else another program takes it once play.sh has looked
  const char* line;       // what play.sh (or the shell) says
  bool builds;
};

TEST(PlayPort, TakenPortEndsPlayShAndLeavesTheGameLogsAlone) {
  const BusyPortCase cases[] = {
      {"taken before play.sh starts", true, "play.sh: 127.0.0.1:6669 is already in use", false},
      // The runner must not take the other program's listener for its shell.
      {"taken between play.sh's look and the shell's start", false,
       "cabinet-shell: cannot listen: port 6669: Address already in use", true},
  };
  for (const BusyPortCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string build = folder.File("build");
    const std::string bin = folder.File("bin");
    const std::string gameLog = build + "/game/kestrelhop.log";
    const std::string traceLog = build + "/game/System/TraceOutput.txt";
    const std::string buildCalls = folder.File("build-calls");
    const std::string gameStarted = folder.File("game-started");
    fs::create_directories(build + "/game/System");
    fs::create_directories(bin);
    WriteFileBytes(build + "/build.ninja", "");
    WriteFileBytes(gameLog, "the running game's output\n");
    WriteFileBytes(traceLog, "OPEN GAME COMPLETE\nthe running game's log\n");
    const auto gameLogTime = WriteTime(gameLog);
    const auto traceLogTime = WriteTime(traceLog);

    for (const char* tool : {"ninja", "cmake"})
      WriteScript(bin + "/" + tool, "echo \"$0 $*\" >>'" + buildCalls + "'\n");
    WriteScript(build + "/kestrelhop", "touch '" + gameStarted + "'\n");
    // The other program listens (a child of this stand-in shell, not of
    // play.sh) for a second of the runner's looks; then the shell fails as
    // the real one does.
    WriteScript(build + "/cabinet-shell",
                "python3 -c 'import socket, time\n"
                "s = socket.socket()\n"
                "s.bind((\"127.0.0.1\", 6669))\n"
                "s.listen()\n"
                "time.sleep(30)' &\n"
                "taker=$!\n"
                "for _ in $(seq 1 100); do\n"
                "  ss -ltnH 'src 127.0.0.1:6669' | grep -q . && break\n"
                "  sleep 0.1\n"
                "done\n"
                "sleep 1\n"
                "kill $taker\n"
                "echo 'cabinet-shell: cannot listen: port 6669: Address already in use' >&2\n"
                "exit 1\n");

    std::optional<PortTaker> taker;
    if (c.takenBeforeStart) {
      ASSERT_TRUE(taker.emplace().Listening());
    }
    const ToolRun run = RunTool("bash", "'" + kSource + "/scripts/play.sh'",
                                "KH_BUILD_DIR='" + build + "' PATH='" + bin + "':\"$PATH\"");

    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
    EXPECT_EQ(FileExists(buildCalls), c.builds) << ReadFileBytes(buildCalls);
    EXPECT_FALSE(FileExists(gameStarted));
    EXPECT_EQ(ReadFileBytes(gameLog), "the running game's output\n");
    EXPECT_EQ(ReadFileBytes(traceLog), "OPEN GAME COMPLETE\nthe running game's log\n");
    EXPECT_EQ(WriteTime(gameLog), gameLogTime);
    EXPECT_EQ(WriteTime(traceLog), traceLogTime);
  }
}

}  // namespace
