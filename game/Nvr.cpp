#include "game/Nvr.h"

#include <bit>
#include <cstring>

#include "engine/Files.h"

// The block is stored as it lies in memory: little-endian.
static_assert(std::endian::native == std::endian::little);

NvrBlock Nvr = {};

namespace {

PersistentBlock* g_block = nullptr;
bool g_dirty = false;
int g_loadResult = -1;

void NvrDefaults(void* block, int length) { std::memset(block, 0, static_cast<size_t>(length)); }

}  // namespace

void OpenNvr() {
  // A second open (a restarted game open) replaces the first.
  delete g_block;
  g_block = new PersistentBlock("variable\\NVR.dat", &Nvr, kNvrLength, NvrDefaults);
  g_loadResult = g_block->LastLoadResult();
}

void MarkNvrDirty() { g_dirty = true; }

void SaveNvr() {
  if (!g_dirty || !g_block) return;
  g_dirty = false;
  // A failed write (already in the game log) is tried again at the next save.
  if (!g_block->Save()) g_dirty = true;
}

void CloseNvr() {
  SaveNvr();
  delete g_block;
  g_block = nullptr;
}

void* GetNvrRecord(int which) {
  if (which == 0) return Nvr.pools;
  if (which == 1) return &Nvr.jackpot;
  return nullptr;
}

int NvrLoadResult() { return g_loadResult; }

bool IsNvrDirty() { return g_dirty; }
