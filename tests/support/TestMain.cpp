// The main of every test program: GoogleTest's run, then, in a sanitizer
// build, the leak check at a point of our choosing instead of at exit.
//
// LeakSanitizer's own check at exit runs last of all, after the shared
// libraries' destructors (the GL driver's and LLVM's among them) have taken
// their state apart while their memory is still mapped and registered; its
// tracer, which stops the process and walks every root, now and then died
// there with a SIGSEGV of its own ("Tracer caught signal 11") after every
// test had passed. Here the check runs while everything is still whole:
// every test has finished, SDL (and with it the GL driver and its worker
// threads) has been shut down, and nothing has been destroyed yet. It checks
// the same allocations; what the test leaked is unreachable here just as at
// exit, and the check at exit is then switched off.
#include <SDL.h>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define KH_LEAK_CHECK_IN_MAIN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KH_LEAK_CHECK_IN_MAIN 1
#endif
#endif
#ifdef KH_LEAK_CHECK_IN_MAIN
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
#ifdef KH_LEAK_CHECK_IN_MAIN
  SDL_Quit();
  // Ends the process with LeakSanitizer's exit code when it finds a leak
  // (and does nothing when leak detection is off).
  __lsan_do_leak_check();
#endif
  return result;
}
