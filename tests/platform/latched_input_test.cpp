// The press latch around a device: a click shorter than a frame, keys
// from their scancodes, the wheel, and what losing the focus forgets.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/input_device.h"

namespace vesqua::platform {
namespace {

// Reads what the test sets; `focused` false fails every read.
class StateDevice : public InputDevice {
 public:
  int32_t Acquire() override { return kInputOk; }
  int32_t ReadKeyboard(uint8_t out[kKeyboardKeys]) override {
    std::memcpy(out, keys, kKeyboardKeys);
    return focused ? kInputOk : kInputNotAcquired;
  }
  int32_t ReadMouse(MouseRead* out) override {
    *out = mouse;
    return focused ? kInputOk : kInputNotAcquired;
  }
  void GetPointer(int32_t* x, int32_t* y) override { *x = *y = 3; }
  void DiscardPending() override {}

  uint8_t keys[kKeyboardKeys] = {};
  MouseRead mouse;
  bool focused = true;
};

struct Latched {
  Latched() {
    auto inner = std::make_unique<StateDevice>();
    state = inner.get();
    device = LatchPresses(std::move(inner));
  }
  bool Key(int k) {
    uint8_t keys[kKeyboardKeys];
    return device->ReadKeyboard(keys) == kInputOk && (keys[k] & 0x80);
  }
  MouseRead Mouse() {
    MouseRead m;
    device->ReadMouse(&m);
    return m;
  }
  StateDevice* state;
  std::unique_ptr<InputDevice> device;
};

constexpr int kEnterScancode = 40, kEnter = 0x1C;

TEST(LatchedInput, AQuickClickAndAQuickKeyCountOnce) {
  Latched in;
  in.device->SeeEvent(WindowEvent::Mouse(WindowEventKind::kMouseDown, 5, 5, MouseButton::kRight));
  in.device->SeeEvent(WindowEvent::Mouse(WindowEventKind::kMouseUp, 5, 5, MouseButton::kRight));
  in.device->SeeEvent(WindowEvent::Key(WindowEventKind::kKeyDown, kKeyEnter, 0, kEnterScancode));
  in.device->SeeEvent(WindowEvent::Key(WindowEventKind::kKeyUp, kKeyEnter, 0, kEnterScancode));
  // The state says nothing is down; the latch says it was.
  EXPECT_TRUE(in.Key(kEnter));
  MouseRead m = in.Mouse();
  EXPECT_EQ(m.buttons[1], 0x80);
  EXPECT_EQ(m.buttons[0], 0);
  EXPECT_FALSE(in.Key(kEnter));
  EXPECT_EQ(in.Mouse().buttons[1], 0);
  // The keyboard's own repeat is no press.
  WindowEvent repeat = WindowEvent::Key(WindowEventKind::kKeyDown, kKeyEnter, 0, kEnterScancode);
  repeat.repeat = true;
  in.device->SeeEvent(repeat);
  EXPECT_FALSE(in.Key(kEnter));
  // A key held in the state reads as held without events.
  in.state->keys[kEnter] = 0x80;
  EXPECT_TRUE(in.Key(kEnter));
}

TEST(LatchedInput, WheelNotchesAddUpOnTopOfTheDevice) {
  Latched in;
  WindowEvent wheel = WindowEvent::Of(WindowEventKind::kMouseWheel);
  wheel.wheel = 1;
  in.device->SeeEvent(wheel);
  EXPECT_EQ(in.Mouse().wheel, 120);
  EXPECT_EQ(in.Mouse().wheel, 0);
  wheel.wheel = -0.5f;
  in.device->SeeEvent(wheel);
  in.device->SeeEvent(wheel);
  in.state->mouse.dx = 4;
  MouseRead m = in.Mouse();
  EXPECT_EQ(m.wheel, -120);  // towards the user
  EXPECT_EQ(m.dx, 4);
}

TEST(LatchedInput, LosingTheFocusForgetsWhatWasLatched) {
  Latched in;
  in.device->SeeEvent(WindowEvent::Mouse(WindowEventKind::kMouseDown, 5, 5));
  in.device->SeeEvent(WindowEvent::Of(WindowEventKind::kDeactivate));
  EXPECT_EQ(in.Mouse().buttons[0], 0);
  in.device->SeeEvent(WindowEvent::Mouse(WindowEventKind::kMouseDown, 5, 5));
  in.device->SeeEvent(WindowEvent::Key(WindowEventKind::kKeyDown, kKeyEnter, 0, kEnterScancode));
  in.state->focused = false;  // a failed read: nothing held, the latch emptied
  in.state->keys[kEnter] = 0x80;
  EXPECT_FALSE(in.Key(kEnter));
  EXPECT_EQ(in.Mouse().buttons[0], 0);
  in.state->focused = true;
  in.state->keys[kEnter] = 0;
  EXPECT_FALSE(in.Key(kEnter));
  EXPECT_EQ(in.Mouse().buttons[0], 0);
}

}  // namespace
}  // namespace vesqua::platform
