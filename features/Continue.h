#pragma once
// The continue features of REF'S DECISION: CONTINUE YES/NO (a flashing YES/NO
// answered in advance) and SKILL CONTINUE (stop the running gap with the word
// CONTINUE whole). A NO or a miss ends the board.
#include <cstdint>

namespace ContinueYesNo {
bool Run(float dt);
// The answer shown (true = YES).
bool Answer();
void LoadSounds();
void FreeSounds();
}  // namespace ContinueYesNo

namespace SkillContinue {
bool Run(float dt);
void LoadSounds();
void FreeSounds();
// The gap's step period for a number of wins in a row.
float PeriodFor(int wins);
// The running gap: its position (1..8; the word is whole at 8), START armed,
// START pressed, the slow-down still on offer, the wins in a row this run
// and the step period.
int Pos();
bool Armed();
bool Stopped();
bool SlowAvailable();
int Wins();
float Period();
void SetPeriodForTest(float seconds);
}  // namespace SkillContinue

void ContinueStartHook(int button, int x, int y);
void SkillContinueStartHook(int button, int x, int y);
void SkillContinueCollectHook(int button, int x, int y);

// Both features at their start, no wins in a row; for tests.
void ResetContinueForTest();
