// Reel sets: spinning a group of reels to the symbols the game decided and
// reporting their stops through the game's callback.
#include "engine/ReelSet.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/SpriteObjects.h"
#include "platform/Clock.h"

namespace {
// Each Init takes the next id. The id goes to every callback and picks the set's stencil bit.
int g_nextSetId = 0;

constexpr float kPi = 3.14159265358979f;

// Only these count as moving. Waiting, sync, bounce and idle reels draw their stop objects instead
// of the strip.
bool Moving(int state) {
  return state == REEL_SPINNING || state == REEL_BRAKE_ENTER || state == REEL_BRAKING;
}

// Divides the platform counter by one million to give the millisecond value Timer1ms works in.
uint64_t NowMs() { return platform::CounterNow() / 1000000ull; }

// The stencil keeps 8 bits, so a reference must stay inside them.
int StencilReference(int n) { return 1 << (((n % 8) + 8) % 8); }

void QuadGl(float left, float top, float right, float bottom) {
  glBegin(GL_QUADS);
  glVertex2f(left, bottom);
  glVertex2f(left, top);
  glVertex2f(right, top);
  glVertex2f(right, bottom);
  glEnd();
}

// Writes the rectangle into the stencil buffer with the reference, then lets
// drawing pass only where the buffer holds it.
void StencilRect(int reference, const float* rect) {
  // Saves the depth-write mask and texture state so they can be restored, then writes the
  // rectangle with colour and depth writes off so nothing shows. The stencil test stays enabled on
  // return; Draw turns it off at its end.
  GLboolean depthWrites = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  const GLboolean textured = glIsEnabled(GL_TEXTURE_2D);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_TEXTURE_2D);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDepthMask(GL_FALSE);
  glEnable(GL_STENCIL_TEST);
  glStencilMask(0xFF);
  glStencilFunc(GL_ALWAYS, reference, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  QuadGl(rect[0], rect[1], rect[2], rect[3]);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(depthWrites);
  glStencilFunc(GL_EQUAL, reference, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  if (textured) glEnable(GL_TEXTURE_2D);
}
}  // namespace

// The deadline is the start plus the duration: a spinPeriod of 30 means done 30 ms after Restart.
void Timer1ms::Restart(uint64_t milliseconds) {
  duration = milliseconds;
  start = NowMs();
  deadline = start + duration;
}

bool Timer1ms::IsDone() const { return NowMs() >= deadline; }

// Clear runs first and drops the callback, so a null cb leaves none, while null window or stop
// arrays keep those of an earlier Init. Negative counts become 0. A non-null stripArray must hold
// reels pointers.
void ReelSet::Init(int reels, int rowCount, ReelCallbackFn cb, const int* cornerPoints,
                   ReelStrip* const* stripArray, SpriteObject* windowObjects,
                   SpriteObject* stopObjects, int xOff, int yOff) {
  Clear();
  setId = g_nextSetId++;
  reels = std::max(reels, 0);
  rowCount = std::max(rowCount, 0);
  if (stripArray) {
    strips.assign(stripArray, stripArray + reels);
    for (ReelStrip* strip : strips) {
      if (strip) strip->setId = setId;
    }
  } else {
    strips.assign(static_cast<size_t>(reels), nullptr);
  }
  reelCount = reels;
  rows = rowCount;
  cellCount = reels * rowCount;
  cornerCount = 2 * reels;
  if (cb) callback = cb;
  if (windowObjects) windows = windowObjects;
  if (stopObjects) stops = stopObjects;
  xOffset = xOff;
  yOffset = yOff;
  // Two points per reel, top-left then bottom-right as Draw reads them, shifted by the offsets: 5
  // reels give 10 points and 20 floats.
  if (cornerPoints) {
    corners.resize(static_cast<size_t>(cornerCount) * 2);
    for (int i = 0; i < cornerCount; ++i) {
      corners[2 * i] = static_cast<float>(cornerPoints[2 * i] + xOff);
      corners[2 * i + 1] = static_cast<float>(cornerPoints[2 * i + 1] + yOff);
    }
  }
}

ReelSet::~ReelSet() = default;

void ReelSet::Clear() {
  state.current = 0;
  state.previous = 0;
  reelCount = 0;
  rows = 0;
  cellCount = 0;
  cornerCount = 0;
  corners.clear();
  corners.shrink_to_fit();
  callback = nullptr;
  visible = false;
  tint[0] = tint[1] = tint[2] = tint[3] = 1.0f;
  tintOn = true;
  alphaFactor = 1.0f;
  alphaOn = false;
  clipOn = false;
  spinPeriod = 30;
}

ReelStrip* ReelSet::Strip(int reel) const {
  if (reel < 0 || reel >= reelCount || reel >= static_cast<int>(strips.size())) return nullptr;
  return strips[reel];
}

// Window objects are row-major: with 5 reels, row 2 reel 1 is element 11.
SpriteObject* ReelSet::WindowObject(int reel, int row) const {
  if (!windows || reel < 0 || reel >= reelCount || row < 0 || row >= rows) return nullptr;
  return &windows[row * reelCount + reel];
}

SpriteObject* ReelSet::UpperStopObject(int reel) const {
  if (!stops || reel < 0 || reel >= reelCount) return nullptr;
  return &stops[reel];
}

// The stop array holds reelCount upper objects followed by reelCount lower ones.
SpriteObject* ReelSet::LowerStopObject(int reel) const {
  if (!stops || reel < 0 || reel >= reelCount) return nullptr;
  return &stops[reelCount + reel];
}

// Returns -1 without a callback. For the sequence question, that answer selects a random band
// start.
int ReelSet::Ask(int code, int a, int b, int c) const {
  return callback ? callback(setId, code, a, b, c) : -1;
}

namespace {
// A stop object takes an entry: symbol, extra and the symbol's image.
void PlaceOn(SpriteObject* object, int symbol, int extra, int image) {
  if (!object) return;
  object->SetSymbol(symbol);
  object->SetOverlay(extra);
  if (image >= 0) object->SetSprite(image);
}
}  // namespace

// Fills each reel's entries from the bottom: the symbols now shown, filler from the callback, the
// targets, then one entry above. Targets and extras are read per cell as row * reelCount + reel.
// Returns 0 even when flags or targets are null.
int ReelSet::Spin(const int* targets, const uint32_t* flags, const int* extras) {
  if (!flags || !targets) return 0;
  // lead is added to each reel's travel, and chain is the filler length carried to the next reel;
  // both start at rows + 2.
  int lead = rows + 2;
  int chain = rows + 2;
  bool syncAll = false;
  bool afterFast = false;

  auto targetEntry = [&](int reel, int row) {
    const int cell = row * reelCount + reel;
    return ReelEntry{targets[cell], extras ? extras[cell] : 0};
  };

  // Each reel takes its flags and then builds its run, so that what one reel
  // does to the lead and the chain reaches only the reels after it.
  for (int reel = 0; reel < reelCount; ++reel) {
    ReelStrip* s = Strip(reel);
    if (!s) continue;
    const uint32_t f = flags[reel];
    const int n = static_cast<int>(f & SPIN_COUNT_MASK);
    const int nudgeCount = n == 0 ? 1 : n;
    const int h = s->SymbolHeight();
    const bool fast = (f & SPIN_FAST) != 0;

    s->ClearRunSymbols();
    s->reverse = 0;
    if (f & SPIN_NO_WINDUP) s->windUp = 0;
    if (f & SPIN_NO_BOUNCE) s->bounce = 0;
    // Once set, sync-all stays on for every later reel and zeroes lead.
    if (f & SPIN_SYNC_ALL) {
      syncAll = true;
      lead = 0;
    }
    s->state = (syncAll || (f & SPIN_SYNC)) ? REEL_SYNC : REEL_IDLE;
    // With a symbol height of 100, the braking distance is 1600 when fast and 400 otherwise.
    s->brakingDistance = static_cast<float>(h) * (fast ? 16.0f : 4.0f);
    int extra = fast ? 12 : 0;
    // Only the count beyond lead is added: with lead 5, n 8 adds 3, while n 4 adds 4.
    if (f & SPIN_ADD_COUNT) extra += n > lead ? n - lead : n;
    if (f & SPIN_PLUS10) extra += 10;
    if (f & SPIN_PLUS20) extra += 20;
    if (f & SPIN_NUDGE) extra += nudgeCount == 1 ? 1 : nudgeCount - 1;
    s->extraSteps = std::max(extra, 0);
    s->startStagger = 0;

    if (!s->held) {
      // Entries 1..rows take the symbols now shown, bottom row first: entry k is row rows - k.
      for (int k = 1; k <= rows; ++k) {
        const SpriteObject* w = WindowObject(reel, rows - k);
        if (w) s->SetEntry(k, w->GetSymbol(), w->GetOverlay());
      }
      if (f & SPIN_REVERSE) {
        // With rows 3 and 12 extra steps, count clamps to 3.
        int count = (f & SPIN_NUDGE) ? nudgeCount
                                     : s->extraSteps + ((f & SPIN_ADD_COUNT) ? 0 : chain);
        // Targets exist for the window rows only.
        count = std::clamp(count, 0, rows);
        s->reverse = 1;
        // The shown symbols move up by count and the targets fill entries 1..count, so the reel
        // runs backwards from stopPosition down to 0.
        for (int k = 1; k <= rows; ++k) {
          const SpriteObject* w = WindowObject(reel, rows - k);
          if (w) s->SetEntry(count + k, w->GetSymbol(), w->GetOverlay());
        }
        for (int k = 1; k <= count; ++k) {
          const ReelEntry t = targetEntry(reel, rows - k);
          s->SetEntry(k, t.symbol, t.extra);
        }
        const int above = count + rows + 1;
        const int symbol = Ask(REEL_CB_SYMBOL, reel, above, 0);
        const int extraValue = Ask(REEL_CB_EXTRA, reel, above, 0);
        s->SetEntry(above, symbol, extraValue);
        PlaceOn(UpperStopObject(reel), symbol, extraValue, Ask(REEL_CB_IMAGE, symbol, 0, 0));
        s->stopPosition = static_cast<float>(h * count);
        s->travel = count;
        s->speed = kReelStartSpeed;
      } else if (f & SPIN_NUDGE) {
        // Forward nudge: the targets go straight above the window, so the reel moves only count
        // symbols. Travel keeps its earlier value.
        const int count = std::min(nudgeCount, rows);
        for (int j = 0; j < count; ++j) {
          const ReelEntry t = targetEntry(reel, count - 1 - j);
          s->SetEntry(rows + 1 + j, t.symbol, t.extra);
        }
        const int above = rows + count + 1;
        const int symbol = Ask(REEL_CB_SYMBOL, reel, above, 0);
        const int extraValue = Ask(REEL_CB_EXTRA, reel, above, 0);
        s->SetEntry(above, symbol, extraValue);
        PlaceOn(UpperStopObject(reel), symbol, extraValue, Ask(REEL_CB_IMAGE, symbol, 0, 0));
        s->stopPosition = static_cast<float>(h * count);
        s->speed = kReelStartSpeed;
      } else {
        // A full spin continues from the symbol the upper stop object showed above the window.
        if (const SpriteObject* upper = UpperStopObject(reel)) {
          s->SetEntry(rows + 1, upper->GetSymbol(), upper->GetOverlay());
        }
        // After a fast reel, a fast reel drops 8 steps and a slow one gains 16.
        if (afterFast) {
          s->extraSteps = fast ? std::max(s->extraSteps - 8, 0) : s->extraSteps + 16;
        }
        // Example: rows 3, no extra steps and chain 5 give r 5 and last 9. Fillers are entries
        // 5..9, targets 10..12 and the top entry 13, and stopPosition is 9 symbol heights.
        const int r = s->extraSteps + ((f & SPIN_ADD_COUNT) ? 0 : chain);
        const int last = rows + 1 + r;
        for (int e = rows + 2; e <= last; ++e) {
          s->SetEntry(e, Ask(REEL_CB_SYMBOL, reel, e, last), Ask(REEL_CB_EXTRA, reel, e, last));
        }
        s->stopPosition = static_cast<float>(h) * static_cast<float>(rows + 1 + r);
        s->speed = kReelStartSpeed;
        s->travel = r + lead;
        // The next reel's filler grows from this reel's travel (5 + 5 = 10 in that example), or
        // from chain + lead with SPIN_CHAIN_LEAD, so later reels stop later.
        chain = (f & SPIN_CHAIN_LEAD) ? chain + lead : s->travel;

        // The last filler sits just below the targets once stopped; it also becomes entry 0 and
        // the lower stop object.
        const ReelEntry below = s->Entry(last);
        PlaceOn(LowerStopObject(reel), below.symbol, below.extra,
                Ask(REEL_CB_IMAGE, below.symbol, 0, 0));
        s->SetEntry(0, below.symbol, below.extra);
        for (int k = 0; k < rows; ++k) {
          const ReelEntry t = targetEntry(reel, rows - 1 - k);
          s->SetEntry(last + 1 + k, t.symbol, t.extra);
        }
        const int above = last + 1 + rows;
        const int symbol = Ask(REEL_CB_SYMBOL, reel, above, 0);
        const int extraValue = Ask(REEL_CB_EXTRA, reel, above, 0);
        s->SetEntry(above, symbol, extraValue);
        PlaceOn(UpperStopObject(reel), symbol, extraValue, Ask(REEL_CB_IMAGE, symbol, 0, 0));
      }
    }
    // After a nudge, later reels use a lead and a chain of 1.
    if (f & SPIN_NUDGE) lead = chain = 1;
    afterFast = fast;
  }

  // Synchronised reels start staggered so that they all arrive together.
  int longest = 0;
  // Travels of 10, 15 and 20 give staggers of 10, 5 and 0, which Update turns into start delays.
  for (int reel = 0; reel < reelCount; ++reel) {
    const ReelStrip* s = Strip(reel);
    if (s && s->state == REEL_SYNC && !s->held) longest = std::max(longest, s->travel);
  }
  for (int reel = 0; reel < reelCount; ++reel) {
    ReelStrip* s = Strip(reel);
    if (s && s->state == REEL_SYNC && !s->held && s->travel > 0) {
      s->startStagger = std::max(longest - s->travel, 0);
    }
  }
  // Sequence reels take their first symbol from the callback. A negative answer starts at a random
  // band stop, and the cursor walks on from there.
  for (int reel = 0; reel < reelCount; ++reel) {
    ReelStrip* s = Strip(reel);
    if (!s || s->held || !(flags[reel] & SPIN_SEQUENCE)) continue;
    s->SetupSequence(1, rows);
    int symbol = Ask(REEL_CB_SEQUENCE, reel, 0, rows);
    if (symbol < 0) {
      const int count = s->band.Count();
      s->bandCursor = count > 0 ? RandomInt(count) : 0;
      symbol = s->band.Symbol(s->bandCursor);
      ++s->bandCursor;
      s->band.Wrap(s->bandCursor);
    }
    s->SetSequenceEntry(0, symbol);
  }
  // Update picks up the start request on its next call.
  spinTimer.Restart(spinPeriod);
  state.Goto(REELSET_START_REQUESTED);
  return 0;
}

// With add, the offset accumulates; otherwise it is set. Locked windows are left alone, but stop
// objects are not.
void ReelSet::MoveObjects(int reel, float dy, bool add) {
  for (int row = 0; row < rows; ++row) {
    SpriteObject* w = WindowObject(reel, row);
    if (!w || w->IsLocked()) continue;
    w->offsetY = add ? w->offsetY + dy : dy;
  }
  for (SpriteObject* o : {UpperStopObject(reel), LowerStopObject(reel)}) {
    if (o) o->offsetY = add ? o->offsetY + dy : dy;
  }
}

void ReelSet::ResetOffsets(int reel) {
  for (int row = 0; row < rows; ++row) {
    if (SpriteObject* w = WindowObject(reel, row)) w->offsetY = 0.0f;
  }
  for (SpriteObject* o : {UpperStopObject(reel), LowerStopObject(reel)}) {
    if (o) o->offsetY = 0.0f;
  }
}

// A band cursor of 0 or more walks the band, wrapping at its end; otherwise the callback chooses
// the symbol.
void ReelSet::NextSequenceSymbol(int reel) {
  ReelStrip* s = Strip(reel);
  if (!s) return;
  int symbol;
  if (s->bandCursor >= 0) {
    symbol = s->band.Symbol(s->bandCursor);
    ++s->bandCursor;
    s->band.Wrap(s->bandCursor);
  } else {
    symbol = Ask(REEL_CB_SEQUENCE, reel, 0, rows);
  }
  s->SetSequenceEntry(0, symbol);
}

// Timers 0 to 3 tick every call. Timers 4 and 5 tick only in a wind-up whose timer 3 is done, and
// timer 6 only in a bounce. Returns true from the stopping call until the next Spin.
bool ReelSet::Update(float dt) {
  for (int reel = 0; reel < reelCount; ++reel) {
    ReelStrip* s = Strip(reel);
    if (!s) continue;
    for (int t = 0; t <= 3; ++t) s->timers[t].Tick(dt);
    if (s->state == REEL_WAITING && s->timers[3].IsDone()) {
      s->timers[4].Tick(dt);
      s->timers[5].Tick(dt);
    }
    if (s->state == REEL_BOUNCE) s->timers[6].Tick(dt);
  }

  bool stopped = false;
  switch (state.Poll()) {
    case REELSET_START_REQUESTED:
      for (int reel = 0; reel < reelCount; ++reel) {
        ReelStrip* s = Strip(reel);
        if (!s) continue;
        float delay;
        if (s->state == REEL_SYNC) {
          const float h = static_cast<float>(s->SymbolHeight());
          // Sync reels wait out their staggered symbols at their speed: 5 reels, height 100,
          // stagger 5 and speed 1000 give 0.25 + 0.5 + 0.25 = 1.0.
          const float wait = s->speed > 0.0f ? h * static_cast<float>(s->startStagger) / s->speed : 0.0f;
          delay = static_cast<float>(reelCount) * 0.05f + wait + 0.25f;
        } else {
          delay = static_cast<float>(reel) * 0.05f + 0.25f;
        }
        s->timers[0].Start(delay);
        // Timer 3 staggers each reel's wind-up and timer 5 bounds it. Without a wind-up, timer 0
        // restarts at 0 so the reel starts on the next pass.
        if (s->windUp) {
          s->timers[3].Start(static_cast<float>(reel) * 0.05f);
          s->timers[5].Start(static_cast<float>(reelCount) * 0.2f);
        } else {
          s->timers[0].Start(0.0f);
        }
        s->state = REEL_WAITING;
      }
      state.Goto(REELSET_STARTING);
      break;

    case REELSET_STARTING: {
      bool allMoving = true;
      int moving = 0;
      int heldCount = 0;
      for (int reel = 0; reel < reelCount; ++reel) {
        ReelStrip* s = Strip(reel);
        if (!s) continue;
        // Held reels are idled and skipped, so they never hold back the switch to spinning. A set
        // whose reels are all held switches at once.
        if (s->held) {
          s->state = REEL_IDLE;
          ++heldCount;
          continue;
        }
        // A reversed reel starts at its stop position and runs down to 0.
        if (s->state == REEL_WAITING && s->timers[0].IsDone()) {
          s->state = REEL_SPINNING;
          s->position = s->reverse ? s->stopPosition : 0.0f;
          s->timers[1].Start(static_cast<float>(reel) * 0.3f + 0.3f);
          ResetOffsets(reel);
        } else if (s->state == REEL_WAITING && s->timers[3].IsDone() && s->timers[4].IsDone() &&
                   !s->timers[5].IsDone()) {
          // Each time timer 4 runs out, the objects shift by another -6 and the timer restarts at
          // 0.04, until timer 5 is done.
          MoveObjects(reel, -6.0f, true);  // the wind-up
          s->timers[4].Start(0.04f);
        }
        if (Moving(s->state)) {
          ++moving;
        } else {
          allMoving = false;
        }
      }
      if (allMoving) {
        state.Goto(REELSET_SPINNING);
        Ask(REEL_CB_ALL_MOVING, reelCount, moving, heldCount);
      }
      break;
    }

    case REELSET_SPINNING: {
      for (int reel = 0; reel < reelCount; ++reel) {
        ReelStrip* s = Strip(reel);
        if (!s || s->held) continue;
        if (s->state == REEL_BRAKE_ENTER) {
          Ask(REEL_CB_DECELERATE, reel, 0, 0);
          s->state = REEL_BRAKING;
        } else if (s->state == REEL_SPINNING || s->state == REEL_BRAKING) {
          const bool arrived = s->reverse ? s->position <= 0.0f : s->position >= s->stopPosition;
          if (arrived) {
            if (s->bounce) {
              s->state = REEL_BOUNCE;
              s->timers[6].Start(0.2f);
            } else {
              s->state = REEL_IDLE;
              ResetOffsets(reel);
            }
            Ask(REEL_CB_STOPPED, reel, 0, 0);
          } else if (s->sequenceCounter != 0) {
            s->sequenceCounter = 0;
            NextSequenceSymbol(reel);
          }
        } else if (s->state == REEL_BOUNCE) {
          if (s->timers[6].IsDone()) {
            s->state = REEL_IDLE;
            ResetOffsets(reel);
          } else {
            // Offset is 15 * sin(pi * t / 0.2): 0 at the start, 15 at 0.1, and 0 again at 0.2.
            MoveObjects(reel, 15.0f * std::sin(kPi * s->timers[6].elapsed / 0.2f), false);
          }
        } else {
          s->state = REEL_IDLE;
        }
      }
      bool anyActive = false;
      for (int reel = 0; reel < reelCount; ++reel) {
        const ReelStrip* s = Strip(reel);
        if (s && s->state != REEL_IDLE) anyActive = true;
      }
      if (!anyActive) {
        state.Goto(REELSET_STOPPED);
        stopped = true;
      }
      break;
    }

    case REELSET_STOPPED:
      return true;

    default:
      break;
  }

  // Motion runs after the state pass, so a reel that arrived this call moves no further.
  for (int reel = 0; reel < reelCount; ++reel) {
    ReelStrip* s = Strip(reel);
    if (s && !s->held && (s->state == REEL_SPINNING || s->state == REEL_BRAKING)) s->MotionStep(dt);
  }
  return stopped;
}

void ReelSet::SetSpeed(float pixelsPerSecond) {
  for (int reel = 0; reel < reelCount; ++reel) {
    if (ReelStrip* s = Strip(reel)) s->SetSpeed(pixelsPerSecond);
  }
}

// A reel out of range, such as -1, applies to all reels. With jump, each reel is also put at its
// end position.
void ReelSet::SlamStop(int reel, bool jump) {
  const bool all = reel < 0 || reel >= reelCount;
  for (int r = 0; r < reelCount; ++r) {
    if (!all && r != reel) continue;
    ReelStrip* s = Strip(r);
    if (!s) continue;
    s->sequenceMode = 0;
    // A reversed reel ends at 0, not at the position it started from.
    if (jump) s->position = s->reverse ? 0.0f : s->stopPosition;
  }
}

void ReelSet::SetTint(float r, float g, float b, float a) {
  tint[0] = r;
  tint[1] = g;
  tint[2] = b;
  tint[3] = a;
  // An all-zero tint turns tinting off rather than drawing transparent black.
  tintOn = !(r == 0.0f && g == 0.0f && b == 0.0f && a == 0.0f);
}

int ReelSet::CountSpinning() const {
  int count = 0;
  for (int reel = 0; reel < reelCount; ++reel) {
    if (const ReelStrip* s = Strip(reel); s && Moving(s->state)) ++count;
  }
  return count;
}

bool ReelSet::IsReelSpinning(int reel) const {
  const ReelStrip* s = Strip(reel);
  return s && Moving(s->state);
}

// Draws the set's clip first, then the tint quads behind the reels, then each strip or its stop
// objects, then the window objects on top.
void ReelSet::Draw() {
  if (!visible) return;

  if (clipOn) StencilRect(StencilReference(setId), clipRect);

  if (tintOn && !corners.empty() && WindowWidth > 0 && WindowHeight > 0) {
    const float width = static_cast<float>(WindowWidth);
    const float height = static_cast<float>(WindowHeight);
    const float aspect = WindowAspect;
    const GLboolean textured = glIsEnabled(GL_TEXTURE_2D);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glColor4f(tint[0], tint[1], tint[2], alphaOn ? tint[3] * alphaFactor : tint[3]);
    for (int reel = 0; reel < reelCount; ++reel) {
      // gx maps 0..width to -1..1, and gy maps 0..height, top down, to aspect..-aspect. With width
      // 800, x 400 lands at 0, and y 0 lands at aspect.
      const float* tl = &corners[4 * reel];
      const float* br = tl + 2;
      auto gx = [&](float x) { return 2.0f * x / width - 1.0f; };
      auto gy = [&](float y) { return (height - y) * 2.0f * aspect / height - aspect; };
      QuadGl(gx(tl[0]), gy(tl[1]), gx(br[0]), gy(br[1]));
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (textured) glEnable(GL_TEXTURE_2D);
  }

  int lastClip = 0;
  for (int reel = 0; reel < reelCount; ++reel) {
    ReelStrip* s = Strip(reel);
    if (!s) continue;
    // The stencil changes only when a reel's reference differs from the previous one's. Until a
    // nonzero reference appears, reference-0 reels keep the set's clip; after one, 0 turns the
    // test off.
    if (s->clipReference != lastClip) {
      lastClip = s->clipReference;
      if (lastClip == 0) {
        glDisable(GL_STENCIL_TEST);
      } else {
        StencilRect(lastClip, s->clipRect);
      }
    }
    if (Moving(s->state)) {
      s->Draw(reel);
    } else {
      if (SpriteObject* o = UpperStopObject(reel)) o->Draw(alphaFactor);
      if (SpriteObject* o = LowerStopObject(reel)) o->Draw(alphaFactor);
    }
  }

  for (int row = 0; row < rows; ++row) {
    for (int reel = 0; reel < reelCount; ++reel) {
      SpriteObject* w = WindowObject(reel, row);
      if (!w) continue;
      const ReelStrip* s = Strip(reel);
      // Unlocked windows of a moving reel are hidden so the strip shows; locked ones still draw.
      if (s && Moving(s->state) && !w->IsLocked()) continue;
      w->Draw(alphaFactor);
    }
  }

  // Ends with the stencil test off so later drawing is not clipped.
  glDisable(GL_STENCIL_TEST);
}
