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
constexpr int kQueueSize = 16;
// The claim in force and the presses it recorded, with their program-start
// values; a reset assigns a fresh one.
struct ModuleState {
  ClaimedButton claimed[kMaxClaimed] = {};
  int claimedCount = 0;
  // Presses waiting to be taken, oldest first (a short queue: a run takes its
  // presses every frame).
  int queue[kQueueSize] = {};
  int queued = 0;
};
ModuleState st;

void OnPress(int index, int, int) {
  for (int i = 0; i < st.claimedCount; ++i) {
    if (st.claimed[i].button != index) continue;
    if (st.claimed[i].lampTest && (!IsButtonLampOn(index) || st.queued > 0)) return;
    if (st.queued < kQueueSize) st.queue[st.queued++] = st.claimed[i].value;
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
    st.claimed[st.claimedCount++] = {button, claim.values != nullptr ? claim.values[i] : button, !noLampTest};
    SetButtonHandler(button, OnPress);
    SetButtonLampOff(button);
    ShowButton(button);
    if (claim.alwaysHit) SetButtonAlwaysHit(button, true);
  }
}

void Release() {
  for (int i = 0; i < st.claimedCount; ++i) {
    const int button = st.claimed[i].button;
    SetButtonLampOff(button);
    HideButton(button);
    SetButtonAlwaysHit(button, false);
    RestoreButtonHandler(button);
  }
  st.claimedCount = 0;
  st.queued = 0;
}

int Take() {
  if (st.queued == 0) return kNoPress;
  const int value = st.queue[0];
  for (int i = 1; i < st.queued; ++i) st.queue[i - 1] = st.queue[i];
  --st.queued;
  return value;
}

int Peek() { return st.queued == 0 ? kNoPress : st.queue[0]; }

bool IsClaimed(int button) {
  for (int i = 0; i < st.claimedCount; ++i)
    if (st.claimed[i].button == button) return true;
  return false;
}

void ResetForTest() { st = {}; }

}  // namespace FeatureButtons
