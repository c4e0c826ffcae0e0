// The shared button claim of the feature games: which buttons are claimed,
// the values their presses record, and the presses waiting to be taken.
#include "features/FeatureButtons.h"

#include "engine/TouchButtons.h"

namespace FeatureButtons {

namespace {
struct ClaimedButton {
  int button;
  int value;
  bool lampTest;
};
ClaimedButton claimed[kMaxClaimed] = {};
int claimedCount = 0;
// Presses waiting to be taken, oldest first (a short queue: a run takes its
// presses every frame).
constexpr int kQueueSize = 16;
int queue[kQueueSize] = {};
int queued = 0;

void OnPress(int index, int, int) {
  for (int i = 0; i < claimedCount; ++i) {
    if (claimed[i].button != index) continue;
    if (claimed[i].lampTest && (!IsButtonLampOn(index) || queued > 0)) return;
    if (queued < kQueueSize) queue[queued++] = claimed[i].value;
    return;
  }
}
}  // namespace

void Set(const Claim& claim) {
  Release();
  const int count = claim.count < kMaxClaimed ? claim.count : kMaxClaimed;
  for (int i = 0; i < count; ++i) {
    const int button = claim.buttons[i];
    const bool noLampTest = claim.noLampTestEach != nullptr ? claim.noLampTestEach[i] : claim.noLampTest;
    claimed[claimedCount++] = {button, claim.values != nullptr ? claim.values[i] : button, !noLampTest};
    SetButtonHandler(button, OnPress);
    SetButtonLampOff(button);
    ShowButton(button);
    if (claim.alwaysHit) SetButtonAlwaysHit(button, true);
  }
}

void Release() {
  for (int i = 0; i < claimedCount; ++i) {
    const int button = claimed[i].button;
    SetButtonLampOff(button);
    HideButton(button);
    SetButtonAlwaysHit(button, false);
    RestoreButtonHandler(button);
  }
  claimedCount = 0;
  queued = 0;
}

int Take() {
  if (queued == 0) return kNoPress;
  const int value = queue[0];
  for (int i = 1; i < queued; ++i) queue[i - 1] = queue[i];
  --queued;
  return value;
}

int Peek() { return queued == 0 ? kNoPress : queue[0]; }

bool IsClaimed(int button) {
  for (int i = 0; i < claimedCount; ++i)
    if (claimed[i].button == button) return true;
  return false;
}

}  // namespace FeatureButtons
