// The end-to-end tests' view of the game (see TestView.h).
#include "app/TestView.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/TouchButtons.h"
#include "features/FeatureTable.h"
#include "features/PickABoxer.h"
#include "game/MainGame.h"
#include "game/NudgeFeature.h"

namespace {

// One bit per button in a uint32_t; shifting 1u by 32 or more would be undefined.
static_assert(kButtonCount <= 32, "the lit mask holds one bit per touch button");

// An empty path turns publishing off; records counts successful writes; published is the last view
// written.
std::string viewPath;
uint64_t records = 0;
TestView published;

}  // namespace

TestView CurrentTestView() {
  TestView view;
  view.state = GameState.Poll();
  view.nudge = NudgeFeature::CurrentState();
  view.feature = CurrentFeature;
  view.boxer = PickABoxer::State();
  for (int i = 0; i < kButtonCount; ++i) {
    // A bit is set only when the button is both visible and lit: buttons 0 and 3 give 0x9.
    if (IsButtonVisible(i) && IsButtonLampOn(i)) view.lit |= 1u << i;
  }
  return view;
}

std::string FormatTestView(const TestView& view, uint64_t record) {
  // The longest line is about 83 characters (20-digit record, four 11-character ints, 8 hex
  // digits), so it fits.
  char line[96];
  std::snprintf(line, sizeof line, "view %llu %d %d %d %d %x\n", static_cast<unsigned long long>(record), view.state,
                view.nudge, view.feature, view.boxer, view.lit);
  return line;
}

bool ParseTestView(const std::string& line, TestView* view, uint64_t* record) {
  std::istringstream in(line);
  std::string word;
  TestView read;
  uint64_t number = 0;
  // std::hex takes effect only for lit, the last field; a record of 0 is refused because writes
  // count from 1.
  if (!(in >> word >> number >> read.state >> read.nudge >> read.feature >> read.boxer >> std::hex >> read.lit) ||
      word != "view" || number == 0) {
    return false;
  }
  *view = read;
  *record = number;
  return true;
}

void StartTestView() {
  // Resets the count, so a restarted run's first record is 1 again.
  viewPath.clear();
  records = 0;
  const char* input = std::getenv("KH_TEST_INPUT");
  const char* path = std::getenv("KH_TEST_VIEW");
  if (input == nullptr || *input == '\0' || path == nullptr || *path == '\0') return;
  viewPath = path;
}

void PublishTestView() {
  if (viewPath.empty()) return;
  const TestView view = CurrentTestView();
  // The first call always writes; later ones write only when the view changed.
  if (records > 0 && view == published) return;
  // Written beside the file and renamed over it, so a reader never meets
  // half a line.
  const std::string text = FormatTestView(view, records + 1);
  const std::string temporary = viewPath + ".new";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // On any failure published and records stay as they were, so the next frame retries with the
  // same record number.
  if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), viewPath.c_str()) != 0) return;
  published = view;
  ++records;
}
