// RESPIN: the HOLD buttons for 1.5 s, the plan of the unheld reels' new stops
// against the bonus's generous decision, the spin, and the pay-out of the
// hearts and trail marks the new line shows.
#include "features/Respin.h"

#include "engine/GameTimer.h"
#include "engine/Log.h"
#include "engine/Sound.h"
#include "engine/TouchButtons.h"
#include "features/FeatureButtons.h"
#include "features/FeatureSounds.h"
#include "features/Hearts.h"
#include "features/ReelBonus.h"
#include "features/Trail.h"
#include "game/FeatureState.h"
#include "game/Holds.h"
#include "game/NudgeAnalysis.h"
#include "game/Pools.h"
#include "game/Reels.h"
#include "game/SoundCues.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"

namespace {

// --- Module state ------------------------------------------------------------
constexpr float kHoldSeconds = 1.5f;
constexpr int kCandidates = 20;
constexpr int kCandidateNudges = 20;
constexpr int kLimitRedraws = 10000;
constexpr int kBoardTrail = 9;
constexpr int kSmallWinPence = 200;
constexpr int kHoldButtons[kMainReels] = {kButtonHold1, kButtonHold1 + 1, kButtonHold1 + 2, kButtonHold1 + 3};

// What a run changes, with its program-start values; a reset assigns a fresh
// one. The sound ids live from load to free and stay outside it.
struct ModuleState {
  StateVar state;
  GameTimer timer;
};
ModuleState st;

const char* const kSoundNames[] = {"Sounds\\RespinReels.wav"};
SoundId respinSound = 0;
const SoundList kSounds{kSoundNames, &respinSound, 1};

int HeldSum(const uint16_t* stops, const ByteStrips& strips) {
  int sum = 0;
  for (int reel = 0; reel < kMainReels; ++reel) {
    if (HoldFlags[reel] != 0) sum += GetSymbol(stops, strips, reel);
  }
  return sum;
}

}  // namespace

int HeldTrailMarks(const uint16_t* stops) { return HeldSum(stops, TrailMarkStrips); }
int HeldHeartMarks(const uint16_t* stops) { return HeldSum(stops, HeartMarkStrips); }

namespace Respin {

bool Acceptable() {
  const bool g = Bonus::generous;
  const int T = TrailPosition;
  const int H = HeartsCount;
  const int W = WinIndex;
  const int lineMarks = CountTrailMarks(NextStops);
  const int trailAfter = T + lineMarks;
  const int heartsAfter = H + CountHeartMarks(NextStops);
  // A line win only in a generous bonus, and only a small one.
  if (W > 0 && (!g || CashLadderPrizes[W] >= kSmallWinPence)) return false;
  // A generous respin must reach the board or give that small win.
  if (trailAfter < kBoardTrail && g && W == 0) return false;
  if (trailAfter >= kBoardTrail && !g) return false;
  if (trailAfter > 12) return false;
  if (lineMarks == 0) {
    const int held = T + HeldTrailMarks(CurrentStops);
    if ((!g && held < 7) || (g && held <= kBoardTrail)) return false;
  }
  // Only the held reels may complete the hearts.
  if (heartsAfter >= Hearts::kMax && H < Hearts::kMax && H + HeldHeartMarks(CurrentStops) < Hearts::kMax) {
    return false;
  }
  return true;
}

void Plan() {
  if (!AnyReelUnheld()) return;
  for (int candidate = 0; candidate < kCandidates; ++candidate) {
    PlanReelSteps();
    EvaluateWin(NextStops);
    // The acceptance reads nothing of the nudge analysis, and each analysis
    // replaces the last one's results: only the candidate that stands needs
    // it. It leaves its results (best vectors, WinSymbol) where later parts
    // of the game look, and the line win as it found it.
    const bool accepted = Acceptable();
    if (accepted || candidate == kCandidates - 1) {
      // The last candidate stands without being accepted; a line win at or
      // above the payout limit is still paid only while the jackpot is
      // released, so such a candidate is drawn again.
      for (int redraws = 0; !accepted && !IsJackpotReleased() && CashLadderPrizes[WinIndex] >= PayoutLimit;
           ++redraws) {
        if (redraws == kLimitRedraws) {
          GameLog().Printf("RESPIN - DRAW LIMIT - LIMIT WIN\n");
          break;
        }
        PlanReelSteps();
        EvaluateWin(NextStops);
      }
      AnalyseNudges(NextStops, kCandidateNudges);
      return;
    }
  }
}

void SetHoldButtons(bool on) {
  if (!on) {
    FeatureButtons::Release();
    return;
  }
  FeatureButtons::Claim claim;
  claim.buttons = kHoldButtons;
  claim.count = kMainReels;
  claim.alwaysHit = true;
  claim.noLampTest = true;
  FeatureButtons::Set(claim);
}

void OnHoldButton(int button) {
  // Once the spin has started a hold would mark a spinning reel as held.
  if (!st.state.Is(1)) return;
  const int reel = button - kButtonHold1;
  if (reel < 0 || reel >= kMainReels || HoldFlags[reel] != 0) return;
  HoldFlags[reel] = 1;
  SetButtonLampOn(button);
}

bool Run(float dt) {
  for (int pressed; (pressed = FeatureButtons::Take()) != FeatureButtons::kNoPress;) OnHoldButton(pressed);
  switch (st.state.Poll()) {
    case 0:
      StopAllSounds();
      ClearHolds();
      SetHoldButtons(true);
      st.timer.Start(kHoldSeconds);
      st.state.Goto(1);
      return false;
    case 1:
      if (st.timer.Tick(dt)) return false;
      Plan();
      StartMainReelSpin(GetTargetStops(GetReelSetIndex()));
      RestartReelSpin();
      st.state.Goto(2);
      PlaySoundCue(static_cast<uint16_t>(respinSound), {30, kCuePlayOnce});
      return false;
    case 2:
      if (!RunReelSpin(dt)) return false;
      SetHoldButtons(false);
      StopSoundCue(static_cast<uint16_t>(respinSound));
      CommitNextStops();
      EvaluateWin(CurrentStops);
      if (WinIndex != 0) {
        st.state.Goto(6);
      } else {
        Hearts::SetAward(static_cast<int16_t>(CountHeartMarks(CurrentStops)));
        st.state.Goto(3);
      }
      return false;
    case 3:
      if (!Hearts::Update(dt)) return false;
      Trail::SetAward(static_cast<int16_t>(CountTrailMarks(CurrentStops)));
      st.state.Goto(4);
      return false;
    case 4:
      if (Trail::Update(dt)) st.state.Goto(6);
      return false;
    default:
      st.state.Goto(0);
      return true;
  }
}

void LoadSounds() { LoadSoundList(kSounds); }
void FreeSounds() { FreeSoundList(kSounds); }

int State() { return st.state.Poll(); }

void ResetForTest() { st = {}; }

}  // namespace Respin
