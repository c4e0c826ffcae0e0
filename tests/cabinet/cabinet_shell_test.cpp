// The stand-in cabinet shell on its own: its answers, its robustness against
// a misbehaving game, its console commands and its script mode.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ShellCore.h"
#include "tests/cabinet/CabinetTestSupport.h"

using cabtest::Frame;
using cabtest::WaitUntil;

namespace {

// The game's side of the socket, byte by byte.
class RawGame {
 public:
  // Stores whether the connect worked instead of failing, so a test can assert on it; sends and
  // reads on a socket that never connected just fail later.
  explicit RawGame(int port) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~RawGame() { Close(); }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  // MSG_NOSIGNAL keeps a peer that has closed from raising SIGPIPE and killing the test process;
  // the result is ignored.
  void Send(const std::string& bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  // The next whole frame's text (without 0x02/0x03); "" on time-out.
  std::string Next(double seconds = 3.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      // Bytes left over from the last read are searched first, so frames that arrive together are
      // handed out one per call. For example, "\x02a\x03\x02b" gives "a" and keeps "\x02b".
      size_t s = pending.find('\x02');
      size_t e = s == std::string::npos ? s : pending.find('\x03', s);
      if (e != std::string::npos) {
        // Any bytes before the opening 0x02 are dropped along with the frame.
        std::string text = pending.substr(s + 1, e - s - 1);
        pending.erase(0, e + 1);
        return text;
      }
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
      // The deadline covers the whole call, not each read, so a trickle of bytes cannot stretch
      // it.
      if (left <= 0) return "";
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, left) <= 0) return "";
      char b[4096];
      ssize_t n = ::recv(fd, b, sizeof b, 0);
      if (n <= 0) return "";
      pending.append(b, static_cast<size_t>(n));
    }
  }
  // The next frame whose text starts with prefix.
  std::string NextWith(const std::string& prefix, double seconds = 3.0) {
    for (;;) {
      std::string t = Next(seconds);
      // Frames that don't match are thrown away. Each Next call gets the full time again, so the
      // limit applies to each frame and not to the whole search; an empty result on time-out ends
      // the loop.
      if (t.empty() || t.rfind(prefix, 0) == 0) return t;
    }
  }
  bool connected = false;

 private:
  int fd = -1;
  std::string pending;
};

struct ShellTest : ::testing::Test {
  void Start(cabshell::Options o = {}) {
    // Port 0 lets the system pick a free port, which tests read from Port(). The short collect and
    // tap times keep timed steps such as a COLLECT tap reopening its input quick.
    o.port = 0;
    o.collectMs = 100;
    o.tapMs = 50;
    o.logPath = logPath;
    shell = std::make_unique<cabshell::Shell>(o);
    ASSERT_TRUE(shell->Start());
  }
  cabtest::TempFolder folder;
  // Members are set up in the order they are declared, so folder has already moved into the
  // temporary folder when this path is built; swapping the two lines would put the log in the old
  // folder.
  std::string logPath = (std::filesystem::current_path() / "shell.log").string();
  std::unique_ptr<cabshell::Shell> shell;
};

// The reply keeps the request's "1/" prefix and copies rtp, category, platform and credit from the
// options; the credit of 120 appears as spendable, credit and collectable.
TEST_F(ShellTest, HandshakeReplyCarriesVersionSettingsAndMoney) {
  cabshell::Options o;
  o.credit = 120;
  o.rtp = 86;
  o.category = "B3";
  o.platform = "VVA";
  Start(o);
  RawGame game(shell->Port());
  game.Send(Frame("1/ini?ver=1.0.08&appId=KestrelHop.?&"));
  EXPECT_EQ(game.Next(),
            "1/ini?ver=RKT.5&rtp=86&category=B3&platformId=VVA&pId=0&spendable=120&credit=120&bank=0&"
            "transferable=0&collectable=120&paying=0&closed=0");
}

// Worked money: credit 100 less a stake of 50 leaves 50. A win of 200 goes to the bank, so
// collectable is 50 + 200 = 250. A stake of 500 is more than the spendable 50 and fails with the
// credit unchanged. Collect then pays out all 250, and a wallet frame with prefix "0/" reports
// paying=0 once the payout is done.
TEST_F(ShellTest, PlaysAGameAndPaysOut) {
  cabshell::Options o;
  o.credit = 100;
  Start(o);
  RawGame game(shell->Port());
  game.Send(Frame("3/newp?spend=50"));
  EXPECT_EQ(game.Next(), "3/newp?pId=1&spendable=50&credit=50&bank=0&transferable=0&collectable=50");
  game.Send(Frame("4/endp?pId=1&win=200"));
  EXPECT_EQ(game.Next(), "4/endp?spendable=50&credit=50&bank=200&transferable=200&collectable=250");
  game.Send(Frame("5/newp?spend=500"));  // more than the credit
  EXPECT_EQ(game.Next().rfind("5/fail?", 0), 0u);
  EXPECT_EQ(shell->Credit(), 50);
  game.Send(Frame("6/collect"));
  EXPECT_EQ(game.Next(), "6/collect?paying=1&spendable=0&credit=0&bank=0&transferable=0&collectable=0");
  EXPECT_EQ(game.Next(), "0/wallet?spendable=0&credit=0&bank=0&transferable=0&collectable=0&paying=0");
  EXPECT_EQ(shell->PaidOut(), 250);
  EXPECT_EQ(shell->Paying(), 0);
}

// The console tells one game as a person follows it: one short line per
// event, lamps by name and only when they change; the raw frames stay in the
// log file.
TEST_F(ShellTest, ConsoleTellsOneGameInShortLines) {
  // The console callback may be called from the shell's own thread, so the mutex guards the string
  // it appends to.
  std::mutex linesMutex;
  std::string console;
  cabshell::Options o;
  o.console = [&](const std::string& line) {
    std::lock_guard<std::mutex> lock(linesMutex);
    console += line + "\n";
  };
  Start(o);
  RawGame game(shell->Port());
  ASSERT_TRUE(shell->WaitForConnection(3));
  size_t received = 0;
  // Each frame is taken before the next step, so the lines come in order.
  auto send = [&](const std::string& text) {
    game.Send(Frame(text));
    ++received;
    // A failed ASSERT inside this lambda only returns from the lambda, so the test runs on and
    // fails later at the console comparison.
    ASSERT_TRUE(WaitUntil([&] { return shell->ReceivedCount() == received; })) << text;
  };
  send("1/ini?ver=1.0.08&appId=KestrelHop.?&");
  // ops is a bit mask of outputs, as the lines below show: bit 0 is EXIT and 64 (bit 6) is START.
  // The state values map as 3 for on, 1 for flash and 0 for off.
  send("0/sops?ops=268435455&state=0");
  send("0/sops?ops=1&state=3");
  shell->InsertCredit(500);
  send("0/sops?ops=64&state=1");
  ASSERT_TRUE(shell->Tap("START"));
  send("0/sops?ops=1&state=0");
  send("6/newp?spend=50");
  send("0/sops?ops=64&state=0");
  send("8/endp?pId=1&win=0");
  send("0/sops?ops=1&state=3");
  send("0/sops?ops=64&state=1");
  send("0/sops?ops=64&state=1");  // no change: no line
  shell->Stop();

  EXPECT_EQ(console,
            "game connected (connection 1)\n"
            "handshake: game KestrelHop.? version 1.0.08; shell RKT.5, category B4, rtp 80\n"
            "lamps: EXIT on\n"
            "credit 500 inserted; credit 500\n"
            "lamps: START flash\n"
            "lamps: EXIT off\n"
            "stake 50 taken for game 1; credit 450\n"
            "lamps: START off\n"
            "game 1 reported, win 0; credit 450, bank 0\n"
            "lamps: EXIT on\n"
            "lamps: START flash\n"
            "game disconnected: shell stopped\n");
  // The log keeps each received frame raw behind "<- ", next to the console's short lines.
  const std::string log = folder.Read("shell.log");
  EXPECT_NE(log.find("<- 6/newp?spend=50"), std::string::npos) << log;
  EXPECT_NE(log.find("stake 50 taken for game 1; credit 450"), std::string::npos) << log;
}

// The "fail" command refuses the next stake only; the credit stays.
TEST_F(ShellTest, FailCommandRefusesTheNextStakeOnly) {
  cabshell::Options o;
  o.credit = 100;
  Start(o);
  RawGame game(shell->Port());
  std::string reply;
  ASSERT_EQ(shell->Command("FAIL", &reply), 0) << reply;
  game.Send(Frame("3/newp?spend=50"));
  EXPECT_EQ(game.Next(), "3/fail?reason=stake refused&spendable=100&credit=100&bank=0&transferable=0&collectable=100");
  EXPECT_EQ(shell->Credit(), 100);
  // A refused stake uses up no play id, so the next stake still gets pId 1.
  EXPECT_EQ(shell->PlayId(), 0);
  game.Send(Frame("4/newp?spend=50"));
  EXPECT_EQ(game.Next(), "4/newp?pId=1&spendable=50&credit=50&bank=0&transferable=0&collectable=50");
}

TEST_F(ShellTest, RecordsLampStatesIncludingOutput31) {
  Start();
  RawGame game(shell->Port());
  // -2147483648 is bit 31 alone as a signed 32-bit mask, and 5 covers outputs 0 and 2. A state is
  // recorded as sent, even 5, and output 1 is in no mask, so it stays 0.
  game.Send(Frame("0/sops?ops=268435455&state=0") + Frame("0/sops?ops=64&state=1") +
            Frame("0/sops?ops=-2147483648&state=3") + Frame("0/sops?ops=5&state=5"));
  ASSERT_TRUE(WaitUntil([&] { return shell->ReceivedCount() == 4; }));
  EXPECT_EQ(shell->Lamp(6), 1);
  EXPECT_EQ(shell->Lamp(31), 3);
  EXPECT_EQ(shell->Lamp(0), 5);
  EXPECT_EQ(shell->Lamp(2), 5);
  EXPECT_EQ(shell->Lamp(1), 0);
  // "19/6" is START's input bit 19, the 524288 of a START press, and its output 6.
  EXPECT_NE(shell->Describe().find("START    19/6   open    lamp flash"), std::string::npos);
}

TEST_F(ShellTest, SurvivesGarbageAndServesTheNextFrame) {
  Start();
  RawGame game(shell->Port());
  // These are stray 0x03 and 0x01 bytes outside any frame.
  game.Send("noise\x03\x03\x01");
  game.Send(std::string("\x02") + std::string(6000, 'x'));  // never ends
  game.Send(std::string("\x02") + "2/sops?ops=abc&state=" + std::string("\x02"));
  // The ops value here is beyond even 64 bits.
  game.Send(Frame("7/nonsense?a=1&&&=&b") + Frame("9/sops?ops=99999999999999999999&state=3"));
  game.Send(Frame("8/ini?"));
  // NextWith skips any replies the garbage drew and waits for the answer to "8/".
  EXPECT_EQ(game.NextWith("8/").rfind("8/ini?ver=RKT.5", 0), 0u);
  EXPECT_TRUE(shell->Connected());
}

TEST_F(ShellTest, AcceptsTheGameAgainAfterItGoesAway) {
  Start();
  {
    RawGame first(shell->Port());
    first.Send(Frame("1/ini?"));
    EXPECT_FALSE(first.Next().empty());
  }
  // The first client's socket closed at the end of its scope. Waiting for the disconnect makes the
  // second client count as connection 2.
  ASSERT_TRUE(WaitUntil([&] { return !shell->Connected(); }));
  RawGame second(shell->Port());
  second.Send(Frame("1/ini?"));
  EXPECT_EQ(second.Next().rfind("1/ini?", 0), 0u);
  EXPECT_EQ(shell->Connections(), 2);

  // A restarted game that connects before the old socket is noticed replaces it.
  RawGame third(shell->Port());
  // The second client is still open when the third connects.
  ASSERT_TRUE(shell->WaitForConnections(3, 3.0));
  third.Send(Frame("2/ini?"));
  EXPECT_EQ(third.Next().rfind("2/ini?", 0), 0u);
}

TEST_F(ShellTest, ADroppedGameNeverLeavesAPayoutHalfDone) {
  cabshell::Options o;
  o.credit = 80;
  Start(o);
  {
    RawGame game(shell->Port());
    // The payout starts (paying=1), and the client closes before the 100 ms collect time is over.
    game.Send(Frame("1/collect"));
    EXPECT_EQ(game.Next().rfind("1/collect?paying=1", 0), 0u);
  }
  ASSERT_TRUE(WaitUntil([&] { return !shell->Connected(); }));
  EXPECT_EQ(shell->Paying(), 0);
}

TEST_F(ShellTest, ButtonsCloseAndOpenTheirInputs) {
  Start();
  RawGame game(shell->Port());
  ASSERT_TRUE(shell->WaitForConnection(3.0));
  ASSERT_TRUE(shell->Press("start"));
  // 524288 is 2^19, START's input bit. The name is matched whatever its case, as "start" here and
  // "START" below show.
  EXPECT_EQ(game.Next(), "0/ips?closed=524288");
  ASSERT_TRUE(shell->Release("START"));
  EXPECT_EQ(game.Next(), "0/ips?closed=0");
  ASSERT_TRUE(shell->Tap("COLLECT"));
  // 32768 is 2^15, COLLECT's bit. A tap reopens it after the tap time with no further call.
  EXPECT_EQ(game.Next(), "0/ips?closed=32768");
  EXPECT_EQ(game.Next(), "0/ips?closed=0");  // opened again by itself
  shell->SetRtp(85);
  EXPECT_EQ(game.Next(), "0/wallet?rtp=85");
  shell->SendTerm();
  EXPECT_EQ(game.Next(), "0/term");
}

TEST_F(ShellTest, ConsoleCommands) {
  Start();
  struct Case {
    const char* line;
    int result;
  };
  // Results are 0 for accepted, 1 for refused and 2 for quit. "wait newp? 0.05" fails because no
  // game is connected to send a stake within the time.
  const Case cases[] = {
      {"credit 500", 0},     {"credit -5", 1},        {"credit lots", 1},     {"press START", 0},
      {"release start", 0},  {"press FIRE", 1},       {"tap 7", 0},           {"press 24", 1},
      {"rtp 85", 0},         {"rtp high", 1},         {"category b3", 0},     {"category Z", 1},
      {"platform KDA", 0},   {"press EXIT", 1},       {"platform default", 0}, {"platform XYZ", 1},
      {"version RKT.4", 0},  {"show", 0},             {"frames 3", 0},        {"help", 0},
      {"", 0},               {"# a comment", 0},      {"fly", 1},             {"wait newp? 0.05", 1},
      {"quit", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string reply;
    EXPECT_EQ(shell->Command(c.line, &reply), c.result) << reply;
  }
  EXPECT_EQ(shell->Credit(), 500);
  const std::string shown = shell->Describe();
  EXPECT_NE(shown.find("credit 500"), std::string::npos);
  // Only accepted commands change the state: "credit -5" left 500, "category b3" shows as B3, and
  // the refused "platform XYZ" left "default".
  EXPECT_NE(shown.find("rtp 85  category B3  platform default  version RKT.4"), std::string::npos);
}

// A setting pushed to the game is the shell's own from then on: "show" and
// the next handshake tell the category the game was sent, read as the game
// reads it.
TEST_F(ShellTest, PushedSettingsAreTheShellsOwn) {
  Start();
  RawGame game(shell->Port());
  game.Send(Frame("1/ini?ver=1.0.08&appId=KestrelHop.?&"));
  // The handshake connects a game to receive the pushes; its reply is dropped.
  game.Next();
  const struct {
    const char* push;
    const char* shown;
  } cases[] = {
      {"push wallet?category=C", "rtp 80  category C "},
      {"push wallet?rtp=85&category=B3", "rtp 85  category B3 "},
      {"push wallet?cat=1", "rtp 85  category B4 "},
      {"push wallet?cat=7", "rtp 85  category B4 "},  // no category the game knows: kept
      {"push wallet?category=b4", "rtp 85  category B4 "},
      {"push wallet?category=X", "rtp 85  category C "},
      {"push wallet?credit=5", "rtp 85  category C "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.push);
    std::string reply;
    ASSERT_EQ(shell->Command(c.push, &reply), 0) << reply;
    // Adding 5 skips "push ", so the game must get the pushed text unchanged behind "0/". Rows
    // without rtp keep the 85 set by the second row.
    EXPECT_EQ(game.Next(), std::string("0/") + (c.push + 5));
    EXPECT_NE(shell->Describe().find(c.shown), std::string::npos) << shell->Describe();
  }
  game.Send(Frame("2/ini?ver=1.0.08&appId=KestrelHop.?&"));
  // The next handshake tells the game the pushed rtp and category, not the ones the shell started
  // with.
  EXPECT_NE(game.Next().find("&rtp=85&category=C&"), std::string::npos);
}

TEST_F(ShellTest, LogsEveryFrameWithATimeStamp) {
  Start();
  RawGame game(shell->Port());
  game.Send(Frame("1/ini?ver=1.0.08&appId=KestrelHop.?&"));
  game.Next();
  shell->Stop();
  const std::string log = folder.Read("shell.log");
  EXPECT_NE(log.find("<- 1/ini?ver=1.0.08&appId=KestrelHop.?&\n"), std::string::npos);
  EXPECT_NE(log.find("-> 1/ini?ver=RKT.5"), std::string::npos);
  // Each line starts with a wall-clock stamp hh:mm:ss.mmm.
  EXPECT_EQ(log[2], ':');
  // For example, in "12:34:56.789" index 2 is ':' and index 8 is '.'.
  EXPECT_EQ(log[8], '.');
}

TEST_F(ShellTest, ScriptModeRunsCommandsAndFailsOnATimeOut) {
  // KH_BINARY_DIR comes from the build; without the tool binary the test is skipped rather than
  // failed.
  const std::string tool = std::string(KH_BINARY_DIR) + "/cabinet-shell";
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << "cabinet-shell not built";
  {
    std::ofstream ok("ok.txt");
    ok << "credit 500\nrtp 84\nshow\nquit\n";
    std::ofstream bad("bad.txt");
    bad << "credit 10\nwait newp? 0.1\nshow\n";
  }
  auto run = [&](const std::string& script) {
    // out.txt is overwritten on each run, so each read sees only that run's output.
    const std::string command = tool + " --port 0 --quiet --script " + script + " > out.txt 2>&1";
    int status = std::system(command.c_str());
    // A run ended by a signal gives -1, which matches neither expected status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run("ok.txt"), 0);
  EXPECT_NE(folder.Read("out.txt").find("credit 500"), std::string::npos);
  EXPECT_EQ(run("bad.txt"), 1);
  EXPECT_NE(folder.Read("out.txt").find("timed out waiting for newp?"), std::string::npos);
}

// Reads fd until what it gave holds text; false on a time-out or its end.
bool ReadUntil(int fd, const std::string& text, double seconds, std::string* seen) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // Text already in seen ends the wait at once, since seen builds up across calls.
  while (seen->find(text) == std::string::npos) {
    const int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, left) <= 0) return false;
    char b[1024];
    const ssize_t n = ::read(fd, b, sizeof b);
    // End of file or a read error, such as a terminal whose child has gone, ends the wait as a
    // failure.
    if (n <= 0) return false;
    seen->append(b, static_cast<size_t>(n));
  }
  return true;
}

// Waits for the child to end; a child still running then is killed.
bool EndsWithin(pid_t pid, double seconds, int* status) {
  // WNOHANG checks without blocking. After the kill, the blocking waitpid reaps the child so no
  // zombie is left, and status then holds the kill signal.
  if (WaitUntil([&] { return ::waitpid(pid, status, WNOHANG) == pid; }, seconds)) return true;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, status, 0);
  return false;
}

// At a terminal, end of input (Ctrl-D at the prompt) ends the shell as quit
// does, and with it play.sh's game.
TEST(ShellConsoleTest, EndOfInputAtATerminalEndsTheShell) {
  const std::string tool = std::string(KH_BINARY_DIR) + "/cabinet-shell";
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << "cabinet-shell not built";
  int terminal = -1;
  // forkpty gives the child a terminal as its input and output, so the tool sees a terminal and
  // prints its prompt.
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::execl(tool.c_str(), tool.c_str(), "--port", "0", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string seen;
  EXPECT_TRUE(ReadUntil(terminal, "shell> ", 10, &seen)) << seen;
  // 0x04 is the terminal's default end-of-file character, so the tool reads end of input as a
  // person's Ctrl-D would give it.
  EXPECT_EQ(::write(terminal, "\x04", 1), 1);
  int status = 0;
  EXPECT_TRUE(EndsWithin(pid, 5, &status)) << "still running after Ctrl-D; its terminal:\n" << seen;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ::close(terminal);
}

// Started in the background (input from /dev/null), the shell serves on
// after its input ends, until a signal ends it.
TEST(ShellConsoleTest, WithoutATerminalItServesOnAfterItsInputEnds) {
  const std::string tool = std::string(KH_BINARY_DIR) + "/cabinet-shell";
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << "cabinet-shell not built";
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDONLY);
    // Input comes from /dev/null and output goes to the pipe. Status 126 marks a failed redirect,
    // and 127 after execl marks a failed exec; _exit skips the copied test process's exit
    // handlers.
    if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(out[1], 1) < 0) ::_exit(126);
    ::execl(tool.c_str(), tool.c_str(), "--port", "0", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string seen;
  // Only the first output line is needed. The parent closed the pipe's write end first, so the
  // read ends if the child exits.
  EXPECT_TRUE(ReadUntil(out[0], "\n", 10, &seen)) << seen;
  const size_t at = seen.find("listening on 127.0.0.1:");
  const int port = at == std::string::npos ? 0 : std::atoi(seen.c_str() + at + 23);
  // The pause gives the child time to reach the end of its input before the check; waitpid with
  // WNOHANG returns 0 while the child still runs.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "ended with its input: " << seen;
  RawGame game(port);
  EXPECT_TRUE(game.connected) << seen;
  game.Send(Frame("1/ini?ver=1.0.08&appId=KestrelHop.?&"));
  EXPECT_EQ(game.Next().rfind("1/ini?ver=RKT.5", 0), 0u);
  ::kill(pid, SIGTERM);
  EXPECT_TRUE(EndsWithin(pid, 5, &status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ::close(out[0]);
}

}  // namespace
