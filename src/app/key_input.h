// The lower input layer: three maps of 264 bits (held, newly pressed,
// auto-repeat) over the 256 keyboard keys and the three mouse buttons, the
// auto-repeat counters and the mouse movement of the last poll.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/input_device.h"

namespace vesqua::app {

// Key numbers 256, 257, 258.
constexpr int kKeyMouseLeft = 256;
constexpr int kKeyMouseRight = 257;
constexpr int kKeyMouseMiddle = 258;
constexpr int kKeyCount = 264;  // the maps' width; 259..263 are never held

struct DInputParams {
  std::string device = "sdl";  // a platform::CreateInputDevice name
  platform::InputDeviceParams window;
  double repeat_interval = 1.0 / 60;  // seconds between two repeat steps
  // When set, opens the device in place of `device` (tests).
  std::function<int32_t(std::unique_ptr<platform::InputDevice>*)> open_device;
};

struct MouseDelta {
  int32_t x = 0;
  int32_t y = 0;
  int32_t wheel = 0;
};

class KeyInput {
 public:
  // DInputInit: opens the device and resets the state. On failure an error
  // box captioned "DirectInput Initialize" names the cause and the answer
  // is false (the device stays closed). The clock must outlive the input.
  bool Init(const DInputParams& params, platform::Clock* clock);
  // DInputReset: clears the maps and the movement, sets every key's
  // counters to their start, notes the clock.
  void Reset();
  // DInputAcquire.
  void Acquire();
  // DInputUpdate: one read of both devices, then the repeat step when one
  // is due (at most one per call).
  void Update();
  // The key's bit in the held, pressed or repeat map; false outside 0..263.
  bool IsKeyDown(int key) const { return Test(held_, key); }
  bool IsKeyPressed(int key) const { return Test(pressed_, key); }
  bool IsKeyRepeat(int key) const { return Test(repeat_, key); }
  // GetMouseDelta: the movement of the last poll.
  MouseDelta GetMouseDelta() const { return delta_; }
  // The open device, or null before Init.
  platform::InputDevice* device() const { return device_.get(); }
  // Closes the device and returns to the start state.
  void Close();

 private:
  static constexpr int kMapBytes = kKeyCount / 8;

  static bool Test(const uint8_t (&map)[kMapBytes], int key) {
    if (key < 0 || key >= kKeyCount) return false;
    return (map[key / 8] & (0x80 >> (key % 8))) != 0;
  }
  static void Put(uint8_t (&map)[kMapBytes], int key, bool on) {
    uint8_t bit = static_cast<uint8_t>(0x80 >> (key % 8));
    map[key / 8] = static_cast<uint8_t>(on ? map[key / 8] | bit : map[key / 8] & ~bit);
  }
  void Poll();
  void RepeatStep();

  std::unique_ptr<platform::InputDevice> device_;
  platform::Clock* clock_ = nullptr;
  double interval_counts_ = 0;  // the repeat interval in counter units

  uint8_t held_[kMapBytes] = {};
  uint8_t pressed_[kMapBytes] = {};
  uint8_t repeat_[kMapBytes] = {};
  uint8_t first_delay_[kKeyCount] = {};
  uint8_t interval_[kKeyCount] = {};
  MouseDelta delta_;
  // The counter value of the last repeat step: whole units plus a fraction.
  uint64_t last_step_ = 0;
  double last_step_fraction_ = 0;
};

}  // namespace vesqua::app
