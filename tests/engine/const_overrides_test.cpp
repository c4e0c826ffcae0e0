// Constant-override files: declarations parsed against a name table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/ConstOverrides.h"
#include "engine/Log.h"
#include "platform/HostPath.h"
#include "support/TempFolder.h"

namespace {

// Targets with guard words around them, so a write past a target shows.
struct Targets {
  // guardA sits just before mode and guardB just after it, so a write that runs off either end of
  // mode changes a guard word that every case checks.
  int32_t guardA = 0x11111111;
  int32_t mode = 7;
  int32_t guardB = 0x22222222;
  int32_t list[4] = {0, 0, 0, 0};
  // guardC follows the four list cells; the test that gives six values to a four-cell list expects
  // it to stay unchanged.
  int32_t guardC = 0x33333333;
  int64_t big = 0;
  uint8_t flag = 9;
  // The single-byte flag is followed by pad, and the refused "int Game::Flag" declaration is
  // caught by checking that pad[0] is still 0.
  uint8_t pad[7] = {};
  int32_t records[6] = {1, 2, 3, 4, 5, 6};  // two rows of a 12-byte record
};

// This is one shared object whose member addresses kTable holds, so tests reset it by assigning
// Targets{} in place and the table's pointers stay valid.
Targets t;

const ConstOverride kTable[] = {
    {"Game::Mode", &t.mode, 4, 1, 1},
    {"Game::List", &t.list, 8, 2, 2},
    {"Game::Big", &t.big, 8, 1, 1},
    {"Game::Flag", &t.flag, 1, 1, 1},
    {"Game::Picks", &t.records, 12, 3, 2},
    {nullptr, nullptr, 0, 0, 0},
};

// The text's explicit length is passed along, so an embedded NUL byte, as in the bounds test,
// reaches the parser instead of ending the input.
void Parse(const std::string& text) { ParseConstOverrideText(text.data(), text.size(), kTable); }

TEST(ConstOverrides, DeclarationsSetTheNamedConstant) {
  struct Case {
    const char* text;
    int32_t mode;
  };
  Case cases[] = {
      {"int Game::Mode = 2;\n", 2},
      {"int Game::Mode=0X1F;\n", 31},
      {"int Game::Mode = 0xff;\r\n", 255},
      {"int Game::Mode = -1;\n", 7},        // no sign: skipped
      {"int Game::Mode = 12abc;\n", 7},     // not a number
      {"int Game::Mode = 0x;\n", 7},
      {"int Game::Mode = true;\n", 1},
      {"int Game::Mode = false;\n", 0},
      {"int Game::Mode = TRUE;\n", 7},      // lower case only
      {"int Game::Mode = 4294967297;\n", 1},  // %d keeps the low 32 bits
      {"int Game::Mode = 123456789012345678901234567890123;\n", 7},  // longer than a value
      {"bool X = true;\n", 7},              // not in the table
      {"int Game::Modes = 3;\n", 7},
      {"Int Game::Mode = 3;\n", 7},         // type keywords are case-sensitive
      {"int game::mode = 3;\n", 7},         // names too
      {"float Game::Mode = 3;\n", 7},
      {"int Game::Mode = 3; // comment\n", 3},
      {"// int Game::Mode = 3;\n", 7},
      {"/* int Game::Mode = 3; */\n", 7},
      {"/* note */ int Game::Mode = 4;\n", 4},
      {"/*\nint Game::Mode = 3;\n*/\nint Game::Mode = 5;\n", 5},
      {"/*\nint Game::Mode = 3;\n*/ int Game::Mode = 6;\n", 6},
      {"int Game::Mode = 8; /* text before the comment start is dropped */\n", 7},
      {"int\tGame::Mode\t=\t9;\n", 9},
      {"int Game::\nMode = 3;\n", 3},  // the name's tokens are joined, across lines too
      {"int Game::Mode\n= 10;\n", 10},
      {"int Game::Mode = 2;\nint Game::Mode = 3;\n", 3},
  };
  for (const Case& c : cases) {
    // Each case starts from fresh targets with mode at 7, so an expected 7 means the declaration
    // was ignored.
    t = Targets{};
    Parse(c.text);
    EXPECT_EQ(t.mode, c.mode) << c.text;
    EXPECT_EQ(t.guardA, 0x11111111) << c.text;
    EXPECT_EQ(t.guardB, 0x22222222) << c.text;
  }
}

TEST(ConstOverrides, ListsStopAtTheirLimit) {
  t = Targets{};
  // Six values go to a four-cell list: the first four land in order and the extra two must not
  // reach guardC.
  Parse("int Game::List[4] = { 1, 2, 3, 4, 5, 6 };\n");
  EXPECT_EQ(t.list[0], 1);
  EXPECT_EQ(t.list[3], 4);
  EXPECT_EQ(t.guardC, 0x33333333);

  t = Targets{};
  // The nested braces and the trailing comma flatten into list cells 0 to 3 in order, and the
  // declaration that follows is still read.
  Parse("int Game::List[2][2] = {\n  {10, 11},\n  {12, 13},\n};\nint Game::Mode = 3;\n");
  EXPECT_EQ(t.list[0], 10);
  EXPECT_EQ(t.list[1], 11);
  EXPECT_EQ(t.list[2], 12);
  EXPECT_EQ(t.list[3], 13);
  EXPECT_EQ(t.mode, 3);

  // A value that cannot be read still takes its cell's turn.
  t = Targets{};
  // Presetting cell 1 to 99 shows that the unreadable -6 leaves its cell untouched while 7 and 8
  // still go to cells 2 and 3.
  t.list[1] = 99;
  Parse("int Game::List = {5, -6, 7, 8};\n");
  EXPECT_EQ(t.list[0], 5);
  EXPECT_EQ(t.list[1], 99);
  EXPECT_EQ(t.list[2], 7);
  EXPECT_EQ(t.list[3], 8);
}

TEST(ConstOverrides, TypesWiderThanTheConstantAreRefused) {
  t = Targets{};
  // An INT64 value aimed at the 4-byte mode is refused, so mode keeps 7 and guardB stays as it
  // was.
  Parse("INT64 Game::Mode = 5;\n");
  EXPECT_EQ(t.mode, 7);
  EXPECT_EQ(t.guardB, 0x22222222);
  Parse("UINT64 Game::Flag = 5;\n");
  EXPECT_EQ(t.flag, 9);
  Parse("int Game::Flag = 5;\n");
  EXPECT_EQ(t.flag, 9);
  EXPECT_EQ(t.pad[0], 0);

  // Narrower and equal types are written cell by cell.
  Parse("INT64 Game::Big = 0xFFFFFFFF;\n");
  // The hex value fits in 32 bits as -1, so the 8-byte target reads -1 rather than 4294967295.
  EXPECT_EQ(t.big, -1);  // the 32-bit value, sign-extended
  Parse("bool Game::Flag = 3;\n");
  // A bool declaration given 3 stores 1, not 3.
  EXPECT_EQ(t.flag, 1);
  Parse("char Game::Flag = 0x41;\n");
  EXPECT_EQ(t.flag, 0x41);
}

TEST(ConstOverrides, RecordTypesWriteIntoAnOwnedCopy) {
  // Resetting makes this test's copy number 1 even when earlier tests created copies.
  ResetConstOverridesForTest();  // the first record is number 1 whatever ran before
  t = Targets{};
  // The two rows of three values go into a separate copy, numbered 1, that GetConstOverrideCopy
  // returns.
  Parse("PICK_RESULT_STRUCT Game::Picks[2] = {{ 9, 8, 7 }, { 6, 5, 4 }};\n");
  // The constant itself keeps its value.
  EXPECT_EQ(t.records[0], 1);
  EXPECT_EQ(t.records[5], 6);
  ASSERT_EQ(GetConstOverrideCount(), 1);
  const int32_t* copy = static_cast<const int32_t*>(GetConstOverrideCopy(1));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy[0], 9);
  EXPECT_EQ(copy[2], 7);
  EXPECT_EQ(copy[5], 4);
  // A record type bigger than the row is refused.
  Parse("PICK_RESULT_STRUCT Game::List = {1};\n");
  // The count is still 1, which shows the refused declaration made no second copy.
  EXPECT_EQ(GetConstOverrideCount(), 1);
  // Freeing drops every copy, so the count falls to 0 and looking up number 1 gives null.
  FreeConstOverrides();
  EXPECT_EQ(GetConstOverrideCount(), 0);
  EXPECT_EQ(GetConstOverrideCopy(1), nullptr);
}

TEST(ConstOverrides, LongAndOddInputStaysInBounds) {
  t = Targets{};
  std::string longName = "int " + std::string(1000, 'N') + " = 3;\n";
  std::string longLine = "int Game::Mode = " + std::string(600, '1') + ";\n";
  // The inputs are a 1000-character name, a 600-digit value, 5000 braces with no line break, a NUL
  // inside a line, stray closing braces and a comment that is never closed.
  std::string noBreaks(5000, '{');
  Parse(longName);
  Parse(longLine);
  Parse(noBreaks);
  Parse(std::string("int Game::Mode = 4\0;\n", 21));
  Parse("int Game::List = }}}} 1 2 3;\n");
  Parse("/* never closed\nint Game::Mode = 3;\n");
  // Only the guard words are checked, because the test is about writes staying inside their
  // targets, not about which values are taken.
  EXPECT_EQ(t.guardA, 0x11111111);
  EXPECT_EQ(t.guardB, 0x22222222);
  EXPECT_EQ(t.guardC, 0x33333333);
}

TEST(ConstOverrides, ReadsEveryHeaderInTheSystemFolder) {
  TempFolder folder;
  uint8_t savedFlags = TraceFlags;
  TraceFlags = 0x01;
  t = Targets{};
  LoadConstOverrides(kTable);  // no folder: nothing changes
  EXPECT_EQ(t.mode, 7);

  platform::MakeFolder(folder.File("System"));
  // The folder named like a header must be skipped, and the trace must not mention it.
  platform::MakeFolder(folder.File("System/dir.h"));
  WriteFileBytes(folder.File("System/mode.h"), "int Game::Mode = 2;\n");
  // The upper-case ".H" file is still read, so flag becomes 0.
  WriteFileBytes(folder.File("System/flag.H"), "bool Game::Flag = false;\n");
  // The ".txt" file is not read, so list[0] stays 0.
  WriteFileBytes(folder.File("System/list.txt"), "int Game::List = {4, 4, 4, 4};\n");
  LoadConstOverrides(kTable);
  TraceFlags = savedFlags;
  EXPECT_EQ(t.mode, 2);
  EXPECT_EQ(t.flag, 0);
  EXPECT_EQ(t.list[0], 0);
  std::string trace = ReadFileBytes(folder.File("Trace.txt"));
  EXPECT_NE(trace.find("Processing \"mode.h\"\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("Valid Name <Game::Mode>\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("\nOverloaded Const data\n"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("dir.h"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("list.txt"), std::string::npos) << trace;
}

}  // namespace
