// The shell link over loopback TCP against a scripted peer on a free port:
// exact bytes, ids, the two request waits, hostile and vanishing peers.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <future>
#include <thread>
#include <memory>
#include <string>

#include "cabinet/CabinetInterface.h"
#include "cabinet/ShellLink.h"
#include "cabinet/ShellSettings.h"
#include "platform/Signals.h"
#include "tests/cabinet/CabinetTestSupport.h"

using cabtest::Frame;
using cabtest::LoopbackPeer;
using cabtest::SecondsSince;
using cabtest::WaitUntil;
using Clock = std::chrono::steady_clock;

namespace {

std::atomic<int> g_shutdowns{0};
void CountShutdown() { g_shutdowns.fetch_add(1); }

// Frames the link withdrew unsent because stage one ran out, as it tells them.
std::atomic<int> g_withdrawn{0};
void CountWithdrawal(const char* text) {
  if (std::string(text) == "Querry timeout stage#1") g_withdrawn.fetch_add(1);
}

ShellLinkOptions Fast(float stageSeconds, bool thread = true) {
  ShellLinkOptions o;
  o.stageSeconds = stageSeconds;
  o.startThread = thread;
  return o;
}

std::unique_ptr<ShellLink> Connect(LoopbackPeer& peer, ShellLinkOptions options = {}) {
  auto link = std::make_unique<ShellLink>(1, 24, 32, "127.0.0.1", peer.Port(), options);
  EXPECT_TRUE(peer.Accept());
  EXPECT_TRUE(link->IsUp());
  return link;
}

// Builds an HWInterface on its own thread (its constructor waits for the
// handshake) while the peer answers the first frame with `reply`.
struct HwStart {
  std::unique_ptr<HWInterface> hw;
  std::string first, second;
  double seconds = 0;
};

HwStart StartHw(LoopbackPeer& peer, const std::string& reply, float stageSeconds = 8.0f) {
  HWInterfaceOptions options;
  options.port = peer.Port();
  options.link.stageSeconds = stageSeconds;
  auto start = Clock::now();
  auto made = std::async(std::launch::async,
                         [&] { return std::make_unique<HWInterface>("KestrelHop.?", "1.0.08", CountShutdown, options); });
  HwStart result;
  EXPECT_TRUE(peer.Accept());
  result.first = peer.ReadFrame();
  if (!reply.empty()) peer.Send(Frame("1/" + reply));
  result.second = peer.ReadFrame(stageSeconds + 3);
  result.hw = made.get();
  result.seconds = SecondsSince(start);
  return result;
}

struct Transport : ::testing::Test {
  Transport() {
    g_shutdowns = 0;
    g_withdrawn = 0;
    SetLinkDebugSink(CountWithdrawal);
    SetCategoryIndex(0);
    NewPlayAcknowledged(0);
    RestoreDefaultButtonMap();
  }
  ~Transport() override {
    SetLinkDebugSink(nullptr);
    SetReplyIdHook(nullptr);
    platform::ConsumeQuitSignal();
  }
  cabtest::TempFolder folder;
};

TEST_F(Transport, HandshakeBytesAreExactAndTheStartUpSopsFollows) {
  LoopbackPeer peer;
  HwStart s = StartHw(peer, "ini?ver=RKT.5&rtp=84&category=B3&spendable=200&bank=30");
  EXPECT_EQ(s.first, Frame("1/ini?ver=1.0.08&appId=KestrelHop.?&"));
  EXPECT_EQ(s.first.size(), 38u);
  EXPECT_EQ(s.second, Frame("0/sops?ops=268435455&state=0"));
  EXPECT_TRUE(s.hw->HandshakePassed());
  EXPECT_LT(s.seconds, 7.0);  // the reply ended the wait, not its 8-s time-out
  EXPECT_EQ(g_shutdowns, 0);
  EXPECT_EQ(s.hw->PayoutPercentageGet(), 84);
  EXPECT_EQ(s.hw->JackpotValue(), 50000);
  EXPECT_EQ(s.hw->CreditGet(), 200);
  EXPECT_EQ(s.hw->BankGet(), 30);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(s.hw->OutputState(i), 0);
}

TEST_F(Transport, IdsRiseByOnePerRequestAndNoIdFramesCarryZero) {
  LoopbackPeer peer;
  auto link = Connect(peer);
  EXPECT_EQ(link->Request("alpha", false, nullptr, false), 1);
  EXPECT_EQ(peer.ReadFrame(), Frame("1/alpha"));
  EXPECT_EQ(link->Request("beta", false, nullptr, true), 2);
  EXPECT_EQ(peer.ReadFrame(), Frame("0/beta"));
  EXPECT_EQ(link->Request("gamma", false, nullptr, false), 3);
  EXPECT_EQ(peer.ReadFrame(), Frame("3/gamma"));
  peer.Send(Frame("0/wallet?mId=40"));
  ASSERT_TRUE(WaitUntil([&] { return link->NextMessageId() == 40; }));
  EXPECT_EQ(link->Request("delta", false, nullptr, false), 40);
  EXPECT_EQ(peer.ReadFrame(), Frame("40/delta"));
  EXPECT_EQ(link->NextMessageId(), 41);
}

TEST_F(Transport, TheStakeWaitsForTheAnswerCarryingItsId) {
  LoopbackPeer peer;
  auto link = Connect(peer);
  peer.Send(Frame("0/wallet?spendable=100"));
  ASSERT_TRUE(WaitUntil([&] { return link->Spendable() == 100; }));

  auto stake = std::async(std::launch::async, [&] { return link->NewPlay(50); });
  EXPECT_EQ(peer.ReadFrame(), Frame("1/newp?spend=50"));
  peer.Send(Frame("7/newp?pId=9"));
  ASSERT_TRUE(WaitUntil([&] { return link->LastReplyId() == 7; }));
  EXPECT_EQ(stake.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  EXPECT_FALSE(NewPlayAcknowledged(-1));
  EXPECT_EQ(link->PendingReplies(), 1);

  peer.Send(Frame("1/newp?pId=3&spendable=50"));
  EXPECT_EQ(stake.get(), ShellLink::kStakeTaken);
  EXPECT_TRUE(NewPlayAcknowledged(-1));
  EXPECT_EQ(link->Spendable(), 50);  // the answer's values are in before the stake step goes on
  EXPECT_EQ(link->PendingReplies(), 0);

  link->AddWin(70);
  link->AddWin(50);
  EXPECT_TRUE(link->EndPlay());
  EXPECT_EQ(peer.ReadFrame(), Frame("2/endp?pId=3&win=120"));
  EXPECT_EQ(link->PendingWin(), 0);
}

// Each way a stake can fail to be taken: the request reports a refusal, the
// stake is not acknowledged, and nothing waits on for a late answer.
TEST_F(Transport, AStakeTheShellDidNotTakeIsRefused) {
  struct Case {
    const char* what;
    std::function<void(LoopbackPeer&)> answer;  // after the newp frame arrived
  };
  const Case cases[] = {
      {"fail answer", [](LoopbackPeer& p) { p.Send(Frame("1/fail?reason=no&spendable=100")); }},
      {"link closed while waiting", [](LoopbackPeer& p) { p.CloseClient(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewPlayAcknowledged(0);
    LoopbackPeer peer;
    auto link = Connect(peer, Fast(8.0f));
    peer.Send(Frame("0/wallet?spendable=100"));
    ASSERT_TRUE(WaitUntil([&] { return link->Spendable() == 100; }));
    auto start = Clock::now();
    auto stake = std::async(std::launch::async, [&] { return link->NewPlay(50); });
    EXPECT_EQ(peer.ReadFrame(), Frame("1/newp?spend=50"));
    c.answer(peer);
    EXPECT_EQ(stake.get(), ShellLink::kStakeRefused);
    EXPECT_LT(SecondsSince(start), 4.0);
    EXPECT_FALSE(link->StakeAwaited());
    EXPECT_FALSE(NewPlayAcknowledged(-1));
    EXPECT_EQ(link->PendingReplies(), 0);
    EXPECT_EQ(link->Spendable(), 100);
    // A late acceptance does not count for the next stake either.
    if (peer.Send(Frame("1/newp?pId=4"))) {
      ASSERT_TRUE(WaitUntil([&] { return link->PlayId() == 4; }));
      EXPECT_FALSE(NewPlayAcknowledged(-1));
    }
  }
}

// A shell that answers after the first moment: the stake stays awaited for
// as long as the link is up, and the answer decides it, however late. A link
// lost, "term" or a quit signal give the wait up: the stake is refused and a
// later answer counts for nothing. While one stake is awaited no other is
// asked for.
TEST_F(Transport, AStakeAnsweredLateIsAwaitedWhileTheLinkIsUp) {
  struct Case {
    const char* what;
    std::function<void(LoopbackPeer&)> answer;  // once the stake is awaited
    ShellLink::StakeAnswer result;
  };
  const Case cases[] = {
      {"taken late", [](LoopbackPeer& p) { p.Send(Frame("1/newp?pId=3&spendable=50")); }, ShellLink::kStakeTaken},
      {"refused late", [](LoopbackPeer& p) { p.Send(Frame("1/fail?reason=no&spendable=100")); },
       ShellLink::kStakeRefused},
      {"link lost", [](LoopbackPeer& p) { p.CloseClient(); }, ShellLink::kStakeRefused},
      {"term", [](LoopbackPeer& p) { p.Send(Frame("0/term")); }, ShellLink::kStakeRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewPlayAcknowledged(0);
    LoopbackPeer peer;
    // A stage long enough for a starved machine to send the stake in.
    auto link = Connect(peer, Fast(2.0f));
    peer.Send(Frame("0/wallet?spendable=100"));
    ASSERT_TRUE(WaitUntil([&] { return link->Spendable() == 100; }));
    EXPECT_EQ(link->NewPlay(50), ShellLink::kStakeAwaited);
    EXPECT_EQ(peer.ReadFrame(), Frame("1/newp?spend=50"));
    EXPECT_TRUE(link->StakeAwaited());
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // past every request wait
    EXPECT_EQ(link->PollNewPlay(), ShellLink::kStakeAwaited);
    EXPECT_EQ(link->PendingReplies(), 1);
    EXPECT_EQ(link->NewPlay(50), ShellLink::kStakeRefused);  // nothing sent
    // Other requests go on meanwhile, with ids of their own.
    EXPECT_EQ(link->Request("sops?ops=64&state=3", false, nullptr, true), 2);
    EXPECT_EQ(peer.ReadFrame(), Frame("0/sops?ops=64&state=3"));
    c.answer(peer);
    ShellLink::StakeAnswer answer = ShellLink::kStakeAwaited;
    ASSERT_TRUE(WaitUntil([&] { return (answer = link->PollNewPlay()) != ShellLink::kStakeAwaited; }));
    EXPECT_EQ(answer, c.result);
    EXPECT_FALSE(link->StakeAwaited());
    EXPECT_EQ(link->PendingReplies(), 0);
    EXPECT_EQ(NewPlayAcknowledged(-1), c.result == ShellLink::kStakeTaken);
    if (c.result == ShellLink::kStakeTaken) {
      EXPECT_TRUE(link->EndPlay());
      EXPECT_EQ(peer.ReadFrame(), Frame("3/endp?pId=3&win=0"));
    }
  }
}

// Request ids stay positive whatever the shell sends: "mId=" below 1 is not
// taken, and after the largest id the count starts again at 1.
TEST_F(Transport, RequestIdsStayPositive) {
  LoopbackPeer peer;
  auto link = Connect(peer);
  for (const char* id : {"-5", "0", "-2147483648"}) {
    SCOPED_TRACE(id);
    const int before = link->NextMessageId();
    peer.Send(Frame(std::string("0/wallet?mId=") + id + "&bank=" + std::to_string(before)));
    ASSERT_TRUE(WaitUntil([&] { return link->Bank() == before; }));
    EXPECT_EQ(link->NextMessageId(), before);
    const int sent = link->Request("alpha", false, nullptr, false);
    EXPECT_EQ(sent, before);
    EXPECT_EQ(peer.ReadFrame(), Frame(std::to_string(before) + "/alpha"));
  }
  peer.Send(Frame("0/wallet?mId=2147483647"));
  ASSERT_TRUE(WaitUntil([&] { return link->NextMessageId() == 2147483647; }));
  EXPECT_EQ(link->Request("beta", false, nullptr, false), 2147483647);
  EXPECT_EQ(peer.ReadFrame(), Frame("2147483647/beta"));
  EXPECT_EQ(link->NextMessageId(), 1);
  EXPECT_EQ(link->Request("gamma", false, nullptr, false), 1);
  EXPECT_EQ(peer.ReadFrame(), Frame("1/gamma"));
}

TEST_F(Transport, EndPlayWithoutAnsweredStakeShutsDownAndSendsNothing) {
  LoopbackPeer peer;
  auto link = Connect(peer);
  link->SetTerminateCallback(CountShutdown);
  link->AddWin(40);
  EXPECT_FALSE(link->EndPlay());
  EXPECT_TRUE(link->Terminated());
  EXPECT_EQ(g_shutdowns, 1);
  // The request after it is the first thing the peer sees.
  EXPECT_EQ(link->Request("marker", false, nullptr, false), 1);
  EXPECT_EQ(peer.ReadFrame(), Frame("1/marker"));
  EXPECT_EQ(link->PendingWin(), 40);
  const std::string log = folder.Read("System/TraceOutput.txt");
  EXPECT_NE(log.find("END PLAY - STAKE NOT ACKNOWLEDGED - SHUTDOWN\n"), std::string::npos) << log;
}

// A shell that pushes every millisecond: every request still goes out at
// once, as each I/O step sends whether or not it received.
TEST_F(Transport, RequestsGoOutWhileTheShellPushesWithoutPause) {
  LoopbackPeer peer;
  auto link = Connect(peer);
  std::atomic<bool> pushing{true};
  std::thread pusher([&] {
    while (pushing.load()) {
      peer.Send(Frame("0/ips?closed=0"));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  int sent = 0;
  for (int i = 0; i < 10; ++i) sent += link->Request("lamp", false, nullptr, true) != -1 ? 1 : 0;
  pushing.store(false);
  pusher.join();
  EXPECT_EQ(sent, 10);
  std::string got = peer.ReadFor(0.2);
  size_t count = 0;
  for (size_t at = got.find(Frame("0/lamp")); at != std::string::npos; at = got.find(Frame("0/lamp"), at + 1)) ++count;
  EXPECT_EQ(count, 10u);
}

TEST_F(Transport, StageOneTimeOutWithdrawsTheFrameAndReportsFailure) {
  LoopbackPeer peer;
  auto link = Connect(peer, Fast(0.2f, false));  // no I/O thread takes frames
  auto start = Clock::now();
  EXPECT_EQ(link->Request("withdrawn", false, TransferAcknowledged, false), -1);
  EXPECT_GE(SecondsSince(start), 0.19);
  EXPECT_EQ(g_withdrawn, 1);
  EXPECT_EQ(link->PendingReplies(), 0);  // a reply that can never come is not kept
  link->Poll();
  EXPECT_EQ(peer.ReadFor(0.1), "");

  // The link still works once frames are taken again. A poll that comes
  // later than the short stage (a starved machine) withdraws the frame once
  // more, as the link tells, and it is asked for again; a request refused
  // in any other way ends the tries.
  auto later = std::async(std::launch::async, [&] {
    int id = -1;
    for (int tries = 0; tries < 50 && id == -1; ++tries) {
      const int withdrawn = g_withdrawn.load();
      id = link->Request("sent", false, nullptr, false);
      if (id == -1 && g_withdrawn.load() == withdrawn) break;
    }
    return id;
  });
  while (later.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) link->Poll();
  EXPECT_GT(later.get(), 0);
  EXPECT_NE(peer.ReadFrame().find("/sent"), std::string::npos);
}

// Two requests at once with nothing polled: whichever is queued first stays
// pending, and the other is refused at once rather than queued behind it
// (which would hold it until the stage ran out).
TEST_F(Transport, RequestWhileAFrameIsPendingIsRefused) {
  LoopbackPeer peer;
  auto link = Connect(peer, Fast(8.0f, false));
  auto a = std::async(std::launch::async, [&] { return link->Request("a", false, nullptr, false); });
  auto b = std::async(std::launch::async, [&] { return link->Request("b", false, nullptr, false); });
  auto ready = [](std::future<int>& f) { return f.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready; };
  ASSERT_TRUE(WaitUntil([&] { return ready(a) || ready(b); }, 6.0)) << "neither request was refused within 6 s";
  const bool aRefused = ready(a);
  std::future<int>& refused = aRefused ? a : b;
  std::future<int>& pending = aRefused ? b : a;
  EXPECT_EQ(refused.get(), -1);
  while (pending.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) link->Poll();
  EXPECT_EQ(pending.get(), 1);
  EXPECT_EQ(peer.ReadFor(0.1), Frame(aRefused ? "1/b" : "1/a"));
}

// The stage is short, so on a starved machine the I/O thread may not send
// the request within it: the request is then withdrawn unsent (the test
// above) and the handshake is tried again on a new link, as this one is
// about the wait for the reply.
TEST_F(Transport, HandshakeWaitsForItsReplyThenGivesUp) {
  bool sent = false;
  for (int attempt = 0; attempt < 20 && !sent; ++attempt) {
    LoopbackPeer peer;
    auto link = Connect(peer, Fast(0.3f));
    auto start = Clock::now();
    sent = link->Initialise({"ver=1"});  // never answered
    const double waited = SecondsSince(start);
    if (!sent) continue;
    EXPECT_GE(waited, 0.29);  // the whole reply stage
    EXPECT_LT(waited, 8.0);   // its own stage, not the 8-s default
    EXPECT_FALSE(link->AwaitedReplyArrived());
    EXPECT_EQ(peer.ReadFrame(), Frame("1/ini?ver=1&"));
  }
  EXPECT_TRUE(sent) << "the handshake was withdrawn unsent 20 times";
}

TEST_F(Transport, HandshakeReplyMergedWithAnotherMessageStillEndsTheWait) {
  LoopbackPeer peer;
  auto link = Connect(peer);
  auto start = Clock::now();
  auto done = std::async(std::launch::async, [&] { return link->Initialise({"ver=1", nullptr, "appId=x"}); });
  EXPECT_EQ(peer.ReadFrame(), Frame("1/ini?ver=1&appId=x&"));
  peer.Send(Frame("1/ini?ver=RKT.5") + Frame("0/wallet?bank=5"));
  EXPECT_TRUE(done.get());
  EXPECT_TRUE(link->AwaitedReplyArrived());
  EXPECT_LT(SecondsSince(start), 6.0);  // the reply ended the wait, not its 8-s stage
  EXPECT_EQ(link->Bank(), 5);
  EXPECT_FALSE(link->CheckVersion("RKT", 5));
}

TEST_F(Transport, PeerCloseMarksTheLinkDownAndRequestsFailAtOnce) {
  LoopbackPeer peer;
  auto link = Connect(peer);
  peer.Send(Frame("0/wallet?spendable=100&transferable=5&collectable=5"));
  ASSERT_TRUE(WaitUntil([&] { return link->Spendable() == 100; }));
  peer.CloseClient();
  ASSERT_TRUE(WaitUntil([&] { return !link->IsUp(); }));
  EXPECT_EQ(link->State(), ShellLink::kStateLost);
  auto start = Clock::now();
  EXPECT_EQ(link->Request("late", false, nullptr, false), -1);
  EXPECT_EQ(link->NewPlay(50), ShellLink::kStakeRefused);
  EXPECT_FALSE(link->Transfer());
  EXPECT_FALSE(link->Collect());
  EXPECT_FALSE(link->Output(3, {6}));
  EXPECT_FALSE(link->Initialise({"ver=1"}));
  EXPECT_LT(SecondsSince(start), 1.0);  // no 8-s waits on a dead link
  // The loss is in the game log once, however often the dead link is used.
  const std::string log = folder.Read("System/TraceOutput.txt");
  const std::string line = "SHELL LINK - CONNECTION LOST\n";
  const size_t first = log.find(line);
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
}

TEST_F(Transport, PeerResetWhileRequestsFlowNeverEndsTheProgram) {
  // SIGPIPE keeps its default action here: a send without MSG_NOSIGNAL on
  // the reset socket would kill this test.
  LoopbackPeer peer;
  auto link = Connect(peer, Fast(0.5f));
  peer.CloseClient(true);
  for (int i = 0; i < 200 && link->IsUp(); ++i) link->Output(i % 2 ? 3 : 0, {i % 28});
  ASSERT_TRUE(WaitUntil([&] { return !link->IsUp(); }));
  EXPECT_EQ(link->Request("after", false, nullptr, false), -1);
}

TEST_F(Transport, StrayBytesAndSplitFramesOverTheSocket) {
  LoopbackPeer peer;
  auto link = Connect(peer);
  peer.Send("garbage\x03\x01");
  peer.Send(std::string("\x02") + "0/wallet?bank=");
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  peer.Send("77&spendable=12\x03" + Frame("0/wallet?collectable=3"));
  ASSERT_TRUE(WaitUntil([&] { return link->Collectable() == 3; }));
  EXPECT_EQ(link->Bank(), 77);
  EXPECT_EQ(link->Spendable(), 12);
  EXPECT_TRUE(link->IsUp());
}

TEST_F(Transport, StopJoinsTheThreadAndLeavesTheLinkDown) {
  LoopbackPeer peer;
  auto link = Connect(peer);
  link->Stop();
  EXPECT_FALSE(link->IsUp());
  EXPECT_EQ(link->Request("x", false, nullptr, false), -1);
  link->Stop();  // twice is fine
  EXPECT_EQ(peer.ReadFor(0.05), "");
}

// ---------------------------------------------------------------- start-up

TEST_F(Transport, NoShellListeningShutsTheGameDownAtOnce) {
  HWInterfaceOptions options;
  options.port = cabtest::FreePort();
  auto start = Clock::now();
  HWInterface hw("KestrelHop.?", "1.0.08", CountShutdown, options);
  EXPECT_LT(SecondsSince(start), 2.0);
  EXPECT_EQ(hw.Link()->State(), ShellLink::kStateConnectFailed);
  EXPECT_EQ(g_shutdowns, 1);
  EXPECT_NE(folder.Read("System/TraceOutput.txt").find("Shell Ini - [][0]\nVERSION BAD - SHUTDOWN\n"),
            std::string::npos);
  hw.StakeSet(50);
  EXPECT_EQ(hw.CreditUse(50), 50);
  EXPECT_FALSE(hw.PayoutInProgress());
}

TEST_F(Transport, VersionCheckDecidesTheShutdown) {
  struct Case {
    const char* reply;
    bool shutdown;
  };
  const Case cases[] = {
      {"ini?ver=RKT.5", false}, {"ini?bank=0&ver=RKT.77", false}, {"ini?ver=RKT5", true},
      {"ini?ver=RKT.4", true},  {"ini?ver=XYZ.9", true},          {"ini?bank=0", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    g_shutdowns = 0;
    GameLog().ResetRun();
    LoopbackPeer peer;
    HwStart s = StartHw(peer, c.reply);
    EXPECT_EQ(g_shutdowns, c.shutdown ? 1 : 0);
    const bool logged = folder.Read("System/TraceOutput.txt").find("VERSION BAD - SHUTDOWN\n") != std::string::npos;
    EXPECT_EQ(logged, c.shutdown);
  }
}

// With the short stage a starved machine may withdraw a frame unsent (the
// handshake, or the start-up sops after it): only a start in which the link
// withdrew one, as it tells, is tried again.
TEST_F(Transport, ShellThatNeverAnswersTheHandshakeFailsTheVersionCheck) {
  std::unique_ptr<LoopbackPeer> peer;
  HwStart s;
  for (int attempt = 0; attempt < 20; ++attempt) {
    s = HwStart{};  // the last try's interface ends before its peer
    peer = std::make_unique<LoopbackPeer>();
    g_shutdowns = 0;
    g_withdrawn = 0;
    s = StartHw(*peer, "", 0.3f);
    if (g_withdrawn == 0) break;
  }
  EXPECT_EQ(g_withdrawn, 0) << "a frame was withdrawn unsent in each of 20 starts";
  EXPECT_EQ(s.first, Frame("1/ini?ver=1.0.08&appId=KestrelHop.?&"));
  EXPECT_EQ(s.second, Frame("0/sops?ops=268435455&state=0"));
  EXPECT_GE(s.seconds, 0.29);
  EXPECT_EQ(g_shutdowns, 1);
}

// How the handshake ends decides whether the game may open, and standard
// error gets exactly one line saying what the shell did.
TEST_F(Transport, AFailedHandshakeIsToldInOneLineAndKeepsTheGameShut) {
  struct Case {
    const char* name;
    const char* reply;  // "" for none
    bool closeAtOnce;
    bool passed;
    const char* line;  // what standard error says, or "" for nothing
    bool closeAfterReply = false;
  };
  const Case cases[] = {
      {"answers", "ini?ver=RKT.5", false, true, ""},
      {"old version", "ini?ver=RKT.4", false, false,
       "shell link: the cabinet shell on 127.0.0.1:PORT is version [RKT][4]; the game needs [RKT] 5 or later\n"},
      {"no version", "ini?bank=0", false, false,
       "shell link: the cabinet shell on 127.0.0.1:PORT is version [][0]; the game needs [RKT] 5 or later\n"},
      {"silent", "", false, false,
       "shell link: the cabinet shell on 127.0.0.1:PORT did not answer the handshake within 0.3 s\n"},
      {"closes", "", true, false,
       "shell link: the cabinet shell on 127.0.0.1:PORT closed the connection during the handshake\n"},
      {"answers then closes", "ini?ver=RKT.5", false, false,
       "shell link: the cabinet shell on 127.0.0.1:PORT closed the connection right after the handshake\n", true},
      {"old version then closes", "ini?ver=RKT.4", false, false,
       "shell link: the cabinet shell on 127.0.0.1:PORT is version [RKT][4]; the game needs [RKT] 5 or later\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackPeer peer;
    HWInterfaceOptions options;
    options.port = peer.Port();
    // Only the silent shell waits a stage out. For the others the stage
    // only bounds a failure: a short one would fail them whenever a starved
    // machine ran the I/O thread late.
    const bool silent = c.reply[0] == '\0' && !c.closeAtOnce;
    options.link.stageSeconds = silent ? 0.3f : 8.0f;
    ::testing::internal::CaptureStderr();
    auto made = std::async(std::launch::async,
                           [&] { return std::make_unique<HWInterface>("KestrelHop.?", "1.0.08", CountShutdown, options); });
    ASSERT_TRUE(peer.Accept());
    if (c.closeAtOnce) {
      peer.CloseClient();
    } else {
      EXPECT_NE(peer.ReadFrame(), "");
      if (c.reply[0] != '\0') peer.Send(Frame(std::string("1/") + c.reply));
      if (c.closeAfterReply) peer.CloseClient();
    }
    std::unique_ptr<HWInterface> hw = made.get();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(hw->HandshakePassed(), c.passed);
    std::string line = c.line;
    if (const size_t at = line.find("PORT"); at != std::string::npos) line.replace(at, 4, std::to_string(peer.Port()));
    EXPECT_EQ(said, line);
  }
}

// The I/O thread held between the two stores of the handshake's reply: the
// waiting thread wakes on whichever it sees first, and the shell still
// counts as having answered.
TEST_F(Transport, AHandshakeReplyCountsWhicheverStoreTheWaitSeesFirst) {
  SetReplyIdHook([] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
  LoopbackPeer peer;
  ::testing::internal::CaptureStderr();
  HwStart s = StartHw(peer, "ini?ver=RKT.5");
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(s.hw->HandshakePassed());
  EXPECT_EQ(said, "");
  EXPECT_EQ(g_shutdowns, 0);
  EXPECT_LT(s.seconds, 7.0);  // not the 8-s time-out
}

// A quit signal ends the handshake's waits at once, whether the request is
// still waiting to go out or waiting for its reply.
TEST_F(Transport, AQuitSignalEndsTheHandshakeAtOnce) {
  platform::InstallQuitSignals();
  {
    SCOPED_TRACE("waiting for the reply");
    LoopbackPeer peer;
    HWInterfaceOptions options;
    options.port = peer.Port();
    ::testing::internal::CaptureStderr();
    auto made = std::async(std::launch::async,
                           [&] { return std::make_unique<HWInterface>("KestrelHop.?", "1.0.08", CountShutdown, options); });
    ASSERT_TRUE(peer.Accept());
    EXPECT_NE(peer.ReadFrame(), "");
    const auto start = Clock::now();
    std::raise(SIGTERM);
    std::unique_ptr<HWInterface> hw = made.get();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_LT(SecondsSince(start), 7.0);  // not the 8-s wait
    EXPECT_FALSE(hw->HandshakePassed());
    EXPECT_EQ(said, "shell link: told to stop while waiting for the cabinet shell on 127.0.0.1:" +
                        std::to_string(peer.Port()) + " to answer the handshake\n");
    EXPECT_TRUE(platform::QuitSignalPending());  // left for the program to act on
  }
  {
    SCOPED_TRACE("waiting to send");
    LoopbackPeer peer;
    auto link = Connect(peer, Fast(8.0f, false));  // no I/O thread takes the frame
    const auto start = Clock::now();
    EXPECT_FALSE(link->Initialise({"ver=1"}));  // the signal above is still pending
    EXPECT_LT(SecondsSince(start), 7.0);
    EXPECT_TRUE(link->HandshakeStopped());
    link->Poll();
    EXPECT_EQ(peer.ReadFor(0.1), "");  // withdrawn, never sent
  }
}

TEST_F(Transport, NoShellListeningFailsTheHandshake) {
  HWInterfaceOptions options;
  options.port = cabtest::FreePort();
  ::testing::internal::CaptureStderr();
  HWInterface hw("KestrelHop.?", "1.0.08", CountShutdown, options);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(hw.HandshakePassed());
  EXPECT_EQ(said, "shell link: no cabinet shell answers on 127.0.0.1:" + std::to_string(options.port) +
                      " (Connection refused)\n");
}

TEST_F(Transport, PeerThatClosesMidGameRefusesTheStake) {
  LoopbackPeer peer;
  HwStart s = StartHw(peer, "ini?ver=RKT.5&spendable=100&collectable=100");
  HWInterface& hw = *s.hw;
  hw.StakeSet(50);
  peer.Send(Frame("0/collect?paying=1"));
  ASSERT_TRUE(WaitUntil([&] { return hw.PayoutInProgress(); }));
  peer.CloseClient();
  ASSERT_TRUE(WaitUntil([&] { return !hw.Link()->IsUp(); }));
  EXPECT_FALSE(hw.PayoutInProgress());  // a collect wait cannot hang on a dead link
  EXPECT_TRUE(hw.StakeAvailable());
  EXPECT_EQ(hw.CreditUse(50), 1);  // refused: no game
  EXPECT_EQ(hw.CreditGet(), 100);  // nothing reported as spent
  EXPECT_EQ(hw.BankTransfer(), 0);
}

}  // namespace
