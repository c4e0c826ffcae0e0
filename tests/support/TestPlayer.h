#pragma once
// The one player of the tests that play whole games: it answers every state
// in which the game waits for a player (the exchange, the board's choices,
// NUDGE NOW, the punch pick, the reel bonus, each feature game), so that no
// test depends on which of them the draws bring. In process and end to end it
// decides alike, from the stand-in shell's cabinet lamps and from a Sight the
// test gives it; it presses the shell's buttons and touches the bottom
// screen through the test's hook. In process the Sight holds the game's own
// state and its touch buttons' lamps; end to end most of it is unknown, and
// the player touches only where a touch the game does not want is ignored.
#include <chrono>
#include <functional>
#include <string>

#include "ShellCore.h"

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
  enum class Lit { kNo, kYes, kUnknown };
  // The board's feature games the player must touch for.
  enum class Feature { kNone, kHiloCash, kPickABoxer, kOther };

  // What the player sees besides the cabinet lamps, taken after them.
  struct Sight {
    bool between = false;  // no game in play: the player lets go and waits
    bool board = false;    // this game's board has begun
    Feature feature = Feature::kNone;
    Lit punchPick = Lit::kUnknown;  // its later picks read COLLECT while it is unlit
    Lit lit[kPlaceCount] = {Lit::kUnknown, Lit::kUnknown, Lit::kUnknown, Lit::kUnknown,
                            Lit::kUnknown, Lit::kUnknown, Lit::kUnknown};
  };

  // The game in this process: its state and touch-button lamps.
  static Sight InProcessSight();
  // The feature a "FEATURE NUMBER n TAKEN - title" line of the game log names.
  static Feature FeatureOfLogLine(const std::string& line);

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

  void Touch(Place place);
  void TapStart(Clock::time_point now);
  void AnswerStart(const Sight& sight, Clock::time_point now);
  void AnswerDark(const Sight& sight, Clock::time_point now);

  cabshell::Shell* shell_;
  std::function<void(int, int)> touch_;
  std::function<Sight()> sight_;
  bool startDown_ = false;
  Clock::time_point startUpAt_;
  Clock::time_point lastStart_;
  bool collectDown_ = false;
  // While START flashes: whether TAKE CASH was touched for it, and when.
  bool flashing_ = false;
  bool takeSent_ = false;
  Clock::time_point takeAt_;
  Clock::time_point lastTouch_;
  int darkTurn_ = 0;
  int startTaps_ = 0;
};
