#pragma once
// A fixture for tests that drive the game's state machines against a fake
// cabinet: a fresh folder and game log, every game part back at its start,
// the game registered with the lower layers as start-up does it, the cabinet
// buttons bound to the fake cabinet.
#include "cabinet/ShellLink.h"
#include "engine/FastMode.h"
#include "engine/TouchButtons.h"
#include "game/AlphaMessages.h"
#include "game/Dashboard.h"
#include "game/GameOpen.h"
#include "game/Holds.h"
#include "game/MainGame.h"
#include "game/Pools.h"
#include "game/Reels.h"
#include "game/ScreenLamps.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "support/CoreGameFixture.h"

// The fixtures built on it call StartGameParts and StopGameParts themselves.
class GameTestFixture : public CoreGameTest {
 protected:
  void SetUp() override {}
  void TearDown() override {}
  void StartGameParts() {
    StartCoreGame();
    RegisterGameCallbacks();
    RestoreDefaultButtonMap();
    HideButton(kAllButtons);
    BindCabinetButtons();
    cabinet.StakeSet(50);
  }
  // After StartGameParts: the game at the selected stake as game open leaves
  // it before the first game, with the screen lamps and the message display
  // fresh (its idle text shown), the reels open, the step model and the pools
  // at their start and nothing held.
  void OpenStakedGame() {
    ApplyStake(StakeSelection);
    ResetScreenLampsForTest();
    ResetAlphaMessagesForTest();
    AlphaInit();
    OpenReels();
    ResetStepModelForTest();
    ResetPoolsForTest();
    for (uint8_t& f : HoldFlags) f = 0;
  }
  void StopGameParts() {
    StopCoreGame();
    for (Button& b : ButtonTable) {
      b.inputQuery = nullptr;
      b.lampCallback = nullptr;
    }
  }
};
