#pragma once
// File plumbing: the asset path rule, the read-only open, folder creation and
// the persistent block (a block of memory kept in a file as two checked copies).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/HostPath.h"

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
// Opens only a regular file (never waiting on a FIFO); anything else is
// refused with a game-log line.
bool OpenFileRetry(const char* path, FileHandle* handle);

// Bounds of the files read whole, by kind: far above any good file, far
// below what an endless device would fill memory with.
constexpr size_t kOwnFileLimit = size_t{1} << 20;    // meter bank, persistent blocks
constexpr size_t kTextFileLimit = size_t{4} << 20;   // System\*.h constants, font descriptions
constexpr size_t kFontFileLimit = size_t{16} << 20;  // bitmap fonts
constexpr size_t kImageFileLimit = size_t{256} << 20; // pictures, texture packages

// Reads a whole host file. What is not a regular file, or is larger than
// maxBytes, is refused with one game-log line; the caller then goes on as for
// a missing file (false either way).
bool ReadDataFile(const std::string& hostPath, std::string& out, size_t maxBytes);
// The same for the game's own files, through the file layer; *refused tells
// a refusal from a file that is not there or cannot be read.
bool ReadOwnFile(const char* gamePath, std::string& out, size_t maxBytes, bool* refused);
// The one game-log line of a refused read.
void LogReadRefusal(platform::ReadRefusal why, size_t maxBytes, const char* hostPath);
// For files read as a stream (sounds, clips): true, with the refusal's
// game-log line, when something other than a regular file is there (opening
// a FIFO waits for a writer, a device may never end). A missing file is not
// refused: the caller's open fails as usual.
bool RefuseIfNotRegular(const std::string& hostPath);

// A data file the game plays on without (a sound, a clip, a loading
// picture): when it is not there (or cannot be read), one line on standard
// error names it, once per file in a run. A file that is there but failed to
// load for another reason is left to the caller's trace line.
void SayIfOptionalFileMissing(const char* gamePath);
// A data file the game cannot be played without: true when it is there and
// readable; otherwise one line on standard error and in the game log names
// it and the reason, and false.
bool RequireDataFile(const char* gamePath);
// One line on standard error and in the game log: a required data file is
// there but could not be used (what says how).
void SayRequiredFileUnusable(const char* gamePath, const char* what);
// A name that one data file gives for another (a font's picture): false, with
// one game-log line, when it holds a ".." component or starts with a
// separator, so that it would reach outside the game folder.
bool NamedFileStaysInside(const char* name, const char* namedBy);
// Forgets which optional files were reported; for tests.
void ResetMissingFileReportsForTest();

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
  // True while the last save (or the creation of the file) failed; the errno
  // of that failure.
  bool SaveFailing() const { return saveFailing; }
  int LastSaveError() const { return lastSaveError; }

  DefaultsFn defaults = nullptr;
  void* block = nullptr;
  int length = 0;
  char* fileName = nullptr;
  int lastLoadResult = -1;
  bool saveFailing = false;
  int lastSaveError = 0;
};
