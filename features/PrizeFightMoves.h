#pragma once
// The Vovur Odore's move and position records, generated at build time; each
// row's records pay exactly its win when played by the ring's rules.
#include <cstdint>

#include "features/PrizeFightRings.h"

namespace PrizeFightMoves {
constexpr int kRecordCount = 7694;
// The index of each win row's first record; the row's count is kRowRecords.
extern const int32_t kRowFirst[PrizeFightRings::kWinRows];
extern const int32_t kMoves[kRecordCount][PrizeFightRings::kRecordInts];
extern const int32_t kPositions[kRecordCount][PrizeFightRings::kRecordInts];
}  // namespace PrizeFightMoves
