// The lamps painted on the artwork of both screens: the lamp table, the five
// flash clocks and 24 glow clocks, and the drawing of lamps and reel shades.
#include "game/ScreenLamps.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "engine/GameTimer.h"
#include "engine/Sprites.h"
#include "game/ArtLayout.h"
#include "game/Reels.h"

// --- Module state -------------------------------------------------------------------
namespace {

struct GlowClock {
  GameTimer timer{0.25f};
  float size = 0.2f;
  float value = 1.0f;
  bool running = false;
};

struct FlashClock {
  GameTimer timer;
  uint8_t phase = 0;
};

constexpr float kFlashHalfPeriods[kScreenFlashClocks] = {0.05f, 0.1f, 0.2f, 0.4f, 0.8f};

// The table as the game starts: every lamp off, unlit and at alpha 0, so a
// lamp switched on without an alpha stays invisible.
// {id, screen, x, y, on sprite, off sprite, state, rate, flags, glow/cell, lit, alpha}
constexpr ScreenLamp kStartTable[kScreenLampCount] = {
    {0, 0, 0, 0, -1, -1, 0, 0, 0, 0, 0, 0.0f},  // spare
    {1, 0, 0, 0, -1, -1, 0, 0, 2, 0, 0, 0.0f},
    {2, 0, 0, 0, -1, -1, 0, 0, 2, 4, 0, 0.0f},
    {3, 0, 0, 0, -1, -1, 0, 0, 2, 8, 0, 0.0f},
    {4, 0, 0, 0, -1, -1, 0, 0, 2, 1, 0, 0.0f},
    {5, 0, 0, 0, -1, -1, 0, 0, 2, 5, 0, 0.0f},
    {6, 0, 0, 0, -1, -1, 0, 0, 2, 9, 0, 0.0f},
    {7, 0, 0, 0, -1, -1, 0, 0, 2, 2, 0, 0.0f},
    {8, 0, 0, 0, -1, -1, 0, 0, 2, 6, 0, 0.0f},
    {9, 0, 0, 0, -1, -1, 0, 0, 2, 10, 0, 0.0f},
    {10, 0, 0, 0, -1, -1, 0, 0, 2, 3, 0, 0.0f},
    {11, 0, 0, 0, -1, -1, 0, 0, 2, 7, 0, 0.0f},
    {12, 0, 0, 0, -1, -1, 0, 0, 2, 11, 0, 0.0f},
    {13, 1, 0, 0, -1, -1, 0, 0, 2, 1, 0, 0.0f},
    {14, 0, 90, 321, 3, -1, 0, 0, 0, 0, 0, 0.0f},
    {15, 0, 104, 411, 7, -1, 0, 0, 0, 0, 0, 0.0f},
    {16, 0, 242, 473, 6, -1, 0, 0, 0, 0, 0, 0.0f},
    {17, 0, 144, 593, 5, -1, 0, 0, 0, 0, 0, 0.0f},
    {18, 0, 256, 650, 4, -1, 0, 0, 0, 0, 0, 0.0f},
    {19, 0, 1497, 159, 8, -1, 0, 0, 0, 0, 0, 0.0f},
    {20, 0, 869, 792, 30, -1, 0, 0, 0, 0, 0, 0.0f},
    {21, 0, 917, 792, 30, -1, 0, 0, 0, 0, 0, 0.0f},
    {22, 0, 965, 792, 30, -1, 0, 0, 0, 0, 0, 0.0f},
    {23, 0, 1013, 792, 30, -1, 0, 0, 0, 0, 0, 0.0f},
    {24, 0, 895, 764, 9, -1, 0, 0, 0, 0, 0, 0.0f},
    {25, 0, 1509, 725, 112, -1, 0, 0, 0, 0, 0, 0.0f},
    {26, 0, 1637, 725, 113, -1, 0, 0, 0, 0, 0, 0.0f},
    {27, 0, 1765, 725, 114, -1, 0, 0, 0, 0, 0, 0.0f},
    {28, 0, 1746, 568, 115, -1, 0, 0, 0, 0, 0, 0.0f},
    {29, 0, 1766, 448, 116, -1, 0, 0, 0, 0, 0, 0.0f},
    {30, 0, 1762, 320, 117, -1, 0, 0, 0, 0, 0, 0.0f},
    {31, 0, 1754, 177, 118, -1, 0, 0, 0, 0, 0, 0.0f},
    {32, 0, 1746, 19, 119, -1, 0, 0, 0, 0, 0, 0.0f},
    {33, 1, 1738, 899, 120, -1, 0, 0, 0, 0, 0, 0.0f},
    {34, 1, 1738, 716, 121, -1, 0, 0, 0, 0, 0, 0.0f},
    {35, 1, 1736, 467, 122, -1, 0, 0, 0, 0, 0, 0.0f},
    {36, 0, 1484, 608, 123, -1, 0, 0, 0, 0, 0, 0.0f},
    {37, 0, 1594, 0, 124, -1, 0, 0, 0, 0, 0, 0.0f},
    {38, 1, 1775, 660, 125, -1, 0, 0, 0, 0, 0, 0.0f},
    {39, 1, 137, 1019, 51, -1, 0, 0, 0, 0, 0, 0.0f},
    {40, 1, 87, 959, 52, -1, 0, 0, 0, 0, 0, 0.0f},
    {41, 1, 87, 910, 53, -1, 0, 0, 0, 0, 0, 0.0f},
    {42, 1, 87, 852, 54, -1, 0, 0, 0, 0, 0, 0.0f},
    {43, 1, 87, 801, 55, -1, 0, 0, 0, 0, 0, 0.0f},
    {44, 1, 87, 741, 56, -1, 0, 0, 0, 0, 0, 0.0f},
    {45, 1, 87, 692, 57, -1, 0, 0, 0, 0, 0, 0.0f},
    {46, 1, 87, 637, 58, -1, 0, 0, 0, 0, 0, 0.0f},
    {47, 1, 87, 584, 59, -1, 0, 0, 0, 0, 0, 0.0f},
    {48, 1, 87, 526, 60, -1, 0, 0, 0, 0, 0, 0.0f},
    {49, 1, 87, 473, 61, -1, 0, 0, 0, 0, 0, 0.0f},
    {50, 1, 87, 424, 62, -1, 0, 0, 0, 0, 0, 0.0f},
    {51, 1, 87, 366, 63, -1, 0, 0, 0, 0, 0, 0.0f},
    {52, 1, 87, 315, 64, -1, 0, 0, 0, 0, 0, 0.0f},
    {53, 1, 87, 255, 65, -1, 0, 0, 0, 0, 0, 0.0f},
    {54, 1, 87, 206, 66, -1, 0, 0, 0, 0, 0, 0.0f},
    {55, 1, 87, 151, 67, -1, 0, 0, 0, 0, 0, 0.0f},
    {56, 1, 87, 98, 68, -1, 0, 0, 0, 0, 0, 0.0f},
    {57, 1, 72, 39, 69, -1, 0, 0, 0, 0, 0, 0.0f},
    {58, 1, 328, 35, 70, -1, 0, 0, 0, 0, 0, 0.0f},
    {59, 1, 1593, 958, 95, -1, 0, 0, 0, 0, 0, 0.0f},
    {60, 1, 1595, 874, 96, -1, 0, 0, 0, 0, 0, 0.0f},
    {61, 1, 1591, 790, 97, -1, 0, 0, 0, 0, 0, 0.0f},
    {62, 1, 1575, 707, 98, -1, 0, 0, 0, 0, 0, 0.0f},
    {63, 1, 1597, 622, 99, -1, 0, 0, 0, 0, 0, 0.0f},
    {64, 1, 1586, 538, 100, -1, 0, 0, 0, 0, 0, 0.0f},
    {65, 1, 1594, 454, 101, -1, 0, 0, 0, 0, 0, 0.0f},
    {66, 1, 1567, 364, 102, -1, 0, 0, 0, 0, 0, 0.0f},
    {67, 1, 1602, 310, 103, -1, 0, 0, 0, 0, 0, 0.0f},
    {68, 1, 1598, 237, 104, -1, 0, 0, 0, 0, 0, 0.0f},
    {69, 1, 1578, 160, 105, -1, 0, 0, 0, 0, 0, 0.0f},
    {70, 1, 1548, 25, 106, -1, 0, 0, 0, 0, 0, 0.0f},
    {71, 1, 1395, 61, 107, -1, 0, 0, 0, 0, 0, 0.0f},
    {72, 1, 699, 504, 128, -1, 0, 0, 0, 0, 0, 0.0f},
    {73, 1, 1085, 504, 128, -1, 0, 0, 0, 0, 0, 0.0f},
    {74, 1, 699, 417, 128, -1, 0, 0, 0, 0, 0, 0.0f},
    {75, 1, 1085, 417, 128, -1, 0, 0, 0, 0, 0, 0.0f},
    {76, 1, 1240, 840, 71, -1, 0, 0, 1, 0, 0, 0.0f},
    {77, 1, 1128, 854, 72, -1, 0, 0, 1, 1, 0, 0.0f},
    {78, 1, 1016, 854, 73, -1, 0, 0, 1, 2, 0, 0.0f},
    {79, 1, 904, 854, 74, -1, 0, 0, 1, 3, 0, 0.0f},
    {80, 1, 792, 854, 75, -1, 0, 0, 1, 4, 0, 0.0f},
    {81, 1, 680, 854, 76, -1, 0, 0, 1, 5, 0, 0.0f},
    {82, 1, 554, 840, 77, -1, 0, 0, 1, 6, 0, 0.0f},
    {83, 1, 554, 729, 78, -1, 0, 0, 1, 7, 0, 0.0f},
    {84, 1, 554, 616, 79, -1, 0, 0, 1, 8, 0, 0.0f},
    {85, 1, 554, 504, 80, -1, 0, 0, 1, 9, 0, 0.0f},
    {86, 1, 554, 392, 81, -1, 0, 0, 1, 10, 0, 0.0f},
    {87, 1, 554, 280, 82, -1, 0, 0, 1, 11, 0, 0.0f},
    {88, 1, 554, 154, 83, -1, 0, 0, 1, 12, 0, 0.0f},
    {89, 1, 680, 155, 84, -1, 0, 0, 1, 13, 0, 0.0f},
    {90, 1, 792, 155, 85, -1, 0, 0, 1, 14, 0, 0.0f},
    {91, 1, 904, 155, 86, -1, 0, 0, 1, 15, 0, 0.0f},
    {92, 1, 1016, 155, 87, -1, 0, 0, 1, 16, 0, 0.0f},
    {93, 1, 1128, 155, 88, -1, 0, 0, 1, 17, 0, 0.0f},
    {94, 1, 1240, 154, 89, -1, 0, 0, 1, 18, 0, 0.0f},
    {95, 1, 1254, 280, 90, -1, 0, 0, 1, 19, 0, 0.0f},
    {96, 1, 1254, 392, 91, -1, 0, 0, 1, 20, 0, 0.0f},
    {97, 1, 1254, 504, 92, -1, 0, 0, 1, 21, 0, 0.0f},
    {98, 1, 1254, 616, 93, -1, 0, 0, 1, 22, 0, 0.0f},
    {99, 1, 1254, 728, 94, -1, 0, 0, 1, 23, 0, 0.0f},
    {100, 1, 944, 352, 126, -1, 0, 0, 0, 0, 0, 0.0f},
    {101, 1, 944, 541, 127, -1, 0, 0, 0, 0, 0, 0.0f},
    {108, 1, 691, 268, 108, -1, 0, 0, 0, 0, 0, 0.0f},
    {109, 1, 882, 274, 109, -1, 0, 0, 0, 0, 0, 0.0f},
    {110, 1, 932, 274, 110, -1, 0, 0, 0, 0, 0, 0.0f},
    {111, 1, 982, 274, 111, -1, 0, 0, 0, 0, 0, 0.0f},
    {112, 0, 51, 924, 43, -1, 0, 0, 0, 0, 0, 0.0f},
    {113, 0, 65, 62, 42, -1, 0, 0, 0, 0, 0, 0.0f},
    {114, 0, 194, 924, 31, -1, 0, 0, 0, 0, 0, 0.0f},
    {115, 0, 1435, 924, 35, -1, 0, 0, 0, 0, 0, 0.0f},
    {116, 0, 511, 899, 32, -1, 0, 0, 0, 0, 0, 0.0f},
    {117, 0, 760, 899, 33, -1, 0, 0, 0, 0, 0, 0.0f},
    {118, 0, 1010, 899, 34, -1, 0, 0, 0, 0, 0, 0.0f},
    {119, 0, 1260, 899, 32, -1, 0, 0, 0, 0, 0, 0.0f},
    {120, 0, 1577, 924, 41, -1, 0, 0, 0, 0, 0, 0.0f},
    {121, 0, 1720, 889, 36, -1, 0, 0, 0, 0, 0, 0.0f},
    {122, 0, 300, 62, 37, -1, 0, 0, 0, 0, 0, 0.0f},
    {123, 0, 1494, 62, 38, -1, 0, 0, 0, 0, 0, 0.0f},
    {124, 0, 1273, 15, 39, -1, 0, 0, 0, 0, 0, 0.0f},
    {125, 0, 523, 15, 40, -1, 0, 0, 0, 0, 0, 0.0f},
};

constexpr std::array<ScreenLamp, kScreenLampCount> StartTable() {
  std::array<ScreenLamp, kScreenLampCount> table{};
  for (int i = 0; i < kScreenLampCount; ++i) table[i] = kStartTable[i];
  return table;
}

// What no other module reads. A reset assigns a fresh one, so it is
// complete by construction.
struct ScreenLampsState {
  // Record 0 is the spare that every unknown id falls on; it is never drawn.
  std::array<ScreenLamp, kScreenLampCount> ScreenLampTable = StartTable();
  FlashClock flashClocks[kScreenFlashClocks];
  GlowClock glowClocks[kGlowClockCount];
  bool glowEnabled = false;
  bool glowRunning = false;  // set while any glow clock runs
  // A running lamp show's writes: each record it touched, as the game had
  // set it before the show's first touch. A write of the game's own makes
  // the lamp the game's again.
  ScreenLamp gameLamps[kScreenLampCount]{};
  bool touchedByShow[kScreenLampCount] = {};
};
ScreenLampsState state;

ScreenLamp& Lamp(uint16_t id) { return state.ScreenLampTable[FindScreenLamp(id)]; }

GlowClock* GlowOf(const ScreenLamp& lamp) {
  if (!(lamp.flags & kLampGlows)) return nullptr;
  if (lamp.glowOrCell < 0 || lamp.glowOrCell >= kGlowClockCount) return nullptr;
  return &state.glowClocks[lamp.glowOrCell];
}

// Stopping a glow early keeps its clock's elapsed time: the next glow of the
// lamp goes on from there.
void StopGlow(const ScreenLamp& lamp) {
  GlowClock* glow = GlowOf(lamp);
  if (glow == nullptr || !state.glowRunning) return;
  glow->value = 1.0f;
  glow->running = false;
}

// Lamp shows hand over rates with 0x20 added for their swapped lists: like
// 0x80, it inverts the phase. A clock number above 4 names no clock and the
// lamp stays dark.
uint8_t FlashLit(int rate) {
  const int clock = rate & 0x1F;
  if (clock >= kScreenFlashClocks) return 0;
  uint8_t lit = state.flashClocks[clock].phase;
  if (rate & 0x80) lit ^= 1;
  if (rate & 0x20) lit ^= 1;
  return lit;
}

void StartFlashClocks() {
  for (int i = 0; i < kScreenFlashClocks; ++i) {
    state.flashClocks[i].timer.Start(kFlashHalfPeriods[i]);
    state.flashClocks[i].phase = 0;
  }
}

void UpdateGlows(float dt) {
  if (!state.glowRunning) return;
  state.glowRunning = false;
  for (GlowClock& glow : state.glowClocks) {
    if (!glow.running) continue;
    if (glow.timer.Tick(dt)) {
      glow.value = 1.0f + glow.size - glow.timer.Progress() * glow.size;
      state.glowRunning = true;
    } else {
      glow.value = 1.0f;
      glow.running = false;
      glow.timer.Reset();
    }
  }
}

void UpdateFlashClocks(float dt) {
  // A flashing lamp follows its own clock alone, so one pass over the lamps
  // after every clock has stepped serves all the clocks that flipped.
  unsigned flipped = 0;
  for (int clock = 0; clock < kScreenFlashClocks; ++clock) {
    FlashClock& flash = state.flashClocks[clock];
    if (flash.timer.Tick(dt)) continue;
    flash.phase ^= 1;
    flash.timer.Restart();
    flipped |= 1u << clock;
  }
  if (flipped == 0) return;
  for (int i = 1; i < kScreenLampCount; ++i) {
    ScreenLamp& lamp = state.ScreenLampTable[i];
    if (lamp.state != kScreenLampFlashing) continue;
    const int clock = lamp.rate & 0x1F;
    if (clock < kScreenFlashClocks && (flipped & (1u << clock))) lamp.lit = FlashLit(lamp.rate);
  }
}

}  // namespace

int FindScreenLamp(uint16_t id) {
  // The game looks lamps up by id many times a frame: the place found last
  // for an id is tried first, and trusted only while it still holds that id.
  // An id that has no lamp (0) is remembered as such; the table's ids are
  // fixed from start-up.
  struct Found {
    uint16_t id;
    uint8_t index;
    bool known;
  };
  static Found lastFound[256] = {};
  Found& slot = lastFound[id & 0xFF];
  if (slot.known && slot.id == id && (slot.index == 0 || state.ScreenLampTable[slot.index].id == id)) {
    return slot.index;
  }
  int index = 0;
  for (int i = 1; i < kScreenLampCount; ++i) {
    if (state.ScreenLampTable[i].id == id) {
      index = i;
      break;
    }
  }
  slot = Found{id, static_cast<uint8_t>(index), true};
  return index;
}

void InitScreenLamps() {
  StartFlashClocks();
  for (int i = 1; i < kScreenLampCount; ++i) {
    if (state.ScreenLampTable[i].offSprite >= 0) EnableSprite(state.ScreenLampTable[i].offSprite, true);
  }
}

namespace {

void ApplyOn(ScreenLamp& lamp) {
  lamp.rate = 0;
  lamp.state = kScreenLampOn;
  lamp.lit = 1;
  GlowClock* glow = GlowOf(lamp);
  if (glow != nullptr && state.glowEnabled) {
    glow->value = 1.0f + glow->size;
    glow->running = true;
    state.glowRunning = true;
  }
}

void ApplyOff(ScreenLamp& lamp) {
  lamp.state = kScreenLampOff;
  lamp.rate = 0;
  lamp.lit = 0;
  StopGlow(lamp);
}

void ApplyFlash(ScreenLamp& lamp, int rate) {
  lamp.state = kScreenLampFlashing;
  lamp.rate = rate;
  lamp.lit = FlashLit(rate);
  StopGlow(lamp);
}

// The lamp of a game write: from now on the game's setting stands.
ScreenLamp& GameLamp(uint16_t id) {
  const int index = FindScreenLamp(id);
  state.touchedByShow[index] = false;
  return state.ScreenLampTable[index];
}

// The lamp of a show write: the game's setting is kept at the first touch.
ScreenLamp& ShowLamp(uint16_t id) {
  const int index = FindScreenLamp(id);
  if (!state.touchedByShow[index]) {
    state.gameLamps[index] = state.ScreenLampTable[index];
    state.touchedByShow[index] = true;
  }
  return state.ScreenLampTable[index];
}

}  // namespace

void ScreenLampOn(uint16_t id) { ApplyOn(GameLamp(id)); }
void ScreenLampOff(uint16_t id) { ApplyOff(GameLamp(id)); }
void ScreenLampFlash(uint16_t id, int rate) { ApplyFlash(GameLamp(id), rate); }

void SetLampOn(uint16_t id) {
  SetLampFullAlpha(id);
  ScreenLampOn(id);
}

void SetLampOff(uint16_t id) { ScreenLampOff(id); }

void SetLampFlash(uint16_t id, int rate) {
  ScreenLampOff(id);
  SetLampFullAlpha(id);
  ScreenLampFlash(id, rate);
}

void SetLampFullAlpha(uint16_t id) { GameLamp(id).alpha = 1.0f; }
void SetLampDimAlpha(uint16_t id) { GameLamp(id).alpha = kLampDimAlpha; }
void SetLampAlphaPercent(uint16_t id, int percent) { GameLamp(id).alpha = static_cast<float>(percent) / 100.0f; }

void ShowLampOn(uint16_t id) { ApplyOn(ShowLamp(id)); }
void ShowLampOff(uint16_t id) { ApplyOff(ShowLamp(id)); }
void ShowLampFlash(uint16_t id, int rate) { ApplyFlash(ShowLamp(id), rate); }
void ShowLampDimAlpha(uint16_t id) { ShowLamp(id).alpha = kLampDimAlpha; }
void ShowLampFullAlpha(uint16_t id) { ShowLamp(id).alpha = 1.0f; }

void RestoreShowLamps() {
  for (int i = 1; i < kScreenLampCount; ++i) {
    if (!state.touchedByShow[i]) continue;
    state.touchedByShow[i] = false;
    ScreenLamp& lamp = state.ScreenLampTable[i];
    const ScreenLamp& before = state.gameLamps[i];
    lamp.alpha = before.alpha;
    if (before.state == kScreenLampFlashing) {
      ApplyFlash(lamp, before.rate);
    } else if (before.state == kScreenLampOn) {
      // Back on without a new glow: the game lit it before the show.
      lamp.state = kScreenLampOn;
      lamp.rate = before.rate;
      lamp.lit = 1;
      StopGlow(lamp);
    } else {
      ApplyOff(lamp);
    }
  }
  state.touchedByShow[0] = false;
}

void ForgetShowLamps() {
  for (bool& touched : state.touchedByShow) touched = false;
}

float GetLampAlpha(uint16_t id) { return Lamp(id).alpha; }
bool IsLampLit(uint16_t id) { return Lamp(id).lit != 0; }

void SetAllLampsAlpha(int percent) {
  for (uint16_t id = 1; id <= 119; ++id) {
    if (percent == 100) {
      SetLampFullAlpha(id);
    } else {
      SetLampAlphaPercent(id, percent);
    }
  }
}

void AllLampsOff() {
  for (uint16_t id = 1; id <= 119; ++id) SetLampOff(id);
}

void StopFlashingLamps() {
  for (int i = 1; i < kScreenLampCount; ++i) {
    ScreenLamp& lamp = state.ScreenLampTable[i];
    if (lamp.state != kScreenLampFlashing) continue;
    lamp.state = kScreenLampOff;
    lamp.lit = 0;
    StopGlow(lamp);
  }
}

void ScreenLampsOnList(const int* ids) {
  if (ids == nullptr) return;
  for (; *ids != 0; ++ids) ScreenLampOn(static_cast<uint16_t>(*ids));
}

void SetLampGlow(bool on) { state.glowEnabled = on; }

void UpdateScreenLamps(float dt) {
  UpdateGlows(dt);
  UpdateFlashClocks(dt);
}

void DrawScreenLamps(int screen) {
  for (int i = 1; i < kScreenLampCount; ++i) {
    const ScreenLamp& lamp = state.ScreenLampTable[i];
    if (lamp.screen != screen || (lamp.flags & kLampReelWindow)) continue;
    if (lamp.lit) {
      if (lamp.onSprite < 0 || GetSprite(lamp.onSprite) == nullptr) continue;
      if (const GlowClock* glow = GlowOf(lamp)) SetSpriteScale(lamp.onSprite, glow->value, glow->value);
      DrawSpriteColour(lamp.onSprite, lamp.x, lamp.y, 1.0f, 1.0f, 1.0f, lamp.alpha);
    } else if (lamp.offSprite >= 0) {
      if (GetSprite(lamp.offSprite) != nullptr) DrawSprite(lamp.offSprite, lamp.x, lamp.y);
    } else if (lamp.offSprite == -2 && lamp.onSprite >= 0 && GetSprite(lamp.onSprite) != nullptr) {
      DrawSpriteColour(lamp.onSprite, lamp.x, lamp.y, 0.4f, 0.4f, 0.4f, 1.0f);
    }
  }
}

void DrawReelWindowShades(int count, int screen) {
  int done = 0;
  for (int i = 1; i < kScreenLampCount && done < count; ++i) {
    const ScreenLamp& lamp = state.ScreenLampTable[i];
    if (lamp.screen != screen || !(lamp.flags & kLampReelWindow)) continue;
    ++done;
    if (lamp.lit) continue;
    ScreenRect cell{};
    if (screen == 0) {
      float x = 0.0f, y = 0.0f;
      GetReelWindowPos(lamp.glowOrCell, &x, &y);
      cell.left = static_cast<int>(x);
      cell.top = static_cast<int>(y);
      cell.right = cell.left + 250;
      cell.bottom = cell.top + 251;
    } else {
      // The top screen's shade sits on the hi-lo reel's window, whose only
      // lamp is its middle cell.
      const ArtRect hilo = HiloReelWindow();
      cell = ScreenRect{hilo.left, hilo.top, hilo.left + 170, hilo.top + 170};
    }
    FillScreenRect(&cell, 0.0f, 0.0f, 0.0f, 0.4f);
  }
}

int GetFlashClockPhase(int clock) {
  return (clock >= 0 && clock < kScreenFlashClocks) ? state.flashClocks[clock].phase : 0;
}

float GetLampGlowValue(int glowIndex) {
  return (glowIndex >= 0 && glowIndex < kGlowClockCount) ? state.glowClocks[glowIndex].value : 1.0f;
}

const ScreenLamp& ScreenLampAt(int index) {
  return state.ScreenLampTable[index >= 0 && index < kScreenLampCount ? index : 0];
}

void ResetScreenLampsForTest() {
  state = {};
  StartFlashClocks();
}
