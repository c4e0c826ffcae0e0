// Resets the board and the modules it drives for tests: each module's own
// reset, so a test starts from the state a fresh program has.
#include "features/Board.h"
#include "features/BoardBudget.h"
#include "features/BonusAwards.h"
#include "features/Continue.h"
#include "features/FeatureTable.h"
#include "features/MoneyBelt.h"
#include "features/RefDecision.h"
#include "features/Streak.h"
#include "features/Trail.h"
#include "support/GameParts.h"

void ResetBoardParts() {
  Board::ResetForTest();
  ResetBoardBudgetForTest();
  ResetFeatureTableForTest();
  ResetRefDecisionForTest();
  ResetContinueForTest();
  MoneyBelt::ResetForTest();
  Streak::ResetForTest();
  Trail::ResetForTest();
  Boost::ResetForTest();
  NumbersInView::ResetForTest();
  AddAgain::ResetForTest();
}
