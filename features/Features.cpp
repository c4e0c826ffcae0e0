// Registers the feature layer's entry points with the game at start-up, so
// the game reaches the features without including their headers.
#include "features/Features.h"

#include "features/Board.h"
#include "features/FeatureTable.h"
#include "features/PrizeFight.h"
#include "game/FeatureHooks.h"

void RegisterFeatureGames() {
  FeatureHooks hooks;
  hooks.loadSounds = LoadFeatureSounds;
  hooks.freeSounds = FreeFeatureSounds;
  RegisterFeatureHooks(hooks);
  PrizeFightHooks prizeFight;
  prizeFight.onButton = PrizeFight::OnButton;
  prizeFight.loadSounds = PrizeFight::LoadSounds;
  prizeFight.freeSounds = PrizeFight::FreeSounds;
  RegisterPrizeFightHooks(prizeFight);

  BoardHooks board;
  board.update = Board::Update;
  board.pressed = Board::Pressed;
  board.click = Board::Click;
  board.draw = Board::Draw;
  board.inIntro = Board::InIntro;
  board.loadSounds = Board::LoadSounds;
  board.freeSounds = Board::FreeSounds;
  RegisterBoardHooks(board);
}
