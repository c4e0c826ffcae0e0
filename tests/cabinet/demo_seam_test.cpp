// The KH_TEST_DEMO seam: the cabinet interface reports demo play only when
// the variable is set (and not empty) as the interface is built.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "ShellCore.h"
#include "cabinet/CabinetInterface.h"
#include "cabinet/ShellSettings.h"
#include "tests/cabinet/CabinetTestSupport.h"

namespace {

void NoShutdown() {}

bool DemoModeWith(const char* value) {
  if (value != nullptr) {
    setenv("KH_TEST_DEMO", value, 1);
  } else {
    unsetenv("KH_TEST_DEMO");
  }
  RestoreDefaultButtonMap();
  cabshell::Options options;
  options.port = 0;
  cabshell::Shell shell(options);
  EXPECT_TRUE(shell.Start());
  HWInterfaceOptions hwOptions;
  hwOptions.port = shell.Port();
  auto hw = std::make_unique<HWInterface>("KestrelHop.?", "1.0.08", NoShutdown, hwOptions);
  unsetenv("KH_TEST_DEMO");
  const bool demo = hw->DemoMode();
  EXPECT_EQ(demo, hw->DemoMode()) << "kept once built";
  hw.reset();
  shell.Stop();
  return demo;
}

TEST(DemoSeam, SetAndNotEmptyMeansDemoPlay) {
  cabtest::TempFolder folder;
  EXPECT_FALSE(DemoModeWith(nullptr)) << "normal use";
  EXPECT_FALSE(DemoModeWith(""));
  EXPECT_TRUE(DemoModeWith("1"));
  EXPECT_TRUE(DemoModeWith("yes"));
  RestoreDefaultButtonMap();
}

}  // namespace
