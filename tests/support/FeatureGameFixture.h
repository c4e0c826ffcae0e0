#pragma once
// A fixture for the feature games in-process: the fake cabinet, the real
// message display, lamps, touch buttons and sounds (OpenAL's null device),
// a known cash ladder and payout limits, and a row played through the runner.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Meters.h"
#include "engine/Sound.h"
#include "engine/TouchButtons.h"
#include "features/FeatureTable.h"
#include "game/AlphaMessages.h"
#include "game/Pools.h"
#include "game/ScreenLamps.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"
#include "support/GameParts.h"
#include "support/GameTestFixture.h"
#include "support/SoundFixtures.h"

class FeatureGameFixture : public GameTestFixture {
 protected:
  static constexpr int kLadder[19] = {0,    100,  200,  300,  400,  500,  600,   800,   1000, 1200,
                                      1500, 2000, 2500, 3000, 4000, 5000, 7500, 10000, 20000};

  // Opens the parts a feature row meets; its sound files are written first.
  void OpenRow(int16_t row, std::initializer_list<const char*> sounds) {
    this->row = row;
    ResetEveryGamePart();
    StartGameParts();
    std::filesystem::create_directory(folder.File("Sounds"));
    const std::string tone = MakeWav(1, 1, 22050, 16, ToneSamples16(440, 0.2, 22050, 1));
    for (const char* name : sounds) WriteFileBytes(folder.File(std::string("Sounds/") + name), tone);
    ASSERT_TRUE(FWInit(0.5f));
    ApplyStake(StakeSelection);
    GameMeters().Reset();
    ResetFeatureTableForTest();
    ResetScreenLampsForTest();
    ResetAlphaMessagesForTest();
    AlphaInit();
    ResetPoolsForTest();
    PoolStake = 0;
    // The ladder and the prize lookup over it (the lookup skips entry 10).
    for (int i = 0; i < 19; ++i) {
      CashLadderPrizes[i] = kLadder[i];
      PrizeTable[i <= 9 ? i : i + 1] = kLadder[i];
    }
    PrizeTable[10] = kLadder[9];
    MaxWin = 20000;
    PayoutLimit = 5000;
    SimTakeThreshold = 0;
    ForcedFeature = -1;
    if (FeatureTable[row].loadSounds != nullptr) FeatureTable[row].loadSounds();
    ChooseFeature(row);
  }
  void CloseRow() {
    if (FeatureTable[row].freeSounds != nullptr) FeatureTable[row].freeSounds();
    FWShutdown();
    ResetFastModeState();
    ResetFeatureTableForTest();
    StopGameParts();
  }
  void SetPoolLevel(int level) {
    SetPoolLevelForTest(PoolStake, level);
  }

  // One frame: the runner, then the display's own effects and flashing.
  bool Frame(float dt = kDt) {
    const bool done = RunFeature(dt, row);
    AlphaUpdate(dt);
    UpdateScreenLamps(dt);
    return done;
  }
  // Frames until the runner has booked the row (true) or the limit ran out.
  bool PlayToEnd(int limit = 100000, float dt = kDt) {
    for (int i = 0; i < limit; ++i)
      if (Frame(dt)) return true;
    return false;
  }
  // Frames until the condition holds (true) or the limit ran out.
  template <typename Condition>
  bool FramesUntil(Condition holds, int limit = 100000, float dt = kDt) {
    for (int i = 0; i < limit; ++i) {
      if (holds()) return true;
      Frame(dt);
    }
    return holds();
  }
  // A touch press on the button: its pushed handler, as the hit test calls it.
  static void Touch(int button) {
    if (ButtonHandler handler = GetButtonHandlerOverride(button)) handler(button, 0, 0);
  }
  // The 16 cells as text: '_' an empty cell, '$' the pound sign, a dot kept.
  static std::string Cells() {
    std::string s;
    for (int i = 0; i < 16; ++i) {
      const uint8_t c = GameAlphaDisplay.cells ? GameAlphaDisplay.cells[i] : 0;
      if (c == 0)
        s += '_';
      else if (c == 0xA3)
        s += '$';
      else {
        s += static_cast<char>(c & 0x7F);
        if ((c & 0x80) != 0) s += '.';
      }
    }
    return s;
  }
  std::string Log() const { return ReadFileBytes(folder.File("System/TraceOutput.txt")); }
  // What the runner booked for this row.
  int64_t Meter(int base) const { return GameMeters().Get(static_cast<uint16_t>(base + row)); }
  // Every button the row may claim is back to no pushed handler, hidden and dark.
  static void ExpectButtonsReleased(std::initializer_list<int> buttons) {
    for (int b : buttons) {
      EXPECT_EQ(GetButtonHandlerOverride(b), nullptr) << b;
      EXPECT_FALSE(IsButtonVisible(b)) << b;
      EXPECT_FALSE(IsButtonLampOn(b)) << b;
    }
  }

  static constexpr float kDt = 0.01f;
  int16_t row = 0;
};
