#pragma once
// A fixture for tests that drive the game's state machines against a fake
// cabinet: a fresh folder and game log, every game part back at its start,
// the game registered with the lower layers as start-up does it, the cabinet
// buttons bound to the fake cabinet.
#include "cabinet/ShellLink.h"
#include "engine/FastMode.h"
#include "engine/TouchButtons.h"
#include "game/Dashboard.h"
#include "game/GameOpen.h"
#include "game/MainGame.h"
#include "game/Stakes.h"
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
  void StopGameParts() {
    StopCoreGame();
    for (Button& b : ButtonTable) {
      b.inputQuery = nullptr;
      b.lampCallback = nullptr;
    }
  }
};
