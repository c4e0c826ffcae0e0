#pragma once
// A fixture for the tests that run one feature-table row in-process: the game
// fixture with the stake applied, the lamps and message display fresh, the
// reels open and the step model, pools, feature table and reel shows at their
// start, nothing held and no jackpot released.
#include <cstdint>

#include "features/Exchange.h"
#include "features/FeatureTable.h"
#include "game/AlphaMessages.h"
#include "game/Holds.h"
#include "game/Pools.h"
#include "game/Reels.h"
#include "game/ScreenLamps.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "support/GameParts.h"
#include "support/GameTestFixture.h"

class FeatureRowFixture : public GameTestFixture {
 protected:
  void StartFeatureRowParts() {
    StartGameParts();
    OpenStakedGame();
    ResetFeatureTableForTest();
    GetJackpotRecord()->released = 0;
  }
};
