// 3 OF A KIND and 4 OF A KIND: two feature rows over one machine that picks
// a win index under the cap, spins the reels to it and pays its prize.
#include "features/Kinds.h"

#include "cabinet/CabinetInterface.h"
#include "engine/GameTimer.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "features/Board.h"
#include "features/Exchange.h"
#include "game/AlphaMessages.h"
#include "game/FeatureState.h"
#include "game/LampGroups.h"
#include "game/Pools.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"
#include "game/CabinetQueries.h"

namespace {

// The largest prize the choice may give, by stake selection (pence).
const uint32_t KindCapC[4] = {5000, 7500, 8500, 10000};  // category C
// Cap picks a row by GetCategoryIndex() (0 takes KindCapC) and a column by StakeSelection clamped
// to 0..3. Neither row is used while a jackpot is released.
const uint32_t KindCapB[4] = {5000, 7500, 20000, 25000};  // categories B4 and B3

// --- Module state ------------------------------------------------------------
// The index choice gives up here and takes index 1.
constexpr int kIndexDrawLimit = 10000;
constexpr int kLadderMode = 1363;

// What a run changes, with its program-start values; a reset assigns a fresh
// one.
struct ModuleState {
  StateVar kindState;     // the entry rows: 0 mode, 1 running, 5 done
  StateVar kindRunState;  // the shared machine: 0 set-up .. 5 done
  // 0 for RunThree and 1 for RunFour. EntryRun stores it on entry, and ChooseIndex uses it to
  // force the index range.
  int16_t mode = 0;
  uint32_t cap = 0;
  uint32_t base = 0;
  int16_t index = 0;
  int16_t side = 0;
  uint32_t prize = 0;
  GameTimer showTimer;
};
ModuleState st;

uint32_t Prize(int i) { return static_cast<uint32_t>(GetPrizeValue(i)); }

// Advances one step per call and returns true only on the call that finds step 5, after setting
// itself back to 0. WinValue is zero from step 0 and receives the prize at step 4, after the 2 s
// display.
bool SharedRun(float dt) {
  switch (st.kindRunState.Poll()) {
    case 0:
      WinValue = 0;
      st.cap = Kinds::Cap();
      st.base = Kinds::DrawBase();
      Board::PauseMusic();
      st.kindRunState.Goto(1);
      return false;
    case 1:
      st.index = Kinds::ChooseIndex(st.mode, st.base, st.cap);
      // Only indexes 9 and below get a coin toss for side 1; index 10, the only higher one
      // ChooseIndex gives, always spins to side 0.
      st.side = static_cast<int16_t>(st.index <= 9 && RandomInt(100) < 50 ? 1 : 0);
      LampGroup::On(CashLadderLamps, -1);
      LampGroup::On(ReelWindowLamps, -1);
      st.kindRunState.Goto(2);
      return false;
    case 2:
      // SpinToSymbol returns false while the reels still move, so the machine stays at step 2
      // until they stop.
      if (!SpinToSymbol(st.index, st.side, dt)) return false;
      LampGroup::ShowLadder(CashLadderLamps, st.index, kLadderMode, 1);
      LampGroup::Off(ReelWindowLamps, -1);
      LampGroup::Flash(WinLineLamps, -1, 1);
      st.prize = Prize(st.index);
      // The pence are split into pounds and pence: a prize of 1250 shows as 12.50.
      AlphaPrintCentred("YOU'VE WON \xA3%ld.%02ld", static_cast<long>(st.prize / 100),
                        static_cast<long>(st.prize % 100));
      st.showTimer.Start(2.0f);
      st.kindRunState.Goto(3);
      return false;
    case 3:
      if (st.showTimer.Tick(dt)) return false;
      AlphaRefreshMoneyFields();
      AlphaShowCredit();
      AlphaShowBank();
      GameAlphaDisplay.PrintfAt(7, "%ld.%02ld ", static_cast<long>(st.prize / 100), static_cast<long>(st.prize % 100));
      LampGroup::On(ReelWindowLamps, -1);
      st.kindRunState.Goto(4);
      return false;
    case 4:
      WinValue = static_cast<int>(st.prize);
      st.kindRunState.Goto(5);
      return false;
    default:
      st.kindRunState.Goto(0);
      return true;
  }
}

// The outer machine records the mode once, then runs the shared one until it reports done. The
// closing step sets both back to 0, so the next entry begins with set-up.
bool EntryRun(int16_t entryMode, float dt) {
  switch (st.kindState.Poll()) {
    case 0:
      st.mode = entryMode;
      st.kindState.Goto(1);
      return false;
    case 1:
      if (SharedRun(dt)) st.kindState.Goto(5);
      return false;
    default:
      st.kindState.Set(0);
      st.kindRunState.Set(0);
      return true;
  }
}

}  // namespace

namespace Kinds {

bool RunThree(float dt) { return EntryRun(0, dt); }
bool RunFour(float dt) { return EntryRun(1, dt); }

uint32_t Cap() {
  if (IsJackpotReleased()) {
    const int jackpot = cabinet_query::JackpotValue(0);
    return jackpot > 0 ? static_cast<uint32_t>(jackpot) : 0u;
  }
  // An out-of-range selection is clamped: 5 reads column 3, giving 25000 in category B or 10000 in
  // category C.
  const int s = StakeSelection < 0 ? 0 : (StakeSelection > 3 ? 3 : StakeSelection);
  return GetCategoryIndex() == 0 ? KindCapC[s] : KindCapB[s];
}

// a starts at 4, 5 or 6 and rises by the pool level above 4: level 6 with a draw of 5 gives rung
// 7. The ladder prize there is multiplied by BoardWinSpins, with a negative count taken as 0.
uint32_t DrawBase() {
  int a = RandomInt(3) + 4;
  const int level = CurrentStakePoolLevel();
  if (level > 4) a += level - 4;
  const int spins = BoardWinSpins > 0 ? BoardWinSpins : 0;
  return static_cast<uint32_t>(spins) * static_cast<uint32_t>(CashLadderPrizes[a]);
}

int16_t ChooseIndex(int kindMode, uint32_t b, uint32_t c) {
  // top climbs from 4 while the next prize still fits the base, stopping at 9. If Prize(5) <= base
  // but Prize(6) > base, top is 5.
  int top = 4;
  while (top < 9 && Prize(top + 1) <= b) ++top;
  const bool levelZero = CurrentStakePoolLevel() == 0;
  int count = 1;
  for (int tries = 1;; ++tries) {
    count = RandomInt(top) + 1;
    const uint32_t p = Prize(count);
    // A draw over the cap is always redrawn. The other three reasons are chance redraws that each
    // lapse after their own try count: a draw near the top, one well above base plus Prize(4), and
    // one equal to the cap at pool level 0. Late tries therefore answer to the cap alone.
    const bool again = p > c || (count >= top - 1 && RandomInt(100) < 40 && tries < 50) ||
                       (p > b + Prize(4) && p > Prize(4) && RandomInt(100) < 30 && tries < 100) ||
                       (p == c && levelZero && RandomInt(100) < 95 && tries < 50);
    if (!again) break;
    if (tries >= kIndexDrawLimit) {
      GameLog().Printf("KIND - DRAW LIMIT - INDEX\n");
      count = 1;
      break;
    }
  }
  // The drawn count never exceeds top, which is at most 9. Mode 1 therefore always comes out as
  // 10, and mode 0 keeps the drawn count.
  if (kindMode == 1 && count <= 9) count = 10;
  if (kindMode == 0 && count > 9) count = 9;
  return static_cast<int16_t>(count);
}

void ResetForTest() { st = {}; }

}  // namespace Kinds
