// STICK & MOVE: every 0.2 s a new amount at a new cell of the message
// display; START or 30 s stops it and the amount then shown is paid.
#include "features/StickAndMove.h"

#include "engine/FastMode.h"
#include "engine/GameTimer.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/TouchButtons.h"
#include "features/FeatureButtons.h"
#include "features/FeatureSounds.h"
#include "game/AlphaMessages.h"
#include "game/WinEvaluation.h"

namespace {
// --- Module state -------------------------------------------------------------
StateVar state;
int32_t amount = 0;
int16_t position = 0;
int16_t lastPosition = -1;  // kept from one run to the next
bool stopRequested = false;
GameTimer runTimer;
GameTimer changeTimer;
GameTimer endTimer;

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
    if (cell != lastPosition) break;
    if (draws >= kPositionDrawLimit) {
      GameLog().Printf("STICK & MOVE - DRAW LIMIT - POSITION\n");
      break;
    }
  }
  lastPosition = cell;
  return cell;
}

bool Update(float dt) {
  if (FeatureButtons::Take() != FeatureButtons::kNoPress) stopRequested = true;
  switch (state.Poll()) {
    case 0: {
      runTimer.Start(kRunSeconds);
      state.Set(1);
      const FeatureButtons::Claim claim = {kStartButton, nullptr, 1};
      FeatureButtons::Set(claim);
      SetButtonLampFlash(kButtonStart, 0x81);
      stopRequested = false;
      return false;
    }
    case 1:
      runTimer.Tick(dt);
      amount = NewAmount();
      AlphaClear();
      position = NewPosition(amount);
      AlphaSetCursor(position);
      GameAlphaDisplay.Printf("\xA3%d.%02d", amount / 100, amount % 100);
      state.Set(2);
      changeTimer.Start(kChangeSeconds);
      PlaySound(thudSound);
      return false;
    case 2: {
      const bool firstFrame = state.Entered();
      if (!runTimer.Tick(dt)) stopRequested = true;
      // The simulated player takes a good amount, and otherwise often stops.
      if (IsFastMode() && firstFrame && !stopRequested)
        stopRequested = amount >= kFastTakeAmount || RandomInt(100) < 60;
      if (stopRequested)
        state.Set(3);
      else if (!changeTimer.Tick(dt))
        state.Set(1);
      return false;
    }
    case 3:
      FeatureButtons::Release();
      AlphaSetWindow(0, 15);
      AlphaSetFlashMode(1);
      AlphaSetFlashRate(2);
      PlaySound(stopSound);
      endTimer.Start(kEndSeconds);
      state.Set(4);
      return false;
    case 4:
      if (endTimer.Tick(dt)) return false;
      AlphaSetFlashMode(0);
      AlphaSetWindow(0, 15);
      AlphaSetCursor(0);
      AlphaSetCursorMode(0);
      AlphaRefreshCredit = true;
      AlphaRefreshBank = true;
      state.Set(5);
      return false;
    default:
      WinValue = amount;
      state.Set(0);
      return true;
  }
}

void LoadSounds() {
  state.Set(0);
  LoadSoundList(kSounds);
}

void FreeSounds() { FreeSoundList(kSounds); }

int32_t Amount() { return amount; }
int16_t LastPosition() { return lastPosition; }

void ResetForTest() {
  state = StateVar();
  lastPosition = -1;
  amount = 0;
  stopRequested = false;
}

}  // namespace StickAndMove
