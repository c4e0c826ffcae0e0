// The game log (every line appended and flushed at once) and the engine's
// trace channel, which writes only where its flags send it.
#include "engine/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "engine/Files.h"
#include "platform/Clock.h"
#include "platform/FileLayer.h"
#include "platform/HostPath.h"

uint8_t TraceFlags = 0;

namespace {
// The link's I/O thread logs too, so writes are serialised.
std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}

// The trace channel's line state; the game log's own object and its mutex
// live from start to exit outside it.
struct TraceState {
  bool stampPending = true;  // the next trace write starts a line
  bool traceOpened = false;  // the trace file was opened this run
};
TraceState state;
}  // namespace

void ResetTraceForTest() { state = {}; }

LogFile& GameLog() {
  static LogFile log("System\\TraceOutput.txt", false);
  return log;
}

LogFile::LogFile(const char* p, bool echoLines) {
  if (p) {
    std::strncpy(path, p, sizeof path - 1);
    path[sizeof path - 1] = '\0';
  }
  enabled = p != nullptr;
  noCommit = false;
  echo = p ? echoLines : true;
  if (enabled) MakePath(path);
  written = false;
}

void LogFile::VPrintf(const char* format, va_list args) {
  if (enabled) {
    char small[512];
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    std::string large;
    const char* text = small;
    if (n >= static_cast<int>(sizeof small)) {
      large.resize(static_cast<size_t>(n) + 1);
      va_copy(copy, args);
      std::vsnprintf(large.data(), large.size(), format, copy);
      va_end(copy);
      text = large.c_str();
    }
    std::lock_guard<std::mutex> lock(LogMutex());
    // Every line opens, appends, flushes and closes, so the log survives a
    // power cut up to its last line; the first line of a run truncates.
    if (n >= 0 && platform::Files().Append(path, text, static_cast<size_t>(n), !written, !noCommit))
      written = true;
  }
  if (echo) TraceWrite(format, args);
}

void LogFile::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  VPrintf(format, args);
  va_end(args);
}

void LogFile::Write(const char* format, ...) {
  va_list args;
  va_start(args, format);
  VPrintf(format, args);
  va_end(args);
}

void LogFile::Delete() {
  if (path[0] == '\0') return;
  std::lock_guard<std::mutex> lock(LogMutex());
  platform::Files().Remove(path);
}

void LogFile::StartRun() {
  Delete();
  std::lock_guard<std::mutex> lock(LogMutex());
  written = false;
}

void SetTraceFlagsFromEnvironment() {
  const char* text = std::getenv("KH_TRACE");
  if (text == nullptr || *text == '\0') return;
  char* end = nullptr;
  errno = 0;
  const unsigned long value = std::strtoul(text, &end, 0);
  if (errno != 0 || *end != '\0' || value > 0xFF || std::strchr(text, '-')) {
    std::fprintf(stderr, "KH_TRACE=%s is not a number from 0 to 255; the trace stays off\n", text);
    return;
  }
  TraceFlags = static_cast<uint8_t>(value);
}

void TracePrintf(const char* format, ...) {
  if ((TraceFlags & 0x07) == 0) return;
  va_list args;
  va_start(args, format);
  TraceWrite(format, args);
  va_end(args);
}

void TraceWrite(const char* format, va_list args) {
  if ((TraceFlags & 0x07) == 0) return;
  std::lock_guard<std::mutex> lock(LogMutex());
  char message[4096];
  va_list copy;
  va_copy(copy, args);
  std::vsnprintf(message, sizeof message, format, copy);
  va_end(copy);

  char stamp[64] = "";
  if (std::strchr(format, '\n')) {
    state.stampPending = true;
    if (TraceFlags & 0x10) {
      platform::UtcStamp t = platform::UtcNow();
      std::snprintf(stamp, sizeof stamp, "%d/%d/%d %d:%02d.%02d.%03d : ", t.day, t.month, t.year,
                    t.hour, t.minute, t.second, t.millisecond);
    }
  }
  auto pendingStamp = [&]() -> const char* {
    return (state.stampPending && (TraceFlags & 0x10)) ? stamp : "";
  };
  if (TraceFlags & 0x04) {
    std::fputs(pendingStamp(), stdout);
    std::fputs(message, stdout);
    std::fflush(stdout);
    if (!(TraceFlags & 0x02)) state.stampPending = false;
  }
  // Flag 2 sends the trace to standard error instead of Trace.txt.
  if (TraceFlags & 0x02) {
    std::fputs(pendingStamp(), stderr);
    std::fputs(message, stderr);
    state.stampPending = false;
    return;
  }
  const char* mode = ((TraceFlags & 0x08) && !state.traceOpened) ? "w" : "a";
  FILE* f = std::fopen(platform::HostPath("Trace.txt").c_str(), mode);
  state.traceOpened = true;
  if (!f) {
    std::fputs("ERROR - UNABLE TO OPEN TRACE FILE\n", stderr);
    std::fputs(pendingStamp(), stderr);
    std::fputs(message, stderr);
    state.stampPending = false;
    return;
  }
  std::fputs(pendingStamp(), f);
  if (TraceFlags & 0x10) state.stampPending = false;
  std::fputs(message, f);
  std::fflush(f);
  std::fclose(f);
}
