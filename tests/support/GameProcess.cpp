#include "support/GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/TempFolder.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

double Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string BinaryDir() {
  const char* dir = std::getenv("KH_BINARY_DIR");
  return dir != nullptr ? dir : "";
}

}  // namespace

std::string BuildProgram(const char* name) {
  const std::string path = BinaryDir() + "/" + name;
  return ::access(path.c_str(), X_OK) == 0 ? path : "";
}

bool ExitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

GameProcess::GameProcess(std::string folder, std::string tag) : folder_(std::move(folder)), tag_(std::move(tag)) {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  fifo_ = folder_ + "/input" + tag_ + ".fifo";
  view_ = folder_ + "/view" + tag_ + ".txt";
}

GameProcess::~GameProcess() {
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status_, 0);
  }
  ::unlink(fifo_.c_str());
}

void GameProcess::SetEnvironment(const std::string& name, const std::string& value) {
  for (auto& entry : extraEnv_) {
    if (entry.first == name) {
      entry.second = value;
      return;
    }
  }
  extraEnv_.emplace_back(name, value);
}

bool GameProcess::Start(std::string* error) {
  const std::string program = BuildProgram("kestrelhop");
  if (program.empty()) {
    if (error) *error = "kestrelhop is not built in " + BinaryDir();
    return false;
  }
  // The stand-in data, when the build made it, is shared read-only.
  const fs::path data = fs::path(BinaryDir()) / "game";
  for (const char* sub : {"Graphics", "Sounds"}) {
    std::error_code ec;
    if (fs::is_directory(data / sub, ec) && !fs::exists(fs::path(folder_) / sub, ec)) {
      fs::create_directory_symlink(data / sub, fs::path(folder_) / sub, ec);
    }
  }
  ::unlink(fifo_.c_str());
  // A view the last run left would tell of a game no longer in play.
  ::unlink(view_.c_str());
  if (::mkfifo(fifo_.c_str(), 0600) != 0) {
    if (error) *error = std::string("mkfifo: ") + std::strerror(errno);
    return false;
  }
  const std::string out = OutputPath();
  // Everything the child needs is made before fork: only async-signal-safe
  // calls may run between fork and exec (the test has other threads).
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const char* key : {"SDL_VIDEODRIVER=", "ALSOFT_DRIVERS=", "SDL_AUDIODRIVER=", "KH_TEST_INPUT=",
                            "KH_TEST_VIEW=", "KH_TEST_TIME_SCALE=", "KH_TEST_NO_PIXELS="}) {
      if (entry.rfind(key, 0) == 0) replaced = true;
    }
    // Under the sanitizers the program's exit would report the GL driver's
    // own allocations, from a library already unloaded (so no suppression
    // can name it). Leaks of the game's code are checked in-process by the
    // unit tests; here only the program's behaviour counts.
    for (const auto& extra : extraEnv_) {
      if (entry.rfind(extra.first + "=", 0) == 0) replaced = true;
    }
    if (!replaced && entry.rfind("ASAN_OPTIONS=", 0) == 0) {
      env.push_back(entry + ":detect_leaks=0");
      replaced = true;
    }
    if (!replaced) env.push_back(entry);
  }
  env.push_back("SDL_VIDEODRIVER=offscreen");
  env.push_back("ALSOFT_DRIVERS=null");
  env.push_back("SDL_AUDIODRIVER=dummy");
  env.push_back("KH_TEST_INPUT=" + fifo_);
  env.push_back("KH_TEST_VIEW=" + view_);
  // The tests that start the program look at its log, its files and the
  // shell's frames, never at a picture: its draws run but fill no pixels.
  env.push_back("KH_TEST_NO_PIXELS=1");
  if (timeScale_ != 1.0) {
    char scale[32];
    std::snprintf(scale, sizeof scale, "%g", timeScale_);
    env.push_back(std::string("KH_TEST_TIME_SCALE=") + scale);
  }
  for (const auto& extra : extraEnv_) {
    if (!extra.second.empty()) env.push_back(extra.first + "=" + extra.second);
  }
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  const pid_t testPid = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) {
    if (error) *error = std::string("fork: ") + std::strerror(errno);
    return false;
  }
  if (pid_ == 0) {
    // A test killed by its time-out must not leave its game running (and
    // drawing flat out) with nobody to stop it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != testPid) ::_exit(126);
    if (::chdir(folder_.c_str()) != 0) ::_exit(126);
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::close(fd);
    }
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, 0);
    if (childSetup_ != nullptr) childSetup_();
    ::execve(program.c_str(), argv, envp.data());
    ::_exit(127);
  }
  reaped_ = false;
  return true;
}

bool GameProcess::Running() {
  if (pid_ <= 0 || reaped_) return false;
  const pid_t r = ::waitpid(pid_, &status_, WNOHANG);
  if (r == pid_) {
    reaped_ = true;
    return false;
  }
  return true;
}

bool GameProcess::WaitExit(double seconds, int* status) {
  const double end = Seconds() + seconds;
  while (Running()) {
    if (Seconds() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (status) *status = status_;
  return pid_ > 0;
}

void GameProcess::Signal(int signal) {
  if (pid_ > 0 && !reaped_) ::kill(pid_, signal);
}

bool GameProcess::SendInput(const std::string& line, double seconds) {
  const double end = Seconds() + seconds;
  int fd = -1;
  // The program opens its end once its windows exist.
  while ((fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
    if (Seconds() > end || !Running()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const std::string text = line + "\n";
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

std::string GameProcess::Describe() {
  std::string text;
  if (Running()) {
    text = "program running";
  } else if (!reaped_) {
    text = "program not started";
  } else if (WIFSIGNALED(status_)) {
    text = "program killed by signal " + std::to_string(WTERMSIG(status_));
  } else {
    text = "program ended with status " + std::to_string(WEXITSTATUS(status_));
  }
  return text + "; its output:\n" + ReadFileBytes(OutputPath());
}

std::vector<std::string> GameProcess::LogLines() const {
  std::ifstream in(LogPath(), std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

bool GameProcess::ReadView(TestView* view, uint64_t* record) const {
  std::ifstream in(view_, std::ios::binary);
  std::string line;
  return std::getline(in, line) && ParseTestView(line, view, record);
}

bool GameProcess::WaitForLog(const std::string& text, double seconds, size_t from,
                             size_t* lineIndex) const {
  const double end = Seconds() + seconds;
  for (;;) {
    const std::vector<std::string> lines = LogLines();
    for (size_t i = from; i < lines.size(); ++i) {
      if (lines[i].rfind(text, 0) == 0) {
        if (lineIndex) *lineIndex = i;
        return true;
      }
    }
    if (Seconds() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::vector<int64_t> GameProcess::Meters() const {
  std::ifstream in(MeterPath(), std::ios::binary);
  std::vector<int64_t> values;
  int64_t value;
  while (in.read(reinterpret_cast<char*>(&value), sizeof value)) values.push_back(value);
  return values;
}

long GameProcess::ResidentKb() const {
  std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}
