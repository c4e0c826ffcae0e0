// The punch pick: the intro with the glove lamps flashing, a prize drawn per
// pick, the pick by touch, COLLECT or time-out, the reveal clip, the count
// of each prize into the total (capped at the cabinet's jackpot) and the end.
#include "features/PunchPick.h"

#include <cstdio>
#include <memory>

#include "cabinet/CabinetInterface.h"
#include "engine/AlphaDisplay.h"
#include "engine/Engine.h"
#include "engine/FastMode.h"
#include "engine/GameTimer.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Screens.h"
#include "engine/Sound.h"
#include "engine/Sprites.h"
#include "engine/StripFont.h"
#include "engine/TouchButtons.h"
#include "features/FeatureSounds.h"
#include "features/Hearts.h"
#include "game/AlphaMessages.h"
#include "game/FeatureState.h"
#include "game/GameBitmaps.h"
#include "game/GameOpen.h"
#include "game/LampGroups.h"
#include "game/MainGame.h"
#include "game/Pools.h"
#include "game/Reels.h"
#include "game/VideoClip.h"
#include "game/WinEvaluation.h"
#include "features/Board.h"
#include "game/CabinetQueries.h"

namespace PunchPick {
namespace {
// Top-left corner of each target sprite in design pixels, the first five forming the upper row and
// the last five the lower; Click's hit box, SetTargetLabel's centring and Reveal's clip position
// all measure from here.
const int kTargetX[kTargets] = {225, 508, 761, 1014, 1276, 225, 508, 761, 1014, 1276};
const int kTargetY[kTargets] = {171, 189, 198, 189, 171, 487, 507, 516, 509, 490};
// Prizes in pence, one entry drawn with equal weight per pick by DrawPrize, so a repeated value is
// likelier: 260 fills 5 of the 50 entries (10%), while 5000 fills one (2%).
const int kPrizes[kPrizeCount] = {
    260, 260, 260, 260, 260, 280, 280, 280, 280, 280, 300, 300, 300, 340, 300, 320, 320,
    320, 360, 320, 340, 340, 300, 340, 380, 360, 400, 320, 360, 360, 380, 380, 380, 340,
    380, 360, 400, 400, 400, 400, 500, 600, 700, 800, 900, 1000, 2000, 3000, 4000, 5000};
}  // namespace
}  // namespace PunchPick

namespace {

// --- Module state ------------------------------------------------------------
constexpr int kBackgroundSprite = 149;
constexpr int kFewestPicks = 2;  // a pick starts with 2 to kMostPicksLeft picks
constexpr int kTargetSprite = 161;
constexpr int kTotalBoxSprite = 133;
constexpr int kStencilFontSlot = 8;
// The floor DrawPrize redraws below; every entry of kPrizes is at least 260, so the first draw
// always stands.
constexpr int kMinimumPrize = 200;
// Bounds the redraws in DrawPrize so a table with no entry over the floor cannot loop forever.
constexpr int kPickDrawLimit = 10000;
// A ButtonPressed value that WaitForPick treats as a request for the automatic pick.
constexpr int kAutoPickPress = 6;
// The cursor cycles 0..5, so the automatic pick's search always starts from one of the first six
// targets.
constexpr int kCursorStarts = 6;
// Period of the intro's heart-lamp flash and of WaitForPick's toggle.
constexpr float kFlashSeconds = 0.2f;
constexpr float kIntroSeconds = 2.5f;
// How often WaitForPick moves the cursor on by one target.
constexpr float kCursorSeconds = 1.5f;
// Length of each of CountIntoTotal's two passes: the count itself, then a pause before the next
// pick or the final flash.
constexpr float kCountSeconds = 1.5f;
constexpr float kAddWinSeconds = 0.2f;
constexpr float kTotalFlashSeconds = 1.0f;
// The final total toggles every 0.05 s for kTotalFlashSeconds, about 20 toggles in all.
constexpr float kTotalFlashRate = 0.05f;

// What a run changes, with its program-start values; a reset assigns a fresh
// one. The sound ids live from load to free and stay outside it.
struct ModuleState {
  // -1 while a target is unpicked (Start sets all ten), then the prize it revealed; Draw, Click
  // and AutoPick all treat a negative value as still free.
  int prize[PunchPick::kTargets] = {};
  // Slots 0-9 hold the targets' money texts and slot 10 (kTotalLabel) the total's.
  char label[PunchPick::kTargets + 1][kPickMoneySize] = {};
  int labelX[PunchPick::kTargets + 1] = {};
  int labelY[PunchPick::kTargets + 1] = {};
  // The total as the count animates it; it catches up with total at the end of each count, and End
  // pays it.
  int shownTotal = 0;
  // The total before the latest pick, the start point of CountIntoTotal's count.
  int previousTotal = 0;
  // The sum of revealed prizes, never above the cabinet's jackpot after Reveal's cap.
  int total = 0;
  int currentPrize = 0;
  // The target chosen for the current pick, -1 until a touch or AutoPick sets it.
  int marked = -1;
  // Where AutoPick starts its search; WaitForPick advances it.
  int cursor = 0;
  int picksLeft = 0;
  bool screenShown = false;
  bool labelsShown = false;
  bool totalShown = false;
  bool toggle = false;  // the intro's lamp flash; after a reveal, the count still due
  // Owns the reveal video while it plays; Reveal resets it once the clip reports it has finished.
  std::unique_ptr<VideoClip> clip;
  AlphaEffect title = {};
  // The feature's step, 0-8, dispatched by Update; End assigns a fresh StateVar so the next run
  // begins again at Start.
  StateVar pickState;
  GameTimer pickTimer;
  GameTimer flashTimer;
  GameTimer stepTimer;
};
ModuleState st;

// Kept in the order of SoundIndex, whose values index sounds.
const char* const kSoundNames[] = {
    "Sounds\\BoxingEntrance.wav", "Sounds\\Punch04.wav",  "Sounds\\KestrelHopBonusMusic.wav",
    "Sounds\\Explosion.wav",      "Sounds\\AddWin.wav",   "Sounds\\FlashTotal.wav",
};
enum SoundIndex { kEntrance, kHeart, kMusic, kExplosion, kAddWin, kFlashTotal, kSoundCount };
SoundId sounds[kSoundCount] = {};
const SoundList kSounds{kSoundNames, sounds, kSoundCount};

// Stops the sound first so each call plays it from its beginning.
void PlayFromStart(int index) {
  StopSound(sounds[index]);
  PlaySound(sounds[index]);
}

StripFont* Stencil() { return GetGameStripFont(kStencilFontSlot); }
// Without the stencil font the width is 0, and a label then sits at the sprite's half width.
int TextWidth(const char* text) {
  const StripFont* font = Stencil();
  return font != nullptr ? font->GetTextWidth(text) : 0;
}

// A target's money text, centred on its target.
void SetTargetLabel(int target, int pence) {
  FormatPickMoney(st.label[target], pence);
  // Centred across the sprite, e.g. a sprite 200 wide and a text 80 wide put the text 60 pixels
  // right of the target's left edge; the y line puts it 40 pixels above the sprite's middle.
  st.labelX[target] = PunchPick::kTargetX[target] + (GetSpriteWidth(kTargetSprite) - TextWidth(st.label[target])) / 2;
  st.labelY[target] = PunchPick::kTargetY[target] +
                   static_cast<int>(static_cast<float>(GetSpriteHeight(kTargetSprite)) / 2.0f - 40.0f);
}

// Centres the total's text across the total box, 27 pixels below the box's top.
void SetTotalLabel(int pence) {
  FormatPickMoney(st.label[PunchPick::kTotalLabel], pence);
  st.labelX[PunchPick::kTotalLabel] =
      GetSpriteX(kTotalBoxSprite) + (GetSpriteWidth(kTotalBoxSprite) - TextWidth(st.label[PunchPick::kTotalLabel])) / 2;
  st.labelY[PunchPick::kTotalLabel] = GetSpriteY(kTotalBoxSprite) + 27;
}

// Restarts the timer as it runs out, so it reports true once per period, on the frame the period
// ends.
bool FlashDue(float dt) {
  st.flashTimer.Tick(dt);
  if (!st.flashTimer.IsDone()) return false;
  st.flashTimer.Restart();
  return true;
}

// The automatic pick: from the cursor, the first target not yet picked.
void AutoPick() {
  // The search wraps past target 9: with the cursor at 4 and targets 4 and 5 picked, target 6 is
  // marked; if every target is picked, marked stays -1.
  for (int i = 0; i < PunchPick::kTargets; ++i) {
    const int target = (st.cursor + i) % PunchPick::kTargets;
    if (st.prize[target] <= 0) {
      st.cursor = target;
      st.marked = target;
      return;
    }
  }
}

// State 0, for one frame: hiding then showing the pick button turns both lamps off and leaves only
// COLLECT shown and flashing, then the picks, prizes and totals are set for a new run.
void Start() {
  KestrelHopForce = false;
  WinMeterValue = 0;
  LampGroup::Off(BoardPathLamps, BoardPosition);
  st.pickState.Goto(1);
  PunchPick::ShowPickButton(false);
  PunchPick::ShowPickButton(true);
  st.cursor = 0;
  st.pickTimer.Start(PunchPick::kPickSeconds);
  st.flashTimer.Start(kFlashSeconds);
  st.stepTimer.Start(kIntroSeconds);
  // With RandomInt(n) giving 0..n-1, this spans kFewestPicks to kMostPicksLeft picks.
  st.picksLeft = RandomInt(kMostPicksLeft - kFewestPicks + 1) + kFewestPicks;
  for (int& p : st.prize) p = -1;
  st.shownTotal = 0;
  st.total = 0;
  st.totalShown = true;
  ClearAlphaEffect(&st.title);
  st.title.text = "**KESTREL HOP**";
  st.title.stepTime = 0.05f;
  GameAlphaDisplay.StartEffect(8, &st.title);
  PlayFromStart(kEntrance);
  st.screenShown = false;
}

// Flashes the heart lamps every kFlashSeconds for kIntroSeconds, then swaps the main reels and
// screen out and re-arms the flash and cursor timers for the picks.
void Intro(float dt) {
  if (FlashDue(dt)) {
    st.toggle = !st.toggle;
    if (st.toggle) {
      LampGroup::On(HeartLamps, -1);
    } else {
      LampGroup::Off(HeartLamps, -1);
    }
  }
  st.stepTimer.Tick(dt);
  if (!st.stepTimer.IsDone()) return;
  st.flashTimer.Start(kFlashSeconds);
  st.stepTimer.Start(kCursorSeconds);
  SetMainReelsShown(false);
  SetMainScreenShown(false);
  st.pickState.Goto(2);
}

// A single frame per pick: the prize is drawn here, before any target is chosen, so which target
// is picked never changes what it pays.
void NextPick() {
  PunchPick::DrawPrize();
  st.pickState.Goto(3);
  st.marked = -1;
  st.pickTimer.Start(PunchPick::kPickSeconds);
  st.screenShown = true;
}

// Music starts and loops only on the state's first frame; each return from CountIntoTotal enters
// this state again and restarts it.
void WaitForPick(float dt, bool entered) {
  if (entered) {
    PlayFromStart(kMusic);
    SetSoundLooping(sounds[kMusic], true);
  }
  st.pickTimer.Tick(dt);
  // A target a touch has marked stands; the automatic pick is for none.
  if (st.marked < 0 && (st.pickTimer.IsDone() || IsButtonInputClosed(kButtonCollect) ||
                     ButtonPressed == kAutoPickPress || IsFastMode())) {
    AutoPick();
  }
  // On any pick, COLLECT's lamp is set steady, the win meter shows the prize about to be revealed,
  // and toggle is set so CountIntoTotal runs its count.
  if (st.marked >= 0) {
    st.pickState.Goto(4);
    SetButtonLampOn(kButtonCollect);
    WinMeterValue = st.currentPrize;
    st.toggle = true;
    return;
  }
  if (FlashDue(dt)) st.toggle = !st.toggle;
  st.stepTimer.Tick(dt);
  if (st.stepTimer.IsDone()) {
    st.stepTimer.Restart();
    // Steps the cursor through targets 0..5 every kCursorSeconds while no pick is made.
    st.cursor = (st.cursor + 1) % kCursorStarts;
  }
}

// On entry: stops the music, opens the clip over the marked target in window pixels, hides the
// labels while it plays and records the prize, taking one pick off the count.
void Reveal(float dt, bool entered) {
  if (entered) {
    StopSound(sounds[kMusic]);
    PlayFromStart(kExplosion);
    st.clip.reset(VideoClip::Open("Graphics\\Video\\SpeedBall.bik",
                               static_cast<float>(PunchPick::kTargetX[st.marked]) * WindowScaleX,
                               static_cast<float>(PunchPick::kTargetY[st.marked]) * WindowScaleY));
    st.labelsShown = false;
    st.prize[st.marked] = st.currentPrize;
    SetTargetLabel(st.marked, st.currentPrize);
    --st.picksLeft;
    return;
  }
  // Waits while the clip reports it is still playing; if VideoClip::Open gave no clip, the prize
  // is added at once.
  if (st.clip && !st.clip->Update(dt)) return;
  st.clip.reset();
  st.pickState.Goto(5);
  st.labelsShown = true;
  st.previousTotal = st.total;
  st.total += st.currentPrize;
  const int jackpot = cabinet_query::JackpotValue(0);
  // Caps the total at the jackpot and ends the picks, e.g. a jackpot of 5000 with 4600 held and an
  // 800 prize leaves a total of 5000 and no picks after this one.
  if (static_cast<unsigned>(st.total) > static_cast<unsigned>(jackpot)) {
    st.total = jackpot;
    st.picksLeft = 0;
  }
  PlayFromStart(kAddWin);
  st.stepTimer.Start(kAddWinSeconds);
}

// Holds for kAddWinSeconds after the reveal, then hides the buttons and starts the count.
void AfterReveal(float dt) {
  st.stepTimer.Tick(dt);
  if (!st.stepTimer.IsDone()) return;
  PunchPick::ShowPickButton(false);
  st.pickState.Goto(6);
  st.stepTimer.Start(kCountSeconds);
}

// First pass (toggle true): the total counts up while the target's label counts down, e.g. 1000
// held, 1500 after the pick, a 500 prize and 40% of the pass gone show 1200 and 300; the second
// pass, with toggle false, is a plain pause.
void CountIntoTotal(float dt) {
  st.stepTimer.Tick(dt);
  if (!st.stepTimer.IsDone()) {
    if (!st.toggle) return;
    const float p = st.stepTimer.Progress();
    // What the pick added, which the jackpot cap can make less than its prize.
    const int added = st.total - st.previousTotal;
    st.shownTotal = st.previousTotal + static_cast<int>(static_cast<float>(added) * p);
    SetTotalLabel(st.shownTotal);
    SetTargetLabel(st.marked, st.currentPrize - static_cast<int>(static_cast<float>(st.currentPrize) * p));
    return;
  }
  PunchPick::ShowPickButton(false);
  // Ends the count with exact values, clears the picked target's label and starts the pause pass.
  if (st.toggle) {
    st.toggle = false;
    st.stepTimer.Start(kCountSeconds);
    st.shownTotal = st.total;
    SetTotalLabel(st.shownTotal);
    st.label[st.marked][0] = '\0';
    st.labelsShown = false;
  } else if (st.picksLeft >= 1) {
    st.pickState.Goto(2);
  } else {
    st.pickState.Goto(7);
    PlayFromStart(kFlashTotal);
    st.stepTimer.Start(kTotalFlashSeconds);
    st.flashTimer.Start(kTotalFlashRate);
  }
}

// Toggles the total's visibility every kTotalFlashRate until kTotalFlashSeconds pass, then leaves
// it shown and moves to the end state.
void FlashTotal(float dt) {
  if (FlashDue(dt)) st.totalShown = !st.totalShown;
  st.stepTimer.Tick(dt);
  if (!st.stepTimer.IsDone()) return;
  st.pickState.Goto(8);
  st.totalShown = true;
}

void End() {
  // The game's win from before the feature (none on either way in).
  AddToPool(kPoolBonus, -(static_cast<int64_t>(WinValue) * 1000));
  // The feature's counted total becomes the game's win on both meter and value.
  WinMeterValue = st.shownTotal;
  WinValue = st.shownTotal;
  st.pickState = StateVar();
  SetMainReelsShown(true);
  SetMainScreenShown(true);
  st.screenShown = false;
  Hearts::Reset();
  LampGroup::Off(HeartLamps, -1);
  PunchPickJustPlayed = true;
}

}  // namespace

// Whole pounds and two-digit pence, e.g. 1250 gives "12.50" and 300 gives "3.00".
void FormatPickMoney(char (&out)[kPickMoneySize], int pence) {
  std::snprintf(out, sizeof out, "%d.%02d", pence / 100, pence % 100);
}

namespace PunchPick {

// Resets the step and mark before loading, so the next Update begins at Start; the heart sound's
// id is handed to Hearts for its own use.
void LoadSounds() {
  st.pickState = StateVar();
  st.marked = -1;
  LoadSoundList(kSounds);
  Hearts::SetSound(sounds[kHeart]);
}

void FreeSounds() {
  FreeSoundList(kSounds);
  Hearts::SetSound(0);
}

// One handler per frame by pickState; states 0-7 return false, and any later state (8, set by
// FlashTotal) runs End and returns true for that one frame.
bool Update(float dt) {
  const bool entered = st.pickState.Entered();
  switch (st.pickState.Poll()) {
    case 0:
      Start();
      break;
    case 1:
      Intro(dt);
      break;
    case 2:
      NextPick();
      break;
    case 3:
      WaitForPick(dt, entered);
      break;
    case 4:
      Reveal(dt, entered);
      break;
    case 5:
      AfterReveal(dt);
      break;
    case 6:
      CountIntoTotal(dt);
      break;
    case 7:
      FlashTotal(dt);
      break;
    default:
      End();
      return true;
  }
  return false;
}

// Nothing is drawn until NextPick first shows the screen; unpicked targets draw their sprite, and
// picked targets draw their money only while labels are shown.
void Draw() {
  if (!st.screenShown) return;
  SelectScreen(0);
  DrawSpriteAtPos(kBackgroundSprite);
  StripFont* font = Stencil();
  for (int i = 0; i < kTargets; ++i) {
    if (st.prize[i] < 0) {
      DrawSprite(kTargetSprite, kTargetX[i], kTargetY[i]);
    } else if (st.prize[i] > 0 && st.labelsShown) {
      StripFont::Printf(font, st.labelX[i], st.labelY[i], "%s", st.label[i]);
    }
  }
  if (st.clip) st.clip->Draw();
  DrawSpriteAtPos(kTotalBoxSprite);
  // The picks-left sprite is chosen by offset, one sprite per remaining count.
  if (st.picksLeft > 0) DrawSpriteAtPos(kPicksLeftSprite + st.picksLeft);
  if (st.totalShown && st.shownTotal > 0) {
    StripFont::Printf(font, st.labelX[kTotalLabel], st.labelY[kTotalLabel], "%s", st.label[kTotalLabel]);
  }
  // The feature screen covers the dashboard, whose drawing is what tells the
  // cabinet of a lamp change: COLLECT is drawn here while it offers the
  // automatic pick, so the player sees it and its cabinet lamp flashes.
  ButtonTable[kButtonCollect].Draw();
}

// Only acts while waiting for a pick with none marked; the first unpicked target, in index order,
// whose scaled box holds the press is marked, with the right and bottom edges outside the box.
void Click(int x, int y) {
  if (!st.pickState.Is(3) || st.marked >= 0) return;
  const int w = GetSpriteWidth(kTargetSprite);
  const int h = GetSpriteHeight(kTargetSprite);
  for (int i = 0; i < kTargets; ++i) {
    if (st.prize[i] >= 0) continue;
    // Design pixels to the window's, as the touch buttons map them.
    const int left = ScalePosX(kTargetX[i]);
    const int top = ScalePosY(kTargetY[i]);
    if (left <= x && x < left + ScalePosX(w) && top <= y && y < top + ScalePosY(h)) {
      st.marked = i;
      return;
    }
  }
}

void ShowPickButton(bool show) {
  if (show) {
    ShowButton(kButtonCollect);
    SetButtonLampFlash(kButtonCollect, 1);
  } else {
    HideButton(kButtonCollect);
    HideButton(kButtonStart);
    SetButtonLampOff(kButtonCollect);
    SetButtonLampOff(kButtonStart);
  }
  // Clears any pending press so one made before the change cannot act as the automatic-pick press
  // afterwards.
  ButtonPressed = -1;
}

void DrawPrize() {
  // Every table entry is above the floor; the bound only guards the table.
  for (int draws = 0; draws < kPickDrawLimit; ++draws) {
    // After kPickDrawLimit draws all below the floor, currentPrize keeps the last value drawn.
    st.currentPrize = kPrizes[RandomInt(kPrizeCount)];
    if (st.currentPrize >= kMinimumPrize) return;
  }
  GameLog().Printf("PUNCH PICK - DRAW LIMIT - PRIZE\n");
}

int State() { return st.pickState.Poll(); }
int PicksLeft() { return st.picksLeft; }
int TargetX(int target) { return target >= 0 && target < kTargets ? kTargetX[target] : 0; }
int TargetY(int target) { return target >= 0 && target < kTargets ? kTargetY[target] : 0; }
int PrizeEntry(int entry) { return entry >= 0 && entry < kPrizeCount ? kPrizes[entry] : 0; }
int Prize(int target) { return target >= 0 && target < kTargets ? st.prize[target] : -1; }
int Marked() { return st.marked; }
int Cursor() { return st.cursor; }
int CurrentPrize() { return st.currentPrize; }
int Total() { return st.total; }
int ShownTotal() { return st.shownTotal; }
// Indices 0-9 give the targets' labels and 10 the total's; any other gives an empty string.
const char* Label(int index) { return index >= 0 && index <= kTotalLabel ? st.label[index] : ""; }
bool ScreenShown() { return st.screenShown; }
bool HasClip() { return st.clip != nullptr; }

// Assigns a fresh ModuleState; the sound ids live outside it and stay loaded.
void ResetForTest() { st = {}; }

}  // namespace PunchPick
