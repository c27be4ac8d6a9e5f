// The host clock and the virtual clock.
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace vesqua::platform {
namespace {

TEST(VirtualClock, MovesOnlyWhenToldAndWraps) {
  // Starts 16 ms before the 32-bit wrap, so 10 + 16 ms ends at 10.
  VirtualClock clock(0xFFFFFFF0u);
  EXPECT_EQ(clock.Milliseconds(), 0xFFFFFFF0u);
  clock.Sleep(10);
  EXPECT_EQ(clock.Milliseconds(), 0xFFFFFFFAu);
  clock.Advance(16);
  EXPECT_EQ(clock.Milliseconds(), 10u);  // wrapped
  // Unsigned subtraction still gives the true elapsed time across the wrap.
  EXPECT_EQ(clock.Milliseconds() - 0xFFFFFFF0u, 26u);
  clock.AdvanceMicroseconds(1500);
  EXPECT_EQ(clock.Milliseconds(), 11u);
  // The counter runs in microseconds from zero, whatever the starting milliseconds: 10000 + 16000
  // + 1500.
  EXPECT_EQ(clock.Counter(), 27500u);
  EXPECT_EQ(clock.CounterFrequency(), 1000000u);
}

TEST(SystemClock, IsMonotonicAndSleepsAtLeastAsLongAsAsked) {
  Clock& clock = HostClock();
  uint64_t before = clock.Counter();
  uint32_t ms = clock.Milliseconds();
  clock.Sleep(3);
  uint64_t after = clock.Counter();
  // Three milliseconds expressed in counter ticks.
  EXPECT_GE(after - before, 3 * clock.CounterFrequency() / 1000);
  EXPECT_GE(clock.Milliseconds() - ms, 2u);  // whole milliseconds may round either way
  clock.Sleep(0);
}

}  // namespace
}  // namespace vesqua::platform
