// Game open (main state 0) in its fixed order, the render sequence, the
// settings file, the game fonts, the cabinet button binding, the shell's
// terminate notice and the release of everything at close.
#include "game/GameOpen.h"

#include <strings.h>
#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "cabinet/CabinetInterface.h"
#include "cabinet/ShellLink.h"
#include "engine/BffFont.h"
#include "engine/ConstOverrides.h"
#include "engine/Engine.h"
#include "engine/FastMode.h"
#include "engine/Log.h"
#include "engine/Meters.h"
#include "engine/Random.h"
#include "engine/Sound.h"
#include "engine/StripFont.h"
#include "engine/TouchButtons.h"
#include "engine/Winline.h"
#include "game/AlphaMessages.h"
#include "game/BigWin.h"
#include "game/Dashboard.h"
#include "game/DemoMenu.h"
#include "game/FeatureHooks.h"
#include "game/GameBitmaps.h"
#include "game/Holds.h"
#include "game/InfoPage.h"
#include "game/MainGame.h"
#include "game/Nvr.h"
#include "game/Pools.h"
#include "game/ScreenLamps.h"
#include "game/Stakes.h"
#include "game/Reels.h"
#include "game/WinEvaluation.h"
#include "game/Predetermination.h"
#include "game/NudgeFeature.h"
#include "engine/Files.h"
#include "engine/TexturePackage.h"
#include "platform/HostPath.h"
#include "platform/Window.h"

int ForcedFeature = -1;
bool SaffroForce = false;
bool KestrelHopForce = false;

namespace {

// What no other module reads. A reset assigns a fresh one, so it is
// complete by construction.
struct GameOpenState {
  // "Game::Mode" of the constant-override files.
  int GameMode = 0;
  int autoplayMode = 0;
  bool openStopped = false;
};
GameOpenState state;

// The game font table, loaded at game open and freed at close, so a reset
// keeps it.
struct GameFontSlot {
  BffFont* bff = nullptr;
  StripFont* strip = nullptr;
};
GameFontSlot GameFonts[kGameFontSlots];
// The win-line object and its timer, built once at start-up for the run.
std::unique_ptr<WinAnim[]> winAnims;
std::unique_ptr<GameTimer> winAnimTimer;

struct FontFile {
  int slot;
  const char* path;
  bool strip;
};
constexpr FontFile kGameFontFiles[] = {
    {4, "Graphics\\Fonts\\Spins.bff", false},
    {5, "Graphics\\Fonts\\Arial.bff", false},
    {6, "Graphics\\Fonts\\SubwayTicker42.bff", false},
    {7, "Graphics\\Fonts\\BigWin.fnt", true},
    {8, "Graphics\\Fonts\\Stencil.fnt", true},
    {9, "Graphics\\Fonts\\PopUpsWinningsValues_114.fnt", true},
    {10, "Graphics\\Fonts\\winplan_digits_on.fnt", true},
    {11, "Graphics\\Fonts\\Transistor40.bff", false},
    {12, "Graphics\\Fonts\\digits165.fnt", true},
    {13, "Graphics\\Fonts\\digits160.fnt", true},
};

const ConstOverride kGameConstants[] = {
    {"Game::Mode", &state.GameMode, sizeof(int), 1, 1},
    {nullptr, nullptr, 0, 0, 0},
};

void ApplyConfig(tinyxml2::XMLElement* root) {
  using tinyxml2::XML_SUCCESS;
  if (tinyxml2::XMLElement* e = root->FirstChildElement("FeatureForce")) {
    bool enabled = false;
    int feature = 0;
    if (e->QueryBoolAttribute("enabled", &enabled) == XML_SUCCESS &&
        e->QueryIntAttribute("feature", &feature) == XML_SUCCESS && enabled) {
      // A number no feature has forces nothing; INT_MIN would overflow.
      ForcedFeature = feature > INT_MIN ? feature - 1 : -1;
    }
  }
  if (tinyxml2::XMLElement* e = root->FirstChildElement("SaffroForce")) {
    bool enabled = false;
    if (e->QueryBoolAttribute("enabled", &enabled) == XML_SUCCESS) SaffroForce = enabled;
  }
  if (tinyxml2::XMLElement* e = root->FirstChildElement("KestrelHopForce")) {
    bool enabled = false;
    if (e->QueryBoolAttribute("enabled", &enabled) == XML_SUCCESS) KestrelHopForce = enabled;
  }
  if (tinyxml2::XMLElement* e = root->FirstChildElement("Autoplay")) SetAutoplayMode(e->GetText());
  // ShowCollectWinnings and StakesPrizes/Stakes are accepted; nothing depends on them.
}

}  // namespace

BffFont* GetGameBffFont(int slot) {
  return (slot >= 0 && slot < kGameFontSlots) ? GameFonts[slot].bff : nullptr;
}

StripFont* GetGameStripFont(int slot) {
  return (slot >= 0 && slot < kGameFontSlots) ? GameFonts[slot].strip : nullptr;
}

int GetAutoplayMode() { return state.autoplayMode; }

void SetAutoplayMode(const char* text) {
  if (text == nullptr) return;
  if (strcasecmp(text, "UNLIMITED") == 0) {
    state.autoplayMode = 0;
  } else if (strcasecmp(text, "COUNTER") == 0) {
    state.autoplayMode = 1;
  }
}

void BindGameButtonHandlers() {
  // Row order of the touch-button table; the whole-screen hot spot (row 22)
  // keeps the engine's own handler. PICK A BOXER's rows (14-15) and the Vovur
  // Odore's (16-17) reach their features through the feature hooks.
  constexpr ButtonHandler kHandlers[kButtonCount] = {
      OnExitButton,         OnHelpButton,         OnCollectButton,  OnStakeButton,
      OnHoldButton,         OnHoldButton,         OnHoldButton,     OnHoldButton,
      OnTransferButton,     OnStartButton,        OnTakeButton,     OnTakeButton,
      OnTakeButton,         OnTakeButton,         CallPickABoxerOnButton, CallPickABoxerOnButton,
      CallPrizeFightOnButton, CallPrizeFightOnButton, OnDemoMenuButton, OnDemoMenuButton,
      OnAddCreditArea,      OnSimulateButton,     nullptr,          OnPlayButton,
  };
  for (int i = 0; i < kButtonCount; ++i) {
    if (kHandlers[i] == nullptr) continue;
    ButtonTable[i].handler = kHandlers[i];
    ButtonTable[i].savedHandler = nullptr;  // the table's own: nothing pushed
  }
}

void RegisterGameCallbacks() {
  GameCallbacks callbacks;
  callbacks.update = MainGame::Update;
  callbacks.draw = MainGame::Draw;
  callbacks.close = MainGame::Close;
  callbacks.click = MainGame::OnClick;
  callbacks.engineInit = [] { GameState.Goto(0); };
  SetGameCallbacks(callbacks);
  BindGameButtonHandlers();
  SetRtpHandler(ApplyRtp);
}

void CreateStartUpObjects() {
  // The run's log starts here, so the lines of start-up (the shell's
  // version check, the meter bank's load) stay in it.
  GameLog().StartRun();
  GameRandom();
  EngineRandom();
  GameMeters();
  RegisterGameCallbacks();
  CreateReelSets();
  if (!winAnims) {
    winAnims = std::make_unique<WinAnim[]>(1);
    winAnimTimer = std::make_unique<GameTimer>();
  }
}

// Window class and title stand for string resources 109 and 103.
EngineOptions GameEngineOptions() {
  EngineOptions options;
  options.className = "KESTRELHOP";
  options.title = "Kestrel Hop";
  options.showCommand = 1;
  options.width = 1920;
  options.height = 1080;
  options.options = kEngineWindowPerScreen;
  options.screenCount = 2;
  return options;
}

void RenderGame() {
  BeginFrame();
  DrawMainReels();
  DrawFrame();
  EndFrame();
}

void ReadGameConfig() {
  tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
  const std::string path = platform::HostPath("GameConfig.xml");
  if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) return;
  tinyxml2::XMLElement* root = document.FirstChildElement("GameConfig");
  if (root == nullptr) return;
  ApplyConfig(root);
}

void LoadGameFonts() {
  for (const FontFile& file : kGameFontFiles) {
    if (file.strip) {
      GameFonts[file.slot].strip = new StripFont(file.path, true, true);
    } else {
      GameFonts[file.slot].bff = new BffFont(file.path);
    }
  }
}

void FreeGameFonts() {
  for (const FontFile& file : kGameFontFiles) {
    delete GameFonts[file.slot].bff;
    delete GameFonts[file.slot].strip;
    GameFonts[file.slot] = GameFontSlot();
  }
}

void BindCabinetButtons() {
  for (const CabinetButtonRow& row : CabinetButtonMap) {
    const int button = row.button.load();
    if (button < 0) break;
    if (button >= kButtonCount) continue;
    ButtonTable[button].SetVisible(true);
    ButtonTable[button].SetInputQuery(row.input.load(), ButtonInputRead);
    ButtonTable[button].SetLampOutput(row.output.load(), ButtonLampOutput);
  }
}

void OnShutDown() {
  GameLog().Printf("ShutDown Called!!\n");
  ExitRequested.store(true);
}

void LoadGameConstants() {
  LoadConstOverrides(kGameConstants);
  TracePrintf("Game mode = %d\n", state.GameMode);
}

namespace {

// Ends the program with status 1 before any stake: the game cannot be
// played with what it has.
void StopGameOpen() {
  state.openStopped = true;
  GameLog().Printf("GAME OPEN - STOPPED\n");
  platform::PostQuitMessage(1);
}

// Every file the game cannot be played without is there, before anything is
// read or written; each one missing gets its line.
bool RequiredFilesPresent() {
  std::vector<std::string> paths = {kGamePackagePath, kGameSheetPath};
  for (int i = 0; i < 3; ++i) paths.push_back(MainFontPath(i));
  for (const FontFile& file : kGameFontFiles) paths.push_back(file.path);
  bool present = true;
  std::vector<std::string> checked;  // a font used twice is named once
  for (const std::string& path : paths) {
    if (std::find(checked.begin(), checked.end(), path) != checked.end()) continue;
    checked.push_back(path);
    present = RequireDataFile(path.c_str()) && present;
  }
  return present;
}

bool BitmapsUsable(int sheetSprites) {
  if (PackageTextureCount == 0) {
    SayRequiredFileUnusable(kGamePackagePath, "no picture could be read from it");
    return false;
  }
  if (sheetSprites == 0) {
    SayRequiredFileUnusable(kGameSheetPath, "it cuts no picture from the texture package");
    return false;
  }
  // A damaged package or sheet still yields pictures; one the game draws
  // without its texture would leave a black hole on screen.
  MissingPicture missing;
  if (FindMissingGamePicture(&missing)) {
    std::string what;
    if (missing.unusableRectangle) {
      what = "the entry for the picture " + missing.picture + " gives no usable rectangle of its texture " +
             missing.image;
    } else if (missing.image.empty()) {
      what = "no entry gives the picture " + missing.picture;
    } else {
      what = "no readable texture " + missing.image + " for the picture " + missing.picture;
    }
    SayRequiredFileUnusable(missing.file, what.c_str());
    return false;
  }
  return true;
}

bool GameFontsUsable() {
  bool usable = true;
  for (const FontFile& file : kGameFontFiles) {
    const GameFontSlot& slot = GameFonts[file.slot];
    const bool drawn = file.strip ? (slot.strip && slot.strip->texture) : (slot.bff && slot.bff->texture);
    if (!drawn) {
      SayRequiredFileUnusable(file.path, "not a font the game can draw with");
      usable = false;
    }
  }
  return usable;
}

bool MainFontsUsable() {
  bool usable = true;
  for (int i = 0; i < 3; ++i) {
    const BffFont* font = GetMainGameFont(i);
    if (!font || !font->texture) {
      SayRequiredFileUnusable(MainFontPath(i), "not a font the game can draw with");
      usable = false;
    }
  }
  return usable;
}

}  // namespace

bool GameOpenStopped() { return state.openStopped; }

void GameOpen() {
  if (!RequiredFilesPresent()) {
    StopGameOpen();
    return;
  }
  GameRandom().SetUseCrtRand(true);
  GameMeters().Load();
  SetCabinetInterface(GameOpenCabinet());
  SetCategoryFromJackpot();
  ReadGameConfig();
  ApplyCategoryDefaults();
  if (CabinetInterface* cabinet = GetCabinetInterface()) cabinet->StakeSet(50);
  FindStakeSelection();
  SetEuroFromCurrency();
  OpenNvr();
  ApplyStake(GetStakeSelection());
  if (!BitmapsUsable(LoadGameBitmaps())) {
    StopGameOpen();
    return;
  }
  InitScreenLamps();
  LoadGameFonts();
  if (!GameFontsUsable()) {
    StopGameOpen();
    return;
  }
  PayTableDisplay::Open();
  OpenReels();
  AlphaInit();
  LoadButtonSprites();
  DashboardOpen();
  InitPredetermination();
  OpenWinEvaluation();
  ResetWinAnimCount();
  CallFeatureLoadSounds();
  InfoPage::Open();
  DemoMenu::Open();
  InitInsertCreditAnim();
  AlphaInit();
  NudgeFeature::LoadSounds();
  LoadHoldSounds();
  ShowHiloReel();
  CallBoardLoadSounds();
  JackpotControlOpen();
  BigWin::LoadSounds();
  CallTrailLoadSounds();
  CallExchangeLoadSounds();
  CallPunchPickLoadSounds();
  CallPrizeFightLoadSounds();
  MainGame::Open();
  if (!MainFontsUsable()) {
    StopGameOpen();
    return;
  }
  UpdateRtpLevel();
  SetInputCallback(0, MainGame::OnKey);
  LoadGameConstants();
  EndLoading();
  GameState.Set(GS_OPEN_COMPLETE);
}

void FreeAll() {
  FreeAllSounds();
  FWShutdown();
  FreeHoldSounds();
  NudgeFeature::FreeSounds();
  CallFeatureFreeSounds();
  UnloadButtonSprites();
  FreeGameFonts();
  DashboardClose();
  CloseReels();
  CallPunchPickFreeSounds();
  CallPrizeFightFreeSounds();
  CallBoardFreeSounds();
  CloseNvr();
  BigWin::FreeSounds();
  CallTrailFreeSounds();
  CallExchangeFreeSounds();
  FreeGameBitmaps();
}

void ResetGameConfigForTest() {
  state = {};
  ForcedFeature = -1;
  SaffroForce = false;
  KestrelHopForce = false;
}
