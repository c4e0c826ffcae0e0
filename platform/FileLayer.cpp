// The file layer switch and its disk implementation: game paths resolved by
// HostPath, appends opened and closed per call, saves written durably.
#include "platform/FileLayer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "platform/HostPath.h"

namespace platform {
namespace {

// Resolves every game path through HostPath and works on the host file system directly.
class DiskFiles : public FileLayer {
 public:
  bool Read(const char* gamePath, std::string& out) override {
    return ReadWholeFile(HostPath(gamePath), out);
  }
  // Hands the limit to ReadWholeFile instead of using the base version, which reads the whole file
  // before it checks the size.
  bool ReadBounded(const char* gamePath, std::string& out, size_t maxBytes, ReadRefusal* refusal) override {
    return ReadWholeFile(HostPath(gamePath), out, maxBytes, refusal);
  }
  bool Exists(const char* gamePath) override {
    struct stat st;
    return ::stat(HostPath(gamePath).c_str(), &st) == 0;
  }
  bool Append(const char* gamePath, const void* data, size_t size, bool truncate,
              bool sync) override {
    // Each call opens, writes and closes, so no handle stays open between appends; truncate starts
    // the file over.
    FILE* f = std::fopen(HostPath(gamePath).c_str(), truncate ? "w" : "a");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    // Every later step still runs after an earlier one fails, so the file is always closed, and
    // the result is false if any step failed.
    ok = std::fflush(f) == 0 && ok;
    if (sync) ok = ::fsync(fileno(f)) == 0 && ok;
    return std::fclose(f) == 0 && ok;
  }
  bool Save(const char* gamePath, const void* data, size_t size) override {
    return SaveFileDurably(HostPath(gamePath), data, size);
  }
  void DiscardUnfinishedSave(const char* gamePath) override {
    platform::DiscardUnfinishedSave(HostPath(gamePath));
  }
  bool Create(const char* gamePath) override {
    // Never waits on a FIFO for a reader.
    int fd = ::open(HostPath(gamePath).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    // Only creates or empties the file; the descriptor is closed at once.
    return fd >= 0 && ::close(fd) == 0;
  }
  bool Remove(const char* gamePath) override { return std::remove(HostPath(gamePath).c_str()) == 0; }
};

DiskFiles diskFiles;
// The installed layer is not owned here and must outlive its installation.
std::atomic<FileLayer*> installed{nullptr};

}  // namespace

// Reads the whole file first, then refuses it if it is larger than maxBytes. Example: a 150-byte
// file with maxBytes 100 returns false, with out emptied and refusal set to kTooLarge.
bool FileLayer::ReadBounded(const char* gamePath, std::string& out, size_t maxBytes, ReadRefusal* refusal) {
  if (refusal) *refusal = ReadRefusal::kNone;
  if (!Read(gamePath, out)) return false;
  if (out.size() <= maxBytes) return true;
  out.clear();
  if (refusal) *refusal = ReadRefusal::kTooLarge;
  return false;
}

void FileLayer::DiscardUnfinishedSave(const char*) {}

FileLayer& Files() {
  // The acquire load pairs with the release store in SetFileLayer, so a layer installed on another
  // thread is seen fully built; null falls back to the disk layer.
  FileLayer* layer = installed.load(std::memory_order_acquire);
  return layer != nullptr ? *layer : diskFiles;
}

// Passing null restores the disk layer.
void SetFileLayer(FileLayer* layer) { installed.store(layer, std::memory_order_release); }

}  // namespace platform
