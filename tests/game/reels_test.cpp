// The game's reels without a screen: band and stop arithmetic, nudges, the
// two reel records at first start, restart and repair, and whole spins to
// given stops against the fake cabinet.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "engine/ReelSet.h"
#include "engine/SpriteObjects.h"
#include "engine/Winline.h"
#include "game/Reels.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"
#include "game/StepModel.h"
#include "support/CoreGameFixture.h"
#include "support/FakeCabinet.h"
#include "support/TempFolder.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The four main bands, symbol of each stop.
constexpr int kBand[4][16] = {
    {9, 1, 4, 2, 7, 1, 5, 2, 6, 2, 1, 2, 8, 1, 3, 4},
    {9, 4, 2, 6, 7, 2, 5, 2, 3, 1, 5, 8, 3, 6, 3, 2},
    {9, 1, 3, 2, 7, 2, 4, 1, 6, 1, 5, 2, 3, 8, 3, 1},
    {9, 1, 3, 4, 7, 3, 5, 3, 6, 1, 8, 2, 3, 1, 4, 1},
};

class ReelsTest : public CoreGameTest {
 protected:
  void SetUp() override {
    StartCoreGame();
    cabinet.jackpot = 40000;
    SetCategoryFromJackpot();
    ApplyCategoryDefaults();
    StakeSelection = 0;
    ApplyStake(0);
  }
  void TearDown() override {
    CloseReels();
    StopCoreGame();
  }
  std::string Bytes(const char* name) const { return ReadFileBytes(folder.File(std::string("System/") + name)); }
  static int32_t Int(const std::string& bytes, size_t index) {
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + 4 * index, 4);
    return v;
  }
  static int WindowSymbol(int reel, int row) {
    return GetReelSet(kReelsMain).WindowObject(reel, row)->GetSymbol();
  }
  // Checks the persistent-block layout: two equal copies, each with its sum
  // and the sum's complement.
  static void ExpectGoodBlock(const std::string& bytes, size_t length) {
    ASSERT_EQ(bytes.size(), 2 * length + 4);
    EXPECT_EQ(bytes.substr(0, length + 2), bytes.substr(length + 2));
    uint8_t sum = 0;
    for (size_t i = 0; i < length; ++i) sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(bytes[i]));
    EXPECT_EQ(static_cast<uint8_t>(bytes[length]), sum);
    EXPECT_EQ(static_cast<uint8_t>(bytes[length + 1]), static_cast<uint8_t>(~sum));
  }
  // Runs the spin frame by frame until it reports stopped.
  bool Spin(const std::array<uint16_t, 4>& stops) {
    for (int reel = 0; reel < 4; ++reel) NextStops[reel] = stops[static_cast<size_t>(reel)];
    StartMainReelSpin(GetTargetStops(GetReelSetIndex()));
    for (int frame = 0; frame < 2000; ++frame) {
      if (RunReelSpin(kDt)) return true;
    }
    return false;
  }

};

TEST_F(ReelsTest, BandArithmetic) {
  OpenReels();
  struct Case {
    uint16_t stop;
    int target;
  } cases[] = {{1, 0}, {0, 15}, {5, 4}, {15, 14}, {16, 15}, {33, 0}};
  for (const Case& c : cases) {
    const uint16_t stops[5] = {c.stop, c.stop, c.stop, c.stop, 1};
    SetReelPositionsFromStops(stops);
    for (int reel = 0; reel < 4; ++reel) {
      EXPECT_EQ(GetReelSet(kReelsMain).Strip(reel)->band.Target(), c.target) << "stop " << c.stop;
    }
  }
  // Target 0 shows band entries 0, 1, 2 on rows 0-2.
  const uint16_t one[5] = {1, 1, 1, 1, 1};
  SetReelPositionsFromStops(one);
  RebuildTargetSymbols();
  const int* targets = GetTargetStops(kReelsMain);
  for (int reel = 0; reel < 4; ++reel) {
    for (int row = 0; row < 3; ++row) EXPECT_EQ(targets[row * 4 + reel], kBand[reel][row]) << reel << "," << row;
  }
  EXPECT_EQ(GetReelSet(kReelsHilo).Strip(0)->band.Target(), 0);
}

TEST_F(ReelsTest, NudgeMovesTheReelBackOneStop) {
  OpenReels();
  const uint16_t stops[5] = {3, 5, 7, 0, 2};
  SetReelPositionsFromStops(stops);
  std::memcpy(NextStops, stops, sizeof(stops));
  ReelSteps[2] = 9;
  NudgeReel(1, true);
  EXPECT_EQ(NextStops[1], 4);
  EXPECT_EQ(GetReelSet(kReelsMain).Strip(1)->band.Target(), 3);
  EXPECT_EQ(ReelSteps[1], 1);
  EXPECT_EQ(GetReelSpinFlags(kReelsMain)[1], SPIN_NUDGE | SPIN_NO_BOUNCE | SPIN_NO_WINDUP);
  EXPECT_FALSE(GetReelSet(kReelsMain).Strip(1)->held);
  EXPECT_TRUE(GetReelSet(kReelsMain).Strip(0)->held);   // the others are held
  EXPECT_EQ(NextStops[0], 3);
  // The window targets follow the band: reel 2's middle row shows stop 4.
  EXPECT_EQ(GetTargetStops(kReelsMain)[5], kBand[1][4]);
  // Stop 0 wraps to 15.
  NudgeReel(3, false);
  EXPECT_EQ(NextStops[3], 15);
  EXPECT_EQ(GetReelSet(kReelsMain).Strip(3)->band.Target(), 14);
  EXPECT_EQ(ReelSteps[2], 9);  // a reel outside the mask keeps its steps
}

TEST_F(ReelsTest, FirstStartWritesBothRecordsAndASecondStartShowsTheSameSymbols) {
  OpenReels();
  const std::string reels = Bytes("Reels.dat");
  ASSERT_NO_FATAL_FAILURE(ExpectGoodBlock(reels, 60));
  EXPECT_EQ(reels.size(), 124u);
  // Each column is three consecutive band entries.
  for (int reel = 0; reel < 4; ++reel) {
    bool found = false;
    for (int target = 0; target < 16 && !found; ++target) {
      found = Int(reels, reel) == kBand[reel][target] && Int(reels, 4 + reel) == kBand[reel][(target + 1) % 16] &&
              Int(reels, 8 + reel) == kBand[reel][(target + 2) % 16];
    }
    EXPECT_TRUE(found) << "column " << reel;
  }
  // The opening window pays nothing (a run the pay table does not pay, such
  // as four of a symbol paid only in threes, may show).
  int window[12];
  for (int w = 0; w < 12; ++w) window[w] = Int(reels, static_cast<size_t>(w));
  EvaluatePayLines(window, false);
  EXPECT_EQ(LineWinTotalOfLastLines(), 0);
  for (size_t i = 12; i < 15; ++i) EXPECT_EQ(Int(reels, i), 0);
  std::string zeros(48, '\0');
  EXPECT_EQ(Bytes("Reels_Num.dat"), zeros + std::string("\x00\xFF", 2) + zeros + std::string("\x00\xFF", 2));
  for (int w = 0; w < 12; ++w) EXPECT_EQ(WindowSymbol(w % 4, w / 4), Int(reels, static_cast<size_t>(w))) << w;

  CloseReels();
  OpenReels();
  EXPECT_EQ(Bytes("Reels.dat"), reels);
  for (int w = 0; w < 12; ++w) EXPECT_EQ(WindowSymbol(w % 4, w / 4), Int(reels, static_cast<size_t>(w))) << w;
}

TEST_F(ReelsTest, ADamagedCopyIsRepairedAndABadRecordIsRedrawn) {
  OpenReels();
  CloseReels();
  const std::string good = Bytes("Reels.dat");
  std::string damaged = good;
  damaged[3] = static_cast<char>(damaged[3] ^ 0x55);  // copy 1 no longer matches its sum
  WriteFileBytes(folder.File("System/Reels.dat"), damaged);
  OpenReels();
  EXPECT_EQ(Bytes("Reels.dat"), good);
  for (int w = 0; w < 12; ++w) EXPECT_EQ(WindowSymbol(w % 4, w / 4), Int(good, static_cast<size_t>(w)));
  CloseReels();

  // Both copies bad: new opening symbols, written back good.
  std::string broken = good;
  broken[3] = static_cast<char>(broken[3] ^ 0x55);
  broken[65] = static_cast<char>(broken[65] ^ 0x55);
  WriteFileBytes(folder.File("System/Reels.dat"), broken);
  WriteFileBytes(folder.File("System/Reels_Num.dat"), "short");
  OpenReels();
  ASSERT_NO_FATAL_FAILURE(ExpectGoodBlock(Bytes("Reels.dat"), 60));
  ASSERT_NO_FATAL_FAILURE(ExpectGoodBlock(Bytes("Reels_Num.dat"), 48));
  EXPECT_EQ(Bytes("Reels_Num.dat").substr(0, 48), std::string(48, '\0'));
}

// Whole spins to the stop sets of the demo options: the window, the saved
// record and the line win agree.
TEST_F(ReelsTest, SpinsLandOnTheGivenStops) {
  OpenReels();
  struct Case {
    std::array<uint16_t, 4> stops;
    int win;  // -1: MaxWin
    int index;
  } cases[] = {
      {{1, 9, 1, 1}, 1500, 10},
      {{1, 9, 1, 3}, 100, 1},
      {{0, 0, 0, 0}, -1, 18},
      {{12, 11, 13, 10}, 0, 17},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Spin(c.stops)) << "the reels did not stop";
    const std::string reels = Bytes("Reels.dat");
    ASSERT_NO_FATAL_FAILURE(ExpectGoodBlock(reels, 60));
    for (int reel = 0; reel < 4; ++reel) {
      const int stop = c.stops[static_cast<size_t>(reel)];
      for (int row = 0; row < 3; ++row) {
        const int expected = kBand[reel][(stop + 15 + row) % 16];
        EXPECT_EQ(WindowSymbol(reel, row), expected) << reel << "," << row;
        EXPECT_EQ(Int(reels, static_cast<size_t>(row * 4 + reel)), expected);
      }
    }
    const uint16_t stops[4] = {c.stops[0], c.stops[1], c.stops[2], c.stops[3]};
    const int win = EvaluateWin(stops);
    EXPECT_EQ(WinIndex, c.index);
    if (c.win >= 0 && c.index != 17) {
      EXPECT_EQ(win, c.win);
    }
    if (c.win < 0) {
      EXPECT_EQ(win, MaxWin);
    }
    if (c.index == 17) {
      EXPECT_EQ(win, PrizeTable[18]);
    }
  }
  // The overlay record follows the window: stops 1, 9, 1, 1 put reel 2's
  // number 2 overlay on its middle row.
  ASSERT_TRUE(Spin({1, 9, 1, 1}));
  const std::string num = Bytes("Reels_Num.dat");
  ASSERT_NO_FATAL_FAILURE(ExpectGoodBlock(num, 48));
  EXPECT_EQ(Int(num, 5), 2);
  EXPECT_EQ(GetReelSet(kReelsMain).WindowObject(1, 1)->GetOverlay(), 2);
}

TEST_F(ReelsTest, HiloReelSpinsWhenItHasSteps) {
  OpenReels();
  NextStops[4] = 4;
  ReelSteps[4] = 3;
  ASSERT_TRUE(Spin({1, 1, 1, 1}));
  const int* dice = GetTargetStops(kReelsHilo);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(dice[row], 4 + row);
    EXPECT_EQ(GetReelSet(kReelsHilo).WindowObject(0, row)->GetSymbol(), 4 + row);
  }
  EXPECT_FALSE(HiloSpinRequest);
}

TEST_F(ReelsTest, CallbackAnswers) {
  OpenReels();
  const int main = GetReelSet(kReelsMain).setId;
  const int hilo = GetReelSet(kReelsHilo).setId;
  EXPECT_EQ(ReelCallback(main, REEL_CB_IMAGE, 0, 0, 0), 10);
  EXPECT_EQ(ReelCallback(main, REEL_CB_IMAGE, 9, 0, 0), 18);
  EXPECT_EQ(ReelCallback(main, REEL_CB_IMAGE, 12, 0, 0), 10);   // out of range: symbol 0's image
  EXPECT_EQ(ReelCallback(hilo, REEL_CB_IMAGE, 6, 0, 0), 24);
  EXPECT_EQ(ReelCallback(hilo, REEL_CB_IMAGE, 8, 0, 0), 19);    // past the dice table
  const uint16_t stops[5] = {5, 5, 5, 5, 3};
  SetReelPositionsFromStops(stops);  // targets 4
  EXPECT_EQ(ReelCallback(main, REEL_CB_SYMBOL, 0, 7, 0), kBand[0][3]);   // c = 0: target - 1
  EXPECT_EQ(ReelCallback(main, REEL_CB_SYMBOL, 0, 7, 9), kBand[0][13]);  // target - b, wrapped
  EXPECT_EQ(ReelCallback(main, REEL_CB_EXTRA, 0, 0, 5), 2);            // reel 1 stop 4: number 2
  EXPECT_EQ(ReelCallback(main, REEL_CB_EXTRA, 0, 0, 0), 0);
  EXPECT_EQ(ReelCallback(main, 5, 0, 0, 0), -1);
  EXPECT_EQ(ReelCallback(9999, REEL_CB_IMAGE, 1, 0, 0), -1);
  float x = 0, y = 0;
  WinAnim anim;
  anim.SymbolPosition(4, &x, &y);
  EXPECT_EQ(x, 459.0f);
  EXPECT_EQ(y, 355.0f);
  GetReelWindowPos(19, &x, &y);
  EXPECT_EQ(x, 1209.0f);
  EXPECT_EQ(y, 855.0f);
  GetReelWindowPos(20, &x, &y);  // past the table
  EXPECT_EQ(x, 0.0f);
}

}  // namespace
