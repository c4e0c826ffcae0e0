// Writes the Vovur Odore's move and position records as a C++ source: for each
// win row, records that pay exactly its win when played by the ring's rules.
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "features/PrizeFightRings.h"

using namespace PrizeFightRings;
using Count = unsigned __int128;

namespace {
// --- Generator state ------------------------------------------------------------
constexpr int kUnit = 100;         // every square pays a multiple of 100
constexpr int kMaxUnits = 250;     // the largest win below the centre's (25000)
constexpr int kWalkRings = 3;      // rows 1-35 never leave the three outer rings
constexpr int kTwentyMoveSlot = 57;  // records i % 100 == 57 of rows 1-30 have 20 moves
// F[k][r][s][a]: ways to finish from ring r square s with a units still to pay
// in exactly k more moves, the last landing on a knock-down.
std::vector<Count> F;
// G[k][r][s]: ways to reach the centre from ring 2 square 0 on exactly the k-th move.
std::vector<Count> G;
uint64_t rngState = 0;

size_t FIndex(int k, int r, int s, int a) {
  return ((static_cast<size_t>(k) * kWalkRings + r) * kMaxSquares + s) * (kMaxUnits + 1) + a;
}
size_t GIndex(int k, int r, int s) { return (static_cast<size_t>(k) * kWalkRings + r) * kMaxSquares + s; }

uint64_t Next64() {
  uint64_t z = (rngState += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
Count Below(Count n) {
  const Count r = (static_cast<Count>(Next64()) << 64) | Next64();
  return n == 0 ? 0 : r % n;
}

int Units(int32_t v) { return v / kUnit; }

// One branch of a move: the die, the square recorded, and the state after it.
struct Branch {
  int die, position, ring, square, units;
  bool terminal;
};

// Every branch from a state, in a fixed order; row0 selects the centre rules.
std::vector<Branch> Branches(int r, int s, int a, int k, bool row0) {
  std::vector<Branch> out;
  for (int d = 1; d <= 6; ++d) {
    const int t = WalkTo(r, s, d);
    const int32_t v = SquareValue(r, t);
    if (v == kKnockDown) {
      if (k == 1) {
        if (!row0 && a == 0) out.push_back({d, t, r, t, 0, true});
      } else {
        out.push_back({d, t, r, t, a, false});
      }
    } else if (v == kClimb) {
      if (r == 2) {
        if (row0 && k == 1) out.push_back({d, 0, kCentreRing, 0, 0, true});
      } else if (k > 1) {
        for (int q = 0; q < RingSize(r + 1); ++q) {
          const int32_t w = SquareValue(r + 1, q);
          if (!IsPaying(w)) continue;
          if (row0) {
            out.push_back({d, q, r + 1, q, 0, false});
          } else if (Units(w) <= a) {
            out.push_back({d, q, r + 1, q, a - Units(w), false});
          }
        }
      }
    } else if (k > 1) {
      if (row0) {
        out.push_back({d, t, r, t, 0, false});
      } else if (Units(v) <= a) {
        out.push_back({d, t, r, t, a - Units(v), false});
      }
    }
  }
  return out;
}

Count Ways(const Branch& b, int k, bool row0) {
  if (b.terminal) return 1;
  return row0 ? G[GIndex(k - 1, b.ring, b.square)] : F[FIndex(k - 1, b.ring, b.square, b.units)];
}

void Tabulate() {
  F.assign(FIndex(kMaxMoves + 1, 0, 0, 0), 0);
  G.assign(GIndex(kMaxMoves + 1, 0, 0), 0);
  for (int k = 1; k <= kMaxMoves; ++k) {
    for (int r = 0; r < kWalkRings; ++r) {
      for (int s = 0; s < RingSize(r); ++s) {
        for (int a = 0; a <= kMaxUnits; ++a) {
          Count n = 0;
          for (const Branch& b : Branches(r, s, a, k, false)) n += Ways(b, k, false);
          F[FIndex(k, r, s, a)] = n;
        }
        Count n = 0;
        for (const Branch& b : Branches(r, s, 0, k, true)) n += Ways(b, k, true);
        G[GIndex(k, r, s)] = n;
      }
    }
  }
}

Count Total(int k, int a, bool row0) { return row0 ? G[GIndex(k, 0, 0)] : F[FIndex(k, 0, 0, a)]; }

using Record = std::vector<int32_t>;  // moves (22) then positions (22)

// The rank-th sequence of k moves from outer square 0, in branch order.
Record Unrank(int k, int a, bool row0, Count rank) {
  Record rec(2 * kRecordInts, 0);
  rec[1] = rec[kRecordInts + 1] = k;
  int r = 0, s = 0;
  int32_t total = kStartPayment;
  for (int m = 0; m < k; ++m) {
    const int left = k - m;
    for (const Branch& b : Branches(r, s, a, left, row0)) {
      const Count w = Ways(b, left, row0);
      if (rank >= w) {
        rank -= w;
        continue;
      }
      rec[2 + m] = b.die;
      rec[kRecordInts + 2 + m] = b.position;
      total += SquareValue(b.ring, b.square) > 0 ? SquareValue(b.ring, b.square) : 0;
      r = b.ring;
      s = b.square;
      a = b.units;
      break;
    }
  }
  // Knock-downs pay nothing; a climb's new square and every paying square pay.
  rec[0] = rec[kRecordInts] = total;
  return rec;
}

Record FromExample(int32_t total, const std::vector<int32_t>& dice, const std::vector<int32_t>& squares) {
  Record rec(2 * kRecordInts, 0);
  rec[0] = rec[kRecordInts] = total;
  rec[1] = rec[kRecordInts + 1] = static_cast<int32_t>(dice.size());
  for (size_t i = 0; i < dice.size(); ++i) {
    rec[2 + i] = dice[i];
    rec[kRecordInts + 2 + i] = squares[i];
  }
  return rec;
}

std::vector<Record> MakeRow(int row) {
  rngState = 0x5AFF0000ull + static_cast<uint64_t>(row) * 7919;
  const bool row0 = row == 0;
  const int a = row0 ? 0 : Units(kRowWins[row]) - 1;
  const int n = kRowRecords[row];
  std::vector<Record> out;
  std::set<Record> seen;
  if (row == 35) out.push_back(FromExample(600, {6, 5, 1}, {6, 11, 12}));
  if (row == 20)
    out.push_back(FromExample(4500, {6, 1, 2, 5, 6, 4, 6, 5, 4, 2}, {6, 7, 9, 14, 20, 0, 6, 11, 4, 6}));
  for (const Record& r : out) seen.insert(r);

  std::vector<int> lengths;
  Count all = 0;
  for (int k = 3; k <= kPlayableMoves; ++k) {
    if (Total(k, a, row0) > 0) lengths.push_back(k);
    all += Total(k, a, row0);
  }
  if (all <= static_cast<Count>(n)) {
    // Too few sequences for distinct records: every one, then repeats.
    std::vector<Record> every;
    for (int k : lengths)
      for (Count i = 0; i < Total(k, a, row0); ++i) every.push_back(Unrank(k, a, row0, i));
    for (size_t i = 0; static_cast<int>(out.size()) < n; ++i) {
      const Record& r = every[(i + Next64() % every.size()) % every.size()];
      if (seen.insert(r).second || seen.size() >= every.size()) out.push_back(r);
    }
    return out;
  }
  while (static_cast<int>(out.size()) < n) {
    const int i = static_cast<int>(out.size());
    const bool twenty = row >= 1 && row <= 30 && i % 100 == kTwentyMoveSlot && Total(kMaxMoves, a, row0) > 0;
    Record rec;
    for (int tries = 0; tries < 10000; ++tries) {
      const int k = twenty ? kMaxMoves : lengths[Next64() % lengths.size()];
      rec = Unrank(k, a, row0, Below(Total(k, a, row0)));
      if (!seen.count(rec)) break;
    }
    seen.insert(rec);
    out.push_back(rec);
  }
  return out;
}

void WriteArray(FILE* f, const char* name, const std::vector<Record>& all, int half) {
  std::fprintf(f, "const int32_t %s[%zu][%d] = {\n", name, all.size(), kRecordInts);
  for (const Record& r : all) {
    std::fputs("    {", f);
    for (int i = 0; i < kRecordInts; ++i) std::fprintf(f, i ? ",%d" : "%d", r[half * kRecordInts + i]);
    std::fputs("},\n", f);
  }
  std::fputs("};\n", f);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: movegen OUTPUT.cpp\n");
    return 2;
  }
  Tabulate();
  std::vector<Record> all;
  std::vector<int> first;
  for (int row = 0; row < kWinRows; ++row) {
    first.push_back(static_cast<int>(all.size()));
    for (Record& r : MakeRow(row)) all.push_back(std::move(r));
  }
  const std::string path = argv[1];
  const std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "w");
  if (f == nullptr) {
    std::perror(temp.c_str());
    return 1;
  }
  std::fputs("// Generated by movegen: the Vovur Odore's move and position records.\n", f);
  std::fputs("// Do not edit; the build writes it again.\n", f);
  std::fputs("#include \"features/PrizeFightMoves.h\"\n\nnamespace PrizeFightMoves {\n", f);
  std::fprintf(f, "const int32_t kRowFirst[%d] = {", kWinRows);
  for (int row = 0; row < kWinRows; ++row) std::fprintf(f, row ? ",%d" : "%d", first[row]);
  std::fputs("};\n", f);
  WriteArray(f, "kMoves", all, 0);
  WriteArray(f, "kPositions", all, 1);
  std::fputs("}  // namespace PrizeFightMoves\n", f);
  const bool ok = std::fclose(f) == 0;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::perror(path.c_str());
    return 1;
  }
  return 0;
}
