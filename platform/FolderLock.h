#pragma once
// One copy of the program per game folder: an exclusive lock on the folder
// itself, which the system drops when the process ends, however it ends (a
// power cut or a kill leaves nothing behind to block the next start).

namespace platform {

enum class FolderLock {
  kHeld,         // this process holds the folder from now until it ends
  kTaken,        // another process holds it
  kUnavailable,  // the folder cannot be locked here (the start stops)
};

// Locks the working folder. Opens and writes no file of it. When the folder
// cannot be locked, *reason gets the system's error number.
FolderLock LockWorkingFolder(int* reason);

}  // namespace platform
