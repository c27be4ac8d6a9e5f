// The frame counter task: once a second it writes "FPS=%d" with the frames
// of that second into the frame-rate title text.
#pragma once

#include <cstdint>

#include "app/act.h"

namespace vesqua::app {

// The task's callback (messages 1 and 5).
void FpsTask(ACT* node, int message, intptr_t a, intptr_t b);

// Makes the task and attaches it to level 15 (the game loop does this when
// debugging); answers the node.
ACT* StartFpsTask();

}  // namespace vesqua::app
