// Replayed input for the end-to-end runs, written from a readable list kept
// beside the tests, one event a line:
//   frame 120: click at 400,300         left button pressed in frame 120
//   frame 200: right click at 10,10     right button
//   frame 210: move to 300,200          the mouse only
//   frame 220: wheel up at 300,200      one notch (wheel down likewise)
//   frame 230: hold shift for 40        a skip key held for 40 frames
// '#' starts a comment. Frames ascend; a press is released the next frame;
// the mouse stays where the last event left it.
#pragma once

#include <string>
#include <vector>

#include "app/mouse_path.h"

namespace vesqua::e2e {

// The records of a list, record k being frame k's input state. False, with
// the line and what is wrong in `error`, for a line it does not understand.
bool ParseInputList(const std::string& text, std::vector<app::MousePathRecord>* out,
                    std::string* error);

}  // namespace vesqua::e2e
