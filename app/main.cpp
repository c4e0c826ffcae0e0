// The program's entry: the start-up objects in their fixed order, the screens
// and the loading screen, then the message loop, one frame whenever no
// message waits.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/TestInput.h"
#include "app/TestSavePause.h"
#include "app/TestView.h"
#include "cabinet/CabinetInterface.h"
#include "engine/Engine.h"
#include "engine/LoadingScreen.h"
#include "engine/Log.h"
#include "engine/Screens.h"
#include "features/Features.h"
#include "game/GameOpen.h"
#include "platform/FolderLock.h"
#include "platform/Signals.h"
#include "platform/Window.h"

namespace {

// The objects the game builds before its windows open, in this order: the
// game log, the random sources, the meter bank, the feature games' entry
// points, and last the cabinet interface, whose handshake with the shell may
// take up to 16 s.
void StartUp() {
  SetTraceFlagsFromEnvironment();
  StartTestSavePause();
  CreateStartUpObjects();
  RegisterFeatureGames();
  platform::InstallQuitSignals();
  CreateCabinetInterface(OnShutDown);
}

// No shell, or one that closed, stayed silent or is too old: the game could
// take no stake. The interface has said why on standard error.
bool HandshakeFailed() {
  HWInterface* cabinet = GetHWInterface();
  return cabinet == nullptr || !cabinet->HandshakePassed();
}

// A second copy in the same game folder would share its shell, its game log
// and its records. Says so when another copy holds the folder, or when the
// folder cannot be locked, since then nothing would keep a second copy out.
bool OneCopyNotAssured() {
  int reason = 0;
  const platform::FolderLock lock = platform::LockWorkingFolder(&reason);
  if (lock == platform::FolderLock::kHeld) return false;
  std::error_code error;
  const std::string folder = std::filesystem::current_path(error).string();
  if (lock == platform::FolderLock::kTaken) {
    std::fprintf(stderr, "kestrelhop: another copy of the game runs in the game folder %s; this one stops\n",
                 folder.c_str());
  } else {
    std::fprintf(stderr, "kestrelhop: the game folder %s cannot be locked against a second copy: %s; this one stops\n",
                 folder.c_str(), std::strerror(reason));
  }
  return true;
}

}  // namespace

int main() {
  // Before anything of the folder is opened or written, the game log included.
  if (OneCopyNotAssured()) return 1;
  StartUp();
  // Without its shell the game can take no stake: end at once, before the
  // windows open and before game open reads or writes any record.
  if (HandshakeFailed()) {
    ShutdownCabinetInterface();
    return 1;
  }

  EngineOptions options = GameEngineOptions();
  options.options |= kEngineHideCursor;
  HWND window = EngineInit(options);
  if (window == nullptr) {
    ShutdownCabinetInterface();
    return 0;
  }

  LoadLoadingImage("Graphics\\Loading\\BottomScreenLoading.png");
  if (GetScreenCount() > 1) LoadLoadingImage("Graphics\\Loading\\TopScreenLoading.png");
  EnableLoadingScreen(true);
  DrawLoadingScreen();
  SetLoadingText(kGameVersion, 2, 1078);
  platform::ShowWindow(window, true);
  DrawLoadingScreen();
  StartTestInput();
  StartTestView();

  MSG message;
  for (;;) {
    if (platform::PeekMessage(&message, true)) {
      if (message.message == WM_QUIT) break;
      // There are no accelerators; the call stays for the message order.
      if (!platform::TranslateAccelerator(window, nullptr, &message)) {
        platform::TranslateMessage(&message);
        platform::DispatchMessage(&message);
      }
    } else {
      FrameUpdate(window);
      RenderGame();
      PublishTestView();
    }
  }

  StopTestInput();
  EngineShutdown();
  // The link's thread stops before the static objects go (the meter bank
  // saves "System\\Game.mtr" as it is destroyed).
  ShutdownCabinetInterface();
  return static_cast<int>(message.wParam);
}
