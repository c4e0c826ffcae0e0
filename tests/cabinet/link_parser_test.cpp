// The shell link's framing and reply parser, fed bytes directly (no socket).
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "cabinet/ShellLink.h"
#include "cabinet/ShellSettings.h"
#include "tests/cabinet/CabinetTestSupport.h"

using cabtest::Frame;

namespace {

// Counts calls of the terminate callback; the fixture sets it back to zero for each test.
std::atomic<int> g_terminateCalls{0};
void CountTerminate() { g_terminateCalls.fetch_add(1); }

struct Parser : ::testing::Test {
  // The link has no socket and is fed bytes directly through Receive. The fixture resets the
  // global button map and category because parsing platformId and category changes them for the
  // whole process.
  Parser() : link(0, 24, 32, nullptr, 0) {
    RestoreDefaultButtonMap();
    SetCategoryIndex(0);
    g_terminateCalls = 0;
    link.SetTerminateCallback(CountTerminate);
  }
  // Leaves the default button map behind for whichever test runs next.
  ~Parser() override { RestoreDefaultButtonMap(); }
  // Returns the number of whole messages parsed from these bytes; dropped or unfinished ones are
  // not counted.
  int Feed(const std::string& bytes) { return link.Receive(bytes.data(), static_cast<int>(bytes.size())); }
  ShellLink link;
};

// ---------------------------------------------------------------- keys

struct KeyCase {
  // The reply text without framing; Frame adds the two framing bytes around it.
  const char* reply;
  std::function<void(ShellLink&)> check;
};

// "rtp" is held between 72 and 90, so 95 gives 90 and 60 gives 72. varsRoot gets a trailing
// backslash only when it lacks one. Category names map to indices: C and empty give 0, B4 and B
// give 1, b3 and B3 give 2.
TEST_F(Parser, EveryReplyKeySetsItsValue) {
  const std::vector<KeyCase> cases = {
      {"0/x?transferable=120", [](ShellLink& l) { EXPECT_EQ(l.Transferable(), 120); }},
      {"0/x?collectable=340", [](ShellLink& l) { EXPECT_EQ(l.Collectable(), 340); }},
      {"0/x?paying=1", [](ShellLink& l) { EXPECT_EQ(l.Paying(), 1); }},
      {"0/x?spendable=450", [](ShellLink& l) { EXPECT_EQ(l.Spendable(), 450); }},
      {"0/x?credit=77", [](ShellLink& l) { EXPECT_EQ(l.ShellCredit(), 77); }},
      {"0/x?bank=1200", [](ShellLink& l) { EXPECT_EQ(l.Bank(), 1200); }},
      {"0/x?mode=attract", [](ShellLink& l) { EXPECT_EQ(l.Mode(), "attract"); }},
      {"0/x?pId=17", [](ShellLink& l) { EXPECT_EQ(l.PlayId(), 17); }},
      {"0/x?varsRoot=D:\\vars", [](ShellLink& l) { EXPECT_EQ(l.VarsRoot(), "D:\\vars\\"); }},
      {"0/x?varsRoot=D:\\vars\\", [](ShellLink& l) { EXPECT_EQ(l.VarsRoot(), "D:\\vars\\"); }},
      {"0/x?cursor=1", [](ShellLink& l) { EXPECT_TRUE(l.CursorShown()); }},
      {"0/x?cursor=0", [](ShellLink& l) { EXPECT_FALSE(l.CursorShown()); }},
      {"0/x?gsounds=35", [](ShellLink& l) { EXPECT_EQ(l.GameSoundLevel(), 35); }},
      {"0/x?crect=1,2,300,400",
       [](ShellLink& l) {
         // "crect" splits on commas into four slots in order; the first and last are checked.
         EXPECT_EQ(l.WindowRect(0), 1);
         EXPECT_EQ(l.WindowRect(3), 400);
       }},
      {"0/x?sap=5:6|7:8",
       [](ShellLink& l) {
         // "sap" takes pairs joined by ':' and separated by '|', filling four slots in reading
         // order.
         EXPECT_EQ(l.Sap(0), 5);
         EXPECT_EQ(l.Sap(1), 6);
         EXPECT_EQ(l.Sap(2), 7);
         EXPECT_EQ(l.Sap(3), 8);
       }},
      {"0/x?border=2", [](ShellLink& l) { EXPECT_TRUE(l.Border()); }},
      {"0/x?border=0", [](ShellLink& l) { EXPECT_FALSE(l.Border()); }},
      {"0/x?action=reboot&reason=door open",
       [](ShellLink& l) {
         // A value runs to the next '&', so the space in "door open" stays part of the reason.
         EXPECT_EQ(l.Action(), "reboot");
         EXPECT_EQ(l.Reason(), "door open");
       }},
      {"0/x?rtp=85", [](ShellLink& l) { EXPECT_EQ(l.Rtp(), 85); }},
      {"0/x?rtp=95", [](ShellLink& l) { EXPECT_EQ(l.Rtp(), 90); }},
      {"0/x?rtp=60", [](ShellLink& l) { EXPECT_EQ(l.Rtp(), 72); }},
      {"0/x?mId=40", [](ShellLink& l) { EXPECT_EQ(l.NextMessageId(), 40); }},
      {"0/x?cat=2", [](ShellLink&) { EXPECT_EQ(GetCategoryIndex(), 2); }},
      {"0/x?category=b3", [](ShellLink&) { EXPECT_EQ(GetCategoryIndex(), 2); }},
      {"0/x?category=B4", [](ShellLink&) { EXPECT_EQ(GetCategoryIndex(), 1); }},
      {"0/x?category=B", [](ShellLink&) { EXPECT_EQ(GetCategoryIndex(), 1); }},
      {"0/x?category=C", [](ShellLink&) { EXPECT_EQ(GetCategoryIndex(), 0); }},
      {"0/x?category=", [](ShellLink&) { EXPECT_EQ(GetCategoryIndex(), 0); }},
      // Keys the game does not use are stepped over; the next pair still counts.
      {"0/x?show=1&currency=GBP&split=1&pot=2&asounds=3&username=a&userpwd=b&rtm=1&i=4&bank=9",
       [](ShellLink& l) { EXPECT_EQ(l.Bank(), 9); }},
      {"0/x?nosuchkey=1&&bank=8&", [](ShellLink& l) { EXPECT_EQ(l.Bank(), 8); }},
      // "cat=" must not take "category=" for itself, nor the reverse.
      {"0/x?category=B3&cat=0", [](ShellLink&) { EXPECT_EQ(GetCategoryIndex(), 0); }},
      // A value that is not a number leaves the old value.
      {"0/x?bank=12&bank=abc", [](ShellLink& l) { EXPECT_EQ(l.Bank(), 12); }},
      // Values beyond an int are held at its limit, never wrapped.
      {"0/x?bank=99999999999999", [](ShellLink& l) { EXPECT_EQ(l.Bank(), INT_MAX); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    // Each case starts from a new link. The category index is global and lives outside the link,
    // so it is reset separately.
    ShellLink fresh(0, 24, 32, nullptr, 0);
    SetCategoryIndex(0);
    // Every reply here must count as exactly one parsed message. The two Frame calls build equal
    // strings, so data and size agree.
    ASSERT_EQ(fresh.Receive(Frame(c.reply).data(), static_cast<int>(Frame(c.reply).size())), 1);
    c.check(fresh);
  }
}

// The game registers its handler of "rtp=": it gets each clamped value, in
// order; without one the link only keeps the value.
std::vector<int> rtpSeen;
void RecordRtp(int percent) { rtpSeen.push_back(percent); }

TEST_F(Parser, RtpReachesTheRegisteredHandlerClamped) {
  rtpSeen.clear();
  SetRtpHandler(RecordRtp);
  // The non-number "abc" never reaches the handler, so it sees three values, each already held in
  // range.
  Feed(Frame("0/x?rtp=85&rtp=95&rtp=60&rtp=abc"));
  SetRtpHandler(nullptr);
  // With the handler removed, the link still keeps the value.
  Feed(Frame("0/x?rtp=80"));
  EXPECT_EQ(rtpSeen, (std::vector<int>{85, 90, 72}));
  EXPECT_EQ(link.Rtp(), 80);
}

TEST_F(Parser, MirrorsFollowSpendableAndBank) {
  // -5 is a sentinel: any other value after setting a mirror shows it was written.
  std::atomic<int> credit{-5};
  std::atomic<int> bank{-5};
  Feed(Frame("0/x?spendable=30&bank=70"));
  link.SetSpendableMirror(&credit);
  link.SetBankMirror(&bank);
  EXPECT_EQ(credit, 30);  // copied in at once
  EXPECT_EQ(bank, 70);
  // The reply id before the slash, 5, is recorded along with the values.
  Feed(Frame("5/newp?spendable=450&bank=1200&"));
  EXPECT_EQ(credit, 450);
  EXPECT_EQ(bank, 1200);
  EXPECT_EQ(link.LastReplyId(), 5);
  // A win adds to what the bank mirror shows, capped by nothing by default.
  EXPECT_EQ(link.AddWin(300), 1500);
  EXPECT_EQ(bank, 1500);
  // No win was paid out by this AddWin call.
  EXPECT_EQ(link.LastWinPaid(), 0);
  EXPECT_EQ(link.Bank(), 1500);
}

TEST_F(Parser, AddWinNearIntLimitDoesNotWrap) {
  Feed(Frame("0/x?bank=2147483000"));
  // 2147483000 + 2147483000 would overflow an int; the sum is held at INT_MAX.
  EXPECT_EQ(link.AddWin(2147483000), INT_MAX);
  EXPECT_EQ(link.Bank(), INT_MAX);
}

// Overlong values are cut to fixed sizes: platformId and mode to 127 characters, varsRoot to 258
// plus the appended backslash, and action to 255.
TEST_F(Parser, TextValuesAreCutToTheirFields) {
  const std::string platform(300, 'P');
  const std::string vars(600, 'V');
  const std::string action(900, 'A');
  Feed(Frame("0/x?platformId=" + platform + "&mode=" + std::string(200, 'M')));
  Feed(Frame("0/x?varsRoot=" + vars));
  Feed(Frame("0/x?action=" + action + "&bank=3"));
  EXPECT_EQ(link.PlatformId(), std::string(127, 'P'));
  EXPECT_EQ(link.Mode(), std::string(127, 'M'));
  EXPECT_EQ(link.VarsRoot(), std::string(258, 'V') + "\\");
  EXPECT_EQ(link.Action(), std::string(255, 'A'));
  EXPECT_EQ(link.Bank(), 3);  // the pair after the long one still counts
}

// ---------------------------------------------------------------- commands

TEST_F(Parser, TermShutsTheGameDownAndFailIsOnlyHeld) {
  // "fail" only sets a flag, and its pairs are still applied; it never calls the terminate
  // callback.
  Feed(Frame("0/fail?bank=4"));
  EXPECT_TRUE(link.Failed());
  EXPECT_EQ(link.Bank(), 4);  // pairs are read whatever the command
  EXPECT_EQ(g_terminateCalls, 0);
  // A bare command with no id and no pairs is still a message; "term" marks the link and calls the
  // callback once.
  Feed(Frame("term"));
  EXPECT_TRUE(link.Terminated());
  EXPECT_EQ(g_terminateCalls, 1);
}

TEST_F(Parser, ReplyIdIsReadBeforeTheSlash) {
  struct IdCase {
    const char* reply;
    int id;
  };
  // Leading spaces before the id are skipped. A reply with no slash, or with nothing before it,
  // records -1.
  const IdCase cases[] = {
      {"7/ini?bank=1", 7}, {"  12/newp", 12}, {"newp?bank=1", -1}, {"/newp?bank=1", -1}, {"0/wallet", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    Feed(Frame(c.reply));
    EXPECT_EQ(link.LastReplyId(), c.id);
  }
}

// Exactly 256 pairs parse and record id 9. With a 257th pair, bank=5, the parse stops: the id
// stays 9 and the bank is not applied.
TEST_F(Parser, MoreThan256PairsStopTheParseWithoutRecordingTheId) {
  std::string pairs;
  for (int i = 0; i < 256; ++i) pairs += "i=&";
  Feed(Frame("9/x?" + pairs));
  EXPECT_EQ(link.LastReplyId(), 9);
  Feed(Frame("11/x?" + pairs + "bank=5"));
  EXPECT_EQ(link.LastReplyId(), 9);
  EXPECT_EQ(link.Bank(), 0);
}

// ---------------------------------------------------------------- version

struct VersionCase {
  const char* reply;
  bool bad;
  const char* code;
  int version;
};

// A good version is "RKT", then '.' or a space, then a number of at least 5. Without a separator
// ("RKT5") the version reads 0. The code is case-sensitive and ends at '&'. A reply with no "ver"
// gives an empty code and 0.
TEST_F(Parser, VersionCheckNeedsRktAndFiveOrMore) {
  cabtest::TempFolder folder;
  const VersionCase cases[] = {
      {"1/ini?ver=RKT.5", false, "RKT", 5},
      {"1/ini?ver=RKT 12&bank=0", false, "RKT", 12},
      {"1/ini?ver=RKT.10", false, "RKT", 10},
      {"1/ini?ver=RKT5", true, "RKT", 0},
      {"1/ini?ver=RKT.4", true, "RKT", 4},
      {"1/ini?ver=XYZ.9", true, "XYZ", 9},
      {"1/ini?ver=rkt.5", true, "rkt", 5},
      {"1/ini?ver=RK&bank=5", true, "RK", 0},
      {"1/ini?bank=5", true, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    ShellLink fresh(0, 24, 32, nullptr, 0);
    fresh.Receive(Frame(c.reply).data(), static_cast<int>(Frame(c.reply).size()));
    // CheckVersion returns true when the check fails, matching the case's `bad` field.
    EXPECT_EQ(fresh.CheckVersion("RKT", 5), c.bad);
    EXPECT_EQ(fresh.ShellCode(), c.code);
    EXPECT_EQ(fresh.ShellVersion(), c.version);
  }
  // Each CheckVersion call writes the wanted code and version and then the shell's to the trace
  // file in the temporary folder; the first and fifth cases are looked for.
  const std::string log = folder.Read("System/TraceOutput.txt");
  EXPECT_NE(log.find("Version Check - [RKT][5]\nShell Ini - [RKT][5]\n"), std::string::npos);
  EXPECT_NE(log.find("Shell Ini - [RKT][4]\n"), std::string::npos);
}

// ---------------------------------------------------------------- inputs

TEST_F(Parser, ClosedMaskSetsInputLevels) {
  Feed(Frame("0/ips?closed=557056"));  // bits 19 and 15
  EXPECT_TRUE(link.Input(19, -1));      // START on the default map
  EXPECT_TRUE(link.Input(15, -1));      // COLLECT
  EXPECT_FALSE(link.Input(13, -1));
  // Inputs outside 0–23 read false whatever the second argument.
  EXPECT_FALSE(link.Input(24, -1));
  EXPECT_FALSE(link.Input(-1, -1));
  EXPECT_FALSE(link.Input(1000, 1));
  Feed(Frame("0/ips?closed=0"));
  EXPECT_FALSE(link.Input(19, -1));
  // A latch reads once, then the level again.
  link.Input(3, 1);
  EXPECT_TRUE(link.Input(3, -1));
  EXPECT_FALSE(link.Input(3, -1));
}

// Inputs are read once a frame; a press that closes and opens between two
// reads still counts, once, and a held button reads as held, not as twice.
// A held button let go and pressed again between two reads reads open once
// and then closed: the new press is not taken for the old one still held.
TEST_F(Parser, APressBetweenTwoReadsCountsOnce) {
  struct Case {
    const char* what;
    std::vector<const char*> pushes;  // "closed=" values before each read, "" none
    std::vector<bool> reads;
  };
  const std::vector<Case> cases = {
      {"close and open before the read", {"524288|0", "", ""}, {true, false, false}},
      {"held over three reads", {"524288", "", "0"}, {true, true, false}},
      {"two presses between reads", {"524288|0|524288|0", ""}, {true, false}},
      {"other bits change while held", {"524288", "524289", "524288|0"}, {true, true, false}},
      {"open all along", {"0", "0"}, {false, false}},
      {"held, let go and pressed again between reads", {"524288", "0|524288", "", ""}, {true, false, true, true}},
      {"held, pressed again and let go between reads", {"524288", "0|524288|0", "", ""},
       {true, false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Opens every input and reads START once, so nothing pending from the previous case carries
    // over.
    Feed(Frame("0/ips?closed=0"));
    link.Input(19, -1);
    for (size_t i = 0; i < c.reads.size(); ++i) {
      std::string pushes = i < c.pushes.size() ? c.pushes[i] : "";
      // Values separated by '|' are fed as separate frames, so several changes land between two
      // reads. An empty entry feeds nothing, and the loop stops after the last piece.
      for (size_t at = 0; !pushes.empty();) {
        const size_t bar = pushes.find('|', at);
        Feed(Frame("0/ips?closed=" + pushes.substr(at, bar - at)));
        if (bar == std::string::npos) break;
        at = bar + 1;
      }
      // 524288 is 1 << 19, START's input on the default map; 524289 also sets bit 0.
      EXPECT_EQ(link.Input(19, -1), c.reads[i]) << "read " << i;
    }
  }
}

struct MapCase {
  const char* pair;
  int numbers[5][2];  // START, STAKE, EXIT, COLLECT, TRANSFER: input, output
};

TEST_F(Parser, PlatformIdSelectsItsButtonMap) {
  // An unknown name, a longer name that begins with a known one ("I2AB"), or an empty name all
  // leave the default map.
  const MapCase cases[] = {
      {"platformId=I2A", {{14, 14}, {11, 4}, {9, 9}, {8, 8}, {12, 12}}},
      {"platformId=VVA", {{15, 15}, {11, 4}, {9, 9}, {8, 8}, {13, 13}}},
      {"platformId=KDA", {{19, 6}, {15, 2}, {64, 64}, {13, 0}, {14, 1}}},
      {"platformId=RudevOD", {{7, 7}, {5, 5}, {0, 0}, {1, 1}, {2, 2}}},
      {"platformId=KDA&bank=1", {{19, 6}, {15, 2}, {64, 64}, {13, 0}, {14, 1}}},
      {"platformId=XYZ", {{19, 6}, {11, 4}, {13, 0}, {15, 2}, {18, 5}}},
      {"platformId=I2AB", {{19, 6}, {11, 4}, {13, 0}, {15, 2}, {18, 5}}},
      {"platformId=", {{19, 6}, {11, 4}, {13, 0}, {15, 2}, {18, 5}}},
  };
  // The button column of the first five rows is the same on every platform; only the inputs and
  // outputs change.
  const int buttons[5] = {9, 3, 0, 2, 8};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pair);
    RestoreDefaultButtonMap();
    Feed(Frame(std::string("0/ini?") + c.pair));
    for (int row = 0; row < 5; ++row) {
      EXPECT_EQ(CabinetButtonMap[row].button, buttons[row]);
      EXPECT_EQ(CabinetButtonMap[row].input, c.numbers[row][0]) << "row " << row;
      EXPECT_EQ(CabinetButtonMap[row].output, c.numbers[row][1]) << "row " << row;
    }
    // Row 5 holds -1 as its button, after the five bound buttons.
    EXPECT_EQ(CabinetButtonMap[5].button, -1);
  }
}

// ---------------------------------------------------------------- framing

TEST_F(Parser, SplitAndMergedPiecesGiveTheSameResult) {
  const std::string stream = Frame("1/ini?bank=100&spendable=20") + Frame("0/wallet?spendable=50&") +
                             Frame("3/newp?pId=4");
  // Chunk sizes split frames at every kind of boundary, down to one byte, and the last size feeds
  // the whole stream at once.
  for (size_t chunk : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(13), stream.size()}) {
    SCOPED_TRACE(chunk);
    ShellLink fresh(0, 24, 32, nullptr, 0);
    int parsed = 0;
    for (size_t at = 0; at < stream.size(); at += chunk) {
      const std::string piece = stream.substr(at, chunk);
      parsed += fresh.Receive(piece.data(), static_cast<int>(piece.size()));
    }
    // The parsed counts from all pieces add up to three, however the stream was cut.
    EXPECT_EQ(parsed, 3);
    EXPECT_EQ(fresh.Bank(), 100);
    EXPECT_EQ(fresh.Spendable(), 50);  // in order: the later message wins
    EXPECT_EQ(fresh.PlayId(), 4);
    EXPECT_EQ(fresh.LastReplyId(), 3);
  }
}

TEST_F(Parser, StrayBytesCostNothingElse) {
  struct StrayCase {
    std::string bytes;
    int parsed;
  };
  // The cases are: junk before a frame, bytes between an end marker and the next start, an
  // unfinished frame cut off by a new start byte, and NUL bytes around a frame.
  const StrayCase cases[] = {
      {"junk" + Frame("0/x?bank=11"), 1},
      {Frame("0/x?bank=5") + "\x03\x01zz\n" + Frame("0/x?bank=11"), 2},
      // An unfinished frame is dropped when the next one starts.
      {std::string("\x02") + "0/x?bank=99&spendable=1" + Frame("0/x?bank=11"), 1},
      {std::string("\0\0\0", 3) + Frame("0/x?bank=11") + std::string("\0", 1), 1},
  };
  for (const auto& c : cases) {
    ShellLink fresh(0, 24, 32, nullptr, 0);
    EXPECT_EQ(fresh.Receive(c.bytes.data(), static_cast<int>(c.bytes.size())), c.parsed);
    EXPECT_EQ(fresh.Bank(), 11);
    // A spendable of 0 shows that the unfinished frame's "spendable=1" was never applied.
    EXPECT_EQ(fresh.Spendable(), 0);
  }
}

TEST_F(Parser, OversizeMessagesAreDroppedAndTheLinkRecovers) {
  // 2048 bytes without 0x03, then a good frame.
  std::string flood = "\x02" "0/x?bank=1&" + std::string(2048, 'z');
  // With no end byte within the limit, nothing is parsed; the good frame after it is still taken.
  EXPECT_EQ(Feed(flood), 0);
  EXPECT_EQ(Feed(Frame("0/x?bank=11")), 1);
  EXPECT_EQ(link.Bank(), 11);

  // A long frame that does end: dropped whole, nothing of it applied.
  std::string big = Frame("0/x?bank=2&i=" + std::string(1500, 'q'));
  // Only the frame that follows counts: its spendable is applied, while the oversized frame's
  // bank=2 is not.
  EXPECT_EQ(Feed(big + Frame("0/x?spendable=7")), 1);
  EXPECT_EQ(link.Bank(), 11);
  EXPECT_EQ(link.Spendable(), 7);

  // 1024 bytes including 0x03 is the longest message taken.
  std::string head = "0/x?spendable=8&i=";
  // The payload is 1022 bytes plus two framing bytes, making 1024: the largest size accepted.
  std::string fits = Frame(head + std::string(1024 - 2 - head.size(), 'w'));
  ASSERT_EQ(fits.size(), 1024u);
  EXPECT_EQ(Feed(fits), 1);
  EXPECT_EQ(link.Spendable(), 8);
  // One byte longer, 1025 in all, and the frame is dropped without changing the spendable.
  std::string over = Frame("0/x?spendable=9&i=" + std::string(1024 - 1 - head.size(), 'w'));
  EXPECT_EQ(Feed(over), 0);
  EXPECT_EQ(link.Spendable(), 8);
}

TEST(LinkScanners, CopyIsBoundedByItsField) {
  char small[4];
  // Only three characters fit alongside the terminator, yet the call returns 8 for this input.
  EXPECT_EQ(CopyCharactersUntil(small, sizeof small, "abcdefg&h\x03", '&'), 8);
  EXPECT_STREQ(small, "abc");
  // Counted from the start byte through the end byte: four bytes.
  EXPECT_EQ(MessageLength("\x02" "ab\x03" "cd"), 4);
  const std::string none(3000, 'x');
  // With no end byte, the length is capped at 1024.
  EXPECT_EQ(MessageLength(none.c_str()), 1024);
  // The search stops at the end byte, so the 'c' after it is not found.
  EXPECT_EQ(FindCharacters("ab\x03" "cd", "c"), nullptr);
}

}  // namespace
