// Picture nodes: leaves that show a rectangle of a surface at their
// position through the raster operations.
#pragma once

#include <cstdint>

#include "base/ref.h"
#include "graphics/blit_params.h"
#include "graphics/source_area.h"
#include "graphics/surface.h"
#include "scene/sprite_base.h"

namespace vesqua::scene {

// A picture holds its own reference to the surface it shows, so a surface
// lives while any picture shows it; whoever gave the surface keeps (and
// releases) its own reference as before.
class PictureNode : public SpriteBase {
 public:
  // The source area is `area`, else the whole of `surface`, else all 0; the
  // blit parameters get `blit_flags` and level 32; the position (0, 0) sets
  // change bit 1.
  PictureNode(graphics::Surface* surface, const graphics::SourceArea* area, uint32_t blit_flags);

  // 0x4065: content changes of the surface set change bit 8, and a change
  // of bit 8 alone dirties only the changed part; 0x4066 also clears the
  // surface's dirty rectangle; 0x4004 (hit test) is answered by visible
  // pictures with a surface; others to SpriteBase.
  uint32_t OnMessage(uint32_t code, intptr_t a, intptr_t b) override;
  // Blits the source rectangle at the new rectangle's corner, cut to the
  // strip; nothing when hidden or without a surface.
  void Draw(DrawContext* ctx) override;
  // When visible: the position through the linked matrix, minus the hot
  // spot, each corner as a 16-bit value, extended by the display size.
  void GetBounds(ScreenRootBase* root, base::Rect* out) override;

  // Shows `surface` (null for none) and adds change bit 16; the source area
  // stays as it is.
  void SetSurface(graphics::Surface* surface);
  // Copies `area`; with null, the whole surface (the reserved word kept),
  // or nothing at all without a surface. A change marks the picture shown
  // (0x4067 with 16).
  void SetSourceArea(const graphics::SourceArea* area);
  void GetSourceArea(graphics::SourceArea* out) const;

  graphics::Surface* Surface() const { return surface_.get(); }
  const graphics::SourceArea& SourceArea() const { return area_; }
  // The caller may change flags, level and rule; report the change with
  // 0x4067 (16) so the picture is repainted. The rule surface is not owned.
  graphics::BlitParams& Params() { return params_; }
  const graphics::BlitParams& Params() const { return params_; }

 protected:
  // The partial-content rule for the old and the new rectangle.
  void ReportRect(const base::Rect& r, DirtyRectList* list) override;

 private:
  uint32_t HitTest(Point* point, uint32_t* hit);

  base::Ref<graphics::Surface> surface_;
  graphics::SourceArea area_;
  graphics::BlitParams params_;
};

// The picture the character command makes; a plain picture.
class GamePictureNode : public PictureNode {
 public:
  using PictureNode::PictureNode;
};

// What the character command does before it lets a picture go: releases the
// picture's surface (the reference its giver held) and shows none, then
// releases the rule surface of its blit parameters (when any) and clears it.
void ReleaseNodeSurfaces(PictureNode* picture);

}  // namespace vesqua::scene
