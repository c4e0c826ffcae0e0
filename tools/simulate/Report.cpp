// The simulation report: money, the RTP and its 99 % interval beside the
// target, return by source, pool level shares, jackpot counts, the checks
// of the pool identity and the speed of the game loop.
#include "Report.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "cabinet/ShellSettings.h"

namespace {

// Pools 0 to 3 are the stake pools, which AddSlice checks as one sum. Pool 4 is BONUS and pool 5
// is JACKPOT, the same order as the names in the pool-change table.
constexpr int kStakePools = 4;
constexpr int kBonusPool = 4;
constexpr int kJackpotPool = 5;
constexpr int kLevels = 7;
// These are the units per penny staked that flow into JACKPOT and BONUS. Each penny paid from a
// pool takes 1000 units out, so a slice's change in that pool must equal factor x stakes - 1000 x
// wins exactly.
constexpr int64_t kJackpotFactor = 120;
constexpr int64_t kBonusFactor = 250;
// Exchange meters: 569 the starting prizes, 402 + rung the ends by TAKE or
// by the ladder's top at each rung; 186 + row the money each row of the
// feature table won.
constexpr int kExchangeStartPrizes = 569;
constexpr int kExchangeCashEnds = 402;
constexpr int kFeatureWonBase = 186;
// This is the feature table's row count: PrintReport sums meters 186 to 197 inclusive as the money
// the features won.
constexpr int kFeatureRows = 12;

// Units (thousandths of a penny) per penny staked into the stake pools.
int64_t StakeFactor(const SliceResult& s) { return 720 + 20 * static_cast<int64_t>(s.rtpLevel); }

// Formats the category's name followed by the stake in pence. snprintf cuts the text at 31
// characters rather than overrunning the buffer.
std::string CellName(const CellTotals& c) {
  char text[32];
  std::snprintf(text, sizeof text, "%s %dp", CategoryName(c.category), c.stake);
  return text;
}

// A failed identity is stored as text on the cell instead of stopping the run, so every slice's
// failures reach the report. got is the change the NVR bytes show and want is what the tallies
// imply; for example, got 1500 and want 1000 prints off by 500.
void Check(CellTotals& cell, int slice, const char* what, int64_t got, int64_t want) {
  if (got == want) return;
  char text[256];
  std::snprintf(text, sizeof text, "slice %d: %s: change %" PRId64 " but the books say %" PRId64
                " (off by %" PRId64 ")", slice, what, got, want, got - want);
  cell.broken.push_back(text);
}

double Share(int64_t count, int64_t games) {
  return games > 0 ? 100.0 * static_cast<double>(count) / static_cast<double>(games) : 0.0;
}

// Gives part as a percentage of whole, or 0 when whole is 0.
double Percent(int64_t part, int64_t whole) {
  return whole != 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

// Both ends are inclusive, so MeterSum(c, 297, 314) adds 18 meters.
int64_t MeterSum(const CellTotals& c, int first, int last) {
  int64_t sum = 0;
  for (int m = first; m <= last; ++m) sum += c.meters[m];
  return sum;
}

// Money returned through win index meters (base + index, index 1-18).
int64_t IndexedMoney(const CellTotals& c, int base) {
  int64_t sum = 0;
  // The prizes come from the cell's first slice. Each index's count is weighted by its prize; for
  // example, 5 hits on an index whose prize is 200 add 1000.
  for (int i = 1; i <= 18; ++i) sum += c.meters[base + i] * c.first.prizes[i];
  return sum;
}

// The stake-pool table reads the pool the cell's first slice selected, and the other table always
// reads pool 0. Meter 78 + 8 x pool + level is shown as a share of the cell's games, so pool 2 at
// level 3 reads meter 97. The pool is printed one-based to match STAKE 1 to STAKE 4.
void PrintLevelShares(const std::vector<CellTotals>& cells, bool stakePool) {
  std::printf("%s level shares (%% of games; meters 78 + 8p + l)\n",
              stakePool ? "Stake pool" : "Pool 0 (STAKE 1)");
  std::printf("  %-8s %4s", "cell", "pool");
  for (int l = 0; l < kLevels; ++l) std::printf("  level %d", l);
  std::printf("\n");
  for (const CellTotals& c : cells) {
    const int pool = stakePool ? c.first.selection : 0;
    std::printf("  %-8s %4d", CellName(c).c_str(), pool + 1);
    for (int l = 0; l < kLevels; ++l) {
      std::printf("  %7.2f", Share(c.meters[78 + 8 * pool + l], c.tally.games));
    }
    std::printf("\n");
  }
}

}  // namespace

void AddSlice(CellTotals& cell, int sliceIndex, const SliceResult& s) {
  // The first slice's whole result is kept, and the report reads the cell's settings (rtp level,
  // prizes, selection) from it.
  if (cell.slices == 0) cell.first = s;
  ++cell.slices;
  const CabinetTally& t = s.tally;
  cell.tally.games += t.games;
  cell.tally.stakes += t.stakes;
  cell.tally.wins += t.wins;
  cell.tally.winSquares += t.winSquares;
  cell.tally.limitWins += t.limitWins;
  cell.tally.limitWinGames += t.limitWinGames;
  // This copy is taken only while the running count is still zero. The cell therefore keeps the
  // value from the first slice that had any unreleased limit wins, or from the latest slice when
  // none has had any so far.
  if (cell.tally.unreleasedLimitWins == 0) cell.tally.firstUnreleasedWin = t.firstUnreleasedWin;
  cell.tally.unreleasedLimitWins += t.unreleasedLimitWins;
  cell.tally.featureLimitWinGames += t.featureLimitWinGames;
  cell.tally.exchangeLimitWinGames += t.exchangeLimitWinGames;
  cell.tally.vovurOdoreWins += t.vovurOdoreWins;
  cell.tally.reportedEnds += t.reportedEnds;
  cell.tally.boardWins += t.boardWins;
  cell.tally.punchPickWins += t.punchPickWins;
  for (int m = 0; m < kMeterCount; ++m) cell.meters[m] += s.meters[m];
  cell.openSeconds += s.openSeconds;
  cell.loopSeconds += s.loopSeconds;
  cell.loopCpuSeconds += s.loopCpuSeconds;
  cell.frames += s.frames;
  cell.fileWrites += s.fileWrites;

  // Without both NVR reads no pool change is known. The slice's tallies and meters are still added
  // above, but none of its checks run and poolChange leaves it out; a single BROKEN line stands in
  // for its checks.
  if (!s.nvrBeforeRead || !s.nvrAfterRead) {
    cell.broken.push_back("slice " + std::to_string(sliceIndex) +
                          ": \"variable\\NVR.dat\" could not be read before or after the games");
    return;
  }
  int64_t change[6];
  for (int p = 0; p < 6; ++p) {
    change[p] = s.nvrAfter.pools[p].value - s.nvrBefore.pools[p].value;
    cell.poolChange[p] += change[p];
  }
  int64_t stakePools = 0;
  // The four stake pools are checked as one sum, not one by one. With f = 740 (level 1), 100 pence
  // staked and 50 pence won, they must rise by 74000 - 50000 = 24000 units.
  for (int p = 0; p < kStakePools; ++p) stakePools += change[p];
  Check(cell, sliceIndex, "stake pools (f x stakes - 1000 x wins)", stakePools,
        StakeFactor(s) * t.stakes - 1000 * t.wins);
  Check(cell, sliceIndex, "JACKPOT (120 x stakes - 1000 x wins at or above PayoutLimit)",
        change[kJackpotPool], kJackpotFactor * t.stakes - 1000 * t.limitWins);
  Check(cell, sliceIndex, "BONUS (250 x stakes - 1000 x Vovur Odore wins)", change[kBonusPool],
        kBonusFactor * t.stakes - 1000 * t.vovurOdoreWins);
  // Any game paid at or above PayoutLimit without a released jackpot breaks the check. The message
  // names the first such payment, taken from this slice's tally.
  if (t.unreleasedLimitWins != 0) {
    char text[200];
    std::snprintf(text, sizeof text, "slice %d: %" PRId64 " games paid at or above PayoutLimit %d "
                  "without a released jackpot (the first paid %d)", sliceIndex, t.unreleasedLimitWins,
                  s.payoutLimit, t.firstUnreleasedWin);
    cell.broken.push_back(text);
  }
  // These compare this slice's own meters and tally, not the cell's running totals.
  Check(cell, sliceIndex, "meter 1 (money in) against the stakes taken", s.meters[1], t.stakes);
  Check(cell, sliceIndex, "meter 2 (money out) against the wins reported", s.meters[2], t.wins);
  Check(cell, sliceIndex, "games reported at their end against the stakes taken", t.reportedEnds,
        t.games);
}

bool PrintReport(const std::vector<CellTotals>& cells, const ReportOptions& o) {
  std::printf("simulate: seed %" PRIu32 ", %" PRId64 " games a cell, %s, %s\n", o.seed,
              o.gamesPerCell, o.realFiles ? "real files (--files)" : "files in memory",
              o.nvrGiven ? "starting NVR given" : "fresh NVR");
  if (!cells.empty()) {
    // The rtp line is read from the first cell's first slice only.
    const SliceResult& s = cells.front().first;
    std::printf("rtp %d: level %d, stake-pool factor f = %" PRId64 ", target %.2f %%\n", s.rtp,
                s.rtpLevel, StakeFactor(s), StakeFactor(s) / 10.0);
  }
  std::printf("\n  %-8s %10s %14s %14s %8s %8s %8s %10s\n", "cell", "games", "stakes (p)",
              "wins (p)", "RTP %", "99% +-", "target", "line hits");
  for (const CellTotals& c : cells) {
    const double n = static_cast<double>(c.tally.games);
    const double mean = n > 0 ? c.tally.wins / n : 0.0;
    // The variance comes from the running sums as E[w²] - mean². It is clamped at 0 so that
    // rounding cannot make sqrt see a negative value.
    const double variance = n > 0 ? std::max(0.0, c.tally.winSquares / n - mean * mean) : 0.0;
    // This is the 99 % half-width in RTP points: 2.576 x the per-game standard deviation /
    // sqrt(n), relative to the stake. For example, n = 10000, a deviation of 100p and a 10p stake
    // give 100 x 2.576 x 100 / (10 x 100) = 25.76.
    const double half = n > 0 ? 100.0 * 2.576 * std::sqrt(variance) / (c.stake * std::sqrt(n)) : 0.0;
    // These are the same 18 index meters that IndexedMoney(c, 296) weighs by prize; here they are
    // counted as hits per game.
    const int64_t hits = MeterSum(c, 297, 314);
    std::printf("  %-8s %10" PRId64 " %14" PRId64 " %14" PRId64 " %8.2f %8.2f %8.2f %9.2f%%\n",
                CellName(c).c_str(), c.tally.games, c.tally.stakes, c.tally.wins,
                Percent(c.tally.wins, c.tally.stakes), half, StakeFactor(c.first) / 10.0,
                Share(hits, c.tally.games));
  }

  std::printf("\nReturn by source (%% of stakes)\n  %-8s %12s %12s %12s\n", "cell",
              "line wins", "nudge wins", "the rest");
  for (const CellTotals& c : cells) {
    const int64_t line = IndexedMoney(c, 296);
    const int64_t nudge = IndexedMoney(c, 272);
    // The rest is the wins that neither the line nor the nudge index money explains.
    std::printf("  %-8s %12.3f %12.3f %12.3f\n", CellName(c).c_str(), Percent(line, c.tally.stakes),
                Percent(nudge, c.tally.stakes), Percent(c.tally.wins - line - nudge, c.tally.stakes));
  }

  // Each game's win counted once: the games of the Vovur Odore, of the punch
  // pick and of the board (whose feature games are told apart by their own
  // meters) by what the game played; the others by the exchange, where every
  // line win goes: its starting prize as the line win, and what the
  // exchange paid less those prizes (gambles lost, prizes exchanged for the
  // board) as the exchange. What none of these explains is the rest.
  std::printf("\nReturn by path, each game's win once (%% of stakes; line wins at their value "
              "as they landed, nudge wins among them), and the games that won (%% of games)\n"
              "  %-8s %10s %10s %10s %10s %10s %10s %10s %10s\n",
              "cell", "line wins", "exchange", "board", "features", "Vovur Od.", "punch pick",
              "the rest", "games won");
  for (const CellTotals& c : cells) {
    const int64_t line = c.meters[kExchangeStartPrizes];
    int64_t cashEnds = 0;
    // Each cash end at rung r is valued with prize r. The exchange column is this money less the
    // starting prizes the exchange received.
    for (int r = 1; r <= 18; ++r) cashEnds += c.meters[kExchangeCashEnds + r] * c.first.prizes[r];
    const int64_t features = MeterSum(c, kFeatureWonBase, kFeatureWonBase + kFeatureRows - 1);
    // The board's column leaves out the feature table's money, which boardWins includes and which
    // gets its own column.
    const int64_t board = c.tally.boardWins - features;
    // These are the wins of games outside the board, the Vovur Odore and the punch pick. The rest
    // column is this less everything the exchange paid out.
    const int64_t others = c.tally.wins - c.tally.boardWins - c.tally.vovurOdoreWins - c.tally.punchPickWins;
    const int64_t stakes = c.tally.stakes;
    // Meter 3 counts the games whose win was not 0.
    std::printf("  %-8s %10.3f %10.3f %10.3f %10.3f %10.3f %10.3f %10.3f %9.2f%%\n", CellName(c).c_str(),
                Percent(line, stakes), Percent(cashEnds - line, stakes), Percent(board, stakes),
                Percent(features, stakes), Percent(c.tally.vovurOdoreWins, stakes),
                Percent(c.tally.punchPickWins, stakes), Percent(others - cashEnds, stakes),
                Share(c.meters[3], c.tally.games));
  }

  std::printf("\n");
  PrintLevelShares(cells, true);
  std::printf("\n");
  PrintLevelShares(cells, false);

  std::printf("\nJackpot, limit wins and predetermination counts (meters)\n");
  std::printf("  %-8s %9s %9s %9s %9s %9s", "cell", "released", "limit", "limit p", "68", "69");
  // Meters 337 to 345 are printed raw under their own numbers.
  for (int m = 337; m <= 345; ++m) std::printf(" %7d", m);
  std::printf("\n");
  for (const CellTotals& c : cells) {
    std::printf("  %-8s %9" PRId64 " %9" PRId64 " %9" PRId64 " %9" PRId64 " %9" PRId64,
                CellName(c).c_str(), c.meters[254], c.meters[258], c.tally.limitWins, c.meters[68],
                c.meters[69]);
    for (int m = 337; m <= 345; ++m) std::printf(" %7" PRId64, c.meters[m]);
    std::printf("\n");
  }

  std::printf("\nPool changes (units; summed over the slices)\n  %-8s", "cell");
  for (const char* name : {"STAKE 1", "STAKE 2", "STAKE 3", "STAKE 4", "BONUS", "JACKPOT"})
    std::printf(" %15s", name);
  std::printf("\n");
  for (const CellTotals& c : cells) {
    std::printf("  %-8s", CellName(c).c_str());
    // This sums only the slices whose NVR could be read both times.
    for (int64_t v : c.poolChange) std::printf(" %15" PRId64, v);
    std::printf("\n");
  }

  // allHeld turns false as soon as any cell has a broken entry. The notes printed after it only
  // inform and do not change the result.
  bool allHeld = true;
  std::printf("\nChecks (stake pools, JACKPOT, BONUS, limit wins, meters 1 and 2)\n");
  for (const CellTotals& c : cells) {
    if (c.broken.empty()) {
      std::printf("  %-8s all hold over %d slice(s)\n", CellName(c).c_str(), c.slices);
      continue;
    }
    allHeld = false;
    for (const std::string& b : c.broken) std::printf("  %-8s BROKEN %s\n", CellName(c).c_str(), b.c_str());
  }
  for (const CellTotals& c : cells) {
    if (c.tally.featureLimitWinGames == 0) continue;
    std::printf("  %-8s note: %" PRId64 " games with the board or the punch pick paid at or above "
                "PayoutLimit (their own budgets and caps apply)\n",
                CellName(c).c_str(), c.tally.featureLimitWinGames);
  }
  for (const CellTotals& c : cells) {
    if (c.tally.exchangeLimitWinGames == 0) continue;
    std::printf("  %-8s note: %" PRId64 " games with the exchange's gamble paid at or above PayoutLimit "
                "(a call that cannot lose stands after the steering's last draw)\n",
                CellName(c).c_str(), c.tally.exchangeLimitWinGames);
  }

  // Timing lines: these alone differ between two runs with the same seed.
  // Games per processor-second count the processor time of the slices'
  // processes in the game loop; per wall-second, the loop's elapsed time,
  // which also falls when the machine is busy.
  std::printf("\n");
  // These totals across all cells feed the speed all line. Each rate is guarded so that a zero
  // time or zero games prints 0.
  int64_t games = 0, frames = 0, writes = 0;
  double loop = 0, cpu = 0, open = 0;
  for (const CellTotals& c : cells) {
    games += c.tally.games;
    frames += c.frames;
    writes += c.fileWrites;
    loop += c.loopSeconds;
    cpu += c.loopCpuSeconds;
    open += c.openSeconds;
    std::printf("speed %-8s %10.0f games per processor-second (%.2f s), %.0f per wall-second "
                "(%.2f s) in the game loop; game open %.2f s\n",
                CellName(c).c_str(), c.loopCpuSeconds > 0 ? c.tally.games / c.loopCpuSeconds : 0.0,
                c.loopCpuSeconds, c.loopSeconds > 0 ? c.tally.games / c.loopSeconds : 0.0,
                c.loopSeconds, c.openSeconds);
  }
  std::printf("speed all      %10.0f games per processor-second, %.0f per wall-second in the game "
              "loop, %.1f frames a game, %s; %.1f s wall with %d job(s)\n",
              cpu > 0 ? games / cpu : 0.0, loop > 0 ? games / loop : 0.0,
              games > 0 ? double(frames) / games : 0.0,
              o.realFiles ? "real files" : (std::to_string(games > 0 ? double(writes) / games : 0.0) +
                                             " file writes a game, in memory").c_str(),
              o.wallSeconds, o.jobs);
  (void)open;
  // The exit result depends only on the checks; the timing lines never affect it.
  std::printf("%s\n", allHeld ? "result: every check holds" : "result: CHECKS BROKEN");
  return allHeld;
}
