// Reel bands: the band entries with their running totals, and the cursor
// that walks a band table.
#include "engine/ReelBand.h"

#include "engine/Random.h"

namespace {
// Running totals of the table being built; the end marker takes and resets them.
int32_t g_stopTotal = 0;
int32_t g_weightTotal = 0;

void Place(ReelStop& stop) {
  if (stop.symbol == REEL_STOP_END) {
    stop.count = g_stopTotal;
    stop.weight = g_weightTotal;
    g_stopTotal = 0;
    g_weightTotal = 0;
    return;
  }
  stop.count = 1;
  g_stopTotal += 1;
  g_weightTotal += stop.weight;
}
}  // namespace

ReelStop::ReelStop() : symbol(0), weight(1), extra(0), count(1) {
  g_stopTotal += 1;
  g_weightTotal += 1;
}

ReelStop::ReelStop(int32_t s) : symbol(s), weight(1), extra(0), count(1) { Place(*this); }

ReelStop::ReelStop(int32_t s, int32_t w, int32_t e) : symbol(s), weight(w), extra(e), count(1) {
  Place(*this);
}

void ReelBand::SetStops(ReelStop* table) {
  symbols = nullptr;
  stops = table;
  count = 0;
  if (table) {
    while (table[count].symbol != REEL_STOP_END) ++count;
  }
  Wrap(current);
}

void ReelBand::SetPositions(int newCurrent, int newTarget) {
  if (newCurrent >= 0 && newCurrent < count) current = newCurrent;
  if (newTarget >= 0 && newTarget < count) target = newTarget;
}

void ReelBand::Wrap(int& index) const {
  if (count <= 0) return;
  index %= count;
  if (index < 0) index += count;
}

int ReelBand::Symbol(int index) const {
  if (count <= 0) return -1;
  Wrap(index);
  if (symbols) return symbols[index];
  if (stops) return stops[index].symbol;
  return -1;
}

int ReelBand::Extra(int index) const {
  if (count <= 0 || !stops) return -1;
  Wrap(index);
  return stops[index].extra;
}

int ReelBand::ChooseStop(bool weighted) const {
  if (count <= 0) return 0;
  if (weighted && stops) {
    const ReelStop& end = stops[count];
    int total = end.weight;
    if (total != end.count && total > 0) {
      int r = total - RandomRange(0, total - 1);
      int lastPositive = -1;
      for (int i = 0; i < count; ++i) {
        if (stops[i].weight > 0) lastPositive = i;
        r -= stops[i].weight;
        if (r <= 0) return i;
      }
      // The marker's total outgrew the entries (a table built after stray
      // entries); the draw still lands on a stop that can be chosen.
      if (lastPositive >= 0) return lastPositive;
    }
    // No positive weight: every stop is as likely as any other.
  }
  return RandomInt(count);
}
