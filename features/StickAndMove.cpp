// STICK & MOVE: every 0.2 s a new amount at a new cell of the message
// display; START or 30 s stops it and the amount then shown is paid.
#include "features/StickAndMove.h"

#include "engine/FastMode.h"
#include "engine/GameTimer.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/TouchButtons.h"
#include "features/FeatureButtons.h"
#include "features/FeatureDisplay.h"
#include "features/FeatureSounds.h"
#include "game/AlphaMessages.h"
#include "game/WinEvaluation.h"

namespace {
// --- Module state -------------------------------------------------------------
// What a run changes, with its program-start values; a reset assigns a fresh
// one. The sound ids live from load to free and stay outside it.
struct ModuleState {
  StateVar state;
  int32_t amount = 0;
  int16_t position = 0;
  int16_t lastPosition = -1;  // kept from one run to the next
  bool stopRequested = false;
  GameTimer runTimer;
  GameTimer changeTimer;
  GameTimer endTimer;
};
ModuleState st;

const char* const kSoundNames[] = {"Sounds\\CardThud.wav", "Sounds\\cheat.wav"};
SoundId sounds[2] = {};
const SoundList kSounds = {kSoundNames, sounds, 2};
SoundId& thudSound = sounds[0];
SoundId& stopSound = sounds[1];

constexpr float kRunSeconds = 30.0f;
constexpr float kChangeSeconds = 0.2f;
constexpr float kEndSeconds = 1.5f;
constexpr int kCells = 13;
// "£10.00" and more takes five cells: it must start by cell 11.
constexpr int16_t kLastWideCell = 11;
constexpr int kFastTakeAmount = 1500;
constexpr int kPositionDrawLimit = 10000;
constexpr int kStartButton[] = {kButtonStart};
}  // namespace

namespace StickAndMove {

int32_t ShownAmount(int32_t raw) {
  while (raw > 2500 && raw % 500 != 0) --raw;
  return raw;
}

int32_t NewAmount() {
  const int32_t raw = RandomInt(100) < 70 ? RandomInt(10) * 200 + 400 : RandomInt(15) * 200 + 200;
  return ShownAmount(raw);
}

int16_t NewPosition(int32_t shown) {
  int16_t cell = 0;
  for (int draws = 1;; ++draws) {
    cell = static_cast<int16_t>(RandomInt(kCells));
    if (shown >= 1000 && cell > kLastWideCell) cell = kLastWideCell;
    if (cell != st.lastPosition) break;
    if (draws >= kPositionDrawLimit) {
      GameLog().Printf("STICK & MOVE - DRAW LIMIT - POSITION\n");
      break;
    }
  }
  st.lastPosition = cell;
  return cell;
}

bool Update(float dt) {
  if (FeatureButtons::Take() != FeatureButtons::kNoPress) st.stopRequested = true;
  switch (st.state.Poll()) {
    case 0: {
      st.runTimer.Start(kRunSeconds);
      st.state.Set(1);
      const FeatureButtons::Claim claim = {kStartButton, nullptr, 1};
      FeatureButtons::Set(claim);
      SetButtonLampFlash(kButtonStart, 0x81);
      st.stopRequested = false;
      return false;
    }
    case 1:
      st.runTimer.Tick(dt);
      st.amount = NewAmount();
      AlphaClear();
      st.position = NewPosition(st.amount);
      AlphaSetCursor(st.position);
      GameAlphaDisplay.Printf("\xA3%d.%02d", st.amount / 100, st.amount % 100);
      st.state.Set(2);
      st.changeTimer.Start(kChangeSeconds);
      PlaySound(thudSound);
      return false;
    case 2: {
      const bool firstFrame = st.state.Entered();
      if (!st.runTimer.Tick(dt)) st.stopRequested = true;
      // The simulated player takes a good amount, and otherwise often stops.
      if (IsFastMode() && firstFrame && !st.stopRequested)
        st.stopRequested = st.amount >= kFastTakeAmount || RandomInt(100) < 60;
      if (st.stopRequested)
        st.state.Set(3);
      else if (!st.changeTimer.Tick(dt))
        st.state.Set(1);
      return false;
    }
    case 3:
      FeatureButtons::Release();
      AlphaSetWindow(0, 15);
      AlphaSetFlashMode(1);
      AlphaSetFlashRate(2);
      PlaySound(stopSound);
      st.endTimer.Start(kEndSeconds);
      st.state.Set(4);
      return false;
    case 4:
      if (st.endTimer.Tick(dt)) return false;
      AlphaSetCursor(0);
      HandBackMessageDisplay();
      st.state.Set(5);
      return false;
    default:
      WinValue = st.amount;
      st.state.Set(0);
      return true;
  }
}

void LoadSounds() {
  st.state.Set(0);
  LoadSoundList(kSounds);
}

void FreeSounds() { FreeSoundList(kSounds); }

int32_t Amount() { return st.amount; }
int16_t LastPosition() { return st.lastPosition; }

void ResetForTest() { st = {}; }

}  // namespace StickAndMove
