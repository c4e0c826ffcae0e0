// Reel sets without a screen: runs, timing, stop order and positions, holds,
// nudges, the start effects and the callback traffic.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/ReelSet.h"
#include "engine/SpriteObjects.h"

namespace {

// Four reels of three rows, as in the main game's layout.
constexpr int kReels = 4;
constexpr int kRows = 3;
// Symbol height in px, so stop positions are multiples of 250.
constexpr int kH = 250;
// One 60 Hz frame per Update.
constexpr float kDt = 1.0f / 60.0f;

class TestStrip : public ReelStrip {
 public:
  // Draw reports success without painting, so these tests run without a screen.
  bool Draw(int) override { return true; }
  int SymbolHeight() override { return kH; }
  int SymbolWidth() override { return kH; }
};

// One callback as received: its code and three arguments.
struct Call {
  int code, a, b, c;
};

// Every callback of the set under test, in order. MainSet clears it after the set is built.
std::vector<Call> g_calls;
// What a REEL_CB_SEQUENCE request returns. −1 is the default.
int g_sequenceAnswer = -1;

// Run entries come back as 1000 + entry index so a test can see where each
// went; images are symbol + 10.
int Callback(int, int code, int a, int b, int c) {
  // Logged before answering, so tests can count and order every code, including ones that get −1.
  g_calls.push_back({code, a, b, c});
  switch (code) {
    case REEL_CB_IMAGE: return a + 10;
    // b is the run entry index being filled. Example: entry 9 comes back as 1009.
    case REEL_CB_SYMBOL: return 1000 + b;
    // Extras are 0 when c is 0, otherwise b mod 3.
    case REEL_CB_EXTRA: return c == 0 ? 0 : b % 3;
    case REEL_CB_SEQUENCE: return g_sequenceAnswer;
    default: return -1;
  }
}

// Keeps log order, so results can be checked for sequence.
std::vector<Call> CallsWith(int code) {
  std::vector<Call> out;
  for (const Call& call : g_calls) {
    if (call.code == code) out.push_back(call);
  }
  return out;
}

// The main game's layout: a 4 x 3 set of 250 px cells.
struct MainSet {
  MainSet()
      : windows(MakeWindows()),
        stops(MakeStops()),
        set(kReels, kRows, Callback, kCorners, strips.data(), windows.data(), stops.data(), 0, 0) {
    // Runs after the set is built, so any traffic from construction is dropped.
    g_calls.clear();
    g_sequenceAnswer = -1;
    for (int row = 0; row < kRows; ++row) {
      for (int reel = 0; reel < kReels; ++reel) {
        // Cells are row-major: cell = row × 4 + reel. Window symbols are row × 10 + reel, targets
        // are 50 + cell, and extras are (row + reel) mod 4.
        SpriteObject& w = windows[row * kReels + reel];
        w.SetSymbol(row * 10 + reel);
        w.SetOverlay(0);
        targets[row * kReels + reel] = 50 + row * kReels + reel;
        extras[row * kReels + reel] = (row + reel) % 4;
      }
    }
    // Default flags drop the wind-up and the bounce, so reels start and stop plainly.
    flags.fill(SPIN_NO_BOUNCE | SPIN_NO_WINDUP);
  }

  static std::vector<SpriteObject> MakeWindows() {
    std::vector<SpriteObject> out;
    out.reserve(kReels * kRows);
    for (int row = 0; row < kRows; ++row) {
      // 250 px apart in both directions, matching kH.
      for (int reel = 0; reel < kReels; ++reel) out.emplace_back(584 + 250 * reel, 230 + 250 * row, reel, false);
    }
    return out;
  }
  static std::vector<SpriteObject> MakeStops() {
    std::vector<SpriteObject> out;
    out.reserve(2 * kReels);
    // The first four objects are the upper stops at y 80, the next four the lower stops at y 980.
    for (int reel = 0; reel < kReels; ++reel) out.emplace_back(584 + 250 * reel, 80, reel, false);
    for (int reel = 0; reel < kReels; ++reel) out.emplace_back(584 + 250 * reel, 980, reel, false);
    return out;
  }

  void Spin(float speed = 3000.0f) {
    // Spin takes one target and one extra per cell and one flag word per reel.
    set.Spin(targets.data(), flags.data(), extras.data());
    // The speed is set after Spin, overriding whatever Spin gave the strips.
    set.SetSpeed(speed);
  }

  // Runs frames until the set reports stopped; returns the frame count.
  int RunToStop(int maxFrames = 2000) {
    for (int frame = 1; frame <= maxFrames; ++frame) {
      if (set.Update(kDt)) return frame;
    }
    // −1 means the set never reported stopped within maxFrames.
    return -1;
  }

  // One x0, y0, x1, y1 column per reel, each 250 wide.
  static constexpr int kCorners[16] = {459, -45, 709, 1105, 709, -45, 959, 1105,
                                       959, -45, 1209, 1105, 1209, -45, 1459, 1105};
  std::array<TestStrip, kReels> strips;
  std::vector<SpriteObject> windows;
  std::vector<SpriteObject> stops;
  ReelSet set;
  std::array<int, kReels * kRows> targets{};
  std::array<int, kReels * kRows> extras{};
  std::array<uint32_t, kReels> flags{};
};

}  // namespace

// Two sets share strips and objects. The second set's id ends up on the strips.
TEST(ReelSet, ConstructionStampsTheSetAndOffsetsTheCorners) {
  TestStrip strips[2];
  std::vector<SpriteObject> objects;
  objects.reserve(6);
  for (int i = 0; i < 6; ++i) objects.emplace_back(0, 0, 0, false);
  const int corners[8] = {10, 20, 30, 40, 50, 60, 70, 80};
  // The offsets are added to every corner pair: 10 + 5 = 15, 20 − 5 = 15, 80 − 5 = 75.
  ReelSet first(2, 1, Callback, corners, strips, objects.data(), objects.data() + 2, 5, -5);
  ReelSet second(2, 1, nullptr, nullptr, strips, objects.data(), objects.data() + 2, 0, 0);
  EXPECT_EQ(second.setId, first.setId + 1);
  EXPECT_EQ(strips[0].setId, second.setId);
  // cellCount is reels × rows. cornerCount is the 8 values read as 4 points.
  EXPECT_EQ(first.cellCount, 2);
  EXPECT_EQ(first.cornerCount, 4);
  ASSERT_EQ(first.corners.size(), 8u);
  EXPECT_EQ(first.corners[0], 15.0f);
  EXPECT_EQ(first.corners[1], 15.0f);
  EXPECT_EQ(first.corners[7], 75.0f);
  EXPECT_TRUE(second.corners.empty());
  EXPECT_FALSE(first.IsVisible());
  EXPECT_TRUE(first.tintOn);
  EXPECT_EQ(first.spinPeriod, 30u);
  EXPECT_EQ(*first.GetCallback(), &Callback);

  // Alpha 0 turns the tint off. Any other alpha turns it back on.
  first.SetTint(0, 0, 0, 0);
  EXPECT_FALSE(first.tintOn);
  first.SetTint(0, 0, 0, 0.5f);
  EXPECT_TRUE(first.tintOn);
}

TEST(ReelSet, SetSpeedClampsEveryStrip) {
  MainSet m;
  struct Case {
    float in, out;
  } cases[] = {{7000, 6000}, {3000, 3000}, {60, 60}, {10, 60}};
  for (const Case& c : cases) {
    // SetSpeed applies the same 60..6000 clamp to each strip.
    m.set.SetSpeed(c.in);
    for (const TestStrip& s : m.strips) EXPECT_EQ(s.speed, c.out) << c.in;
  }
}

// The main game's flags: no wind-up, no bounce. Reels stop left to right on
// the chosen symbols, about 0.42 s apart at 3000 px/s.
TEST(ReelSet, MainFlagsStopLeftToRightOnTheTargets) {
  MainSet m;
  m.Spin();
  // Each reel travels 5 symbols further than the one before it. At 3000 px/s that is 1250 / 3000 ≈
  // 0.42 s between stops.
  const int travels[kReels] = {10, 15, 20, 25};
  for (int reel = 0; reel < kReels; ++reel) {
    const TestStrip& s = m.strips[reel];
    EXPECT_EQ(s.travel, travels[reel]);
    // Reel 0 example: 250 × (10 − 1) = 2250.
    EXPECT_EQ(s.stopPosition, static_cast<float>(kH * (travels[reel] - 1)));
    EXPECT_EQ(s.speed, 3000.0f);
    EXPECT_EQ(s.windUp, 0);
    EXPECT_EQ(s.bounce, 0);
  }

  std::array<float, kReels> stopTime{};
  std::array<int, kReels> spinningAt{};
  int stoppedFrame = -1;
  for (int frame = 1; frame <= 600 && stoppedFrame < 0; ++frame) {
    const size_t before = g_calls.size();
    const bool done = m.set.Update(kDt);
    for (size_t i = before; i < g_calls.size(); ++i) {
      // a is the reel index, so stopTime records the frame time of each reel's stop report.
      if (g_calls[i].code == REEL_CB_STOPPED) stopTime[g_calls[i].a] = frame * kDt;
    }
    for (int reel = 0; reel < kReels; ++reel) {
      if (m.set.IsReelSpinning(reel) && spinningAt[reel] == 0) spinningAt[reel] = frame;
      if (stopTime[reel] == 0.0f) {
        // With no bounce, a reel never passes its stop before reporting.
        EXPECT_LE(m.strips[reel].position, m.strips[reel].stopPosition);
      }
    }
    if (done) stoppedFrame = frame;
  }
  ASSERT_GT(stoppedFrame, 0);
  // Every reel starts on the second update: the first arms the start timers.
  for (int reel = 0; reel < kReels; ++reel) EXPECT_EQ(spinningAt[reel], 2) << reel;

  const float expected[kReels] = {0.77f, 1.18f, 1.60f, 2.02f};
  for (int reel = 0; reel < kReels; ++reel) {
    // Up to 2.5 frames of slack for the frame-stepped braking.
    EXPECT_NEAR(stopTime[reel], expected[reel], 2.5f * kDt) << "reel " << reel;
    if (reel > 0) {
      EXPECT_GT(stopTime[reel], stopTime[reel - 1]);
    }
    EXPECT_EQ(m.strips[reel].position, m.strips[reel].stopPosition);
    EXPECT_EQ(m.strips[reel].state, REEL_IDLE);
  }
  // The set reports done on the frame the last reel stops.
  EXPECT_NEAR(stoppedFrame * kDt, stopTime[3], 1e-4f);

  // Stops are reported in reel order, after the single all-moving report.
  std::vector<Call> moving = CallsWith(REEL_CB_ALL_MOVING);
  ASSERT_EQ(moving.size(), 1u);
  // The report arrives after every reel is moving. Here a and b are 4 and c is 0. The held-reel
  // test below sees b = 3, c = 1.
  EXPECT_EQ(moving[0].a, 4);
  EXPECT_EQ(moving[0].b, 4);
  EXPECT_EQ(moving[0].c, 0);
  std::vector<int> order;
  bool movingSeen = false;
  for (const Call& call : g_calls) {
    if (call.code == REEL_CB_ALL_MOVING) movingSeen = true;
    if (call.code == REEL_CB_STOPPED) {
      EXPECT_TRUE(movingSeen);
      order.push_back(call.a);
    }
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
  // Decelerate reports come only from SPIN_FAST reels.
  EXPECT_TRUE(CallsWith(REEL_CB_DECELERATE).empty());

  // At the stop the targets sit in the window rows, bottom row first.
  for (int reel = 0; reel < kReels; ++reel) {
    const TestStrip& s = m.strips[reel];
    // r is the number of run-in entries, and last is the index of the final one. Reel 0: r = 5,
    // last = 9, targets at 10..12, and entry 13 above them.
    const int r = travels[reel] - 5;
    const int last = kRows + 1 + r;
    for (int k = 0; k < kRows; ++k) {
      const int cell = (kRows - 1 - k) * kReels + reel;
      EXPECT_EQ(s.Entry(last + 1 + k).symbol, m.targets[cell]);
      EXPECT_EQ(s.Entry(last + 1 + k).extra, m.extras[cell]);
    }
    // Below the window: the last run-in entry; above: one more callback entry.
    EXPECT_EQ(s.Entry(0).symbol, 1000 + last);
    EXPECT_EQ(m.set.LowerStopObject(reel)->GetSymbol(), 1000 + last);
    EXPECT_EQ(s.Entry(last + 1 + kRows).symbol, 1000 + last + 1 + kRows);
    EXPECT_EQ(m.set.UpperStopObject(reel)->GetSymbol(), 1000 + last + 1 + kRows);
    // The upper stop object's sprite is the image callback's answer: symbol + 10.
    EXPECT_EQ(m.set.UpperStopObject(reel)->sprite, 1000 + last + 1 + kRows + 10);
    // The old window, bottom row first, then the old upper stop object.
    for (int k = 1; k <= kRows; ++k) EXPECT_EQ(s.Entry(k).symbol, (kRows - k) * 10 + reel);
  }

  // The run-in was asked with the index of its last entry; the entry above
  // the targets with 0.
  int runIn = 0, above = 0;
  for (const Call& call : CallsWith(REEL_CB_SYMBOL)) {
    const int r = travels[call.a] - 5;
    if (call.c == 0) {
      // 3 + 2 + r + 3 is last + 4, the entry above the targets.
      EXPECT_EQ(call.b, kRows + 2 + r + kRows);
      ++above;
    } else {
      EXPECT_EQ(call.c, kRows + 1 + r);
      // Run-in requests cover entries 5..last, each carrying last in c. That is r requests per
      // reel.
      EXPECT_GE(call.b, kRows + 2);
      EXPECT_LE(call.b, call.c);
      ++runIn;
    }
  }
  EXPECT_EQ(above, 4);
  // 5 + 10 + 15 + 20 = 50 run-in entries.
  EXPECT_EQ(runIn, 5 + 10 + 15 + 20);

  EXPECT_TRUE(m.set.Update(kDt));  // stays stopped
  EXPECT_EQ(m.set.CountSpinning(), 0);
}

TEST(ReelSet, FlagsSetTheRunLengths) {
  struct Case {
    const char* name;
    std::array<uint32_t, 4> flags;
    std::array<int, 4> travel;
    std::array<int, 4> runIn;
  } cases[] = {
      {"plain", {0, 0, 0, 0}, {10, 15, 20, 25}, {5, 10, 15, 20}},
      {"plus10 first", {SPIN_PLUS10, 0, 0, 0}, {20, 25, 30, 35}, {15, 20, 25, 30}},
      {"plus20 second", {0, SPIN_PLUS20, 0, 0}, {10, 35, 40, 45}, {5, 30, 35, 40}},
      {"add count 8", {SPIN_ADD_COUNT | 8, SPIN_ADD_COUNT | 8, SPIN_ADD_COUNT | 8, SPIN_ADD_COUNT | 8},
       {8, 8, 8, 8}, {3, 3, 3, 3}},
      {"add count 4 (below lead)", {SPIN_ADD_COUNT | 4, 0, 0, 0}, {9, 14, 19, 24}, {4, 9, 14, 19}},
      {"chain lead", {SPIN_PLUS10 | SPIN_CHAIN_LEAD, 0, 0, 0}, {20, 15, 20, 25}, {15, 10, 15, 20}},
      {"sync all from reel 2", {0, 0, SPIN_SYNC_ALL, 0}, {10, 15, 15, 15}, {5, 10, 15, 15}},
      {"nudge first", {SPIN_NUDGE | 2, 0, 0, 0}, {0, 2, 3, 4}, {-1, 1, 2, 3}},
      {"fast and normal", {SPIN_FAST, 0, SPIN_FAST, 0}, {22, 43, 60, 81}, {17, 38, 55, 76}},
  };
  for (const Case& c : cases) {
    MainSet m;
    // Every case also drops the wind-up and the bounce, so only the run lengths differ.
    for (int reel = 0; reel < kReels; ++reel) m.flags[reel] = c.flags[reel] | SPIN_NO_WINDUP | SPIN_NO_BOUNCE;
    m.Spin();
    for (int reel = 0; reel < kReels; ++reel) {
      const TestStrip& s = m.strips[reel];
      // A nudge keeps its old travel, so only its stop stays checked below.
      if (c.runIn[reel] < 0) continue;  // a nudge keeps its old travel
      EXPECT_EQ(s.travel, c.travel[reel]) << c.name << " reel " << reel;
      // The stop position follows the run-in count: reel 0 plain is 250 × (4 + 5).
      EXPECT_EQ(s.stopPosition, static_cast<float>(kH * (kRows + 1 + c.runIn[reel])))
          << c.name << " reel " << reel;
      const bool fast = (c.flags[reel] & SPIN_FAST) != 0;
      // SPIN_FAST brakes over 16 symbols, the normal mode over 4.
      EXPECT_EQ(s.brakingDistance, static_cast<float>(kH * (fast ? 16 : 4))) << c.name;
    }
    // Every one of them still stops where it was told.
    ASSERT_GT(m.RunToStop(), 0) << c.name;
    for (int reel = 0; reel < kReels; ++reel) {
      EXPECT_EQ(m.strips[reel].position, m.strips[reel].stopPosition) << c.name << " reel " << reel;
    }
    const bool anyFast = c.flags[0] & SPIN_FAST;
    // Only the fast case sets SPIN_FAST, on reels 0 and 2, and it expects two decelerate reports.
    EXPECT_EQ(CallsWith(REEL_CB_DECELERATE).size(), anyFast ? 2u : 0u) << c.name;
  }
}

TEST(ReelSet, HeldReelDoesNotMove) {
  MainSet m;
  // Held before the spin. The position 123 is an off-grid value that must survive untouched.
  m.strips[1].SetHeld(true);
  m.strips[1].position = 123.0f;
  m.Spin();
  // The held reel does not lengthen the chain of the reels after it.
  EXPECT_EQ(m.strips[0].travel, 10);
  EXPECT_EQ(m.strips[2].travel, 15);
  EXPECT_EQ(m.strips[3].travel, 20);
  const int frames = m.RunToStop();
  ASSERT_GT(frames, 0);
  // The held reel's window keeps the symbols from before the spin.
  for (int row = 0; row < kRows; ++row) EXPECT_EQ(m.set.WindowObject(1, row)->GetSymbol(), row * 10 + 1);
  EXPECT_EQ(m.strips[1].position, 123.0f);
  EXPECT_EQ(m.strips[1].state, REEL_IDLE);
  std::vector<Call> moving = CallsWith(REEL_CB_ALL_MOVING);
  ASSERT_EQ(moving.size(), 1u);
  // b counts the moving reels and c the held ones.
  EXPECT_EQ(moving[0].b, 3);
  EXPECT_EQ(moving[0].c, 1);
  for (const Call& call : CallsWith(REEL_CB_STOPPED)) EXPECT_NE(call.a, 1);
  EXPECT_EQ(CallsWith(REEL_CB_STOPPED).size(), 3u);
}

TEST(ReelSet, EveryReelHeldStopsAtOnce) {
  MainSet m;
  for (TestStrip& s : m.strips) s.SetHeld(true);
  m.Spin();
  // The first two updates pass without a stop, even though nothing moves.
  EXPECT_FALSE(m.set.Update(kDt));
  EXPECT_FALSE(m.set.Update(kDt));  // all "moving": none of them
  EXPECT_TRUE(m.set.Update(kDt));
  ASSERT_EQ(CallsWith(REEL_CB_ALL_MOVING).size(), 1u);
  // All four reels are reported as held.
  EXPECT_EQ(CallsWith(REEL_CB_ALL_MOVING)[0].c, 4);
}

// The game's nudge: one reel steps on, the others are held.
TEST(ReelSet, NudgeMovesOneStep) {
  struct Case {
    int count, steps;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {9, 3}};
  for (const Case& c : cases) {
    MainSet m;
    m.Spin();
    ASSERT_GT(m.RunToStop(), 0);
    g_calls.clear();
    const float before[kReels] = {m.strips[0].position, m.strips[1].position, m.strips[2].position,
                                  m.strips[3].position};
    for (int reel = 0; reel < kReels; ++reel) {
      // Only reel 2 moves. The flags are rebuilt so the nudge bits apply to reel 2 alone.
      m.strips[reel].SetHeld(reel != 2);
      m.flags[reel] = SPIN_NO_BOUNCE | SPIN_NO_WINDUP;
    }
    m.flags[2] |= SPIN_NUDGE | static_cast<uint32_t>(c.count);
    m.Spin();
    // A nudge stops after steps × 250 px, not after a full run.
    EXPECT_EQ(m.strips[2].stopPosition, static_cast<float>(kH * c.steps)) << c.count;
    EXPECT_EQ(m.strips[2].travel, 20) << "a nudge keeps the travel of the spin before";
    // The top rows of the targets come in above the old window.
    for (int j = 0; j < c.steps; ++j) {
      // The targets' lowest rows enter just above the old window, lowest row nearest it.
      EXPECT_EQ(m.strips[2].Entry(kRows + 1 + j).symbol, m.targets[(c.steps - 1 - j) * kReels + 2]);
    }
    // One callback entry sits above the nudged-in targets.
    EXPECT_EQ(m.strips[2].Entry(kRows + 1 + c.steps).symbol, 1000 + kRows + 1 + c.steps);
    ASSERT_GT(m.RunToStop(), 0);
    EXPECT_EQ(m.strips[2].position, static_cast<float>(kH * c.steps));
    // Held reels end where they were.
    for (int reel : {0, 1, 3}) EXPECT_EQ(m.strips[reel].position, before[reel]);
    std::vector<Call> stopped = CallsWith(REEL_CB_STOPPED);
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0].a, 2);
  }
}

TEST(ReelSet, ReversedReelRunsBackToZero) {
  struct Case {
    uint32_t flags;
    int steps;
  } cases[] = {
      {SPIN_REVERSE | SPIN_NUDGE | 1, 1},
      {SPIN_REVERSE | SPIN_NUDGE | 2, 2},
      {SPIN_REVERSE | SPIN_NUDGE | 7, 3},  // beyond the rows: kept to the window
      {SPIN_REVERSE, 3},                   // run count 0 + chain 5, kept to the window
  };
  for (const Case& c : cases) {
    MainSet m;
    // Only reel 0 spins.
    for (int reel = 1; reel < kReels; ++reel) m.strips[reel].SetHeld(true);
    m.flags[0] |= c.flags;
    m.Spin();
    const TestStrip& s = m.strips[0];
    EXPECT_EQ(s.reverse, 1);
    // The reversed reel starts at steps × 250 and runs down.
    EXPECT_EQ(s.stopPosition, static_cast<float>(kH * c.steps));
    EXPECT_EQ(s.travel, c.steps);
    // Reversed, the targets sit at entries 1..steps, bottom row first. The old window follows
    // above them.
    for (int k = 1; k <= c.steps; ++k) EXPECT_EQ(s.Entry(k).symbol, m.targets[(kRows - k) * kReels]);
    for (int k = 1; k <= kRows; ++k) EXPECT_EQ(s.Entry(c.steps + k).symbol, (kRows - k) * 10);

    // Two updates: the first arms the start timers, and the reel is moving after the second.
    m.set.Update(kDt);
    m.set.Update(kDt);
    ASSERT_TRUE(m.set.IsReelSpinning(0));
    float last = s.stopPosition;
    int frames = 0;
    while (!m.set.Update(kDt) && frames < 600) {
      // The position never rises while the reel runs down.
      EXPECT_LE(s.position, last);
      last = s.position;
      ++frames;
    }
    EXPECT_LE(s.position, 0.0f);
    EXPECT_EQ(CallsWith(REEL_CB_STOPPED).size(), 1u);
  }
}

// With the wind-up and a synchronised start, the reel with the longest travel
// starts first and the others wait the time their shorter travel saves.
TEST(ReelSet, SynchronisedStartWithWindUp) {
  MainSet m;
  m.flags.fill(SPIN_SYNC | SPIN_NO_BOUNCE);
  m.Spin();
  // Each stagger is the travel a reel is short of the longest, 25: reel 0 is 25 − 10 = 15.
  const int staggers[kReels] = {15, 10, 5, 0};
  for (int reel = 0; reel < kReels; ++reel) EXPECT_EQ(m.strips[reel].startStagger, staggers[reel]);

  std::array<float, kReels> startedAt{};
  float lowest = 0.0f;
  for (int frame = 1; frame <= 600; ++frame) {
    const bool done = m.set.Update(kDt);
    for (int reel = 0; reel < kReels; ++reel) {
      if (startedAt[reel] == 0.0f && m.set.IsReelSpinning(reel)) {
        startedAt[reel] = frame * kDt;
        // A reel's window offsets, moved by the wind-up, are back at 0 when it starts.
        EXPECT_EQ(m.set.WindowObject(reel, 0)->offsetY, 0.0f) << "offsets reset on start";
      }
    }
    // Records the deepest wind-up offset of reel 0 while it waits.
    if (startedAt[0] == 0.0f) lowest = std::min(lowest, m.set.WindowObject(0, 1)->offsetY);
    if (done) break;
  }
  // Wind-up: 6 px steps every 0.04 s while timer 5 runs (4 x 0.2 s).
  EXPECT_LT(lowest, -6.0f * 15);
  // The offset moves only in whole 6 px steps.
  EXPECT_EQ(std::fmod(lowest, 6.0f), 0.0f);
  EXPECT_GE(lowest, -6.0f * 21);
  for (int reel = 0; reel < kReels; ++reel) {
    // Frame one, then 4 × 0.05 s, then the stagger's travel time at 3000 px/s, then 0.25 s. Reel
    // 0: 0.017 + 0.2 + 1.25 + 0.25 ≈ 1.72 s.
    const float expected = kDt + 4 * 0.05f + kH * staggers[reel] / 3000.0f + 0.25f;
    EXPECT_NEAR(startedAt[reel], expected, 1.5f * kDt) << "reel " << reel;
  }
  EXPECT_LT(startedAt[3], startedAt[2]);
  EXPECT_LT(startedAt[2], startedAt[1]);
  EXPECT_LT(startedAt[1], startedAt[0]);
}

TEST(ReelSet, UnsyncedWindUpStartsReelsInTurn) {
  MainSet m;
  m.flags.fill(SPIN_NO_BOUNCE);
  m.Spin();
  std::array<int, kReels> startedAt{};
  // Runs the full 600 frames. Only the start frames matter here.
  for (int frame = 1; frame <= 600; ++frame) {
    m.set.Update(kDt);
    for (int reel = 0; reel < kReels; ++reel) {
      if (startedAt[reel] == 0 && m.set.IsReelSpinning(reel)) startedAt[reel] = frame;
    }
  }
  for (int reel = 0; reel < kReels; ++reel) {
    // Without sync, reel k starts k × 0.05 s later: reel 0 near 0.27 s, reel 3 near 0.42 s.
    EXPECT_NEAR(startedAt[reel] * kDt, kDt + reel * 0.05f + 0.25f, 1.5f * kDt) << reel;
  }
}

TEST(ReelSet, BounceAfterTheStop) {
  MainSet m;
  // Bounce is on here. Only the wind-up is dropped.
  m.flags.fill(SPIN_NO_WINDUP);
  m.Spin();
  bool bounced = false;
  float peak = 0.0f;
  int frames = 0;
  for (; frames < 600; ++frames) {
    if (m.set.Update(kDt)) break;
    if (m.strips[0].state == REEL_BOUNCE) {
      bounced = true;
      // The bottom window row swings past its cell during the bounce, peaking between 14 and 15
      // px.
      peak = std::max(peak, m.set.WindowObject(0, 2)->offsetY);
      // The lower stop object never goes above its rest offset during the bounce.
      EXPECT_GE(m.set.LowerStopObject(0)->offsetY, 0.0f);
    }
  }
  EXPECT_TRUE(bounced);
  EXPECT_GT(peak, 14.0f);
  EXPECT_LE(peak, 15.0f);
  for (int reel = 0; reel < kReels; ++reel) {
    EXPECT_EQ(m.strips[reel].state, REEL_IDLE);
    // Offsets are back at 0 once each reel is idle.
    EXPECT_EQ(m.set.WindowObject(reel, 0)->offsetY, 0.0f);
  }
  EXPECT_EQ(CallsWith(REEL_CB_STOPPED).size(), 4u);
}

TEST(ReelSet, SlamStopJumpsToTheStop) {
  MainSet m;
  m.Spin();
  m.set.Update(kDt);
  m.set.Update(kDt);
  ASSERT_EQ(m.set.CountSpinning(), 4);
  // Slamming puts the position on the stop immediately. The reel drops out of the count on the
  // next update.
  m.set.SlamStop(1, true);
  EXPECT_EQ(m.strips[1].position, m.strips[1].stopPosition);
  m.set.Update(kDt);
  EXPECT_EQ(m.set.CountSpinning(), 3);
  EXPECT_FALSE(m.set.IsReelSpinning(1));
  // −1 is out of range, so every reel is slammed.
  m.set.SlamStop(-1, true);  // out of range: every reel
  EXPECT_TRUE(m.set.Update(kDt));
  for (const TestStrip& s : m.strips) EXPECT_EQ(s.position, s.stopPosition);
  // Slammed reels still report their stops, one per reel.
  EXPECT_EQ(CallsWith(REEL_CB_STOPPED).size(), 4u);
}

TEST(ReelSet, SequenceReelScrollsUntilSlamStopped) {
  ReelStop band[5] = {ReelStop(21), ReelStop(22), ReelStop(23), ReelStop(24), ReelStop(REEL_STOP_END)};
  for (int answer : {-1, 77}) {
    MainSet m;
    g_sequenceAnswer = answer;
    m.strips[0].band.SetStops(band);
    // A cursor of −1 lets the band pick where the sequence starts.
    m.strips[0].bandCursor = -1;
    for (int reel = 1; reel < kReels; ++reel) m.strips[reel].SetHeld(true);
    m.flags[0] |= SPIN_SEQUENCE;
    m.Spin();
    EXPECT_EQ(m.strips[0].sequenceMode, 1);
    // In sequence mode the reel keeps wrapping below its trigger and never stops by itself, here
    // for 5 s.
    for (int frame = 0; frame < 300; ++frame) ASSERT_FALSE(m.set.Update(kDt));
    EXPECT_TRUE(m.set.IsReelSpinning(0));
    EXPECT_LT(m.strips[0].position, m.strips[0].sequenceTrigger);
    const size_t asked = CallsWith(REEL_CB_SEQUENCE).size();
    if (answer < 0) {
      // With a −1 answer, the band supplies every later symbol, and the callback is asked only
      // once.
      EXPECT_EQ(asked, 1u) << "the band gives every later symbol";
      EXPECT_GE(m.strips[0].bandCursor, 0);
    } else {
      EXPECT_GT(asked, 20u);
    }
    // The symbols written into the run come from the sequence source.
    const int written = m.strips[0].Entry(m.strips[0].sequenceStart + kRows).symbol;
    if (answer < 0) {
      EXPECT_GE(written, 21);
      EXPECT_LE(written, 24);
    } else {
      EXPECT_EQ(written, 77);
    }
    // Only a slam stop ends the sequence. The reel then runs to its stop.
    m.set.SlamStop(0, false);
    ASSERT_GT(m.RunToStop(), 0);
    EXPECT_EQ(m.strips[0].position, m.strips[0].stopPosition);
  }
}

TEST(ReelSet, SpinWithoutExtrasWritesZero) {
  MainSet m;
  // Without extras, every target is written with extra 0.
  m.set.Spin(m.targets.data(), m.flags.data(), nullptr);
  const int last = kRows + 1 + 5;
  // Entry 10 holds the bottom row's target, cell 2 × 4 + 0.
  EXPECT_EQ(m.strips[0].Entry(last + 1).symbol, m.targets[2 * kReels]);
  EXPECT_EQ(m.strips[0].Entry(last + 1).extra, 0);
  // A spin without flags or targets does nothing.
  EXPECT_EQ(m.set.Spin(m.targets.data(), nullptr, nullptr), 0);
  EXPECT_EQ(m.set.Spin(nullptr, m.flags.data(), nullptr), 0);
}

TEST(ReelSet, FastModeStepStillStopsOnTheTargets) {
  // The simulation runs 2 s frames: one frame passes a whole spin's timers.
  MainSet m;
  m.Spin();
  int frames = 0;
  while (!m.set.Update(2.0f) && frames < 100) ++frames;
  EXPECT_LT(frames, 100);
  for (const TestStrip& s : m.strips) EXPECT_EQ(s.position, s.stopPosition);
  std::vector<int> order;
  for (const Call& call : CallsWith(REEL_CB_STOPPED)) order.push_back(call.a);
  // Even with huge steps, stops are reported in reel order.
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}
