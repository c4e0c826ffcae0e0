// Winline money texts and instance numbering.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/Winline.h"

TEST(Winline, FormatMoney) {
  struct Case {
    float amount;
    bool pence;
    size_t size;
    std::string text;
  } cases[] = {
      {1234.0f, true, 32, "\xA3" "12.34"},
      {1234.0f, false, 32, "1234.00"},
      {5.0f, true, 32, "\xA3" "0.05"},
      {0.0f, true, 32, "\xA3" "0.00"},
      {-250.0f, true, 32, "\xA3" "-2.50"},
      {1234.0f, true, 4, "\xA3" "12"},  // cut to the buffer, always ended
      {1234.0f, false, 1, ""},
  };
  WinAnim anim;
  for (const Case& c : cases) {
    char out[32];
    std::memset(out, 'x', sizeof out);
    anim.FormatMoney(out, c.size, c.amount, c.pence);
    EXPECT_EQ(std::string(out), c.text) << c.amount << " size " << c.size;
  }
  anim.FormatMoney(nullptr, 10, 1.0f, true);  // no buffer: nothing written
}

TEST(Winline, InstancesCountUpAndOwnedValueIsFreed) {
  const int before = WinlineInstances();
  Winline* line = new Winline;
  WinAnim anim;
  EXPECT_EQ(line->instance, before);
  EXPECT_EQ(anim.instance, before + 1);
  EXPECT_EQ(WinlineInstances(), before + 2);
  EXPECT_EQ(anim.animValues[0], 0);
  EXPECT_EQ(anim.owned, nullptr);
  EXPECT_TRUE(anim.timers[0].IsDone());
  line->owned = new int(7);
  delete line;  // frees the owned value (the leak checker would say otherwise)

  ResetWinAnimCount();
  EXPECT_EQ(GetWinAnimCount(), 0);
}
