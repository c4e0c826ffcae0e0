// The simulation's in-process cabinet: money without a shell, and the tally
// of stakes and wins that the run's checks compare with the game's own books.
#include "SimCabinet.h"

#include "cabinet/ShellSettings.h"
#include "engine/Meters.h"
#include "game/Pools.h"
#include "game/FeatureState.h"
#include "game/Stakes.h"

namespace {
// The exchange's count of its ends at or above the payout limit after a
// climb without the release.
constexpr uint16_t kExchangeClimbsToLimit = 317;
}  // namespace

SimCabinet::SimCabinet(int categoryIndex, int percent, int stakePence)
    : category(categoryIndex), rtp(percent) {
  ClampRtp(&rtp);
  stake = stakePence;
}

int SimCabinet::CreditUse(int spend) {
  if (!counting) return 0;
  // The jackpot's state at the start of the game decides whether the game
  // may pay at or above the payout limit.
  releasedAtStart = IsJackpotReleased();
  boardsAtStart = GameMeters().Get(meter::kBoardEntered);
  climbsAtStart = GameMeters().Get(kExchangeClimbsToLimit);
  ++tally.games;
  tally.stakes += spend;
  return 0;
}

bool SimCabinet::GameEnd(int win) {
  if (!counting) return true;
  ++tally.reportedEnds;
  tally.wins += win;
  tally.winSquares += static_cast<double>(win) * win;
  const bool boardPlayed = GameMeters().Get(meter::kBoardEntered) != boardsAtStart;
  if (vovurOdoreGame) {
    tally.vovurOdoreWins += win;
  } else if (PunchPickJustPlayed) {
    tally.punchPickWins += win;
  } else if (boardPlayed) {
    tally.boardWins += win;
  }
  vovurOdoreGame = false;
  if (win >= PayoutLimit) {
    tally.limitWins += win;
    ++tally.limitWinGames;
    // The base game's nudge limits keep its own wins below the limit; the
    // board and the punch pick pay by their own budgets and caps.
    const bool featurePlayed = boardPlayed || PunchPickJustPlayed;
    if (featurePlayed) {
      ++tally.featureLimitWinGames;
    } else if (GameMeters().Get(kExchangeClimbsToLimit) != climbsAtStart) {
      ++tally.exchangeLimitWinGames;
    } else if (!releasedAtStart) {
      if (tally.unreleasedLimitWins == 0) tally.firstUnreleasedWin = win;
      ++tally.unreleasedLimitWins;
    }
  }
  return true;
}

int SimCabinet::BankAdd(int) { return 0; }

int SimCabinet::JackpotValue() { return CategoryJackpotValue(category); }

const char* SimCabinet::CategoryGet() { return CategoryName(category); }
