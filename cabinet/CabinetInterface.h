#pragma once
// The game's one door to the cabinet: money, cabinet buttons and lamps all go
// through CabinetInterface; HWInterface forwards them to the shell link.
#include <atomic>
#include <memory>
#include <string>

#include "cabinet/ShellLink.h"

class CabinetInterface {
 public:
  CabinetInterface() = default;
  virtual ~CabinetInterface();

  virtual bool GameEnd(int win) = 0;
  virtual bool GameExit();
  virtual int GameStatus();
  virtual bool StakeAvailable() = 0;
  virtual int CreditGet() = 0;
  virtual int CreditUse(int spend) = 0;
  virtual int CreditAdd(int amount);
  virtual int CreditLimit() = 0;
  virtual bool SingleMeterMode() = 0;
  virtual int BankAdd(int amount) = 0;
  virtual int BankGet() = 0;
  virtual int BankTransfer() = 0;
  virtual int LastWinPaid() = 0;
  virtual void LastWinPaidClear() = 0;
  virtual int Payout() = 0;
  virtual int StakeGet() = 0;
  virtual void StakeSet(int pence) = 0;
  virtual int JackpotValue();
  virtual const char* GetCurrency();
  virtual int Timeout(bool longWait) = 0;
  virtual int TimeoutInitial();
  virtual bool TransferAvailable() = 0;
  virtual bool PayoutAvailable();
  virtual bool PayoutInProgress();
  virtual bool SwitchRead(int input);
  virtual void LampOn(int output) = 0;
  virtual void LampOff(int output) = 0;
  virtual void LampFlash(int output, int rate) = 0;
  virtual bool DemoMode() = 0;
  virtual int PayoutPercentageGet();
  virtual const char* CategoryGet() = 0;
  virtual int VolumeGet() = 0;
  virtual void VolumeSet(int volume) = 0;
  virtual const char* VarsRootGet();
  // A stake CreditUse could not settle at once: the shell has neither taken
  // nor refused it yet. CreditUse then reports it refused and StakeAwaited
  // is true; StakeAnswer says how it ends: -1 still awaited, 0 taken (the
  // game is played), 1 refused or given up (also when nothing is awaited).
  virtual bool StakeAwaited();
  virtual int StakeAnswer();

  int stake = -1;
};

// Test seams of the interface (the program always uses the defaults).
struct HWInterfaceOptions {
  int port = 6669;
  ShellLinkOptions link;
};

class HWInterface : public CabinetInterface {
 public:
  // Connects, shakes hands, switches outputs 0-27 off and checks the shell's
  // version; onShutDown is the game's shutdown (OnShutDown), given to the link
  // as its terminate callback and run at once when the version is bad.
  HWInterface(const char* appId, const char* version, LinkTerminateCallback onShutDown);
  HWInterface(const char* appId, const char* version, LinkTerminateCallback onShutDown,
              const HWInterfaceOptions& options);
  ~HWInterface() override;

  bool GameEnd(int win) override;
  bool StakeAvailable() override;
  int CreditGet() override;
  int CreditUse(int spend) override;
  int CreditAdd(int amount) override;
  int CreditLimit() override;
  bool SingleMeterMode() override;
  int BankAdd(int amount) override;
  int BankGet() override;
  int BankTransfer() override;
  int LastWinPaid() override;
  void LastWinPaidClear() override;
  int Payout() override;
  int StakeGet() override;
  void StakeSet(int pence) override;
  int JackpotValue() override;
  const char* GetCurrency() override;
  int Timeout(bool longWait) override;
  int TimeoutInitial() override;
  bool TransferAvailable() override;
  bool PayoutAvailable() override;
  bool PayoutInProgress() override;
  bool SwitchRead(int input) override;
  void LampOn(int output) override;
  void LampOff(int output) override;
  void LampFlash(int output, int rate) override;
  bool DemoMode() override;
  int PayoutPercentageGet() override;
  const char* CategoryGet() override;
  int VolumeGet() override;
  void VolumeSet(int volume) override;
  const char* VarsRootGet() override;
  bool StakeAwaited() override;
  int StakeAnswer() override;

  virtual void AllOutputsOff();
  virtual void Reserved();

  ShellLink* Link() const { return link.get(); }
  // False when the handshake failed (no shell, a connection closed or left
  // unanswered, a bad version): the game can take no stake and must not
  // open. The reason is already on standard error.
  bool HandshakePassed() const { return handshakePassed; }
  int GameWinTotal() const { return gameWinTotal; }
  int OutputState(int output) const;

  bool playFromBank = false;
  std::atomic<int> credit{0};
  std::atomic<int> bank{0};
  int gameWinTotal = 0;
  int volume = 100;
  std::unique_ptr<ShellLink> link;
  int outputState[32] = {};
  // Demo play for end-to-end tests: set from the environment variable
  // KH_TEST_DEMO (set and not empty) when the interface is built.
  bool testDemoMode = false;

 private:
  void Construct(const char* appId, const char* version, LinkTerminateCallback onShutDown,
                 const HWInterfaceOptions& options);
  bool TellHandshakeOutcome(bool versionBad, const char* host, const HWInterfaceOptions& options);
  std::string varsRootCopy;
  bool handshakePassed = false;
};

// The interface the game uses: null until game open sets it.
CabinetInterface* GetCabinetInterface();
void SetCabinetInterface(CabinetInterface* cabinet);

// Tool and test seam: a cabinet inside the process (no shell, no socket) that
// game open installs in place of the HWInterface. The program never sets it.
void SetInProcessCabinet(CabinetInterface* cabinet);
CabinetInterface* GetInProcessCabinet();
// The cabinet game open installs: the in-process one when set, else the
// program's HWInterface.
CabinetInterface* GameOpenCabinet();

// Start-up: builds the program's one HWInterface ("KestrelHop.?", "1.0.08"),
// which connects to the shell on 127.0.0.1:6669, shakes hands and checks the
// version (at most 16 s when the shell is slow). Call once from app/ after the
// game log and the random sources exist and before the windows open; pass the
// game's OnShutDown. Returns the interface (never null).
HWInterface* CreateCabinetInterface(LinkTerminateCallback onShutDown);
// The interface built by CreateCabinetInterface (null before).
HWInterface* GetHWInterface();
// Stops and joins the link's I/O thread and closes the socket; call once the
// frame loop has ended, before main returns. The interface stays valid (its
// requests then fail at once) and is freed at exit. Safe to call twice.
void ShutdownCabinetInterface();
