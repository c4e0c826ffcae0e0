// The statistics page: ten steps of figures from the meter bank, each line
// formatted and drawn where it belongs. Meters are read as float and divided
// in floating point; a meter of 0 in a divisor prints as the C library prints
// an infinity or a not-a-number.
#include "game/StatsPage.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "cabinet/CabinetInterface.h"
#include "engine/BffFont.h"
#include "engine/Meters.h"
#include "game/CabinetQueries.h"
#include "game/MainGame.h"

namespace {

// What no other module reads. A reset assigns a fresh one, so it is
// complete by construction.
struct StatsPageState {
  // The overall return (a ratio, not a percent) the page computed last.
  float StatsRtp = 0.0f;
};
StatsPageState state;

}  // namespace

float LastStatsRtp() { return state.StatsRtp; }
void ResetStatsPage() { state = {}; }

namespace StatsPage {

namespace {

// Win ranges 1-10 in multiples of the stake.
constexpr int WinRangeLow[10] = {0, 1, 2, 3, 5, 10, 20, 30, 50, 100};
constexpr int WinRangeHigh[10] = {1, 2, 3, 5, 10, 20, 30, 50, 99, 10000};

// One formatted line into the page's 256-character buffer, then out.
class Printer {
 public:
  explicit Printer(const std::function<void(int, int, const char*)>& emit) : emit_(emit) {}
  void operator()(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5))) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(text_, sizeof text_, format, args);
    va_end(args);
    emit_(x, y, text_);
  }

 private:
  const std::function<void(int, int, const char*)>& emit_;
  char text_[256];
};

}  // namespace

void Compose(const MeterBank& meters, int stake,
             const std::function<void(int x, int y, const char* text)>& emit) {
  using namespace meter;
  Printer print(emit);
  auto m = [&](int id) { return meters.GetFloat(static_cast<uint16_t>(id)); };
  // The games count is meter 0, the games played.
  const unsigned games = static_cast<unsigned>(meters.Get(kGamesPlayed));
  const float gamesF = static_cast<float>(games);
  const float cashIn = m(kMoneyIn);
  const float stakeF = static_cast<float>(stake);

  int y = 50;
  state.StatsRtp = m(kMoneyOut) / cashIn;
  print(20, y, "OVERALL RTP = %.02f", state.StatsRtp * 100);
  print(380, y, "NUMBER OF GAMES = %u", games);
  print(740, y, "CASH IN - %llu", static_cast<unsigned long long>(meters.Get(kMoneyIn)));
  print(1100, y, "CASH OUT - %llu", static_cast<unsigned long long>(meters.Get(kMoneyOut)));

  y = 75;
  print(20, y, "HIT FREQUENCY = 1 IN %.02f", m(kGamesPlayed) / m(kWinningGames));

  y = 125;
  print(20, y, "FEATURE FREQUENCY = 1 IN %.02f", gamesF / m(kFeatureGames));
  print(380, y, "3 SCATTTER FREQUENCY = 1 IN %.02f", gamesF / m(kScatterCount));

  y = 150;
  const int32_t scatterWins = static_cast<int32_t>(meters.Get(kScatterWinValue));
  print(380, y, "3 SCATTTER WINS = %d.%02d", scatterWins / 100, scatterWins % 100);

  y = 175;
  const float average = m(kFeatureWinValue) / m(kFeatureGames);
  print(20, y, "FEATURE AVERAGE = %.02f", average);
  print(380, y, "FEATURE AVERAGE (X STAKE) = %.02f", average / stakeF);
  print(740, y, "FEATURE RTP = %.02f", m(kFeatureWinValue) / cashIn * 100);

  for (int r = 0; r < 10; ++r) {
    y = 275 + 25 * r;
    const int low = WinRangeLow[r], high = WinRangeHigh[r];
    print(20, y, "WIN RANGE %d   (%dX TO %dX)   =   %.02f%%", r + 1, low, high,
          m(kWinRangeValueBase + r) / cashIn * 100);
    print(450, y, "WIN RANGE %d   (%dX TO %dX)   =  1 IN %.02f", r + 1, low, high,
          gamesF / m(kWinRangeCountBase + r));
    print(910, y, "FEATURE RANGE %d   (%dX TO %dX)   =   %.02f%%", r + 1, low, high,
          m(kFeatureRangeValueBase + r) / cashIn * 100);
    print(1370, y, "FEATURE RANGE %d   (%dX TO %dX)   =  1 IN %.02f", r + 1, low, high,
          m(kFeatureGames) / m(kFeatureRangeCountBase + r));
  }

  for (int s = 0; s < 3; ++s) {
    y = 550 + 25 * s;
    const uint16_t id = static_cast<uint16_t>(kReelSetWinBase + s);
    print(20, y, "REEL SET %d WIN VALUE = %" PRId64 ", WHICH IS %.02f%%", s, meters.Get(id),
          m(id) / cashIn * 100);
  }

  y = 625;
  print(20, y, "BASE GAME WIN VALUE = %" PRId64 ", WHICH IS %.02f%%", meters.Get(kBaseGameWin),
        m(kBaseGameWin) / cashIn * 100);

  y = 650;
  if (meters.Get(kMaxWinSeen) != 0) print(20, y, "MAX WIN = %.02f X STAKE", m(kMaxWinSeen) / stakeF);

  y = 700;
  print(20, y, "TOTAL WINS METER = %" PRId64, meters.Get(kMoneyOut));
  y = 725;
  print(20, y, "FEATURE WINS METER = %" PRId64, meters.Get(kFeatureWinValue));
}

std::vector<Line> Lines(const MeterBank& meters, int stake) {
  std::vector<Line> lines;
  Compose(meters, stake, [&](int x, int y, const char* text) { lines.push_back({x, y, text}); });
  return lines;
}

void DrawWith(BffFont* font, const MeterBank& meters, int stake) {
  if (font == nullptr) return;
  font->SetScale(1.0f, 1.0f);
  font->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
  Compose(meters, stake, [font](int x, int y, const char* text) { font->DrawText(text, x, y); });
}

void Draw() {
  DrawWith(GetMainGameFont(kFontSlot), GameMeters(), cabinet_query::StakeGet());
}

}  // namespace StatsPage
