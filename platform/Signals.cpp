// SIGTERM and SIGINT turn into the quit message, so the normal shutdown
// runs.
#include "platform/Signals.h"

#include <atomic>
#include <csignal>

namespace platform {

namespace {

// Lock-free, so the handler may touch it.
std::atomic<int> quitSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void OnQuitSignal(int) { quitSignal.store(1, std::memory_order_relaxed); }

}  // namespace

void InstallQuitSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool QuitSignalPending() { return quitSignal.load(std::memory_order_relaxed) != 0; }

bool ConsumeQuitSignal() { return quitSignal.exchange(0, std::memory_order_relaxed) != 0; }

}  // namespace platform
