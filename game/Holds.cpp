// Holds and hold offers: the offer decided at WAIT START from the window's
// pairs and the pool levels, the trail and hearts holds, presses, lamps,
// sounds, the automatic holds and the hold statistics.
#include "game/Holds.h"

#include <cstring>
#include <initializer_list>

#include "engine/Meters.h"
#include "engine/Random.h"
#include "engine/Sound.h"
#include "engine/TouchButtons.h"
#include "game/GameOpen.h"
#include "game/Reels.h"
#include "game/LampGroups.h"
#include "game/Pools.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"
#include "game/StepModel.h"
#include "game/FeatureHooks.h"
#include "game/FeatureState.h"

uint8_t HoldFlags[5] = {};
uint8_t HoldPatternOffer = 0;
bool HoldsOffered = false;
bool TrailHeld = false;
bool TrailHoldKept = false;
bool HeartsHeld = false;
bool HoldRoll = false;
bool WinOnLine = false;
bool HoldOfferWon = false;
bool SymbolPair = false;
bool TrailPair = false;
int16_t OddReel = -1;
int16_t HeldMarkCount = 0;
int16_t HoldStreak = 0;
bool HoldStreakReached = false;

// --- Module state -------------------------------------------------------------
namespace {
// What no other module reads. A reset assigns a fresh one, so it is
// complete by construction.
struct HoldsState {
  // Bit n is set by a press of HOLD button kButtonHold1 + n and is kept until CANCEL, ClearHolds,
  // ClearHoldsIfNotOffered (when no offer stands) or a reset clears it; IsReelHeld counts a reel
  // as held when either this bit or its HoldFlags entry is set.
  int HoldMask = 0;
  // The offer exactly as PlanHoldOffer decided it, so that HoldOfferForStake can give it back when
  // the player returns to the game's stake.
  bool SavedHoldOffer = false;
  int16_t PairSymbol = 0;
  // Games in a row that ended with the trail held at position 8, counted by TrailHoldCount; once
  // above 1, DecideTrailHold runs its refusal test.
  int16_t TrailHeldGames = 0;
  // Games in a row that ended with the hearts held at three hearts, counted by HeartsHoldCount;
  // once above 1, DecideHeartsHold may drop the hold.
  int16_t HeartsHeldGames = 0;
};
HoldsState state;

constexpr int kReels = 4;
constexpr int kLevels = 7;
constexpr int kRows = kStakeTableSize;  // by StakeRow(): 25, 30, 50, 100, 200
using ChanceTable = int[kRows][kLevels];

// Percent chances, row by stake, column by pool level.
constexpr ChanceTable kOfferChance = {
    {38, 40, 42, 45, 50, 60, 70}, {40, 50, 50, 52, 55, 70, 70}, {45, 50, 65, 70, 70, 80, 80},
    {50, 55, 67, 75, 80, 90, 90}, {50, 55, 67, 75, 80, 90, 90},
};
constexpr ChanceTable kTrailPairChance = {
    {8, 13, 16, 18, 25, 50, 50},    {10, 17, 22, 26, 40, 50, 50},   {15, 30, 50, 70, 70, 100, 100},
    {17, 30, 45, 67, 80, 100, 100}, {17, 30, 50, 70, 80, 100, 100},
};
constexpr ChanceTable kSymbolPairChance = {
    {4, 6, 7, 9, 15, 30, 50},       {5, 10, 10, 12, 20, 30, 50},    {10, 20, 25, 27, 30, 30, 50},
    {12, 24, 27, 28, 33, 35, 50},   {12, 24, 27, 28, 33, 35, 50},
};
// StreakTable picks between tables A and B; RollOffer reads them only once HoldStreak has reached
// 2.
constexpr ChanceTable kStreakChanceA = {
    {0, 1, 2, 4, 12, 20, 20},  {0, 4, 7, 10, 15, 20, 20},   {0, 5, 10, 10, 15, 20, 20},
    {0, 6, 12, 15, 17, 25, 30}, {0, 6, 12, 15, 17, 25, 30},
};
constexpr ChanceTable kStreakChanceB = {
    {17, 18, 19, 21, 27, 30, 50}, {20, 25, 25, 25, 30, 30, 50}, {20, 25, 30, 37, 40, 40, 50},
    {23, 28, 35, 45, 50, 50, 50}, {23, 28, 35, 45, 50, 50, 50},
};
// By level, every stake.
constexpr int kTrailHoldRefusal[kLevels] = {100, 80, 50, 20, 15, 10, 5};
// Read only at three hearts after more than one such held game, and only when no offer stands.
constexpr int kHeartsHoldRefusal[kLevels] = {100, 80, 45, 15, 10, 5, 2};
// Indexed by RollOffer's j, the jackpot-adjusted level, rather than by the stake pool's level.
constexpr int kWinOnLineChance[kLevels] = {0, 0, 0, 1, 2, 4, 10};
constexpr int kBoardEntryChance[kLevels] = {0, 2, 4, 6, 8, 10, 12};

// CANCEL uses the COLLECT button's slot, so HoldPress treats a COLLECT press as CANCEL.
constexpr int kCancelButton = kButtonCollect;
// The flash phase given to every HOLD button not yet pressed while an offer stands.
constexpr int kHoldFlashPhase = 4;

// Sound slots: 0-3 the hold of reel n, 4 CANCEL, 5 the cheat sound.
constexpr const char* kHoldSoundFiles[6] = {
    "Sounds\\holda.wav", "Sounds\\holdb.wav", "Sounds\\holdc.wav",
    "Sounds\\holdc.wav", "Sounds\\Cancel.wav", "Sounds\\Cheat.wav",
};
constexpr int kCancelSound = 4;
// Loaded at game open and freed at close: a reset keeps them.
SoundId holdSounds[6] = {};

// Levels outside 0-6 are pulled to the nearest end, e.g. -1 gives 0 and 9 gives 6, so every table
// lookup stays inside its 7 columns.
int ClampLevel(int level) { return level < 0 ? 0 : level >= kLevels ? kLevels - 1 : level; }

// The level every table reads: the stake pool's.
int Level() { return ClampLevel(GetPoolLevel(PoolStake)); }

// The row comes from the current stake, so the level passed in must already be clamped.
int Chance(const ChanceTable& table, int level) { return table[StakeRow()][level]; }

// Symbols and marks of the stops on show.
int SymbolOn(const uint16_t* stops, int reel) { return GetSymbol(stops, SymbolStrips, reel); }
int TrailMarkOn(const uint16_t* stops, int reel) { return GetSymbol(stops, TrailMarkStrips, reel); }
int HeartMarkOn(const uint16_t* stops, int reel) { return GetSymbol(stops, HeartMarkStrips, reel); }

// Clears all five entries, the hi-lo reel's included.
void ClearHoldFlags() { std::memset(HoldFlags, 0, sizeof HoldFlags); }

// A meter id of 0 makes the offer without counting it; the plain-chance case of RollOffer uses
// this.
void Offer(uint16_t meterId) {
  HoldsOffered = true;
  if (meterId != 0) GameMeters().Increment(meterId);
}

// Case e: after a streak, table A when the line has three or more trail
// marks or the outer reels match, else B when either outer reel's mark is
// not 1, else A.
const ChanceTable& StreakTable() {
  const int s0 = SymbolOn(NextStops, 0);
  const int s3 = SymbolOn(NextStops, 3);
  if (CountTrailMarks(NextStops) >= 3 || s0 == s3) return kStreakChanceA;
  if (TrailMarkOn(NextStops, 0) != 1 || TrailMarkOn(NextStops, 3) != 1) return kStreakChanceB;
  return kStreakChanceA;
}

// Step 6: the first case that applies decides.
void RollOffer(int j, int level) {
  // A win-on-line offer also needs the win below PayoutLimit and a second draw above WinIndex *
  // 10; e.g. WinIndex 5 needs that draw to exceed 50.
  if (WinOnLine) {
    if (RandomInt(100) < kWinOnLineChance[j] && WinValue < PayoutLimit && WinIndex * 10 < RandomInt(100)) {
      Offer(meter::kHoldOfferWinOnLine);
    }
  } else if (const int feature = GetTrailFeature(NextStops); feature != 0) {
    // A window showing trail feature 2 is never offered holds through this case.
    if (RandomInt(100) < kBoardEntryChance[level] && feature != 2) Offer(meter::kHoldOfferBoardLevel);
  } else if (HoldPatternOffer) {
    if (TrailPair) {
      if (RandomInt(100) < Chance(kTrailPairChance, level)) Offer(meter::kHoldOfferTrailPair);
    } else if (SymbolPair) {
      if (RandomInt(100) < Chance(kSymbolPairChance, level)) Offer(meter::kHoldOfferSymbolPair);
    } else {
      // With the pattern flag set but neither pair found, the flag is dropped and no offer is
      // made.
      HoldPatternOffer = 0;
    }
  } else if (HoldStreak < 2) {
    if (RandomInt(100) < Chance(kOfferChance, level)) Offer(0);
  } else {
    if (RandomInt(100) < Chance(StreakTable(), level)) Offer(meter::kHoldOfferStreak);
  }
}

void DecideTrailHold(int level) {
  // Half the games hold the trail, and only when the window shows no trail feature.
  TrailHeld = RandomInt(100) < 50 && GetTrailFeature(NextStops) == 0;
  TrailHoldKept = false;
  // The refusal test applies only when the trail is held, is at position 8 now, and was held there
  // in more than one game already.
  if (!TrailHeld || state.TrailHeldGames <= 1 || TrailPosition != 8) return;
  // An offer that came from a pattern or a streak drops the trail hold outright; otherwise the
  // level decides, e.g. level 0's 100 refuses on any draw below 100, while level 6 refuses only on
  // draws below 5.
  if ((HoldsOffered && (HoldPatternOffer || HoldStreak > 1)) || RandomInt(100) < kTrailHoldRefusal[level]) {
    TrailHeld = false;
  } else {
    TrailHoldKept = true;
  }
}

void DecideHeartsHold(int level) {
  HeartsHeld = false;
  // The game straight after a punch pick never holds the hearts, and the flag is used up here.
  if (PunchPickJustPlayed) {
    PunchPickJustPlayed = false;
  } else {
    // Two ways in: an even draw when the held hearts would not complete, or an 88-in-1000 chance
    // when the bonus pools are ready.
    HeartsHeld = (RandomInt(1000) < 500 && !HeartsWouldComplete(NextStops, HoldsOffered)) ||
                 (CallBonusPoolsReady() && RandomInt(1000) < 880);
  }
  // The forced setting holds the hearts and adds one heart whatever the draws gave.
  if (KestrelHopForce) {
    HeartsHeld = true;
    CallHeartsAdd(1);
  }
  // At three hearts after more than one such held game, a standing offer drops the hold; with no
  // offer, the level's refusal chance decides.
  if (HeartsHeld && state.HeartsHeldGames > 1 && CallHeartsAtThree()) {
    if (HoldsOffered || RandomInt(100) < kHeartsHoldRefusal[level]) HeartsHeld = false;
  }
}

// Step 6 of the suggestion: hold the pair (or three) the window shows.
void SuggestBySymbols() {
  const int s0 = SymbolOn(NextStops, 0);
  const int s1 = SymbolOn(NextStops, 1);
  const int s2 = SymbolOn(NextStops, 2);
  const int s3 = SymbolOn(NextStops, 3);
  auto hold = [](std::initializer_list<int> reels) {
    for (int r : reels) HoldFlags[r] = 1;
  };
  // The first match in this order decides; e.g. s0 == s1 together with s2 == s3 holds only reels 0
  // and 1.
  if (s0 == s1 && s1 == s3) {
    hold({0, 1, 3});
  } else if (s0 == s2 && s2 == s3) {
    hold({0, 2, 3});
  } else if (s0 == s1) {
    hold({0, 1});
  } else if (s0 == s2) {
    hold({0, 2});
  } else if (s1 == s2) {
    hold({1, 2});
  } else if (s1 == s3) {
    hold({1, 3});
  } else if (s2 == s3) {
    hold({2, 3});
  } else {
    // With no matching symbols, every reel showing a trail or heart mark is held.
    for (int r = 0; r < kReels; ++r) {
      if (TrailMarkOn(NextStops, r) != 0 || HeartMarkOn(NextStops, r) != 0) HoldFlags[r] = 1;
    }
  }
}

}  // namespace

// FindWindowPairs reads WinIndex, so the win must be evaluated first.
void AnalyseWindowForPairs(const uint16_t* stops) {
  EvaluateWin(stops);
  FindWindowPairs(stops);
}

void FindWindowPairs(const uint16_t* stops) {
  state.PairSymbol = 0;
  SymbolPair = false;
  TrailPair = false;
  OddReel = -1;
  const int s0 = SymbolOn(stops, 0);
  // A symbol pattern needs no win and matching outer reels; when all four reels match, the second
  // test runs last and leaves OddReel at 1.
  if (WinIndex == 0 && s0 == SymbolOn(stops, 3)) {
    if (SymbolOn(stops, 1) == s0) {
      SymbolPair = true;
      OddReel = 2;
      state.PairSymbol = static_cast<int16_t>(s0);
    }
    if (SymbolOn(stops, 2) == s0) {
      SymbolPair = true;
      OddReel = 1;
      state.PairSymbol = static_cast<int16_t>(s0);
    }
  }
  int marks = 0;
  for (int r = 0; r < kReels; ++r) marks += TrailMarkOn(stops, r);
  // Exactly three trail marks and no trail feature make a trail pair; the odd middle reel is 2
  // when reel 1 carries a mark, else 1.
  if (GetTrailFeature(stops) == 0 && marks == 3) {
    TrailPair = true;
    OddReel = TrailMarkOn(stops, 1) != 0 ? 2 : 1;
  }
}

void PlanHoldOffer() {
  // A new offer starts with no reel held: the last game's touched HOLD
  // buttons must neither light nor count as held.
  ClearHolds();
  HoldLamps(false);
  OddReel = -1;
  HeldMarkCount = 0;
  HoldStreakReached = false;
  HoldsOffered = false;
  AnalyseWindowForPairs(NextStops);
  const int level = Level();
  const int jackpotLevel = ClampLevel(GetPoolLevel(kPoolJackpot));
  // j is the jackpot pool's level when the stake level is at or above it or above 2, else the
  // stake level; e.g. stake 1 and jackpot 3 give 1, stake 4 and jackpot 2 give 2.
  const int j = (level >= jackpotLevel || level > 2) ? jackpotLevel : level;
  EvaluateWin(NextStops);
  // WinOnLine is cleared again at the end of this function, so only RollOffer sees it.
  if (WinIndex != 0) WinOnLine = true;
  if (!SymbolPair && !TrailPair) HoldPatternOffer = 0;
  // Only about half the games roll for an offer at all.
  HoldRoll = RandomInt(1000) < 500;
  if (HoldRoll) RollOffer(j, level);
  // A game without an offer ends both the planned pattern and the streak.
  if (!HoldsOffered) {
    HoldPatternOffer = 0;
    HoldStreak = 0;
  }
  // Both hold decisions read HoldsOffered, so they must come after the roll.
  DecideTrailHold(level);
  DecideHeartsHold(level);
  state.SavedHoldOffer = HoldsOffered;
  WinOnLine = false;
}

// Tries the reel masks 1-15 in ascending order and takes the first whose held marks bring
// TrailPosition to exactly 4; e.g. position 2 with marks on reels 1 and 3 first succeeds at mask
// 10, which holds those two reels. On failure HoldFlags are left as they were.
bool HoldPatternForTrail() {
  for (int pattern = 1; pattern < 16; ++pattern) {
    int total = TrailPosition;
    for (int r = 0; r < kReels; ++r) {
      if (pattern & (1 << r)) total += TrailMarkOn(NextStops, r);
    }
    if (total != 4) continue;
    for (int r = 0; r < kReels; ++r) HoldFlags[r] = (pattern & (1 << r)) ? 1 : 0;
    return true;
  }
  return false;
}

void HoldSuggestion() {
  // The trail position counts only when the trail is held.
  const int c = TrailHeld ? TrailPosition : 0;
  ClearHoldFlags();
  // EvaluateWin overwrites WinIndex, so the value is saved here and restored at the end for the
  // callers.
  const uint16_t savedIndex = WinIndex;
  EvaluateWin(NextStops);
  if (WinIndex != 0) {
    // A win always keeps the middle reels; a WinIndex of 10 or more keeps all four, otherwise reel
    // 0 when it matches reel 1, else reel 3.
    HoldFlags[1] = HoldFlags[2] = 1;
    if (WinIndex >= 10) {
      HoldFlags[0] = HoldFlags[3] = 1;
    } else if (SymbolOn(NextStops, 0) == SymbolOn(NextStops, 1)) {
      HoldFlags[0] = 1;
    } else {
      HoldFlags[3] = 1;
    }
  } else if (HeartsHeld && HeartsWouldComplete(NextStops, true)) {
    for (int r = 0; r < kReels; ++r) HoldFlags[r] = HeartMarkOn(NextStops, r) != 0 ? 1 : 0;
  } else if (TrailHeld && GetTrailFeature(NextStops) != 0) {
    for (int r = 0; r < kReels; ++r) HoldFlags[r] = TrailMarkOn(NextStops, r) != 0 ? 1 : 0;
  } else if (HoldPatternOffer) {
    // the pattern was planned: no automatic holds
  } else if (c + CountTrailMarks(NextStops) <= 3 || c > 4 || !HoldPatternForTrail()) {
    SuggestBySymbols();
  }
  WinIndex = savedIndex;
}

void HoldSuggestedReels() {
  for (int r = 0; r < kReels; ++r) {
    // Going through HoldPress gives each suggested reel its sound, mask bit and lamps.
    if (HoldFlags[r] != 0) HoldPress(kButtonHold1 + r);
  }
}

void HoldPress(int button) {
  // CANCEL clears both the mask and the flags and relights the whole reel window.
  if (button == kCancelButton) {
    PlaySound(holdSounds[kCancelSound]);
    state.HoldMask = 0;
    ClearHoldFlags();
    ReelWindowLampsOn();
  } else if (button >= kButtonHold1 && button < kButtonHold1 + kReels) {
    const int bit = 1 << (button - kButtonHold1);
    // A held reel stays held until CANCEL.
    if ((state.HoldMask & bit) == 0) {
      state.HoldMask |= bit;
      HoldReel(button - kButtonHold1);
    }
  } else {
    // Any other button changes nothing, not even the lamps.
    return;
  }
  HoldLamps(true);
}

void HoldReel(int reel) {
  if (reel < 0 || reel >= kReels) return;
  PlaySound(holdSounds[reel]);
  HoldFlags[reel] = 1;
  // Lamp group rows start at 1, hence reel + 1.
  LampGroup::Off(ReelColumnLamps, reel + 1);
  LampGroup::On(WinLineLamps, reel + 1);
}

void ClearHolds() {
  state.HoldMask = 0;
  ClearHoldFlags();
}

bool IsReelHeld(int reel) {
  if (reel < 0 || reel >= kReels) return false;
  return (state.HoldMask & (1 << reel)) != 0 || HoldFlags[reel] != 0;
}

bool AnyReelUnheld() {
  for (int r = 0; r < kReels; ++r) {
    if (!IsReelHeld(r)) return true;
  }
  return false;
}

bool IsAnyReelHeld() {
  for (int r = 0; r < kReels; ++r) {
    if (IsReelHeld(r)) return true;
  }
  return false;
}

void HoldLamps(bool show) {
  // The HOLD lamps show only while an offer stands and show is true; in every other case all of
  // them and CANCEL go dark.
  if (HoldsOffered && show) {
    for (int r = 0; r < kReels; ++r) {
      if (state.HoldMask & (1 << r)) {
        SetButtonLampOn(kButtonHold1 + r);
      } else {
        SetButtonLampFlash(kButtonHold1 + r, kHoldFlashPhase);
      }
    }
    if (state.HoldMask != 0) {
      SetButtonLampOn(kCancelButton);
    } else {
      SetButtonLampOff(kCancelButton);
    }
    return;
  }
  for (int r = 0; r < kReels; ++r) SetButtonLampOff(kButtonHold1 + r);
  SetButtonLampOff(kCancelButton);
}

void HoldLampsRefresh() {
  // A stake other than the game's darkens the lamps but leaves HoldsOffered as it is.
  if (GetGameStakeSelection() != StakeSelection) {
    HoldLamps(false);
  } else if (HoldsOffered) {
    HoldLamps(true);
  }
}

void ClearHoldsIfNotOffered() {
  if (HoldsOffered) return;
  state.HoldMask = 0;
  HoldLamps(false);
}

void HoldOfferForStake() {
  ReelWindowLampsOn();
  // Away from the game's stake, the offer and holds are withdrawn; SavedHoldOffer is kept, so
  // returning to the stake restores the offer.
  if (GetGameStakeSelection() != StakeSelection) {
    HoldsOffered = false;
    ClearHolds();
    HoldLamps(false);
    return;
  }
  HoldsOffered = state.SavedHoldOffer;
  if (HoldsOffered) HoldLamps(true);
}

// Gives 0 when all four reels are held, when none is held, or when held reels differ; e.g. reels 0
// and 2 held on the same symbol give 2.
int HeldSymbolRun() {
  int held = 0;
  for (int r = 0; r < kReels; ++r) held += IsReelHeld(r) ? 1 : 0;
  if (held > 3) return 0;
  int run = 0;
  int symbol = -1;
  for (int r = 0; r < kReels; ++r) {
    if (!IsReelHeld(r)) continue;
    const int s = SymbolOn(NextStops, r);
    if (symbol < 0) symbol = s;
    if (s != symbol) return 0;
    ++run;
  }
  return run;
}

void HoldStatistics() {
  if (!HoldsOffered) return;
  MeterBank& meters = GameMeters();
  meters.Increment(meter::kHoldOffered);
  HeldMarkCount = 0;
  for (int r = 0; r < kReels; ++r) {
    if (IsReelHeld(r) && TrailMarkOn(NextStops, r) != 0) ++HeldMarkCount;
  }
  const int run = HeldSymbolRun();
  // The streak grows when the holds kept two or three like symbols or more than one trail mark,
  // and otherwise restarts.
  if (run == 2 || run == 3 || HeldMarkCount > 1) {
    ++HoldStreak;
  } else {
    HoldStreak = 0;
  }
  // Set only on reaching exactly 3; it stays set until PlanHoldOffer clears it.
  if (HoldStreak == 3) HoldStreakReached = true;
  // An offer with nothing held keeps HoldPatternOffer.
  if (!IsAnyReelHeld()) return;
  HoldPatternOffer = 0;
  meters.Increment(meter::kHoldAnyHeld);
  auto heldShowing = [](int reel) { return IsReelHeld(reel) && SymbolOn(NextStops, reel) == WinSymbol; };
  // Counted when the win's symbol is held on both middle reels and on at least one outer reel.
  if (WinIndex != 0 && heldShowing(1) && heldShowing(2) && (heldShowing(0) || heldShowing(3))) {
    meters.Increment(meter::kHoldWinSymbolHeld);
  }
}

void TrailHoldCount() {
  // Any game without the trail held at 8 puts the count back to 0.
  state.TrailHeldGames = (TrailHeld && TrailPosition == 8) ? static_cast<int16_t>(state.TrailHeldGames + 1) : 0;
}

void HeartsHoldCount() {
  const int hearts = HeartsCount;
  if (HeartsHeld) {
    MeterBank& meters = GameMeters();
    meters.Increment(meter::kHeartsHeld);
    // One extra meter for each heart count from 0 to 4; other counts get only the total.
    if (hearts >= 0 && hearts <= 4) meters.Increment(static_cast<uint16_t>(meter::kHeartsHeldByCountBase + hearts));
  }
  state.HeartsHeldGames = (HeartsHeld && hearts == 3) ? static_cast<int16_t>(state.HeartsHeldGames + 1) : 0;
}

void LoadHoldSounds() {
  for (int i = 0; i < 6; ++i) holdSounds[i] = LoadSound(kHoldSoundFiles[i]);
}

void FreeHoldSounds() {
  for (SoundId& id : holdSounds) {
    ReleaseSound(id);
    // The id is zeroed so that a second free releases nothing it already released.
    id = 0;
  }
}

int HoldButtonMask() { return state.HoldMask; }
void SetHoldButtonMaskForTest(int mask) { state.HoldMask = mask; }
bool SavedHoldOfferForStake() { return state.SavedHoldOffer; }
void SetSavedHoldOfferForTest(bool offered) { state.SavedHoldOffer = offered; }
int16_t WindowPairSymbol() { return state.PairSymbol; }
void SetWindowPairSymbolForTest(int16_t symbol) { state.PairSymbol = symbol; }
int16_t TrailHeldGameCount() { return state.TrailHeldGames; }
void SetTrailHeldGameCountForTest(int16_t games) { state.TrailHeldGames = games; }
int16_t HeartsHeldGameCount() { return state.HeartsHeldGames; }

void ResetHoldsForTest() {
  // Assigning a fresh struct clears every module field; holdSounds are left alone.
  state = {};
  ClearHoldFlags();
  HoldPatternOffer = 0;
  HoldsOffered = false;
  TrailHeld = TrailHoldKept = HeartsHeld = false;
  HoldRoll = WinOnLine = HoldOfferWon = false;
  SymbolPair = TrailPair = false;
  OddReel = -1;
  HeldMarkCount = 0;
  HoldStreak = 0;
  HoldStreakReached = false;
}
