// The message display helpers the feature games share.
#include "features/FeatureDisplay.h"

#include "game/AlphaMessages.h"

void HandBackMessageDisplay() {
  AlphaSetFlashMode(0);
  AlphaSetWindow(0, 15);
  AlphaSetCursorMode(0);
  AlphaRefreshMoneyFields();
}
