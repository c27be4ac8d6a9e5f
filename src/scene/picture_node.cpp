// The picture node: bounds, the dirty report with its partial-content rule,
// drawing through the surface blit, and the hit test.
#include "scene/picture_node.h"

#include "scene/detail/geometry.h"
#include "scene/dirty_rect_list.h"
#include "scene/draw_context.h"
#include "scene/node_messages.h"

namespace vesqua::scene {
namespace {

// Turns a picture's position, hot spot and source area into a screen rectangle and blits the
// surface there, strip by strip. The setters draw nothing: they leave change bits, which the
// report message turns into dirty rectangles. That message also computes the new rectangle Draw
// reads later, so a report has to come before drawing and the commit after it. The hit test needs
// no report, as it works from the position in the parent's coordinates.
graphics::SourceArea WholeArea(const graphics::Surface& s, uint32_t reserved) {
  const base::Rect& b = s.Bounds();
  graphics::SourceArea a;
  a.width = static_cast<uint16_t>(b.right);
  a.height = static_cast<uint16_t>(b.bottom);
  a.rect = {0, 0, b.right, b.bottom};
  a.reserved = reserved;
  return a;
}

}  // namespace

PictureNode::PictureNode(graphics::Surface* surface, const graphics::SourceArea* area,
                         uint32_t blit_flags)
    : surface_(base::ShareRef(surface)) {
  if (area) {
    area_ = *area;
  } else if (surface) {
    area_ = WholeArea(*surface, 0);
  }
  params_.flags = blit_flags;
  params_.level = 32;
  SetPos(0.0f, 0.0f);
}

void PictureNode::SetSurface(graphics::Surface* surface) {
  surface_ = base::ShareRef(surface);
  AddChangeBits(kChangeShown);
}

void PictureNode::SetSourceArea(const graphics::SourceArea* area) {
  if (area) {
    area_ = *area;
  } else if (surface_) {
    area_ = WholeArea(*surface_, area_.reserved);
  } else {
    return;
  }
  OnMessage(kMsgInvalidate, kChangeShown, 0);
}

void PictureNode::GetSourceArea(graphics::SourceArea* out) const {
  if (out) *out = area_;
}

void PictureNode::GetBounds(ScreenRootBase* /*root*/, base::Rect* out) {
  // A hidden picture leaves `out` alone; ReportDirty has emptied it beforehand, so hiding repaints
  // just the old rectangle.
  if (!out || !Visible()) return;
  const Point s = matrix_->TransformPoint(Position());
  // The corner wraps at 16 bits, while the far edges are summed in full: left 32760 with width 100
  // ends at 32860.
  const int16_t left = static_cast<int16_t>(s.x - area_.hot_x);
  const int16_t top = static_cast<int16_t>(s.y - area_.hot_y);
  *out = {left, top, left + area_.width, top + area_.height};
}

void PictureNode::ReportRect(const base::Rect& r, DirtyRectList* list) {
  if (!list || !ChangeBits() || detail::IsEmpty(r)) return;
  // The comparison is exact: with content and move together (8 | 1 = 9) the whole rectangle is
  // added.
  if (ChangeBits() != kChangeContent || !surface_) {
    list->Add(r);
    return;
  }
  // Only the surface was drawn into: the changed part of the source, where
  // it lands on screen.
  const base::Rect d = detail::Intersect(area_.rect, surface_->DirtyRect());
  if (detail::IsEmpty(d)) return;
  // With r.left 100, a source rectangle from 16 and a change from 20 to 28, the dirty columns are
  // 104 to 112.
  const int64_t left = int64_t{r.left} - area_.rect.left + d.left;
  const int64_t top = int64_t{r.top} - area_.rect.top + d.top;
  list->Add({static_cast<int32_t>(left), static_cast<int32_t>(top),
             static_cast<int32_t>(left + (d.right - d.left)),
             static_cast<int32_t>(top + (d.bottom - d.top))});
}

uint32_t PictureNode::OnMessage(uint32_t code, intptr_t a, intptr_t b) {
  switch (code) {
    case kMsgReportDirty:
      // The bit has to be set before ReportDirty, which adds nothing without one.
      if (surface_ && !detail::IsEmpty(surface_->DirtyRect())) AddChangeBits(kChangeContent);
      ReportDirty(reinterpret_cast<ScreenRootBase*>(a), reinterpret_cast<DirtyRectList*>(b));
      return 1;
    case kMsgCommit:
      Commit();
      // Cleared here and not in the report, since another picture showing the same surface needs
      // it for its own report.
      if (surface_) surface_->SetDirtyRect({});
      return 1;
    case kMsgHitTest:
      if (!Visible() || !surface_) return 0;
      return HitTest(reinterpret_cast<Point*>(a), reinterpret_cast<uint32_t*>(b));
    default: return SpriteBase::OnMessage(code, a, b);
  }
}

uint32_t PictureNode::HitTest(Point* point, uint32_t* hit) {
  if (!point) return 0;
  // The point is in the parent's coordinates, as the group passes it.
  const int64_t left = int64_t{detail::TruncateToInt32(X())} - area_.hot_x;
  const int64_t top = int64_t{detail::TruncateToInt32(Y())} - area_.hot_y;
  const bool inside = point->x >= left && point->x < left + area_.width && point->y >= top &&
                      point->y < top + area_.height;
  if (!inside) return 0;
  // A miss leaves `hit` as it was.
  if (hit) *hit = 1;
  return 1;
}

void PictureNode::Draw(DrawContext* ctx) {
  if (!ctx || !ctx->target || !Visible() || !surface_) return;
  const base::Rect c = detail::Intersect(NewRect(), ctx->clip);
  if (detail::IsEmpty(c)) return;
  // Shifts screen coordinates onto the small target: with a strip starting at row 16, screen row
  // 18 lands on row 2.
  ctx->target->SetOrigin(-ctx->clip.left, -ctx->clip.top);
  ctx->target->Blt(NewRect().left, NewRect().top, surface_.get(), &area_.rect, &c, &params_);
}

void ReleaseNodeSurfaces(PictureNode* picture) {
  if (!picture) return;
  // The giver's reference goes first, while the picture's own still keeps the surface alive;
  // SetSurface then drops that one.
  if (graphics::Surface* s = picture->Surface()) s->Release();
  picture->SetSurface(nullptr);
  graphics::BlitParams& p = picture->Params();
  if (p.rule) p.rule->Release();
  p.rule = nullptr;
}

}  // namespace vesqua::scene
