// The settings the frame step reads every frame, and the checks they pass
// when read from the settings file.
#pragma once

#include <cstdint>

namespace vesqua::app {

struct FrameSettings {
  int32_t fix_fps_ms = 16;     // FixFpsMs: the frame period in ms (1..1000)
  int32_t enable_fix_fps = 0;  // EnableFixFps: pace to the period
  int32_t enable_sleep = 0;    // EnableSleep: give 1 ms back per frame
  int32_t skip_frame = 1;      // SkipFrame: draw every n-th frame, 0 adaptive
  bool debug = false;          // -D: the frame rate in the title
};

constexpr int32_t kDefaultFixFpsMs = 16;

// FixFpsMs as the settings file gives it: outside 1..1000 it is 16 (the
// adaptive skip divides by it).
int32_t CheckedFixFpsMs(int32_t value);
// SkipFrame as the settings file gives it: a negative value is 1 (it would
// stop all drawing for ever).
int32_t CheckedSkipFrame(int32_t value);
// The skip countdown and reload value the run sets before the game loop
// and after the settings dialog: SkipFrame - 1, and 1 for 0 (adaptive).
int32_t InitialSkip(int32_t skip_frame);

}  // namespace vesqua::app
