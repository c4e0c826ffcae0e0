// HILO CASH: guess higher or lower on the hi-lo reel to climb the cash ladder;
// a wrong guess pays what was held, passing the top pays the top. Each spin is
// steered through the exchange's draws to keep near the feature's prize.
#include "features/HiloCash.h"

#include <algorithm>

#include "engine/FastMode.h"
#include "engine/GameTimer.h"
#include "engine/Random.h"
#include "engine/TouchButtons.h"
#include "features/Exchange.h"
#include "features/FeatureButtons.h"
#include "features/FeatureSounds.h"
#include "features/FeatureTable.h"
#include "game/AlphaMessages.h"
#include "game/Holds.h"
#include "game/LampGroups.h"
#include "game/Reels.h"
#include "game/ScreenLamps.h"
#include "game/Stakes.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"

namespace {
// --- Module state -------------------------------------------------------------
// What a run changes, with its program-start values; a reset assigns a fresh
// one. The sound ids live from load to free and stay outside it.
struct ModuleState {
  StateVar state;
  StateVar climbState;
  int16_t rung = 1;
  int16_t climbPos = 0;
  bool marked[HiloCash::kMarks] = {};
  bool ended = false;
  int16_t choice = -1;
  // The offer's text cycle: higher, lower, WIN.
  int16_t textPosition = -1;
  bool textEnabled[3] = {};
  bool showNow = false;
  GameTimer textTimer;
  GameTimer timer;
  GameTimer climbTimer;
};
ModuleState st;

const char* const kSoundNames[] = {"Sounds\\HiloCash-Offer.wav", "Sounds\\HiLoSpin.wav",
                                   "Sounds\\hilowin.wav",        "Sounds\\hilolose.wav",
                                   "Sounds\\hiloskip.wav",       "Sounds\\FlashTotal.wav"};
SoundId sounds[6] = {};
const SoundList kSounds = {kSoundNames, sounds, 6};
SoundId& offerSound = sounds[0];
SoundId& spinSound = sounds[1];
SoundId& winSound = sounds[2];
SoundId& loseSound = sounds[3];
SoundId& skipSound = sounds[4];
SoundId& totalSound = sounds[5];

constexpr int16_t kNoChoice = -1;
constexpr int16_t kHigher = Exchange::kHigher;
constexpr int16_t kLower = Exchange::kLower;
constexpr int kHiButton = 5;
constexpr int kLoButton = 6;
constexpr uint16_t kHiLamp = 100;
constexpr uint16_t kLoLamp = 101;
constexpr int kButtons[] = {kHiButton, kLoButton};
constexpr int kChoices[] = {kHigher, kLower};
// Percent chance of marking rungs 1..17; the top rung is never marked.
constexpr int16_t kMarkChance[17] = {70, 50, 40, 30, 50, 40, 50, 30, 20, 50, 20, 40, 30, 30, 30, 20, 20};
constexpr int kTopRung = 18;
constexpr float kTextSeconds = 0.6f;
const char* const kTexts[2] = {" GAMBLE  HIGHER ", "  GAMBLE LOWER  "};

int LadderSize() { return CashLadderSize; }
int Prize(int index) { return CashLadderPrizes[std::clamp(index, 0, kTopRung)]; }

void SetUp(bool on) {
  if (on) {
    const FeatureButtons::Claim claim = {kButtons, kChoices, 2};
    FeatureButtons::Set(claim);
  } else {
    FeatureButtons::Release();
  }
  st.choice = kNoChoice;
}

// The first rung above `from` that is not marked, at most one past the top.
int NextOpenRung(int from) {
  int r = from + 1;
  while (r <= LadderSize() && HiloCash::IsMarked(r)) ++r;
  return std::min(r, LadderSize() + 1);
}

void ShowNextText() {
  for (int tries = 0; tries < 3; ++tries) {
    st.textPosition = static_cast<int16_t>((st.textPosition + 1) % 3);
    if (st.textEnabled[st.textPosition]) break;
  }
  if (st.textPosition < 2) {
    AlphaPrintCentred("%s", kTexts[st.textPosition]);
  } else {
    const int held = Prize(st.rung - 1);
    AlphaPrintCentred("WIN = %d.%02d", held / 100, held % 100);
  }
}

void StartSpin() {
  // One more turn of the six-stop reel when the plan is short.
  if (ReelSteps[kHiloReel] < 5) ReelSteps[kHiloReel] = static_cast<int16_t>(ReelSteps[kHiloReel] + 6);
  HoldFlags[kHiloReel] = 0;
  StartHiloReelSpin(GetTargetStops(kReelsHilo), kReelsHilo);
}
}  // namespace

namespace HiloCash {

bool IsMarked(int r) { return r >= 0 && r < kMarks && st.marked[r]; }

void SetMarks(const bool* marks) {
  for (int i = 0; i < kMarks; ++i) st.marked[i] = marks[i];
}

void DrawMarks() {
  const int open = RandomInt(4) + 2;
  LampGroup::Off(CashLadderLamps, -1);
  const int last = std::min(LadderSize(), 17);
  for (int i = 1; i <= last; ++i) {
    if (RandomInt(100) < kMarkChance[i - 1] && i != open) {
      st.marked[i] = true;
      LampGroup::OnDim(CashLadderLamps, i);
    }
  }
}

int16_t Climb(int16_t from, float dt) {
  switch (st.climbState.Poll()) {
    case 0:
      st.climbPos = from;
      if (IsMarked(st.climbPos)) LampGroup::Off(CashLadderLamps, st.climbPos - 1);
      st.climbState.Set(1);
      return 0;
    case 1:
      if (st.climbPos <= LadderSize() && IsMarked(st.climbPos)) {
        LampGroup::Flash(CashLadderLamps, st.climbPos, 1);
        PlaySound(skipSound);
        st.climbTimer.Start(0.5f);
        st.climbState.Set(2);
      } else {
        st.climbState.Set(3);
      }
      return 0;
    case 2:
      if (st.climbTimer.Tick(dt)) return 0;
      LampGroup::Off(CashLadderLamps, st.climbPos);
      ++st.climbPos;
      st.climbState.Set(1);
      return 0;
    default:
      st.climbState.Set(0);
      if (st.climbPos > 1) LampGroup::On(CashLadderLamps, st.climbPos - 1);
      if (st.climbPos > LadderSize()) {
        st.ended = true;
        st.climbPos = static_cast<int16_t>(LadderSize());
      }
      return st.climbPos;
  }
}

void Steer(int16_t guess) {
  uint32_t prize = 0, limit = 0;
  GetCurrentFeaturePrize(&prize, &limit);
  const int p = static_cast<int>(prize);
  const int cap = std::min(static_cast<int>(limit), 3 * p);
  // The rungs a right guess would lead towards, past the marked ones.
  const int r1 = NextOpenRung(st.rung);
  const int r2 = NextOpenRung(r1);
  const int up1 = Prize(r1);
  const int up2 = Prize(r2);
  const int n = Exchange::HiloNumber();
  const bool end = n == 1 || n == 6;
  Exchange::DrawHilo();
  if (up1 >= cap) {
    if (end)
      Exchange::DrawMiddle(guess);
    else
      Exchange::DrawLoss(guess);
    return;
  }
  if (up2 >= cap) {
    if (end)
      Exchange::DrawMiddleWin(guess);
    else if (RandomInt(100) < 20)
      Exchange::DrawLoss(guess);
    else if (WinValue <= p)
      Exchange::DrawMiddleWin(guess);
    else if (RandomInt(100) >= 90)
      Exchange::DrawMiddleWin(guess);
    else
      Exchange::DrawLoss(guess);
    return;
  }
  const bool risky = (guess == kHigher && n >= 4) || (guess == kLower && n <= 3);
  if (risky && (RandomInt(100) < 90 || WinValue > p)) {
    Exchange::DrawLoss(guess);
    return;
  }
  if (!Exchange::CallWins(guess)) {
    if (RandomInt(100) < 50 && (WinValue < p || RandomInt(100) < 5) &&
        (up1 < RandomInt(10) * 100 + p || RandomInt(100) < 5))
      Exchange::DrawWin(guess);
  } else if ((WinValue > p && RandomInt(100) < 40) || (up1 > p && RandomInt(100) < 30) ||
             (up2 > p && st.rung > 2 && RandomInt(100) < 15)) {
    Exchange::DrawLoss(guess);
  }
}

int16_t FastGuess(int number) { return number > 3 ? kLower : kHigher; }

// --- The run's states: one step function each, as Update hands them out ----
namespace {

// 0: the ladder dark, the marks drawn, the climb from the first rung.
void Begin() {
  SetUp(true);
  WinValue = 0;
  LampGroup::Off(CashLadderLamps, -1);
  ReelWindowLampsOff();
  st.ended = false;
  HiloHoldLampOn();
  st.rung = 1;
  for (bool& m : st.marked) m = false;
  st.climbState = StateVar();
  DrawMarks();
  st.timer.Start(1.0f);
  st.state.Set(1);
}

// 2: the climb to the next open rung; then the offer, or the total once the
// top is passed or a guess lost.
void ClimbStep(float dt) {
  if (st.rung > LadderSize() || st.ended) {
    st.state.Set(9);
    return;
  }
  const int16_t reached = Climb(st.rung, dt);
  if (reached == 0) return;
  st.rung = reached;
  if (st.ended) {
    st.state.Set(9);
  } else {
    WinValue = Prize(st.rung - 1);
    st.state.Set(3);
  }
}

// 3: the offer of HI and LO at the number shown.
void Offer() {
  const int n = Exchange::HiloNumber();
  LampGroup::Flash(CashLadderLamps, st.rung, 2);
  if (n < 6) {
    SetButtonLampFlash(kHiButton, 2);
    ScreenLampFlash(kHiLamp, 2);
  }
  if (n > 1) {
    SetButtonLampFlash(kLoButton, 2);
    ScreenLampFlash(kLoLamp, 2 | 0x80);
  }
  st.choice = IsFastMode() ? FastGuess(n) : kNoChoice;
  SetSoundLooping(offerSound, true);
  PlaySound(offerSound);
  st.textPosition = -1;
  st.textTimer.Start(kTextSeconds);
  st.showNow = true;
  st.textEnabled[0] = n < 6;
  st.textEnabled[1] = n > 1;
  st.textEnabled[2] = st.rung > 1;
  st.state.Set(4);
}

// 4: the offer's texts in turn until a guess.
void AwaitGuess(float dt) {
  if (st.choice == kHigher || st.choice == kLower) {
    const bool higher = st.choice == kHigher;
    (higher ? SetButtonLampOn : SetButtonLampOff)(kHiButton);
    (higher ? ScreenLampOn : ScreenLampOff)(kHiLamp);
    (higher ? SetButtonLampOff : SetButtonLampOn)(kLoButton);
    (higher ? ScreenLampOff : ScreenLampOn)(kLoLamp);
    st.state.Set(5);
    return;
  }
  // No time-out: the offer waits for a guess.
  if (!st.textTimer.Tick(dt) || st.showNow) {
    st.showNow = false;
    st.textTimer.Start(kTextSeconds);
    ShowNextText();
  }
}

// 5: the steered spin of the hi-lo reel starts.
void StartGuessSpin() {
  StopSound(offerSound);
  Steer(st.choice);
  StartSpin();
  HiloSpinRequest = true;
  st.state.Set(6);
  PlaySound(spinSound);
}

// 6: the spin ends and the guess is judged.
void Judge(float dt) {
  if (!SpinHiloReel(dt)) return;
  CommitNextStops();
  StopSound(spinSound);
  ScreenLampOff(kLoLamp);
  ScreenLampOff(kHiLamp);
  SetButtonLampOff(kLoButton);
  SetButtonLampOff(kHiButton);
  const int before = HiloSymbolBefore;
  const int now = Exchange::HiloNumber();
  if ((st.choice == kHigher && now < before) || (st.choice == kLower && now > before)) {
    WinValue = Prize(st.rung - 1);
    st.state.Set(7);
  } else {
    st.state.Set(8);
  }
}

// 7: LOSE for a second, a rung down, and the run ends.
void Lose(float dt) {
  if (st.state.Entered()) {
    PlaySound(loseSound);
    AlphaPrintCentred("LOSE");
    LampGroup::Off(CashLadderLamps, st.rung);
    st.timer.Start(1.0f);
    return;
  }
  if (st.timer.Tick(dt)) return;
  st.rung = static_cast<int16_t>(st.rung - 1);
  st.ended = true;
  st.state.Set(2);
}

// 8: WINNER for a second; the rung is marked as climbed.
void Win(float dt) {
  if (st.state.Entered()) {
    PlaySound(winSound);
    LampGroup::Off(CashLadderLamps, st.rung - 1);
    LampGroup::On(CashLadderLamps, st.rung);
    AlphaFlashCentred("WINNER", 2);
    st.timer.Start(1.0f);
    return;
  }
  if (st.timer.Tick(dt)) return;
  // The offer's texts that follow are steady.
  AlphaSetFlashMode(0);
  st.marked[std::clamp<int>(st.rung, 0, kMarks - 1)] = true;
  st.state.Set(2);
}

// 9: the rung reached flashes for a second, then stays lit.
void ShowTotal(float dt) {
  if (st.state.Entered()) {
    LampGroup::Off(CashLadderLamps, -1);
    LampGroup::Flash(CashLadderLamps, st.rung, 1);
    PlaySound(totalSound);
    st.timer.Start(1.0f);
    return;
  }
  if (st.timer.Tick(dt)) return;
  LampGroup::On(CashLadderLamps, st.rung);
  st.state.Set(10);
}

// 10: the rung's prize is the win.
void Finish() {
  WinValue = Prize(st.rung);
  st.state.Set(0);
  SetUp(false);
}

}  // namespace

bool Update(float dt) {
  const int pressed = FeatureButtons::Take();
  if (pressed != FeatureButtons::kNoPress && st.choice == kNoChoice) st.choice = static_cast<int16_t>(pressed);
  switch (st.state.Poll()) {
    case 0: Begin(); return false;
    case 1:
      if (!st.timer.Tick(dt)) st.state.Set(2);
      return false;
    case 2: ClimbStep(dt); return false;
    case 3: Offer(); return false;
    case 4: AwaitGuess(dt); return false;
    case 5: StartGuessSpin(); return false;
    case 6: Judge(dt); return false;
    case 7: Lose(dt); return false;
    case 8: Win(dt); return false;
    case 9: ShowTotal(dt); return false;
    default: Finish(); return true;
  }
}

void LoadSounds() { LoadSoundList(kSounds); }
void FreeSounds() { FreeSoundList(kSounds); }

int16_t Rung() { return st.rung; }
void SetRung(int16_t r) { st.rung = r; }
bool Ended() { return st.ended; }
int16_t State() { return static_cast<int16_t>(st.state.Poll()); }

void ResetForTest() { st = {}; }

}  // namespace HiloCash
