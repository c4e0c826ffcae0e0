#pragma once
// The game log and the engine's trace channel.
#include <cstdarg>
#include <cstdint>

class LogFile {
 public:
  LogFile(const char* path, bool echo);
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void VPrintf(const char* format, va_list args);
  void Delete();
  // Starts the run's log: the last run's is removed and the next line opens
  // a new one. Once, before anything of this run writes to it.
  void StartRun();
  const char* Path() const { return path; }
  // Forgets that this run has written, so the next write truncates; for tests.
  void ResetRun() { written = false; }

  char path[260] = {};
  bool written = false;
  bool echo = false;
  bool enabled = false;
  bool noCommit = false;
};

// The game log, "System\\TraceOutput.txt".
LogFile& GameLog();

// Trace channel switches (0 in this system: the channel writes nothing).
extern uint8_t TraceFlags;
// The flags from the environment variable KH_TRACE (unset in normal use;
// decimal or 0x hex, e.g. 2 for standard error, 0x15 for "Trace.txt" and
// standard output with time stamps), so a person replacing art or sound sees
// why a file did not load. A bad value leaves the flags and says so.
void SetTraceFlagsFromEnvironment();
void TracePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TraceWrite(const char* format, va_list args);
// Back to the start of a run: the next trace write opens its file afresh.
void ResetTraceForTest();
