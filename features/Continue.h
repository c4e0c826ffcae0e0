#pragma once
// The continue features of REF'S DECISION: CONTINUE YES/NO (a flashing YES/NO
// answered in advance) and SKILL CONTINUE (stop the running gap with the word
// CONTINUE whole). A NO or a miss ends the board.
#include <cstdint>

#include "engine/GameTimer.h"

extern StateVar ContinueState;
extern bool ContinueAnswer;  // true = YES
extern bool ContinuePressed;

extern StateVar SkillContinueState;
extern int16_t SkillContinuePos;  // 1..8; the word is whole at 8
extern int16_t SkillContinueDir;
extern bool SkillContinueArmed;
extern bool SkillContinueStopped;
extern bool SkillContinueSlowAvailable;
extern int16_t SkillContinueWins;  // successes in a row, this run only
extern float SkillContinuePeriod;

namespace ContinueYesNo {
bool Run(float dt);
void LoadSounds();
void FreeSounds();
}  // namespace ContinueYesNo

namespace SkillContinue {
bool Run(float dt);
void LoadSounds();
void FreeSounds();
// The gap's step period for a number of wins in a row.
float PeriodFor(int wins);
}  // namespace SkillContinue

void ContinueStartHook(int button, int x, int y);
void SkillContinueStartHook(int button, int x, int y);
void SkillContinueCollectHook(int button, int x, int y);

// Start-of-run values; for tests.
void ResetContinueForTest();
