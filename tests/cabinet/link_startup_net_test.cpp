// The program's start-up call on the real shell port 6669, with the stand-in
// shell listening there and with nothing listening.
#include <gtest/gtest.h>

#include <atomic>

#include "ShellCore.h"
#include "cabinet/CabinetInterface.h"
#include "tests/cabinet/CabinetTestSupport.h"

namespace {

std::atomic<int> g_shutdowns{0};
void CountShutdown() { g_shutdowns.fetch_add(1); }

// A person's shell (or another build's test) may be using the port.
bool PortTaken() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(6669);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool taken = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return taken;
}

TEST(StartUpNet, CreateCabinetInterfaceShakesHandsWithTheShellOn6669) {
  cabtest::TempFolder folder;
  cabshell::Shell shell;  // 127.0.0.1:6669
  std::string error;
  if (!shell.Start(&error)) GTEST_SKIP() << "another shell holds the port: " << error;

  HWInterface* hw = CreateCabinetInterface(CountShutdown);
  ASSERT_NE(hw, nullptr);
  EXPECT_EQ(GetHWInterface(), hw);
  EXPECT_EQ(CreateCabinetInterface(CountShutdown), hw);  // built once
  EXPECT_EQ(g_shutdowns, 0);
  // Sent is not yet read by the shell: wait for both start-up frames.
  ASSERT_TRUE(cabtest::WaitUntil([&] { return shell.ReceivedCount() >= 2; }));
  auto frames = shell.Received();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].raw, cabtest::Frame("1/ini?ver=1.0.08&appId=KestrelHop.?&"));
  EXPECT_EQ(frames[1].raw, cabtest::Frame("0/sops?ops=268435455&state=0"));

  // The shell's terminate notice reaches the game's shutdown.
  shell.SendTerm();
  ASSERT_TRUE(cabtest::WaitUntil([] { return g_shutdowns.load() == 1; }));

  ShutdownCabinetInterface();
  EXPECT_FALSE(hw->Link()->IsUp());
  hw->LampOn(6);  // fails at once, no wait
  ShutdownCabinetInterface();
  shell.Stop();
}

TEST(StartUpNet, NoShellOn6669MeansShutdown) {
  cabtest::TempFolder folder;
  g_shutdowns = 0;
  if (PortTaken()) GTEST_SKIP() << "something listens on 6669";
  HWInterface hw("KestrelHop.?", "1.0.08", CountShutdown);
  EXPECT_EQ(hw.Link()->State(), ShellLink::kStateConnectFailed);
  EXPECT_EQ(g_shutdowns, 1);
  EXPECT_NE(folder.Read("System/TraceOutput.txt").find("VERSION BAD - SHUTDOWN\n"), std::string::npos);
}

}  // namespace
