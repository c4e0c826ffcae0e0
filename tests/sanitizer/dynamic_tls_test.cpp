// LeakSanitizer's check with a thread-local block of a library loaded at run
// time that starts 16 bytes into a page, as the GL driver's and LLVM's blocks
// now and then do in the GL tests. The sanitizer runtime takes the 16 bytes
// before such a block for glibc's bounds of it; they are its allocator's
// header, and the check's tracer then scans wild memory and dies ("Tracer
// caught signal 11", the program fails after every test passed). The test
// build switches that guess off (intercept_tls_get_addr=0); the check must
// run to its end, not report what only the thread-local block holds, and
// still find a real leak.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KH_LEAK_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KH_LEAK_SANITIZER 1
#endif
#endif
#ifdef KH_LEAK_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace {

#ifdef KH_LEAK_SANITIZER
constexpr uintptr_t kDisguise = 0x5a5a5a5a5a5a5a5aull;

// A block whose pointer is kept only in a form the leak check cannot see.
[[gnu::noinline]] uintptr_t LeakOne() { return reinterpret_cast<uintptr_t>(std::malloc(777)) ^ kDisguise; }
#endif

TEST(DynamicTls, LeakCheckRunsWithABlockSixteenBytesIntoAPage) {
#ifndef KH_LEAK_SANITIZER
  GTEST_SKIP() << "no LeakSanitizer in this build";
#else
  void* library = dlopen(KH_TLS_PROBE, RTLD_NOW);
  ASSERT_NE(library, nullptr) << dlerror();
  auto touch = reinterpret_cast<void* (*)()>(dlsym(library, "TouchProbeBlock"));
  ASSERT_NE(touch, nullptr);
  // This thread's 32-byte allocations follow each other 48 bytes apart (the
  // allocator's header between them): stop where the next one, the block,
  // starts 16 bytes into a page.
  std::vector<void*> kept;
  kept.reserve(100000);
  kept.push_back(std::malloc(32));
  while ((reinterpret_cast<uintptr_t>(kept.back()) + 48) % 4096 != 16 && kept.size() < kept.capacity())
    kept.push_back(std::malloc(32));
  const void* block = touch();
  ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % 4096, 16u) << "the heap did not lay out as planned";
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "what the thread-local block holds counts as a leak";
  const uintptr_t leaked = LeakOne();
  EXPECT_NE(__lsan_do_recoverable_leak_check(), 0) << "a real leak went unseen";
  std::free(reinterpret_cast<void*>(leaked ^ kDisguise));
  for (void* p : kept) std::free(p);
#endif
}

}  // namespace
