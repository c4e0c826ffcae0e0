// File plumbing: asset paths, read-only opens, folder creation and the
// persistent block kept as two checked copies.
#include "engine/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "platform/Clock.h"
#include "platform/FileLayer.h"
#include "platform/HostPath.h"

namespace {

void CopyPath(char* dst, const char* src) {
  std::strncpy(dst, src ? src : "", kMaxPath - 1);
  dst[kMaxPath - 1] = '\0';
}

bool ReplacePrefix(char* path, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (std::strncmp(path, prefix, n) != 0) return false;
  // Every root is empty: the rest is rooted at "\" (its own leading "\" counts).
  std::string rest(path + n);
  std::string out = (!rest.empty() && rest[0] == '\\') ? rest : "\\" + rest;
  CopyPath(path, out.c_str());
  return true;
}

}  // namespace

void NormalisePath(char* path) {
  // 1. Separators: "/" becomes "\", runs collapse, except in the first two places.
  std::string in(path), s;
  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i] == '/' ? '\\' : in[i];
    if (c == '\\' && s.size() >= 2 && s.back() == '\\') continue;
    s += c;
  }
  // 2. Parent references: remove the preceding component and the "\..".
  for (;;) {
    size_t ref = s.find("\\..");
    if (ref == std::string::npos || ref == 0) break;
    size_t sep = s.rfind('\\', ref - 1);
    if (sep == std::string::npos) break;
    s.erase(sep, ref + 3 - sep);
    if (sep == 0) break;
  }
  // 3. Current references: "\." not followed by a further "." (a component
  // that merely starts with '.' is a name and stays).
  for (size_t pos = 0; (pos = s.find("\\.", pos)) != std::string::npos;) {
    char next = pos + 2 < s.size() ? s[pos + 2] : '\0';
    if (next == '.') {
      pos += 2;
    } else if (next == '\\' || next == '\0') {
      s.erase(pos, 2);
    } else {
      pos += 2;
    }
  }
  // 4. Trailing separators.
  while (!s.empty() && s.back() == '\\') s.pop_back();
  CopyPath(path, s.c_str());
}

void ResolvePath(const char* source, char* destination) {
  char work[kMaxPath];
  CopyPath(work, source && source[0] == '~' ? source + 1 : source);
  NormalisePath(work);
  if (!ReplacePrefix(work, "$DATA_ROOT::") && !ReplacePrefix(work, "$MY_DOCUMENTS::"))
    ReplacePrefix(work, "$MY_APP_DOCUMENTS::");
  NormalisePath(work);
  CopyPath(destination, work);
}

void MakePath(const char* path) {
  std::vector<std::string> parts;
  std::string cur;
  for (const char* p = path; p && *p; ++p) {
    if (*p == '\\' || *p == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += *p;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  if (parts.size() > 32) parts.resize(32);
  if (parts.size() <= 1) return;
  bool rooted = path[0] == '\\' || path[0] == '/';
  std::string folder = rooted ? "\\" : "";
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    folder += parts[i].substr(0, 63);
    if (folder.find(':') == std::string::npos) platform::MakeFolder(platform::HostPath(folder.c_str()));
    folder += "\\";
  }
}

size_t FileHandle::Read(void* buffer, size_t size) {
  if (fd < 0) return 0;
  size_t total = 0;
  char* p = static_cast<char*>(buffer);
  while (total < size) {
    ssize_t n = ::read(fd, p + total, size - total);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += static_cast<size_t>(n);
  }
  return total;
}

long long FileHandle::Size() const {
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

bool FileHandle::Close() {
  if (fd < 0) return false;
  bool ok = ::close(fd) == 0;
  fd = -1;
  return ok;
}

bool OpenFileRetry(const char* path, FileHandle* handle) {
  if (!handle) return false;
  char resolved[kMaxPath];
  ResolvePath(path, resolved);
  std::string host = platform::HostPath(resolved);
  // POSIX has no mandatory share locks; a busy file (EBUSY/ETXTBSY) is the
  // nearest thing, and the wait for it is bounded.
  for (int attempt = 0; attempt < 50; ++attempt) {
    handle->fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle->fd >= 0) {
      struct stat st;
      if (::fstat(handle->fd, &st) == 0 && S_ISREG(st.st_mode)) {
        ::fcntl(handle->fd, F_SETFL, ::fcntl(handle->fd, F_GETFL) & ~O_NONBLOCK);
        return true;
      }
      ::close(handle->fd);
      handle->fd = -1;
      LogReadRefusal(platform::ReadRefusal::kNotRegular, 0, host.c_str());
      return false;
    }
    if (errno != EBUSY && errno != ETXTBSY) return false;
    platform::SleepMs(100);
  }
  return false;
}

namespace {

// Held around every use of the state; a mutex cannot be reassigned, so it
// stays outside the struct.
std::mutex g_missingMutex;

struct FilesState {
  std::set<std::string> missingReported;  // host paths already said missing
};
FilesState state;

// Whether a data file is there as a readable regular file; errno of the
// failed check in *error.
bool DataFileReadable(const std::string& hostPath, int* error) {
  struct stat st;
  if (::stat(hostPath.c_str(), &st) != 0) {
    *error = errno;
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  if (::access(hostPath.c_str(), R_OK) != 0) {
    *error = errno;
    return false;
  }
  return true;
}

}  // namespace

void SayIfOptionalFileMissing(const char* gamePath) {
  if (!gamePath) return;
  const std::string host = platform::HostPath(gamePath);
  int error = 0;
  if (DataFileReadable(host, &error)) return;
  {
    std::lock_guard<std::mutex> lock(g_missingMutex);
    if (!state.missingReported.insert(host).second) return;
  }
  std::fprintf(stderr, "data file missing, play goes on without it: %s (%s)\n", host.c_str(),
               std::strerror(error));
}

bool RequireDataFile(const char* gamePath) {
  if (!gamePath) return false;
  const std::string host = platform::HostPath(gamePath);
  int error = 0;
  if (DataFileReadable(host, &error)) return true;
  std::fprintf(stderr, "game open: cannot play without %s (%s)\n", host.c_str(), std::strerror(error));
  GameLog().Printf("GAME OPEN - MISSING %s - %s\n", host.c_str(), std::strerror(error));
  return false;
}

void SayRequiredFileUnusable(const char* gamePath, const char* what) {
  const std::string host = platform::HostPath(gamePath ? gamePath : "");
  std::fprintf(stderr, "game open: cannot play without %s (%s)\n", host.c_str(), what ? what : "unusable");
  GameLog().Printf("GAME OPEN - UNUSABLE %s - %s\n", host.c_str(), what ? what : "unusable");
}

bool NamedFileStaysInside(const char* name, const char* namedBy) {
  if (!name) return false;
  bool inside = name[0] != '\\' && name[0] != '/';
  // A ".." component anywhere climbs out of the folder it is named in.
  for (const char* p = name; inside && *p; ) {
    const char* end = p;
    while (*end && *end != '\\' && *end != '/') ++end;
    if (end - p == 2 && p[0] == '.' && p[1] == '.') inside = false;
    p = *end ? end + 1 : end;
  }
  if (!inside) {
    GameLog().Printf("FILE REFUSED - NAME OUTSIDE THE GAME FOLDER - %s IN %s\n", name, namedBy ? namedBy : "");
  }
  return inside;
}

void ResetMissingFileReportsForTest() {
  std::lock_guard<std::mutex> lock(g_missingMutex);
  state = {};
}

PersistentBlock::PersistentBlock(const char* name, void* memory, int bytes, DefaultsFn fill)
    : defaults(fill), block(memory), length(bytes) {
  std::string file = std::strchr(name, '\\') ? std::string(name) : "System\\" + std::string(name);
  if (file.find(".dat") == std::string::npos) file += ".dat";
  fileName = static_cast<char*>(std::malloc(file.size() + 1));
  std::memcpy(fileName, file.c_str(), file.size() + 1);
  MakePath(fileName);
  Load();
}

PersistentBlock::~PersistentBlock() { std::free(fileName); }

uint8_t PersistentBlock::Checksum() const {
  uint8_t sum = 0;
  const uint8_t* p = static_cast<const uint8_t*>(block);
  for (int i = 0; i < length; ++i) sum = static_cast<uint8_t>(sum + p[i]);
  return sum;
}

void PersistentBlock::Clear() {
  if (block && length > 0) std::memset(block, 0, static_cast<size_t>(length));
}

void LogReadRefusal(platform::ReadRefusal why, size_t maxBytes, const char* hostPath) {
  if (why == platform::ReadRefusal::kNotRegular) {
    GameLog().Printf("FILE REFUSED - NOT A REGULAR FILE - %s\n", hostPath);
  } else if (why == platform::ReadRefusal::kTooLarge) {
    GameLog().Printf("FILE REFUSED - LARGER THAN %zu BYTES - %s\n", maxBytes, hostPath);
  }
}

bool RefuseIfNotRegular(const std::string& hostPath) {
  struct stat st;
  if (::stat(hostPath.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return false;
  LogReadRefusal(platform::ReadRefusal::kNotRegular, 0, hostPath.c_str());
  return true;
}

bool ReadDataFile(const std::string& hostPath, std::string& out, size_t maxBytes) {
  platform::ReadRefusal why = platform::ReadRefusal::kNone;
  if (platform::ReadWholeFile(hostPath, out, maxBytes, &why)) return true;
  LogReadRefusal(why, maxBytes, hostPath.c_str());
  return false;
}

bool ReadOwnFile(const char* gamePath, std::string& out, size_t maxBytes, bool* refused) {
  platform::ReadRefusal why = platform::ReadRefusal::kNone;
  const bool ok = platform::Files().ReadBounded(gamePath, out, maxBytes, &why);
  if (refused) *refused = why != platform::ReadRefusal::kNone;
  if (!ok) LogReadRefusal(why, maxBytes, platform::HostPath(gamePath).c_str());
  return ok;
}

int PersistentBlock::Load() {
  if (!block || length <= 0) return lastLoadResult = 1;
  // A save cut short left the file whole and perhaps its temporary file.
  platform::Files().DiscardUnfinishedSave(fileName);
  std::string content;
  bool refused = false;
  bool exists = ReadOwnFile(fileName, content, kOwnFileLimit, &refused);
  int result;
  if (refused) {
    // Not a file the block could be in: the defaults, saved as a new file.
    result = 3;
  } else if (!exists) {
    // The file is created (empty) and then written with the defaults.
    errno = 0;
    if (!platform::Files().Create(fileName)) {
      lastSaveError = errno;
      saveFailing = true;
      GameLog().Printf("PERSISTENT BLOCK - CANNOT OPEN OR CREATE %s\n", fileName);
      return lastLoadResult = 4;
    }
    result = 3;
  } else {
    const size_t len = static_cast<size_t>(length);
    auto copyGood = [&](size_t offset) {
      if (content.size() < offset + len + 2) return false;
      uint8_t sum = 0;
      for (size_t i = 0; i < len; ++i) sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(content[offset + i]));
      return static_cast<uint8_t>(content[offset + len]) == sum &&
             static_cast<uint8_t>(content[offset + len + 1]) == static_cast<uint8_t>(~sum);
    };
    if (content.size() < len) {
      GameLog().Printf("PERSISTENT BLOCK - BAD, RESET TO DEFAULTS %s\n", fileName);
      result = 3;
    } else if (copyGood(0)) {
      std::memcpy(block, content.data(), len);
      return lastLoadResult = 0;
    } else if (copyGood(len + 2)) {
      // Copy 1 is bad and copy 2 good: repair the file from copy 2.
      std::memcpy(block, content.data() + len + 2, len);
      Save();
      return lastLoadResult = 0;
    } else {
      // A copy 2 that is missing or cut short counts as bad.
      GameLog().Printf("PERSISTENT BLOCK - BAD, RESET TO DEFAULTS %s\n", fileName);
      result = 5;
    }
  }
  if (defaults) {
    defaults(block, length);
  } else {
    Clear();
  }
  Save();
  return lastLoadResult = result;
}

bool PersistentBlock::Save() {
  if (!block || length <= 0) return false;
  const size_t len = static_cast<size_t>(length);
  std::vector<uint8_t> bytes(2 * len + 4);
  uint8_t sum = Checksum();
  for (int copy = 0; copy < 2; ++copy) {
    uint8_t* out = bytes.data() + copy * (len + 2);
    std::memcpy(out, block, len);
    out[len] = sum;
    out[len + 1] = static_cast<uint8_t>(~sum);
  }
  errno = 0;
  if (!platform::Files().Save(fileName, bytes.data(), bytes.size())) {
    lastSaveError = errno;
    // Said once per run of failures: the owner may try again and again.
    if (!saveFailing) GameLog().Printf("PERSISTENT BLOCK - SAVE FAILED %s\n", fileName);
    saveFailing = true;
    return false;
  }
  saveFailing = false;
  lastSaveError = 0;
  return true;
}
