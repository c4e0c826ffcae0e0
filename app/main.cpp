// The program's entry: the start-up objects in their fixed order, the screens
// and the loading screen, then the message loop, one frame whenever no
// message waits.
#include "app/TestInput.h"
#include "app/TestSavePause.h"
#include "cabinet/CabinetInterface.h"
#include "cabinet/ShellLink.h"
#include "engine/Engine.h"
#include "engine/LoadingScreen.h"
#include "engine/Log.h"
#include "engine/Screens.h"
#include "features/Features.h"
#include "game/GameOpen.h"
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

// A shell that never answered (the link says where it looked) ends the
// program as a failure once the game has shut itself down.
bool ShellNeverAnswered() {
  HWInterface* cabinet = GetHWInterface();
  return cabinet && cabinet->Link() && cabinet->Link()->State() == ShellLink::kStateConnectFailed;
}

}  // namespace

int main() {
  StartUp();
  // Without its shell the game can take no stake: end at once, before the
  // windows open and before game open reads or writes any record.
  if (ShellNeverAnswered()) {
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
    }
  }

  StopTestInput();
  EngineShutdown();
  // The link's thread stops before the static objects go (the meter bank
  // saves "System\\Game.mtr" as it is destroyed).
  ShutdownCabinetInterface();
  if (ShellNeverAnswered()) return 1;
  return static_cast<int>(message.wParam);
}
