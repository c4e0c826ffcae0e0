// The trail: award steps with their rising tones, the drain during the next
// spin, the held display with the woman clip, and the board entry (EXTRA
// LIFE, MULTI ADD and the START count-down) with its MULTI ADD draws.
#include "features/Trail.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/Engine.h"
#include "engine/GameTimer.h"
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

namespace {

// The wait after each award step in Trail::Update.
constexpr float kAwardStepSeconds = 0.03f;
constexpr float kAddStepSeconds = 0.1f;
constexpr float kLingerSeconds = 0.3f;
constexpr float kHoldFlashSeconds = 1.0f;
constexpr float kEntryIntroSeconds = 1.5f;
constexpr float kEntryItemSeconds = 0.6f;
constexpr float kEntryAddSeconds = 0.1f;
constexpr float kEntryCountSeconds = 0.04f;
// When an award step reaches this row, the cash ladder lamps go out.
constexpr int kCashLadderTrailRow = 9;
constexpr int kLadderSteady = 0x101;
constexpr int kLadderFlashing = 0x353;
constexpr int kLadderHeld = 0x151;
// Step sounds TR01-TR08 occupy indexes 0..7 of the sound list.
constexpr int kStepSoundCount = 8;

// --- Module state ------------------------------------------------------------
// The award, the entry and the held display; a reset assigns a fresh one.
struct TrailRun {
  // Shared by Trail::Update and the board entry, which never run together.
  StateVar state;
  // Update decrements it per step. Whatever is left when the trail is full is dropped.
  int16_t award = 0;  // steps still to add
  // Indexed by MultiAddItem. MultiPred fills it, and the entry states count it down.
  int16_t multiAdd[kMultiItems] = {};  // the MULTI ADD items in progress
  // The MULTI ADD item that MultiAddState handles next: 1 cash, 2 feature, 3 win spins, 4 nudges,
  // and 5 or more ends MULTI ADD.
  int32_t entryType = 1;
  // Award and entry (one timer: they never run together).
  GameTimer trailTimer;
  // AddSteps' own step number. It is set back to a default StateVar when a run finishes, so the
  // next call starts at 0.
  StateVar stepState;  // Trail::AddSteps
  // True while the entry intro plays. EntryUpdate runs no entry state until it clears.
  bool entryIntro = false;
  GameTimer entryIntroTimer;
  // Held display.
  bool holdFlashing = false;
  GameTimer holdFlashTimer;
  // Set when StartHold shows the hold. CheckHoldStake copies it into TrailHeld if the stake is
  // unchanged.
  bool holdShown = false;
  // The woman clip. Owned here and freed when closed or replaced.
  std::unique_ptr<VideoClip> holdVideo;
};
TrailRun trail;

// Bound to the trail's lamps for the program's life; its reset is its own.
LampDrain drain(TrailLamps, Trail::kTop);

// Sounds: TR01-TR08, then the held sound and the two entry vocals.
const char* const kSoundNames[] = {
    "Sounds\\TR01.wav", "Sounds\\TR02.wav", "Sounds\\TR03.wav", "Sounds\\TR04.wav",
    "Sounds\\TR05.wav", "Sounds\\TR06.wav", "Sounds\\TR07.wav", "Sounds\\TR08.wav",
    "Sounds\\trailheld.wav", "Sounds\\Vocals\\FireInTheHole.wav", "Sounds\\Vocals\\Victory.wav",
};
// Counted from the name list, so the ids array always matches it.
constexpr int kSoundCount = static_cast<int>(sizeof kSoundNames / sizeof kSoundNames[0]);
// Indexes into the list, just after the eight step sounds.
constexpr int kHeldSound = 8;
constexpr int kFireInTheHole = 9;
constexpr int kVictory = 10;
SoundId sounds[kSoundCount] = {};
const SoundList kSounds{kSoundNames, sounds, kSoundCount};

// Stopping first makes a sound already playing start again from its beginning.
void PlayFromStart(SoundId id) {
  StopSound(id);
  PlaySound(id);
}

// Ends the hold flash: the held lamp on and the ladder in its held mode.
void ShowHeldSteady() {
  SetLampOn(Trail::kHeldLamp);
  LampGroup::ShowLadder(TrailLamps, TrailPosition, kLadderHeld, 0x81);
  trail.holdFlashing = false;
}

// The woman lamp, turned off while the clip plays, comes back on only if a clip was open.
void CloseHoldVideo() {
  if (!trail.holdVideo) return;
  trail.holdVideo.reset();
  SetLampOn(Trail::kWomanLamp);
}

// One trail lamp given up to the board: the position drops and its row goes out.
void TakeOneLamp() {
  // The row turned off is the old position, the top lit row. For example, position 5 drops to 4
  // and row 5 goes out.
  const int left = TrailPosition;
  --TrailPosition;
  Trail::RowOff(left);
}

}  // namespace

namespace Trail {

// Rewinds Update to state 0, so the next Update adds n steps.
void SetAward(int16_t n) {
  trail.state.Goto(0);
  trail.award = n;
}

// The loop lets a state that finishes go on to the next one in the same call. It returns false
// whenever it must wait a frame.
bool Update(float dt) {
  for (;;) {
    switch (trail.state.Poll()) {
      case 0:
        // With no award, Update reports done at once.
        if (trail.award == 0) return true;
        trail.state.Goto(2);
        break;
      case 1:
        trail.trailTimer.Tick(dt);
        if (!trail.trailTimer.IsDone()) return false;
        // The frame's time has been spent on this expiry, so no state reached later in this call
        // counts it again.
        dt = 0.0f;
        trail.state.Goto(2);
        break;
      case 2:
        // One step per 0.03 s, while award steps remain and the trail is below row 11.
        if (trail.award > 0 && TrailPosition < kTop) {
          Step();
          --trail.award;
          if (TrailPosition == kCashLadderTrailRow) LampGroup::Off(CashLadderLamps, -1);
          RowOn(TrailPosition);
          trail.trailTimer.Start(kAwardStepSeconds);
          trail.state.Goto(1);
          return false;
        }
        // State 4 falls to the default case, which finishes the award.
        trail.state.Goto(4);
        break;
      default:
        // What could not be added (the trail is full) is dropped.
        ReelWindowLampsOn();
        trail.award = 0;
        trail.state.Goto(0);
        return true;
    }
  }
}

// Full trail: no sound and no change.
void Step() {
  if (TrailPosition >= kTop) return;
  // The sound is chosen by the position before the step. Position 0 plays TR01, and 7 or above
  // play TR08.
  PlayFromStart(sounds[std::clamp<int>(TrailPosition, 0, kStepSoundCount - 1)]);
  ++TrailPosition;
}

// n is the caller's counter, decremented in place, so the caller sees what remains. The first step
// comes after 0.1 s, not at once.
bool AddSteps(int16_t& n, float dt, bool linger) {
  switch (trail.stepState.Poll()) {
    case 0:
      // Nothing to add: done at once, with stepState left at 0.
      if (n < 1) return true;
      trail.trailTimer.Start(kAddStepSeconds);
      trail.stepState.Goto(2);
      return false;
    case 2:
      trail.trailTimer.Tick(dt);
      if (!trail.trailTimer.IsDone()) return false;
      --n;
      // A full trail ends the count, and the rest of n is dropped.
      if (TrailPosition >= kTop) {
        n = 0;
      } else {
        Step();
        RowOn(TrailPosition);
      }
      if (n != 0) {
        trail.trailTimer.Restart();
      } else if (linger) {
        trail.trailTimer.Start(kLingerSeconds);
        trail.stepState.Goto(3);
      } else {
        trail.stepState.Goto(4);
      }
      return false;
    case 3:
      trail.trailTimer.Tick(dt);
      if (trail.trailTimer.IsDone()) trail.stepState.Goto(4);
      return false;
    default:
      // Cleared so the next call of AddSteps starts again at state 0.
      trail.stepState = StateVar();
      return true;
  }
}

// Adds n at once without sounds, clamped to row 11, and redraws the ladder.
void Add(int16_t n) {
  TrailPosition = static_cast<int16_t>(std::min(TrailPosition + n, static_cast<int>(kTop)));
  ShowLadder();
}

// Returns n when it fits, otherwise kTop itself rather than the steps added. For example, position
// 9 with n = 4 gives position 11 and returns 11, not 2.
int16_t AddCapped(int16_t n) {
  const int sum = TrailPosition + n;
  TrailPosition = static_cast<int16_t>(std::min(sum, static_cast<int>(kTop)));
  return sum > kTop ? kTop : n;
}

void ShowLadder() { LampGroup::ShowLadder(TrailLamps, TrailPosition, kLadderSteady, 0); }

// Rows above the top are ignored by this and the two row helpers below.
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

// The position goes to 0 at once. Any drain still running is cancelled, and a new drain animates
// the lamps down from the old position unless the trail is held.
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
  // The hold is shown only for a held trail with at least one step. Otherwise the held lamp goes
  // out and the hold is marked not shown.
  if (TrailPosition > 0 && TrailHeld) {
    SetLampFlash(kHeldLamp, 1);
    trail.holdFlashing = true;
    trail.holdFlashTimer.Start(kHoldFlashSeconds);
    PlaySound(sounds[kHeldSound]);
    // The ladder flashes until the 1 s hold flash runs out, when UpdateHold sets it steady.
    LampGroup::ShowLadder(TrailLamps, TrailPosition, kLadderFlashing, 0x80);
    trail.holdShown = true;
    // WAIT START can be entered again without a game between (COLLECT):
    // the clip still open from the last entry goes first.
    trail.holdVideo.reset();
    // The clip's position is the design-pixel point scaled to the window.
    trail.holdVideo.reset(VideoClip::Open("Graphics\\Video\\Woman.bik", kVideoX * WindowScaleX,
                                    kVideoY * WindowScaleY));
    SetLampOff(kWomanLamp);
  } else {
    SetLampOff(kHeldLamp);
    trail.holdFlashing = false;
    trail.holdShown = false;
  }
}

// The clip is advanced at half the frame time and closed on the frame its Update returns true.
void UpdateHold(float dt) {
  if (trail.holdFlashing) {
    trail.holdFlashTimer.Tick(dt);
    if (trail.holdFlashTimer.IsDone()) ShowHeldSteady();
  }
  if (trail.holdVideo && trail.holdVideo->Update(dt * 0.5f)) CloseHoldVideo();
}

// Ends the flash at once if it is still running, and closes any clip.
void EndHold() {
  if (trail.holdFlashing) ShowHeldSteady();
  CloseHoldVideo();
}

void DrawHoldVideo() {
  if (trail.holdVideo) trail.holdVideo->Draw();
}

// With the stake unchanged, the trail stays held only if the hold was shown, and the hold is then
// set steady without the clip. With a changed stake, the hold is lost.
void CheckHoldStake() {
  if (StakeSelection == GetGameStakeSelection()) {
    TrailHeld = trail.holdShown;
    if (TrailHeld) {
      ShowHeldSteady();
      CloseHoldVideo();
    }
  } else {
    // The clip plays on to its end.
    TrailHeld = false;
    SetLampOff(kHeldLamp);
    LampGroup::ShowLadder(TrailLamps, TrailPosition, kLadderHeld, 0x81);
    trail.holdFlashing = false;
  }
}

// Started only if not already playing, so repeated calls do not restart it.
void PlayHeldSound() {
  if (!IsSoundPlaying(sounds[kHeldSound])) PlaySound(sounds[kHeldSound]);
}

bool HasHoldVideo() { return trail.holdVideo != nullptr; }
bool IsHoldFlashing() { return trail.holdFlashing; }

// The bonus sounds shared with other features are loaded and freed together with these.
void LoadSounds() {
  LoadSoundList(kSounds);
  LoadBonusSharedSounds();
}

void FreeSounds() {
  FreeSoundList(kSounds);
  FreeBonusSharedSounds();
}

int State() { return trail.state.Poll(); }
int16_t AwardLeft() { return trail.award; }

// Also zeroes TrailPosition and resets the drain, neither of which is in TrailRun.
void ResetForTest() {
  TrailPosition = 0;
  trail = TrailRun{};
  drain.ResetForTest();
}

}  // namespace Trail

// --- Board entry ----------------------------------------------------------------

int16_t MultiAddCount(MultiAddItem item) { return trail.multiAdd[item]; }

// The first entry state depends on the clamped position: a full trail (11) starts at EXTRA LIFE
// (state 0), 10 starts at MULTI ADD (state 1), and anything lower goes straight to the START
// count-down (state 4).
void EntryInit() {
  TrailPosition = std::min(TrailPosition, Trail::kTop);
  GameLog().Printf("->EntryInit (%d)\n", TrailPosition);
  trail.state.Goto(TrailPosition == Trail::kTop ? 0 : (TrailPosition == 10 ? 1 : 4));
  trail.entryType = 1;
  // Marks the extra life as due, so ExtraLifeState sets it up when entered.
  trail.multiAdd[kMultiLife] = 1;
  LampGroup::Off(CashLadderLamps, -1);
  LampGroup::Off(FeatureLadderLamps, -1);
  LampGroup::Off(BoardHeartLamps, -1);
  LampGroup::ShowLadder(TrailLamps, TrailPosition, kLadderFlashing, 1);
  trail.entryIntro = true;
  trail.entryIntroTimer.Start(kEntryIntroSeconds);
  // One of the two vocals, chosen 50/50.
  PlayFromStart(sounds[RandomInt(1000) < 500 ? kFireInTheHole : kVictory]);
  GameLog().Printf("<-EntryInit\n");
}

namespace {

// Once set up, the timer is finished, so the first heart comes at once and one more follows every
// 0.6 s. When the board has its extra life, the hearts light, one trail lamp is given up, and
// MULTI ADD follows.
void ExtraLifeState(float dt, bool entered) {
  if (entered || trail.multiAdd[kMultiLife] != 0) {
    GameLog().Printf("EntryUpdate - Extra Life\n");
    AlphaFlashCentred("EXTRA LIFE", 1);
    // Already expired: the first heart comes at once.
    trail.trailTimer.Start(kEntryItemSeconds);
    trail.trailTimer.Finish();
    trail.multiAdd[kMultiLife] = 0;
    Trail::FlashRow(TrailPosition, 1);
  } else {
    trail.trailTimer.Tick(dt);
  }
  if (!trail.trailTimer.IsDone()) return;
  if (Board::HasExtraLife()) {
    GameLog().Printf("EntryUpdate - Extra Life Done\n");
    LampGroup::On(BoardHeartLamps, -1);
    trail.state.Goto(1);
    TakeOneLamp();
    return;
  }
  GameLog().Printf("EntryUpdate - +Heart\n");
  trail.trailTimer.Restart();
  Board::AddHeart();
  LampGroup::ShowLadder(BoardHeartLamps, BoardHearts, kLadderFlashing, 1);
}

// MULTI ADD is set up only when entered with entryType 1. Re-entering later from states 2 and 3
// skips the draw. Each 0.6 s expiry then handles the item named by entryType.
void MultiAddState(float dt, bool entered) {
  if (entered && trail.entryType == 1) {
    GameLog().Printf("EntryUpdate - Multi Add\n");
    AlphaFlashCentred("MULTI ADD", 1);
    MultiPred();
    trail.trailTimer.Start(kEntryItemSeconds);
    Trail::FlashRow(TrailPosition, 1);
    return;
  }
  trail.trailTimer.Tick(dt);
  if (!trail.trailTimer.IsDone()) return;
  trail.trailTimer.Start(kEntryItemSeconds);
  GameLog().Printf("EntryUpdate - Multi Add - %d\n", trail.entryType);
  switch (trail.entryType) {
    case 1:
      // The call with true starts the addition. State 2 repeats the call with false until it
      // reports done.
      if (trail.multiAdd[kMultiCash] > 0) Board::AddCash(dt, trail.multiAdd[kMultiCash], true);
      // entryType moves on before leaving, so the return to state 1 handles the next item.
      trail.entryType = 2;
      trail.state.Goto(2);
      break;
    case 2:
      if (trail.multiAdd[kMultiFeature] > 0) Board::AddFeature(dt, trail.multiAdd[kMultiFeature], true);
      trail.entryType = 3;
      trail.state.Goto(2);
      break;
    case 3:
      // With no spins, the timer is finished so the nudges are handled on the next call without a
      // wait.
      if (trail.multiAdd[kMultiSpins] == 0) {
        trail.entryType = 4;
        trail.trailTimer.Finish();
      } else {
        AlphaPrintCentred("ADD SPINS");
        trail.state.Goto(3);
      }
      break;
    case 4:
      if (trail.multiAdd[kMultiNudges] == 0) {
        trail.entryType = 5;
        trail.trailTimer.Finish();
      } else {
        AlphaPrintCentred("ADD NUDGES");
        trail.state.Goto(3);
      }
      break;
    // After the nudges, one lamp is given up and the START count-down begins.
    default:
      TakeOneLamp();
      trail.state.Goto(4);
      break;
  }
}

// The ladder addition MULTI ADD started, run to its end: cash first.
void LadderAddState(float dt) {
  // Whichever item is still nonzero is run to its end and then zeroed, so the next pass of this
  // state handles the other.
  if (trail.multiAdd[kMultiCash] > 0) {
    if (!Board::AddCash(dt, trail.multiAdd[kMultiCash], false)) return;
    trail.multiAdd[kMultiCash] = 0;
  } else if (trail.multiAdd[kMultiFeature] > 0) {
    if (!Board::AddFeature(dt, trail.multiAdd[kMultiFeature], false)) return;
    trail.multiAdd[kMultiFeature] = 0;
  }
  trail.state.Goto(1);
}

// One win spin or nudge per expiry.
void CountedAddState(float dt, bool entered) {
  if (entered) {
    trail.trailTimer.Start(kEntryAddSeconds);
    return;
  }
  trail.trailTimer.Tick(dt);
  if (!trail.trailTimer.IsDone()) return;
  trail.trailTimer.Restart();
  // entryType 3 counts win spins; any other value counts nudges.
  const int item = trail.entryType == 3 ? kMultiSpins : kMultiNudges;
  if (trail.multiAdd[item] > 0) {
    --trail.multiAdd[item];
    if (item == kMultiSpins) {
      Board::AddWinSpin();
    } else {
      Board::AddNudge();
    }
  }
  // The return to MULTI ADD finds this count at zero and moves entryType on.
  if (trail.multiAdd[item] == 0) trail.state.Goto(1);
}

// One trail lamp is given up every 0.04 s. Once the position is below 1, the entry goes to its
// tidy step.
void CountDownState(float dt, bool entered) {
  if (entered) {
    AlphaPrintCentred("START");
    trail.trailTimer.Start(kEntryCountSeconds);
    Trail::FlashRow(TrailPosition, 1);
    return;
  }
  trail.trailTimer.Tick(dt);
  if (!trail.trailTimer.IsDone()) return;
  if (TrailPosition < 1) {
    trail.state.Goto(5);
    return;
  }
  TakeOneLamp();
  trail.trailTimer.Restart();
}

}  // namespace

// Returns true once, on the tidy call, which also rewinds the entry to state 0.
bool EntryUpdate(float dt) {
  // The intro plays out before the entry's states begin.
  if (trail.entryIntro) {
    trail.entryIntroTimer.Tick(dt);
    if (!trail.entryIntroTimer.IsDone()) return false;
    trail.entryIntro = false;
    LampGroup::ShowLadder(TrailLamps, TrailPosition, kLadderHeld, 0);
    GameLog().Printf("EntryUpdate - Intro done\n");
    // The frame that ended the intro is not counted again by the first entry state.
    dt = 0.0f;
  }
  const bool entered = trail.state.Entered();
  switch (trail.state.Poll()) {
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
      trail.state.Goto(0);
      return true;
  }
  return false;
}

// Every item is cleared, the extra life too. Below pool level 2, one cash and one feature are
// granted, plus one nudge half the time when BestWinByNudges' first two entries are equal.
void MultiPred() {
  const int level = GetPoolLevel(PoolStake);
  GameLog().Printf("MultiPred L%d\n", level);
  std::fill(trail.multiAdd, trail.multiAdd + kMultiItems, 0);
  BuildNudgeWinTable(CurrentStops, kMaxAnalysedNudges);
  const int16_t* table = BestWinByNudges;
  if (level < 2) {
    trail.multiAdd[kMultiCash] = 1;
    trail.multiAdd[kMultiFeature] = 1;
    if (table[0] == table[1] && RandomInt(100) < 50) trail.multiAdd[kMultiNudges] = 1;
  } else {
    trail.multiAdd[kMultiCash] = static_cast<int16_t>(RandomInt(3) + 1);
    trail.multiAdd[kMultiFeature] = static_cast<int16_t>(level < 3 ? 1 : RandomInt(3) + 1);
    int n = RandomInt(3);
    while (n > 0 && table[n] != table[0] && table[n] >= 4) --n;
    trail.multiAdd[kMultiNudges] = static_cast<int16_t>(n);
    trail.multiAdd[kMultiSpins] = static_cast<int16_t>(RandomInt(3));
  }
  GameLog().Printf("Multi - Life   = %d\n", trail.multiAdd[kMultiLife]);
  GameLog().Printf("Multi - Cash   = %d\n", trail.multiAdd[kMultiCash]);
  GameLog().Printf("Multi - Feats  = %d\n", trail.multiAdd[kMultiFeature]);
  GameLog().Printf("Multi - Spins  = %d\n", trail.multiAdd[kMultiSpins]);
  GameLog().Printf("Multi - Nudges = %d\n", trail.multiAdd[kMultiNudges]);
  GameLog().Printf("<-MultiPred\n");
}
