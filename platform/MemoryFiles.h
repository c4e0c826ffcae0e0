#pragma once
// A file layer that keeps every file in memory: no system call per write, so
// a simulation of many games is not held up by the game log and the saves.
// Tools and tests install it; the game above runs unchanged.
#include <map>
#include <mutex>
#include <string>

#include "platform/FileLayer.h"

namespace platform {

class MemoryFiles : public FileLayer {
 public:
  bool Read(const char* gamePath, std::string& out) override;
  bool Exists(const char* gamePath) override;
  bool Append(const char* gamePath, const void* data, size_t size, bool truncate,
              bool sync) override;
  bool Save(const char* gamePath, const void* data, size_t size) override;
  bool Create(const char* gamePath) override;
  bool Remove(const char* gamePath) override;

  // Puts a file in place (a starting "variable\\NVR.dat", for example).
  void Put(const char* gamePath, const std::string& content);
  // Writes (appends and saves) since the layer was made.
  long Writes() const;
  // Keeps at most this many bytes of each appended file, dropping its
  // oldest bytes, so a long run's game log cannot fill the memory. 0: no cap.
  void SetAppendCap(size_t bytes);
  // Test seam: while error is not 0, every save and create fails with errno
  // set to it (ENOSPC stands for a full disk) and changes nothing; appends
  // (the game log) still work.
  void FailSaves(int error);

 private:
  // One key per file whatever the spelling: the game names a file with
  // either separator and in several cases.
  static std::string Key(const char* gamePath);

  mutable std::mutex mutex;
  std::map<std::string, std::string> files;
  long writes = 0;
  size_t appendCap = 0;
  int saveError = 0;
};

}  // namespace platform
