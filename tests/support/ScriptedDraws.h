#pragma once
// Scripted draws for the engine's random source: the listed results come out
// of RandomInt/RandomRange in order (through the source's replay history),
// then the generator takes over again. Taken() tells how many were drawn.
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "engine/Random.h"

class ScriptedDraws {
 public:
  // A draw nobody scripted: far from any chance threshold of the game.
  static constexpr int kUnscripted = 99999;

  ScriptedDraws() { Clear(); }
  explicit ScriptedDraws(std::initializer_list<int> values) { Script(std::vector<int>(values)); }
  explicit ScriptedDraws(const std::vector<int>& values) { Script(values); }
  ~ScriptedDraws() { Clear(); }
  ScriptedDraws(const ScriptedDraws&) = delete;
  ScriptedDraws& operator=(const ScriptedDraws&) = delete;

  void Script(const std::vector<int>& values) {
    Clear();
    Random& r = EngineRandom();
    // The history grows two entries at a time: room for a long script is
    // made at once, or recording it costs a reallocation per two draws.
    // The same capacity as two-by-two growth would reach: an even count.
    const size_t room = values.size() + (values.size() & 1);
    if (room > 0) {
      r.history = static_cast<int*>(std::malloc(sizeof(int) * room));
      if (r.history) r.historyCapacity = static_cast<int>(room);
    }
    for (int v : values) r.RecordValue(v);
    count_ = static_cast<int>(values.size());
    // The history grows two entries at a time; pad the spare one.
    while (r.historyPosition < r.historyCapacity) r.RecordValue(kUnscripted);
    r.historyPosition = 0;
    r.record = false;
    r.replay = count_ > 0;
  }
  // Draws taken from the script so far (the padding counts too, so a value
  // above the script's length means an unexpected draw).
  int Taken() const {
    const Random& r = EngineRandom();
    return r.replay ? r.historyPosition : (count_ > 0 ? r.historyCapacity : 0);
  }
  int Count() const { return count_; }

 private:
  void Clear() {
    Random& r = EngineRandom();
    std::free(r.history);
    r.history = nullptr;
    r.historyCapacity = 0;
    r.historyPosition = 0;
    r.record = false;
    r.replay = false;
    count_ = 0;
  }
  int count_ = 0;
};
