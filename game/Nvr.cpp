#include "game/Nvr.h"

#include <bit>
#include <cstring>

#include "engine/Files.h"
#include "engine/RecordSaves.h"

// The block is stored as it lies in memory: little-endian.
static_assert(std::endian::native == std::endian::little);

NvrBlock Nvr = {};

namespace {

constexpr const char* kNvrFile = "variable\\NVR.dat";

PersistentBlock* g_block = nullptr;
bool g_dirty = false;
int g_loadResult = -1;

void NvrDefaults(void* block, int length) { std::memset(block, 0, static_cast<size_t>(length)); }

}  // namespace

void OpenNvr() {
  // A second open (a restarted game open) replaces the first.
  delete g_block;
  g_block = new PersistentBlock(kNvrFile, &Nvr, kNvrLength, NvrDefaults);
  g_loadResult = g_block->LastLoadResult();
  // A block that could not be created or written with its defaults is not
  // on the disk: the game must not play on as if it were.
  if (g_block->SaveFailing()) NoteRecordSave(kNvrFile, false, g_block->LastSaveError());
}

void MarkNvrDirty() { g_dirty = true; }

void SaveNvr() {
  if (!g_dirty || !g_block) return;
  g_dirty = false;
  // A failed write is tried again at the next save; meanwhile no stake is
  // taken (the records module tells the operator).
  const bool saved = g_block->Save();
  if (!saved) g_dirty = true;
  NoteRecordSave(kNvrFile, saved, saved ? 0 : g_block->LastSaveError());
}

void RetryNvrSave() {
  if (!g_block || !RecordSaveFailing(kNvrFile)) return;
  g_dirty = true;
  SaveNvr();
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
