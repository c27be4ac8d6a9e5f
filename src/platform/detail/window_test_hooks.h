// Reaching into a real window from the platform's own tests: events as if
// the host had reported them, and the frames as drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/window.h"

namespace vesqua::platform::detail {

// Queues a host event for an "sdl" window: pointer events take x, y as
// window coordinates; key events the scancode and the modifiers; kText its
// CP932 text; kCloseRequest and kExpose as the window manager sends them.
// False for another backend or a kind the host does not send.
bool PushHostEvent(Window& window, const WindowEvent& event);

// Calls `observer` with every frame an "sdl" window draws (B, G, R, X
// rows of its inside, top first) just before it is shown; an empty
// function stops it. False for another backend.
using FrameObserver = std::function<void(const std::vector<uint8_t>& bgrx, int w, int h)>;
bool ObserveFrames(Window& window, FrameObserver observer);

}  // namespace vesqua::platform::detail
