// The input backends by name, and the null backend.
#include "platform/input_device.h"

#include <cstring>

#include "platform/detail/sdl_input_device.h"

namespace vesqua::platform {
namespace {

// No keyboard, no mouse: nothing is ever held and the pointer is never over
// the game.
class NullInputDevice final : public InputDevice {
 public:
  int32_t Acquire() override { return kInputOk; }
  int32_t ReadKeyboard(uint8_t keys[kKeyboardKeys]) override {
    std::memset(keys, 0, kKeyboardKeys);
    return kInputOk;
  }
  int32_t ReadMouse(MouseRead* out) override {
    *out = MouseRead();
    return kInputOk;
  }
  void GetPointer(int32_t* x, int32_t* y) override { *x = *y = -1; }
  void DiscardPending() override {}
};

}  // namespace

int32_t CreateInputDevice(std::string_view name, const InputDeviceParams& params,
                          std::unique_ptr<InputDevice>* out) {
  out->reset();
  if (name == "null") {
    *out = std::make_unique<NullInputDevice>();
    return kInputOk;
  }
  if (name == "sdl") return detail::CreateSdlInputDevice(params, out);
  return kInputNoDevice;
}

}  // namespace vesqua::platform
