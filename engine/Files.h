#pragma once
// File plumbing: the asset path rule, the read-only open, folder creation and
// the persistent block (a block of memory kept in a file as two checked copies).
#include <cstddef>
#include <cstdint>

constexpr int kMaxPath = 260;

void ResolvePath(const char* source, char* destination /* kMaxPath */);
void NormalisePath(char* path /* kMaxPath */);
void MakePath(const char* path);

// An open file for reading.
struct FileHandle {
  int fd = -1;
  bool IsOpen() const { return fd >= 0; }
  // Reads up to size bytes; returns the count read (0 at the end or on error).
  size_t Read(void* buffer, size_t size);
  // Size of the whole file in bytes, or -1.
  long long Size() const;
  bool Close();
};

// Opens a game path for reading; waits out a lock held by another process
// (bounded: at most 50 tries, 100 ms apart).
bool OpenFileRetry(const char* path, FileHandle* handle);

class PersistentBlock {
 public:
  using DefaultsFn = void (*)(void* block, int length);

  PersistentBlock(const char* name, void* block, int length, DefaultsFn defaults);
  ~PersistentBlock();
  PersistentBlock(const PersistentBlock&) = delete;
  PersistentBlock& operator=(const PersistentBlock&) = delete;

  int Load();
  // Writes both copies durably; false (and a game-log line) on failure.
  bool Save();
  uint8_t Checksum() const;
  void Clear();
  const char* FileName() const { return fileName; }
  int LastLoadResult() const { return lastLoadResult; }

  DefaultsFn defaults = nullptr;
  void* block = nullptr;
  int length = 0;
  char* fileName = nullptr;
  int lastLoadResult = -1;
};
