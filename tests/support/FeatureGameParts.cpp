// Resets the feature games other than the board for tests: each module's own
// reset, which puts back everything it keeps but the sounds it has loaded.
#include "features/DuckAndWeave.h"
#include "features/Exchange.h"
#include "features/FeatureButtons.h"
#include "features/GarvonGreed.h"
#include "features/Hearts.h"
#include "features/HiloCash.h"
#include "features/Kinds.h"
#include "features/PickABoxer.h"
#include "features/PrizeFight.h"
#include "features/PunchPick.h"
#include "features/ReelBonus.h"
#include "features/ReelRoulette.h"
#include "features/Respin.h"
#include "features/RollEm.h"
#include "features/SkillStop.h"
#include "features/SkillStopper.h"
#include "features/StickAndMove.h"
#include "features/Stoppa.h"
#include "features/TurboWin.h"
#include "support/GameParts.h"

void ResetFeatureGameParts() {
  FeatureButtons::ResetForTest();
  Exchange::ResetForTest();
  WinnerLadder::ResetForTest();
  ResetReelShowsForTest();
  Hearts::ResetForTest();  // its drain too
  Kinds::ResetForTest();
  TurboWin::ResetForTest();
  ReelRoulette::ResetForTest();
  SkillStopper::ResetForTest();
  StickAndMove::ResetForTest();
  DuckAndWeave::ResetForTest();
  GarvonGreed::ResetForTest();
  HiloCash::ResetForTest();
  PickABoxer::ResetForTest();
  PunchPick::ResetForTest();
  PrizeFight::ResetForTest();
  Bonus::ResetForTest();
  Respin::ResetForTest();
  RollEm::ResetForTest();
  Stoppa::ResetForTest();
  SkillStop::ResetForTest();
}
