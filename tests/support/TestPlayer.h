#pragma once
// The one player of the tests that play whole games: it answers every state
// in which the game waits for a player (the exchange, the board's choices,
// NUDGE NOW, the punch pick, the reel bonus, each feature game), so that no
// test depends on which of them the draws bring. In process and end to end it
// decides alike, from the stand-in shell's cabinet lamps and from a Sight of
// the game's state and its touch buttons' lamps (in process read from the
// game itself, end to end from the program's KH_TEST_VIEW file); it presses
// the shell's buttons and touches the bottom screen through the test's hook.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "ShellCore.h"
#include "app/TestView.h"

class TestPlayer {
 public:
  // The places on the bottom screen the player touches.
  enum Place {
    kHold1, kHold2, kHold3, kHold4,  // HOLD 2 and 3 are also HI and LO
    kTakeCash,  // the board's TAKE CASH
    kBoxer,     // PICK A BOXER's portrait at slot 0
    kTakeIt,    // PICK A BOXER's TAKE IT
    kPlaceCount,
  };
  // The board's feature games the player must touch for.
  enum class Feature { kNone, kHiloCash, kPickABoxer, kOther };

  // What the player sees besides the cabinet lamps, taken after them.
  struct Sight {
    bool between = true;  // no game in play: the player lets go and waits
    bool board = false;   // this game's board has begun
    Feature feature = Feature::kNone;
    bool punchPick = false;  // its later picks read COLLECT while it is unlit
    bool lit[kPlaceCount] = {};  // the place waits for a touch
    // End to end, the program's count of its view's writes; 0 in process.
    // A touch is not repeated for the view it answered until that view is
    // old, since it may still be on its way.
    uint64_t record = 0;
  };

  // What the player sees in a view of the game.
  static Sight SightOf(const TestView& view);
  // The game in this process.
  static Sight InProcessSight() { return SightOf(CurrentTestView()); }

  TestPlayer(cabshell::Shell* shell, std::function<void(int x, int y)> touch, std::function<Sight()> sight);

  // One look and at most one act; call it often (every frame in process,
  // every few milliseconds end to end) while a game is in play.
  void Step();
  // Lets go of every button held (the game has ended, or a test takes over).
  void LetGo();

  // START taps so far.
  int StartTaps() const { return startTaps_; }

  // A main reel (0-3) the player never nudges, or -1.
  int keepReel = -1;
  // The test drives the board itself: once it has begun the player waits.
  bool leaveBoard = false;

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr int kStartOutput = 6;  // START's and COLLECT's lamps on the default map
  static constexpr int kCollectOutput = 2;

  void Touch(Place place, const Sight& sight);
  void TapStart(Clock::time_point now);
  void AnswerStart(const Sight& sight, Clock::time_point now);
  bool MayTouch(const Sight& sight, Clock::time_point now) const;
  void AnswerDark(const Sight& sight, Clock::time_point now);

  cabshell::Shell* shell_;
  std::function<void(int, int)> touch_;
  std::function<Sight()> sight_;
  bool startDown_ = false;
  Clock::time_point startUpAt_;
  Clock::time_point lastStart_;
  bool collectDown_ = false;
  Clock::time_point lastTouch_;
  uint64_t touchedRecord_ = 0;  // the view the last touch answered
  int darkTurn_ = 0;
  int startTaps_ = 0;
};
