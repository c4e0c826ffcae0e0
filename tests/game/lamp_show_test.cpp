// The lamp-show interpreter on a bench: a fake millisecond clock and a sink
// that records every lamp operation, with small programs for each word, the
// bounds that stop a sequence, and the game's three shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/FastMode.h"
#include "engine/Log.h"
#include "game/AlphaMessages.h"
#include "game/LampShow.h"
#include "game/ScreenLamps.h"
#include "support/GameParts.h"
#include "support/TempFolder.h"

namespace {

// Millisecond time the interpreter reads through the clock hook installed in SetUp. Tests move it
// by hand, and every recorded event is stamped with it.
uint64_t fakeNow = 0;
// Lamp operations in the order they happened, each held as "time text". It is cleared in SetUp and
// by every test that runs more than one program.
std::vector<std::string> events;

// Puts the current fakeNow and one space before the text: an on of lamp 5 at 1050 ms becomes "1050
// on5". What and the board test split each event at that first space.
void Record(const std::string& what) { events.push_back(std::to_string(fakeNow) + " " + what); }
// Handed to the interpreter in SetUp in place of the real lamps. Its callbacks record on, off,
// flash (lamp and rate, as "flash5:2"), dim and full, so each test can compare exact sequences.
const LampShowLamps kRecorder = {
    [](uint16_t id) { Record("on" + std::to_string(id)); },
    [](uint16_t id) { Record("off" + std::to_string(id)); },
    [](uint16_t id, int rate) { Record("flash" + std::to_string(id) + ":" + std::to_string(rate)); },
    [](uint16_t id) { Record("dim" + std::to_string(id)); },
    [](uint16_t id) { Record("full" + std::to_string(id)); },
};

// The events without their times.
std::vector<std::string> What(const std::vector<std::string>& timed) {
  std::vector<std::string> out;
  // Keeps what follows the first space: "1050 on5" becomes "on5".
  for (const std::string& e : timed) out.push_back(e.substr(e.find(' ') + 1));
  return out;
}

class LampShowBench : public testing::Test {
 protected:
  // Log() reads the trace from System/TraceOutput.txt inside the temporary folder, so that folder
  // is made before the log run is reset.
  void SetUp() override {
    std::filesystem::create_directory(folder.File("System"));
    GameLog().ResetRun();
    ResetEveryGamePart();
    // The clock starts at 1000, so every expected time below is 1000 plus the delay being tested.
    fakeNow = 1000;
    events.clear();
    SetLampShowClock([] { return fakeNow; });
    SetLampShowLamps(&kRecorder);
  }
  void TearDown() override {
    // The show is stopped while the recorder and clock are still hooked, so whatever Stop does
    // reaches them. Only then are the hooks removed, and fast mode, the interpreter and the screen
    // lamps reset for the next test.
    LampShow::Stop(true);
    SetLampShowLamps(nullptr);
    SetLampShowClock(nullptr);
    ResetFastModeState();
    ResetLampShowForTest();
    ResetScreenLampsForTest();
  }
  // Starts one program and steps it, one ms per frame, until it is no longer
  // stepped (at most limit frames). Returns the events without times.
  std::vector<std::string> RunProgram(const std::vector<uint16_t>& program, int limit = 10000) {
    // Kept in the member, which lasts as long as the fixture, so the pointer handed to Add points
    // at live words for the whole run.
    program_ = program;
    LampShow::Start(0);
    // Add returns 1 for the first sequence of a show just started with Start(0); the bounds test
    // shows the next one is sequence 1.
    EXPECT_EQ(LampShow::Add(program_.data(), program_.size()), 1);
    // The loop ends when Update returns 0, as it does while a start delay holds or once no
    // sequence is stepped. The clock moves one ms after each frame, and limit caps programs that
    // never finish.
    for (int frame = 0; frame < limit && LampShow::Update() > 0; ++frame) ++fakeNow;
    return What(events);
  }
  std::string Log() { return ReadFileBytes(folder.File("System/TraceOutput.txt")); }

  TempFolder folder;
  std::vector<uint16_t> program_;
};

using V = std::vector<std::string>;

TEST_F(LampShowBench, WaitPacesFromTheLastBlock) {
  program_ = {LS_WAIT, 50, 5, LS_END, LS_END, 6, LS_END, LS_END, LS_INC, 0, LS_INC, 0, LS_SEQOFF, 0};
  LampShow::Start(0);
  LampShow::Add(program_.data(), program_.size());
  // Repeated times are extra frames at the same ms. The frames at 1049 and 1099 check that neither
  // block fires early: each 50 ms wait counts from the block before, so lamp 5 lights at 1050 and
  // lamp 6 at 1100, not at the later frames 1060 or 1101.
  for (uint64_t t : {1000, 1000, 1049, 1050, 1060, 1099, 1100, 1101, 1149, 1150, 1150, 1150}) {
    fakeNow = t;
    LampShow::Update();
  }
  EXPECT_EQ(events, (V{"1050 on5", "1100 on6"}));
  // After the wait the two INCs and SEQOFF run one per frame.
  EXPECT_EQ(GetLampShowRegister(0), 2);
  // SEQOFF has ended the only sequence, so nothing is left to step.
  EXPECT_EQ(LampShow::Update(), 0);
}

TEST_F(LampShowBench, StartDelayAndTimer) {
  program_ = {LS_TIMER, 100, 5, LS_END, LS_END, LS_SEQOFF, 0};
  LampShow::Start(30);
  LampShow::Add(program_.data(), program_.size());
  // Start(30) at 1000 holds every sequence until 1030; Update returns 0 meanwhile, so the TIMER
  // has not yet begun counting.
  EXPECT_EQ(LampShow::Update(), 0) << "delayed";
  fakeNow = 1030;
  // From here Update returns 1, one sequence stepped. TIMER 100 counts from 1030, so 1129 shows
  // nothing and the lamp lights at exactly 1130.
  EXPECT_EQ(LampShow::Update(), 1);  // TIMER
  fakeNow = 1129;
  LampShow::Update();
  EXPECT_TRUE(events.empty());
  fakeNow = 1130;
  LampShow::Update();
  EXPECT_EQ(events, (V{"1130 on5"}));
}

TEST_F(LampShowBench, SmallPrograms) {
  // Each case presets registers 0 to 2, which the IF, WHILE, GOSUBON and SWITCH words in its
  // program test against.
  struct Case {
    const char* name;
    std::vector<uint16_t> program;
    uint16_t reg0, reg1, reg2;
    V expected;
  } cases[] = {
      {"LOOP 2 runs the body twice",
       {LS_LOOP, 2, 7, LS_END, LS_END, LS_INVERT, 7, LS_END, LS_END, LS_NORMAL, LS_NEXT, 9, LS_END, LS_END,
        LS_SEQOFF, 0},
       0, 0, 0, {"on7", "off7", "on7", "off7", "on9"}},
      {"nested loops",
       {LS_LOOP, 2, LS_LOOP, 3, 1, LS_END, LS_END, LS_NEXT, 2, LS_END, LS_END, LS_NEXT, LS_SEQOFF, 0},
       0, 0, 0, {"on1", "on1", "on1", "on2", "on1", "on1", "on1", "on2"}},
      {"IF true takes the first branch",
       {LS_IF, 0, LS_EQ, 3, 1, LS_END, LS_END, LS_ELSE, 2, LS_END, LS_END, LS_ENDIF, 3, LS_END, LS_END,
        LS_SEQOFF, 0},
       3, 0, 0, {"on1", "on3"}},
      {"IF false jumps past the ELSE",
       {LS_IF, 0, LS_EQ, 3, 1, LS_END, LS_END, LS_ELSE, 2, LS_END, LS_END, LS_ENDIF, 3, LS_END, LS_END,
        LS_SEQOFF, 0},
       2, 0, 0, {"on2", "on3"}},
      {"IF without a test is NE 0, nested IFs are counted",
       {LS_IF, 1, LS_IF, 0, 1, LS_END, LS_END, LS_ELSE, 2, LS_END, LS_END, LS_ENDIF, LS_ELSE, 4, LS_END,
        LS_END, LS_ENDIF, LS_SEQOFF, 0},
       1, 0, 0, {"on4"}},
      {"WHILE counts down",
       {LS_WHILE, 1, LS_GT, 0, 4, LS_END, LS_END, LS_DEC, 1, LS_WEND, 6, LS_END, LS_END, LS_SEQOFF, 0},
       0, 3, 0, {"on4", "on4", "on4", "on6"}},
      {"WHILE false skips a nested WHILE",
       {LS_WHILE, 1, 4, LS_END, LS_END, LS_WHILE, 0, LS_WEND, LS_WEND, 6, LS_END, LS_END, LS_SEQOFF, 0},
       1, 0, 0, {"on6"}},
      {"GOSUBON with k beyond the entries calls nothing",
       {LS_GOSUBON, 1, 7, 9, 11, LS_WAIT, 5, 3, LS_END, LS_END, LS_SEQOFF, 0},
       0, 4, 0, {"on3"}},
      {"GOSUBON with 0 skips the entries",
       {LS_GOSUBON, 1, 7, 9, 11, LS_WAIT, 5, 3, LS_END, LS_END, LS_SEQOFF, 0},
       0, 0, 0, {"on3"}},
      {"SWITCH finds its CASE",
       {LS_SWITCH, 2, LS_CASE, 1, 1, LS_END, LS_END, LS_CASE, 2, 2, LS_END, LS_END, LS_BREAK,
        LS_DEFAULT, 3, LS_END, LS_END, LS_ENDSWITCH, 4, LS_END, LS_END, LS_SEQOFF, 0},
       0, 0, 2, {"on2", "on4"}},
      {"a CASE without BREAK falls through",
       {LS_SWITCH, 2, LS_CASE, 1, 1, LS_END, LS_END, LS_CASE, 2, 2, LS_END, LS_END, LS_BREAK,
        LS_DEFAULT, 3, LS_END, LS_END, LS_ENDSWITCH, 4, LS_END, LS_END, LS_SEQOFF, 0},
       0, 0, 1, {"on1", "on2", "on4"}},
      {"DEFAULT matches, a nested SWITCH is passed over",
       {LS_SWITCH, 2, LS_CASE, 1, LS_SWITCH, 0, LS_CASE, 7, LS_ENDSWITCH, LS_BREAK, LS_DEFAULT, 3, LS_END,
        LS_END, LS_ENDSWITCH, 4, LS_END, LS_END, LS_SEQOFF, 0},
       0, 0, 7, {"on3", "on4"}},
      {"no match ends at ENDSWITCH",
       {LS_SWITCH, 2, LS_CASE, 1, 1, LS_END, LS_END, LS_ENDSWITCH, 4, LS_END, LS_END, LS_SEQOFF, 0},
       0, 0, 5, {"on4"}},
      {"skipping reads operands as words",
       {LS_IF, 0, LS_EQ, 1, LS_WAIT, LS_ENDIF, 1, LS_END, LS_END, LS_ENDIF, 2, LS_END, LS_END, LS_SEQOFF, 0},
       0, 0, 0, {"on1", "on2"}},
      {"PREV names the other list",
       {1, LS_END, 2, LS_END, 3, LS_PREV, LS_END, LS_PREV, LS_END, LS_SEQOFF, 0},
       0, 0, 0, {"on1", "off2", "on3", "on2", "off3"}},
      {"BLOCK and INVERT swap the lists",
       {LS_INVERT, LS_BLOCK, 1, LS_END, 2, LS_END, LS_SEQOFF, 0},
       0, 0, 0, {"off1", "on2"}},
      {"FLASH: the swapped cases add 0x20",
       {LS_FLASH, 2, 200, 5, LS_END, 6, LS_END, LS_INVERT, LS_FLASH, 0x81, 200, 5, LS_END, 6, LS_END,
        LS_SEQOFF, 0},
       0, 0, 0,
       {"off5", "flash5:2", "off6", "flash6:34", "off5", "flash5:161", "off6", "flash6:129"}},
      {"ALPHA and DIMON",
       {LS_ALPHA, 1, LS_END, 2, LS_END, LS_DIMON, 0xFFFF, 3, LS_END, 4, LS_END, LS_INVERT, LS_ALPHA, 1,
        LS_END, LS_END, LS_SEQOFF, 0},
       0, 0, 0, {"dim1", "full2", "dim3", "on3", "off4", "full1"}},
      {"registers: SET, ADD, DEC at 0, indexes above 3",
       {LS_SET, 0, 5, LS_ADD, 0, 3, LS_DEC, 1, LS_SET, 7, 9, LS_IF, 7, 9, LS_END, LS_END, LS_ENDIF, LS_IF,
        0, LS_EQ, 8, 1, LS_END, LS_END, LS_ENDIF, LS_SEQOFF, 0},
       0, 0, 0, {"on1"}},
      {"WAITSUB, WAITADD, DIM words and no-ops run without lamps",
       {LS_WAITADD, 5, LS_WAITSUB, 9, LS_DIM, 1, 2, LS_DIMSUB, 1, 2, LS_DIMSET, 3, 1, 0, LS_DIMLIST, 0xFFFE,
        1, 2, LS_END, LS_LEVEL, 250, LS_LEVELADD, 10, LS_SKIPWORD, 5, LS_NOP15, LS_NOP16, LS_CALL, 0, 1,
        LS_CALL, 3, 1, 9, LS_END, LS_END, LS_SEQOFF, 0},
       0, 0, 0, {"on9"}},
  };
  for (const Case& c : cases) {
    // The interpreter and event list are reset for each case so no state carries over. The
    // registers are set after the reset so the reset cannot undo them.
    ResetLampShowForTest();
    events.clear();
    SetLampShowRegister(0, c.reg0);
    SetLampShowRegister(1, c.reg1);
    SetLampShowRegister(2, c.reg2);
    EXPECT_EQ(RunProgram(c.program), c.expected) << c.name;
    // No STOPPED line in the log means no bound ended the sequence early. A case could otherwise
    // pass on a truncated event list.
    EXPECT_EQ(Log().find("STOPPED"), std::string::npos) << c.name << "\n" << Log();
  }
  // The last case sets LEVEL 250 and then adds 10, which would make 260; the expected 255 shows
  // the level held at 255.
  EXPECT_EQ(GetLampShowLevel(), 255);
}

TEST_F(LampShowBench, LoopZeroRunsTheBody65536Times) {
  // LOOP 0 runs its body 65536 times, one lamp event each. The frame limit is raised well above
  // the default 10000 so the run is not cut short.
  const V got = RunProgram({LS_LOOP, 0, 5, LS_END, LS_END, LS_NEXT, LS_SEQOFF, 0}, 200000);
  EXPECT_EQ(got.size(), 65536u);
}

TEST_F(LampShowBench, GosubOnCallsTheChosenPatternAndComesBack) {
  // With register 1 at 2, GOSUBON picks the second of its entries 7, 9 and 11, that is pattern 9.
  SetLampShowRegister(1, 2);
  const V got = RunProgram({LS_GOSUBON, 1, 7, 9, 11, LS_WAIT, 5, 3, LS_END, LS_END, LS_SEQOFF, 0});
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got.front(), "on76") << "pattern 9 begins at the first board square";
  EXPECT_EQ(got.back(), "on3");
  // Worked: 20 blocks of two events is 40, less 3, plus 3 from the clearing block, plus the final
  // on3, gives 41 events.
  EXPECT_EQ(got.size(), 20u * 2 - 3 + 3 + 1) << "20 chase blocks, the clearing block and the last";
}

TEST_F(LampShowBench, FastModeEndsEveryWait) {
  // In fast mode the 5000 ms start delay, WAIT 1000 and TIMER 1000 all end at once. The clock
  // never leaves 1000, yet both lamps light within five frames.
  FastMode = true;
  program_ = {LS_WAIT, 1000, 5, LS_END, LS_END, LS_TIMER, 1000, 6, LS_END, LS_END, LS_SEQOFF, 0};
  LampShow::Start(5000);
  LampShow::Add(program_.data(), program_.size());
  for (int frame = 0; frame < 5; ++frame) LampShow::Update();
  EXPECT_EQ(events, (V{"1000 on5", "1000 on6"}));
}

// Each case breaks one bound: an unfinished block, TEXT 1, GOSUB 16, GOSUBON to 40, six nested
// LOOPs, six nested WHILEs, and an IF whose block runs off the end.
TEST_F(LampShowBench, EveryBoundStopsItsSequenceWithALogLine) {
  struct Case {
    std::vector<uint16_t> program;
    const char* line;
  } cases[] = {
      {{5, LS_END, LS_END}, "LAMP SHOW - SEQUENCE 0 STOPPED (END)\n"},
      {{5, LS_END}, "LAMP SHOW - SEQUENCE 0 STOPPED (END)\n"},
      {{LS_TEXT, 1}, "LAMP SHOW - SEQUENCE 0 STOPPED (TEXT)\n"},
      {{LS_GOSUB, 16}, "LAMP SHOW - SEQUENCE 0 STOPPED (GOSUB)\n"},
      {{LS_SET, 1, 1, LS_GOSUBON, 1, 40, LS_RESTART}, "LAMP SHOW - SEQUENCE 0 STOPPED (GOSUB)\n"},
      {{LS_LOOP, 1, LS_LOOP, 1, LS_LOOP, 1, LS_LOOP, 1, LS_LOOP, 1, LS_LOOP, 1, LS_RESTART},
       "LAMP SHOW - SEQUENCE 0 STOPPED (LOOP)\n"},
      {{LS_SET, 0, 1, LS_WHILE, 0, LS_WHILE, 0, LS_WHILE, 0, LS_WHILE, 0, LS_WHILE, 0, LS_WHILE, 0, LS_RESTART},
       "LAMP SHOW - SEQUENCE 0 STOPPED (WHILE)\n"},
      {{LS_IF, 0, LS_EQ, 1, 5, LS_END, LS_END}, "LAMP SHOW - SEQUENCE 0 STOPPED (END)\n"},
  };
  for (const Case& c : cases) {
    GameLog().ResetRun();
    // The "-" marker written after the reset lets each check require exactly one STOPPED line and
    // nothing else.
    GameLog().Printf("-\n");
    ResetLampShowForTest();
    // 100 frames is enough for every case to reach its bound.
    RunProgram(c.program, 100);
    EXPECT_EQ(Log(), std::string("-\n") + c.line);
    EXPECT_TRUE(LampShow::IsFinished()) << c.line;
  }
  // The other sequences go on; the count of the stopped one is in its line.
  GameLog().ResetRun();
  GameLog().Printf("-\n");
  ResetLampShowForTest();
  events.clear();
  // WAIT 1 with RESTART keeps relighting lamp 8 about every frame, so the good sequence produces
  // events for as long as it is still stepped.
  const std::vector<uint16_t> good = {LS_WAIT, 1, 8, LS_END, LS_END, LS_RESTART};
  const std::vector<uint16_t> bad = {LS_TEXT, 3};
  LampShow::Start(0);
  LampShow::Add(good.data(), good.size());
  LampShow::Add(bad.data(), bad.size());
  for (int frame = 0; frame < 10; ++frame, ++fakeNow) LampShow::Update();
  EXPECT_EQ(Log(), "-\nLAMP SHOW - SEQUENCE 1 STOPPED (TEXT)\n");
  // The good sequence is still stepped after sequence 1 has stopped, so Update counts 1 and at
  // least three events were recorded over the ten frames.
  EXPECT_EQ(LampShow::Update(), 1);
  EXPECT_GE(events.size(), 3u);
}

TEST_F(LampShowBench, TextWritesTheBlankShowText) {
  GameAlphaDisplay.Clear();
  // The display is filled with letters first, so 16 spaces afterwards can only come from TEXT 0.
  GameAlphaDisplay.PrintfAt(0, "%s", "ABCDEFGHIJKLMNOP");
  RunProgram({LS_TEXT, 0, LS_SEQOFF, 0});
  ASSERT_NE(GameAlphaDisplay.cells, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(GameAlphaDisplay.cells), 16), std::string(16, ' '));
}

// The board pattern as the show lists it.
const std::vector<std::vector<int>> kBoardBlocks = {
    {92, 91, 90},
    {58, 71, 89, 93, 94, 88, 111, 110, 109, 100, 13},
    {70, 57, 87, 95, 74, 75, 101},
    {56, 69, 55, 54, 68, 86, 96, 73, 72},
    {53, 67, 52, 66, 51, 97, 85, 84},
    {50, 65, 49, 98, 99, 83, 79, 78, 80},
    {35, 48, 64, 47, 63, 46, 76, 82, 77, 81},
    {45, 62, 44, 61, 7, 4},
    {34, 43, 42, 60, 41, 59, 124, 125},
    {33, 40, 39, 123, 1, 10, 5, 8},
    {32, 122, 2, 11, 9, 6},
    {113},
    {31, 14, 12, 3, 24, 20, 23, 22, 21},
    {30, 15, 16, 36, 118, 117},
    {29, 28, 17, 18, 25, 119, 116},
    {26, 115},
    {27, 120, 114},
    {121, 112},
};

TEST_F(LampShowBench, BoardShowSwitchesItsBlocksOnThenOffInOrder) {
  LampShow::Start(0);
  LampShow::Add(BoardLampShow);
  bool finishedSeen = false;
  int frames = 0;
  // The run stops at the first frame on which IsFinished reports true, and is capped at 2000
  // frames.
  for (; frames < 2000 && !finishedSeen; ++frames, ++fakeNow) {
    LampShow::Update();
    finishedSeen = LampShow::IsFinished();
  }
  ASSERT_TRUE(finishedSeen) << "the show stands on RESTART after both passes";
  // Group the events by time: one group per block.
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;
  for (const std::string& e : events) {
    const std::string t = e.substr(0, e.find(' '));
    // Events stamped with the same ms form one group, and each lamp block fires in one frame, so
    // each group is one non-empty block. A new group starts whenever the stamp changes.
    if (groups.empty() || groups.back().first != t) groups.push_back({t, {}});
    groups.back().second.push_back(e.substr(e.find(' ') + 1));
  }
  // 18 non-empty blocks switched on in the first pass and the same 18 switched off in the second
  // make 36 groups. The block numbers in the messages start at 2 because the first block lights
  // nothing.
  ASSERT_EQ(groups.size(), 36u);
  for (size_t b = 0; b < 18; ++b) {
    std::vector<std::string> on, off;
    for (int id : kBoardBlocks[b]) {
      on.push_back("on" + std::to_string(id));
      off.push_back("off" + std::to_string(id));
    }
    EXPECT_EQ(groups[b].second, on) << "block " << b + 2;
    EXPECT_EQ(groups[18 + b].second, off) << "block " << b + 2 << " inverted";
  }
  // Each block at least 15 ms after the one before (the empty ones included).
  for (size_t b = 1; b < 18; ++b) {
    EXPECT_EQ(std::stoull(groups[b].first) - std::stoull(groups[b - 1].first), 15u) << b;
  }
  // The two empty blocks at the end, RETURN, INVERT and GOSUB one frame each,
  // then the empty first block of the next pass.
  EXPECT_EQ(std::stoull(groups[18].first) - std::stoull(groups[17].first), 15u * 4 + 3);
}

TEST_F(LampShowBench, ShowsReachRestartAndTouchOnlyTheirLamps) {
  // Fast mode ends every wait, so each show reaches IsFinished within a modest number of frames.
  FastMode = true;
  struct Case {
    const LampProgram* show;
    int blocks;
  } shows[] = {{&BigWinLampShow, 0}, {&BoardLampShow, 0}, {&WinnerLadderLampShow, 0}};
  for (const Case& c : shows) {
    ResetLampShowForTest();
    events.clear();
    LampShow::Start(0);
    LampShow::Add(*c.show);
    int frames = 0;
    // Leave the first frame's RESTART check aside: the show starts at word 0.
    for (; frames < 100000; ++frames) {
      LampShow::Update();
      if (LampShow::IsFinished()) break;
    }
    EXPECT_LT(frames, 100000);
    EXPECT_EQ(Log().find("STOPPED"), std::string::npos) << Log();
    for (const std::string& e : What(events)) {
      const size_t digits = e.find_first_of("0123456789");
      const int id = std::stoi(e.substr(digits));
      // The id is read from the first digit: "flash5:2" gives stoi("5:2"), which stops at the
      // colon and yields 5. Every lamp a show touches must be a known screen lamp, so
      // FindScreenLamp must not return 0.
      EXPECT_NE(FindScreenLamp(static_cast<uint16_t>(id)), 0) << e;
    }
  }
  // The big win: both flashing sets of pattern 10, on clocks 1 and 2.
  int flash1 = 0, flash2 = 0;
  ResetLampShowForTest();
  events.clear();
  LampShow::Start(0);
  LampShow::Add(BigWinLampShow);
  for (int frames = 0; frames < 100000 && !LampShow::IsFinished(); ++frames) LampShow::Update();
  for (const std::string& e : What(events)) {
    // Only flash events count, sorted by the rate after the colon: "1" goes to flash1 and any
    // other rate to flash2.
    if (e.rfind("flash", 0) == 0) (e.substr(e.find(':') + 1) == "1" ? flash1 : flash2) += 1;
  }
  EXPECT_EQ(flash1, 22);
  EXPECT_EQ(flash2, 22);
}

TEST_F(LampShowBench, PatternBlockCounts) {
  // Lamp blocks per pattern: a block is a lamp list pair ended by two ENDs.
  const int expected[14] = {0, 1, 0, 61, 15, 19, 19, 18, 18, 21, 49 + 4 + 2, 52, 38, 21};
  for (int k = 1; k <= 13; ++k) {
    const LampProgram& p = LampSubroutines[k];
    ASSERT_EQ(p.words[p.length - 1], LS_RETURN) << k;
    int ends = 0;
    // Words are compared one by one, so any operand equal to LS_END also counts. Each block ends
    // its two lists with two ENDs, hence the division by two.
    for (size_t i = 0; i < p.length; ++i) ends += p.words[i] == LS_END;
    if (k == 2) {
      EXPECT_EQ(ends, 2);
    } else {
      EXPECT_EQ(ends / 2, expected[k]) << "pattern " << k;  // 10: with its two FLASH lists
    }
  }
}

TEST_F(LampShowBench, EndStopsFlashingAndMarksTheMoneyFields) {
  // Without the recorder the show drives the screen lamps, so lamp states can be read back
  // afterwards.
  SetLampShowLamps(nullptr);  // the real lamps
  SetLampFlash(30, 2);
  SetLampFlash(31, 3);
  SetLampOn(24);
  LampShow::Start(0);
  // End(true) on a show with no sequences leaves lamp 30 flashing and sets no credit refresh. The
  // Stop(false) below, after a sequence was added, turns off both flashing lamps, leaves lamp 24
  // lit and flags both money fields.
  LampShow::End(true);
  EXPECT_EQ(ScreenLampAt(FindScreenLamp(30)).state, kScreenLampFlashing) << "kept";
  EXPECT_FALSE(AlphaCreditRefreshPending());
  LampShow::Start(0);
  LampShow::Add(BoardLampShow);
  LampShow::Stop(false);
  EXPECT_EQ(ScreenLampAt(FindScreenLamp(30)).state, kScreenLampOff);
  EXPECT_EQ(ScreenLampAt(FindScreenLamp(31)).state, kScreenLampOff);
  EXPECT_TRUE(IsLampLit(24));
  EXPECT_TRUE(AlphaCreditRefreshPending());
  EXPECT_TRUE(AlphaBankRefreshPending());
  EXPECT_TRUE(LampShow::IsFinished()) << "no sequence left";
  EXPECT_EQ(LampShow::Update(), 0);
}

}  // namespace

// On the on-screen lamps: a show cut short gives every lamp it touched back
// as the game last set it; a show that ran its course leaves its own.
class LampShowOnScreenLamps : public LampShowBench {
 protected:
  void SetUp() override {
    LampShowBench::SetUp();
    // The recorder set by the base SetUp is removed, so these tests see real screen lamp states.
    SetLampShowLamps(nullptr);
  }
};

TEST_F(LampShowOnScreenLamps, StoppedEarlyGivesTheLampsBack) {
  // Before the show: lamp 6 flashes at rate 2, lamp 8 is on at dim alpha, and lamp 122 is on.
  SetLampFlash(6, 2);
  SetLampOn(8);
  SetLampDimAlpha(8);
  SetLampOn(122);
  // All on, flashing, off, then a long wait: cut short in the wait.
  program_ = {5, 6, 8, LS_END, 122, LS_END, LS_FLASH, 1, 0, 7, LS_END, LS_END, LS_ALPHA, LS_END, 8, LS_END,
              LS_WAIT, 5000, 9, LS_END, LS_END};
  LampShow::Start(0);
  LampShow::Add(program_.data(), program_.size());
  // Five frames run every block up to the long wait, since the clock moves only 5 ms into the 5000
  // ms wait.
  for (int frame = 0; frame < 5; ++frame, ++fakeNow) LampShow::Update();
  ASSERT_TRUE(IsLampLit(5));
  ASSERT_EQ(ScreenLampAt(FindScreenLamp(7)).state, kScreenLampFlashing);
  ASSERT_FALSE(IsLampLit(122));
  ASSERT_FLOAT_EQ(GetLampAlpha(8), 1.0f);
  // The game's own write during the show stands.
  SetLampOff(8);
  // Lamps the show lit that were off before go back off (5, 7, 9), lamp 6 returns to flashing at
  // rate 2, and lamp 122 is on again. Lamp 8 stays off because the game switched it off during the
  // show.
  LampShow::StopEarly();
  for (uint16_t id : {5, 7, 8, 9}) EXPECT_FALSE(IsLampLit(id)) << id;
  EXPECT_EQ(ScreenLampAt(FindScreenLamp(7)).state, kScreenLampOff);
  const ScreenLamp& six = ScreenLampAt(FindScreenLamp(6));
  EXPECT_EQ(six.state, kScreenLampFlashing);
  EXPECT_EQ(six.rate, 2);
  EXPECT_TRUE(IsLampLit(122));
  EXPECT_EQ(ScreenLampAt(FindScreenLamp(122)).state, kScreenLampOn);
  EXPECT_FLOAT_EQ(GetLampAlpha(8), 1.0f) << "the alpha the show set, the lamp the game's";
  EXPECT_TRUE(LampShow::IsFinished());
}

TEST_F(LampShowOnScreenLamps, StopAfterItsCourseKeepsItsProgramsLamps) {
  program_ = {5, LS_END, LS_END, LS_RESTART};
  LampShow::Start(0);
  LampShow::Add(program_.data(), program_.size());
  for (int frame = 0; frame < 3 && !LampShow::IsFinished(); ++frame, ++fakeNow) LampShow::Update();
  ASSERT_TRUE(LampShow::IsFinished());
  // This show ran its course before Stop, so lamp 5, which it lit, stays lit.
  LampShow::Stop(false);
  EXPECT_TRUE(IsLampLit(5));
  // A later cut-short show gives back only what it touched itself.
  program_ = {6, LS_END, LS_END, LS_WAIT, 5000, 9, LS_END, LS_END};
  LampShow::Start(0);
  LampShow::Add(program_.data(), program_.size());
  for (int frame = 0; frame < 3; ++frame, ++fakeNow) LampShow::Update();
  ASSERT_TRUE(IsLampLit(6));
  // The second show touched only lamps 6 and 9, so StopEarly turns 6 back off and leaves lamp 5 as
  // the first show left it.
  LampShow::StopEarly();
  EXPECT_TRUE(IsLampLit(5));
  EXPECT_FALSE(IsLampLit(6));
}
