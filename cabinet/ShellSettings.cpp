// The category and return-to-player settings the shell reports, and the
// game's handler of a new return-to-player percentage.
#include "cabinet/ShellSettings.h"

std::atomic<int> CategoryIndex{0};

namespace {

std::atomic<RtpHandler> rtpHandler{nullptr};

}  // namespace

void SetCategoryIndex(int index) { CategoryIndex.store(index); }
int GetCategoryIndex() { return CategoryIndex.load(); }

int CategoryJackpotValue(int index) {
  switch (index) {
    case 1:
      return 40000;
    case 2:
      return 50000;
    default:
      return 10000;
  }
}

const char* CategoryName(int index) {
  switch (index) {
    case 1:
      return "B4";
    case 2:
      return "B3";
    default:
      return "C";
  }
}

void ClampRtp(int* percent) {
  if (percent == nullptr) return;
  if (*percent < 72) *percent = 72;
  if (*percent > 90) *percent = 90;
}

void SetRtpHandler(RtpHandler handler) { rtpHandler.store(handler); }

void NotifyRtp(int percent) {
  if (RtpHandler handler = rtpHandler.load()) handler(percent);
}
