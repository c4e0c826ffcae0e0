#pragma once
// A fixture for the hold tests: the game parts at their start against a fake
// cabinet at 50p, fresh pools, and windows set up by the symbols and trail
// marks the reels are to show.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Meters.h"
#include "engine/TouchButtons.h"
#include "game/FeatureState.h"
#include "game/GameOpen.h"
#include "game/Holds.h"
#include "game/Nvr.h"
#include "game/LampGroups.h"
#include "game/Pools.h"
#include "game/Reels.h"
#include "game/ScreenLamps.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"
#include "game/StepModel.h"
#include "support/GameTestFixture.h"

// One reel's stop: the symbol it shows on the line and its trail mark.
struct Cell {
  int symbol;
  int mark;
};
using Window = std::array<Cell, 4>;

// The stop of a reel showing this symbol with this trail mark.
inline uint16_t StopShowing(int reel, Cell cell) {
  for (int stop = 0; stop < 16; ++stop) {
    if (SymbolStrips[reel][stop] == cell.symbol && TrailMarkStrips[reel][stop] == cell.mark) {
      return static_cast<uint16_t>(stop);
    }
  }
  ADD_FAILURE() << "reel " << reel << " has no stop showing " << cell.symbol << " with mark " << cell.mark;
  return 0;
}

inline void Show(const Window& window) {
  for (int reel = 0; reel < 4; ++reel) NextStops[reel] = StopShowing(reel, window[reel]);
  NextStops[4] = 0;
}

class HoldsTest : public GameTestFixture {
 protected:
  void SetUp() override {
    StartGameParts();
    GameMeters().Load();
    GameMeters().Reset();
    cabinet.credit = 10000;
    cabinet.StakeSet(50);
    FindStakeSelection();
    ApplyStake(StakeSelection);
    SetGameStakeSelection(StakeSelection);
    for (int b = 0; b < kButtonCount; ++b) ShowButton(b);
  }
  void TearDown() override {
    GameMeters().Close();
    StopGameParts();
  }
  static int64_t Meter(uint16_t id) { return GameMeters().Get(id); }
  static std::vector<int> Flags() { return {HoldFlags[0], HoldFlags[1], HoldFlags[2], HoldFlags[3]}; }
};

// Symbols and marks of the bands, by reel.
