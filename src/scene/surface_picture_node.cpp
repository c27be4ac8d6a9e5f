// The surface picture: a picture node over a surface it made itself.
#include "scene/surface_picture_node.h"

namespace vesqua::scene {

SurfacePictureNode::SurfacePictureNode(int32_t width, int32_t height, uint32_t blit_flags)
    : PictureNode(nullptr, nullptr, blit_flags), own_(base::AdoptRef(new graphics::Surface32)) {
  if (width > 0 && height > 0 && own_->Create(width, height)) own_->Fill(nullptr, 0, 0);
  SetSurface(own_.get());
  SetSourceArea(nullptr);
  own_->AddDirtyRect(nullptr);
}

}  // namespace vesqua::scene
