// The Vovur Odore's generated move records: every one replays to its total by
// the ring's rules, the counts, move counts and last landings, the two records
// the game's description shows, and the generator writes the same bytes twice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "features/PrizeFightMoves.h"
#include "features/PrizeFightRings.h"
#include "support/TempFolder.h"

namespace {

using namespace PrizeFightRings;
using PrizeFightMoves::kMoves;
using PrizeFightMoves::kPositions;
using PrizeFightMoves::kRowFirst;

// Joins a record's move ints and position ints into one vector of 2 × kRecordInts, so whole
// records can be compared as set keys.
std::vector<int32_t> Record(int index) {
  std::vector<int32_t> r(kMoves[index], kMoves[index] + kRecordInts);
  r.insert(r.end(), kPositions[index], kPositions[index] + kRecordInts);
  return r;
}

// kRowFirst must be the running sum of kRowRecords, so each row starts where the rows before it
// end; all rows together hold 7694 records.
TEST(PrizeFightMoves, RowsHoldTheirCountsInOrder) {
  int total = 0;
  for (int row = 0; row < kWinRows; ++row) {
    EXPECT_EQ(kRowFirst[row], total) << row;
    total += kRowRecords[row];
  }
  EXPECT_EQ(total, PrizeFightMoves::kRecordCount);
  EXPECT_EQ(total, 7694);
}

TEST(PrizeFightMoves, EveryRecordReplaysToItsRowsWin) {
  int twenty = 0, rowsOneToThirty = 0;
  for (int row = 0; row < kWinRows; ++row) {
    for (int i = 0; i < kRowRecords[row]; ++i) {
      const int index = kRowFirst[row] + i;
      // Int 0 of a record holds its total and int 1 its move count; the dice or squares follow
      // from int 2.
      const Replay r = ReplayRecord(kMoves[index], kPositions[index]);
      SCOPED_TRACE(testing::Message() << "row " << row << " record " << i);
      ASSERT_TRUE(r.wellFormed);
      EXPECT_EQ(r.total, kMoves[index][0]);
      const int moves = kMoves[index][1];
      EXPECT_GE(moves, 3);
      EXPECT_LE(moves, kMaxMoves);
      if (row == 0) {
        // The centre, reached from ring 2 square 0 on the last move.
        EXPECT_TRUE(r.reachesCentre);
        EXPECT_TRUE(r.climbsFromRing2Start);
        EXPECT_GT(r.total, 50000);
        EXPECT_LT(moves, kMaxMoves);
        // 2 + moves − 1 is the last position, so the final move must land on square 0.
        EXPECT_EQ(kPositions[index][2 + moves - 1], 0);
      } else {
        EXPECT_EQ(r.total, kRowWins[row]);
        EXPECT_TRUE(r.endsDown);
        EXPECT_FALSE(r.reachesCentre);
        EXPECT_FALSE(r.climbsFromRing2Start);
      }
      if (row >= 1 && row <= 30) ++rowsOneToThirty;
      // A record with the full kMaxMoves may appear only in rows 1 to 30.
      if (moves == kMaxMoves) {
        EXPECT_TRUE(row >= 1 && row <= 30);
        ++twenty;
      }
    }
  }
  // About one in a hundred, so the draw's redraw really happens.
  EXPECT_GT(twenty, rowsOneToThirty / 200);
  // Bounds the full-length records to between 1/200 and 1/50 of the records in rows 1 to 30.
  EXPECT_LT(twenty, rowsOneToThirty / 50);
}

TEST(PrizeFightMoves, RecordsAreDistinctWhereTheRowAllows) {
  for (int row = 0; row < kWinRows; ++row) {
    std::set<std::vector<int32_t>> seen;
    // The set drops equal records, so its size is the number of distinct sequences in the row.
    for (int i = 0; i < kRowRecords[row]; ++i) seen.insert(Record(kRowFirst[row] + i));
    // Row 35 has only 61 sequences for its 62 records.
    EXPECT_EQ(static_cast<int>(seen.size()), row == 35 ? 61 : kRowRecords[row]) << row;
  }
}

TEST(PrizeFightMoves, TheTwoExamplesAreRecordZeroOfTheirRows) {
  // Traced for row 35: the total is 600 over 3 moves, and dice 6, 5 and 1 step the positions
  // 0→6→11→12.
  const std::vector<int32_t> dice35 = {600, 3, 6, 5, 1};
  const std::vector<int32_t> squares35 = {600, 3, 6, 11, 12};
  const std::vector<int32_t> dice20 = {4500, 10, 6, 1, 2, 5, 6, 4, 6, 5, 4, 2};
  const std::vector<int32_t> squares20 = {4500, 10, 6, 7, 9, 14, 20, 0, 6, 11, 4, 6};
  const struct {
    int row;
    const std::vector<int32_t>& dice;
    const std::vector<int32_t>& squares;
  } cases[] = {{35, dice35, squares35}, {20, dice20, squares20}};
  for (const auto& c : cases) {
    const int index = kRowFirst[c.row];
    for (int i = 0; i < kRecordInts; ++i) {
      const size_t k = static_cast<size_t>(i);
      // Ints beyond the listed values must be zero.
      EXPECT_EQ(kMoves[index][i], k < c.dice.size() ? c.dice[k] : 0) << c.row << " move int " << i;
      EXPECT_EQ(kPositions[index][i], k < c.squares.size() ? c.squares[k] : 0) << c.row << " position int " << i;
    }
  }
}

TEST(PrizeFightMoves, ReplayRefusesBrokenRecords) {
  // A climb onto a knock-down, and a die past the last move.
  int32_t moves[kRecordInts] = {600, 3, 6, 5, 1};
  int32_t positions[kRecordInts] = {600, 3, 6, 11, 12};
  EXPECT_TRUE(ReplayRecord(moves, positions).wellFormed);
  // A die at int 5 follows the third and last move, so the record is refused; the next line
  // restores it.
  moves[5] = 4;
  EXPECT_FALSE(ReplayRecord(moves, positions).wellFormed);
  moves[5] = 0;
  int32_t climbMoves[kRecordInts] = {0, 2, 2, 4};
  int32_t climbPositions[kRecordInts] = {0, 2, 6, 10};  // ring 1 square 6 knocks down
  EXPECT_FALSE(ReplayRecord(climbMoves, climbPositions).wellFormed);
}

std::string ReadAll(const std::string& path) {
  // The file is read whole in binary mode, so the bytes compare exactly.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// movegen runs twice into separate files; both must have the same bytes as each other and as the
// generated PrizeFightMoves.cpp in the build folder.
TEST(PrizeFightMoves, TheGeneratorWritesTheSameBytesEachRun) {
  TempFolder folder;
  const std::string tool = std::string(KH_BINARY_DIR) + "/movegen";
  const std::string a = folder.File("a.cpp"), b = folder.File("b.cpp");
  // A zero status from std::system means the tool ran and succeeded.
  ASSERT_EQ(std::system((tool + " " + a).c_str()), 0);
  ASSERT_EQ(std::system((tool + " " + b).c_str()), 0);
  const std::string first = ReadAll(a);
  EXPECT_GT(first.size(), 100000u);
  EXPECT_EQ(first, ReadAll(b));
  EXPECT_EQ(first, ReadAll(std::string(KH_BINARY_DIR) + "/generated/PrizeFightMoves.cpp"));
}

}  // namespace
