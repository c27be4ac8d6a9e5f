// The input waits: modes and flags, presses and holds, time-outs, the
// release wait, the clock's wrap, and the presses put back.
#include "app/waits.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/frame.h"
#include "app_test_support.h"
#include "script/fiber_table.h"

namespace vesqua::app::test {
namespace {

// Runs the wait calls against a fake input device and a test clock, so that the key state and
// length of each frame are known in advance. The fixture opens the device and fixes the frame
// length; a test then waits and reads back the frame counter, the returned bits and the presses
// left in the shared context. A table covers the input waits, and separate tests cover the clock's
// wrap, the window title and a wait made inside a script fiber.
constexpr int kLeft = 256, kRight = 257, kMiddle = 258, kShift = 0x2A, kEnter = 0x1C;

struct WaitCase {
  const char* name;
  bool timed;  // WaitInputTime, else WaitInputFrames
  int32_t length;
  // Value 1 lets a click or Enter end the wait, value 2 lets Shift end it. With 0 a limited wait
  // runs its full length, while one without a limit still ends at a press.
  int flags;
  std::map<int, std::set<int>> held;  // from frame k of the wait on (k from 0)
  uint32_t result;
  int frames;  // frames the wait let pass
  // Presses made during the wait stay here even when they did not end it: in the skip-flag case
  // the ignored click 0x1000 and Shift 0x10000 leave 0x11000.
  uint32_t pressed_after;
};

const WaitCase kWaitCases[] = {
    {"press at 300 ms ends a 1 s wait", true, 1000, 1, {{18, {kLeft}}}, 0x1000, 19, 0x1000},
    {"a 1 s wait without flags ignores it",
     true,
     1000,
     0,
     {{18, {kLeft}}, {19, {}}},
     0,
     63,
     0x1000},
    {"no limit: the press, then its release",
     false,
     0,
     1,
     {{5, {kLeft}}, {10, {}}},
     0x1000,
     11,
     0x1000},
    {"no limit, flags 0: the press alone", false, 0, 0, {{5, {kLeft}}}, 0x1000, 6, 0x1000},
    {"no limit in time is the same", true, 0, 1, {{2, {kEnter}}, {4, {}}}, 0x10, 5, 0x10},
    {"skip flag: a click is no end, Shift is",
     false,
     0,
     2,
     {{3, {kLeft}}, {7, {kShift}}},
     0x10000,
     8,
     0x11000},
    {"both flags: the right button presses, then is released",
     false,
     0,
     3,
     {{2, {kRight}}, {6, {}}},
     0x2000,
     7,
     0x2000},
    {"the middle button is no click",
     false,
     0,
     1,
     {{2, {kMiddle}}, {4, {kMiddle, kLeft}}, {5, {}}},
     0x1000,
     6,
     0x5000},
    {"a press and OK together", false, 20, 1, {{4, {kLeft, kEnter}}}, 0x1010, 5, 0x1010},
    {"a counted wait without flags runs out", false, 10, 0, {{1, {kLeft}}, {2, {}}}, 0, 10, 0x1000},
    {"a counted wait has no release wait", false, 10, 1, {{1, {kRight}}}, 0x2000, 2, 0x2000},
    {"a held skip key ends a timed wait", true, 1000, 2, {{0, {kShift}}}, 0x10000, 1, 0x10000},
    {"a negative count lets one frame pass", false, -5, 1, {}, 0, 1, 0},
    {"a negative time lets one frame pass", true, -1, 3, {}, 0, 1, 0},
};

class WaitsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    device_ = OpenInput();
    Context().settings.enable_fix_fps = 1;  // 16 ms frames on the test clock
  }
  FakeInputDevice* device_ = nullptr;
};

TEST_F(WaitsTest, Table) {
  for (const WaitCase& c : kWaitCases) {
    SCOPED_TRACE(c.name);
    device_->held.clear();
    WaitFrame();  // nothing held before the wait
    const uint64_t first = Context().frame.frames;
    device_->on_poll = [&] {
      // The counter already includes the frame being polled, so subtracting 1 makes k start at 0.
      // A press at k = 18 falls in the 19th frame, 19 x 16 = 304 ms into the wait.
      auto change = c.held.find(static_cast<int>(Context().frame.frames - 1 - first));
      if (change != c.held.end()) device_->held = change->second;
    };
    uint32_t result =
        c.timed ? WaitInputTime(c.length, c.flags) : WaitInputFrames(c.length, c.flags);
    // The callback refers to this round's locals, so it must go before they do.
    device_->on_poll = nullptr;
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(static_cast<int>(Context().frame.frames - first), c.frames);
    EXPECT_EQ(Context().input.pressed, c.pressed_after);
  }
}

TEST_F(WaitsTest, TheClockWrappingDuringAWaitChangesNothing) {
  // The clock starts 100 short of the 32-bit top, so the 500 ms wait runs across the wrap to small
  // values.
  TestClock clock(1000, 0xFFFFFFFFu - 100);
  Context().clock = &clock;
  const uint64_t first = Context().frame.frames;
  EXPECT_EQ(WaitInputTime(500, 0), 0u);
  EXPECT_EQ(Context().frame.frames - first, 32u);  // 31 x 16 < 500 <= 32 x 16
}

TEST_F(WaitsTest, WaitFrameShowsTheRateInTheTitleOnlyWhenDebugging) {
  RecordingWindow window;
  Context().window = &window;
  WaitFrame();
  EXPECT_TRUE(window.titles.empty());
  Context().settings.debug = true;
  WaitFrame();
  WaitFrame();
  Context().frame.fps_title = "FPS=60";
  WaitFrame();
  WaitFrame();
  // Empty until the first full second; set again only when it changes.
  EXPECT_EQ(window.titles, (std::vector<std::string>{"", "FPS=60"}));
}

// A script fiber's WaitFrame passes the turn and runs no frame.
void FiberWaits(intptr_t frames) {
  for (intptr_t i = 0; i < frames; ++i) EXPECT_EQ(WaitFrame(), 0);
}

TEST_F(WaitsTest, OnlyTheMainFiberRunsFrames) {
  script::FiberInit();
  ASSERT_NE(script::FiberCreate(&FiberWaits, 3), script::kNoFiber);
  // The counter must move by the main fiber's 5 frames alone, without the other fiber's 3 waits.
  const uint64_t first = Context().frame.frames;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(WaitFrame(), 1);
  EXPECT_EQ(Context().frame.frames - first, 5u);
}

}  // namespace
}  // namespace vesqua::app::test
