// Window frames from the skin sheet: the frame styles and the corner pieces
// they cut out of a filled frame.
#pragma once

#include <cstdint>

namespace vesqua::graphics {
class Surface;
}

namespace vesqua::scene {

// The pieces are 16 x 16 cells of the skin sheet's top row.
inline constexpr int32_t kFramePiece = 16;
// How a painted frame is blended: BLEND weighted by its own transparency,
// so the cut corners let what lies below show.
inline constexpr uint32_t kFrameBlitFlags = 0x10002;

// The x of the style's top-left corner piece; the other three corners lie
// beside it (top-right, bottom-left, bottom-right). -1 for the styles that
// cut no corners: 0 and below, and every style above 2.
int32_t FrameStyleX(int32_t style);

// Gives each corner of `frame` the transparency of the style's piece of the
// context's skin sheet (its colour stays): an ADD at level 0 weighted by
// the piece's own transparency. Nothing without a skin sheet or for a style
// that cuts no corners; what of a piece lies outside the sheet is not read.
void CutFrameCorners(graphics::Surface* frame, int32_t style);

}  // namespace vesqua::scene
