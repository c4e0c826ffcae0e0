// The feature layer's registered entry points, and the calls the game makes
// through them.
#include "game/FeatureHooks.h"

#include "game/MainGame.h"

namespace {
// The game reaches its feature layer through file-local tables of function pointers, one table per
// feature, each filled once by that feature's Register function. Every Call wrapper checks its
// pointer before calling, so an unregistered entry is harmless. A missing void entry does nothing,
// a missing update reports true, and a missing query (board intro, hearts complete or at three,
// bonus pools ready) reports false. Registration must come before the calls it serves. Board start
// alone ignores its table and changes the main game state instead.
FeatureHooks hooks;
BoardHooks boardHooks;
}  // namespace

// Assignment copies the whole table, so a later registration replaces every entry, including
// setting to null any the new table leaves null.
void RegisterFeatureHooks(const FeatureHooks& h) { hooks = h; }

void CallFeatureLoadSounds() {
  // Sound load and free entries are optional; a feature without its own sounds may leave both
  // null.
  if (hooks.loadSounds != nullptr) hooks.loadSounds();
}

void CallFeatureFreeSounds() {
  if (hooks.freeSounds != nullptr) hooks.freeSounds();
}

// --- Exchange ladder ------------------------------------------------------------
namespace {
ExchangeHooks exchangeHooks;
}  // namespace

void RegisterExchangeHooks(const ExchangeHooks& h) { exchangeHooks = h; }

void CallExchangeReset() {
  if (exchangeHooks.reset != nullptr) exchangeHooks.reset();
}

// A missing update returns true, the same as a registered update returning true, so the caller
// cannot tell an absent exchange ladder from one that reported true.
bool CallExchangeUpdate(float dt) { return exchangeHooks.update == nullptr || exchangeHooks.update(dt); }

void CallExchangePressed(int button) {
  if (exchangeHooks.pressed != nullptr) exchangeHooks.pressed(button);
}

void CallExchangeLoadSounds() {
  if (exchangeHooks.loadSounds != nullptr) exchangeHooks.loadSounds();
}

void CallExchangeFreeSounds() {
  if (exchangeHooks.freeSounds != nullptr) exchangeHooks.freeSounds();
}

// --- Board game ------------------------------------------------------------
void RegisterBoardHooks(const BoardHooks& h) { boardHooks = h; }

// Goes through no hook: starting the board game is a transition of the main game state to
// GS_BOARD_GAME, made with Goto rather than Set.
void CallBoardStart() { GameState.Goto(GS_BOARD_GAME); }

// Same default as the other updates: true when the board layer registered no update.
bool CallBoardUpdate(float dt) { return boardHooks.update == nullptr || boardHooks.update(dt); }

void CallBoardPressed(int button) {
  if (boardHooks.pressed != nullptr) boardHooks.pressed(button);
}

void CallBoardClick(int x, int y) {
  // The touch position is passed on unchanged, in the same coordinates the caller received it.
  if (boardHooks.click != nullptr) boardHooks.click(x, y);
}

void CallBoardDraw() {
  if (boardHooks.draw != nullptr) boardHooks.draw();
}

// Unlike the updates, this query defaults to false, so with no board layer the game never sees the
// board as being in its intro.
bool CallBoardInIntro() { return boardHooks.inIntro != nullptr && boardHooks.inIntro(); }

void CallBoardLoadSounds() {
  if (boardHooks.loadSounds != nullptr) boardHooks.loadSounds();
}

void CallBoardFreeSounds() {
  if (boardHooks.freeSounds != nullptr) boardHooks.freeSounds();
}

// --- Trail ---------------------------------------------------------------------
namespace {
TrailHooks trailHooks;
}  // namespace

void RegisterTrailHooks(const TrailHooks& h) { trailHooks = h; }
// The award count is passed through as given; any range rule belongs to the registered trail code.
void CallTrailSetAward(int16_t n) {
  if (trailHooks.setAward != nullptr) trailHooks.setAward(n);
}
bool CallTrailUpdate(float dt) { return trailHooks.update == nullptr || trailHooks.update(dt); }
void CallTrailReset() {
  if (trailHooks.reset != nullptr) trailHooks.reset();
}
// The drain and hold steps take the frame time and return nothing, so the caller cannot learn from
// them when a drain or hold has ended.
void CallTrailUpdateDrain(float dt) {
  if (trailHooks.updateDrain != nullptr) trailHooks.updateDrain(dt);
}
void CallTrailStartHold() {
  if (trailHooks.startHold != nullptr) trailHooks.startHold();
}
void CallTrailUpdateHold(float dt) {
  if (trailHooks.updateHold != nullptr) trailHooks.updateHold(dt);
}
void CallTrailEndHold() {
  if (trailHooks.endHold != nullptr) trailHooks.endHold();
}
void CallTrailDrawHoldVideo() {
  if (trailHooks.drawHoldVideo != nullptr) trailHooks.drawHoldVideo();
}
void CallTrailCheckHoldStake() {
  if (trailHooks.checkHoldStake != nullptr) trailHooks.checkHoldStake();
}
void CallTrailLoadSounds() {
  if (trailHooks.loadSounds != nullptr) trailHooks.loadSounds();
}
void CallTrailFreeSounds() {
  if (trailHooks.freeSounds != nullptr) trailHooks.freeSounds();
}

// --- Hearts and the punch pick -------------------------------------------------------
namespace {
HeartsHooks heartsHooks;
}  // namespace

void RegisterHeartsHooks(const HeartsHooks& h) { heartsHooks = h; }
// All three hearts queries default to false. With no hearts layer registered, the hearts never
// count as complete or at three, and the bonus pools never report ready.
bool CallHeartsComplete() { return heartsHooks.complete != nullptr && heartsHooks.complete(); }
bool CallHeartsAtThree() { return heartsHooks.atThree != nullptr && heartsHooks.atThree(); }
bool CallBonusPoolsReady() {
  return heartsHooks.bonusPoolsReady != nullptr && heartsHooks.bonusPoolsReady();
}
void CallHeartsAdd(int16_t n) {
  if (heartsHooks.add != nullptr) heartsHooks.add(n);
}
void CallHeartsSetAward(int16_t n) {
  if (heartsHooks.setAward != nullptr) heartsHooks.setAward(n);
}
bool CallHeartsUpdate(float dt) { return heartsHooks.update == nullptr || heartsHooks.update(dt); }
void CallHeartsReset() {
  if (heartsHooks.reset != nullptr) heartsHooks.reset();
}
void CallHeartsUpdateDrain(float dt) {
  if (heartsHooks.updateDrain != nullptr) heartsHooks.updateDrain(dt);
}
void CallHeartsStartHold() {
  if (heartsHooks.startHold != nullptr) heartsHooks.startHold();
}
void CallHeartsUpdateHold(float dt) {
  if (heartsHooks.updateHold != nullptr) heartsHooks.updateHold(dt);
}
void CallHeartsEndHold() {
  if (heartsHooks.endHold != nullptr) heartsHooks.endHold();
}
// The punch pick shares the hearts table, so it is registered together with the hearts entries and
// replaced by the same RegisterHeartsHooks call.
bool CallPunchPickUpdate(float dt) {
  return heartsHooks.punchPickUpdate == nullptr || heartsHooks.punchPickUpdate(dt);
}
void CallPunchPickDraw() {
  if (heartsHooks.punchPickDraw != nullptr) heartsHooks.punchPickDraw();
}
void CallPunchPickClick(int x, int y) {
  if (heartsHooks.punchPickClick != nullptr) heartsHooks.punchPickClick(x, y);
}
void CallPunchPickLoadSounds() {
  if (heartsHooks.punchPickLoadSounds != nullptr) heartsHooks.punchPickLoadSounds();
}
void CallPunchPickFreeSounds() {
  if (heartsHooks.punchPickFreeSounds != nullptr) heartsHooks.punchPickFreeSounds();
}

// --- Reel bonus ----------------------------------------------------------------
namespace {
BonusHooks bonusHooks;
}  // namespace

void RegisterBonusHooks(const BonusHooks& h) { bonusHooks = h; }
// The reel bonus table is reached only through its update, which again returns true when no update
// is registered.
bool CallBonusUpdate(float dt) { return bonusHooks.update == nullptr || bonusHooks.update(dt); }

// --- Vovur Odore -------------------------------------------------------------
namespace {
PrizeFightHooks prizeFightHooks;
}  // namespace

void RegisterPrizeFightHooks(const PrizeFightHooks& h) { prizeFightHooks = h; }

// The button index and touch position pass through unchanged to the registered handler; nothing
// happens when there is none.
void CallPrizeFightOnButton(int button, int x, int y) {
  if (prizeFightHooks.onButton != nullptr) prizeFightHooks.onButton(button, x, y);
}

void CallPrizeFightLoadSounds() {
  if (prizeFightHooks.loadSounds != nullptr) prizeFightHooks.loadSounds();
}

void CallPrizeFightFreeSounds() {
  if (prizeFightHooks.freeSounds != nullptr) prizeFightHooks.freeSounds();
}

// --- PICK A BOXER ------------------------------------------------------------
namespace {
PickABoxerHooks pickABoxerHooks;
}  // namespace

void RegisterPickABoxerHooks(const PickABoxerHooks& h) { pickABoxerHooks = h; }

// Same pattern for this feature: a single button entry that does nothing until it is registered.
void CallPickABoxerOnButton(int button, int x, int y) {
  if (pickABoxerHooks.onButton != nullptr) pickABoxerHooks.onButton(button, x, y);
}
