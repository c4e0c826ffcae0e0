#pragma once
// The Vovur Odore's boxing ring and its move rules, shared by the game, the
// move-record generator and the data generator's ring pictures.
#include <cstdint>

namespace PrizeFightRings {

constexpr int kRings = 4;
constexpr int kMaxSquares = 24;
constexpr int kClimb = -1;
constexpr int kKnockDown = -3;
constexpr int kCentreRing = 3;

// Each ring as its square count followed by its values (pence at the 100p
// scale; -1 climbs to the next ring inwards, -3 knocks the fighter down).
constexpr int32_t kRing0[] = {24,  100, 800, -1, 500, 200, 200, 100, -3,  500, 600, 200, 400,
                              -3,  200, 500, -1, 1000, 100, 300, 200, 600, 500, -3,  300};
constexpr int32_t kRing1[] = {22,  400, 500, -1,   1200, 2000, 500, -3, 2200, 1000, 1200, -1,
                              800, 500, 1000, 1500, 2000, 1400, -3, 700, -3,   800,  600};
constexpr int32_t kRing2[] = {18,   -1,   500,  1000, 500, 2500, 5000, -3,   3000, 2000,
                              3000, 1500, 1000, 500,  1500, 2000, 3000, -3, 1500};
constexpr int32_t kRing3[] = {1, 50000};
constexpr const int32_t* kRingTable[kRings] = {kRing0, kRing1, kRing2, kRing3};

constexpr int RingSize(int ring) { return ring >= 0 && ring < kRings ? kRingTable[ring][0] : 1; }
// The value of a square; the square wraps round its ring.
constexpr int32_t SquareValue(int ring, int square) {
  if (ring < 0 || ring >= kRings) return 0;
  const int n = RingSize(ring);
  return kRingTable[ring][1 + ((square % n) + n) % n];
}
constexpr bool IsPaying(int32_t value) { return value > 0; }
// The square a die of d moves the fighter to on his ring.
constexpr int WalkTo(int ring, int square, int die) { return (square + die) % RingSize(ring); }

// The move records: per record 22 int32, {total at the 100p scale, number of
// moves, die (or square reached) of moves 1..20, 0 past the last move}.
constexpr int kRecordInts = 22;
constexpr int kMaxMoves = 20;
constexpr int kPlayableMoves = 19;  // records of 20 moves exist but are not played
constexpr int kWinRows = 36;
constexpr int32_t kStartPayment = 100;  // the start square, paid first

// The win of each row (pence, at the 100p scale) and its number of records.
constexpr int32_t kRowWins[kWinRows] = {50000, 25000, 20000, 15000, 12500, 10000, 9000, 8000, 7500,
                                        7200,  7000,  6800,  6600,  6500,  6200,  6000, 5500, 5300,
                                        5000,  4700,  4500,  4000,  3800,  3400,  3100, 2700, 2500,
                                        2200,  2000,  1800,  1600,  1400,  1200,  1000, 800,  600};
constexpr int32_t kRowRecords[kWinRows] = {81,  122, 162, 203, 245, 264, 267, 275, 280, 282, 295, 310,
                                           299, 305, 305, 309, 310, 313, 295, 290, 278, 243, 227, 217,
                                           209, 172, 156, 158, 142, 145, 126, 105, 92,  86,  64,  62};

// The outcome of replaying a record by the ring's rules from outer square 0.
struct Replay {
  int32_t total = 0;      // what it pays at the 100p scale
  bool wellFormed = false;  // every climb lands on a paying square, positions agree
  bool endsDown = false;  // the last move lands on a knock-down
  bool reachesCentre = false;
  bool climbsFromRing2Start = false;  // climbs from ring 2 square 0 (into the centre)
};

inline Replay ReplayRecord(const int32_t* moves, const int32_t* positions) {
  Replay r;
  const int count = moves[1];
  if (moves[0] != positions[0] || count != positions[1] || count < 1 || count > kMaxMoves) return r;
  int ring = 0, square = 0;
  int32_t total = kStartPayment;
  bool ok = true;
  for (int m = 0; m < count && ok; ++m) {
    const int die = moves[2 + m];
    if (die < 1 || die > 6 || ring == kCentreRing) {
      ok = false;
      break;
    }
    square = WalkTo(ring, square, die);
    const int32_t v = SquareValue(ring, square);
    if (v == kClimb) {
      if (ring == 2 && square == 0) r.climbsFromRing2Start = true;
      ++ring;
      square = positions[2 + m];
      if (square < 0 || square >= RingSize(ring) || !IsPaying(SquareValue(ring, square))) ok = false;
      if (ring == kCentreRing) r.reachesCentre = true;
      total += ok ? SquareValue(ring, square) : 0;
    } else {
      if (positions[2 + m] != square) ok = false;
      if (IsPaying(v)) total += v;
      if (m == count - 1) r.endsDown = v == kKnockDown;
    }
  }
  for (int m = count; m < kMaxMoves; ++m) {
    if (moves[2 + m] != 0 || positions[2 + m] != 0) ok = false;
  }
  r.total = total;
  r.wellFormed = ok;
  return r;
}

}  // namespace PrizeFightRings
