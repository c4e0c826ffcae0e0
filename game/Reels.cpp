// The game side of the reels: the three reel sets, bands and working strips,
// spin start, the spin of main state 11, nudges, records and drawing.
#include "game/Reels.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/ReelSet.h"
#include "engine/Sound.h"
#include "engine/SpriteObjects.h"
#include "engine/Sprites.h"
#include "engine/Winline.h"
#include "game/CabinetQueries.h"
#include "game/Dashboard.h"
#include "game/DemoMenu.h"
#include "game/GameBitmaps.h"
#include "game/Holds.h"
#include "game/MainGame.h"
#include "game/ScreenLamps.h"
#include "game/WinEvaluation.h"
#include "game/StepModel.h"
#include "game/NudgeFeature.h"
#include "game/FeatureHooks.h"

namespace {

// --- Layout ------------------------------------------------------------------

struct SetLayout {
  // Number of reels in the set: 4 for the main set, 1 for the hi-lo and dice sets. It sizes the
  // window and stop object loops and is the column count in GetReelWindowPos.
  int reels;
  float windowX[kMainReels];       // window object centres
  float rowY[kReelRows];
  float upperY, lowerY;            // stop objects above and below the window
  // GetReelWindowPos reads point p as column p % reels and row p / reels, so pointY rows 3 and 4
  // are the above and below entries. For example, main point 13 is column 1, row 3, which gives
  // (709, -45). The valid points are 0..19 for the main set and 0..4 for a one-reel set.
  int pointCount;                  // window point table: rows, then above, below
  float pointX[kMainReels];
  float pointY[5];
  int corners[kMainReels * 4];     // per reel: top-left, bottom-right
  float pitch;                     // y distance between two window rows
  float cellWidth;
  // GameReelStrip::Draw centres each sprite at the cell origin plus halfCell, minus half the
  // sprite's size.
  float halfCell;                  // half a cell, both ways (the draw centre)
};

// Indexed by set type in GameReelStrip, GetReelWindowPos and DrawMainReels. ReelObjects pairs
// kLayouts[0], [1] and [2] with the main, hi-lo and dice sets, so the two indexings agree only
// while those type constants are 0, 1 and 2.
constexpr SetLayout kLayouts[kReelSetTypes] = {
    {4, {584, 834, 1084, 1334}, {230, 480, 730}, 80, 980, 20, {459, 709, 959, 1209},
     {105, 355, 605, -45, 855},
     {459, -45, 709, 1105, 709, -45, 959, 1105, 959, -45, 1209, 1105, 1209, -45, 1459, 1105},
     250, 250, 125},
    {1, {963}, {237, 454, 671}, 20, 888, 5, {878}, {152, 369, 586, -65, 803}, {878, -65, 1048, 973},
     217, 170, 85},
    {1, {1769.5f}, {712.5f, 929.5f, 1146.5f}, 495.5f, 1363.5f, 5, {1661}, {604, 821, 1038, 387, 1255},
     {1661, 387, 1878, 1472}, 217, 217, 108.5f},
};

// Maps main symbol 0..9 to a sprite. Symbols 0 and 1 share sprite 10, so an out-of-range symbol
// that SymbolImage resets to 0 draws like symbol 1.
constexpr int kMainImages[10] = {10, 10, 11, 12, 13, 14, 15, 16, 17, 18};
constexpr int kDiceImages[7] = {19, 19, 20, 21, 22, 23, 24};
// Overlay values 1..5 therefore use sprites 25..29, and DrawOverlay ignores any other value.
constexpr int kOverlayBase = 24;   // overlay v is sprite v + 24
constexpr int kLastOverlay = 5;    // the glove
constexpr int kOverlayDx = 50;
constexpr int kOverlayDy = 35;
// The most times InitialReelStops redraws the opening stops while they still pay a line win.
constexpr int kInitialDrawLimit = 10000;
// Lit by RunReelSpin when the main reels stop.
constexpr int kHiloLamp = 13;
constexpr uint32_t kSpinFlags = SPIN_NO_BOUNCE | SPIN_NO_WINDUP;

// --- Bands -------------------------------------------------------------------

struct BandEntry {
  // The stop's symbol, copied into MainBands and SymbolStrips.
  uint8_t symbol;
  // Overlay mark: 1..4 go to TrailMarkStrips, 5 goes to HeartMarkStrips, and any value above 0 is
  // drawn over a spinning main cell.
  uint8_t extra;
};
// Stop 0 of every main reel holds symbol 9.
constexpr BandEntry kBands[kMainReels][kBandStops] = {
    {{9, 0}, {1, 0}, {4, 0}, {2, 0}, {7, 2}, {1, 0}, {5, 0}, {2, 0},
     {6, 1}, {2, 0}, {1, 0}, {2, 0}, {8, 2}, {1, 0}, {3, 0}, {4, 1}},
    {{9, 0}, {4, 0}, {2, 2}, {6, 0}, {7, 0}, {2, 3}, {5, 0}, {2, 0},
     {3, 0}, {1, 2}, {5, 0}, {8, 0}, {3, 0}, {6, 1}, {3, 0}, {2, 0}},
    {{9, 0}, {1, 4}, {3, 0}, {2, 0}, {7, 2}, {2, 0}, {4, 0}, {1, 1},
     {6, 0}, {1, 0}, {5, 0}, {2, 0}, {3, 2}, {8, 0}, {3, 0}, {1, 0}},
    {{9, 0}, {1, 1}, {3, 0}, {4, 0}, {7, 5}, {3, 2}, {5, 0}, {3, 0},
     {6, 0}, {1, 1}, {8, 0}, {2, 0}, {3, 0}, {1, 0}, {4, 2}, {1, 0}},
};
constexpr uint8_t kHiloSymbols[kHiloStops] = {1, 2, 3, 4, 5, 6};

enum class StripKind { kSymbol, kTrail, kHeart };
// Builds one byte table per kind, with rows 0..3 from kBands and row 4 for hi-lo. For example,
// reel 3 stop 4 {7,5} gives symbol 7, trail 0 and heart 1, while reel 2 stop 1 {1,4} gives trail 4
// and heart 0. Row 4 entries past kHiloStops stay 0 from the value-initialised table, and its
// trail and heart rows are all 0.
constexpr ByteStrips MakeStrips(StripKind kind) {
  ByteStrips out{};
  for (int reel = 0; reel < kMainReels; ++reel) {
    for (int stop = 0; stop < kBandStops; ++stop) {
      const BandEntry e = kBands[reel][stop];
      uint8_t v = e.symbol;
      if (kind == StripKind::kTrail) v = (e.extra >= 1 && e.extra <= 4) ? e.extra : 0;
      if (kind == StripKind::kHeart) v = e.extra == 5 ? 1 : 0;
      out[reel][stop] = v;
    }
  }
  for (int stop = 0; stop < kHiloStops; ++stop) out[4][stop] = kind == StripKind::kSymbol ? kHiloSymbols[stop] : 0;
  return out;
}

// Wraps into 0..count-1 even for negative values: Mod(-1, 16) is 15. A count of 0 or less returns
// 0.
int Mod(int value, int count) {
  if (count <= 0) return 0;
  const int m = value % count;
  return m < 0 ? m + count : m;
}

// The game's strip: its pitch, width and drawing follow its own set's layout.
class GameReelStrip : public ReelStrip {
 public:
  explicit GameReelStrip(int setType) : type(setType) {}
  bool Draw(int reel) override;
  int SymbolHeight() override { return static_cast<int>(kLayouts[type].pitch); }
  int SymbolWidth() override { return static_cast<int>(kLayouts[type].cellWidth); }
  int type;
};

// Base and draw positions start equal, so an object is drawn where it is placed.
SpriteObject MakeObject(float x, float y, int reel) {
  SpriteObject o(0, 0, reel, true);
  o.baseX = o.drawX = x;
  o.baseY = o.drawY = y;
  return o;
}

// Every reel object, built in one place so that the set ids are 0, 1, 2.
struct ReelObjects {
  // Window objects are pushed row by row, so window index w is reel w % reels, row w / reels. Stop
  // objects hold all upper ones, then all lower ones. Each vector is filled before data() is
  // handed to a ReelSet, and nothing resizes it later, so those pointers stay valid.
  ReelObjects()
      : mainStrips{GameReelStrip(kReelsMain), GameReelStrip(kReelsMain), GameReelStrip(kReelsMain),
                   GameReelStrip(kReelsMain)},
        hiloStrip(kReelsHilo),
        diceStrip(kReelsDice) {
    for (int type = 0; type < kReelSetTypes; ++type) {
      const SetLayout& l = kLayouts[type];
      for (int row = 0; row < kReelRows; ++row) {
        for (int reel = 0; reel < l.reels; ++reel) windows[type].push_back(MakeObject(l.windowX[reel], l.rowY[row], reel));
      }
      for (int reel = 0; reel < l.reels; ++reel) stops[type].push_back(MakeObject(l.windowX[reel], l.upperY, reel));
      for (int reel = 0; reel < l.reels; ++reel) stops[type].push_back(MakeObject(l.windowX[reel], l.lowerY, reel));
    }
    sets[kReelsMain] = std::make_unique<ReelSet>(kMainReels, kReelRows, ReelCallback, kLayouts[0].corners,
                                                 mainStrips, windows[0].data(), stops[0].data(), 0, 0);
    sets[kReelsHilo] = std::make_unique<ReelSet>(1, kReelRows, ReelCallback, kLayouts[1].corners, &hiloStrip,
                                                 windows[1].data(), stops[1].data(), 0, 0);
    sets[kReelsDice] = std::make_unique<ReelSet>(1, kReelRows, ReelCallback, kLayouts[2].corners, &diceStrip,
                                                 windows[2].data(), stops[2].data(), 0, 0);
  }
  GameReelStrip mainStrips[kMainReels];
  GameReelStrip hiloStrip;
  GameReelStrip diceStrip;
  std::vector<SpriteObject> windows[kReelSetTypes];
  std::vector<SpriteObject> stops[kReelSetTypes];
  std::unique_ptr<ReelSet> sets[kReelSetTypes];
};

// --- Module state ------------------------------------------------------------
// What no other module reads. A reset assigns a fresh one, so it is
// complete by construction.
struct ReelsState {
  int currentType = 0;
  // Row-major main targets: entry row * 4 + reel. They are rebuilt from the band targets and
  // passed to ReelSet::Spin and EvaluatePayLines.
  int mainTargets[kMainWindows] = {};
  // Three rows of the one reel that is spinning. Hi-lo and dice write the same array, so starting
  // one overwrites the other's targets.
  int sideTargets[kReelRows] = {};  // shared by types 1 and 2
  // Per set and reel spin flags handed to ReelSet::Spin. NudgeReels adds SPIN_NUDGE for the reels
  // it moves.
  uint32_t spinFlags[kReelSetTypes][kMainReels] = {};
  // The "Reels" record: the 12 main window symbols, then the 3 one-reel ones.
  int32_t shownSymbols[kMainWindows + kReelRows] = {};
  int32_t overlayValues[kMainWindows] = {};  // the "Reels_Num" record
  // Other modules can change this through the pointer from GetReelStopSoundSwitch. REEL_CB_STOPPED
  // plays the stop sound only while it is non-zero, and not during a nudge.
  uint8_t reelStopSoundOn = 1;
  bool mainShown = false;
  bool spinStarted = false;  // RunReelSpin has started this spin
  bool mainStopped = false;
  // Set while a hi-lo spin is requested or running, and cleared when SpinHiloReel reports the reel
  // stopped. RunReelSpin does not finish until it is clear.
  bool hiloRunning = false;  // an armed hi-lo spin has not stopped yet
  bool hiloStarted = false;  // SpinHiloReel has started it
};
ReelsState state;

// Built once at start-up (the objects) or opened at game open and closed at
// close (records, sound): a reset keeps them.
std::unique_ptr<ReelObjects> objects;
// Owned here: created in OpenReels, deleted by DeleteRecords, and saved when the main reels stop.
PersistentBlock* reelsRecord = nullptr;
PersistentBlock* numRecord = nullptr;
SoundId reelStopSound = 0;

// The redraw source of the opening stops. A Random object seeds the shared
// generator from the clock when it is built, so it is built with the other
// start-up objects: built at game open it would undo the seed of a run.
Random& OpeningRandom() {
  // A function-local static, so it is built on the first call, which CreateReelSets makes.
  static Random random;
  return random;
}

// Builds the reel objects lazily, so any accessor works before OpenReels.
ReelObjects& Objects() {
  CreateReelSets();
  return *objects;
}

// Linear search over the three sets. An unknown id gives -1, and ReelCallback then returns -1.
int TypeOfSet(int setId) {
  for (int type = 0; type < kReelSetTypes; ++type) {
    if (Objects().sets[type]->setId == setId) return type;
  }
  return -1;
}

int* TargetsOf(int type) { return type == kReelsMain ? state.mainTargets : state.sideTargets; }
// Main windows use entries 0..11, and both one-reel sets share entries 12..14.
int32_t* ShownOf(int type) { return type == kReelsMain ? state.shownSymbols : state.shownSymbols + kMainWindows; }

// Main symbols must be 0..9 and one-reel symbols 0..6. For example, main symbol 10 is logged,
// reset to 0 and drawn with sprite 10.
int SymbolImage(int type, int symbol) {
  const int limit = type == kReelsMain ? 9 : 6;
  if (symbol < 0 || symbol > limit) {
    TracePrintf("ERROR IMAGE OUT OF RANGE - %d\n", symbol);
    symbol = 0;
  }
  return type == kReelsMain ? kMainImages[symbol] : kDiceImages[symbol];
}

// The overlay sits 50 right and 35 down from the cell's top-left corner.
void DrawOverlay(int value, float left, float top) {
  if (value <= 0 || value > kLastOverlay) return;
  DrawSpriteColour(kOverlayBase + value, static_cast<int>(left) + kOverlayDx, static_cast<int>(top) + kOverlayDy,
                   1.0f, 1.0f, 1.0f, 1.0f);
}

// Returns false without drawing when the strip is not spinning. Entry i is drawn at y = pointY[4]
// - pitch * i + position; for example, main entry 2 at position 0 gives 855 - 500 = 355.
bool GameReelStrip::Draw(int reel) {
  if (!IsSpinning()) return false;
  const SetLayout& l = kLayouts[type];
  // A reel index outside the set falls back to column 0's x.
  const int r = reel >= 0 && reel < l.reels ? reel : 0;
  const float h = l.pitch;
  const float base = l.pointY[4];
  const float left = l.pointX[r];
  // Logs a position that has run past the stop position, and the strip is drawn anyway.
  if (position > stopPosition) TracePrintf("ERR %f - %f\n", position, stopPosition);
  for (int i = 0; i < StripLength(); ++i) {
    const ReelEntry e = run[static_cast<size_t>(i)];
    // Entries with a negative symbol leave their cell empty.
    if (e.symbol < 0) continue;
    const float y = base - h * static_cast<float>(i) + position;
    // Skips entries more than one pitch above the top or below the 1080-pixel screen height.
    if (y < -h || y > 1080.0f + h) continue;
    const int id = SymbolImage(type, e.symbol);
    if (GetSprite(id) != nullptr) {
      DrawSpriteF(id, left + l.halfCell - static_cast<float>(GetSpriteWidth(id) / 2),
                  y + l.halfCell - static_cast<float>(GetSpriteHeight(id) / 2));
    }
    if (type == kReelsMain && e.extra > 0) DrawOverlay(e.extra, left, y);
  }
  return true;
}

// Nulls both pointers, so calling CloseReels after OpenReels, or OpenReels twice, never deletes a
// record twice.
void DeleteRecords() {
  delete reelsRecord;
  delete numRecord;
  reelsRecord = nullptr;
  numRecord = nullptr;
}

void PlaceStopObject(SpriteObject& o, int type, int symbol) {
  o.SetSymbol(symbol);
  o.SetSprite(SymbolImage(type, symbol));
}

// Defaults callback of the "Reels" record: it fills the record with opening stops that pay no line
// win.
void ReelsRecordDefaults(void* block, int length) { InitialReelStops(block, length); }

}  // namespace

const ByteStrips SymbolStrips = MakeStrips(StripKind::kSymbol);
const ByteStrips TrailMarkStrips = MakeStrips(StripKind::kTrail);
const ByteStrips HeartMarkStrips = MakeStrips(StripKind::kHeart);

namespace {

// The band tables (each ended by its marker) and the working strips the main
// bands point at while they spin: built once at start-up, so no reset
// touches them. The blank working strips count towards the band builder's
// running totals; the bands are built after them, each from a fresh start,
// so every end marker holds its own band's totals.
ReelStop WorkingStrips[kMainReels][kWorkingStripEntries];
// Each band has kBandStops entries of weight 1, closed by a REEL_STOP_END marker.
ReelStop MainBands[kMainReels][kBandStops + 1];
ReelStop HiloBand[kHiloStops + 1];

bool BuildBands() {
  ReelStop close(REEL_STOP_END);  // ends the running totals of the blank entries
  (void)close;
  // Each stop gets weight 1, so ChooseStop treats every stop of a reel alike.
  for (int reel = 0; reel < kMainReels; ++reel) {
    for (int stop = 0; stop < kBandStops; ++stop) {
      MainBands[reel][stop] = ReelStop(kBands[reel][stop].symbol, 1, kBands[reel][stop].extra);
    }
    MainBands[reel][kBandStops] = ReelStop(REEL_STOP_END);
  }
  for (int stop = 0; stop < kHiloStops; ++stop) HiloBand[stop] = ReelStop(kHiloSymbols[stop], 1, 0);
  HiloBand[kHiloStops] = ReelStop(REEL_STOP_END);
  return true;
}
// Runs during static initialisation. CreateReelSets names it so that it is kept and built before
// any reel is used.
const bool bandsBuilt = BuildBands();

ReelBand& Band(int type, int reel) { return Objects().sets[type]->Strip(reel)->band; }

}  // namespace

// Set by RunReelSpin when ReelSteps[4] is non-zero. SpinOneReelSet clears it once it has started
// the one-reel spin, so each request starts one spin.
bool HiloSpinRequest = false;

// Safe to call repeatedly: the objects are built only on the first call.
void CreateReelSets() {
  (void)bandsBuilt;
  OpeningRandom();
  if (!objects) objects = std::make_unique<ReelObjects>();
}

// An out-of-range type falls back to the main set.
ReelSet& GetReelSet(int type) { return *Objects().sets[(type >= 0 && type < kReelSetTypes) ? type : 0]; }

// Answers the engine's per-set queries. Every code except REEL_CB_IMAGE, REEL_CB_SYMBOL and
// REEL_CB_EXTRA returns -1.
int ReelCallback(int setId, int code, int a, int b, int c) {
  const int type = TypeOfSet(setId);
  if (type < 0) return -1;
  ReelSet& set = *Objects().sets[type];
  switch (code) {
    case REEL_CB_IMAGE:
      return SymbolImage(type, a);
    case REEL_CB_SYMBOL:
    case REEL_CB_EXTRA: {
      ReelStrip* strip = set.Strip(a);
      if (!strip) return -1;
      const ReelBand& band = strip->band;
      if (code == REEL_CB_EXTRA && c == 0) return 0;
      // a is the reel. A c of 0 reads the stop just before the target; otherwise b rows back. For
      // example, target 5 with b = 2 reads index 3. An extra query with c = 0 always returns 0.
      const int index = c == 0 ? band.Target() - 1 : band.Target() - b;
      return code == REEL_CB_SYMBOL ? band.Symbol(index) : band.Extra(index);
    }
    // Once every reel moves, the target symbols are pushed into the window objects. Only values
    // 1..9 are copied into the shown record, and the main and dice sets also take their overlays
    // by window index.
    case REEL_CB_ALL_MOVING: {
      const int* targets = TargetsOf(type);
      for (int w = 0; w < GetReelWindowCount(type); ++w) SetWindowSymbol(type, w, targets[w]);
      int32_t* shown = ShownOf(type);
      for (int w = 0; w < GetReelWindowCount(type); ++w) {
        if (targets[w] >= 1 && targets[w] <= 9) shown[w] = targets[w];
      }
      if (type == kReelsMain || type == kReelsDice) {
        for (int w = 0; w < GetReelWindowCount(type); ++w) {
          if (SpriteObject* o = set.WindowObject(w % set.reelCount, w / set.reelCount)) {
            o->SetOverlay(state.overlayValues[w]);
          }
        }
      }
      return -1;
    }
    case REEL_CB_STOPPED:
      if (type == kReelsMain || type == kReelsDice) {
        if (GameState.Is(GS_NUDGE_NOW)) {
          NudgeFeature::PlayReelStopSound();
        } else if (state.reelStopSoundOn) {
          StopSound(reelStopSound);
          PlaySound(reelStopSound);
        }
      }
      return -1;
    default:
      return -1;
  }
}

void CopyReelStrips(int position) {
  for (int reel = 0; reel < kMainReels; ++reel) {
    for (int i = 0; i <= kBandStops; ++i) {
      if (position >= 0 && i >= position - 2 && i <= position) continue;
      WorkingStrips[reel][i] = MainBands[reel][i];
    }
  }
}

// Ignores symbols outside 1..9 and windows past the set's cell count. Window w maps to reel w %
// reelCount, row w / reelCount.
void SetWindowSymbol(int type, int window, int symbol) {
  if (symbol < 1 || symbol > 9) return;
  ReelSet& set = GetReelSet(type);
  if (window < 0 || window >= set.cellCount) return;
  SpriteObject* o = set.WindowObject(window % set.reelCount, window / set.reelCount);
  if (!o) return;
  o->SetSymbol(symbol);
  o->SetSprite(SymbolImage(type, symbol));
}

void ApplyWindowSymbols(int type) {
  const int32_t* shown = ShownOf(type);
  for (int w = 0; w < GetReelWindowCount(type); ++w) SetWindowSymbol(type, w, shown[w]);
}

// A null keeps the stored values but still reapplies them. A non-null array must hold 12 values.
void SetOverlayValues(const int* values) {
  if (values) std::memcpy(state.overlayValues, values, sizeof(state.overlayValues));
  ApplyOverlayValues();
}

void ApplyOverlayValues() {
  ReelSet& set = GetReelSet(kReelsMain);
  for (int w = 0; w < kMainWindows; ++w) {
    if (SpriteObject* o = set.WindowObject(w % kMainReels, w / kMainReels)) o->SetOverlay(state.overlayValues[w]);
  }
}

void SetWindowAlpha(int type) {
  ReelSet& set = GetReelSet(type);
  for (int w = 0; w < set.cellCount; ++w) {
    if (SpriteObject* o = set.WindowObject(w % set.reelCount, w / set.reelCount)) o->fixedAlpha = 1.0f;
  }
}

// Row r of each reel shows band symbol Target() + r, stored at row * 4 + reel.
void RebuildTargetSymbols() {
  for (int reel = 0; reel < kMainReels; ++reel) {
    const ReelBand& band = Band(kReelsMain, reel);
    for (int row = 0; row < kReelRows; ++row) state.mainTargets[row * kMainReels + reel] = band.Symbol(band.Target() + row);
  }
}

void RebuildOverlayValues() {
  for (int reel = 0; reel < kMainReels; ++reel) {
    const ReelBand& band = Band(kReelsMain, reel);
    for (int row = 0; row < kReelRows; ++row) state.overlayValues[row * kMainReels + reel] = band.Extra(band.Target() + row);
  }
}

// NextStops holds stop + 1: a free reel's target becomes NextStops - 1, so 0 on a 16-stop band
// gives stop 15. Held reels keep their band and position, yet their symbols still enter the
// rebuilt targets and the pay-line evaluation. The hi-lo reel is started last.
void StartMainReelSpin(int* targets) {
  CopyReelStrips(-1);
  const bool demo = cabinet_query::DemoMode() && DemoCounter > 0;
  for (int reel = 0; reel < kMainReels; ++reel) {
    ReelStrip* strip = GetReelSet(kReelsMain).Strip(reel);
    ReelBand& band = strip->band;
    if (demo) {
      band.SetStops(WorkingStrips[reel]);
      int forced = DemoStops[reel];
      if (forced == -1) forced = band.ChooseStop(true);
      forced = Mod(forced, band.Count());
      band.SetPositions(-1, forced);
      // Stores the forced stop in the same stop + 1 form that the free path reads.
      NextStops[reel] = static_cast<uint16_t>(Mod(forced + 1, band.Count()));
      strip->SetHeld(false);
    } else if (HoldFlags[reel]) {
      strip->SetHeld(true);
    } else {
      band.SetStops(WorkingStrips[reel]);
      band.SetPositions(-1, Mod(NextStops[reel] - 1, band.Count()));
      strip->SetHeld(false);
    }
    state.spinFlags[kReelsMain][reel] = kSpinFlags;
  }
  RebuildTargetSymbols();
  // The caller may pass state.mainTargets itself, so the copy is skipped then.
  if (targets && targets != state.mainTargets) std::memcpy(targets, state.mainTargets, sizeof(state.mainTargets));
  EvaluatePayLines(state.mainTargets, true);
  // Decremented once per spin, after all four reels, so every reel of one spin uses the same demo
  // decision.
  if (demo) --DemoCounter;
  RebuildOverlayValues();
  StartHiloReelSpin(state.sideTargets, kReelsHilo);
}

// Any type other than hi-lo or dice is treated as hi-lo.
void StartHiloReelSpin(int* targets, int type) {
  if (type != kReelsHilo && type != kReelsDice) type = kReelsHilo;
  ReelStrip* strip = GetReelSet(type).Strip(0);
  ReelBand& band = strip->band;
  const bool demo = cabinet_query::DemoMode() && DemoCounter > 0;
  if (demo) {
    band.SetStops(HiloBand);
    int forced = DemoStops[0];
    if (forced == -1) forced = band.ChooseStop(true);
    // A forced stop outside 0..kHiloStops-1 leaves the band's positions as they were.
    if (forced >= 0 && forced < kHiloStops) band.SetPositions(-1, forced);
    strip->SetHeld(false);
  } else if (HoldFlags[4]) {
    strip->SetHeld(true);
  } else {
    band.SetStops(HiloBand);
    band.SetPositions(-1, Mod(NextStops[4] - 1, band.Count()));
    strip->SetHeld(false);
  }
  state.spinFlags[type][0] = kSpinFlags;
  int* out = targets ? targets : state.sideTargets;
  for (int row = 0; row < kReelRows; ++row) out[row] = band.Symbol(band.Target() + row);
  // The targets always end up in state.sideTargets, which RunReelSpin and SpinOneReelSet spin
  // towards.
  if (out != state.sideTargets) std::memcpy(state.sideTargets, out, sizeof(state.sideTargets));
}

// The record must hold at least 12 int32 values. Whole sets of four stops are redrawn until
// GetCappedLineWin is 0 or 10000 draws have been made. A chosen stop of 0 is replaced by a draw
// from OpeningRandom.
void InitialReelStops(void* record, int length) {
  if (!record || length < static_cast<int>(sizeof(int32_t)) * kMainWindows) return;
  auto* symbols = static_cast<int32_t*>(record);
  CopyReelStrips(-1);
  Random& local = OpeningRandom();
  int draws = 0;
  int window[kMainWindows];
  do {
    for (int reel = 0; reel < kMainReels; ++reel) {
      ReelBand& band = Band(kReelsMain, reel);
      band.SetStops(WorkingStrips[reel]);
      int target = band.ChooseStop(true);
      if (target == 0) target = local.RandomInt(band.Count());
      band.SetPositions(-1, target);
      for (int row = 0; row < kReelRows; ++row) window[row * kMainReels + reel] = band.Symbol(target + row);
    }
    EvaluatePayLines(window, true);
    ++draws;
  } while (GetCappedLineWin() != 0 && draws < kInitialDrawLimit);
  if (GetCappedLineWin() != 0) GameLog().Printf("REELS - DRAW LIMIT - INITIAL STOPS\n");
  for (int w = 0; w < kMainWindows; ++w) symbols[w] = window[w];
  const int total = length / static_cast<int>(sizeof(int32_t));
  // Entries past the main windows are zeroed, such as the three one-reel entries of the "Reels"
  // record.
  for (int w = kMainWindows; w < total; ++w) symbols[w] = 0;
  // The overlays follow the final bands, matching the stored symbols.
  RebuildOverlayValues();
}

void OpenReels() {
  CreateReelSets();
  SetReelWindowPosFunction(GetReelWindowPos);
  state.currentType = kReelsMain;
  reelStopSound = LoadSound("Sounds\\ReelStop.wav");
  // Random symbols 1..9 are the values in place when the "Reels" record is constructed just below.
  for (int w = 0; w < kMainWindows; ++w) state.shownSymbols[w] = RandomRange(1, 9);
  TracePrintf("Strip length - %d\n", kBandStops);
  CopyReelStrips(-1);
  DeleteRecords();
  reelsRecord = new PersistentBlock("Reels", state.shownSymbols, sizeof(state.shownSymbols), ReelsRecordDefaults);
  // The "Reels_Num" record has no defaults callback, so its buffer is zeroed first.
  std::memset(state.overlayValues, 0, sizeof(state.overlayValues));
  numRecord = new PersistentBlock("Reels_Num", state.overlayValues, sizeof(state.overlayValues), nullptr);
  ApplyOverlayValues();
  ApplyWindowSymbols(kReelsMain);
  ReelSet& main = GetReelSet(kReelsMain);
  for (int reel = 0; reel < kMainReels; ++reel) {
    PlaceStopObject(*main.UpperStopObject(reel), kReelsMain, GameRandom().RandomInt(8));
    PlaceStopObject(*main.LowerStopObject(reel), kReelsMain, GameRandom().RandomInt(8));
  }
  for (int type = kReelsHilo; type <= kReelsDice; ++type) {
    int32_t* shown = ShownOf(type);
    for (int row = 0; row < kReelRows; ++row) shown[row] = RandomRange(1, 6);
    CopyReelStrips(-1);
    PlaceStopObject(*GetReelSet(type).UpperStopObject(0), type, GameRandom().RandomInt(6) + 1);
    ApplyWindowSymbols(type);
    // Called for hi-lo, then for dice, so the dice argument is the last one passed.
    SetSymbolSpriteSize(type == kReelsDice);
  }
  main.SetVisible(true);
  for (int type = 0; type < kReelSetTypes; ++type) GetReelSet(type).SetTint(0.0f, 0.0f, 0.0f, 0.0f);
  GetReelSet(kReelsDice).SetVisible(false);
  GetReelSet(kReelsDice).Strip(0)->SetColumn(0);
  // A spin left half-done at close does not carry over into the new game.
  state.spinStarted = state.mainStopped = state.hiloRunning = state.hiloStarted = false;
  HiloSpinRequest = false;
}

void CloseReels() {
  ReleaseSound(reelStopSound);
  reelStopSound = 0;
  DeleteRecords();
}

void SaveReelRecords() {
  if (reelsRecord) reelsRecord->Save();
  if (numRecord) numRecord->Save();
}

// The next RunReelSpin call starts a fresh main spin instead of updating the old one.
void RestartReelSpin() {
  state.spinStarted = false;
  state.mainStopped = false;
}

// The hi-lo and dice reels share the one-reel targets and the spin request.
static bool SpinOneReelSet(int type, float dt) {
  ReelSet& set = GetReelSet(type);
  if (HiloSpinRequest) {
    set.Spin(state.sideTargets, state.spinFlags[type], nullptr);
    set.SetSpeed(kSpinSpeed);
    SetWindowAlpha(type);
    HiloSpinRequest = false;
  }
  return set.Update(dt);
}

bool SpinHiloReel(float dt) { return SpinOneReelSet(kReelsHilo, dt); }

bool SpinDiceReel(float dt) { return SpinOneReelSet(kReelsDice, dt); }

// The first call after a finish or a restart starts the spin. Each later call updates hi-lo and
// the trail and heart drains until the main set stops. The records are then saved once and the
// lamp is lit. The call returns true only when the main set has stopped and hi-lo has too, and it
// clears spinStarted so the next call spins again.
bool RunReelSpin(float dt, float speed) {
  ReelSet& set = GetReelSet(state.currentType);
  if (!state.spinStarted) {
    state.spinStarted = true;
    state.mainStopped = false;
    set.Spin(TargetsOf(state.currentType), state.spinFlags[state.currentType],
             state.currentType == kReelsHilo ? nullptr : state.overlayValues);
    set.SetSpeed(speed);
    SetWindowAlpha(state.currentType);
    if (ReelSteps[4] != 0) HiloSpinRequest = true;
  }
  if (HiloSpinRequest) state.hiloRunning = true;
  if (state.hiloRunning && SpinHiloReel(dt)) state.hiloRunning = false;
  CallTrailUpdateDrain(dt);
  CallHeartsUpdateDrain(dt);
  if (!state.mainStopped && set.Update(dt)) {
    state.mainStopped = true;
    SaveReelRecords();
    ScreenLampOn(kHiloLamp);
  }
  if (state.mainStopped && !state.hiloRunning) {
    state.spinStarted = false;
    return true;
  }
  return false;
}

// Each set bit of reelMask nudges that reel, so 0b0101 moves reels 0 and 2. The new target is one
// stop back, and NextStops becomes target + 1 in the stop + 1 form. ReelSteps is set to 1.
// Unmasked reels are held only when holdOthers is set; otherwise their hold state is left
// unchanged.
void NudgeReels(int reelMask, bool holdOthers) {
  ReelSet& set = GetReelSet(kReelsMain);
  for (int reel = 0; reel < kMainReels; ++reel) {
    ReelStrip* strip = set.Strip(reel);
    if (reelMask & (1 << reel)) {
      ReelSteps[reel] = 0;
      strip->SetHeld(false);
      ReelBand& band = strip->band;
      const int target = Mod(band.Target() - 1, band.Count());
      band.SetPositions(-1, target);
      state.spinFlags[kReelsMain][reel] = SPIN_NUDGE | SPIN_NO_BOUNCE | SPIN_NO_WINDUP;
      NextStops[reel] = static_cast<uint16_t>(Mod(target + 1, band.Count()));
      ReelSteps[reel] = 1;
    } else if (holdOthers) {
      strip->SetHeld(true);
    }
  }
  RebuildTargetSymbols();
  RebuildOverlayValues();
}

// Indexes outside 0..3 do nothing.
void NudgeReel(int reel, bool holdOthers) {
  if (reel < 0 || reel >= kMainReels) return;
  NudgeReels(1 << reel, holdOthers);
}

// Reads five stops: 0..3 for the main reels and 4 for hi-lo. Each is stored as stop + 1 and set as
// its target minus one.
void SetReelPositionsFromStops(const uint16_t* stops) {
  if (!stops) return;
  for (int reel = 0; reel < 5; ++reel) {
    ReelBand& band = reel < kMainReels ? Band(kReelsMain, reel) : Band(kReelsHilo, 0);
    TracePrintf("R%d - POS %d\n", reel, band.Target());
    band.SetPositions(-1, Mod(static_cast<int>(stops[reel]) - 1, band.Count()));
  }
}

int GetReelSetIndex() { return state.currentType; }
uint32_t* GetReelSpinFlags(int type) { return state.spinFlags[(type >= 0 && type < kReelSetTypes) ? type : 0]; }
int* GetTargetStops(int type) { return TargetsOf(type); }
int* GetReelsNum() { return state.overlayValues; }
int* GetShownSymbols(int type) { return ShownOf(type); }
uint8_t* GetReelStopSoundSwitch() { return &state.reelStopSoundOn; }
int GetReelWindowCount(int type) { return type == kReelsMain ? kMainWindows : kReelRows; }

// Uses the layout of the current set type. Invalid points give (0, 0).
void GetReelWindowPos(int point, float* x, float* y) {
  const SetLayout& l = kLayouts[state.currentType];
  const int columns = l.reels;
  const bool valid = point >= 0 && point < l.pointCount;
  if (x) *x = valid ? l.pointX[point % columns] : 0.0f;
  if (y) *y = valid ? l.pointY[point / columns] : 0.0f;
}

void SetMainReelsShown(bool shown) { state.mainShown = shown; }

// Stopped reels draw their overlays from the window objects here. GameReelStrip::Draw draws the
// overlays of spinning reels.
void DrawMainReels() {
  if (!state.mainShown) return;
  DrawSpriteAtPos(1);
  ReelSet& set = GetReelSet(kReelsMain);
  set.Draw();
  const SetLayout& l = kLayouts[kReelsMain];
  for (int reel = 0; reel < kMainReels; ++reel) {
    if (set.IsReelSpinning(reel)) continue;
    for (int row = 0; row < kReelRows; ++row) {
      const SpriteObject* o = set.WindowObject(reel, row);
      if (o && o->GetOverlay() != 0) DrawOverlay(o->GetOverlay(), l.pointX[reel], l.pointY[row]);
    }
  }
  DrawReelWindowShades(kMainWindows, 0);
}

void ShowHiloReel() { GetReelSet(kReelsHilo).SetVisible(true); }

// Draws nothing while GameState.Poll() is below 2. A visible hi-lo set hides the dice set.
void DrawSideReels() {
  if (GameState.Poll() < 2) return;
  if (GetReelSet(kReelsHilo).IsVisible()) {
    GetReelSet(kReelsHilo).Draw();
    DrawReelWindowShades(1, 1);
  } else if (GetReelSet(kReelsDice).IsVisible()) {
    GetReelSet(kReelsDice).Draw();
  }
}

void DrawReelLayer() {
  DrawSideReels();
  if (GetSprite(2) != nullptr) DrawSprite(2, 0, 0);
  DrawBoardCounters();
}

void SlamStopSpinningMainReels() {
  ReelSet& set = GetReelSet(kReelsMain);
  for (int reel = 0; reel < kMainReels; ++reel) {
    if (set.IsReelSpinning(reel)) set.SlamStop(reel, true);
  }
}

// Only the module state and the spin request are reset. The objects, records and sound survive.
void ResetReelsForTest() {
  state = {};
  HiloSpinRequest = false;
}
