#pragma once
// Lamp shows: programs of 16-bit words that chase, flash and wipe the on-screen
// lamps (big win, board, WINNER ladder), several run side by side, one
// instruction per program per frame, paced by millisecond waits.
#include <cstddef>
#include <cstdint>

// The words of the lamp-show language. Any other word is a lamp id.
enum LampShowWord : uint16_t {
  LS_WAIT = 0x1000,
  LS_BLOCK = 0x1001,
  LS_END = 0x1002,
  LS_RESTART = 0x1003,
  LS_LOOP = 0x1004,
  LS_NEXT = 0x1005,
  LS_FLASH = 0x1006,
  LS_SKIPWORD = 0x1007,
  LS_TIMER = 0x1008,
  LS_DIM = 0x1009,
  LS_DIMSUB = 0x100A,
  LS_GOSUB = 0x100B,
  LS_RETURN = 0x100C,
  LS_CALL = 0x100D,
  LS_SEQON = 0x100E,
  LS_SEQOFF = 0x100F,
  LS_SEQRESTART = 0x1010,
  LS_NORMAL = 0x1011,
  LS_INVERT = 0x1012,
  LS_WAITSUB = 0x1013,
  LS_WAITADD = 0x1014,
  LS_NOP15 = 0x1015,
  LS_NOP16 = 0x1016,
  LS_TEXT = 0x1017,
  LS_DIMON = 0x1018,
  LS_DIMSET = 0x1019,
  LS_DIMLIST = 0x101A,
  LS_LEVEL = 0x101B,
  LS_LEVELADD = 0x101C,
  LS_PREV = 0x101D,
  LS_ALPHA = 0x101E,
  LS_WHILE = 0x101F,
  LS_WEND = 0x1020,
  LS_IF = 0x1021,
  LS_ELSE = 0x1022,
  LS_ENDIF = 0x1023,
  LS_SET = 0x1024,
  LS_RAND = 0x1025,
  LS_DEC = 0x1026,
  LS_INC = 0x1027,
  LS_LT = 0x1028,
  LS_LE = 0x1029,
  LS_EQ = 0x102A,
  LS_NE = 0x102B,
  LS_GE = 0x102C,
  LS_GT = 0x102D,
  LS_GOSUBON = 0x102E,
  LS_ADD = 0x102F,
  LS_SWITCH = 0x1030,
  LS_BREAK = 0x1031,
  LS_CASE = 0x1032,
  LS_DEFAULT = 0x1033,
  LS_ENDSWITCH = 0x1034,
};

// A program and its length in words.
struct LampProgram {
  const uint16_t* words;
  size_t length;
};

// The subroutine table: 0 only returns, 1-13 the lamp patterns, 14 the
// big-win show and 15 the board show.
constexpr int kLampSubroutineCount = 16;
extern const LampProgram LampSubroutines[kLampSubroutineCount];
extern const LampProgram BigWinLampShow;
extern const LampProgram BoardLampShow;
extern const LampProgram WinnerLadderLampShow;

namespace LampShow {
// Starts a show with no programs; delay in ms before the first step.
void Start(uint64_t delayMs);
// Adds a program as the next sequence; returns the sequence count, 0 when
// no record could be had.
int Add(const uint16_t* program, size_t length);
inline int Add(const LampProgram& program) { return Add(program.words, program.length); }
// Steps every running sequence once; returns how many were stepped.
int Update();
// True with no sequence, or when the first one stands on RESTART, or on
// RETURN in its main program (or was stopped).
bool IsFinished();
void End(bool keep);
void Stop(bool keep);
// Stops a show cut short (a celebration's end, a time-out): as Stop without
// keep, and every lamp the show touched goes back to the game's setting, so
// none of the show's own lamps stays lit.
void StopEarly();
}  // namespace LampShow

// The dimmer hook of programs written for dimmable lamps: these lamps have
// no dimmer, so it changes nothing and answers 0.
int LampDimmer(int level, int channel);

// The four registers shared by all sequences (other indexes read 0).
uint16_t GetLampShowRegister(int index);
void SetLampShowRegister(int index, uint16_t value);
int16_t GetLampShowLevel();

// Where a show's lamp switching goes: the on-screen lamps, or a test's sink.
struct LampShowLamps {
  void (*on)(uint16_t id);
  void (*off)(uint16_t id);
  void (*flash)(uint16_t id, int rate);
  void (*dimAlpha)(uint16_t id);
  void (*fullAlpha)(uint16_t id);
};
// Null restores the on-screen lamps.
void SetLampShowLamps(const LampShowLamps* lamps);
// The millisecond clock of the shows (CLOCK_MONOTONIC); null restores it.
void SetLampShowClock(uint64_t (*now)());
// Back to the start-of-run registers and an empty, stopped show; for tests.
void ResetLampShowForTest();
