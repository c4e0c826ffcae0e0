// The game folder's lock: flock on the folder's own descriptor, kept open for
// the rest of the process.
#include "platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

FolderLock LockWorkingFolder(int* reason) {
  // Never closed: closing it would drop the lock.
  static int held = -1;
  if (held >= 0) return FolderLock::kHeld;
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *reason = errno;
    return FolderLock::kUnavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return FolderLock::kTaken;
    *reason = error;
    return FolderLock::kUnavailable;
  }
  held = fd;
  return FolderLock::kHeld;
}

}  // namespace platform
