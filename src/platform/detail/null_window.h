// The window without a screen: the canvas, a hand-fed event source, a
// display with the usual modes that accepts every switch, and dialogs
// answered by the box hooks.
#pragma once

#include <memory>

#include "platform/window.h"

namespace vesqua::platform::detail {

std::unique_ptr<Window> CreateNullWindow(const WindowParams& params);

}  // namespace vesqua::platform::detail
