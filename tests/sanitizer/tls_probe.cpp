// A thread-local block in a library loaded at run time (dynamic_tls_test):
// glibc allocates it, 32 bytes, when a thread first touches it. It holds the
// only pointer to a heap block of its own.
#include <cstdlib>

struct ProbeBlock {
  void* held;
  char rest[24];
};
thread_local ProbeBlock probeBlock;

extern "C" void* TouchProbeBlock() {
  if (probeBlock.held == nullptr) probeBlock.held = std::malloc(1000);
  return &probeBlock;
}
