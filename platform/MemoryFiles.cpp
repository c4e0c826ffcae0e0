// The in-memory file layer: a map from the normalised game path to the bytes.
#include "platform/MemoryFiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace platform {

// Lowercases every character, turns '/' into '\\', and drops leading and repeated separators.
// Example: "/Variable//NVR.dat" gives "variable\\nvr.dat". A null path gives the empty key.
std::string MemoryFiles::Key(const char* gamePath) {
  std::string key;
  for (const char* p = gamePath ? gamePath : ""; *p != '\0'; ++p) {
    const char c = *p == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    if (c == '\\' && (key.empty() || key.back() == '\\')) continue;
    key += c;
  }
  return key;
}

bool MemoryFiles::Read(const char* gamePath, std::string& out) {
  std::lock_guard<std::mutex> lock(mutex);
  // find, not operator[], so a read never creates an empty file.
  auto it = files.find(Key(gamePath));
  if (it == files.end()) {
    out.clear();
    return false;
  }
  out = it->second;
  return true;
}

bool MemoryFiles::Exists(const char* gamePath) {
  std::lock_guard<std::mutex> lock(mutex);
  return files.count(Key(gamePath)) != 0;
}

// The sync flag is ignored. operator[] creates a missing file, so the first append to a new path
// starts empty.
bool MemoryFiles::Append(const char* gamePath, const void* data, size_t size, bool truncate, bool) {
  std::lock_guard<std::mutex> lock(mutex);
  std::string& file = files[Key(gamePath)];
  if (truncate) file.clear();
  file.append(static_cast<const char*>(data), size);
  if (appendCap != 0 && file.size() > appendCap) {
    // Half the cap goes at once, so that trimming stays cheap per append;
    // the newest append is kept whole when it fits under the cap.
    const size_t keep = std::min(appendCap, std::max(appendCap / 2, size));
    file.erase(0, file.size() - keep);
  }
  ++writes;
  return true;
}

bool MemoryFiles::Save(const char* gamePath, const void* data, size_t size) {
  std::lock_guard<std::mutex> lock(mutex);
  // Checked before any change, so a failed save leaves the old content as it was.
  if (saveError != 0) {
    errno = saveError;
    return false;
  }
  files[Key(gamePath)].assign(static_cast<const char*>(data), size);
  ++writes;
  return true;
}

bool MemoryFiles::Create(const char* gamePath) {
  std::lock_guard<std::mutex> lock(mutex);
  if (saveError != 0) {
    errno = saveError;
    return false;
  }
  // Create does not count in Writes. Put ignores FailSaves and is not counted either.
  files[Key(gamePath)].clear();
  return true;
}

bool MemoryFiles::Remove(const char* gamePath) {
  std::lock_guard<std::mutex> lock(mutex);
  // True only when a file under that key existed.
  return files.erase(Key(gamePath)) != 0;
}

void MemoryFiles::Put(const char* gamePath, const std::string& content) {
  std::lock_guard<std::mutex> lock(mutex);
  files[Key(gamePath)] = content;
}

long MemoryFiles::Writes() const {
  std::lock_guard<std::mutex> lock(mutex);
  return writes;
}

void MemoryFiles::FailSaves(int error) {
  std::lock_guard<std::mutex> lock(mutex);
  saveError = error;
}

void MemoryFiles::SetAppendCap(size_t bytes) {
  std::lock_guard<std::mutex> lock(mutex);
  appendCap = bytes;
}

}  // namespace platform
