#pragma once
// The demo option menu: a hidden list of nine prepared outcomes, opened from
// the top right corner of the bottom screen while a stake is available. Each
// option prepares the next spin's stops and starts a game at once; the
// prepared stops, the credit it may add and its trail and hearts settings
// take effect only while the cabinet reports demo play.
#include <cstdint>

#include "engine/Sprites.h"  // ScreenRect

// The forced stops (band targets) of main reels 1-4 for the next spin in demo
// play, and how many spins still take them; the spin start reads and counts
// them down.
extern int32_t DemoStops[4];
extern int32_t DemoCounter;

struct DemoMenuItem {
  using Handler = void (*)(int index);

  DemoMenuItem();
  // Stores both, lays the item out beside the menu picture and shows it.
  void Set(const char* label, Handler action);
  void Draw();
  // True (after running the handler) when the item is shown and the point
  // lies in its rectangle, edges included.
  bool Click(int px, int py);

  Handler handler = nullptr;
  const char* text = nullptr;
  int32_t x = 0, y = 0;
  int32_t index = 0;
  ScreenRect rect = {0, 0, 0, 0};
  bool visible = false;
};

namespace DemoMenu {
constexpr int kItemCount = 9;
constexpr int kLeft = 22;
constexpr int kTop = 150;
constexpr int kRowHeight = 60;
constexpr int kWidth = 625;
constexpr int kSprite = 46;

void Open();
// From the main game's click handler in main states 2, 6 and 7. While the
// menu is open an item may take the press; while it is closed a press on
// the corner hot spot opens it. True when the press was used.
bool Click(int x, int y);
void Draw();
bool IsOpen();
// Item i (0-8), null outside.
const DemoMenuItem* GetItem(int i);
}  // namespace DemoMenu

// Press handler of hot spots 18 (open) and 19 (close).
void OnDemoMenuButton(int button, int x, int y);

// Start-of-run values (menu closed, the prepared stops and counter as
// shipped); for tests.
void ResetDemoMenuForTest();
