#pragma once
// The feature games' entry points that the game itself calls. The feature
// layer registers them at start-up; while none is registered a call gives the
// neutral outcome (nothing happens, a feature ends at once without a win).

#include <cstdint>

struct FeatureHooks {
  void (*loadSounds)() = nullptr;  // every feature's sounds, at game open
  void (*freeSounds)() = nullptr;  // and at game close
};

void RegisterFeatureHooks(const FeatureHooks& hooks);
void CallFeatureLoadSounds();
void CallFeatureFreeSounds();

// --- Exchange ladder ------------------------------------------------------------
// Main state 18. While nothing is registered the exchange ends at once, with
// the win as it stands and no board.
struct ExchangeHooks {
  void (*reset)() = nullptr;
  bool (*update)(float dt) = nullptr;
  void (*pressed)(int button) = nullptr;
  void (*loadSounds)() = nullptr;  // the exchange's and the winner ladder's
  void (*freeSounds)() = nullptr;
};
void RegisterExchangeHooks(const ExchangeHooks& hooks);
void CallExchangeReset();
bool CallExchangeUpdate(float dt);
void CallExchangePressed(int button);
void CallExchangeLoadSounds();
void CallExchangeFreeSounds();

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

// --- Trail ---------------------------------------------------------------------
// While nothing is registered the trail never moves: awards end at once, no
// drain, no held display.
struct TrailHooks {
  void (*setAward)(int16_t n) = nullptr;  // main state 14, the nudge feature
  bool (*update)(float dt) = nullptr;     // true when the award is added
  void (*reset)() = nullptr;              // a stake taken, the trail not held
  void (*updateDrain)(float dt) = nullptr;  // each frame of the main spin
  void (*startHold)() = nullptr;          // WAIT START entry
  void (*updateHold)(float dt) = nullptr;  // each frame of WAIT START
  void (*endHold)() = nullptr;            // TAKE CREDIT
  void (*drawHoldVideo)() = nullptr;      // the main draw pass
  void (*checkHoldStake)() = nullptr;     // after a stake change
  void (*loadSounds)() = nullptr;
  void (*freeSounds)() = nullptr;
};
void RegisterTrailHooks(const TrailHooks& hooks);
void CallTrailSetAward(int16_t n);
bool CallTrailUpdate(float dt);
void CallTrailReset();
void CallTrailUpdateDrain(float dt);
void CallTrailStartHold();
void CallTrailUpdateHold(float dt);
void CallTrailEndHold();
void CallTrailDrawHoldVideo();
void CallTrailCheckHoldStake();
void CallTrailLoadSounds();
void CallTrailFreeSounds();

// --- Hearts and the punch pick -------------------------------------------------------
// While nothing is registered no heart is ever added and no punch pick runs.
struct HeartsHooks {
  bool (*complete)() = nullptr;         // four hearts: the punch pick is due
  bool (*atThree)() = nullptr;
  bool (*bonusPoolsReady)() = nullptr;
  void (*add)(int16_t n) = nullptr;     // silently, no lamps
  void (*setAward)(int16_t n) = nullptr;  // main state 13, the nudge feature
  bool (*update)(float dt) = nullptr;   // true when the award is added
  void (*reset)() = nullptr;            // a stake taken, the hearts not held
  void (*updateDrain)(float dt) = nullptr;
  void (*startHold)() = nullptr;
  void (*updateHold)(float dt) = nullptr;
  void (*endHold)() = nullptr;
  bool (*punchPickUpdate)(float dt) = nullptr;  // main state 24; true when done
  void (*punchPickDraw)() = nullptr;
  void (*punchPickClick)(int x, int y) = nullptr;
  void (*punchPickLoadSounds)() = nullptr;
  void (*punchPickFreeSounds)() = nullptr;
};
void RegisterHeartsHooks(const HeartsHooks& hooks);
bool CallHeartsComplete();
bool CallHeartsAtThree();
bool CallBonusPoolsReady();
void CallHeartsAdd(int16_t n);
void CallHeartsSetAward(int16_t n);
bool CallHeartsUpdate(float dt);
void CallHeartsReset();
void CallHeartsUpdateDrain(float dt);
void CallHeartsStartHold();
void CallHeartsUpdateHold(float dt);
void CallHeartsEndHold();
bool CallPunchPickUpdate(float dt);
void CallPunchPickDraw();
void CallPunchPickClick(int x, int y);
void CallPunchPickLoadSounds();
void CallPunchPickFreeSounds();

// --- Reel bonus ----------------------------------------------------------------
// While nothing is registered the bonus ends at once.
struct BonusHooks {
  bool (*update)(float dt) = nullptr;  // main state 15; true when the bonus ended
};
void RegisterBonusHooks(const BonusHooks& hooks);
bool CallBonusUpdate(float dt);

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

// --- PICK A BOXER ------------------------------------------------------------
// Touch buttons 14 (TAKE IT) and 15 (LEAVE IT), bound with the button table.
// While nothing is registered a press does nothing.
struct PickABoxerHooks {
  void (*onButton)(int button, int x, int y) = nullptr;
};

void RegisterPickABoxerHooks(const PickABoxerHooks& hooks);
void CallPickABoxerOnButton(int button, int x, int y);
