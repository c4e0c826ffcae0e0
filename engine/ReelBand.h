#pragma once
// Reel bands: the symbols printed round a reel, as a table of stops with
// weights and extra values, and a cursor over such a table.
#include <cstdint>

// Symbol of the entry that ends a band table.
constexpr int32_t REEL_STOP_END = INT32_MIN;

// One band entry. Building entries one after another keeps two running totals
// (stops and weight); the end marker takes both (count = stops, weight = total
// weight) and starts them again from 0.
struct ReelStop {
  // Blank entry {0, 1, 0, 1}; adds 1 and 1 to the totals.
  ReelStop();
  // weight 1, extra 0; REEL_STOP_END makes the end marker.
  explicit ReelStop(int32_t symbol);
  ReelStop(int32_t symbol, int32_t weight, int32_t extra);
  ReelStop(const ReelStop&) = default;
  ReelStop& operator=(const ReelStop&) = default;

  int32_t symbol;
  int32_t weight;
  int32_t extra;
  int32_t count;
};

class ReelBand {
 public:
  // Attaches a table (or none), clears the direct list, counts the stops
  // before the end marker and wraps the current index.
  void SetStops(ReelStop* table);
  // Each index is stored only when it lies in [0, count).
  void SetPositions(int current, int target);
  int Position() const { return current; }
  int Target() const { return target; }
  int Count() const { return count; }
  // Index into [0, count); nothing when the count is 0 or less.
  void Wrap(int& index) const;
  // Symbol at the wrapped index (direct list first); -1 without either.
  int Symbol(int index) const;
  // Extra value at the wrapped index; -1 without a table.
  int Extra(int index) const;
  // A stop index in [0, count): weighted by the table's weights when asked and
  // the weights are not all 1, else uniform. 0 for an empty band.
  int ChooseStop(bool weighted) const;
  ReelStop* Stops() const { return stops; }

  int current = 0;
  int target = 0;
  int count = 0;
  int* symbols = nullptr;  // optional direct symbol list (count entries)
  ReelStop* stops = nullptr;
};
