// Registers the feature layer's entry points with the game at start-up, so
// the game reaches the features without including their headers.
#include "features/Features.h"

#include "features/Exchange.h"
#include "features/Board.h"
#include "features/FeatureTable.h"
#include "features/Hearts.h"
#include "features/PickABoxer.h"
#include "features/PrizeFight.h"
#include "features/PunchPick.h"
#include "features/ReelBonus.h"
#include "features/Trail.h"
#include "game/FeatureHooks.h"

namespace {

// Fills a TrailHooks record with Trail's functions and passes it to RegisterTrailHooks, so the
// game can reach the trail's award, drain, hold display and sounds through the hook record alone.
void RegisterTrail() {
  TrailHooks hooks;
  hooks.setAward = Trail::SetAward;
  hooks.update = Trail::Update;
  hooks.reset = Trail::Reset;
  hooks.updateDrain = Trail::UpdateDrain;
  hooks.startHold = Trail::StartHold;
  hooks.updateHold = Trail::UpdateHold;
  hooks.endHold = Trail::EndHold;
  hooks.drawHoldVideo = Trail::DrawHoldVideo;
  hooks.checkHoldStake = Trail::CheckHoldStake;
  hooks.loadSounds = Trail::LoadSounds;
  hooks.freeSounds = Trail::FreeSounds;
  RegisterTrailHooks(hooks);
}

// The hearts hook record also carries the punch pick's update, draw, click and sound functions, so
// the punch pick is registered here with the hearts rather than on its own.
void RegisterHearts() {
  HeartsHooks hooks;
  hooks.complete = HeartsComplete;
  hooks.atThree = HeartsAtThree;
  hooks.bonusPoolsReady = BonusPoolsReady;
  hooks.add = Hearts::Add;
  hooks.setAward = Hearts::SetAward;
  hooks.update = Hearts::Update;
  hooks.reset = Hearts::Reset;
  hooks.updateDrain = Hearts::UpdateDrain;
  hooks.startHold = Hearts::StartHold;
  hooks.updateHold = Hearts::UpdateHold;
  hooks.endHold = Hearts::EndHold;
  hooks.punchPickUpdate = PunchPick::Update;
  hooks.punchPickDraw = PunchPick::Draw;
  hooks.punchPickClick = PunchPick::Click;
  hooks.punchPickLoadSounds = PunchPick::LoadSounds;
  hooks.punchPickFreeSounds = PunchPick::FreeSounds;
  RegisterHeartsHooks(hooks);
}

// The bonus exposes only its update function to the game.
void RegisterBonus() {
  BonusHooks hooks;
  hooks.update = Bonus::Update;
  RegisterBonusHooks(hooks);
}

}  // namespace

// Registers the general feature sound hooks, then prize fight, pick-a-boxer, exchange and board,
// then the trail, hearts and bonus through the helpers above; each Register call receives a filled
// local hook record.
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
  PickABoxerHooks pickABoxer;
  pickABoxer.onButton = PickABoxer::OnButton;
  RegisterPickABoxerHooks(pickABoxer);

  ExchangeHooks exchange;
  exchange.reset = Exchange::Reset;
  exchange.update = Exchange::Update;
  exchange.pressed = Exchange::Pressed;
  // One hook loads two sound sets: the exchange's sounds are loaded and then the winner ladder's,
  // and the free hook below releases them in the same order.
  exchange.loadSounds = [] {
    Exchange::LoadSounds();
    WinnerLadder::LoadSounds();
  };
  exchange.freeSounds = [] {
    Exchange::FreeSounds();
    WinnerLadder::FreeSounds();
  };
  RegisterExchangeHooks(exchange);

  BoardHooks board;
  board.update = Board::Update;
  board.pressed = Board::Pressed;
  board.click = Board::Click;
  board.draw = Board::Draw;
  board.inIntro = Board::InIntro;
  board.loadSounds = Board::LoadSounds;
  board.freeSounds = Board::FreeSounds;
  RegisterBoardHooks(board);
  RegisterTrail();
  RegisterHearts();
  RegisterBonus();
}
