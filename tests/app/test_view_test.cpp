// The view the program shows the end-to-end tests (KH_TEST_VIEW): written
// only in a test run, rewritten whole when the view changes and only then,
// and read back as written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/TestView.h"
#include "engine/TouchButtons.h"
#include "game/MainGame.h"
#include "support/GameParts.h"
#include "support/TempFolder.h"

namespace {

// Each test works in its own temporary folder with KH_TEST_VIEW pointing at view.txt there; only
// tests that also set KH_TEST_INPUT make a test run, so the file appears only in those.
class TestViewFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears game state and button lamps left by an earlier test, so the view holds only what this
    // test sets.
    ResetEveryGamePart();
    ::setenv("KH_TEST_VIEW", folder.File("view.txt").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("KH_TEST_INPUT");
    ::unsetenv("KH_TEST_VIEW");
    // Starting again with both variables unset turns the view off, so the next test starts with
    // nothing published.
    StartTestView();
  }

  // The view the file holds, and its record; record 0 when there is none.
  uint64_t Read(TestView* view) const {
    uint64_t record = 0;
    // No file means nothing was published; 0 is never a record, because the first write is record
    // 1.
    if (!FileExists(folder.File("view.txt"))) return 0;
    EXPECT_TRUE(ParseTestView(ReadFileBytes(folder.File("view.txt")), view, &record));
    return record;
  }

  TempFolder folder;
};

TEST_F(TestViewFile, NothingIsWrittenOutsideATestRun) {
  StartTestView();
  PublishTestView();
  EXPECT_FALSE(FileExists(folder.File("view.txt")));
}

TEST_F(TestViewFile, RewrittenWhenTheViewChangesAndOnlyThen) {
  ::setenv("KH_TEST_INPUT", folder.File("input.fifo").c_str(), 1);
  StartTestView();
  GameState.Set(WAITFORCREDIT);
  PublishTestView();
  TestView view;
  ASSERT_EQ(Read(&view), 1u);
  EXPECT_EQ(view, CurrentTestView());
  EXPECT_EQ(view.state, WAITFORCREDIT);

  // The view is unchanged, so nothing is rewritten and the record stays 1.
  PublishTestView();
  EXPECT_EQ(Read(&view), 1u);

  // A new state plus a flashing hold lamp changes the view, so this publish writes record 2 with
  // the lamp counted as lit.
  GameState.Set(GS_NUDGE_NOW);
  ShowButton(kButtonHold1 + 3);
  SetButtonLampFlash(kButtonHold1 + 3, 4);
  PublishTestView();
  ASSERT_EQ(Read(&view), 2u);
  EXPECT_EQ(view.state, GS_NUDGE_NOW);
  EXPECT_TRUE(view.Lit(kButtonHold1 + 3));
  // The new file leaves no view.txt.new behind beside it.
  EXPECT_FALSE(FileExists(folder.File("view.txt.new")));
}

TEST(TestViewLine, ReadsBackWhatIsWrittenAndRefusesAnythingElse) {
  TestView written;
  written.state = GS_BOARD_GAME;
  written.nudge = 2;
  written.feature = -1;
  written.boxer = 1;
  written.lit = 0x804010u;
  TestView read;
  uint64_t record = 0;
  ASSERT_TRUE(ParseTestView(FormatTestView(written, 12345), &read, &record));
  EXPECT_EQ(read, written);
  EXPECT_EQ(record, 12345u);

  // Each line breaks a well-formed one in one way: empty, only the keyword, a field short, a wrong
  // keyword, a zero second field, or a second field that is not a number.
  for (const char* line : {"", "view", "view 1 6 0 -1 0", "views 1 6 0 -1 0 b", "view 0 6 0 -1 0 b",
                           "view x 6 0 -1 0 b"}) {
    EXPECT_FALSE(ParseTestView(line, &read, &record)) << line;
  }
}

}  // namespace
