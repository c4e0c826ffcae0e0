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
#include "game/GameOpen.h"
#include "game/LampGroups.h"
#include "game/MainGame.h"
#include "game/Pools.h"
#include "game/Reels.h"
#include "game/VideoClip.h"
#include "game/WinEvaluation.h"
#include "features/Board.h"

namespace PunchPick {
const int kTargetX[kTargets] = {225, 508, 761, 1014, 1276, 225, 508, 761, 1014, 1276};
const int kTargetY[kTargets] = {171, 189, 198, 189, 171, 487, 507, 516, 509, 490};
const int kPrizes[kPrizeCount] = {
    260, 260, 260, 260, 260, 280, 280, 280, 280, 280, 300, 300, 300, 340, 300, 320, 320,
    320, 360, 320, 340, 340, 300, 340, 380, 360, 400, 320, 360, 360, 380, 380, 380, 340,
    380, 360, 400, 400, 400, 400, 500, 600, 700, 800, 900, 1000, 2000, 3000, 4000, 5000};
}  // namespace PunchPick

namespace {

// --- Module state ------------------------------------------------------------
constexpr int kBackgroundSprite = 149;
constexpr int kPicksLeftSprite = 149;  // + picks left: 150 for one
constexpr int kTargetSprite = 161;
constexpr int kTotalBoxSprite = 133;
constexpr int kStencilFontSlot = 8;
constexpr int kMinimumPrize = 200;
constexpr int kPickDrawLimit = 10000;
constexpr int kAutoPickPress = 6;
constexpr int kCursorStarts = 6;
constexpr float kFlashSeconds = 0.2f;
constexpr float kIntroSeconds = 2.5f;
constexpr float kCursorSeconds = 1.5f;
constexpr float kCountSeconds = 1.5f;
constexpr float kAddWinSeconds = 0.2f;
constexpr float kTotalFlashSeconds = 1.0f;
constexpr float kTotalFlashRate = 0.05f;

int prize[PunchPick::kTargets] = {};
char label[PunchPick::kTargets + 1][kPickMoneySize] = {};
int labelX[PunchPick::kTargets + 1] = {};
int labelY[PunchPick::kTargets + 1] = {};
int shownTotal = 0;
int previousTotal = 0;
int total = 0;
int currentPrize = 0;
int marked = -1;
int cursor = 0;
int picksLeft = 0;
bool screenShown = false;
bool labelsShown = false;
bool totalShown = false;
bool toggle = false;  // the intro's lamp flash; after a reveal, the count still due
std::unique_ptr<VideoClip> clip;
AlphaEffect title = {};
StateVar pickState;
GameTimer pickTimer;
GameTimer flashTimer;
GameTimer stepTimer;

const char* const kSoundNames[] = {
    "Sounds\\BoxingEntrance.wav", "Sounds\\Punch04.wav",  "Sounds\\KestrelHopBonusMusic.wav",
    "Sounds\\Explosion.wav",      "Sounds\\AddWin.wav",   "Sounds\\FlashTotal.wav",
};
enum SoundIndex { kEntrance, kHeart, kMusic, kExplosion, kAddWin, kFlashTotal, kSoundCount };
SoundId sounds[kSoundCount] = {};
const SoundList kSounds{kSoundNames, sounds, kSoundCount};

void PlayFromStart(int index) {
  StopSound(sounds[index]);
  PlaySound(sounds[index]);
}

StripFont* Stencil() { return GetGameStripFont(kStencilFontSlot); }
int TextWidth(const char* text) {
  const StripFont* font = Stencil();
  return font != nullptr ? font->GetTextWidth(text) : 0;
}

// A target's money text, centred on its target.
void SetTargetLabel(int target, int pence) {
  FormatPickMoney(label[target], pence);
  labelX[target] = PunchPick::kTargetX[target] + (GetSpriteWidth(kTargetSprite) - TextWidth(label[target])) / 2;
  labelY[target] = PunchPick::kTargetY[target] +
                   static_cast<int>(static_cast<float>(GetSpriteHeight(kTargetSprite)) / 2.0f - 40.0f);
}

void SetTotalLabel(int pence) {
  FormatPickMoney(label[PunchPick::kTotalLabel], pence);
  labelX[PunchPick::kTotalLabel] =
      GetSpriteX(kTotalBoxSprite) + (GetSpriteWidth(kTotalBoxSprite) - TextWidth(label[PunchPick::kTotalLabel])) / 2;
  labelY[PunchPick::kTotalLabel] = GetSpriteY(kTotalBoxSprite) + 27;
}

bool FlashDue(float dt) {
  flashTimer.Tick(dt);
  if (!flashTimer.IsDone()) return false;
  flashTimer.Restart();
  return true;
}

// The automatic pick: from the cursor, the first target not yet picked.
void AutoPick() {
  for (int i = 0; i < PunchPick::kTargets; ++i) {
    const int target = (cursor + i) % PunchPick::kTargets;
    if (prize[target] <= 0) {
      cursor = target;
      marked = target;
      return;
    }
  }
}

void Start() {
  KestrelHopForce = false;
  WinMeterValue = 0;
  LampGroup::Off(BoardPathLamps, BoardPosition);
  pickState.Goto(1);
  PunchPick::ShowPickButton(false);
  PunchPick::ShowPickButton(true);
  cursor = 0;
  pickTimer.Start(PunchPick::kPickSeconds);
  flashTimer.Start(kFlashSeconds);
  stepTimer.Start(kIntroSeconds);
  picksLeft = RandomInt(5) + 2;
  for (int& p : prize) p = -1;
  shownTotal = 0;
  total = 0;
  totalShown = true;
  ClearAlphaEffect(&title);
  title.text = "**KESTREL HOP**";
  title.stepTime = 0.05f;
  GameAlphaDisplay.StartEffect(8, &title);
  PlayFromStart(kEntrance);
  screenShown = false;
}

void Intro(float dt) {
  if (FlashDue(dt)) {
    toggle = !toggle;
    if (toggle) {
      LampGroup::On(HeartLamps, -1);
    } else {
      LampGroup::Off(HeartLamps, -1);
    }
  }
  stepTimer.Tick(dt);
  if (!stepTimer.IsDone()) return;
  flashTimer.Start(kFlashSeconds);
  stepTimer.Start(kCursorSeconds);
  SetMainReelsShown(false);
  SetMainScreenShown(false);
  pickState.Goto(2);
}

void NextPick() {
  PunchPick::DrawPrize();
  pickState.Goto(3);
  marked = -1;
  pickTimer.Start(PunchPick::kPickSeconds);
  screenShown = true;
}

void WaitForPick(float dt, bool entered) {
  if (entered) {
    PlayFromStart(kMusic);
    SetSoundLooping(sounds[kMusic], true);
  }
  pickTimer.Tick(dt);
  // A target a touch has marked stands; the automatic pick is for none.
  if (marked < 0 && (pickTimer.IsDone() || IsButtonInputClosed(kButtonCollect) ||
                     ButtonPressed == kAutoPickPress || IsFastMode())) {
    AutoPick();
  }
  if (marked >= 0) {
    pickState.Goto(4);
    SetButtonLampOn(kButtonCollect);
    WinMeterValue = currentPrize;
    toggle = true;
    return;
  }
  if (FlashDue(dt)) toggle = !toggle;
  stepTimer.Tick(dt);
  if (stepTimer.IsDone()) {
    stepTimer.Restart();
    cursor = (cursor + 1) % kCursorStarts;
  }
}

void Reveal(float dt, bool entered) {
  if (entered) {
    StopSound(sounds[kMusic]);
    PlayFromStart(kExplosion);
    clip.reset(VideoClip::Open("Graphics\\Video\\SpeedBall.bik",
                               static_cast<float>(PunchPick::kTargetX[marked]) * WindowScaleX,
                               static_cast<float>(PunchPick::kTargetY[marked]) * WindowScaleY));
    labelsShown = false;
    prize[marked] = currentPrize;
    SetTargetLabel(marked, currentPrize);
    --picksLeft;
    return;
  }
  if (clip && !clip->Update(dt)) return;
  clip.reset();
  pickState.Goto(5);
  labelsShown = true;
  previousTotal = total;
  total += currentPrize;
  CabinetInterface* cabinet = GetCabinetInterface();
  const int jackpot = cabinet != nullptr ? cabinet->JackpotValue() : 0;
  if (static_cast<unsigned>(total) > static_cast<unsigned>(jackpot)) {
    total = jackpot;
    picksLeft = 0;
  }
  PlayFromStart(kAddWin);
  stepTimer.Start(kAddWinSeconds);
}

void AfterReveal(float dt) {
  stepTimer.Tick(dt);
  if (!stepTimer.IsDone()) return;
  PunchPick::ShowPickButton(false);
  pickState.Goto(6);
  stepTimer.Start(kCountSeconds);
}

void CountIntoTotal(float dt) {
  stepTimer.Tick(dt);
  if (!stepTimer.IsDone()) {
    if (!toggle) return;
    const float p = stepTimer.Progress();
    // What the pick added, which the jackpot cap can make less than its prize.
    const int added = total - previousTotal;
    shownTotal = previousTotal + static_cast<int>(static_cast<float>(added) * p);
    SetTotalLabel(shownTotal);
    SetTargetLabel(marked, currentPrize - static_cast<int>(static_cast<float>(currentPrize) * p));
    return;
  }
  PunchPick::ShowPickButton(false);
  if (toggle) {
    toggle = false;
    stepTimer.Start(kCountSeconds);
    shownTotal = total;
    SetTotalLabel(shownTotal);
    label[marked][0] = '\0';
    labelsShown = false;
  } else if (picksLeft >= 1) {
    pickState.Goto(2);
  } else {
    pickState.Goto(7);
    PlayFromStart(kFlashTotal);
    stepTimer.Start(kTotalFlashSeconds);
    flashTimer.Start(kTotalFlashRate);
  }
}

void FlashTotal(float dt) {
  if (FlashDue(dt)) totalShown = !totalShown;
  stepTimer.Tick(dt);
  if (!stepTimer.IsDone()) return;
  pickState.Goto(8);
  totalShown = true;
}

void End() {
  // The game's win from before the feature (none on either way in).
  AddToPool(kPoolBonus, -(static_cast<int64_t>(WinValue) * 1000));
  WinMeterValue = shownTotal;
  WinValue = shownTotal;
  pickState = StateVar();
  SetMainReelsShown(true);
  SetMainScreenShown(true);
  screenShown = false;
  Hearts::Reset();
  LampGroup::Off(HeartLamps, -1);
  PunchPickJustPlayed = true;
}

}  // namespace

void FormatPickMoney(char (&out)[kPickMoneySize], int pence) {
  std::snprintf(out, sizeof out, "%d.%02d", pence / 100, pence % 100);
}

namespace PunchPick {

void LoadSounds() {
  pickState = StateVar();
  marked = -1;
  LoadSoundList(kSounds);
  Hearts::SetSound(sounds[kHeart]);
}

void FreeSounds() {
  FreeSoundList(kSounds);
  Hearts::SetSound(0);
}

bool Update(float dt) {
  const bool entered = pickState.Entered();
  switch (pickState.Poll()) {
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

void Draw() {
  if (!screenShown) return;
  SelectScreen(0);
  DrawSpriteAtPos(kBackgroundSprite);
  StripFont* font = Stencil();
  for (int i = 0; i < kTargets; ++i) {
    if (prize[i] < 0) {
      DrawSprite(kTargetSprite, kTargetX[i], kTargetY[i]);
    } else if (prize[i] > 0 && labelsShown) {
      StripFont::Printf(font, labelX[i], labelY[i], "%s", label[i]);
    }
  }
  if (clip) clip->Draw();
  DrawSpriteAtPos(kTotalBoxSprite);
  if (picksLeft > 0) DrawSpriteAtPos(kPicksLeftSprite + picksLeft);
  if (totalShown && shownTotal > 0) {
    StripFont::Printf(font, labelX[kTotalLabel], labelY[kTotalLabel], "%s", label[kTotalLabel]);
  }
  // The feature screen covers the dashboard, whose drawing is what tells the
  // cabinet of a lamp change: COLLECT is drawn here while it offers the
  // automatic pick, so the player sees it and its cabinet lamp flashes.
  ButtonTable[kButtonCollect].Draw();
}

void Click(int x, int y) {
  if (!pickState.Is(3) || marked >= 0) return;
  const int w = GetSpriteWidth(kTargetSprite);
  const int h = GetSpriteHeight(kTargetSprite);
  for (int i = 0; i < kTargets; ++i) {
    if (prize[i] >= 0) continue;
    // Design pixels to the window's, as the touch buttons map them.
    const int left = ScalePosX(kTargetX[i]);
    const int top = ScalePosY(kTargetY[i]);
    if (left <= x && x < left + ScalePosX(w) && top <= y && y < top + ScalePosY(h)) {
      marked = i;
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
  ButtonPressed = -1;
}

void DrawPrize() {
  // Every table entry is above the floor; the bound only guards the table.
  for (int draws = 0; draws < kPickDrawLimit; ++draws) {
    currentPrize = kPrizes[RandomInt(kPrizeCount)];
    if (currentPrize >= kMinimumPrize) return;
  }
  GameLog().Printf("PUNCH PICK - DRAW LIMIT - PRIZE\n");
}

int State() { return pickState.Poll(); }
int PicksLeft() { return picksLeft; }
int Prize(int target) { return target >= 0 && target < kTargets ? prize[target] : -1; }
int Marked() { return marked; }
int Cursor() { return cursor; }
int CurrentPrize() { return currentPrize; }
int Total() { return total; }
int ShownTotal() { return shownTotal; }
const char* Label(int index) { return index >= 0 && index <= kTotalLabel ? label[index] : ""; }
bool ScreenShown() { return screenShown; }
bool HasClip() { return clip != nullptr; }

void ResetForTest() {
  pickState = StateVar();
  clip.reset();
  marked = -1;
  cursor = picksLeft = 0;
  total = shownTotal = previousTotal = currentPrize = 0;
  screenShown = labelsShown = totalShown = toggle = false;
  for (int& p : prize) p = -1;
  for (char* l : label) l[0] = '\0';
}

}  // namespace PunchPick
