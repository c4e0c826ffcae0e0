#pragma once
// A fixture for the trail, hearts and punch-pick tests: the game fixture with
// the sound device on and two-second tones under the feature sounds' names
// (so a sound played stays playing while a test looks), the lamps, the
// message display and the feature modules at their start.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Sound.h"
#include "features/Features.h"
#include "features/Hearts.h"
#include "features/PunchPick.h"
#include "features/Trail.h"
#include "game/AlphaMessages.h"
#include "game/FeatureState.h"
#include "game/Holds.h"
#include "game/Pools.h"
#include "game/ScreenLamps.h"
#include "game/StepModel.h"
#include "support/GameParts.h"
#include "support/GameTestFixture.h"
#include "support/SoundFixtures.h"

class FeatureFixture : public GameTestFixture {
 protected:
  void StartFeatures(const std::vector<std::string>& soundNames) {
    ResetEveryGamePart();
    StartGameParts();
    std::filesystem::create_directories(folder.File("Sounds/Vocals"));
    const std::string tone = MakeWav(1, 1, 22050, 16, ToneSamples16(440, 2.0, 22050, 1));
    for (const std::string& name : soundNames) WriteFileBytes(folder.File("Sounds/" + name), tone);
    FWInit(0.5f);
    ResetScreenLampsForTest();
    ResetAlphaMessagesForTest();
    AlphaInit();
    ResetHoldsForTest();
    ResetPoolsForTest();
    ResetStepModelForTest();
    RegisterFeatureGames();
    Hearts::ResetForTest();
    PunchPick::ResetForTest();
  }
  void StopFeatures() {
    ResetBoardParts();
    Hearts::ResetForTest();
    PunchPick::ResetForTest();
    ResetHoldsForTest();
    FWShutdown();
    StopGameParts();
  }
  static bool Playing(const char* name) { return IsSoundPlaying(FindSound(name)); }
  static int LampState(uint16_t id) { return ScreenLampAt(FindScreenLamp(id)).state; }
  // The game log's lines so far.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::string text = ReadFileBytes(folder.File("System/TraceOutput.txt"));
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }
};
