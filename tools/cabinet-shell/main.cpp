// cabinet-shell: the stand-in for the cabinet's host program. Serves the game
// on 127.0.0.1:6669 and takes commands from the console or from a script.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>

#include "ShellCore.h"

namespace {

// Set only by OnSignal. The script loop, the console loop and the background wait all poll it, so
// SIGINT or SIGTERM ends the shell at their next check.
std::atomic<bool> g_stop{false};
// The console's output: event lines come from the serving thread while the
// person types at the prompt.
std::mutex g_outMutex;
// PrintEvent reads this under g_outMutex to decide whether to wipe and redraw the prompt. It is
// set just before the console blocks for a line and cleared once the line arrives.
bool g_prompting = false;  // an interactive prompt is on the screen
constexpr const char* kPrompt = "shell> ";

// One event line, time-stamped; at an interactive prompt the line takes the
// prompt's place and the prompt comes back under it.
void PrintEvent(const std::string& line) {
  std::lock_guard<std::mutex> lock(g_outMutex);
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[16];
  std::strftime(stamp, sizeof stamp, "%H:%M:%S", &tm);
  // "\r\033[K" returns to the start of the line and clears it, so the event takes the prompt's
  // place. The prompt is printed again after the newline.
  std::printf("%s%s  %s\n%s", g_prompting ? "\r\033[K" : "", stamp, line.c_str(), g_prompting ? kPrompt : "");
  std::fflush(stdout);
}

// Shares g_outMutex with PrintEvent, so command replies never interleave with event lines from the
// serving thread.
void Print(const std::string& text) {
  std::lock_guard<std::mutex> lock(g_outMutex);
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

// Only stores the flag; main does the stopping once it sees it.
void OnSignal(int) { g_stop.store(true); }

void Usage() {
  std::printf(
      "usage: cabinet-shell [options]\n"
      "  --port N          listen on 127.0.0.1:N (default 6669; 0 picks a free port)\n"
      "  --log FILE        append every frame and event, time-stamped, to FILE\n"
      "  --verbose         print every frame on the console, not only the events\n"
      "  --quiet           print neither frames nor events on the console\n"
      "  --script FILE     run commands from FILE ('-' = standard input), then exit;\n"
      "                    exit status 1 when a command fails (e.g. a wait times out)\n"
      "  --credit N        start with N pence of credit\n"
      "  --rtp N           return to player (default 80)\n"
      "  --category C|B4|B3 (default B4)\n"
      "  --platform ID     I2A, VVA, KDA or RudevOD (default: none sent)\n"
      "  --version TEXT    ver= value of the handshake reply (default RKT.5)\n"
      "  --collect-ms N    how long a payout lasts (default 1000)\n"
      "Without --script the console reads commands; type help.\n");
}

// When the value is absent it prints the message and returns false. The option's test then fails,
// and the chain reaches the final branch, which exits with status 2.
bool NeedValue(int i, int argc, const char* option) {
  if (i + 1 < argc) return true;
  std::fprintf(stderr, "cabinet-shell: %s needs a value\n", option);
  return false;
}

// A whole decimal number; otherwise a clear message and false.
bool NumberValue(const char* option, const char* text, int* out) {
  // errno is cleared so that a leftover value cannot look like an overflow. The checks reject
  // empty text, trailing characters ("80a" stops at 'a') and anything outside int; "8080" gives
  // 8080.
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < INT_MIN || v > INT_MAX) {
    std::fprintf(stderr, "cabinet-shell: %s needs a whole number, not '%s'\n", option, text);
    return false;
  }
  *out = static_cast<int>(v);
  return true;
}

// Runs one command per line. It returns 0 at the end of input, on quit (result 2) or once a signal
// is seen. It returns 1 at the first failing command, after printing the reply and the line number
// on stderr.
int RunScript(cabshell::Shell& shell, std::istream& in) {
  std::string line;
  int lineNumber = 0;
  while (!g_stop.load() && std::getline(in, line)) {
    ++lineNumber;
    std::string reply;
    int result = shell.Command(line, &reply);
    if (result == 2) return 0;
    if (!reply.empty()) Print(reply + (reply.back() == '\n' ? "" : "\n"));
    if (result == 1) {
      std::fprintf(stderr, "cabinet-shell: script line %d: %s\n", lineNumber, reply.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // With SIGPIPE ignored, writing to a game that has gone away fails with an error instead of
  // ending the process.
  signal(SIGPIPE, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  // PrintEvent is the default console. --quiet clears it and echo, and a later --verbose turns
  // echo back on, because options apply in order.
  cabshell::Options options;
  options.console = PrintEvent;
  std::string script;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
      Usage();
      return 0;
    } else if (!std::strcmp(a, "--quiet")) {
      options.console = nullptr;
      options.echo = false;
    } else if (!std::strcmp(a, "--verbose")) {
      options.echo = true;
    } else if (!std::strcmp(a, "--port") && NeedValue(i, argc, a)) {
      if (!NumberValue(a, argv[++i], &options.port)) return 2;
    } else if (!std::strcmp(a, "--log") && NeedValue(i, argc, a)) {
      options.logPath = argv[++i];
    } else if (!std::strcmp(a, "--script") && NeedValue(i, argc, a)) {
      script = argv[++i];
    } else if (!std::strcmp(a, "--credit") && NeedValue(i, argc, a)) {
      if (!NumberValue(a, argv[++i], &options.credit)) return 2;
    } else if (!std::strcmp(a, "--rtp") && NeedValue(i, argc, a)) {
      if (!NumberValue(a, argv[++i], &options.rtp)) return 2;
    } else if (!std::strcmp(a, "--category") && NeedValue(i, argc, a)) {
      options.category = argv[++i];
    } else if (!std::strcmp(a, "--platform") && NeedValue(i, argc, a)) {
      options.platform = argv[++i];
    } else if (!std::strcmp(a, "--version") && NeedValue(i, argc, a)) {
      options.version = argv[++i];
    } else if (!std::strcmp(a, "--collect-ms") && NeedValue(i, argc, a)) {
      if (!NumberValue(a, argv[++i], &options.collectMs)) return 2;
    } else {
      std::fprintf(stderr, "cabinet-shell: unknown option %s (try --help)\n", a);
      return 2;
    }
  }
  // Checked after all options are read, so 0 passes (a free port, shown in the listening line),
  // while -1 or 70000 exits with status 2.
  if (options.port < 0 || options.port > 65535) {
    std::fprintf(stderr, "cabinet-shell: port must be 0-65535\n");
    return 2;
  }

  cabshell::Shell shell(options);
  std::string error;
  if (!shell.Start(&error)) {
    std::fprintf(stderr, "cabinet-shell: cannot listen: %s\n", error.c_str());
    return 1;
  }
  Print("cabinet-shell listening on 127.0.0.1:" + std::to_string(shell.Port()) + "\n");

  int status = 0;
  // A script run never reaches the console loop: the shell stops and the script's status becomes
  // the exit status.
  if (!script.empty()) {
    if (script == "-") {
      status = RunScript(shell, std::cin);
    } else {
      std::ifstream file(script);
      if (!file) {
        std::fprintf(stderr, "cabinet-shell: cannot read script %s\n", script.c_str());
        return 1;
      }
      status = RunScript(shell, file);
    }
    shell.Stop();
    return status;
  }

  // With a terminal, the prompt is drawn and events redraw it; piped or redirected input is read
  // without a prompt.
  const bool interactive = isatty(STDIN_FILENO);
  if (interactive) Print("type help for the commands\n");
  std::string line;
  for (;;) {
    if (interactive) {
      std::lock_guard<std::mutex> lock(g_outMutex);
      std::fputs(kPrompt, stdout);
      std::fflush(stdout);
      g_prompting = true;
    }
    // g_prompting stays true while blocked here, so events printed meanwhile keep the prompt in
    // view. It is cleared under the mutex before the command runs.
    const bool got = static_cast<bool>(std::getline(std::cin, line));
    {
      std::lock_guard<std::mutex> lock(g_outMutex);
      g_prompting = false;
    }
    if (!got) break;
    std::string reply;
    int result = shell.Command(line, &reply);
    if (result == 2) break;
    if (!reply.empty()) Print(reply + (reply.back() == '\n' ? "" : "\n"));
    // The flag is checked only between lines, after each command's reply.
    if (g_stop.load()) break;
  }
  // End of input at a terminal (Ctrl-D) ends the shell as quit does. With no
  // console left (started in the background), keep serving until a signal
  // arrives.
  if (interactive && !std::cin) Print("\n");
  // Reached when input ended without a terminal. pause sleeps until a signal handler runs, and the
  // loop repeats until that handler has set g_stop.
  if (!interactive && !std::cin && !g_stop.load()) {
    while (!g_stop.load()) pause();
  }
  // On the console path status stays 0, so quit, end of input and a signal all exit with 0.
  shell.Stop();
  return status;
}
