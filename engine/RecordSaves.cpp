// The record files whose last save failed, and the lines that tell an
// operator when a record cannot be saved and when it can again.
#include "engine/RecordSaves.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "platform/HostPath.h"

namespace {

// Held around every use of the state; a mutex cannot be reassigned, so it
// stays outside the struct.
std::mutex g_mutex;

struct RecordSavesState {
  // Host paths of the record files whose last save failed.
  std::vector<std::string> failing;
};
RecordSavesState state;

}  // namespace

void NoteRecordSave(const char* gamePath, bool saved, int error) {
  if (gamePath == nullptr) return;
  // Records are saved at every game's end: while all of them save, there is
  // nothing to note and no reason to look the path up on the disk.
  if (saved && RecordsSaveable()) return;
  const std::string path = platform::HostPath(gamePath);
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = std::find(state.failing.begin(), state.failing.end(), path);
  const bool wasFailing = it != state.failing.end();
  if (!saved && !wasFailing) {
    const char* reason = error != 0 ? std::strerror(error) : "unknown error";
    state.failing.push_back(path);
    std::fprintf(stderr, "records: cannot save %s (%s); no stake is taken until it can be saved\n",
                 path.c_str(), reason);
    GameLog().Printf("RECORDS - CANNOT SAVE %s - %s\n", path.c_str(), reason);
  } else if (saved && wasFailing) {
    state.failing.erase(it);
    std::fprintf(stderr, "records: %s saved again\n", path.c_str());
    GameLog().Printf("RECORDS - SAVED AGAIN %s\n", path.c_str());
  }
}

bool RecordsSaveable() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return state.failing.empty();
}

bool RecordSaveFailing(const char* gamePath) {
  if (gamePath == nullptr || RecordsSaveable()) return false;
  const std::string path = platform::HostPath(gamePath);
  std::lock_guard<std::mutex> lock(g_mutex);
  return std::find(state.failing.begin(), state.failing.end(), path) != state.failing.end();
}

void ResetRecordSavesForTest() {
  std::lock_guard<std::mutex> lock(g_mutex);
  state = {};
}
