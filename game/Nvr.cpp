// The non-volatile block of the pools and the jackpot control: kept in
// memory, saved durably to "variable\\NVR.dat" when it has changed.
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

// What no other module reads. A reset assigns a fresh one, so it is
// complete by construction.
struct NvrState {
  bool dirty = false;
  int loadResult = -1;  // -1 before OpenNvr
};
NvrState state;
// Opened at game open and closed at close: a reset keeps it.
PersistentBlock* g_block = nullptr;

void NvrDefaults(void* block, int length) { std::memset(block, 0, static_cast<size_t>(length)); }

}  // namespace

void OpenNvr() {
  // A second open (a restarted game open) replaces the first.
  delete g_block;
  g_block = new PersistentBlock(kNvrFile, &Nvr, kNvrLength, NvrDefaults);
  state.loadResult = g_block->LastLoadResult();
  // A block that could not be created or written with its defaults is not
  // on the disk: the game must not play on as if it were.
  if (g_block->SaveFailing()) NoteRecordSave(kNvrFile, false, g_block->LastSaveError());
}

void MarkNvrDirty() { state.dirty = true; }

void SaveNvr() {
  if (!state.dirty || !g_block) return;
  state.dirty = false;
  // A failed write is tried again at the next save; meanwhile no stake is
  // taken (the records module tells the operator).
  const bool saved = g_block->Save();
  if (!saved) state.dirty = true;
  NoteRecordSave(kNvrFile, saved, saved ? 0 : g_block->LastSaveError());
}

void RetryNvrSave() {
  if (!g_block || !RecordSaveFailing(kNvrFile)) return;
  state.dirty = true;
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

int NvrLoadResult() { return state.loadResult; }

bool IsNvrDirty() { return state.dirty; }

void ResetNvrForTest() {
  state = {};
  Nvr = {};
}
