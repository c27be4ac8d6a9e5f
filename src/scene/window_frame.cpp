// The corner cut of window frames.
#include "scene/window_frame.h"

#include "graphics/blit_params.h"
#include "graphics/surface.h"
#include "scene/scene_context.h"

namespace vesqua::scene {
namespace {

// ADD weighted by the piece's transparency: at level 0 it adds no colour,
// and its transparency rule gives each pixel the piece's transparency.
constexpr uint32_t kCutBlitFlags = 0x10003;

}  // namespace

int32_t FrameStyleX(int32_t style) {
  switch (style) {
    case 1: return 128;
    case 2: return 192;
    default: return -1;
  }
}

void CutFrameCorners(graphics::Surface* frame, int32_t style) {
  graphics::Surface* skin = Context().skin.get();
  const int32_t sx = FrameStyleX(style);
  if (!frame || !skin || sx < 0) return;
  graphics::BlitParams params;
  params.flags = kCutBlitFlags;
  params.level = 0;
  const int32_t w = frame->Bounds().right;
  const int32_t h = frame->Bounds().bottom;
  const int32_t x[4] = {0, w - kFramePiece, 0, w - kFramePiece};
  const int32_t y[4] = {0, 0, h - kFramePiece, h - kFramePiece};
  for (int i = 0; i < 4; ++i) {
    const base::Rect piece{sx + i * kFramePiece, 0, sx + (i + 1) * kFramePiece, kFramePiece};
    // The blit cuts the piece to the sheet.
    frame->Blt(x[i], y[i], skin, &piece, nullptr, &params);
  }
}

}  // namespace vesqua::scene
