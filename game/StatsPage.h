#pragma once
// The statistics page: the figures of the simulation run (main state 4) from
// the meter bank, drawn on the bottom screen: return to player, hit and
// feature frequencies, win and feature ranges, reel-set and base-game wins,
// the largest win and the totals.
#include <functional>
#include <string>
#include <vector>

class BffFont;
class MeterBank;

// The overall return (a ratio, not a percent) the page computed last.
float LastStatsRtp();
// Nothing computed yet; for tests.
void ResetStatsPage();

namespace StatsPage {

struct Line {
  int x;
  int y;
  std::string text;
};

// Each line of the page for these meters and this stake, in drawing order,
// given to emit with its position (design pixels of the bottom screen).
void Compose(const MeterBank& meters, int stake,
             const std::function<void(int x, int y, const char* text)>& emit);
std::vector<Line> Lines(const MeterBank& meters, int stake);

// The main game's font the page is drawn in (Arimo): small enough that each
// label and figure stays clear of its neighbours.
constexpr int kFontSlot = 1;

// The page from the game's meters and the cabinet's stake, in the main
// game's font kFontSlot at scale 1 in white.
void Draw();
// The same page from any meters and stake, in the given font (nothing
// without one); the simulation tool draws a run's figures with it.
void DrawWith(BffFont* font, const MeterBank& meters, int stake);

}  // namespace StatsPage
