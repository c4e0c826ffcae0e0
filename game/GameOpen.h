#pragma once
// Program entry pieces and game open: the render sequence, the fixed game-open
// order (main state 0), "GameConfig.xml", the game fonts, the cabinet button
// binding, the shell's terminate notice and the release of everything at close.

class BffFont;
class StripFont;
struct EngineOptions;

constexpr const char* kGameVersion = "1.0.08";

// The game font table: slots 0-2 belong to the win evaluation, 4-13 are
// filled by LoadGameFonts. A slot holds a BffFont or a StripFont.
constexpr int kGameFontSlots = 14;
BffFont* GetGameBffFont(int slot);
StripFont* GetGameStripFont(int slot);

// Settings of "GameConfig.xml".
extern int ForcedFeature;      // -1 none, else 0-based feature number
extern bool SaffroForce;
extern bool KestrelHopForce;
int GetAutoplayMode();         // 0 UNLIMITED, 1 COUNTER
void SetAutoplayMode(const char* text);

// The objects built before the windows open, in their fixed order: the game
// log, the random sources, the meter bank. The program builds its cabinet
// interface after them; in-process runs without a shell leave it out.
void CreateStartUpObjects();
// The game's functions that the lower layers call: the frame loop's update,
// draw, close, click and first state, the touch buttons' handlers and the
// shell's return-to-player handler. Part of CreateStartUpObjects; in-process
// runs that build the start-up objects one by one call it themselves.
void RegisterGameCallbacks();
// Fills the touch-button table's handlers with the game's.
void BindGameButtonHandlers();
// The game's windows: two screens of 1920x1080, one window each.
EngineOptions GameEngineOptions();

void RenderGame();
// The whole of main state 0, in its fixed order.
void GameOpen();
// True once game open stopped for a data file the game cannot be played
// without: the program is ending with status 1 and nothing more is run.
bool GameOpenStopped();
void ReadGameConfig();
void LoadGameFonts();
void FreeGameFonts();
void BindCabinetButtons();
void OnShutDown();
void LoadGameConstants();
void FreeAll();

// Start-of-run settings again; for tests.
void ResetGameConfigForTest();
