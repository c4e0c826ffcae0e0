#pragma once
// The game's two displays of its rules and prizes: the information page (the
// HELP page of main state 30, with the largest prize and the return to
// player) and the pay-table column of line prizes on the top screen.
#include <string>

namespace InfoPage {
void Open();
// HELP: the page opens for 20 s or until a touch.
void Start();
// One frame of main state 30; true once the page has closed.
bool Update(float dt);
void Click(int x, int y);
// Top screen, in place of the reels and the pay table.
void Draw();
// Called from the shell link's thread whenever the percentage changes; the
// page formats it on the main thread.
void SetRtpText(int percent);
// The return to player as the page shows it ("%02d").
std::string RtpText();
// The largest prize as the page shows it (whole pounds).
std::string TopPrizeText();
bool IsDone();
}  // namespace InfoPage

namespace PayTableDisplay {
constexpr int kRows = 18;
constexpr float kFaintAlpha = 0.15f;

void Open();
// After a stake change and at the end of game open: the amounts of the
// current stake, right-aligned on their places.
void Reset();
void Update(float dt);
void Draw();

// One row as laid out and last reset; for tests and tools.
struct Row {
  float anchorX = 0, anchorY = 0;
  char text[20] = {};
  int x = 0, y = 0;
};
const Row& GetRow(int row);
// The on-screen lamp a row follows, and the alpha its amount is drawn with.
int RowLamp(int row);
float RowAlpha(int row);
}  // namespace PayTableDisplay

// Start-of-run values of the page (closed, the return-to-player text at
// 80); for tests.
void ResetInfoPageForTest();
