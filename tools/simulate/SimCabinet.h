#pragma once
// The simulation's cabinet, inside the process: unlimited credit, a fixed
// stake, the category and the return-to-player setting of the run. It answers
// every request at once and records what each game staked and returned.
#include <cstdint>

#include "cabinet/CabinetInterface.h"

// What the games reported to the cabinet.
struct CabinetTally {
  int64_t games = 0;         // stakes taken
  int64_t stakes = 0;        // pence
  int64_t wins = 0;          // pence, as reported at each game's end
  double winSquares = 0;     // sum of the squared game wins, for the spread
  int64_t limitWins = 0;     // pence of the wins at or above PayoutLimit
  int64_t limitWinGames = 0;
  // Games that paid at or above PayoutLimit although the jackpot was not
  // released when they started; the first such win.
  int64_t unreleasedLimitWins = 0;
  int32_t firstUnreleasedWin = 0;
  int64_t vovurOdoreWins = 0;  // pence, the wins of games the Vovur Odore paid in
  // Games at or above PayoutLimit that played the board or the punch pick.
  int64_t featureLimitWinGames = 0;
  // Games at or above PayoutLimit that the exchange's gamble took there
  // (a call that cannot lose, HIGHER from 1 or LOWER from 6, wins however
  // the steering draws; the exchange counts these climbs itself).
  int64_t exchangeLimitWinGames = 0;
  int64_t reportedEnds = 0;  // game ends reported
  // The wins of the games that played the board (the Vovur Odore's games
  // apart) and of the games that played the punch pick, in pence.
  int64_t boardWins = 0;
  int64_t punchPickWins = 0;
};

class SimCabinet : public CabinetInterface {
 public:
  // category: 0 C, 1 B4, 2 B3.
  SimCabinet(int category, int rtp, int stakePence);

  bool GameEnd(int win) override;
  // The current game's win is booked on the BONUS pool (the Vovur Odore paid).
  void NoteVovurOdoreWin() { vovurOdoreGame = true; }
  bool StakeAvailable() override { return true; }
  int CreditGet() override { return kCredit; }
  int CreditUse(int spend) override;
  int CreditLimit() override { return 10000; }
  bool SingleMeterMode() override { return false; }
  int BankAdd(int amount) override;
  int BankGet() override { return 0; }
  int BankTransfer() override { return 0; }
  int LastWinPaid() override { return 0; }
  void LastWinPaidClear() override {}
  int Payout() override { return 0; }
  int StakeGet() override { return stake; }
  void StakeSet(int pence) override { stake = pence; }
  int JackpotValue() override;
  int Timeout(bool longWait) override { return longWait ? 180 : 60; }
  bool TransferAvailable() override { return false; }
  bool PayoutAvailable() override { return false; }
  void LampOn(int) override {}
  void LampOff(int) override {}
  void LampFlash(int, int) override {}
  bool DemoMode() override { return false; }
  int PayoutPercentageGet() override { return rtp; }
  const char* CategoryGet() override;
  int VolumeGet() override { return 0; }
  void VolumeSet(int) override {}

  const CabinetTally& Tally() const { return tally; }
  // Counting starts here (game open and the stake set-up are not games).
  void StartCounting() { tally = CabinetTally(); counting = true; }

  // The credit never runs out; what is won goes nowhere.
  static constexpr int kCredit = 1000000000;

 private:
  int category = 1;
  int rtp = 80;
  bool counting = false;
  bool releasedAtStart = false;
  int64_t boardsAtStart = 0;  // board entries counted before the game
  int64_t climbsAtStart = 0;  // exchanges that climbed to the limit, before the game
  bool vovurOdoreGame = false;  // this game paid through the Vovur Odore
  CabinetTally tally;
};
