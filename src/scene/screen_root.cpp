// The screen root: strip rendering of the dirty area, the frame skip,
// captures and paint requests.
#include "scene/screen_root.h"

#include <algorithm>

#include "scene/detail/geometry.h"
#include "scene/draw_context.h"
#include "scene/node_messages.h"
#include "scene/scene_context.h"
#include "scene/strip_target.h"

namespace vesqua::scene {

// Renders the changed part of the scene through one small work surface, strip by strip. A frame
// runs in a fixed order: the report message fills the dirty list, the group draws its children
// once per strip, and the commit message and the list reset follow. A capture and a repaint
// request share the rendering but leave out the commit, so the next drawn frame still sees the
// nodes' changes.
ScreenRootBase::ScreenRootBase() {
  // Made without a cursor picture: the system cursor is in use.
  Context().system_cursor = true;
}

int ScreenRoot::Init(int32_t width, int32_t height) {
  base::Ref<graphics::Surface32> work = base::AdoptRef(new graphics::Surface32);
  // On failure work_ keeps its former value, null at first, which makes RenderDirty return at
  // once.
  if (work->Create(kStripWidth, kStripHeight)) work_ = std::move(work);
  screen_rect_ = {0, 0, width, height};
  return 0;
}

void ScreenRoot::Draw(DrawContext* ctx) {
  if (skip_counter_ == 0) {
    DrawContext copy;
    if (ctx) copy = *ctx;
    copy.target = work_.get();
    RenderDirty(copy.window, false, &copy, ctx && ctx->copy_to_window);
    OnMessage(kMsgCommit, 0, 0);
    dirty_.Reset();
  }
  // With a reload of 2 the counter goes 0, 2, 1, 0: one frame in three is drawn.
  if (skip_counter_ == 0) {
    skip_counter_ = skip_reload_;
  } else {
    --skip_counter_;
  }
}

void ScreenRoot::RenderDirty(StripTarget* window, bool full, DrawContext* ctx, bool copy) {
  graphics::Surface32* work = work_.get();
  if (!work) return;
  DrawContext local;
  if (!ctx) {
    local.target = work;
    ctx = &local;
  }
  if (full) {
    dirty_.Reset();
    dirty_.Add(screen_rect_);
  }
  // Nodes add their rectangles here, so bounds and count are read after it.
  OnMessage(kMsgReportDirty, reinterpret_cast<intptr_t>(this), reinterpret_cast<intptr_t>(&dirty_));
  const base::Rect area = detail::Intersect(dirty_.Bounds(), screen_rect_);
  if (dirty_.Count() == 0 || detail::IsEmpty(area)) return;
  // Rows and columns in 64 bits: the area may end near the 32-bit limit.
  for (int64_t y = area.top; y < area.bottom; y += kStripHeight) {
    for (int64_t x = area.left; x < area.right; x += kStripWidth) {
      // An area 1000 wide gives strips of 800 and 200.
      const base::Rect clip{static_cast<int32_t>(x), static_cast<int32_t>(y),
                            static_cast<int32_t>(std::min<int64_t>(x + kStripWidth, area.right)),
                            static_cast<int32_t>(std::min<int64_t>(y + kStripHeight, area.bottom))};
      const int32_t w = clip.right - clip.left, h = clip.bottom - clip.top;
      ctx->clip = clip;
      work->FillRect(0, 0, w, h, 0, 0);
      // Called by its qualified name, since the virtual Draw would enter ScreenRoot::Draw again.
      GroupNode::Draw(ctx);
      if (copy && window)
        window->CopyStrip(clip.left, clip.top, w, h, work->PixelAt(0, 0), work->Stride());
    }
  }
}

graphics::Surface* ScreenRoot::Capture() {
  const int32_t w = screen_rect_.right - screen_rect_.left;
  const int32_t h = screen_rect_.bottom - screen_rect_.top;
  if (!work_ || w <= 0 || h <= 0) return nullptr;
  base::Ref<graphics::Surface32> shot = base::AdoptRef(new graphics::Surface32);
  if (!shot->Create(w, h)) return nullptr;
  SurfaceStripTarget target(shot.get());
  // The list keeps the whole screen afterwards, so the next drawn frame repaints it all.
  RenderDirty(&target, true, nullptr, true);
  return shot.release();
}

uint32_t ScreenRoot::OnMessage(uint32_t code, intptr_t a, intptr_t b) {
  switch (code) {
    case kMsgAddDirty:
      if (a) dirty_.Add(*reinterpret_cast<const base::Rect*>(a));
      return 1;
    case kMsgRepaint:
      if (a) dirty_.Add(*reinterpret_cast<const base::Rect*>(a));
      RenderDirty(reinterpret_cast<StripTarget*>(b), false, nullptr, true);
      return 1;
    default: return Layer::OnMessage(code, a, b);
  }
}

}  // namespace vesqua::scene
