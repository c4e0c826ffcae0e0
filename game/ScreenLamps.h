#pragma once
// The lamps painted on the artwork of both screens: a fixed table of sprite
// lamps and reel-window shades, switched by lamp id, with flash and glow clocks.
#include <cstdint>

// One lamp of the table.
struct ScreenLamp {
  int id;
  uint8_t screen;      // 0 bottom, 1 top
  int x, y;            // design pixels of the sprite
  int onSprite;        // drawn when lit, -1 none
  int offSprite;       // drawn when unlit: -1 nothing, -2 the on sprite in grey
  int state;           // kScreenLampOff, kScreenLampOn, kScreenLampFlashing
  int rate;            // flash clock 0-4; bit 7 inverts, bit 5 (from lamp shows) too
  uint8_t flags;       // kLampGlows, kLampReelWindow
  int glowOrCell;      // glow clock index (kLampGlows) or reel cell row x 4 + reel
  uint8_t lit;
  float alpha;
};

constexpr int kScreenLampCount = 120;
constexpr int kScreenLampOff = 0, kScreenLampOn = 1, kScreenLampFlashing = 2;
constexpr uint8_t kLampGlows = 0x01;
constexpr uint8_t kLampReelWindow = 0x02;
constexpr int kScreenFlashClocks = 5;
constexpr int kGlowClockCount = 24;
constexpr float kLampDimAlpha = 0.5f;


// Index of the first record from 1 with that id; 0 when there is none
// (record 0 is the spare that every unknown id falls on; it is never drawn).
int FindScreenLamp(uint16_t id);
// The record at an index (0 for one outside the table).
const ScreenLamp& ScreenLampAt(int index);

void InitScreenLamps();
void ScreenLampOn(uint16_t id);
void ScreenLampOff(uint16_t id);
void ScreenLampFlash(uint16_t id, int rate);
void SetLampOn(uint16_t id);
void SetLampOff(uint16_t id);
void SetLampFlash(uint16_t id, int rate);
void SetLampFullAlpha(uint16_t id);
void SetLampDimAlpha(uint16_t id);
void SetLampAlphaPercent(uint16_t id, int percent);
float GetLampAlpha(uint16_t id);
bool IsLampLit(uint16_t id);
// Ids 1-119 only: the button overlays 120-125 keep their alpha and state.
void SetAllLampsAlpha(int percent);
void AllLampsOff();
void StopFlashingLamps();
// A lamp show's writes. The first touch of a lamp keeps the game's setting
// of it; a later write of the game's own makes the lamp the game's again.
void ShowLampOn(uint16_t id);
void ShowLampOff(uint16_t id);
void ShowLampFlash(uint16_t id, int rate);
void ShowLampDimAlpha(uint16_t id);
void ShowLampFullAlpha(uint16_t id);
// Every lamp a show touched back to the game's setting (a show cut short);
// or kept as the show left it.
void RestoreShowLamps();
void ForgetShowLamps();
// Switches on each id of a list ended by 0.
void ScreenLampsOnList(const int* ids);
void SetLampGlow(bool on);
void UpdateScreenLamps(float dt);
// Sprite lamps of one screen (0 bottom, 1 top), on the current render target.
void DrawScreenLamps(int screen);
// Darkens the cells of unlit reel-window lamps: the first count of that screen.
void DrawReelWindowShades(int count, int screen);

// Inspection for tests: the phase byte of a flash clock, a glow value.
int GetFlashClockPhase(int clock);
float GetLampGlowValue(int glowIndex);
// Back to the start-of-run table and clocks; for tests.
void ResetScreenLampsForTest();
