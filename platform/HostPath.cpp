// The path resolver: game paths with either separator, relative to the game
// folder, matched case-insensitively where no exact component exists.
#include "platform/HostPath.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace platform {
namespace {

// Uses lstat, so a symlink counts as existing even when its target is gone. Any stat failure reads
// as absent, and HostPath then searches the folder ignoring case.
bool Exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// Finds an entry of `folder` whose name equals `name` ignoring case.
bool FindCaseInsensitive(const std::string& folder, const std::string& name, std::string& found) {
  // An empty folder string stands for the working folder.
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  bool ok = false;
  // The first matching entry in readdir's order wins. When a folder holds two names that differ
  // only in case, which one is returned depends on that order.
  while (dirent* e = ::readdir(dir)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      ok = true;
      break;
    }
  }
  ::closedir(dir);
  return ok;
}

// Loops because write may take fewer bytes than asked, and retries when a signal interrupts it.
// Any other failure returns false with errno as write left it, which SaveFileDurably reports.
bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Where a save writes before its rename.
std::string SaveTempPath(const std::string& hostPath) { return hostPath + ".tmp"; }

}  // namespace

bool (*BeforeRenameHook)() = nullptr;
void (*HostPathObserver)(const char* gamePath) = nullptr;

// Splits on both separators and drops empty components, then resolves them from left to right.
// Example: "Variable\\nvr.DAT" in a folder holding "variable/NVR.dat" gives "variable/" and then
// "variable/NVR.dat".
std::string HostPath(const char* gamePath) {
  // A null path gives an empty string, and the observer is not told.
  if (!gamePath) return std::string();
  if (HostPathObserver) HostPathObserver(gamePath);
  std::string in(gamePath);
  bool absolute = !in.empty() && (in[0] == '\\' || in[0] == '/');
  std::vector<std::string> parts;
  std::string cur;
  for (char c : in) {
    if (c == '\\' || c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);

  std::string out = absolute ? "/" : "";
  // After one component is missing, its folder cannot exist either, so the later components are
  // kept as written without any folder reads.
  bool folderExists = true;  // stop searching once a component is missing
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string candidate = out + part;
    // "." and ".." are kept as written and never matched.
    if (folderExists && part != "." && part != ".." && !Exists(candidate)) {
      std::string match;
      if (FindCaseInsensitive(out.empty() ? std::string(".") : out, part, match)) {
        candidate = out + match;
      } else {
        folderExists = false;
      }
    }
    out = candidate;
    // Separators go only between components, so a trailing separator in the game path is dropped.
    if (i + 1 < parts.size()) out += '/';
  }
  return out;
}

// Creates one level only, because mkdir makes no parents. A file under that name fails. errno is
// tested before stat can overwrite it.
bool MakeFolder(const std::string& hostPath) {
  if (hostPath.empty()) return false;
  if (::mkdir(hostPath.c_str(), 0777) == 0) return true;
  struct stat st;
  return errno == EEXIST && ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder is taken from the host path: "a/b" gives "a", "/b" gives "/" and "b" gives ".". It is
// flushed after the rename.
bool SaveFileDurably(const std::string& hostPath, const void* data, size_t size) {
  std::string folder = ".";
  size_t slash = hostPath.rfind('/');
  if (slash != std::string::npos) folder = slash == 0 ? "/" : hostPath.substr(0, slash);
  const std::string temp = SaveTempPath(hostPath);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // The first failure's errno is the one the caller gets.
  int error = 0;
  // The content must reach the disk before the rename points the name at it. Otherwise a power cut
  // could leave the new name with no content.
  bool ok = WriteAll(fd, data, size) && ::fsync(fd) == 0;
  if (!ok) error = errno;
  // A close failure counts only when nothing failed before it, so the first error wins.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  // A hook that refuses is reported as EIO.
  if (ok && BeforeRenameHook && !BeforeRenameHook()) {
    ok = false;
    error = EIO;
  }
  if (ok && ::rename(temp.c_str(), hostPath.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    // Set again after unlink, which may have overwritten errno.
    errno = error;
    return false;
  }
  // Flushing the folder makes the rename itself durable. A failure here is ignored because the
  // file was already replaced.
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

void DiscardUnfinishedSave(const std::string& hostPath) {
  // Only a file: anything else under that name is not a save's.
  const std::string temp = SaveTempPath(hostPath);
  struct stat st;
  // lstat, so a symlink named like the temporary file is neither followed nor removed.
  if (::lstat(temp.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(temp.c_str());
}

bool ReadWholeFile(const std::string& hostPath, std::string& out, size_t maxBytes, ReadRefusal* refusal) {
  out.clear();
  if (refusal) *refusal = ReadRefusal::kNone;
  // Plain open or read failures leave the refusal at kNone, which tells them apart from refusals.
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  auto refuse = [&](ReadRefusal why) {
    ::close(fd);
    out.clear();
    if (refusal) *refusal = why;
    return false;
  };
  struct stat st;
  // The size is checked on the open descriptor, so the file that is measured is the file that is
  // read.
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) return refuse(ReadRefusal::kNotRegular);
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) return refuse(ReadRefusal::kTooLarge);
  // A file may hold more than its size says (or grow): never more than the bound.
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      out.clear();
      return false;
    }
    if (n == 0) break;
    // Checked before appending, so out never holds more than maxBytes. Example: a file that
    // reports 100 bytes but yields 130, read with maxBytes 100, is refused on the first chunk.
    if (out.size() + static_cast<size_t>(n) > maxBytes) return refuse(ReadRefusal::kTooLarge);
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace platform
