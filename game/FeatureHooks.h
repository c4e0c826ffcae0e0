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
