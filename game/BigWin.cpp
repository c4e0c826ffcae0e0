// The big-win celebration: the flashing message, the big-win lamp show and
// the jackpot sound, then every on-screen lamp off.
#include "game/BigWin.h"

#include "engine/GameTimer.h"
#include "engine/Sound.h"
#include "game/AlphaMessages.h"
#include "game/LampShow.h"
#include "game/ScreenLamps.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"

namespace {

// --- Module state ------------------------------------------------------------
constexpr const char* kJackpotSound = "Sounds\\Jackpot.wav";
constexpr int kFlashRate = 1;

// What no other module reads. A reset assigns a fresh one, so it is
// complete by construction.
struct BigWinState {
  StateVar bigWinState{};
  GameTimer celebrationTimer{};
};
BigWinState state;

SoundId jackpotSound = 0;

}  // namespace

namespace BigWin {

bool Update(float dt) {
  switch (state.bigWinState.Poll()) {
    case 0:
      if (WinValue < kThreshold) return true;
      AlphaClear();
      // Flashing centred: flash mode 3, the whole display.
      AlphaFlashCentred("%s", kFlashRate, WinValue == MaxWin ? " J A C K P O T " : " B I G   MONEY ");
      LampShow::Start(0);
      LampShow::Add(BigWinLampShow);
      state.celebrationTimer.Start(kSeconds);
      state.bigWinState.Goto(1);
      PlaySound(jackpotSound);
      return false;
    case 1:
      state.celebrationTimer.Tick(dt);
      if (IsSoundPlaying(jackpotSound) || !state.celebrationTimer.IsDone()) {
        LampShow::Update();
      } else {
        // The show loops until the celebration ends it wherever it stands.
        LampShow::StopEarly();
        state.bigWinState.Goto(2);
      }
      return false;
    default:
      AlphaSetFlashMode(0);
      AllLampsOff();
      state.bigWinState.Goto(0);
      return true;
  }
}

void LoadSounds() { jackpotSound = LoadSound(kJackpotSound); }

void FreeSounds() {
  ReleaseSound(jackpotSound);
  jackpotSound = 0;
}

int State() { return state.bigWinState.Poll(); }

void ResetForTest() { state = {}; }

}  // namespace BigWin
