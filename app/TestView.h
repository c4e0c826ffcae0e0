#pragma once
// What the end-to-end tests' player needs to see of the game and cannot read
// from the shell's frames or the game log: the game's state, the nudge's
// step, the feature game in play and the touch buttons' lamps. When the
// environment variable KH_TEST_VIEW names a file (read only together with
// KH_TEST_INPUT), the program rewrites it with one line whenever that view
// changes, so a test touches a button only while the game waits for it.
// Without the variable nothing is written.
#include <cstdint>
#include <string>

struct TestView {
  int state = 0;     // GameState
  int nudge = 0;     // NudgeFeature::CurrentState()
  int feature = -1;  // CurrentFeature, -1 for none
  int boxer = 0;     // PickABoxer::State()
  uint32_t lit = 0;  // bit i: touch button i shown with its lamp lit or flashing

  bool operator==(const TestView&) const = default;
  bool Lit(int button) const { return button >= 0 && button < 32 && (lit >> button & 1u) != 0; }
};

// The view of the game in this process.
TestView CurrentTestView();
// "view <record> <state> <nudge> <feature> <boxer> <lit in hex>"; the record
// counts the writes of one run from 1.
std::string FormatTestView(const TestView& view, uint64_t record);
bool ParseTestView(const std::string& line, TestView* view, uint64_t* record);

// Reads the variable; without it or without KH_TEST_INPUT nothing is written.
void StartTestView();
// Called once a frame: rewrites the file when the view has changed.
void PublishTestView();
