/*
 * Keeps the money, lamps and game ends in public fields that a test sets before a call and reads
 * afterwards. CreditUse can succeed, fall short, be refused, or be held awaiting an answer that
 * StakeAnswer later settles. The jackpot field also decides the category that is reported.
 */
#pragma once
// A cabinet interface without a shell, for tests of the game core: money in
// plain fields, every request recorded.
#include <map>
#include <string>
#include <vector>

#include "cabinet/CabinetInterface.h"

class FakeCabinet : public CabinetInterface {
 public:
  bool GameEnd(int win) override {
    gameEnds.push_back(win);
    return true;
  }
  bool StakeAvailable() override { return credit >= stake; }
  int CreditGet() override { return credit; }
  int CreditUse(int spend) override {
    // A shortfall returns the missing amount and changes nothing. It is checked before
    // refuseStake, so short credit takes precedence over a refusal.
    if (credit < spend) return spend - credit;
    if (refuseStake) return 1;
    // The credit is taken at once, but it goes into spends only when StakeAnswer accepts it.
    if (answerLate) {
      // The shell has the request but has not answered: the stake is awaited.
      awaitedSpend = spend;
      credit -= spend;
      return 1;
    }
    credit -= spend;
    spends.push_back(spend);
    return 0;
  }
  int CreditAdd(int amount) override {
    creditAdds.push_back(amount);
    credit += amount;
    return credit;
  }
  int CreditLimit() override { return 10000; }
  bool SingleMeterMode() override { return singleMeter; }
  int BankAdd(int amount) override {
    bankAdds.push_back(amount);
    bank += amount;
    return bank;
  }
  int BankGet() override { return bank; }
  int BankTransfer() override {
    ++transfers;
    credit += bank;
    bank = 0;
    return 0;
  }
  int LastWinPaid() override { return 0; }
  void LastWinPaidClear() override {}
  // The payout is over at once: nothing left to collect.
  int Payout() override {
    ++payouts;
    const int paid = collectable;
    // The collectable amount comes out of the bank, and the bank that is left is returned.
    // Afterwards PayoutAvailable is false.
    bank -= paid;
    collectable = 0;
    return bank;
  }
  int StakeGet() override { return stake; }
  void StakeSet(int pence) override { stake = pence; }
  int JackpotValue() override { return jackpot; }
  int Timeout(bool longWait) override { return longWait ? 180 : 60; }
  bool TransferAvailable() override { return transferable > 0; }
  bool PayoutAvailable() override { return collectable > 0; }
  // The count check comes first, so reading a switch that was never set does not add it to the
  // map.
  bool SwitchRead(int input) override { return closed.count(input) != 0 && closed[input]; }
  void LampOn(int output) override { lamps[output] = "on"; }
  void LampOff(int output) override { lamps[output] = "off"; }
  void LampFlash(int output, int rate) override { lamps[output] = "flash" + std::to_string(rate); }
  bool DemoMode() override { return demo; }
  int PayoutPercentageGet() override { return rtp; }
  // A jackpot of 10000 gives C, 50000 gives B3 and any other value gives B4.
  const char* CategoryGet() override { return jackpot == 10000 ? "C" : jackpot == 50000 ? "B3" : "B4"; }
  bool StakeAwaited() override { return awaitedSpend > 0; }
  // With nothing awaited this returns 1. While lateAnswer is -1 the stake stays awaited. A value
  // of 0 records the spend, any other value gives the credit back, and both then clear the wait.
  int StakeAnswer() override {
    if (awaitedSpend <= 0) return 1;
    if (lateAnswer < 0) return -1;
    if (lateAnswer == 0) {
      spends.push_back(awaitedSpend);
    } else {
      credit += awaitedSpend;
    }
    awaitedSpend = 0;
    return lateAnswer;
  }
  int VolumeGet() override { return 100; }
  void VolumeSet(int) override {}

  int credit = 0;
  int bank = 0;
  int jackpot = 40000;  // category B4
  int rtp = 80;
  int transferable = 0;
  int collectable = 0;
  bool singleMeter = false;
  bool refuseStake = false;
  // The next stake is answered only when lateAnswer is set: 0 taken, 1 refused.
  bool answerLate = false;
  int lateAnswer = -1;
  int awaitedSpend = 0;
  bool demo = false;
  std::map<int, bool> closed;
  std::map<int, std::string> lamps;
  std::vector<int> spends;
  std::vector<int> gameEnds;
  std::vector<int> bankAdds;
  std::vector<int> creditAdds;
  int transfers = 0;
  int payouts = 0;
};
