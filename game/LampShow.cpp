// The lamp-show interpreter: sequences of lamp-show words stepped one
// instruction per frame, with waits on a millisecond clock, loops, tests,
// subroutines and a few words for the message display.
#include "game/LampShow.h"

#include <iterator>
#include <memory>
#include <new>
#include <vector>

#include "engine/FastMode.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/AlphaMessages.h"
#include "game/ScreenLamps.h"
#include "platform/Clock.h"

// --- Module state -------------------------------------------------------------------
namespace {

// Bounds both the LOOP stack and the WHILE stack of each sequence; pushing past it stops the
// sequence with reason LOOP or WHILE.
constexpr int kStackDepth = 5;
constexpr int kRegisterCount = 4;

// The passes still to run, and the pc just after the LOOP operand, where NEXT jumps back to.
struct LoopEntry {
  uint16_t count, returnPc;
};

// The register, test word and value are tested again at WEND; returnPc is the word after the test,
// where the loop body starts.
struct WhileEntry {
  uint16_t reg, test, value, returnPc;
};

// One running program.
struct LampSequence {
  const uint16_t* base = nullptr;  // main program or the current subroutine
  size_t baseLength = 0;
  const uint16_t* main = nullptr;
  size_t mainLength = 0;
  const uint16_t* listBase = nullptr;  // program base at the last lamp block
  size_t listBaseLength = 0;
  // Update holds a sequence until wait ms have passed since blockTime. Lamp blocks and DIMON reset
  // blockTime, so a WAIT counts from the last block.
  uint64_t blockTime = 0, wait = 0;
  // Update also holds a sequence until timerDuration ms have passed since TIMER ran.
  uint64_t timerStart = 0, timerDuration = 0;
  uint16_t pc = 0;
  uint16_t loopDepth = 0;
  LoopEntry loops[kStackDepth] = {};
  uint16_t whileDepth = 0;
  WhileEntry whiles[kStackDepth] = {};
  uint16_t ifDepth = 0, switchDepth = 0;
  // A single saved pc. RETURN resumes the main program there, so a GOSUB made inside a subroutine
  // replaces it.
  uint16_t savedPc = 0;
  // -1 while in the main program. IsFinished tells RETURN in main apart from RETURN in a
  // subroutine by this value.
  int subroutine = 0;
  // Where the last block's two lists begin in listBase. The next block's PREV replays the second
  // list from here.
  uint16_t firstListStart = 0, secondListStart = 0;
  // Update skips a sequence while this is nonzero. SEQOFF sets it, and SEQON and SEQRESTART clear
  // it.
  uint8_t finished = 0;
  uint8_t polarity = 1;  // 1 normal, 0 inverted
  bool stopped = false;  // stopped by a bound: never stepped again
};

// Divides the platform counter by 1,000,000 to give the milliseconds that every wait and timer is
// measured in.
uint64_t MonotonicMs() { return platform::CounterNow() / 1000000ull; }

// The default sink. The order follows the fields of LampShowLamps: on, off, flash, dim alpha, full
// alpha.
const LampShowLamps kScreenLamps = {
    ShowLampOn, ShowLampOff, ShowLampFlash, ShowLampDimAlpha, ShowLampFullAlpha,
};

// What no other module reads. A reset assigns a fresh one, so it is
// complete by construction.
struct LampShowState {
  // Sequence records grow on demand and are freed as a whole; records below
  // the count are in use.
  std::vector<std::unique_ptr<LampSequence>> sequences{};
  // Start zeroes this but keeps the records, so Add reuses them from index 0.
  int sequenceCount = 0;
  bool running = false;
  // Unless fast mode is on, Update does nothing until startDelay ms have passed since startTick.
  uint64_t startTick = 0;
  uint64_t startDelay = 0;
  // Shared by every sequence, so a SET in one sequence steers the IF, WHILE and SWITCH tests of
  // the others.
  uint16_t registers[kRegisterCount] = {};
  // A level operand of -2 in DIMON and DIMLIST stands for this register. LEVELADD keeps it within
  // 0..255.
  int16_t levelRegister = 0;
  bool showCallFlag = false;  // set by the call table's routine; nothing reads it
};
LampShowState state;
// Test seams: the lamps a show writes and its clock; a reset keeps them.
const LampShowLamps* lamps = &kScreenLamps;
uint64_t (*clockNow)() = MonotonicMs;

// The show texts: 16 characters each.
const char* const kShowTexts[1] = {"                "};

// The call table of CALL.
void SetShowCallFlag(uint16_t) { state.showCallFlag = true; }
// CALL with a routine index outside this table does nothing.
void (*const kShowCalls[1])(uint16_t) = {SetShowCallFlag};

}  // namespace

// --- The interpreter ---------------------------------------------------------------------
namespace {

// GOSUBON takes entries up to the first word in this range.
bool IsOpcode(uint16_t word) { return word >= LS_WAIT && word <= LS_ENDSWITCH; }
bool IsTestWord(uint16_t word) { return word >= LS_LT && word <= LS_GT; }

// Indexes outside 0..3 read as 0, and SetRegister ignores them.
uint16_t Register(int index) { return (index >= 0 && index < kRegisterCount) ? state.registers[index] : 0; }
void SetRegister(int index, uint16_t value) {
  if (index >= 0 && index < kRegisterCount) state.registers[index] = value;
}

// A test word outside LT..GT always fails.
bool Test(uint16_t reg, uint16_t op, uint16_t value) {
  const uint16_t r = Register(reg);
  switch (op) {
    case LS_LT: return r < value;
    case LS_LE: return r <= value;
    case LS_EQ: return r == value;
    case LS_NE: return r != value;
    case LS_GE: return r >= value;
    case LS_GT: return r > value;
    default: return false;
  }
}

// Grows the vector with fresh records up to index. Records at or above sequenceCount exist but are
// not stepped by Update until Add claims them and resets them.
LampSequence* SequenceAt(int index) {
  if (index < 0) return nullptr;
  while (static_cast<int>(state.sequences.size()) <= index) {
    // Allocation failure gives null rather than an exception; records already appended stay.
    std::unique_ptr<LampSequence> record(new (std::nothrow) LampSequence());
    if (!record) return nullptr;
    state.sequences.push_back(std::move(record));
  }
  return state.sequences[index].get();
}

// A reused record keeps its switch depth.
void ResetSequence(LampSequence& s, uint64_t now) {
  s.wait = 0;
  s.timerDuration = 0;
  s.blockTime = now;
  s.timerStart = now;
  s.pc = 0;
  s.loopDepth = 0;
  s.whileDepth = 0;
  s.ifDepth = 0;
  s.subroutine = -1;
  s.finished = 0;
  s.polarity = 1;
  s.stopped = false;
}

// One step of one sequence. Every read goes through Fetch, which never reads
// past the program: there it gives END and marks the step as run out.
class Step {
 public:
  Step(int index, LampSequence& s, uint64_t now) : index_(index), s_(s), now_(now) {}

  void Run() {
    // A null program or a pc already at the end stops the sequence before anything runs.
    if (s_.base == nullptr || s_.pc >= s_.baseLength) {
      Stop("END");
      return;
    }
    Execute(Fetch());
    // A bound's reason takes precedence over running out of words.
    if (stopReason_ != nullptr) {
      Stop(stopReason_);
    } else if (ranOut_) {
      Stop("END");
    }
  }

 private:
  uint16_t Fetch() {
    if (s_.pc >= s_.baseLength) {
      ranOut_ = true;
      return LS_END;
    }
    return s_.base[s_.pc++];
  }

  // Both flags are set, so only SEQON brings the sequence back, resuming at its pc.
  void Stop(const char* why) {
    s_.finished = 1;
    s_.stopped = true;
    GameLog().Printf("LAMP SHOW - SEQUENCE %d STOPPED (%s)\n", index_, why);
  }

  // The optional test after a register: a test word and its value, else NE 0.
  void ReadTest(uint16_t* op, uint16_t* value) {
    // Peeks before fetching, so when no test follows, no word is consumed. For example, IF 2 with
    // no test word passes when register 2 is nonzero.
    if (s_.pc < s_.baseLength && IsTestWord(s_.base[s_.pc])) {
      *op = Fetch();
      *value = Fetch();
    } else {
      *op = LS_NE;
      *value = 0;
    }
  }

  void Switch(uint16_t id, bool firstList) {
    // The first list lights and the second goes dark in normal polarity; INVERT swaps them.
    const bool on = firstList == (s_.polarity == 1);
    if (on) {
      lamps->on(id);
    } else {
      lamps->off(id);
    }
  }

  // The lamps of a list already passed, read again from its program.
  void Replay(const uint16_t* base, size_t length, uint16_t start, bool firstList) {
    // Stops at END or at the end of the program, and skips PREV words, so a replay never recurses.
    if (base == nullptr) return;
    for (size_t i = start; i < length && base[i] != LS_END; ++i) {
      if (base[i] != LS_PREV) Switch(base[i], firstList);
    }
  }

  // Reads two END-terminated lists from firstStart. A PREV in the first list lights again the
  // previous block's second list. A PREV in the second list darkens this block's own first list.
  // The previous list position is saved before the current block overwrites it.
  void Block(uint16_t firstStart) {
    const uint16_t* previousBase = s_.listBase;
    const size_t previousLength = s_.listBaseLength;
    const uint16_t previousSecond = s_.secondListStart;
    s_.listBase = s_.base;
    s_.listBaseLength = s_.baseLength;
    s_.firstListStart = firstStart;
    s_.pc = firstStart;
    for (uint16_t w = Fetch(); w != LS_END; w = Fetch()) {
      if (w == LS_PREV) {
        Replay(previousBase, previousLength, previousSecond, true);
      } else {
        Switch(w, true);
      }
    }
    s_.secondListStart = s_.pc;
    for (uint16_t w = Fetch(); w != LS_END; w = Fetch()) {
      if (w == LS_PREV) {
        Replay(s_.base, s_.baseLength, firstStart, false);
      } else {
        Switch(w, false);
      }
    }
    s_.blockTime = now_;
  }

  // Takes the rate and level operands and then two lists. Each lamp is switched off before it is
  // set flashing. Unlike a block, FLASH leaves blockTime unchanged.
  void Flash() {
    const uint16_t rate = Fetch();
    const uint16_t level = Fetch();
    LampDimmer(static_cast<int16_t>(level), rate & 3);
    // Lamps of the swapped cases flash on the same clock in the other phase.
    for (uint16_t w = Fetch(); w != LS_END; w = Fetch()) {
      lamps->off(w);
      lamps->flash(w, s_.polarity == 1 ? rate : (rate | 0x20));
    }
    for (uint16_t w = Fetch(); w != LS_END; w = Fetch()) {
      lamps->off(w);
      lamps->flash(w, s_.polarity == 0 ? rate : (rate | 0x20));
    }
  }

  // A level of -1 leaves the dimmer alone. The channel comes from bits 4-7 of each lamp id. In
  // inverted polarity the first list goes off and the second lights dimmed, with no dimmer call
  // for the second list.
  void DimOn() {
    const int16_t level = static_cast<int16_t>(Fetch());
    const bool normal = s_.polarity == 1;
    for (uint16_t w = Fetch(); w != LS_END; w = Fetch()) {
      if (normal) {
        if (level != -1) LampDimmer(level == -2 ? state.levelRegister : level, w & 0xF0);
        lamps->dimAlpha(w);
        lamps->on(w);
      } else {
        lamps->off(w);
      }
    }
    for (uint16_t w = Fetch(); w != LS_END; w = Fetch()) {
      if (normal) {
        lamps->off(w);
      } else {
        lamps->dimAlpha(w);
        lamps->on(w);
      }
    }
    s_.blockTime = now_;
  }

  void AlphaLists() {
    const bool normal = s_.polarity == 1;
    // Normal polarity dims the first list and sets the second to full; inverted polarity swaps
    // them.
    for (uint16_t w = Fetch(); w != LS_END; w = Fetch()) (normal ? lamps->dimAlpha : lamps->fullAlpha)(w);
    for (uint16_t w = Fetch(); w != LS_END; w = Fetch()) (normal ? lamps->fullAlpha : lamps->dimAlpha)(w);
  }

  // An index outside the table stops the sequence. Otherwise the pc after the operand is saved for
  // RETURN.
  void Gosub(uint16_t index) {
    if (index >= kLampSubroutineCount) {
      stopReason_ = "GOSUB";
      return;
    }
    s_.subroutine = index;
    s_.savedPc = s_.pc;
    s_.base = LampSubroutines[index].words;
    s_.baseLength = LampSubroutines[index].length;
    s_.pc = 0;
  }

  void GosubOn() {
    // The register holds a 1-based choice. Every following word that is not an opcode is consumed
    // as an entry, so control comes back after the whole list. For example, with the register at 2
    // and entries 3 5 9, subroutine 5 runs; with the register at 0 or 4, nothing is called.
    const uint16_t k = Register(Fetch());
    uint16_t chosen = 0;
    uint16_t entries = 0;
    while (s_.pc < s_.baseLength && !IsOpcode(s_.base[s_.pc])) {
      const uint16_t index = Fetch();
      if (++entries == k) chosen = index;
    }
    if (k >= 1 && k <= entries) Gosub(chosen);
  }

  // Skipping reads word by word: operands equal to these words count too.
  void SkipToWend() {
    // Nesting starts at 1 because the WHILE is already consumed. The pc ends just past the
    // matching WEND, or the sequence runs out and stops.
    for (int nesting = 1; !ranOut_;) {
      const uint16_t w = Fetch();
      if (w == LS_WHILE) ++nesting;
      if (w == LS_WEND && --nesting == 0) return;
    }
  }

  // To the matching ELSE (when stopAtElse) or ENDIF; execution goes on after it.
  void SkipIf(bool stopAtElse) {
    // IF calls this with stopAtElse set when its test fails. ELSE calls it without stopAtElse to
    // jump over the else branch.
    for (int nesting = 0; !ranOut_;) {
      const uint16_t w = Fetch();
      if (w == LS_IF) {
        ++nesting;
      } else if (w == LS_ELSE && stopAtElse && nesting == 0) {
        return;
      } else if (w == LS_ENDIF) {
        if (nesting == 0) return;
        --nesting;
      }
    }
  }

  void SkipToEndSwitch() {
    // Used by BREAK: the current SWITCH is already open, so nesting starts at 0.
    for (int nesting = 0; !ranOut_;) {
      const uint16_t w = Fetch();
      if (w == LS_SWITCH) {
        ++nesting;
      } else if (w == LS_ENDSWITCH) {
        if (nesting == 0) return;
        --nesting;
      }
    }
  }

  // Looks for a CASE at its own nesting whose value equals the register, or for a DEFAULT, and
  // continues after it. When neither is found it resumes after ENDSWITCH without opening a switch
  // level.
  void SwitchScan() {
    const uint16_t value = Register(Fetch());
    for (int nesting = 1; !ranOut_;) {
      const uint16_t w = Fetch();
      if (w == LS_SWITCH) {
        ++nesting;
      } else if (w == LS_ENDSWITCH) {
        if (nesting == 1) return;
        --nesting;
      } else if (nesting == 1 && w == LS_CASE) {
        if (Fetch() == value && !ranOut_) {
          ++s_.switchDepth;
          return;
        }
      } else if (nesting == 1 && w == LS_DEFAULT) {
        ++s_.switchDepth;
        return;
      }
    }
  }

  void While() {
    const uint16_t reg = Fetch();
    uint16_t op = 0, value = 0;
    ReadTest(&op, &value);
    // A failed test pushes nothing and jumps past the matching WEND.
    if (!Test(reg, op, value)) {
      SkipToWend();
      return;
    }
    if (s_.whileDepth >= kStackDepth) {
      stopReason_ = "WHILE";
      return;
    }
    s_.whiles[s_.whileDepth++] = WhileEntry{reg, op, value, s_.pc};
  }

  void Execute(uint16_t word) {
    switch (word) {
      // Replaces the wait rather than adding to it; the wait is counted from blockTime.
      case LS_WAIT: s_.wait = Fetch(); break;
      case LS_BLOCK: Block(s_.pc); break;
      // Restarts the current program, which is the subroutine while one is running. The loop and
      // while stacks are kept.
      case LS_RESTART: s_.pc = 0; break;
      case LS_LOOP: {
        const uint16_t n = Fetch();
        if (s_.loopDepth >= kStackDepth) {
          stopReason_ = "LOOP";
          break;
        }
        s_.loops[s_.loopDepth++] = LoopEntry{n, s_.pc};
        break;
      }
      // With LOOP 3, the body runs three times: the count goes 2 (jump), 1 (jump), 0 (pop).
      case LS_NEXT: {
        if (s_.loopDepth == 0) break;
        LoopEntry& top = s_.loops[s_.loopDepth - 1];
        if (--top.count != 0) {
          s_.pc = top.returnPc;
        } else {
          --s_.loopDepth;
        }
        break;
      }
      case LS_FLASH: Flash(); break;
      case LS_SKIPWORD: Fetch(); break;
      case LS_TIMER:
        s_.timerStart = now_;
        s_.timerDuration = Fetch();
        break;
      case LS_DIM: {
        // The channel operand comes before the level.
        const uint16_t channel = Fetch();
        LampDimmer(static_cast<int16_t>(Fetch()), channel);
        break;
      }
      case LS_DIMSUB: {
        const uint16_t channel = Fetch();
        const uint16_t amount = Fetch();
        // Passing -1 asks for the channel's current level, which is then lowered by the amount.
        LampDimmer(LampDimmer(-1, channel) - amount, channel);
        break;
      }
      case LS_GOSUB: Gosub(Fetch()); break;
      // Always returns to the main program, including when the sequence is already in it.
      case LS_RETURN:
        s_.subroutine = -1;
        s_.pc = s_.savedPc;
        s_.base = s_.main;
        s_.baseLength = s_.mainLength;
        break;
      case LS_CALL: {
        const uint16_t routine = Fetch();
        const uint16_t argument = Fetch();
        if (routine < std::size(kShowCalls)) kShowCalls[routine](argument);
        break;
      }
      case LS_SEQON:
        // Also clears stopped, so a sequence stopped by a bound resumes at the pc where it
        // stopped.
        if (LampSequence* t = SequenceAt(Fetch())) {
          t->finished = 0;
          t->stopped = false;
        }
        break;
      case LS_SEQOFF:
        if (LampSequence* t = SequenceAt(Fetch())) t->finished = 1;
        break;
      case LS_SEQRESTART:
        // May target the running sequence itself, which then restarts its main program from pc 0.
        if (LampSequence* t = SequenceAt(Fetch())) {
          t->base = t->main;
          t->baseLength = t->mainLength;
          ResetSequence(*t, now_);
        }
        break;
      case LS_NORMAL: s_.polarity = 1; break;
      case LS_INVERT: s_.polarity = 0; break;
      case LS_WAITSUB: {
        const uint16_t ms = Fetch();
        // Lowers the wait but never below 0.
        s_.wait = s_.wait > ms ? s_.wait - ms : 0;
        break;
      }
      case LS_WAITADD: s_.wait += Fetch(); break;
      case LS_NOP15:
      case LS_NOP16: break;
      case LS_TEXT: {
        const uint16_t n = Fetch();
        if (n >= std::size(kShowTexts)) {
          stopReason_ = "TEXT";
          break;
        }
        // Clears area 3 and then prints a 16-character text.
        AlphaClearArea(3);
        GameAlphaDisplay.Printf("%s", kShowTexts[n]);
        break;
      }
      case LS_DIMON: DimOn(); break;
      case LS_DIMSET: {
        int level = static_cast<int16_t>(Fetch());
        const uint16_t channel = Fetch();
        const int16_t relative = static_cast<int16_t>(Fetch());
        // A nonzero relative operand replaces the level with the current level plus relative. For
        // example, relative 5 on a level of 40 gives 45.
        if (relative != 0) level = LampDimmer(-1, channel) + relative;
        LampDimmer(level, channel);
        break;
      }
      case LS_DIMLIST: {
        const int16_t level = static_cast<int16_t>(Fetch());
        for (uint16_t w = Fetch(); w != LS_END; w = Fetch()) {
          LampDimmer(level == -2 ? state.levelRegister : level, w & 0xF0);
        }
        break;
      }
      case LS_LEVEL: state.levelRegister = static_cast<int16_t>(Fetch()); break;
      case LS_LEVELADD: {
        const int level = state.levelRegister + static_cast<int16_t>(Fetch());
        // Clamped to 0..255: 250 + 10 gives 255, and 3 + 0xFFFB (which is -5) gives 0.
        state.levelRegister = static_cast<int16_t>(level < 0 ? 0 : (level > 255 ? 255 : level));
        break;
      }
      case LS_ALPHA: AlphaLists(); break;
      case LS_WHILE: While(); break;
      case LS_WEND: {
        // A WEND with no open WHILE does nothing.
        if (s_.whileDepth == 0) break;
        const WhileEntry& top = s_.whiles[s_.whileDepth - 1];
        if (Test(top.reg, top.test, top.value)) {
          s_.pc = top.returnPc;
        } else {
          --s_.whileDepth;
        }
        break;
      }
      case LS_IF: {
        const uint16_t reg = Fetch();
        uint16_t op = 0, value = 0;
        ReadTest(&op, &value);
        if (Test(reg, op, value)) {
          ++s_.ifDepth;
        } else {
          SkipIf(true);
        }
        break;
      }
      // Reached only at the end of a taken branch, so the else branch is skipped. The ENDIF that
      // this consumes closes the IF level.
      case LS_ELSE:
        SkipIf(false);
        if (s_.ifDepth > 0) --s_.ifDepth;
        break;
      case LS_ENDIF:
        if (s_.ifDepth > 0) --s_.ifDepth;
        break;
      case LS_SET: {
        const uint16_t reg = Fetch();
        SetRegister(reg, Fetch());
        break;
      }
      case LS_RAND: {
        const uint16_t reg = Fetch();
        const uint16_t n = Fetch();
        // A bound of 0 sets the register to 0 without calling RandomInt.
        SetRegister(reg, static_cast<uint16_t>(n > 0 ? RandomInt(n) : 0));
        break;
      }
      case LS_DEC: {
        const uint16_t reg = Fetch();
        // Stops at 0 rather than wrapping.
        if (Register(reg) > 0) SetRegister(reg, static_cast<uint16_t>(Register(reg) - 1));
        break;
      }
      case LS_INC: {
        const uint16_t reg = Fetch();
        // Wraps from 65535 to 0 through the 16-bit cast.
        SetRegister(reg, static_cast<uint16_t>(Register(reg) + 1));
        break;
      }
      case LS_GOSUBON: GosubOn(); break;
      case LS_ADD: {
        const uint16_t reg = Fetch();
        SetRegister(reg, static_cast<uint16_t>(Register(reg) + Fetch()));
        break;
      }
      case LS_SWITCH: SwitchScan(); break;
      case LS_BREAK:
        // Outside an open switch, BREAK does nothing.
        if (s_.switchDepth > 0) {
          SkipToEndSwitch();
          --s_.switchDepth;
        }
        break;
      // A CASE reached while executing drops its value, so cases fall through into the next one.
      case LS_CASE: Fetch(); break;
      case LS_DEFAULT: break;
      case LS_ENDSWITCH:
        if (s_.switchDepth > 0) --s_.switchDepth;
        break;
      default:
        // Any other word, END, PREV and the test words begin a lamp block.
        Block(static_cast<uint16_t>(s_.pc - 1));
        break;
    }
  }

  int index_;
  LampSequence& s_;
  uint64_t now_;
  // Set by Fetch once the program is read past its end, so Run can stop the sequence with END.
  bool ranOut_ = false;
  const char* stopReason_ = nullptr;
};

}  // namespace

int LampDimmer(int, int) { return 0; }

namespace LampShow {

// Registers and existing records survive, so values set before a show are seen by its programs.
void Start(uint64_t delayMs) {
  state.sequenceCount = 0;
  state.startTick = clockNow();
  state.startDelay = delayMs;
  state.running = true;
  AlphaSetCursorMode(0);
  AlphaSetWindow(0, 15);
}

int Add(const uint16_t* program, size_t length) {
  LampSequence* s = SequenceAt(state.sequenceCount);
  if (s == nullptr) return 0;
  s->base = s->main = program;
  // A null program gets length 0, so its first step stops it.
  s->baseLength = s->mainLength = program != nullptr ? length : 0;
  ResetSequence(*s, clockNow());
  return ++state.sequenceCount;
}

int Update() {
  if (!state.running) return 0;
  const uint64_t now = clockNow();
  // Fast mode ignores the start delay, and below it every wait and timer, so each call steps every
  // running sequence.
  if (!IsFastMode() && now - state.startTick < state.startDelay) return 0;
  int visited = 0;
  for (int i = 0; i < state.sequenceCount; ++i) {
    LampSequence& s = *state.sequences[i];
    if (s.finished) continue;
    // Counted before the wait check, so sequences held by a wait or timer count too. The result
    // stays nonzero while any sequence is unfinished.
    ++visited;
    if (!IsFastMode() && (now - s.timerStart < s.timerDuration || now - s.blockTime < s.wait)) continue;
    Step(i, s, now).Run();
  }
  return visited;
}

// Only the first sequence decides, by peeking at its next word without running it.
bool IsFinished() {
  if (state.sequenceCount == 0) return true;
  const LampSequence& s = *state.sequences[0];
  if (s.stopped) return true;
  if (s.base == nullptr || s.pc >= s.baseLength) return false;
  const uint16_t word = s.base[s.pc];
  return word == LS_RESTART || (word == LS_RETURN && s.subroutine == -1);
}

void End(bool keep) {
  if (state.running) {
    // With keep, flashing lamps and the money fields are left as the show left them.
    if (!keep) StopFlashingLamps();
    state.running = false;
  }
  AlphaSetWindow(0, 15);
  AlphaSetFlashMode(0);
  if (!keep) {
    AlphaRefreshMoneyFields();
  }
  // Frees the records, so the next Add allocates fresh ones.
  state.sequences.clear();
  state.sequenceCount = 0;
  // A show that has run its course leaves its lamps as its program did.
  ForgetShowLamps();
}

void Stop(bool keep) {
  if (state.running) End(keep);
  // Clears the records even when no show is running.
  state.sequences.clear();
  state.sequenceCount = 0;
  ForgetShowLamps();
}

void StopEarly() {
  if (state.running) {
    StopFlashingLamps();
    state.running = false;
    AlphaSetWindow(0, 15);
    AlphaSetFlashMode(0);
    AlphaRefreshMoneyFields();
  }
  state.sequences.clear();
  state.sequenceCount = 0;
  // Unlike End and Stop, this restores the game's lamp settings instead of forgetting the show's
  // lamps.
  RestoreShowLamps();
}

}  // namespace LampShow

uint16_t GetLampShowRegister(int index) { return Register(index); }
void SetLampShowRegister(int index, uint16_t value) { SetRegister(index, value); }
int16_t GetLampShowLevel() { return state.levelRegister; }

void SetLampShowLamps(const LampShowLamps* sink) { lamps = sink != nullptr ? sink : &kScreenLamps; }
void SetLampShowClock(uint64_t (*now)()) { clockNow = now != nullptr ? now : MonotonicMs; }

void ResetLampShowForTest() {
  // Resets the registers and level, frees the records and leaves the show not running. The lamp
  // sink and clock live outside state, so they are kept.
  state = {};
  ForgetShowLamps();
}
