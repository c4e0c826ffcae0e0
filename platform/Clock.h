#pragma once
// Clocks of the Linux layer: everything the game times is monotonic.
#include <cstdint>

namespace platform {

// The high-resolution counter: CLOCK_MONOTONIC in nanoseconds.
uint64_t CounterNow();
constexpr uint64_t CounterFrequency() { return 1000000000ull; }

// Milliseconds of the monotonic clock (the tick count), 32 bits, wrapping.
uint32_t TickCountMs();

// Wall-clock seconds since the epoch, for seeding.
int64_t WallSeconds();

struct UtcStamp {
  int day, month, year, hour, minute, second, millisecond;
};
UtcStamp UtcNow();

void SleepMs(unsigned ms);

}  // namespace platform
