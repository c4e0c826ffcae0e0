// The stand-in data set against the program itself: the real start-up and
// game open run in-process (offscreen screens, no cabinet), every file the
// program asks for is recorded at the path resolver, and each must exist in
// the generated game folder and load through the program's own readers with
// no failure line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

#include "engine/BffFont.h"
#include "engine/Engine.h"
#include "engine/LoadingScreen.h"
#include "engine/Log.h"
#include "engine/Meters.h"
#include "engine/Random.h"
#include "engine/Screens.h"
#include "engine/Sound.h"
#include "engine/Sprites.h"
#include "engine/StripFont.h"
#include "features/Features.h"
#include "game/ArtLayout.h"
#include "game/GameBitmaps.h"
#include "game/GameOpen.h"
#include "game/MainGame.h"
#include "platform/HostPath.h"
#include "platform/Window.h"
#include "support/GeneratedData.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

std::mutex recordMutex;
std::set<std::string> recorded;

void Record(const char* gamePath) {
  std::lock_guard<std::mutex> lock(recordMutex);
  recorded.insert(gamePath);
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}

bool IsAsset(const std::string& gamePath) {
  const std::string l = Lower(gamePath);
  return l.rfind("graphics\\", 0) == 0 || l.rfind("sounds\\", 0) == 0;
}

// Lines the readers write when a file is missing or refused.
const char* const kFailureLines[] = {
    "Failed to Load",  "Failed to open", "couldn't open", "is not a valid PNG",
    "\" not found",    // a sheet row whose source or package image is missing
    "Unable to open file", "Invalid Font", "Could not open", "LOAD BMP", "Unrecognised bitmap",
};

class GameOpenData : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LinkGeneratedData(folder.Path()));
    recorded.clear();
    platform::HostPathObserver = Record;
    TraceFlags = 0x01;  // the engine's trace lines go to "Trace.txt" here
  }
  void TearDown() override {
    platform::HostPathObserver = nullptr;
    TraceFlags = 0;
  }

  TempFolder folder;
};

TEST_F(GameOpenData, EveryFileTheGameOpensExistsAndLoads) {
  RegisterFeatureGames();  // as the program does: the features' sounds load at game open
  GameLog();
  GameRandom();
  EngineRandom();
  GameMeters();
  RegisterGameCallbacks();
  EngineOptions options;
  options.className = "KESTRELHOP";
  options.title = "Kestrel Hop";
  options.width = 1920;
  options.height = 1080;
  options.options = kEngineWindowPerScreen;
  options.screenCount = 2;
  HWND window = EngineInit(options);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(GetScreenCount(), 2);

  LoadLoadingImage("Graphics\\Loading\\BottomScreenLoading.png");
  LoadLoadingImage("Graphics\\Loading\\TopScreenLoading.png");
  EnableLoadingScreen(true);
  DrawLoadingScreen();
  SetLoadingText(kGameVersion, 2, 1078);
  ASSERT_NE(GetLoadingFont(), nullptr);
  EXPECT_NE(GetLoadingFont()->texture, 0u);
  DrawLoadingScreen();

  // Game open is the first frame; WAIT FOR CREDIT follows within a few.
  for (int frame = 0; frame < 600 && !GameState.Is(WAITFORCREDIT); ++frame) {
    FrameUpdate(window);
    RenderGame();
  }
  ASSERT_TRUE(GameState.Is(WAITFORCREDIT)) << "state " << GameState.Poll();
  // The start-screen pictures load on demand.
  LoadSprite(44);
  LoadSprite(45);

  // Every sprite of the table exists with its picture, at its placed size.
  for (int id = 0; id < kGameSpriteSlots; ++id) {
    const Sprite* sprite = GetSprite(id);
    ASSERT_NE(sprite, nullptr) << "sprite " << id;
    EXPECT_TRUE(sprite->loaded) << "sprite " << id;
    EXPECT_NE(sprite->textures[0], 0u) << "sprite " << id;
    EXPECT_EQ(sprite->width, GetArtPlacement(id).width) << "sprite " << id;
    EXPECT_EQ(sprite->height, GetArtPlacement(id).height) << "sprite " << id;
  }
  // The picture check asks for exactly the pictures the game can draw.
  // Nothing draws the transfer panel, the five portraits PICK A BOXER leaves
  // out, the picks-left captions above six, PickASpeedball, or a stake's
  // second and third centre pictures of the Vovur Odore.
  const std::set<int> undrawn = {49, 144, 145, 146, 147, 148, 156, 157, 158,
                                 159, 160, 237, 238, 304, 305, 371, 372, 438};
  EXPECT_FALSE(FindMissingGamePicture(nullptr));
  for (const SpriteSource* row = GetGameSpriteSources(); row->name != nullptr; ++row) {
    Sprite* sprite = GetSprite(row->id);
    ASSERT_NE(sprite, nullptr) << row->name;
    sprite->loaded = 0;
    MissingPicture missing;
    const bool demanded = FindMissingGamePicture(&missing);
    sprite->loaded = 1;
    EXPECT_EQ(demanded, undrawn.count(row->id) == 0) << row->id << " " << row->name;
    if (demanded) {
      EXPECT_EQ(missing.picture, row->name);
    }
  }
  // The game's fonts have their pictures.
  for (int slot = 4; slot < kGameFontSlots; ++slot) {
    const bool loaded = (GetGameBffFont(slot) && GetGameBffFont(slot)->texture != 0) ||
                        (GetGameStripFont(slot) && GetGameStripFont(slot)->texture != 0);
    EXPECT_TRUE(loaded) << "font slot " << slot;
  }
  ASSERT_NE(GetSystemFont(), nullptr);
  EXPECT_NE(GetSystemFont()->texture, 0u);

  platform::HostPathObserver = nullptr;
  std::set<std::string> assets;
  {
    std::lock_guard<std::mutex> lock(recordMutex);
    for (const std::string& name : recorded) {
      if (IsAsset(name)) assets.insert(name);
    }
  }
  // Pictures, the package and its sheet, fonts and sounds at least.
  EXPECT_GE(assets.size(), 20u);
  int sounds = 0;
  for (const std::string& name : assets) {
    const std::string host = platform::HostPath(name.c_str());
    EXPECT_TRUE(fs::is_regular_file(host)) << "the game asks for \"" << name << "\"";
    if (Lower(name).rfind("sounds\\", 0) == 0) {
      ++sounds;
      EXPECT_NE(FindSound(name.c_str()), 0u) << name << " did not load";
    }
  }
  EXPECT_GT(sounds, 0);
  // The feature modules' sounds are among them.
  for (const char* name : {"Sounds\\TR01.wav", "Sounds\\TR08.wav", "Sounds\\trailheld.wav",
                           "Sounds\\Vocals\\FireInTheHole.wav", "Sounds\\Vocals\\Victory.wav",
                           "Sounds\\Punch04.wav", "Sounds\\BoxingEntrance.wav",
                           "Sounds\\KestrelHopBonusMusic.wav", "Sounds\\Explosion.wav",
                           "Sounds\\AddWin.wav", "Sounds\\FlashTotal.wav"}) {
    EXPECT_EQ(assets.count(name), 1u) << name;
  }

  // No reader reported a failure.
  std::istringstream trace(ReadFileBytes(folder.File("Trace.txt")));
  for (std::string line; std::getline(trace, line);) {
    for (const char* failure : kFailureLines) {
      EXPECT_EQ(line.find(failure), std::string::npos) << "trace: " << line;
    }
  }
  EngineShutdown();
}

}  // namespace
