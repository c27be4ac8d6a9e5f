// The record handed to every Draw: the surface to paint into, the clip
// rectangle of the strip being rendered and where finished strips go.
#pragma once

#include "base/rect.h"
#include "graphics/surface.h"

namespace vesqua::scene {

class StripTarget;

struct DrawContext {
  // The surface Draw paints into; the screen root puts its work surface here.
  graphics::Surface* target = nullptr;
  // The window's strip target (not owned); null copies nothing.
  StripTarget* window = nullptr;
  // The display's copy-to-window flag: off, a drawn frame renders and
  // commits but copies no strip (the window keeps its old picture).
  bool copy_to_window = true;
  // The strip being rendered, in screen coordinates.
  base::Rect clip;
};

}  // namespace vesqua::scene
