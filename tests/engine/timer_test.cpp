/*
 * These tests check a countdown timer, a state variable and global fast-mode and autoplay
 * counters. The timer finishes when elapsed reaches its duration, and it stops advancing while
 * paused. A restart carries over at most one period of overshoot. In fast mode, only timers marked
 * skippable finish at once. The state variable reports its entry once after each real change, and
 * Call and Return keep a pushed state. Fast-mode state is global, so the tests that use it reset
 * it before and after.
 */
#include <gtest/gtest.h>

#include "engine/FastMode.h"
#include "engine/GameTimer.h"

namespace {

TEST(GameTimer, ZeroDurationIsDoneAtOnceButProgressIsZero) {
  GameTimer t;
  t.Start(0.0f);
  EXPECT_TRUE(t.IsDone());
  EXPECT_FALSE(t.Tick(0.01f));
  EXPECT_EQ(t.Progress(), 0.0f);
}

TEST(GameTimer, FinishedTimerKeepsCountingAndReportsNothingLeft) {
  GameTimer t(0.1f);
  EXPECT_TRUE(t.Tick(0.05f));
  EXPECT_FALSE(t.Tick(0.05f));  // elapsed == duration counts as finished
  EXPECT_FALSE(t.Tick(0.05f));
  EXPECT_NEAR(t.elapsed, 0.15f, 1e-6);
  EXPECT_EQ(t.TickRemaining(0.01f), 0.0f);
  EXPECT_FLOAT_EQ(t.Progress(), 1.0f);
}

// With a period of 0.045: elapsed 0.05 restarts at 0.005, elapsed 0.03 (not yet done) restarts at
// 0, and elapsed 0.1 restarts at 0.055.
TEST(GameTimer, RestartCarriesAtMostOnePeriod) {
  struct Case {
    float elapsed, expected;
  } cases[] = {{0.05f, 0.005f}, {0.03f, 0.0f}, {0.1f, 0.055f}};
  for (const Case& c : cases) {
    GameTimer t(0.045f);
    t.elapsed = c.elapsed;
    t.paused = true;
    t.Restart();
    EXPECT_NEAR(t.elapsed, c.expected, 1e-6) << c.elapsed;
    EXPECT_FALSE(t.paused);
  }
  GameTimer t(0.045f);
  t.elapsed = 0.1f;
  t.Restart();
  EXPECT_TRUE(t.IsDone());  // more than one period behind: done again at once
}

TEST(GameTimer, PausedTimerNeitherAdvancesNorFinishes) {
  GameTimer t(1.0f);
  t.paused = true;
  // While paused, Tick reports the timer as still running and TickRemaining returns the full time
  // left.
  EXPECT_TRUE(t.Tick(5.0f));
  EXPECT_EQ(t.TickRemaining(5.0f), 1.0f);
  EXPECT_EQ(t.elapsed, 0.0f);
  t.Reset();
  EXPECT_FALSE(t.paused);
}

TEST(GameTimer, FastModeCutsOnlySkippableTimers) {
  ResetFastModeState();
  StartFastMode(3);
  GameTimer unskippable(10.0f), skippable(10.0f);
  // Timers start unskippable, so only this one is cut short in fast mode.
  skippable.SetUnskippable(false);
  EXPECT_TRUE(unskippable.Tick(0.1f));
  EXPECT_FALSE(unskippable.IsDone());
  EXPECT_FALSE(skippable.Tick(0.1f));
  EXPECT_TRUE(skippable.IsDone());
  EXPECT_EQ(skippable.Progress(), 1.0f);
  ResetFastModeState();
}

TEST(StateVar, EntryWorkRunsOnceAfterEachRealChange) {
  StateVar s(4);
  EXPECT_FALSE(s.Entered());  // the initial state's entry does not run
  s.Goto(7);
  EXPECT_TRUE(s.Entered());
  EXPECT_FALSE(s.Entered());
  s.Goto(7);  // to the state already current
  EXPECT_FALSE(s.Entered());
  // Set returns the state it replaces. Advance returns a copy taken before it moves from 9 to 10.
  EXPECT_EQ(s.Set(9), 7);
  EXPECT_TRUE(s.Is(9));
  StateVar before = s.Advance();
  EXPECT_EQ(before.current, 9);
  EXPECT_EQ(s.Poll(), 10);
}

TEST(StateVar, CallAndReturnResumeWithoutEntry) {
  StateVar s;
  s.Goto(7);
  s.Entered();
  s.Call(30);
  EXPECT_TRUE(s.Entered());
  // Return pops the pushed 7 and reports true, and the resumed state does not run its entry again.
  EXPECT_TRUE(s.Return(0));
  EXPECT_EQ(s.Poll(), 7);
  EXPECT_FALSE(s.Entered());
}

TEST(StateVar, ReturnWithNothingPushedGoesBackOrToTheGivenState) {
  StateVar s;
  s.Goto(3);
  s.Entered();
  s.Goto(5);  // entry of 5 not yet run: previous is 3
  // With nothing pushed, Return reports false. A target of 0 goes back to the previous state, and
  // a non-zero target goes to that state; either way, entry runs.
  EXPECT_FALSE(s.Return(0));
  EXPECT_EQ(s.Poll(), 3);
  EXPECT_TRUE(s.Entered());
  EXPECT_FALSE(s.Return(12));
  EXPECT_EQ(s.Poll(), 12);
}

TEST(StateVar, CallFromStateZeroPushesNothing) {
  StateVar s;
  s.Call(8);
  EXPECT_EQ(s.pushed, 0);
  s.Entered();
  EXPECT_FALSE(s.Return(0));
}

TEST(FastModeAndAutoplay, CountsAndSwitches) {
  ResetFastModeState();
  // -1 means that no autoplay count has been set since the reset.
  EXPECT_EQ(GetAutoplayCount(), -1);
  EXPECT_FALSE(IsAutoplay());
  StartFastMode(0);
  EXPECT_FALSE(IsFastMode());
  StartFastMode(2);
  SetAutoplayCount(7);
  EXPECT_TRUE(IsAutoplay());
  EXPECT_EQ(GetAutoplayCount(), 1);
  EXPECT_EQ(CountDownAutoplay(), 6);  // fast games left, then the autoplay count
  EXPECT_EQ(CountDownAutoplay(), 0);  // fast mode ends
  EXPECT_FALSE(IsFastMode());
  EXPECT_TRUE(IsAutoplay());
  EXPECT_EQ(GetAutoplayCount(), 0);
  // Setting the count to 0 turns autoplay off. A count that reached 0 by counting down left
  // autoplay on.
  SetAutoplayCount(0);
  EXPECT_FALSE(IsAutoplay());
  SetAutoplay(true);
  EXPECT_TRUE(IsAutoplay());
  ResetFastModeState();
}

}  // namespace
