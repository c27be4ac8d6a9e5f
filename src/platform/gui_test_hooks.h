// Reaching the GUI from the tests of the layers above the platform: host
// events as if the host had reported them, and how wide a text is drawn.
#pragma once

#include <functional>
#include <string_view>

#include "platform/window.h"
#include "platform/window_events.h"

namespace vesqua::platform {

// Queues a host event for an "sdl" window as its host would report it
// (pointer events in window coordinates, keys by scancode, kText as
// typed CP932 text). False for another backend.
bool QueueHostEvent(Window& window, const WindowEvent& event);
// Queues a press and release of the key with this SDL scancode for no
// window in particular (a dialog in a window of its own takes it). False
// while no window holds the video system.
bool QueueHostKey(int scancode);

// Calls `each` with the count of frames drawn so far every time an "sdl"
// window draws one, modal loops included (an empty function stops it), so
// a test can queue what the player does next. False for another backend.
bool ObserveGuiFrames(Window& window, std::function<void(int frames)> each);

// The width in pixels of a CP932 text drawn in the GUI font.
float GuiTextWidth(std::string_view cp932);

}  // namespace vesqua::platform
