#pragma once
// The punch pick ("KESTREL HOP", main state 24): four hearts give 2 to 6
// picks among ten speedball targets; each pick plays its clip over the
// target, reveals a cash prize and counts it into the feature's total.
#include <cstdint>

namespace PunchPick {

constexpr int kTargets = 10;
constexpr int kPrizeCount = 50;
constexpr int kTotalLabel = 10;
constexpr float kPickSeconds = 30.0f;

void LoadSounds();
void FreeSounds();
// One frame of the feature; true on the frame it ends, its total in WinValue.
bool Update(float dt);
void Draw();
// A press on the bottom screen, window pixels.
void Click(int x, int y);
void ShowPickButton(bool show);
void DrawPrize();

// Inspection, for tests and the screenshots.
// A target's centre in design pixels (0 outside 0..9).
int TargetX(int target);
int TargetY(int target);
// A prize table entry (0..49), pence; 0 outside the table.
int PrizeEntry(int entry);
int State();
int PicksLeft();
int Prize(int target);  // -1 while unpicked
int Marked();
int Cursor();
int CurrentPrize();
int Total();
int ShownTotal();
const char* Label(int index);  // 0-9 the targets, 10 the total
bool ScreenShown();
bool HasClip();
// Back to program start (no clip, state 0; the loaded sounds kept); for tests.
void ResetForTest();

}  // namespace PunchPick

// Room for "%d.%02d" of any pence value, so no amount is ever cut.
constexpr int kPickMoneySize = 16;
// "%d.%02d" of pence (pounds and pence).
void FormatPickMoney(char (&out)[kPickMoneySize], int pence);
