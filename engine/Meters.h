#pragma once
// The meter bank: the game's statistics meters, signed 64-bit, kept in
// "System\\Game.mtr" (count little-endian values, meter 0 first).
#include <cstdint>

class MeterBank {
 public:
  explicit MeterBank(uint16_t count);
  ~MeterBank();
  MeterBank(const MeterBank&) = delete;
  MeterBank& operator=(const MeterBank&) = delete;

  void Load();
  void Save();
  int64_t Get(uint16_t id) const;
  int GetInt(uint16_t id) const;
  float GetFloat(uint16_t id) const;
  void Set(uint16_t id, int64_t value);
  void Add(uint16_t id, int64_t amount);
  void Increment(uint16_t id);
  void Reset();
  void Close();
  // While the meter file's last save failed: saves the meters again.
  void RetryFailedSave();

  uint16_t Count() const { return count; }
  bool HasValues() const { return values != nullptr; }

  int64_t* values = nullptr;
  uint16_t count = 0;
  uint8_t dirty = 0;
};

constexpr uint16_t kMeterCount = 777;

// The game's one bank (777 meters). Built on first use: the start-up code in
// app/ calls it in its place in the start-up order; it saves at program end.
MeterBank& GameMeters();

// Meter ids. Several counters share cells (150-157, 163, 168, 363, 766); they
// are kept where they fall so the file layout stays as it is.
namespace meter {
constexpr uint16_t kGamesPlayed = 0;            // +1 when a game's reels start
constexpr uint16_t kMoneyIn = 1;                // += stake taken
constexpr uint16_t kMoneyOut = 2;               // += game win
constexpr uint16_t kWinningGamesPools = 3;      // +1 per game with a win (pools)
constexpr uint16_t kWinningGames = 4;           // read by the statistics page only
constexpr uint16_t kBaseGameWin = 5;            // read only
constexpr uint16_t kReelSetWinBase = 6;         // 6-8, read only
constexpr uint16_t kBoardEntered = 11;
constexpr uint16_t kBoardBudget = 12;
constexpr uint16_t kBoardWinAboveBudget = 13;
constexpr uint16_t kTrailNoWinHeld = 14;
constexpr uint16_t kTrailNoWinNotHeld = 15;
constexpr uint16_t kBonusEndTrail9 = 16;
constexpr uint16_t kTrail2NoWinHeld = 17;
constexpr uint16_t kTrail2NoWinNotHeld = 18;
constexpr uint16_t kExchangesTaken = 19;
constexpr uint16_t kBoardThrows = 20;
constexpr uint16_t kBoardThrowsUpTo10 = 21;
constexpr uint16_t kBoardThrows11To15 = 22;
constexpr uint16_t kBoardThrows16Up = 23;
constexpr uint16_t kBoardMaxWin = 24;
// Board square types, offsets from the bases below (MeterTopGame).
constexpr uint16_t kSquareCash = 0, kSquareFeature = 1, kSquareNudges = 2, kSquareWinSpins = 3,
                   kSquareS = 4, kSquareE = 5, kSquareH = 6, kSquareBonus = 7;
constexpr uint16_t kBoardLandingBase = 25;        // 25-32
constexpr uint16_t kBoardAwardBase = 33;          // 33-40
constexpr uint16_t kBoardAwardOverBudgetBase = 41;  // 41-48
constexpr uint16_t kBoardOverBudgetAmountBase = 49;  // 49-56
constexpr uint16_t kBoardAwardValueBase = 57;     // 57-64
constexpr uint16_t kHoldOfferTrailPair = 66;
constexpr uint16_t kHoldOfferSymbolPair = 67;
constexpr uint16_t kPredetPatternCase = 68;
constexpr uint16_t kPredetPatternBoardLevel = 69;
constexpr uint16_t kHoldOfferWinOnLine = 70;
constexpr uint16_t kHoldWinSymbolHeld = 71;
constexpr uint16_t kHoldOfferBoardLevel = 72;
constexpr uint16_t kHoldOffered = 73;
constexpr uint16_t kHoldOfferStreak = 74;
constexpr uint16_t kPredetHeldMarks = 75;
constexpr uint16_t kHoldAnyHeld = 76;
constexpr uint16_t kPredetTrailHoldKept = 77;
constexpr uint16_t kPoolLevelBase = 78;           // 78 + 8 x pool + level
constexpr uint16_t kStakePoolWinBase = 126;       // 126 + 8 x stake pool + level
constexpr uint16_t kLimitWinByJackpotLevelBase = 150;  // 150 + JACKPOT level
constexpr uint16_t kPoolMaxBase = 158;            // 158 + pool
constexpr uint16_t kPoolMinBase = 163;            // 163 + pool
constexpr uint16_t kJackpotAtMax = 168;
constexpr uint16_t kJackpotAtMin = 169;
constexpr uint16_t kFeatureTakenBase = 170;       // 170 + feature
constexpr uint16_t kFeatureWonBase = 186;
constexpr uint16_t kFeatureMaxPrizeBase = 202;
constexpr uint16_t kFeatureMinPrizeBase = 218;
constexpr uint16_t kFeatureLimitBase = 234;
constexpr uint16_t kJackpotArmedGames = 253;
constexpr uint16_t kJackpotReleasedGames = 254;
constexpr uint16_t kGamesPools = 255;
constexpr uint16_t kLimitWinValue = 257;
constexpr uint16_t kLimitWinCount = 258;
constexpr uint16_t kFirstLimitWinGame = 259;
constexpr uint16_t kLimitWinAtMaxWin = 260;
constexpr uint16_t kNudgeAwardBase = 260;         // 260 + nudges (1-4)
constexpr uint16_t kNudgeLineWinBase = 264;       // 264 + nudges
constexpr uint16_t kNudgeBoardLevelBase = 268;    // 268 + nudges
constexpr uint16_t kNudgeWinIndexBase = 272;      // 272 + WinIndex
constexpr uint16_t kNudgeNoWinPair = 291;
constexpr uint16_t kNudgeNoWinLevel2 = 292;
constexpr uint16_t kNudgeNoWinLevel1 = 293;
constexpr uint16_t kNudgeByThreshold = 294;
constexpr uint16_t kNudgeByHoldStreak = 295;
constexpr uint16_t kNudgeAwardNoWinLowTrail = 296;
constexpr uint16_t kWinIndexBase = 296;           // 296 + WinIndex
constexpr uint16_t kLimitWinSourceBase = 315;     // 315 + source
constexpr uint16_t kLimitWinReleasedBase = 326;   // 326 + source
constexpr uint16_t kPatternNoLevelWinBase = 336;  // 336 + WinIndex (1-9)
constexpr uint16_t kExchangeAtHighRung = 356;
constexpr uint16_t kExchangeAtLowRung = 359;
constexpr uint16_t kBoardWinValue = 362;
constexpr uint16_t kBoardWinCount = 363;
constexpr uint16_t kLadderStartBase = 363;        // 363 + rung
constexpr uint16_t kLadderOfferBase = 383;
constexpr uint16_t kLadderTakeBase = 402;
constexpr uint16_t kLadderExchangeBase = 423;
constexpr uint16_t kLadderExchangeOpenBase = 443;
constexpr uint16_t kLadderGambleBase = 462;
constexpr uint16_t kLadderWonBase = 481;
constexpr uint16_t kLadderLostBase = 501;
// By hi-lo number (base + number - 1).
constexpr uint16_t kHiloStartBase = 521;
constexpr uint16_t kHiloOfferBase = 527;
constexpr uint16_t kHiloTakeBase = 533;
constexpr uint16_t kHiloGambleBase = 539;
constexpr uint16_t kHiloExchangeOpenBase = 545;
constexpr uint16_t kHiloExchangedBase = 551;
constexpr uint16_t kHiloWonBase = 557;
constexpr uint16_t kHiloLostBase = 563;
constexpr uint16_t kLadderPrizeAtStart = 569;
constexpr uint16_t kLadderPrizeAtLeave = 570;
constexpr uint16_t kLadderPrizeExchanged = 571;
constexpr uint16_t kLadderExchangeOffered = 572;
constexpr uint16_t kLadderPrizeExchanged2 = 573;
constexpr uint16_t kRefereeGameOver = 574;
constexpr uint16_t kRefereeBadBout = 575;
constexpr uint16_t kVovurEntryBySelectionBase = 576;  // 576 + StakeSelection
constexpr uint16_t kVovurEntries = 580;
constexpr uint16_t kVovurWin = 581;
constexpr uint16_t kVovurWinBySelectionBase = 582;    // 582 + StakeSelection
// Read by the statistics page; written by nothing.
constexpr uint16_t kScatterWinValue = 694;
constexpr uint16_t kScatterCount = 697;
constexpr uint16_t kMaxWinSeen = 717;
constexpr uint16_t kWinRangeValueBase = 720;
constexpr uint16_t kWinRangeCountBase = 731;
constexpr uint16_t kFeatureRangeValueBase = 742;
constexpr uint16_t kFeatureRangeCountBase = 753;
constexpr uint16_t kFeatureGames = 764;
constexpr uint16_t kFeatureWinValue = 765;
constexpr uint16_t kHeartsHeld = 766;
constexpr uint16_t kHeartsHeldByCountBase = 766;  // 766 + hearts (0-4)
constexpr uint16_t kPunchPicks = 771;
constexpr uint16_t kPunchPickMax = 772;
constexpr uint16_t kPunchPickMin = 773;
constexpr uint16_t kPunchPickTotal = 774;
}  // namespace meter
