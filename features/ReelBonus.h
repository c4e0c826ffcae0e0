#pragma once
// The reel bonus (main state 15, the trail at 4): the choice of one of seven
// bonus games, steered by a generous draw, the announcement and the names
// that flicker until START, and the run of the chosen game.
#include <cstdint>

// One bonus game: its step (true when finished) and its own sounds.
struct ReelBonusRow {
  bool (*run)(float dt);
  void (*loadSounds)();  // or null
  void (*freeSounds)();  // or null
};

constexpr int kReelBonusRows = 7;
enum ReelBonusRowIndex { kRespin, kBoost, kStoppa, kNumbersInView, kRollEm, kSkillStop, kAddAgain };
extern const ReelBonusRow ReelBonus[kReelBonusRows];

namespace Bonus {

extern int16_t chosen;
extern bool available[kReelBonusRows];
extern bool generous;
extern bool startPressed;
// The look-ahead's maxima over the 16 joint positions of the four reels.
extern int16_t maxWinIndex;
extern int16_t maxTrailMarks;
extern int16_t maxHeartMarks;

// A row's name as the display shows it, 16 characters ("" outside the rows).
const char* Title(int row);

void LookAhead();
int16_t Choose();
// One frame of main state 15; true when the bonus has ended.
bool Update(float dt);
int State();

// Back to program start (the loaded sounds kept); for tests.
void ResetForTest();

}  // namespace Bonus

// START's press handler while the names run.
void BonusStartHook(int button, int x, int y);
void LoadBonusSharedSounds();
void FreeBonusSharedSounds();
