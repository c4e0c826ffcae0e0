#pragma once
// The trail: eleven lamps that trail marks fill one step at a time, their
// drain during the next spin, the held display with the woman clip, and the
// board entry that empties a trail of nine or more into the board.
#include <cstdint>

namespace Trail {

constexpr int16_t kTop = 11;
constexpr int kHeldLamp = 36;
constexpr int kWomanLamp = 19;
constexpr float kVideoX = 1497.0f;  // design pixels, bottom screen
constexpr float kVideoY = 159.0f;

void SetAward(int16_t n);
// The state of the award or the board entry (they never run together), and
// the award's steps still to add.
int State();
int16_t AwardLeft();
// Adds the award 0.03 s a step; true when done.
bool Update(float dt);
// One step with its sound, unless the trail is full.
void Step();
// n steps 0.1 s apart (n counts down), then with linger a 0.3 s pause.
bool AddSteps(int16_t& n, float dt, bool linger);
void Add(int16_t n);
// Returns n, or 11 when the trail was capped.
int16_t AddCapped(int16_t n);
void ShowLadder();
void FlashRow(int row, int rate);
void RowOn(int row);
void RowOff(int row);
bool AtEight();

// The drain between games.
void Reset();
void UpdateDrain(float dt);
bool IsDraining();

// The held display.
void StartHold();
void UpdateHold(float dt);
void EndHold();
void DrawHoldVideo();
void CheckHoldStake();
void PlayHeldSound();
bool HasHoldVideo();
bool IsHoldFlashing();

void LoadSounds();
void FreeSounds();

// Start-of-run values (no clip, nothing running); for tests.
void ResetForTest();

}  // namespace Trail

// The board entry from the trail (board state 1).
void EntryInit();
bool EntryUpdate(float dt);
// Draws the MULTI ADD items.
void MultiPred();

// The MULTI ADD items in progress.
enum MultiAddItem { kMultiLife, kMultiCash, kMultiFeature, kMultiSpins, kMultiNudges, kMultiItems };
int16_t MultiAddCount(MultiAddItem item);
