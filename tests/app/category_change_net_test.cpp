// A category pushed by the shell between games, as a person sees it: the
// game in-process against the stand-in shell, the pay table on the top
// screen and the information page's top prize read after each push, and
// after a game played in the new category.
#include <string>

#include "game/InfoPage.h"
#include "game/Stakes.h"
#include "support/InProcessGame.h"

namespace {

class CategoryChange : public InProcessGame {
 protected:
  static int Stake() { return GetCabinetInterface()->StakeGet(); }
  static std::string Amount(int row) { return PayTableDisplay::GetRow(row).text; }

  // STAKE pressed and released on the cabinet until the stake is pence.
  void StakeUntil(int pence) {
    for (int press = 0; press < 4 && Stake() != pence; ++press) {
      const int before = Stake();
      ASSERT_TRUE(shell->Press("STAKE"));
      ASSERT_TRUE(RunUntil([before] { return Stake() != before; }, 30)) << "STAKE was not taken";
      ASSERT_TRUE(shell->Release("STAKE"));
      Frame();
    }
    ASSERT_EQ(Stake(), pence);
  }
};

constexpr const char* kPound = "\xA3";

TEST_F(CategoryChange, ThePayTableAndTopPrizeFollowAPushedCategoryAtOnce) {
  ASSERT_NO_FATAL_FAILURE(OpenGame(5000));  // B4, 50p
  ASSERT_EQ(Amount(0), std::string(kPound) + "150.00");
  struct Step {
    int stakeBefore;
    const char* push;
    int maxWin;     // the category's, at the stake after the push
    int stakeAfter;  // a stake the category lacks steps down
    const char* jackpot;  // four 9s
    const char* sevens;   // four 8s (7777)
    const char* topPrize;  // the information page's, in pounds
  };
  const Step steps[] = {
      {50, "wallet?category=C", 10000, 50, "100.00", "70.00", "100"},
      {50, "wallet?category=B4", 15000, 50, "150.00", "75.00", "400"},
      {200, "wallet?category=C", 10000, 100, "100.00", "80.00", "100"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.push);
    ASSERT_NO_FATAL_FAILURE(StakeUntil(step.stakeBefore));
    shell->Push(step.push);
    // The game takes it at WAIT START, where it waits.
    ASSERT_TRUE(RunUntil([&] { return MaxWin == step.maxWin && Stake() == step.stakeAfter; }, 30))
        << "MaxWin " << MaxWin << ", stake " << Stake();
    EXPECT_EQ(Amount(0), std::string(kPound) + step.jackpot);
    EXPECT_EQ(Amount(1), std::string(kPound) + step.sevens);
    EXPECT_EQ(InfoPage::TopPrizeText(), step.topPrize);
  }

  // A game played in the new category leaves its prizes on show.
  ASSERT_TRUE(shell->Press("START"));
  ASSERT_TRUE(RunUntil([] { return GameState.Is(GS_SPIN); }, 30)) << "state " << GameState.Poll();
  ASSERT_TRUE(shell->Release("START"));
  ASSERT_NO_FATAL_FAILURE(FinishGame());
  EXPECT_EQ(Amount(0), std::string(kPound) + "100.00");
  EXPECT_EQ(Amount(1), std::string(kPound) + "80.00");
  EXPECT_EQ(InfoPage::TopPrizeText(), "100");
}

}  // namespace
