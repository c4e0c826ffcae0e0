#pragma once
// A board against a fake cabinet at 50p in category B4: the game parts the
// board drives (reels, lamps, alpha display, pools, feature table) at their
// start, and helpers to step the board's state machine.
#include <gtest/gtest.h>

#include <string>

#include "engine/Meters.h"
#include "engine/TouchButtons.h"
#include "features/Board.h"
#include "features/BoardBudget.h"
#include "features/FeatureTable.h"
#include "game/AlphaMessages.h"
#include "game/FeatureState.h"
#include "game/Holds.h"
#include "game/LampGroups.h"
#include "game/Pools.h"
#include "game/Reels.h"
#include "game/ScreenLamps.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"
#include "support/GameParts.h"
#include "support/GameTestFixture.h"

class BoardFixture : public GameTestFixture {
 protected:
  static constexpr float kDt = 0.01f;

  void SetUp() override {
    StartGameParts();
    OpenStakedGame();
    GameMeters().Reset();
    ExchangeRung = 0;
    Exchanged = false;
    BoardBudget = 1000;
  }
  void TearDown() override {
    CloseReels();
    ResetBoardParts();
    ResetPoolsForTest();
    ExchangeRung = 0;
    Exchanged = false;
    StopGameParts();
  }

  static void SetLevel(int pool, int level) {
    SetPoolLevelForTest(pool, level);
  }
  static void SetReleased(bool on) { GetJackpotRecord()->released = on ? 1 : 0; }

  // Steps the board until it stands in state (after its entry frame), at
  // most frames frames; true when it got there.
  bool RunUntil(int state, int frames = 5000) {
    for (int i = 0; i < frames; ++i) {
      if (Board::State() == state && !Board::InStateEntry()) return true;
      Board::Update(kDt);
    }
    return Board::State() == state;
  }
  // Puts the board in state on the next Update, as a change of state does.
  static void Enter(int state) { Board::EnterForTest(state); }
  std::string Log() const { return ReadFileBytes(folder.File("System/TraceOutput.txt")); }
  // The 16 cells of the alpha display as text.
  static std::string Shown() {
    std::string s;
    for (int i = 0; i < 16; ++i) {
      const uint8_t c = GameAlphaDisplay.cells ? GameAlphaDisplay.cells[i] : 0;
      s += c == 0 ? ' ' : static_cast<char>(c & 0x7F);
    }
    return s;
  }
};
