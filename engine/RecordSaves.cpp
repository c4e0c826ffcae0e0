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

std::mutex g_mutex;
// Host paths of the record files whose last save failed.
std::vector<std::string> g_failing;

}  // namespace

void NoteRecordSave(const char* gamePath, bool saved, int error) {
  if (gamePath == nullptr) return;
  const std::string path = platform::HostPath(gamePath);
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = std::find(g_failing.begin(), g_failing.end(), path);
  const bool wasFailing = it != g_failing.end();
  if (!saved && !wasFailing) {
    const char* reason = error != 0 ? std::strerror(error) : "unknown error";
    g_failing.push_back(path);
    std::fprintf(stderr, "records: cannot save %s (%s); no stake is taken until it can be saved\n",
                 path.c_str(), reason);
    GameLog().Printf("RECORDS - CANNOT SAVE %s - %s\n", path.c_str(), reason);
  } else if (saved && wasFailing) {
    g_failing.erase(it);
    std::fprintf(stderr, "records: %s saved again\n", path.c_str());
    GameLog().Printf("RECORDS - SAVED AGAIN %s\n", path.c_str());
  }
}

bool RecordsSaveable() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_failing.empty();
}

bool RecordSaveFailing(const char* gamePath) {
  if (gamePath == nullptr) return false;
  const std::string path = platform::HostPath(gamePath);
  std::lock_guard<std::mutex> lock(g_mutex);
  return std::find(g_failing.begin(), g_failing.end(), path) != g_failing.end();
}

void ResetRecordSavesForTest() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_failing.clear();
}
