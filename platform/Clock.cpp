// Clocks of the Linux layer: the monotonic counter, the tick count and
// wall-clock time.
#include "platform/Clock.h"

#include <time.h>

namespace platform {

uint64_t CounterNow() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Seconds scaled by 10^9 plus the nanosecond part; the unsigned 64-bit total would take about
  // 584 years of uptime to overflow.
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

// Truncated to 32 bits, the tick count wraps after 2^32 ms, about 49.7 days.
uint32_t TickCountMs() { return static_cast<uint32_t>(CounterNow() / 1000000ull); }

int64_t WallSeconds() { return static_cast<int64_t>(::time(nullptr)); }

UtcStamp UtcNow() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tm t;
  gmtime_r(&ts.tv_sec, &t);
  // tm counts months from 0 and years from 1900, hence the adjustments.
  return {t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec,
          static_cast<int>(ts.tv_nsec / 1000000)};
}

void SleepMs(unsigned ms) {
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // An interrupted nanosleep writes the time still left into ts, so each retry sleeps only the
  // remainder. Example: 1500 ms becomes {1 s, 500000000 ns}.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace platform
