// The cabinet interface and its shell implementation.
#include "cabinet/CabinetInterface.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "cabinet/ShellSettings.h"
#include "engine/Log.h"

namespace {

// The installed cabinets: handles set at start-up (or by a test's fixture)
// and kept until exit, so no reset clears them.
std::atomic<CabinetInterface*> g_cabinet{nullptr};
CabinetInterface* g_inProcessCabinet = nullptr;

int ClampToInt(long long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// The program's one interface, built by CreateCabinetInterface. Held in a
// function-local static so that it is built when start-up asks for it and
// destroyed before the objects that existed before it (the game log).
std::unique_ptr<HWInterface>& TheHWInterface() {
  static std::unique_ptr<HWInterface> instance;
  return instance;
}

}  // namespace

// ------------------------------------------------------------ base defaults

CabinetInterface::~CabinetInterface() = default;
bool CabinetInterface::GameExit() { return false; }
int CabinetInterface::GameStatus() { return 0; }
int CabinetInterface::CreditAdd(int) { return 0; }
int CabinetInterface::JackpotValue() { return 10000; }
const char* CabinetInterface::GetCurrency() { return "GBP"; }
int CabinetInterface::TimeoutInitial() { return 30; }
bool CabinetInterface::PayoutAvailable() { return BankGet() > 0; }
bool CabinetInterface::PayoutInProgress() { return false; }
bool CabinetInterface::SwitchRead(int) { return false; }
int CabinetInterface::PayoutPercentageGet() { return 90; }
const char* CabinetInterface::VarsRootGet() { return nullptr; }
bool CabinetInterface::StakeAwaited() { return false; }
int CabinetInterface::StakeAnswer() { return 1; }

CabinetInterface* GetCabinetInterface() { return g_cabinet.load(); }
void SetCabinetInterface(CabinetInterface* cabinet) { g_cabinet.store(cabinet); }

void SetInProcessCabinet(CabinetInterface* cabinet) { g_inProcessCabinet = cabinet; }
CabinetInterface* GetInProcessCabinet() { return g_inProcessCabinet; }

// ---------------------------------------------------------------- HWInterface

HWInterface::HWInterface(const char* appId, const char* version, LinkTerminateCallback onShutDown) {
  Construct(appId, version, onShutDown, HWInterfaceOptions{});
}

HWInterface::HWInterface(const char* appId, const char* version, LinkTerminateCallback onShutDown,
                         const HWInterfaceOptions& options) {
  Construct(appId, version, onShutDown, options);
}

void HWInterface::Construct(const char* appId, const char* version, LinkTerminateCallback onShutDown,
                            const HWInterfaceOptions& options) {
  char appText[128];
  char versionText[128];
  std::snprintf(appText, sizeof appText, "appId=%s", appId ? appId : "");
  std::snprintf(versionText, sizeof versionText, "ver=%s", version ? version : "");
  char host[64];
  std::snprintf(host, sizeof host, "%s", "127.0.0.1");
  // A test seam only: a real cabinet never reports demo play.
  const char* testDemo = std::getenv("KH_TEST_DEMO");
  testDemoMode = testDemo != nullptr && testDemo[0] != '\0';

  link = std::make_unique<ShellLink>(1, 24, 32, host, options.port, options.link);

  // A handshake that could not go out leaves no version from the shell, so
  // the version check below still shuts the game down.
  if (!link->Initialise({versionText, appText})) TracePrintf("Failed to initialise Cab interface\n");

  link->SetTerminateCallback(onShutDown);
  AllOutputsOff();
  link->SetBankMirror(&bank);
  link->SetSpendableMirror(&credit);

  const bool versionBad = link->CheckVersion("RKT", 5);
  if (versionBad) {
    GameLog().Printf("VERSION BAD - SHUTDOWN\n");
    if (onShutDown) onShutDown();
  }
  handshakePassed = TellHandshakeOutcome(versionBad, host, options);
}

// One line on standard error for a handshake that failed, saying what the
// shell did; a connection that never opened was told by the link itself.
bool HWInterface::TellHandshakeOutcome(bool versionBad, const char* host, const HWInterfaceOptions& options) {
  const int state = link->State();
  if (state == ShellLink::kStateConnectFailed) return false;
  if (link->HandshakeStopped()) {
    std::fprintf(stderr,
                 "shell link: told to stop while waiting for the cabinet shell on %s:%d to answer the handshake\n",
                 host, options.port);
    return false;
  }
  const bool answered = link->AwaitedReplyArrived();
  if (!answered && state != ShellLink::kStateConnected) {
    std::fprintf(stderr, "shell link: the cabinet shell on %s:%d closed the connection during the handshake\n",
                 host, options.port);
    return false;
  }
  if (!answered) {
    std::fprintf(stderr, "shell link: the cabinet shell on %s:%d did not answer the handshake within %g s\n",
                 host, options.port, static_cast<double>(options.link.stageSeconds));
    return false;
  }
  if (versionBad) {
    const std::string code = link->ShellCode();
    std::fprintf(stderr,
                 "shell link: the cabinet shell on %s:%d is version [%s][%d]; the game needs [RKT] 5 or later\n",
                 host, options.port, code.c_str(), link->ShellVersion());
    return false;
  }
  // Answered, then gone before the game could open: it can take no stake.
  if (!link->EndHandshake()) {
    std::fprintf(stderr, "shell link: the cabinet shell on %s:%d closed the connection right after the handshake\n",
                 host, options.port);
    return false;
  }
  return true;
}

HWInterface::~HWInterface() {
  if (GetCabinetInterface() == this) SetCabinetInterface(nullptr);
  // The I/O thread writes into this object through the mirrors: stop it first.
  link.reset();
}

int HWInterface::OutputState(int output) const {
  if (output < 0 || output > 31) return 0;
  return outputState[output];
}

bool HWInterface::GameEnd(int) { return link->EndPlay(); }

bool HWInterface::StakeAvailable() { return (playFromBank ? bank.load() : credit.load()) >= stake; }

int HWInterface::CreditGet() {
  if (playFromBank) {
    bank.store(link->Bank());
    return bank.load();
  }
  credit.store(link->Spendable());
  return credit.load();
}

int HWInterface::CreditUse(int spend) {
  gameWinTotal = 0;
  bank.store(link->Bank());
  credit.store(link->Spendable());
  std::atomic<int>& purse = playFromBank ? bank : credit;
  const int have = purse.load();
  if (have < spend) return ClampToInt(static_cast<long long>(spend) - have);
  // Taken before sending, so the shell's answer (on the I/O thread) has the
  // last word; on a refusal no game is played and the credit is the shell's
  // again (what it last said, which is what the purse held before).
  purse.store(ClampToInt(static_cast<long long>(have) - spend));
  switch (link->NewPlay(spend)) {
    case ShellLink::kStakeTaken:
      return 0;
    case ShellLink::kStakeAwaited:
      // Not refused yet: the purse stays short until the shell says.
      return 1;
    case ShellLink::kStakeRefused:
      break;
  }
  purse.store(playFromBank ? link->Bank() : link->Spendable());
  return 1;
}

bool HWInterface::StakeAwaited() { return link->StakeAwaited(); }

int HWInterface::StakeAnswer() {
  switch (link->PollNewPlay()) {
    case ShellLink::kStakeTaken:
      return 0;
    case ShellLink::kStakeAwaited:
      return -1;
    case ShellLink::kStakeRefused:
      break;
  }
  std::atomic<int>& purse = playFromBank ? bank : credit;
  purse.store(playFromBank ? link->Bank() : link->Spendable());
  return 1;
}

int HWInterface::CreditAdd(int amount) {
  BankAdd(amount);
  return credit.load();
}

int HWInterface::CreditLimit() { return 10000; }

bool HWInterface::SingleMeterMode() { return playFromBank; }

int HWInterface::BankAdd(int amount) {
  link->AddWin(amount);
  gameWinTotal = ClampToInt(static_cast<long long>(gameWinTotal) + amount);
  bank.store(link->Bank());
  return bank.load();
}

int HWInterface::BankGet() {
  bank.store(link->Bank());
  return bank.load();
}

int HWInterface::BankTransfer() {
  if (playFromBank) return 0;
  const int amount = link->Transferable();
  if (amount == 0) return 0;
  // Only money the shell was asked to move is moved here.
  if (!link->Transfer()) return 0;
  bank.store(ClampToInt(static_cast<long long>(bank.load()) - amount));
  credit.store(ClampToInt(static_cast<long long>(credit.load()) + amount));
  return amount;
}

int HWInterface::LastWinPaid() { return link->LastWinPaid(); }

void HWInterface::LastWinPaidClear() { gameWinTotal = 0; }

int HWInterface::Payout() {
  const int c = link->Collectable();
  if (c <= 0) return c;
  if (!link->Collect()) return bank.load();
  bank.store(ClampToInt(static_cast<long long>(bank.load()) - c));
  return bank.load();
}

int HWInterface::StakeGet() { return stake; }

void HWInterface::StakeSet(int pence) { stake = pence; }

int HWInterface::JackpotValue() { return CategoryJackpotValue(GetCategoryIndex()); }

const char* HWInterface::GetCurrency() { return "GBP"; }

int HWInterface::Timeout(bool longWait) { return longWait ? 180 : 60; }

int HWInterface::TimeoutInitial() { return 180; }

bool HWInterface::TransferAvailable() { return link->Transferable() > 0; }

bool HWInterface::PayoutAvailable() { return link->Collectable() > 0; }

// A payout whose link has gone down can never report its end: the caller's
// wait for it must not last for ever.
bool HWInterface::PayoutInProgress() { return link->Paying() != 0 && link->IsUp(); }

bool HWInterface::SwitchRead(int input) {
  if (input < 0 || input >= 24) return false;
  return link->Input(input, -1);
}

void HWInterface::LampOn(int output) {
  if (output < 0 || output > 31) return;
  if (outputState[output] == 1) return;
  link->Output(3, {output});
  outputState[output] = 1;
}

void HWInterface::LampOff(int output) {
  if (output < 0 || output > 31) return;
  if (outputState[output] == 0) return;
  link->Output(0, {output});
  outputState[output] = 0;
}

void HWInterface::LampFlash(int output, int rate) {
  if (output < 0 || output > 31) return;
  const int low = rate & 0xFF;
  const int shellState = (low == 0 || low == 1) ? 5 : 1;
  if (outputState[output] == shellState + 10) return;
  link->Output(shellState, {output});
  outputState[output] = shellState + 10;
}

bool HWInterface::DemoMode() { return testDemoMode; }

int HWInterface::PayoutPercentageGet() { return link->Rtp(); }

const char* HWInterface::CategoryGet() { return CategoryName(GetCategoryIndex()); }

int HWInterface::VolumeGet() { return volume; }

void HWInterface::VolumeSet(int value) { volume = value; }

const char* HWInterface::VarsRootGet() {
  varsRootCopy = link->VarsRoot();
  return varsRootCopy.c_str();
}

void HWInterface::AllOutputsOff() {
  int outputs[28];
  for (int i = 0; i < 28; ++i) outputs[i] = i;
  link->OutputArray(0, 28, outputs, true);
  for (int& s : outputState) s = 0;
}

void HWInterface::Reserved() {}

// ---------------------------------------------------------------- start-up

HWInterface* CreateCabinetInterface(LinkTerminateCallback onShutDown) {
  auto& instance = TheHWInterface();
  if (!instance) instance = std::make_unique<HWInterface>("KestrelHop.?", "1.0.08", onShutDown);
  return instance.get();
}

HWInterface* GetHWInterface() { return TheHWInterface().get(); }

CabinetInterface* GameOpenCabinet() {
  if (g_inProcessCabinet != nullptr) return g_inProcessCabinet;
  return GetHWInterface();
}

void ShutdownCabinetInterface() {
  if (auto& instance = TheHWInterface()) {
    if (instance->link) instance->link->Stop();
  }
}
