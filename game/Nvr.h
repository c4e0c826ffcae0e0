#pragma once
// The non-volatile block: game state that must survive a power cut between
// games, kept in "variable\\NVR.dat" as a persistent block (two checked copies).
#include <cstddef>
#include <cstdint>

// The natural layout is the file layout (checked below); no packing needed.
struct PoolRecord {
  int64_t value;     // thousandths of a penny
  int16_t level;     // 0-6
  uint8_t reserved[6];
};

struct JackpotRecord {
  int32_t GamesInLimbo;
  uint8_t released;
  uint8_t reserved;
  int16_t spreadStake;
  int32_t transferPerGame[4];  // stake pools 0-3
  int16_t gamesLeft[4];        // stake pools 0-3
};

struct NvrBlock {
  int16_t gsln;  // games since the last nudge award
  uint8_t reserved[6];
  PoolRecord pools[6];  // STAKE 1-4, BONUS, JACKPOT
  JackpotRecord jackpot;
};

static_assert(sizeof(PoolRecord) == 16);
static_assert(sizeof(JackpotRecord) == 32);
static_assert(sizeof(NvrBlock) == 136);
static_assert(offsetof(NvrBlock, pools) == 8 && offsetof(NvrBlock, jackpot) == 104);
static_assert(offsetof(PoolRecord, level) == 8);
static_assert(offsetof(JackpotRecord, released) == 4 && offsetof(JackpotRecord, spreadStake) == 6 &&
              offsetof(JackpotRecord, transferPerGame) == 8 && offsetof(JackpotRecord, gamesLeft) == 24);

constexpr int kNvrLength = 136;

// The block in memory; the pools point into it from start-up.
extern NvrBlock Nvr;

void OpenNvr();
void MarkNvrDirty();
void SaveNvr();
void CloseNvr();
// While the block's last save failed: tries to save it again.
void RetryNvrSave();
// 0: the pool records (PoolRecord[6]); 1: the jackpot record; else null.
void* GetNvrRecord(int which);
// Result of the last load (PersistentBlock::Load), -1 before OpenNvr.
int NvrLoadResult();
bool IsNvrDirty();
// The block in memory cleared, nothing waiting to be saved, no load yet; an
// open block file stays open. For tests.
void ResetNvrForTest();
