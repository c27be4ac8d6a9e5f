// The "sdl" input backend (private to the platform layer).
#pragma once

#include <memory>

#include "platform/input_device.h"

namespace vesqua::platform::detail {

int32_t CreateSdlInputDevice(const InputDeviceParams& params, std::unique_ptr<InputDevice>* out);

}  // namespace vesqua::platform::detail
