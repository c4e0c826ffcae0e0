#pragma once
// The feature games' entry points that the game itself calls. The feature
// layer registers them at start-up; while none is registered a call gives the
// neutral outcome (nothing happens, a feature ends at once without a win).

struct FeatureHooks {
  void (*loadSounds)() = nullptr;  // every feature's sounds, at game open
  void (*freeSounds)() = nullptr;  // and at game close
};

void RegisterFeatureHooks(const FeatureHooks& hooks);
void CallFeatureLoadSounds();
void CallFeatureFreeSounds();

// --- Board game ------------------------------------------------------------
struct BoardHooks {
  bool (*update)(float dt) = nullptr;  // one frame of main state 23; true when the board ended
  void (*pressed)(int button) = nullptr;
  void (*click)(int x, int y) = nullptr;
  void (*draw)() = nullptr;  // on the top screen, in main state 23
  bool (*inIntro)() = nullptr;
  void (*loadSounds)() = nullptr;
  void (*freeSounds)() = nullptr;
};

void RegisterBoardHooks(const BoardHooks& hooks);
// Main state 23 from the trail's board entry.
void CallBoardStart();
bool CallBoardUpdate(float dt);
void CallBoardPressed(int button);
void CallBoardClick(int x, int y);
void CallBoardDraw();
bool CallBoardInIntro();
void CallBoardLoadSounds();
void CallBoardFreeSounds();

// --- Vovur Odore -------------------------------------------------------------
struct PrizeFightHooks {
  void (*onButton)(int button, int x, int y) = nullptr;  // START while a roll waits; buttons 16, 17
  void (*loadSounds)() = nullptr;  // at game open: also lowers its wins to JackpotValue
  void (*freeSounds)() = nullptr;
};

void RegisterPrizeFightHooks(const PrizeFightHooks& hooks);
void CallPrizeFightOnButton(int button, int x, int y);
void CallPrizeFightLoadSounds();
void CallPrizeFightFreeSounds();
