// Resets the engine, cabinet and core-game modules for tests: each module's
// own reset, so a module's reset is complete wherever it is called from.
#include "cabinet/ShellLink.h"
#include "engine/ConstOverrides.h"
#include "engine/FastMode.h"
#include "engine/Files.h"
#include "engine/LoadingScreen.h"
#include "engine/Log.h"
#include "engine/RecordSaves.h"
#include "engine/Sound.h"
#include "engine/Sprites.h"
#include "engine/Winline.h"
#include "game/AlphaMessages.h"
#include "game/BigWin.h"
#include "game/Dashboard.h"
#include "game/DemoMenu.h"
#include "game/FeatureState.h"
#include "game/GameOpen.h"
#include "game/Holds.h"
#include "game/InfoPage.h"
#include "game/LampShow.h"
#include "game/MainGame.h"
#include "game/NudgeAnalysis.h"
#include "game/NudgeFeature.h"
#include "game/Nvr.h"
#include "game/Pools.h"
#include "game/Predetermination.h"
#include "game/Reels.h"
#include "game/ScreenLamps.h"
#include "game/Stakes.h"
#include "game/StatsPage.h"
#include "game/StepModel.h"
#include "game/WinEvaluation.h"
#include "support/GameParts.h"

void ResetCoreGameParts() {
  // Engine.
  ResetFastModeState();
  ResetRecordSavesForTest();
  ResetMissingFileReportsForTest();
  ResetTraceForTest();
  ResetConstOverridesForTest();
  ResetLoadingScreenForTest();
  ResetSpritesForTest();
  ResetWinAnimCount();
  // The sound device and loaded sounds stay; fixtures call FWInit after this.
  ResetSoundForTest();
  // Cabinet.
  ResetShellRepliesForTest();
  // Core game.
  ResetGameConfigForTest();
  ResetStakesForTest();
  ResetNvrForTest();
  ResetPoolsForTest();
  ResetFeatureState();
  ResetStepModelForTest();
  ResetWinEvaluation();
  ResetNudgeAnalysis();
  ResetPredetermination();
  ResetHoldsForTest();
  ResetReelsForTest();
  ResetScreenLampsForTest();
  ResetLampShowForTest();
  ResetAlphaMessagesForTest();
  ResetDashboardForTest();
  ResetInfoPageForTest();
  ResetDemoMenuForTest();
  ResetStatsPage();
  BigWin::ResetForTest();
  NudgeFeature::ResetForTest();
  ResetMainGameForTest();
}
