/*
 * Tests the log file, trace output and random number sources, which all keep global or static
 * state. LogFile writes under the temporary folder, truncating on its first write of a run and
 * appending after, and a null path turns the file off but keeps echo. Trace output depends on
 * TraceFlags, which SetTraceFlagsFromEnvironment may set from KH_TRACE. Random draws either from a
 * Mersenne Twister whose seed is set through the static MTRand_int32::Seed or from the 15-bit
 * runtime generator, and can record and replay draws. Each test puts back what it changes
 * (TraceFlags, KH_TRACE, the runtime mode, the record and replay switches) so later tests start
 * from the defaults.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "platform/CrtRand.h"
#include "support/TempFolder.h"

namespace {

TEST(LogFile, FirstWriteOfARunTruncatesThenAppends) {
  TempFolder tmp;
  LogFile log("logs\\old.txt", false);  // folders are created by the constructor
  // The stale text is written after the constructor but before the first write, so the truncating
  // first write must drop it.
  WriteFileBytes(tmp.File("logs/old.txt"), "left by an earlier run\n");
  log.Printf("MAIN GAME - %s\n", "ONE");
  log.Write("TWO %d\n", 2);
  EXPECT_EQ(ReadFileBytes(tmp.File("logs/old.txt")), "MAIN GAME - ONE\nTWO 2\n");
  log.Delete();
  EXPECT_FALSE(FileExists(tmp.File("logs/old.txt")));
}

TEST(LogFile, NullPathWritesNoFileAndEchoes) {
  LogFile log(nullptr, false);
  EXPECT_FALSE(log.enabled);
  EXPECT_TRUE(log.echo);
  log.Printf("nothing %d\n", 1);  // must not crash
}

TEST(LogFile, WritesFromSeveralThreadsStayWholeLines) {
  TempFolder tmp;
  LogFile log("t.txt", false);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&log, t] {
      for (int i = 0; i < 50; ++i) log.Printf("THREAD %d LINE %d\n", t, i);
    });
  for (auto& th : threads) th.join();
  std::string all = ReadFileBytes(tmp.File("t.txt"));
  // Only whole lines match; a line split by another thread's write would not count, and 4 threads
  // of 50 lines must give 200.
  std::regex line("THREAD [0-3] LINE [0-9]+\n");
  size_t lines = 0;
  for (std::sregex_iterator it(all.begin(), all.end(), line), end; it != end; ++it) ++lines;
  EXPECT_EQ(lines, 200u);
}

TEST(Trace, OffByDefaultAndStampedWhenAsked) {
  TempFolder tmp;
  EXPECT_EQ(TraceFlags, 0);
  TracePrintf("->FindScreen( %d, %d )\n", 0, 0);
  EXPECT_FALSE(FileExists(tmp.File("Trace.txt")));
  TraceFlags = 0x11 | 0x08;
  TracePrintf("first %d\n", 1);
  TracePrintf("no line end");
  TraceFlags = 0;
  std::string text = ReadFileBytes(tmp.File("Trace.txt"));
  // The stamp comes before the first line only; the unterminated text follows with no stamp and no
  // newline.
  std::regex stamped(R"(^\d{1,2}/\d{1,2}/\d{4} \d{1,2}:\d\d\.\d\d\.\d{3} : first 1\nno line end$)");
  EXPECT_TRUE(std::regex_match(text, stamped)) << text;
}

// KH_TRACE sets the flags; unset, empty or bad values leave them.
TEST(Trace, FlagsFromTheEnvironment) {
  struct Case {
    const char* text;  // null: unset
    int flags;
  };
  // Values above 255, negative values and trailing junk leave the preset 0x40, hex with 0x is
  // read, and a leading space is skipped.
  const Case cases[] = {{nullptr, 0x40}, {"", 0x40},    {"2", 2},       {"0x15", 0x15}, {"255", 255},
                        {"0", 0},        {"256", 0x40}, {"-1", 0x40},   {"two", 0x40},  {"2x", 0x40},
                        {" 2", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(unset)");
    if (c.text)
      setenv("KH_TRACE", c.text, 1);
    else
      unsetenv("KH_TRACE");
    // The preset is not 0, so a value that is left alone can be told apart from a parsed "0".
    TraceFlags = 0x40;
    SetTraceFlagsFromEnvironment();
    EXPECT_EQ(TraceFlags, c.flags);
  }
  unsetenv("KH_TRACE");
  TraceFlags = 0;
}

TEST(CrtRand, FifteenBitSequenceFromSeedOne) {
  platform::CrtSrand(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int e : expected) EXPECT_EQ(platform::CrtRand(), e);
}

TEST(MersenneTwister, ReferenceOutputsOfThePublishedGenerator) {
  // init_by_array({0x123, 0x234, 0x345, 0x456}) reference outputs.
  const uint32_t key[4] = {0x123, 0x234, 0x345, 0x456};
  // The seed is static, so a generator made afterwards, and the reseed below, act on the same
  // stream.
  MTRand_int32::Seed(key, 4);
  MTRand_int32 g;
  const uint32_t expected[] = {1067595299u, 955945823u, 477289528u, 4107218783u, 4228976476u};
  for (uint32_t e : expected) EXPECT_EQ(g(), e);
  // Output 10000 of the default seed 5489 is 4123659995.
  MTRand_int32::Seed(5489u);
  uint32_t v = 0;
  for (int i = 0; i < 10000; ++i) v = g();
  EXPECT_EQ(v, 4123659995u);
}

TEST(MersenneTwister, Res53RealFromTwoOutputs) {
  const uint32_t key[4] = {0x123, 0x234, 0x345, 0x456};
  MTRand_int32::Seed(key, 4);
  MTRand53 r;
  // The first output's top 27 bits times 2^26 plus the second's top 26 bits, over 2^53, give a
  // double in [0, 1).
  double expected = ((1067595299u >> 5) * 67108864.0 + (955945823u >> 6)) / 9007199254740992.0;
  EXPECT_DOUBLE_EQ(r.Next(), expected);
}

TEST(Random, RangesAndEdges) {
  Random& r = EngineRandom();
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(r.RandomInt(1), 0);
    EXPECT_EQ(r.RandomInt(0), 0);
    EXPECT_EQ(r.RandomRange(3, 3), 3);
    int v = r.RandomRange(2, 7);
    EXPECT_GE(v, 2);
    EXPECT_LE(v, 7);
    double d = r.RandomReal(5.0);
    EXPECT_GE(d, 0.0);
    EXPECT_LT(d, 5.0);
  }
}

TEST(Random, NegativeRangeTruncatesTowardZero) {
  // A unit value that gives -0.5 becomes 0, so 0 comes up more often than -5.
  Random& r = EngineRandom();
  int zeros = 0, lows = 0;
  for (int i = 0; i < 22000; ++i) {
    int v = r.RandomRange(-5, 5);
    ASSERT_GE(v, -4);  // -5 needs a unit value of exactly 0 after truncation toward zero
    ASSERT_LE(v, 5);
    zeros += v == 0;
    lows += v == -4;
  }
  // Truncation sends values from -0.99 to 0.99 to 0, a span twice that of any other value, so
  // zeros should clearly outnumber -4s.
  EXPECT_GT(zeros, lows * 3 / 2);
}

TEST(Random, RuntimeLibraryModeUsesFifteenBits) {
  Random& r = GameRandom();
  r.SetUseCrtRand(true);
  platform::CrtSrand(1);
  // rand() 41 and 18467 scaled to 100: 41*100/32768 = 0, 18467*100/32768 = 56.
  EXPECT_EQ(r.RandomInt(100), 0);
  EXPECT_EQ(r.RandomInt(100), 56);
  // 6334 * 10 / 32768 is 1, so the range gives 11.
  EXPECT_EQ(r.RandomRange(10, 19), 10 + 6334 * 10 / 32768);
  r.SetUseCrtRand(false);
}

TEST(Random, RecordThenReplayGivesTheSameDraws) {
  Random& r = EngineRandom();
  r.record = true;
  std::vector<int> drawn;
  for (int i = 0; i < 6; ++i) drawn.push_back(r.RandomInt(1000));  // the history grows by 2
  r.record = false;
  // Rewinding to the start makes replay return the recorded draws in order.
  r.historyPosition = 0;
  r.replay = true;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r.RandomInt(1000), drawn[static_cast<size_t>(i)]);
  EXPECT_FALSE(r.replay);  // the history ran out: both switches go off
}

}  // namespace
