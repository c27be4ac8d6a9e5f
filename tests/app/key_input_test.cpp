// The lower input layer: held and pressed maps, the repeat schedule at
// several frame rates, lost focus, and the set-up errors.
#include "app/key_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/input.h"
#include "app_test_support.h"
#include "platform/message_box.h"

namespace vesqua::app::test {
namespace {

constexpr int kEnter = 0x1C;
constexpr int kLeftShift = 0x2A;

using KeyInputTest = AppTest;

struct RepeatCase {
  const char* rate;
  uint64_t counts_per_frame;  // of a 3000 Hz counter: 50 is 60 frames a second
  int frames;
  std::vector<int> repeats;  // frames with the repeat bit, the press in frame 1
};

// The step interval is 1/60 s = 50 counts. Holding a key repeats at the
// first step, 16 steps later, then every 4 steps; at most one step a frame.
const RepeatCase kRepeatCases[] = {
    {"60", 50, 62, {1, 17, 21, 25, 29, 33, 37, 41, 45, 49, 53, 57, 61}},
    // 16 ms frames: a frame without a step now and then keeps 60 steps a
    // second (about 267 ms, then every 67 ms).
    {"62.5", 48, 60, {1, 18, 22, 26, 30, 34, 38, 43, 47, 51, 55, 59}},
    // Every other frame has no step at all.
    {"120", 25, 122, {1, 33, 41, 49, 57, 65, 73, 81, 89, 97, 105, 113, 121}},
};

TEST_F(KeyInputTest, RepeatScheduleAtSeveralFrameRates) {
  for (const RepeatCase& c : kRepeatCases) {
    SCOPED_TRACE(c.rate);
    TestClock clock(3000);
    Context().clock = &clock;
    FakeInputDevice* device = OpenInput();
    // Nine frames before the press, so that frame 1 of the press has a step.
    for (int i = 0; i < 9; ++i) {
      clock.AdvanceCounts(c.counts_per_frame);
      DInputUpdate();
    }
    device->held = {kEnter};
    std::vector<int> repeats, pressed;
    for (int frame = 1; frame <= c.frames; ++frame) {
      clock.AdvanceCounts(c.counts_per_frame);
      DInputUpdate();
      EXPECT_TRUE(IsKeyDown(kEnter));
      if (IsKeyRepeat(kEnter)) repeats.push_back(frame);
      if (IsKeyPressed(kEnter)) pressed.push_back(frame);
    }
    EXPECT_EQ(repeats, c.repeats);
    EXPECT_EQ(pressed, std::vector<int>{1});
  }
}

TEST_F(KeyInputTest, AStallRestartsTheRepeatClockFromNow) {
  TestClock clock(3000);
  Context().clock = &clock;
  FakeInputDevice* device = OpenInput();
  clock.AdvanceCounts(50);
  DInputUpdate();
  clock.AdvanceCounts(500);  // ten intervals late: one step, then from now
  DInputUpdate();
  device->held = {kEnter};
  clock.AdvanceCounts(10);  // no step is due yet, so the press waits
  DInputUpdate();
  EXPECT_TRUE(IsKeyPressed(kEnter));
  EXPECT_FALSE(IsKeyRepeat(kEnter));
  clock.AdvanceCounts(40);
  DInputUpdate();
  EXPECT_TRUE(IsKeyRepeat(kEnter));
}

TEST_F(KeyInputTest, LostFocusReleasesEveryKeyAndRegainPressesAgain) {
  FakeInputDevice* device = OpenInput();
  device->held = {kLeftShift, kKeyMouseLeft};
  DInputUpdate();
  EXPECT_TRUE(IsKeyPressed(kLeftShift));
  EXPECT_TRUE(IsKeyPressed(kKeyMouseLeft));
  device->focused = false;
  DInputUpdate();
  EXPECT_FALSE(IsKeyDown(kLeftShift));
  EXPECT_FALSE(IsKeyDown(kKeyMouseLeft));
  device->focused = true;
  DInputUpdate();
  EXPECT_TRUE(IsKeyPressed(kLeftShift));  // still down: a new press
  EXPECT_TRUE(IsKeyPressed(kKeyMouseLeft));
  DInputUpdate();
  EXPECT_TRUE(IsKeyDown(kLeftShift));
  EXPECT_FALSE(IsKeyPressed(kLeftShift));
}

TEST_F(KeyInputTest, KeysOutsideTheMapsAreNeverDown) {
  FakeInputDevice* device = OpenInput();
  device->held = {0, 255, kKeyMouseMiddle};
  DInputUpdate();
  EXPECT_TRUE(IsKeyDown(0));
  EXPECT_TRUE(IsKeyDown(255));
  EXPECT_TRUE(IsKeyDown(kKeyMouseMiddle));
  for (int k : {-1, 259, 263, 264, 100000}) EXPECT_FALSE(IsKeyDown(k)) << k;
}

TEST_F(KeyInputTest, InitFailuresShowTheirBox) {
  struct Case {
    int32_t code;
    const char* text;
  };
  const Case cases[] = {
      {platform::kInputOldVersion, "DirectInput のバージョンが古い可能性があります。"},
      {platform::kInputOutOfMemory, "メモリ不足です。"},
      {platform::kInputInvalidParam, "パラメータが不正です。"},
      {platform::kInputBetaVersion, "DirectInput はベータバージョンです。"},
      {platform::kInputNoDevice, "エラーコード：8A580006"},
  };
  for (const Case& c : cases) {
    platform::ScopedMessageBoxScript boxes;
    DInputParams params;
    params.open_device = [&c](std::unique_ptr<platform::InputDevice>*) { return c.code; };
    EXPECT_FALSE(DInputInit(params));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, c.text);
    EXPECT_EQ(boxes.Shown()[0].caption, "DirectInput Initialize");
    EXPECT_EQ(Context().keys.device(), nullptr);
  }
  platform::ScopedMessageBoxScript boxes;
  DInputParams unknown;
  unknown.device = "joystick";
  EXPECT_FALSE(DInputInit(unknown));
  EXPECT_EQ(boxes.Shown().size(), 1u);
  DInputParams null_device;
  null_device.device = "null";
  EXPECT_TRUE(DInputInit(null_device));
}

}  // namespace
}  // namespace vesqua::app::test
