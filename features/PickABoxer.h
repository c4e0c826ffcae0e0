#pragma once
// PICK A BOXER (feature 7): ten boxer portraits on the bottom screen; the one
// touched reveals a cash amount, which the player takes or leaves for another.
#include <cstdint>

#include "game/GameBitmaps.h"

// One slot for each portrait the feature shows.
constexpr int kBoxerSlots = kBoxerPortraitsShown;
constexpr int kBoxerPrizeCount = 90;

struct BoxerSlotPlace {
  int x, y;  // centre, design pixels
  float scale;
};

struct BoxerHitRect {
  int left, top, right, bottom;  // window pixels, edges included
};

namespace PickABoxer {

constexpr float kFirstPickSeconds = 30.0f;
constexpr float kTakeOrLeaveSeconds = 20.0f;

// The five hooks of its feature-table row.
bool Run(float dt);
void Draw();
void LoadSounds();
void FreeSounds();
// A press on the bottom screen, window pixels: picks the slot it hits while
// the player is picking.
void Click(int x, int y);
// The first slot still holding a boxer whose portrait contains the point
// (edges included); -1 none.
int SlotAt(int x, int y);

// Touch buttons 14 (TAKE IT) and 15 (LEAVE IT), bound with the button table.
void OnButton(int button, int x, int y);
// Buttons 14 and 15 shown unless hiding; their lamps off, or flashing while
// a pick stands (showLamps). Clears the board's press.
void SetUpButtons(bool showLamps, bool hide);

// The amount behind the next pick, into Prize().
void DrawPrize();
// Deals the ten portraits into the slots and computes their hit rectangles.
void Shuffle();

// Inspection, for tests and the screenshots.
// Where a slot's portrait stands (slot 0..9).
BoxerSlotPlace SlotPlace(int slot);
// A prize table entry (0..89), pence.
int PrizeValue(int entry);
// The boxer (0..9) standing in a slot, -1 once picked.
int BoxerIn(int slot);
// The run's state (0 before the run and after it).
int State();
int Pick();
uint32_t Prize();
int BoxersLeft();
int AutoCounter();
float PickTimeLeft();
BoxerHitRect HitRect(int slot);
// The revealed portrait's sprite; -1 when an automatic pick named a slot
// already emptied.
int RevealSprite();
const char* AmountText();
bool BottomTextShown();
int AmountX();
int AmountY();
// Back to program start (state 0, no pick; the loaded sounds kept); for tests.
void ResetForTest();
// Empties a slot as a pick does, and puts the run in a state; for tests.
void EmptySlotForTest(int slot);
void SetStateForTest(int state);

}  // namespace PickABoxer
