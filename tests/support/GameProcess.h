#pragma once
// The real program, run as a person meets it: kestrelhop started in a game
// folder of its own (offscreen video, null sound), with a line channel for
// key presses, clicks and window closes (the program's KH_TEST_INPUT), and
// readers for what it shows the tests (KH_TEST_VIEW) and leaves behind (the
// game log, the meter bank).
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/TestView.h"

// A program of the build tree (KH_BINARY_DIR), or "" when it is not there.
std::string BuildProgram(const char* name);

class GameProcess {
 public:
  // folder: the game folder (created when missing). When the build tree
  // holds the stand-in data, its Graphics and Sounds are linked in. A tag
  // names this run's input channel and output file apart, for a second
  // copy started in the same folder.
  explicit GameProcess(std::string folder, std::string tag = "");
  ~GameProcess();  // kills a program still running
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // Game time per second of real time for the next Start (the program's
  // KH_TEST_TIME_SCALE); 1 runs the game at its own speed.
  void SetTimeScale(double scale) { timeScale_ = scale; }
  double TimeScale() const { return timeScale_; }
  // A variable for the next starts (an empty value leaves it out, also
  // when the test's own environment has it).
  void SetEnvironment(const std::string& name, const std::string& value);
  // Runs in the child just before exec, in its game folder (async-signal-safe
  // calls only: the test has other threads).
  void SetChildSetup(void (*setup)()) { childSetup_ = setup; }
  bool Start(std::string* error = nullptr);
  pid_t Pid() const { return pid_; }
  bool Running();
  // Waits for the program to end; true with its wait status in *status.
  bool WaitExit(double seconds, int* status = nullptr);
  void Signal(int signal);
  // One line of the input channel ("key s", "click 100 200", "close").
  bool SendInput(const std::string& line, double seconds = 5.0);

  // For a failure message: whether the program still runs (or how it
  // ended) and what it wrote on standard output and standard error.
  std::string Describe();

  std::string LogPath() const { return folder_ + "/System/TraceOutput.txt"; }
  // What the program wrote on standard output and standard error.
  std::string OutputPath() const { return folder_ + "/program" + tag_ + ".out"; }
  std::string MeterPath() const { return folder_ + "/System/Game.mtr"; }
  // The view of the game this run last wrote; false before its first.
  bool ReadView(TestView* view, uint64_t* record) const;
  // The game log, split at line ends (a text without one stays in its line).
  std::vector<std::string> LogLines() const;
  // Waits until the game log holds a line that begins with text, at or after
  // line index from; the index in *line.
  bool WaitForLog(const std::string& text, double seconds, size_t from = 0,
                  size_t* line = nullptr) const;
  // The meter bank as written (empty when the file is missing).
  std::vector<int64_t> Meters() const;
  // Resident memory (kB) while running, from /proc; -1 when unknown.
  long ResidentKb() const;
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
  std::string tag_;
  std::string fifo_;
  std::string view_;
  double timeScale_ = 1.0;
  std::vector<std::pair<std::string, std::string>> extraEnv_;
  void (*childSetup_)() = nullptr;
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

// Exit status checks.
bool ExitedWith(int status, int code);
