// The tests' one player: what it presses and touches for each state in which
// the game waits, and what it sees in a view of the game.
#include "support/TestPlayer.h"

#include "engine/TouchButtons.h"
#include "game/MainGame.h"

namespace {

using Seconds = std::chrono::duration<double>;

// START is held this long for a tap, and tapped again while it still flashes.
constexpr Seconds kTapHold{0.1};
constexpr Seconds kStartAgain{1.0};
// Touches of what waits for one (a nudge, a guess, a pick) at most this often.
constexpr Seconds kTouchEvery{0.3};
// A view that still waits this long after its touch lost the touch.
constexpr Seconds kTouchLost{1.0};
// NUDGE NOW's step in which it waits for a HOLD.
constexpr int kNudgeWaitsForPress = 2;

// Each place's touch point (bottom-screen pixels, inside its button and clear
// of every button that may be lit there at another moment) and the touch
// button there (-1 for none).
struct PlaceRow {
  int x, y, button;
};
constexpr PlaceRow kPlaces[TestPlayer::kPlaceCount] = {
    {571, 959, kButtonHold1},      {820, 959, kButtonHold1 + 1}, {1070, 959, kButtonHold1 + 2},
    {1320, 959, kButtonHold1 + 3}, {375, 102, kButtonTake1},
    {320, 400, -1},  // the portrait has no touch button
    // TAKE IT's left edge: clear of HOLD 4 and STAKE, which overlap the rest.
    {1420, 960, kButtonPick1},
};

constexpr int kHiloCashRow = 4;
constexpr int kPickABoxerRow = 7;

bool Flashing(int lamp) { return lamp == 1 || lamp == 5; }

}  // namespace

TestPlayer::TestPlayer(cabshell::Shell* shell, std::function<void(int x, int y)> touch, std::function<Sight()> sight)
    : shell_(shell), touch_(std::move(touch)), sight_(std::move(sight)) {}

TestPlayer::Sight TestPlayer::SightOf(const TestView& view) {
  Sight s;
  // From the stake's draw to the punch pick: the win's count-up and the
  // states after it wait for nobody.
  s.between = view.state < PREDET || view.state > GS_PUNCH_PICK;
  s.board = view.state == GS_BOARD_GAME;
  if (s.board) {
    s.feature = view.feature == kHiloCashRow       ? Feature::kHiloCash
                : view.feature == kPickABoxerRow   ? Feature::kPickABoxer
                : view.feature >= 0                ? Feature::kOther
                                                   : Feature::kNone;
  }
  s.punchPick = view.state == GS_PUNCH_PICK;
  for (int p = 0; p < kPlaceCount; ++p) {
    const int button = kPlaces[p].button;
    s.lit[p] = button >= 0 ? view.Lit(button) : s.feature == Feature::kPickABoxer && view.boxer == 1;
  }
  // A pressed HOLD flashes on while its reel moves; only the nudge's wait
  // takes a touch, and it waits for one for as long as it takes.
  if (view.state == GS_NUDGE_NOW && view.nudge != kNudgeWaitsForPress) {
    for (int p = kHold1; p <= kHold4; ++p) s.lit[p] = false;
  }
  return s;
}

void TestPlayer::Step() {
  const Clock::time_point now = Clock::now();
  if (startDown_ && now >= startUpAt_) {
    shell_->Release("START");
    startDown_ = false;
  }
  // The lamps before the sight: a lamp lit after the game's end is seen with
  // that end, so nothing is pressed for the next game's offer.
  const int start = shell_->Lamp(kStartOutput);
  const int collect = shell_->Lamp(kCollectOutput);
  const Sight sight = sight_();
  if (sight.between || (leaveBoard && sight.board)) {
    LetGo();
    return;
  }
  // COLLECT takes what is offered (the exchange's win, a feature's collect)
  // and makes the punch pick's picks: it stays down while the pick may
  // still read it, unlit after the first.
  if (Flashing(collect)) {
    if (!collectDown_) collectDown_ = shell_->Press("COLLECT");
    return;  // START, lit beside it, would gamble
  }
  if (collectDown_ && !sight.punchPick) {
    shell_->Release("COLLECT");
    collectDown_ = false;
  }
  if (Flashing(start)) {
    AnswerStart(sight, now);
  } else {
    AnswerDark(sight, now);
  }
}

// START spins the board, ends the bonus names and stops or rolls what a
// bonus or feature game runs. At the board's choice a lit TAKE CASH is taken
// instead, so that a board ends: START gambles on.
void TestPlayer::AnswerStart(const Sight& sight, Clock::time_point now) {
  if (sight.lit[kTakeCash]) {
    if (MayTouch(sight, now)) Touch(kTakeCash, sight);
    return;
  }
  if (!startDown_ && now - lastStart_ >= kStartAgain) TapStart(now);
}

// With no cabinet lamp lit a game may wait for a touch: HI or LO in HILO
// CASH, a portrait and TAKE IT in PICK A BOXER, a HOLD at NUDGE NOW. The
// nudge takes HOLD 1 or 4 only: HOLD 2 and 3 are the exchange's HI and LO.
void TestPlayer::AnswerDark(const Sight& sight, Clock::time_point now) {
  if (!MayTouch(sight, now)) return;
  Place options[2];
  int count = 0;
  switch (sight.feature) {
    case Feature::kHiloCash:
      options[count++] = kHold2;
      options[count++] = kHold3;
      break;
    case Feature::kPickABoxer:
      options[count++] = kBoxer;
      options[count++] = kTakeIt;
      break;
    default:
      if (keepReel != 0) options[count++] = kHold1;
      if (keepReel != 3) options[count++] = kHold4;
      break;
  }
  int lit = 0;
  for (int i = 0; i < count; ++i) {
    if (sight.lit[options[i]]) options[lit++] = options[i];
  }
  if (lit == 0) return;
  Touch(options[darkTurn_++ % lit], sight);
}

// End to end a touch reaches the game a little later than the view it
// answered: touched again for that view, a second one could land after the
// wait has ended, in whatever the game does next (the next game's hold
// offer among them).
bool TestPlayer::MayTouch(const Sight& sight, Clock::time_point now) const {
  if (now - lastTouch_ < kTouchEvery) return false;
  return sight.record == 0 || sight.record != touchedRecord_ || now - lastTouch_ >= kTouchLost;
}

void TestPlayer::Touch(Place place, const Sight& sight) {
  touch_(kPlaces[place].x, kPlaces[place].y);
  lastTouch_ = Clock::now();
  touchedRecord_ = sight.record;
}

void TestPlayer::TapStart(Clock::time_point now) {
  if (!shell_->Press("START")) return;
  startDown_ = true;
  startUpAt_ = now + std::chrono::duration_cast<Clock::duration>(kTapHold);
  lastStart_ = now;
  ++startTaps_;
}

void TestPlayer::LetGo() {
  if (startDown_) shell_->Release("START");
  if (collectDown_) shell_->Release("COLLECT");
  startDown_ = collectDown_ = false;
}
