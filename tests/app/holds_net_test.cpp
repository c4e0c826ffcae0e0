// Holds as a player meets them: in a game whose holds are offered, a touch on
// HOLD 1 lights COLLECT as CANCEL on the cabinet, and START then leaves that
// reel standing while the others spin; the next offer starts with nothing
// held.
//
// Where reel 1 stood is read from the game's reel record (System/Reels.dat),
// which the game saves when the main reels stop, by a temporary file renamed
// over the old one. Its first save after the stake is the held spin's
// result; it may be saved again later in the game (the exchange, the reel
// bonus and the board spin the reels), so that save is read as it happens.
// What the reels showed before the spin is the record at WAIT START when
// nothing moved a reel after the last save: at game open, which shows the
// record, and after a game that saved it once and ran nothing that waits for
// START or opens the board (a nudge moves a reel without a save, but the
// nudge touches here never go to reel 1; Roll 'Em and the board's nudges
// come only with those).
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/GameRun.h"

namespace {

// The reel record's twelve main window symbols, row by row.
struct Window {
  int32_t cells[12] = {};
  bool operator==(const Window&) const = default;
};

// Counts the saves of one file of a folder: each is one rename onto its name.
class SavesOf {
 public:
  SavesOf(const std::string& folder, std::string name) : name_(std::move(name)) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO) < 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~SavesOf() {
    if (fd_ >= 0) ::close(fd_);
  }
  SavesOf(const SavesOf&) = delete;
  SavesOf& operator=(const SavesOf&) = delete;

  bool Watching() const { return fd_ >= 0; }

  // The saves since the last call; waits up to seconds for the first.
  int Take(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      const int saves = ReadEvents();
      if (saves > 0 || std::chrono::steady_clock::now() >= end) return saves;
      pollfd p{fd_, POLLIN, 0};
      ::poll(&p, 1, 20);
    }
  }

 private:
  int ReadEvents() {
    int saves = 0;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t length = ::read(fd_, buffer, sizeof buffer);
      if (length <= 0) return saves;
      for (const char* p = buffer; p < buffer + length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(p);
        if (event->len > 0 && name_ == event->name) ++saves;
        p += sizeof(inotify_event) + event->len;
      }
    }
  }

  std::string name_;
  int fd_ = -1;
};

// One game played from WAIT START with HOLD 1 touched first, as the record
// and the shell's frames tell it.
struct HeldGame {
  bool cancelBeforeTouch = false;  // CANCEL lit before anything was touched
  std::string framesBeforeTouch;   // then, the frames from the last report to the touch
  bool held = false;               // the touch lit CANCEL before the stake
  bool knownBefore = false;        // `before` is what the reels showed
  bool knownSpin = false;          // `spin` is the held spin's own save
  bool plain = false;              // nothing moved a reel after that save
  Window before, spin;
};

class HoldsRun : public GameRun {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    saves = std::make_unique<SavesOf>(folder.Path() + "/game/System", "Reels.dat");
    ASSERT_TRUE(saves->Watching());
    int input = 0;
    ASSERT_TRUE(cabshell::ButtonNumbers("", "COLLECT", &input, &collectOutput));
    Player().keepReel = 0;  // a nudge award's touch goes to another reel's HOLD
  }

  bool ReadReels(Window* w) const {
    const std::string bytes = ReadFileBytes(folder.Path() + "/game/System/Reels.dat");
    if (bytes.size() < sizeof w->cells) return false;
    std::memcpy(w->cells, bytes.data(), sizeof w->cells);
    return true;
  }

  // Whether the shell's frames in [from, to) light the lamp of output.
  bool LitIn(int output, size_t from, size_t to) const {
    const std::vector<cabshell::Frame> frames = shell->Received();
    for (size_t i = from; i < to && i < frames.size(); ++i) {
      for (int state : {1, 3, 5}) {
        if (frames[i].text == LampFrame(output, state)) return true;
      }
    }
    return false;
  }

  // Plays one game: at WAIT START, HOLD 1 touched, then START. Call through
  // ASSERT_NO_FATAL_FAILURE.
  void PlayHoldingReel1(HeldGame* g) {
    ASSERT_TRUE(WaitLamp(kStartOutput, kLampFlash, 60)) << shell->Describe() << LogText();
    // After a held game, the next offer's lamps are what is checked: they
    // are set in the frame that lights START, and a moment lets their
    // frames follow START's before the touch.
    if (lastHeld) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    g->knownBefore = ReadReels(&g->before) && beforeKnown;
    saves->Take(0);
    const size_t touchAt = shell->ReceivedCount();
    const std::string cancelLit = LampFrame(collectOutput, 3);
    g->cancelBeforeTouch = FrameIn(cancelLit, lastReport, touchAt);
    if (g->cancelBeforeTouch) g->framesBeforeTouch = FramesText(lastReport, touchAt);
    // HOLD 1's top-left corner is at (511, 899); an unlit button ignores it.
    ASSERT_TRUE(game->SendInput("click 540 930"));
    // Holds are not offered in every game, and an unoffered HOLD 1 lights
    // nothing. Whether the touch held the reel is told by the frames before
    // the stake, however late it was taken: this wait only keeps most
    // offered games from a START that comes before the touch.
    shell->WaitForFrame(cancelLit, 0.5, nullptr, touchAt);
    const size_t logFrom = game->LogLines().size();
    ASSERT_TRUE(shell->Press("START"));
    Expect("newp?spend=50");
    const size_t stake = cursor - 1;
    const int playId = shell->PlayId();
    ASSERT_TRUE(shell->Release("START"));
    g->held = FrameIn(cancelLit, touchAt, stake);
    // The held spin's save, read before any other: a second save already
    // made by then (a feature's spin) leaves the spin unknown.
    int spinSaves = saves->Take(60);
    ASSERT_GT(spinSaves, 0) << "the reel record was not saved after the spin\n" << LogText();
    g->knownSpin = spinSaves == 1 && ReadReels(&g->spin);
    spinSaves += saves->Take(0);
    g->knownSpin = g->knownSpin && spinSaves == 1;
    ExpectGameEnd("endp?pId=" + std::to_string(playId) + "&win=");
    lastReport = cursor;
    spinSaves += saves->Take(0);
    bool board = false;
    const std::vector<std::string> lines = game->LogLines();
    for (size_t i = logFrom; i < lines.size(); ++i) board = board || lines[i].rfind("BOARD INIT", 0) == 0;
    g->plain = spinSaves == 1 && !board && !LitIn(kStartOutput, stake + 1, lastReport);
    beforeKnown = g->plain;
    lastHeld = g->held;
  }

  // Reel 1 (the first column) of each row stands after the held spin as it
  // was before it; false when the record does not tell both.
  static bool CheckReel1Stood(const HeldGame& g, int game) {
    if (!g.knownBefore || !g.knownSpin) return false;
    for (int row = 0; row < 3; ++row) {
      EXPECT_EQ(g.spin.cells[4 * row], g.before.cells[4 * row]) << "row " << row << " of the held reel, game " << game;
    }
    return true;
  }

  // The game's frames in [from, to), one a line, for a failure message.
  std::string FramesText(size_t from, size_t to) const {
    const std::vector<cabshell::Frame> frames = shell->Received();
    std::string text;
    for (size_t i = from; i < to && i < frames.size(); ++i) text += "    " + frames[i].text + "\n";
    return text;
  }

  std::string LampFrames() const {
    std::string lamps;
    for (const cabshell::Frame& f : shell->Received()) {
      if (f.text.rfind("sops?", 0) == 0) lamps += f.text + "\n";
    }
    return lamps;
  }

  std::unique_ptr<SavesOf> saves;
  int collectOutput = 0;
  size_t lastReport = 0;     // the frame after the last game's report
  bool beforeKnown = true;   // game open shows the record as saved
  bool lastHeld = false;     // the last game held reel 1
};

TEST_F(HoldsRun, AHeldReelDoesNotSpin) {
  constexpr int kGames = 150;
  shell->InsertCredit(kGames * 50);
  int checked = 0, held = 0;
  for (int round = 0; round < kGames && checked == 0; ++round) {
    HeldGame g;
    ASSERT_NO_FATAL_FAILURE(PlayHoldingReel1(&g));
    if (!g.held) continue;
    ++held;
    if (CheckReel1Stood(g, round)) ++checked;
  }
  EXPECT_GT(checked, 0) << "of " << kGames << " games " << held
                        << " held reel 1, none with the reels known before and after its spin\n"
                        << LampFrames();
  shell->SendTerm();
  WaitEnd();
}

// A game that held reel 1 leaves nothing held for the next offer: with
// nothing touched CANCEL stays out, a touch on HOLD 1 lights it, and reel 1
// stands through that spin.
TEST_F(HoldsRun, TheOfferAfterAHeldGameStartsUnheld) {
  constexpr int kGames = 300;
  shell->InsertCredit(kGames * 50);
  int nextOffers = 0, checked = 0;
  for (int round = 0; round < kGames && checked == 0; ++round) {
    HeldGame g;
    const bool afterHeld = lastHeld;
    ASSERT_NO_FATAL_FAILURE(PlayHoldingReel1(&g));
    if (afterHeld) {
      EXPECT_FALSE(g.cancelBeforeTouch) << "CANCEL lit with nothing touched after a held game, game " << round
                                        << "; the frames since its report:\n"
                                        << g.framesBeforeTouch << LogText();
      if (g.held) {
        ++nextOffers;
        if (CheckReel1Stood(g, round)) ++checked;
      }
    }
  }
  EXPECT_GT(checked, 0) << "of " << kGames << " games " << nextOffers
                        << " offered holds right after a held game, none with the reels known before and after "
                           "its spin\n"
                        << LampFrames();
  shell->SendTerm();
  WaitEnd();
}

}  // namespace
