// Reel bands (tables, lookups, stop choice) and the strip's motion model.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Random.h"
#include "engine/ReelBand.h"
#include "engine/ReelStrip.h"

namespace {

// Feeds the engine's random object a fixed list of results.
class ReplayRandom {
 public:
  // Points the engine's random history at this vector's buffer and switches replay on and
  // recording off, so the following draws return these values in order.
  explicit ReplayRandom(std::vector<int> values) : values_(std::move(values)) {
    Random& r = EngineRandom();
    r.history = values_.data();
    r.historyCapacity = static_cast<int>(values_.size());
    r.historyPosition = 0;
    r.replay = true;
    r.record = false;
  }
  // Turns replay off and detaches the buffer before values_ is destroyed, so later draws no longer
  // read it. Each test scopes its ReplayRandom so that this runs before the next case.
  ~ReplayRandom() {
    Random& r = EngineRandom();
    r.replay = false;
    r.history = nullptr;
    r.historyCapacity = 0;
    r.historyPosition = 0;
  }

 private:
  // Owns the buffer whose data() the engine reads. It is never resized after construction, so that
  // pointer stays valid.
  std::vector<int> values_;
};

// The first main reel band of the game: 16 stops, every weight 1.
std::vector<ReelStop> MainBand() {
  // Symbols and extras share an index: stop i has symbols[i] and extras[i]. For example, stop 4 is
  // symbol 7 with extra 2.
  const int symbols[16] = {9, 1, 4, 2, 7, 1, 5, 2, 6, 2, 1, 2, 8, 1, 3, 4};
  const int extras[16] = {0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 1};
  std::vector<ReelStop> table;
  // Room for the 16 stops plus the end marker, so each emplace_back builds its entry in place
  // without the vector reallocating.
  table.reserve(17);
  for (int i = 0; i < 16; ++i) table.emplace_back(symbols[i], 1, extras[i]);
  // The marker closes the table. Going by the first test, it carries the stop count and the weight
  // total of the entries before it, here 16 and 16.
  table.emplace_back(REEL_STOP_END);
  return table;
}

// A strip whose symbols are 250 px square, so distances below can be read in symbols: 1000 px is 4
// symbols. Draw paints nothing.
class TestStrip : public ReelStrip {
 public:
  bool Draw(int) override { return false; }
  int SymbolHeight() override { return 250; }
  int SymbolWidth() override { return 250; }
};

}  // namespace

// Entries built between two markers are totalled into the second marker. The single-argument form
// gets weight 1 and extra 0.
TEST(ReelStopTable, EndMarkerCarriesStopCountAndTotalWeight) {
  std::vector<ReelStop> a;
  a.reserve(4);
  a.emplace_back(3, 2, 0);
  a.emplace_back(5);
  a.emplace_back(6, 4, 7);
  a.emplace_back(REEL_STOP_END);
  // Three entries precede the marker.
  EXPECT_EQ(a[3].count, 3);
  // 2 + 1 + 4 = 7, counting the implicit weight 1 of the middle entry.
  EXPECT_EQ(a[3].weight, 7);
  EXPECT_EQ(a[1].weight, 1);
  EXPECT_EQ(a[1].extra, 0);
  EXPECT_EQ(a[2].count, 1);

  // The totals start again after a marker.
  std::vector<ReelStop> b;
  b.reserve(2);
  // Only this entry counts toward b's marker, not the entries of a: count 1, weight 5.
  b.emplace_back(1, 5, 0);
  b.emplace_back(REEL_STOP_END);
  EXPECT_EQ(b[1].count, 1);
  EXPECT_EQ(b[1].weight, 5);

  // A copy takes the fields without counting again.
  ReelStop copy = a[2];
  EXPECT_EQ(copy.symbol, 6);
  EXPECT_EQ(copy.extra, 7);
  // A marker with no entries since the previous marker totals zero stops.
  std::vector<ReelStop> c;
  c.reserve(1);
  c.emplace_back(REEL_STOP_END);
  EXPECT_EQ(c[0].count, 0);
}

TEST(ReelBand, LookupsWrapWithATrueModulo) {
  std::vector<ReelStop> table = MainBand();
  ReelBand band;
  // current is set before SetStops and is wrapped against the new count: 40 mod 16 = 8.
  band.current = 40;
  band.SetStops(table.data());
  EXPECT_EQ(band.Count(), 16);
  EXPECT_EQ(band.Position(), 8);  // 40 wrapped

  struct Case {
    int index, symbol, extra;
  } cases[] = {
      {0, 9, 0}, {15, 4, 1}, {-1, 4, 1}, {16, 9, 0}, {-17, 4, 1}, {4, 7, 2}, {-12, 7, 2}, {36, 7, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(band.Symbol(c.index), c.symbol) << "index " << c.index;
    EXPECT_EQ(band.Extra(c.index), c.extra) << "index " << c.index;
  }
  int index = -33;
  // True modulo for a negative value: -33 + 3 × 16 = 15, where C++ % would give -1.
  band.Wrap(index);
  EXPECT_EQ(index, 15);

  // Out-of-range values are ignored rather than wrapped. Position 16 is not below the count, so
  // the position stays 8. Below, target -1 is negative, so the target stays 3.
  band.SetPositions(16, 3);
  EXPECT_EQ(band.Position(), 8);
  EXPECT_EQ(band.Target(), 3);
  band.SetPositions(0, -1);
  EXPECT_EQ(band.Position(), 0);
  EXPECT_EQ(band.Target(), 3);

  int direct[16];
  for (int i = 0; i < 16; ++i) direct[i] = 100 + i;
  // A direct symbol array takes precedence over the table for Symbol only. -4 wraps to 12, giving
  // 100 + 12.
  band.symbols = direct;
  EXPECT_EQ(band.Symbol(-4), 112);
  EXPECT_EQ(band.Extra(-4), 2);  // extras still come from the table
  // Installing a table drops the direct array again.
  band.SetStops(table.data());
  EXPECT_EQ(band.symbols, nullptr);
}

TEST(ReelBand, EmptyBandAnswersMinusOneAndAValidStop) {
  ReelBand band;
  // A null table makes an empty band. Every query must then avoid dividing by a zero count.
  band.SetStops(nullptr);
  EXPECT_EQ(band.Count(), 0);
  EXPECT_EQ(band.Symbol(3), -1);
  EXPECT_EQ(band.Extra(3), -1);
  int index = -7;
  // With no stops, Wrap leaves the index untouched instead of reducing it modulo zero.
  band.Wrap(index);
  EXPECT_EQ(index, -7);
  // An empty band still answers stop 0, whether the choice is weighted or not.
  EXPECT_EQ(band.ChooseStop(true), 0);
  EXPECT_EQ(band.ChooseStop(false), 0);
}

TEST(ReelBand, WeightedChoiceWalksFromTheFirstEntry) {
  std::vector<ReelStop> table;
  table.reserve(3);
  // Weights 1 and 3 give a marker total of 4. A draw in 0..3 maps to r = 4 − draw.
  table.emplace_back(1, 1, 0);
  table.emplace_back(2, 3, 0);
  table.emplace_back(REEL_STOP_END);
  ReelBand band;
  band.SetStops(table.data());

  // r = 4 - draw: draw 3 -> r 1 -> stop 0; draws 2, 1, 0 -> r 2..4 -> stop 1.
  struct Case {
    int draw, stop;
  } cases[] = {{3, 0}, {2, 1}, {1, 1}, {0, 1}};
  for (const Case& c : cases) {
    // A fresh replay per case, so each ChooseStop reads exactly the one listed draw.
    ReplayRandom replay({c.draw});
    EXPECT_EQ(band.ChooseStop(true), c.stop) << "draw " << c.draw;
  }
  // Unweighted: a uniform draw over the count.
  ReplayRandom replay({1});
  // The unweighted path uses the draw directly as the stop index.
  EXPECT_EQ(band.ChooseStop(false), 1);
}

TEST(ReelBand, AllWeightsOneIsAUniformDraw) {
  std::vector<ReelStop> table = MainBand();
  ReelBand band;
  // Sixteen stops of weight 1 each.
  band.SetStops(table.data());
  // A weighted walk would turn draw 5 into stop 10; the uniform draw keeps 5.
  ReplayRandom replay({5});
  EXPECT_EQ(band.ChooseStop(true), 5);
}

// With weights that are all zero or negative there is nothing to walk. Each choice must still land
// in [0, Count). Live random draws are used here, 200 per table.
TEST(ReelBand, NoPositiveWeightStillGivesAStop) {
  std::vector<ReelStop> zero;
  zero.reserve(4);
  zero.emplace_back(1, 0, 0);
  zero.emplace_back(2, 0, 0);
  zero.emplace_back(3, 0, 0);
  zero.emplace_back(REEL_STOP_END);
  std::vector<ReelStop> negative;
  negative.reserve(3);
  negative.emplace_back(1, -2, 0);
  negative.emplace_back(2, -1, 0);
  negative.emplace_back(REEL_STOP_END);
  for (std::vector<ReelStop>* table : {&zero, &negative}) {
    ReelBand band;
    band.SetStops(table->data());
    for (int i = 0; i < 200; ++i) {
      const int stop = band.ChooseStop(true);
      ASSERT_GE(stop, 0);
      ASSERT_LT(stop, band.Count());
    }
  }
}

TEST(ReelBand, MarkerTotalBeyondTheEntriesStaysInsideTheBand) {
  // A marker counted stray entries built before the table.
  ReelStop table[4] = {ReelStop(1, 2, 0), ReelStop(2, 1, 0), ReelStop(3, 0, 0), ReelStop(REEL_STOP_END)};
  // Overwrites the marker so its totals exceed the three real entries: weight 50 against 2 + 1 +
  // 0.
  table[3].weight = 50;
  table[3].count = 10;
  ReelBand band;
  // Entry 2 has weight 0, so it can never be reached by the walk. That is why the overflow settles
  // on stop 1.
  band.SetStops(table);
  ReplayRandom replay({0});  // r = 50: beyond every entry
  EXPECT_EQ(band.ChooseStop(true), 1);  // the last stop that can be chosen
}

TEST(ReelStrip, RunGrowsByTwentyAndKeepsDefaults) {
  TestStrip strip;
  // A new strip holds 20 entries.
  EXPECT_EQ(strip.StripLength(), 20);
  strip.SetEntry(3, 7, 2);
  // Index 25 is past the run, so the run is extended to 25 + 20 = 45. Index 3 fit and caused no
  // growth.
  strip.SetEntry(25, 4, 1);
  EXPECT_EQ(strip.StripLength(), 45);
  EXPECT_EQ(strip.Entry(3).symbol, 7);
  EXPECT_EQ(strip.Entry(25).extra, 1);
  // Entries grown but never set keep symbol 0 and extra −1.
  EXPECT_EQ(strip.Entry(30).symbol, 0);  // construction defaults
  EXPECT_EQ(strip.Entry(30).extra, -1);
  EXPECT_EQ(strip.Entry(99).symbol, 0);  // beyond the run: the defaults

  // Index −1 writes every entry of the run.
  strip.SetEntry(-1, 5, 6);
  for (int i = 0; i < strip.StripLength(); ++i) {
    ASSERT_EQ(strip.Entry(i).symbol, 5);
    ASSERT_EQ(strip.Entry(i).extra, 6);
  }
  // Clears only the symbols, to −1, and keeps the extras. Reads past the end then also return −1.
  strip.ClearRunSymbols();
  EXPECT_EQ(strip.Entry(10).symbol, -1);
  EXPECT_EQ(strip.Entry(10).extra, 6);
  EXPECT_EQ(strip.Entry(200).symbol, -1);

  TestStrip next;
  // Each strip constructed takes the next column number.
  EXPECT_EQ(next.column, strip.column + 1);
}

TEST(ReelStrip, SpeedClamp) {
  struct Case {
    float in, out;
  } cases[] = {{7000, 6000}, {6000, 6000}, {3000, 3000}, {61, 61}, {60, 60}, {10, 60}, {-5, 60}};
  TestStrip strip;
  for (const Case& c : cases) {
    strip.SetSpeed(c.in);
    EXPECT_EQ(strip.speed, c.out) << c.in;
  }
}

TEST(ReelStrip, NormalBrakingSlowsBy39PerTickAndHaltsAtTheStop) {
  TestStrip strip;
  // bounce 0 means the position may not pass the stop.
  strip.state = REEL_SPINNING;
  strip.bounce = 0;
  // Braking starts once the position passes travel × 250 − brakingDistance = 10 × 250 − 1000 =
  // 1500.
  strip.travel = 10;
  strip.brakingDistance = 1000.0f;  // 4 symbols
  strip.stopPosition = 2250.0f;
  strip.speed = 3000.0f;
  strip.position = 0.0f;
  const float dt = 0.03f;
  int steps = 0;
  bool braked = false;
  while (strip.position < strip.stopPosition && steps < 1000) {
    const float old = strip.position;
    const float speed = strip.speed;
    strip.MotionStep(dt);
    ++steps;
    // Before 1500 the speed is untouched. After it, the speed drops 39 per 0.03 s step, never
    // below 60.
    if (old > 1500.0f) {
      braked = true;
      EXPECT_NEAR(strip.speed, std::max(speed - 39.0f, 60.0f), 1e-3f) << "step " << steps;
    } else {
      EXPECT_EQ(strip.speed, speed) << "step " << steps;
    }
    // Motion alone never leaves the spinning state in this case.
    EXPECT_EQ(strip.state, REEL_SPINNING);
  }
  EXPECT_TRUE(braked);
  // The final step is clamped to land on 2250 rather than overshoot.
  EXPECT_EQ(strip.position, 2250.0f);  // exactly at the stop

  // A slow strip never goes below 60 px/s.
  TestStrip slow;
  slow.state = REEL_SPINNING;
  slow.travel = 10;
  slow.brakingDistance = 1000.0f;
  slow.stopPosition = 2250.0f;
  slow.speed = 100.0f;
  // Already past the 1500 threshold: 100 → 61 → 60, then held at 60.
  slow.position = 1600.0f;
  for (int i = 0; i < 5; ++i) slow.MotionStep(dt);
  EXPECT_EQ(slow.speed, 60.0f);
}

TEST(ReelStrip, FastBrakingCapsTheSpeedAndEntersState4) {
  TestStrip strip;
  strip.state = REEL_SPINNING;
  strip.bounce = 0;
  strip.travel = 30;
  // A 16-symbol braking distance is the fast mode. The threshold is 30 × 250 − 4000 = 3500.
  strip.brakingDistance = 16.0f * 250.0f;
  strip.stopPosition = 25.0f * 250.0f;
  strip.speed = 3000.0f;
  strip.position = 3600.0f;  // past 30 x 250 - 4000
  // Crossing 3500 switches to brake-enter and caps the speed at 2100, then takes one 0.03 s
  // decrement of 21.75. The position moved at the old speed: 3600 + 3000 × 0.03 = 3690.
  strip.MotionStep(0.03f);
  EXPECT_EQ(strip.state, REEL_BRAKE_ENTER);
  EXPECT_NEAR(strip.speed, 2100.0f - 21.75f, 1e-3f);
  EXPECT_NEAR(strip.position, 3690.0f, 1e-3f);

  // State 5 keeps slowing by 21.75 per tick and stops at the stop position.
  strip.state = REEL_BRAKING;
  const float before = strip.speed;
  // The decrement scales with dt: 0.06 s is twice 21.75.
  strip.MotionStep(0.06f);
  EXPECT_NEAR(strip.speed, before - 43.5f, 1e-3f);
  strip.position = 6240.0f;
  // 6240 plus a step at about 2000 px/s would pass 6250, so the position is clamped to it.
  strip.MotionStep(0.03f);
  EXPECT_EQ(strip.position, 6250.0f);
}

TEST(ReelStrip, BounceLetsThePositionPassTheStopOnEnteringTheBrake) {
  TestStrip strip;
  strip.state = REEL_SPINNING;
  strip.bounce = 1;
  strip.travel = 30;
  strip.brakingDistance = 4000.0f;
  strip.stopPosition = 3650.0f;
  strip.speed = 3000.0f;
  strip.position = 3600.0f;
  // With bounce on, the step into the brake is not clamped: 3600 + 90 passes 3650.
  strip.MotionStep(0.03f);
  EXPECT_EQ(strip.state, REEL_BRAKE_ENTER);
  EXPECT_GT(strip.position, 3650.0f);

  // The same step with bounce off stops exactly on 3650.
  strip.state = REEL_SPINNING;
  strip.bounce = 0;
  strip.position = 3600.0f;
  strip.MotionStep(0.03f);
  EXPECT_EQ(strip.position, 3650.0f);
}

TEST(ReelStrip, ReversedStripRunsDownAndBrakesBelowZero) {
  TestStrip strip;
  strip.state = REEL_SPINNING;
  // A reversed strip subtracts its travel from the position.
  strip.reverse = 1;
  strip.brakingDistance = 1000.0f;
  strip.stopPosition = 250.0f;
  strip.position = 250.0f;
  strip.speed = 3000.0f;
  // 250 − 3000 × 0.03 = 160, with no braking yet.
  strip.MotionStep(0.03f);
  EXPECT_NEAR(strip.position, 160.0f, 1e-3f);
  EXPECT_EQ(strip.speed, 3000.0f);
  // 160 − 180 goes below zero. This step braked by 78, which is 39 per 0.03 s doubled for 0.06 s.
  strip.MotionStep(0.06f);
  EXPECT_LT(strip.position, 0.0f);
  EXPECT_EQ(strip.speed, 3000.0f - 78.0f);
}

TEST(ReelStrip, SequenceModeShiftsTheRunAtTheTrigger) {
  TestStrip strip;
  strip.travel = 12;
  strip.brakingDistance = 1000.0f;
  // The 4 in the start formula is brakingDistance / 250.
  strip.SetupSequence(1, 3);
  // start = 12 - max(4, 3) - 1 = 7
  EXPECT_EQ(strip.sequenceStart, 7);
  // The trigger is sequenceStart × 250 = 1750. Each wrap pulls the position back by one symbol,
  // 250.
  EXPECT_EQ(strip.sequenceTrigger, 7.0f * 250.0f);
  EXPECT_EQ(strip.sequenceWrap, 250.0f);
  EXPECT_EQ(strip.sequenceMode, 1);
  ASSERT_EQ(strip.sequence.size(), 1u);
  // A fresh sequence holds one entry with symbol −1 until SetSequenceEntry fills it.
  EXPECT_EQ(strip.sequence[0].symbol, -1);

  // Entry i holds 100 + i, so the shift below can be traced.
  for (int i = 0; i < 20; ++i) strip.SetEntry(i, 100 + i, 0);
  strip.SetSequenceEntry(0, 55);
  strip.state = REEL_SPINNING;
  strip.speed = 3000.0f;
  strip.position = 1740.0f;
  // 1740 + 3000 × 0.01 reaches the trigger, so the position drops by the wrap: 1770 − 250 = 1520.
  // One shift is counted.
  strip.MotionStep(0.01f);  // 1770 >= 1750
  EXPECT_NEAR(strip.position, 1520.0f, 1e-3f);
  EXPECT_EQ(strip.sequenceCounter, 1);
  // Entries 7..10 moved down to 6..9; the sequence symbol follows at 10.
  EXPECT_EQ(strip.Entry(5).symbol, 105);
  for (int i = 6; i <= 9; ++i) EXPECT_EQ(strip.Entry(i).symbol, 101 + i) << i;
  EXPECT_EQ(strip.Entry(10).symbol, 55);
  EXPECT_EQ(strip.Entry(11).symbol, 111);

  // A short travel puts the start at a.
  TestStrip shortStrip;
  // 3 − 4 − 1 = −2 is too low, and the test expects the start to come out at 1.
  shortStrip.travel = 3;
  shortStrip.brakingDistance = 1000.0f;
  shortStrip.SetupSequence(1, 3);
  EXPECT_EQ(shortStrip.sequenceStart, 1);
  // A first argument of 0 leaves sequence mode off.
  shortStrip.SetupSequence(0, 3);
  EXPECT_EQ(shortStrip.sequenceMode, 0);
}
