#pragma once
// A fixture for tests that drive the game's state machines against a fake
// cabinet: a fresh folder and game log, every game part back at its start,
// the game registered with the lower layers as start-up does it, the cabinet
// buttons bound to the fake cabinet.
#include <gtest/gtest.h>

#include <filesystem>

#include "cabinet/ShellLink.h"
#include "engine/FastMode.h"
#include "engine/Log.h"
#include "engine/TouchButtons.h"
#include "game/Dashboard.h"
#include "game/GameOpen.h"
#include "game/MainGame.h"
#include "game/Stakes.h"
#include "support/FakeCabinet.h"
#include "support/TempFolder.h"

class GameTestFixture : public ::testing::Test {
 protected:
  void StartGameParts() {
    std::filesystem::create_directory(folder.File("System"));
    GameLog().ResetRun();
    ResetMainGameForTest();
    ResetDashboardForTest();
    ResetStakesForTest();
    ResetFastModeState();
    RegisterGameCallbacks();
    RestoreDefaultButtonMap();
    HideButton(kAllButtons);
    SetCabinetInterface(&cabinet);
    BindCabinetButtons();
    cabinet.StakeSet(50);
  }
  void StopGameParts() {
    SetCabinetInterface(nullptr);
    for (Button& b : ButtonTable) {
      b.inputQuery = nullptr;
      b.lampCallback = nullptr;
    }
  }

  TempFolder folder;
  FakeCabinet cabinet;
};
