// The press latch: downs taken once by range, wheel notches and their
// fractions, and what Clear forgets.
#include "platform/input_latch.h"

#include <gtest/gtest.h>

namespace vesqua::platform {
namespace {

TEST(InputLatch, DownsAreTakenOnceByRange) {
  InputLatch latch;
  latch.KeyDown(0x1C);
  latch.KeyDown(InputLatch::kFirstButton);
  latch.KeyDown(-1);
  latch.KeyDown(InputLatch::kKeys);  // no such key: ignored
  std::bitset<InputLatch::kKeys> keys = latch.TakeDowns(0, 256);
  EXPECT_EQ(keys.count(), 1u);
  EXPECT_TRUE(keys[0x1C]);
  std::bitset<InputLatch::kKeys> buttons = latch.TakeDowns(InputLatch::kFirstButton, 3);
  EXPECT_EQ(buttons.count(), 1u);
  EXPECT_TRUE(buttons[InputLatch::kFirstButton]);
  EXPECT_TRUE(latch.TakeDowns(0, InputLatch::kKeys).none());
}

TEST(InputLatch, WheelNotchesAndFractions) {
  InputLatch latch;
  latch.Wheel(1);
  EXPECT_EQ(latch.TakeWheel(), 120);
  latch.Wheel(-2);
  EXPECT_EQ(latch.TakeWheel(), -240);
  // A touchpad's tenths add up to whole units without losing any.
  for (int i = 0; i < 3; ++i) latch.Wheel(0.1);
  EXPECT_EQ(latch.TakeWheel(), 36);
  latch.Wheel(0.004);  // 0.48 unit: kept for later
  EXPECT_EQ(latch.TakeWheel(), 0);
  latch.Wheel(0.005);
  EXPECT_EQ(latch.TakeWheel(), 1);
  EXPECT_EQ(latch.TakeWheel(), 0);
}

TEST(InputLatch, ClearForgetsEverything) {
  InputLatch latch;
  latch.KeyDown(5);
  latch.Wheel(1);
  latch.Clear();
  EXPECT_EQ(latch.TakeWheel(), 0);
  EXPECT_TRUE(latch.TakeDowns(0, InputLatch::kKeys).none());
}

}  // namespace
}  // namespace vesqua::platform
