// The press latch around a device that reads the state of the moment.
#include <cstring>

#include "platform/input_device.h"
#include "platform/input_latch.h"
#include "platform/key_numbers.h"

namespace vesqua::platform {
namespace {

// Wraps an input device so that a press seen as an event still shows in the next read, even when
// the inner device no longer reports the key or button down. SeeEvent notes presses and wheel
// turns in the latch and then passes the event on. ReadKeyboard and ReadMouse each ask the latch
// for their own range, read the inner device and lay the noted presses over its state.
class LatchedInputDevice final : public InputDevice {
 public:
  explicit LatchedInputDevice(std::unique_ptr<InputDevice> inner) : inner_(std::move(inner)) {}

  int32_t Acquire() override { return inner_->Acquire(); }
  int32_t ReadKeyboard(uint8_t keys[kKeyboardKeys]) override;
  int32_t ReadMouse(MouseRead* out) override;
  void GetPointer(int32_t* x, int32_t* y) override { inner_->GetPointer(x, y); }
  void SeeEvent(const WindowEvent& event) override;
  void DiscardPending() override {
    latch_.Clear();
    inner_->DiscardPending();
  }

 private:
  std::unique_ptr<InputDevice> inner_;
  InputLatch latch_;
};

void LatchedInputDevice::SeeEvent(const WindowEvent& e) {
  switch (e.kind) {
    case WindowEventKind::kKeyDown:
      // Auto-repeat is not a new press, so a key held down is noted once.
      if (!e.repeat) latch_.KeyDown(KeyNumberOfScancode(e.scancode));
      break;
    case WindowEventKind::kMouseDown:
      latch_.KeyDown(InputLatch::kFirstButton + static_cast<int>(e.button));
      break;
    case WindowEventKind::kMouseWheel: latch_.Wheel(e.wheel); break;
    // Presses from before the window lost activation must not turn up in a later read.
    case WindowEventKind::kDeactivate: latch_.Clear(); break;
    default: break;
  }
  inner_->SeeEvent(e);
}

int32_t LatchedInputDevice::ReadKeyboard(uint8_t keys[kKeyboardKeys]) {
  // Taken before the inner read, whatever that read gives; when it fails, these presses are
  // dropped and the caller gets all keys up.
  std::bitset<InputLatch::kKeys> downs = latch_.TakeDowns(0, kKeyboardKeys);
  int32_t result = inner_->ReadKeyboard(keys);
  if (result != kInputOk) {
    std::memset(keys, 0, kKeyboardKeys);
    return result;
  }
  for (int k = 0; k < kKeyboardKeys; ++k) {
    if (downs[static_cast<size_t>(k)]) keys[k] = 0x80;
  }
  return kInputOk;
}

int32_t LatchedInputDevice::ReadMouse(MouseRead* out) {
  std::bitset<InputLatch::kKeys> downs = latch_.TakeDowns(InputLatch::kFirstButton, kMouseButtons);
  int32_t wheel = latch_.TakeWheel();
  int32_t result = inner_->ReadMouse(out);
  if (result != kInputOk) {
    *out = MouseRead();
    return result;
  }
  for (int b = 0; b < kMouseButtons; ++b) {
    // The bits keep the latch's own numbering, so button b is looked up at kFirstButton + b and
    // not at b.
    if (downs[static_cast<size_t>(InputLatch::kFirstButton + b)]) out->buttons[b] = 0x80;
  }
  // Added, so a wheel amount reported by the inner device itself is kept.
  out->wheel += wheel;
  return kInputOk;
}

}  // namespace

std::unique_ptr<InputDevice> LatchPresses(std::unique_ptr<InputDevice> device) {
  return std::make_unique<LatchedInputDevice>(std::move(device));
}

}  // namespace vesqua::platform
