// Process-wide state of the graphics core, held in one object with a reset
// so that tests start from the same state.
#pragma once

#include "graphics/raster/cpu_flags.h"

namespace vesqua::graphics {

struct GraphicsContext {
  // The switch between the plain and the two-pixel raster forms
  // (GetCpuFlags answers it); in the probed state from the start.
  CpuFlags cpu;

  GraphicsContext() { cpu.Reset(); }
  // Back to the probed state.
  void Reset() { cpu.Reset(); }
};

// The process-wide graphics state (main thread only).
GraphicsContext& Context();

}  // namespace vesqua::graphics
