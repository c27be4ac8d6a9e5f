// A picture with a 32-bit surface of its own to draw into: window frames,
// text pages, the fade overlays.
#pragma once

#include <cstdint>

#include "base/ref.h"
#include "graphics/surface32.h"
#include "scene/picture_node.h"

namespace vesqua::scene {

class SurfacePictureNode : public PictureNode {
 public:
  // A width x height surface filled with transparent black (colour 0,
  // alpha 0), shown whole and wholly dirty, so its first frame is drawn.
  // Sizes below 1 or past the picture limits give a surface without pixels
  // (the picture then draws nothing).
  SurfacePictureNode(int32_t width, int32_t height, uint32_t blit_flags = 0);

  // The node's own surface: draw into it, and the next frame repaints what
  // changed. Others may share it (AddRef or base::ShareRef); it outlives the
  // node while they hold it.
  graphics::Surface32* OwnSurface() const { return own_.get(); }

 private:
  base::Ref<graphics::Surface32> own_;
};

}  // namespace vesqua::scene
