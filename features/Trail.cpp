// The trail: award steps with their rising tones, the drain during the next
// spin, the held display with the woman clip, and the board entry (EXTRA
// LIFE, MULTI ADD and the START count-down) with its MULTI ADD draws.
#include "features/Trail.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sound.h"
#include "features/FeatureSounds.h"
#include "features/LampDrain.h"
#include "features/ReelBonus.h"
#include "game/AlphaMessages.h"
#include "game/FeatureState.h"
#include "game/Holds.h"
#include "game/LampGroups.h"
#include "game/NudgeAnalysis.h"
#include "game/Pools.h"
#include "game/ScreenLamps.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "game/VideoClip.h"
#include "features/Board.h"

StateVar TrailState;
int16_t TrailAward = 0;
int16_t MultiAdd[kMultiItems] = {};
int32_t EntryType = 1;

namespace {

// --- Module state ------------------------------------------------------------
constexpr float kAwardStepSeconds = 0.03f;
constexpr float kAddStepSeconds = 0.1f;
constexpr float kLingerSeconds = 0.3f;
constexpr float kHoldFlashSeconds = 1.0f;
constexpr float kEntryIntroSeconds = 1.5f;
constexpr float kEntryItemSeconds = 0.6f;
constexpr float kEntryAddSeconds = 0.1f;
constexpr float kEntryCountSeconds = 0.04f;
constexpr int kCashLadderTrailRow = 9;
constexpr int kLadderSteady = 0x101;
constexpr int kLadderFlashing = 0x353;
constexpr int kLadderHeld = 0x151;
constexpr int kStepSoundCount = 8;

// Award and entry (one timer: they never run together).
GameTimer trailTimer;
StateVar stepState;  // Trail::AddSteps
bool entryIntro = false;
GameTimer entryIntroTimer;

LampDrain drain(TrailLamps, Trail::kTop);

// Held display.
bool holdFlashing = false;
GameTimer holdFlashTimer;
bool holdShown = false;
std::unique_ptr<VideoClip> holdVideo;

// Sounds: TR01-TR08, then the held sound and the two entry vocals.
const char* const kSoundNames[] = {
    "Sounds\\TR01.wav", "Sounds\\TR02.wav", "Sounds\\TR03.wav", "Sounds\\TR04.wav",
    "Sounds\\TR05.wav", "Sounds\\TR06.wav", "Sounds\\TR07.wav", "Sounds\\TR08.wav",
    "Sounds\\trailheld.wav", "Sounds\\Vocals\\FireInTheHole.wav", "Sounds\\Vocals\\Victory.wav",
};
constexpr int kSoundCount = static_cast<int>(sizeof kSoundNames / sizeof kSoundNames[0]);
constexpr int kHeldSound = 8;
constexpr int kFireInTheHole = 9;
constexpr int kVictory = 10;
SoundId sounds[kSoundCount] = {};
const SoundList kSounds{kSoundNames, sounds, kSoundCount};

void PlayFromStart(SoundId id) {
  StopSound(id);
  PlaySound(id);
}

void ShowHeldSteady() {
  SetLampOn(Trail::kHeldLamp);
  LampGroup::ShowLadder(TrailLamps, TrailPosition, kLadderHeld, 0x81);
  holdFlashing = false;
}

void CloseHoldVideo() {
  if (!holdVideo) return;
  holdVideo.reset();
  SetLampOn(Trail::kWomanLamp);
}

// One trail lamp given up to the board: the position drops and its row goes out.
void TakeOneLamp() {
  const int left = TrailPosition;
  --TrailPosition;
  Trail::RowOff(left);
}

}  // namespace

namespace Trail {

void SetAward(int16_t n) {
  TrailState.Goto(0);
  TrailAward = n;
}

bool Update(float dt) {
  for (;;) {
    switch (TrailState.Poll()) {
      case 0:
        if (TrailAward == 0) return true;
        TrailState.Goto(2);
        break;
      case 1:
        trailTimer.Tick(dt);
        if (!trailTimer.IsDone()) return false;
        dt = 0.0f;
        TrailState.Goto(2);
        break;
      case 2:
        if (TrailAward > 0 && TrailPosition < kTop) {
          Step();
          --TrailAward;
          if (TrailPosition == kCashLadderTrailRow) LampGroup::Off(CashLadderLamps, -1);
          RowOn(TrailPosition);
          trailTimer.Start(kAwardStepSeconds);
          TrailState.Goto(1);
          return false;
        }
        TrailState.Goto(4);
        break;
      default:
        // What could not be added (the trail is full) is dropped.
        ReelWindowLampsOn();
        TrailAward = 0;
        TrailState.Goto(0);
        return true;
    }
  }
}

void Step() {
  if (TrailPosition >= kTop) return;
  PlayFromStart(sounds[std::clamp<int>(TrailPosition, 0, kStepSoundCount - 1)]);
  ++TrailPosition;
}

bool AddSteps(int16_t& n, float dt, bool linger) {
  switch (stepState.Poll()) {
    case 0:
      if (n < 1) return true;
      trailTimer.Start(kAddStepSeconds);
      stepState.Goto(2);
      return false;
    case 2:
      trailTimer.Tick(dt);
      if (!trailTimer.IsDone()) return false;
      --n;
      if (TrailPosition >= kTop) {
        n = 0;
      } else {
        Step();
        RowOn(TrailPosition);
      }
      if (n != 0) {
        trailTimer.Restart();
      } else if (linger) {
        trailTimer.Start(kLingerSeconds);
        stepState.Goto(3);
      } else {
        stepState.Goto(4);
      }
      return false;
    case 3:
      trailTimer.Tick(dt);
      if (trailTimer.IsDone()) stepState.Goto(4);
      return false;
    default:
      stepState = StateVar();
      return true;
  }
}

void Add(int16_t n) {
  TrailPosition = static_cast<int16_t>(std::min(TrailPosition + n, static_cast<int>(kTop)));
  ShowLadder();
}

int16_t AddCapped(int16_t n) {
  const int sum = TrailPosition + n;
  TrailPosition = static_cast<int16_t>(std::min(sum, static_cast<int>(kTop)));
  return sum > kTop ? kTop : n;
}

void ShowLadder() { LampGroup::ShowLadder(TrailLamps, TrailPosition, kLadderSteady, 0); }

void FlashRow(int row, int rate) {
  if (row <= kTop) LampGroup::Flash(TrailLamps, row, rate);
}

void RowOn(int row) {
  if (row <= kTop) LampGroup::On(TrailLamps, row);
}

void RowOff(int row) {
  if (row <= kTop) LampGroup::Off(TrailLamps, row);
}

bool AtEight() { return TrailPosition == 8; }

void Reset() {
  const int16_t from = TrailPosition;
  TrailPosition = 0;
  drain.Cancel();
  if (!TrailHeld) drain.Start(from);
}

void UpdateDrain(float dt) { drain.Update(dt); }

bool IsDraining() { return drain.IsRunning(); }

void StartHold() {
  // A drain that outlasted its spin (a slam stop, a drain of one row) must not
  // finish in the next spin over a trail that is held by then.
  if (drain.IsRunning()) {
    drain.Cancel();
    ShowLadder();
  }
  if (TrailPosition > 0 && TrailHeld) {
    SetLampFlash(kHeldLamp, 1);
    holdFlashing = true;
    holdFlashTimer.Start(kHoldFlashSeconds);
    PlaySound(sounds[kHeldSound]);
    LampGroup::ShowLadder(TrailLamps, TrailPosition, kLadderFlashing, 0x80);
    holdShown = true;
    // WAIT START can be entered again without a game between (COLLECT):
    // the clip still open from the last entry goes first.
    holdVideo.reset();
    holdVideo.reset(VideoClip::Open("Graphics\\Video\\Woman.bik", kVideoX * WindowScaleX,
                                    kVideoY * WindowScaleY));
    SetLampOff(kWomanLamp);
  } else {
    SetLampOff(kHeldLamp);
    holdFlashing = false;
    holdShown = false;
  }
}

void UpdateHold(float dt) {
  if (holdFlashing) {
    holdFlashTimer.Tick(dt);
    if (holdFlashTimer.IsDone()) ShowHeldSteady();
  }
  if (holdVideo && holdVideo->Update(dt * 0.5f)) CloseHoldVideo();
}

void EndHold() {
  if (holdFlashing) ShowHeldSteady();
  CloseHoldVideo();
}

void DrawHoldVideo() {
  if (holdVideo) holdVideo->Draw();
}

void CheckHoldStake() {
  if (StakeSelection == GetGameStakeSelection()) {
    TrailHeld = holdShown;
    if (TrailHeld) {
      ShowHeldSteady();
      CloseHoldVideo();
    }
  } else {
    // The clip plays on to its end.
    TrailHeld = false;
    SetLampOff(kHeldLamp);
    LampGroup::ShowLadder(TrailLamps, TrailPosition, kLadderHeld, 0x81);
    holdFlashing = false;
  }
}

void PlayHeldSound() {
  if (!IsSoundPlaying(sounds[kHeldSound])) PlaySound(sounds[kHeldSound]);
}

bool HasHoldVideo() { return holdVideo != nullptr; }
bool IsHoldFlashing() { return holdFlashing; }

void LoadSounds() {
  LoadSoundList(kSounds);
  LoadBonusSharedSounds();
}

void FreeSounds() {
  FreeSoundList(kSounds);
  FreeBonusSharedSounds();
}

void ResetForTest() {
  TrailPosition = 0;
  TrailAward = 0;
  TrailState = StateVar();
  stepState = StateVar();
  trailTimer = GameTimer();
  entryIntro = false;
  drain.ResetForTest();
  holdFlashing = holdShown = false;
  holdVideo.reset();
  EntryType = 1;
  std::fill(MultiAdd, MultiAdd + kMultiItems, 0);
}

}  // namespace Trail

// --- Board entry ----------------------------------------------------------------

void EntryInit() {
  TrailPosition = std::min(TrailPosition, Trail::kTop);
  GameLog().Printf("->EntryInit (%d)\n", TrailPosition);
  TrailState.Goto(TrailPosition == Trail::kTop ? 0 : (TrailPosition == 10 ? 1 : 4));
  EntryType = 1;
  MultiAdd[kMultiLife] = 1;
  LampGroup::Off(CashLadderLamps, -1);
  LampGroup::Off(FeatureLadderLamps, -1);
  LampGroup::Off(BoardHeartLamps, -1);
  LampGroup::ShowLadder(TrailLamps, TrailPosition, kLadderFlashing, 1);
  entryIntro = true;
  entryIntroTimer.Start(kEntryIntroSeconds);
  PlayFromStart(sounds[RandomInt(1000) < 500 ? kFireInTheHole : kVictory]);
  GameLog().Printf("<-EntryInit\n");
}

namespace {

void ExtraLifeState(float dt, bool entered) {
  if (entered || MultiAdd[kMultiLife] != 0) {
    GameLog().Printf("EntryUpdate - Extra Life\n");
    AlphaFlashCentred("EXTRA LIFE", 1);
    // Already expired: the first heart comes at once.
    trailTimer.Start(kEntryItemSeconds);
    trailTimer.Finish();
    MultiAdd[kMultiLife] = 0;
    Trail::FlashRow(TrailPosition, 1);
  } else {
    trailTimer.Tick(dt);
  }
  if (!trailTimer.IsDone()) return;
  if (Board::HasExtraLife()) {
    GameLog().Printf("EntryUpdate - Extra Life Done\n");
    LampGroup::On(BoardHeartLamps, -1);
    TrailState.Goto(1);
    TakeOneLamp();
    return;
  }
  GameLog().Printf("EntryUpdate - +Heart\n");
  trailTimer.Restart();
  Board::AddHeart();
  LampGroup::ShowLadder(BoardHeartLamps, BoardHearts, kLadderFlashing, 1);
}

void MultiAddState(float dt, bool entered) {
  if (entered && EntryType == 1) {
    GameLog().Printf("EntryUpdate - Multi Add\n");
    AlphaFlashCentred("MULTI ADD", 1);
    MultiPred();
    trailTimer.Start(kEntryItemSeconds);
    Trail::FlashRow(TrailPosition, 1);
    return;
  }
  trailTimer.Tick(dt);
  if (!trailTimer.IsDone()) return;
  trailTimer.Start(kEntryItemSeconds);
  GameLog().Printf("EntryUpdate - Multi Add - %d\n", EntryType);
  switch (EntryType) {
    case 1:
      if (MultiAdd[kMultiCash] > 0) Board::AddCash(dt, MultiAdd[kMultiCash], true);
      EntryType = 2;
      TrailState.Goto(2);
      break;
    case 2:
      if (MultiAdd[kMultiFeature] > 0) Board::AddFeature(dt, MultiAdd[kMultiFeature], true);
      EntryType = 3;
      TrailState.Goto(2);
      break;
    case 3:
      if (MultiAdd[kMultiSpins] == 0) {
        EntryType = 4;
        trailTimer.Finish();
      } else {
        AlphaPrintCentred("ADD SPINS");
        TrailState.Goto(3);
      }
      break;
    case 4:
      if (MultiAdd[kMultiNudges] == 0) {
        EntryType = 5;
        trailTimer.Finish();
      } else {
        AlphaPrintCentred("ADD NUDGES");
        TrailState.Goto(3);
      }
      break;
    default:
      TakeOneLamp();
      TrailState.Goto(4);
      break;
  }
}

// The ladder addition MULTI ADD started, run to its end: cash first.
void LadderAddState(float dt) {
  if (MultiAdd[kMultiCash] > 0) {
    if (!Board::AddCash(dt, MultiAdd[kMultiCash], false)) return;
    MultiAdd[kMultiCash] = 0;
  } else if (MultiAdd[kMultiFeature] > 0) {
    if (!Board::AddFeature(dt, MultiAdd[kMultiFeature], false)) return;
    MultiAdd[kMultiFeature] = 0;
  }
  TrailState.Goto(1);
}

// One win spin or nudge per expiry.
void CountedAddState(float dt, bool entered) {
  if (entered) {
    trailTimer.Start(kEntryAddSeconds);
    return;
  }
  trailTimer.Tick(dt);
  if (!trailTimer.IsDone()) return;
  trailTimer.Restart();
  const int item = EntryType == 3 ? kMultiSpins : kMultiNudges;
  if (MultiAdd[item] > 0) {
    --MultiAdd[item];
    if (item == kMultiSpins) {
      Board::AddWinSpin();
    } else {
      Board::AddNudge();
    }
  }
  if (MultiAdd[item] == 0) TrailState.Goto(1);
}

void CountDownState(float dt, bool entered) {
  if (entered) {
    AlphaPrintCentred("START");
    trailTimer.Start(kEntryCountSeconds);
    Trail::FlashRow(TrailPosition, 1);
    return;
  }
  trailTimer.Tick(dt);
  if (!trailTimer.IsDone()) return;
  if (TrailPosition < 1) {
    TrailState.Goto(5);
    return;
  }
  TakeOneLamp();
  trailTimer.Restart();
}

}  // namespace

bool EntryUpdate(float dt) {
  // The intro plays out before the entry's states begin.
  if (entryIntro) {
    entryIntroTimer.Tick(dt);
    if (!entryIntroTimer.IsDone()) return false;
    entryIntro = false;
    LampGroup::ShowLadder(TrailLamps, TrailPosition, kLadderHeld, 0);
    GameLog().Printf("EntryUpdate - Intro done\n");
    dt = 0.0f;
  }
  const bool entered = TrailState.Entered();
  switch (TrailState.Poll()) {
    case 0:
      ExtraLifeState(dt, entered);
      break;
    case 1:
      MultiAddState(dt, entered);
      break;
    case 2:
      LadderAddState(dt);
      break;
    case 3:
      CountedAddState(dt, entered);
      break;
    case 4:
      CountDownState(dt, entered);
      break;
    default:
      GameLog().Printf("EntryUpdate - Tidy\n");
      TrailState.Goto(0);
      return true;
  }
  return false;
}

void MultiPred() {
  const int level = GetPoolLevel(PoolStake);
  GameLog().Printf("MultiPred L%d\n", level);
  std::fill(MultiAdd, MultiAdd + kMultiItems, 0);
  BuildNudgeWinTable(CurrentStops, kMaxAnalysedNudges);
  const int16_t* table = BestWinByNudges;
  if (level < 2) {
    MultiAdd[kMultiCash] = 1;
    MultiAdd[kMultiFeature] = 1;
    if (table[0] == table[1] && RandomInt(100) < 50) MultiAdd[kMultiNudges] = 1;
  } else {
    MultiAdd[kMultiCash] = static_cast<int16_t>(RandomInt(3) + 1);
    MultiAdd[kMultiFeature] = static_cast<int16_t>(level < 3 ? 1 : RandomInt(3) + 1);
    int n = RandomInt(3);
    while (n > 0 && table[n] != table[0] && table[n] >= 4) --n;
    MultiAdd[kMultiNudges] = static_cast<int16_t>(n);
    MultiAdd[kMultiSpins] = static_cast<int16_t>(RandomInt(3));
  }
  GameLog().Printf("Multi - Life   = %d\n", MultiAdd[kMultiLife]);
  GameLog().Printf("Multi - Cash   = %d\n", MultiAdd[kMultiCash]);
  GameLog().Printf("Multi - Feats  = %d\n", MultiAdd[kMultiFeature]);
  GameLog().Printf("Multi - Spins  = %d\n", MultiAdd[kMultiSpins]);
  GameLog().Printf("Multi - Nudges = %d\n", MultiAdd[kMultiNudges]);
  GameLog().Printf("<-MultiPred\n");
}
