#pragma once
// A fixture for tests of the core-game modules against a fake cabinet: a
// fresh folder and game log, every game part back at its start, the fake
// cabinet installed as the game's cabinet interface.
#include <gtest/gtest.h>

#include <filesystem>

#include "cabinet/CabinetInterface.h"
#include "engine/Log.h"
#include "support/FakeCabinet.h"
#include "support/GameParts.h"
#include "support/TempFolder.h"

class CoreGameTest : public ::testing::Test {
 protected:
  void SetUp() override { StartCoreGame(); }
  void TearDown() override { StopCoreGame(); }

  void StartCoreGame() {
    std::filesystem::create_directory(folder.File("System"));
    GameLog().ResetRun();
    ResetEveryGamePart();
    SetCabinetInterface(&cabinet);
  }
  void StopCoreGame() { SetCabinetInterface(nullptr); }

  TempFolder folder;  // the game log and the records are written here
  FakeCabinet cabinet;
};
