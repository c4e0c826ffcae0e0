// The main game state machine driven frame by frame against a fake cabinet:
// one whole game, a refused stake, the exit request, help and the test keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cabinet/ShellLink.h"
#include "cabinet/ShellSettings.h"
#include "engine/Engine.h"
#include "engine/FastMode.h"
#include "engine/Log.h"
#include "engine/Meters.h"
#include "engine/Screens.h"
#include "engine/TouchButtons.h"
#include "features/Features.h"
#include "features/Hearts.h"
#include "features/Trail.h"
#include "game/Dashboard.h"
#include "game/DemoMenu.h"
#include "game/FeatureHooks.h"
#include "game/FeatureState.h"
#include "game/Holds.h"
#include "game/GameOpen.h"
#include "game/MainGame.h"
#include "game/Stakes.h"
#include "game/AlphaMessages.h"
#include "game/Nvr.h"
#include "engine/RecordSaves.h"
#include "platform/FileLayer.h"
#include "platform/MemoryFiles.h"
#include "platform/Window.h"
#include "support/FakeCabinet.h"
#include "support/GameTestFixture.h"
#include "support/SeededDraws.h"
#include "support/TempFolder.h"

namespace {

constexpr float kDt = 0.02f;
constexpr int kStartInput = 19;

class MainGameTest : public GameTestFixture {
 protected:
  void SetUp() override {
    // Every test plays from the same draws, whatever the tests before it
    // left behind. A win takes the game to the exchange, which ends
    // autoplay: this seed gives the autoplay test two losing games.
    SeedGameDraws(20261214u);
    StartGameParts();
    GameMeters().Load();
    platform::ClearMessageQueue();
  }
  void TearDown() override {
    StopGameParts();
    GameMeters().Close();  // saved here, in the test's folder
    platform::ClearMessageQueue();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) MainGame::Update(nullptr, kDt, 1.0f / kDt);
  }
  // Steps until the state is reached (at most 200 frames).
  bool RunUntil(int state) {
    for (int i = 0; i < 200; ++i) {
      if (GameState.Is(state)) return true;
      Frames(1);
    }
    return GameState.Is(state);
  }
  std::vector<std::string> Log() const {
    std::istringstream in(ReadFileBytes(folder.File("System/TraceOutput.txt")));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool Logged(const std::string& line) const {
    for (const std::string& l : Log()) {
      if (l == line) return true;
    }
    return false;
  }
  // The 16 cells of the message display as text.
  static std::string Shown() {
    std::string s;
    for (int i = 0; i < 16; ++i) {
      const uint8_t c = GameAlphaDisplay.cells ? GameAlphaDisplay.cells[i] : 0;
      s += c == 0 ? ' ' : static_cast<char>(c & 0x7F);
    }
    return s;
  }
  // START pressed from WAIT START (the input opens first, so the press is new).
  void PressStart() {
    cabinet.closed[kStartInput] = false;
    ASSERT_TRUE(RunUntil(WAITSTART));
    Frames(1);
    cabinet.closed[kStartInput] = true;
    Frames(1);
    cabinet.closed[kStartInput] = false;
  }
};

// A stake the shell has not answered yet is waited for in TAKE CREDIT, with
// the message display saying so; taken late it is played and reported,
// refused late it plays nothing and the credit is the player's again.
TEST_F(MainGameTest, AStakeAnsweredLateIsWaitedForAndPlayedOnceTaken) {
  cabinet.credit = 500;
  cabinet.answerLate = true;
  GameState.Goto(WAITSTART);
  ASSERT_NO_FATAL_FAILURE(PressStart());
  ASSERT_TRUE(GameState.Is(GS_TAKE_CREDIT));
  Frames(100);  // two seconds without an answer
  EXPECT_TRUE(GameState.Is(GS_TAKE_CREDIT));
  EXPECT_NE(Shown().find("PLEASE WAIT"), std::string::npos) << Shown();
  EXPECT_EQ(GameMeters().Get(meter::kMoneyIn), 0);
  EXPECT_TRUE(Logged("TAKE CREDIT - WAITING FOR THE SHELL"));
  EXPECT_FALSE(Logged("MAIN GAME - TAKE CREDIT DONE"));

  cabinet.lateAnswer = 0;
  ASSERT_TRUE(RunUntil(GS_SPIN));
  EXPECT_TRUE(Logged("TAKE CREDIT - STAKE TAKEN LATE"));
  EXPECT_EQ(Shown().find("PLEASE WAIT"), std::string::npos) << Shown();
  EXPECT_EQ(GameMeters().Get(meter::kMoneyIn), 50);
  ASSERT_TRUE(RunUntil(WAITSTART));
  EXPECT_EQ(cabinet.spends, std::vector<int>{50});
  EXPECT_EQ(cabinet.gameEnds.size(), 1u);  // the late stake's game is reported
  EXPECT_EQ(GameMeters().Get(meter::kGamesPlayed), 1);

  // Refused late: no game, the credit back, the refusal logged.
  const int credit = cabinet.credit;
  cabinet.lateAnswer = -1;
  ASSERT_NO_FATAL_FAILURE(PressStart());
  Frames(20);
  EXPECT_TRUE(GameState.Is(GS_TAKE_CREDIT));
  EXPECT_EQ(cabinet.credit, credit - 50);
  cabinet.lateAnswer = 1;
  Frames(2);
  EXPECT_TRUE(Logged("TAKE CREDIT - STAKE REFUSED"));
  EXPECT_TRUE(GameState.Is(WAITFORCREDIT) || GameState.Is(WAITSTART));
  EXPECT_EQ(cabinet.credit, credit);
  EXPECT_EQ(cabinet.spends.size(), 1u);
  EXPECT_EQ(cabinet.gameEnds.size(), 1u);
  EXPECT_EQ(GameMeters().Get(meter::kGamesPlayed), 1);
  EXPECT_EQ(GameMeters().Get(meter::kMoneyIn), 50);
}

// The records cannot be saved (a full disk): the game under way finishes and
// is reported, the failure is told once on standard error and in the game
// log, no stake is taken while it lasts (the display says OUT OF SERVICE),
// what was saved stays as it was, and stakes resume once a save works.
TEST_F(MainGameTest, NoStakeWhileTheRecordsCannotBeSaved) {
  platform::MemoryFiles files;
  platform::SetFileLayer(&files);
  ResetRecordSavesForTest();
  GameLog().ResetRun();
  GameMeters().Load();
  OpenNvr();
  auto memoryLog = [&] {
    std::string text;
    files.Read("System\\TraceOutput.txt", text);
    return text;
  };
  auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };

  cabinet.credit = 500;
  GameState.Goto(WAITSTART);
  ASSERT_NO_FATAL_FAILURE(PressStart());
  ASSERT_TRUE(RunUntil(GS_SPIN));
  std::string saved;
  ASSERT_TRUE(files.Read("variable\\NVR.dat", saved));
  files.FailSaves(ENOSPC);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(RunUntil(WAITFORCREDIT));
  EXPECT_EQ(cabinet.gameEnds.size(), 1u);  // the game under way is reported
  Frames(400);                             // eight seconds: several tries to save again
  cabinet.closed[kStartInput] = true;
  Frames(5);
  cabinet.closed[kStartInput] = false;
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(GameState.Is(WAITFORCREDIT));
  EXPECT_EQ(cabinet.spends.size(), 1u);
  EXPECT_NE(Shown().find("OUT OF SERVICE"), std::string::npos) << Shown();
  EXPECT_EQ(count(err, "records: cannot save variable/NVR.dat (No space left on device)"), 1u) << err;
  const std::string log = memoryLog();
  EXPECT_EQ(count(log, "RECORDS - CANNOT SAVE variable/NVR.dat - No space left on device\n"), 1u) << log;
  EXPECT_EQ(count(log, "MAIN GAME - OUT OF SERVICE - RECORDS CANNOT BE SAVED\n"), 1u) << log;
  std::string after;
  ASSERT_TRUE(files.Read("variable\\NVR.dat", after));
  EXPECT_EQ(after, saved);
  // A game started another way (the demo menu goes straight to the stake
  // step) takes no stake either, and the display keeps saying why.
  GameState.Goto(GS_TAKE_CREDIT);
  Frames(3);
  EXPECT_TRUE(GameState.Is(WAITFORCREDIT));
  EXPECT_EQ(cabinet.spends.size(), 1u);
  EXPECT_NE(memoryLog().find("TAKE CREDIT - OUT OF SERVICE, NO STAKE\n"), std::string::npos);
  EXPECT_NE(Shown().find("OUT OF SERVICE"), std::string::npos) << Shown();

  // The disk has room again: the next try saves, and the game takes stakes.
  files.FailSaves(0);
  ASSERT_TRUE(RunUntil(WAITSTART));
  EXPECT_NE(memoryLog().find("RECORDS - SAVED AGAIN variable/NVR.dat\n"), std::string::npos);
  EXPECT_NE(memoryLog().find("MAIN GAME - BACK IN SERVICE\n"), std::string::npos);
  ASSERT_TRUE(files.Read("variable\\NVR.dat", after));
  EXPECT_NE(after, saved);  // the game's pools reached the file
  ASSERT_NO_FATAL_FAILURE(PressStart());
  ASSERT_TRUE(RunUntil(GS_SPIN));
  EXPECT_EQ(cabinet.spends.size(), 2u);

  CloseNvr();
  GameMeters().Close();
  platform::SetFileLayer(nullptr);
  GameMeters().Load();  // the fixture's own folder again
  ResetRecordSavesForTest();
}

// A clock for the frame loop: 20 ms more at each reading.
uint64_t loopMicros = 0;
void SteppingClock(uint32_t* seconds, uint32_t* microseconds) {
  loopMicros += 20000;
  *seconds = static_cast<uint32_t>(loopMicros / 1000000u);
  *microseconds = static_cast<uint32_t>(loopMicros % 1000000u);
}

// Start-up registers the game with the lower layers: each touch-button row
// gets the game's handler, the engine's frame loop runs the game's state
// machine, and the shell's return-to-player reaches the game's settings.
TEST_F(MainGameTest, StartUpRegistersTheGameWithTheLowerLayers) {
  RegisterGameCallbacks();
  const ButtonHandler rows[kButtonCount] = {
      OnExitButton,         OnHelpButton,         OnCollectButton,  OnStakeButton,
      OnHoldButton,         OnHoldButton,         OnHoldButton,     OnHoldButton,
      OnTransferButton,     OnStartButton,        OnTakeButton,     OnTakeButton,
      OnTakeButton,         OnTakeButton,         CallPickABoxerOnButton, CallPickABoxerOnButton,
      CallPrizeFightOnButton, CallPrizeFightOnButton, OnDemoMenuButton, OnDemoMenuButton,
      OnAddCreditArea,      OnSimulateButton,     nullptr,          OnPlayButton,
  };
  for (int i = 0; i < kButtonCount; ++i) {
    if (rows[i] != nullptr) {
      EXPECT_EQ(ButtonTable[i].handler, rows[i]) << "row " << i;
    }
  }
  // The whole-screen hot spot keeps the engine's own handler.
  EXPECT_NE(ButtonTable[kButtonWholeScreen].handler, nullptr);
  for (ButtonHandler h : rows) EXPECT_NE(ButtonTable[kButtonWholeScreen].handler, h);

  SetEngineClock(SteppingClock);
  ResetFrameClock();
  GameState.Goto(GS_OPEN_COMPLETE);
  for (int i = 0; i < 200 && !GameState.Is(WAITFORCREDIT); ++i) FrameUpdate(nullptr);
  EXPECT_TRUE(GameState.Is(WAITFORCREDIT));
  for (int i = 0; i < 3; ++i) FrameUpdate(nullptr);
  SetEngineClock(nullptr);
  ResetFrameClock();
  EXPECT_TRUE(IsInsertCreditAnimShowing());

  NotifyRtp(84);
  EXPECT_EQ(GetRtpPercent(), 84);
}

TEST_F(MainGameTest, OneGameFromWaitForCreditToTidyUp) {
  GameState.Goto(GS_OPEN_COMPLETE);
  ASSERT_TRUE(RunUntil(WAITFORCREDIT));
  Frames(3);
  EXPECT_TRUE(GameState.Is(WAITFORCREDIT));  // no credit yet
  EXPECT_TRUE(IsInsertCreditAnimShowing());
  cabinet.credit = 120;
  ASSERT_TRUE(RunUntil(WAITSTART));
  Frames(2);
  EXPECT_TRUE(GameState.Is(WAITSTART));
  cabinet.closed[kStartInput] = true;
  ASSERT_TRUE(RunUntil(GS_SPIN));
  cabinet.closed[kStartInput] = false;
  ASSERT_TRUE(RunUntil(WAITSTART));
  EXPECT_EQ(cabinet.spends, std::vector<int>{50});
  EXPECT_EQ(cabinet.gameEnds, std::vector<int>{0});  // every game is reported, even with no win
  EXPECT_TRUE(cabinet.bankAdds.empty());
  EXPECT_EQ(GameMeters().Get(meter::kGamesPlayed), 1);
  EXPECT_EQ(GameMeters().Get(meter::kMoneyIn), 50);
  EXPECT_EQ(GameMeters().Get(meter::kMoneyOut), 0);
  const std::vector<std::string> expected = {
      "MAIN GAME - OPEN GAME COMPLETE, GOING TO WAIT FOR CREDIT",
      "WAIT CREDIT - INSERT CREDIT ANIM SHOWING",
      "START PRESSED",
      "MAIN GAME - TAKE CREDIT DONE",
      "MAIN GAME - PREDET DONE",
  };
  EXPECT_EQ(Log(), expected);
}

TEST_F(MainGameTest, RefusedStakePlaysNoGame) {
  RegisterFeatureGames();
  Trail::ResetForTest();
  Hearts::ResetForTest();
  TrailPosition = 5;
  HeartsCount = 2;
  cabinet.credit = 500;
  cabinet.refuseStake = true;  // the shell refused, or the request never went out
  GameState.Goto(WAITSTART);
  Frames(1);
  cabinet.closed[kStartInput] = true;
  Frames(2);
  const std::vector<std::string> lines = Log();
  const auto refused = std::find(lines.begin(), lines.end(), "TAKE CREDIT - STAKE REFUSED");
  ASSERT_NE(refused, lines.end());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "TAKE CREDIT - STAKE REFUSED"), 1);
  EXPECT_NE(std::find(refused, lines.end(), "MAIN GAME - TAKE CREDIT DONE"), lines.end());
  EXPECT_FALSE(Logged("MAIN GAME - PREDET DONE"));
  EXPECT_TRUE(cabinet.spends.empty());
  EXPECT_TRUE(cabinet.gameEnds.empty());
  EXPECT_EQ(GameMeters().Get(meter::kGamesPlayed), 0);
  EXPECT_EQ(GameMeters().Get(meter::kMoneyIn), 0);
  EXPECT_TRUE(GameState.Is(WAITFORCREDIT) || GameState.Is(WAITSTART));
  // No game, so no progress lost: the trail and hearts stand, nothing drains.
  EXPECT_EQ(TrailPosition, 5);
  EXPECT_EQ(HeartsCount, 2);
  EXPECT_FALSE(Trail::IsDraining());
  EXPECT_FALSE(Hearts::IsDraining());
  // The stake taken, an unheld trail and unheld hearts empty into the drain.
  cabinet.refuseStake = false;
  cabinet.closed[kStartInput] = false;
  ASSERT_TRUE(RunUntil(WAITSTART));
  Frames(1);
  TrailHeld = HeartsHeld = false;
  cabinet.closed[kStartInput] = true;
  ASSERT_TRUE(RunUntil(PREDET));
  EXPECT_EQ(TrailPosition, 0);
  EXPECT_EQ(HeartsCount, 0);
  EXPECT_TRUE(Trail::IsDraining());
  EXPECT_TRUE(Hearts::IsDraining());
  Trail::ResetForTest();
  Hearts::ResetForTest();
}

// What keeps a START from playing a game, and what lifts it again.
struct NoGameCause {
  const char* name;
  void (*atStart)(FakeCabinet&);  // once START has been taken
  void (*lift)(FakeCabinet&);
};
const NoGameCause kNoGameCauses[] = {
    {"StakeRefused", [](FakeCabinet& c) { c.refuseStake = true; }, [](FakeCabinet& c) { c.refuseStake = false; }},
    {"NoStake", [](FakeCabinet& c) { c.credit = 0; }, [](FakeCabinet& c) { c.credit = 500; }},
    {"RecordsCannotBeSaved", [](FakeCabinet&) { NoteRecordSave("variable/NVR.dat", false, ENOSPC); },
     [](FakeCabinet&) { NoteRecordSave("variable/NVR.dat", true, 0); }},
};

class NoGameStart : public MainGameTest, public ::testing::WithParamInterface<NoGameCause> {
 protected:
  void TearDown() override {
    ResetRecordSavesForTest();
    Trail::ResetForTest();
    Hearts::ResetForTest();
    MainGameTest::TearDown();
  }
};

// A START that plays no game comes back to the offer the player left: the
// reel held stays held with its HOLD lit steady and CANCEL lit, the offer
// and the trail and hearts holds stand, and no draw is made again. The next
// START plays the game with that reel held.
TEST_P(NoGameStart, ComesBackToTheSameOffer) {
  const NoGameCause& cause = GetParam();
  constexpr LampState kOfferedFlash = kLampFlash | 4;
  RegisterFeatureGames();
  Trail::ResetForTest();
  Hearts::ResetForTest();
  cabinet.credit = 500;
  TrailPosition = 3;
  HeartsCount = 2;
  GameState.Goto(WAITSTART);
  Frames(2);
  // The offer as the entry's draws may make it: holds offered, the trail and
  // the hearts held; then HOLD 1 touched.
  HoldsOffered = true;
  SetSavedHoldOfferForTest(true);
  TrailHeld = HeartsHeld = true;
  HoldLamps(true);
  OnHoldButton(kButtonHold1, 0, 0);
  ASSERT_EQ(HoldFlags[0], 1);
  ASSERT_EQ(ButtonTable[kButtonHold1].lampState, kLampOn);
  const uint16_t heldStop = CurrentStops[0];

  MTRand_int32::Seed(5150u);
  testing::internal::CaptureStderr();  // a failed save is told there
  cabinet.closed[kStartInput] = true;
  Frames(1);
  ASSERT_TRUE(GameState.Is(GS_TAKE_CREDIT));
  cause.atStart(cabinet);
  Frames(1);
  cabinet.closed[kStartInput] = false;
  EXPECT_TRUE(GameState.Is(WAITFORCREDIT));
  cause.lift(cabinet);
  ASSERT_TRUE(RunUntil(WAITSTART));
  Frames(3);
  testing::internal::GetCapturedStderr();

  EXPECT_FALSE(Logged("MAIN GAME - PREDET DONE"));
  EXPECT_TRUE(cabinet.spends.empty());
  EXPECT_TRUE(HoldsOffered);
  EXPECT_TRUE(TrailHeld);
  EXPECT_TRUE(HeartsHeld);
  EXPECT_EQ(TrailPosition, 3);
  EXPECT_EQ(HeartsCount, 2);
  EXPECT_EQ(HoldButtonMask(), 1);
  EXPECT_EQ(HoldFlags[0], 1);
  for (int r = 1; r < 4; ++r) EXPECT_EQ(HoldFlags[r], 0) << "reel " << r;
  EXPECT_EQ(ButtonTable[kButtonHold1].lampState, kLampOn);
  for (int r = 1; r < 4; ++r) EXPECT_EQ(ButtonTable[kButtonHold1 + r].lampState, kOfferedFlash) << "reel " << r;
  EXPECT_TRUE(IsButtonLampOn(kButtonCollect)) << "CANCEL out with a reel held";
  // Nothing drawn since the seed: the next draw is the seed's first.
  const int next = EngineRandom().RandomInt(1 << 30);
  MTRand_int32::Seed(5150u);
  EXPECT_EQ(next, EngineRandom().RandomInt(1 << 30)) << "a draw was made again for the same game";

  cabinet.closed[kStartInput] = true;
  ASSERT_TRUE(RunUntil(GS_SPIN));
  EXPECT_EQ(cabinet.spends, std::vector<int>{50});
  EXPECT_EQ(HoldFlags[0], 1);
  EXPECT_EQ(NextStops[0], heldStop);
}

INSTANTIATE_TEST_SUITE_P(Causes, NoGameStart, ::testing::ValuesIn(kNoGameCauses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainGameTest, ExitRequestEndsInTheExitState) {
  GameState.Goto(WAITFORCREDIT);
  Frames(1);
  OnShutDown();  // the shell's terminate notice
  Frames(1);
  EXPECT_TRUE(GameState.Is(GS_EXIT));
  Frames(1);
  const std::vector<std::string> log = Log();
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()),
            (std::vector<std::string>{"ShutDown Called!!", "EXIT GAME SET", "GS_EXIT",
                                      "EXIT GAME SET"}));
  MSG message;
  ASSERT_TRUE(platform::PeekMessage(&message, true));
  EXPECT_EQ(message.message, WM_QUIT);
}

TEST_F(MainGameTest, ExitButtonInputQuitsWhileItsLampIsLit) {
  GameState.Goto(WAITFORCREDIT);
  Frames(1);
  ASSERT_TRUE(IsButtonLampOn(kButtonExit));
  cabinet.closed[13] = true;  // EXIT's input on the default map
  Frames(1);
  EXPECT_TRUE(Logged("EXIT GAME - BUTTON PRESSED"));
  EXPECT_TRUE(GameState.Is(GS_EXIT));
}

TEST_F(MainGameTest, HelpReturnsWithoutRepeatingEntryWork) {
  cabinet.credit = 500;
  GameState.Goto(WAITSTART);
  Frames(1);
  OnHelpButton(kButtonHelp, 0, 0);
  EXPECT_TRUE(GameState.Is(GS_HELP));
  Frames(1);
  EXPECT_TRUE(GameState.Is(GS_HELP)) << "the page stays until a touch or 20 s";
  MainGame::OnClick(GetScreenWindow(0), 500, 500);
  Frames(1);
  EXPECT_TRUE(GameState.Is(WAITSTART));
  EXPECT_FALSE(GameState.Entered());
  EXPECT_TRUE(Logged("HELP PRESSED"));
  EXPECT_TRUE(Logged("EXIT FROM HELP SCREENS"));
}

TEST_F(MainGameTest, TestKeysOnlyWhileWaiting) {
  cabinet.credit = 500;
  cabinet.bank = 300;
  cabinet.demo = true;
  GameState.Goto(WAITSTART);
  MainGame::OnKey('C');
  EXPECT_EQ(cabinet.bankAdds, std::vector<int>{2000});
  MainGame::OnKey('R');
  EXPECT_EQ(cabinet.bank, 0);
  MainGame::OnKey(VK_LEFT);
  MainGame::OnKey(VK_DOWN);
  EXPECT_EQ(InfoTestOffsetX, -1);
  EXPECT_EQ(InfoTestOffsetY, 1);
  EXPECT_TRUE(Logged("KEYBOARD PRESS - C = \xA3" "20 CASH ADDED TO BANK"));
  EXPECT_TRUE(Logged("KEYBOARD PRESS - R = BANK CLEARED"));

  GameState.Goto(GS_SPIN);
  MainGame::OnKey('C');
  MainGame::OnKey('S');
  EXPECT_EQ(cabinet.bankAdds.size(), 2u);
  EXPECT_EQ(cabinet.StakeGet(), 50);
  MainGame::OnKey(' ');
  EXPECT_TRUE(Logged("KEYBOARD PRESS - SPACE = SLAM STOP"));
}

// Outside demo mode the money keys do nothing: what they add would be
// reported to the shell as won.
TEST_F(MainGameTest, MoneyKeysNeedDemoMode) {
  cabinet.credit = 500;
  cabinet.bank = 300;
  GameState.Goto(WAITSTART);
  Frames(1);
  MainGame::OnKey('C');
  MainGame::OnKey('R');
  EXPECT_TRUE(cabinet.bankAdds.empty());
  EXPECT_EQ(cabinet.bank, 300);
  for (const std::string& line : Log()) {
    EXPECT_NE(line.rfind("KEYBOARD PRESS - C", 0), 0u) << line;
    EXPECT_NE(line.rfind("KEYBOARD PRESS - R", 0), 0u) << line;
  }
  MainGame::OnKey(' ');  // no demo mode: the space key never starts a game
  Frames(2);
  EXPECT_TRUE(cabinet.spends.empty());
  EXPECT_TRUE(Logged("KEYBOARD PRESS - SPACE = GAME STARTED"));
}

TEST_F(MainGameTest, AutoplayPlaysGamesWhileCreditLasts) {
  cabinet.credit = 120;
  GameState.Goto(WAITSTART);
  Frames(1);
  MainGame::OnKey('A');
  EXPECT_TRUE(IsAutoplay());
  EXPECT_EQ(GetAutoplayCount(), 10000);
  // A game's length depends on its outcome (wins count up, nudges and
  // features add time): give each game up to two minutes of game time.
  for (int i = 0; i < 6000 && cabinet.spends.size() < 2; ++i) Frames(1);
  EXPECT_EQ(cabinet.spends, (std::vector<int>{50, 50}));
  // 20p left: autoplay stops for lack of credit after the second game.
  for (int i = 0; i < 6000 && IsAutoplay(); ++i) Frames(1);
  EXPECT_FALSE(IsAutoplay());
  EXPECT_EQ(cabinet.gameEnds.size(), 2u);
  EXPECT_TRUE(Logged("TIDY_UP - AUTOPLAY DISABLED DUE TO LACK OF CREDIT"));
  // Each start check's lines stand on their own in the log.
  EXPECT_TRUE(Logged("WAITSTART - AUTOPLAY ACTIVE"));
  EXPECT_TRUE(Logged("WAITSTART - AUTOPLAY ACTIVE SO GOING TO TAKE CREDIT STAKE"));
}

}  // namespace
