// The sprite base: change bits and the dirty-rectangle report.
#include "scene/sprite_base.h"

#include "scene/detail/geometry.h"
#include "scene/dirty_rect_list.h"
#include "scene/group_node.h"
#include "scene/node_messages.h"

namespace vesqua::scene {

// Tracks what a leaf covers on screen, so that both the place it left and the place it takes get
// repainted. Moves and flag changes just collect change bits; the report message adds the old
// rectangle, recomputes the new one and adds that too. The commit message then makes the new
// rectangle the old one and clears the bits, so it relies on a report having run before it.
void SpriteBase::SetPos(Point p) {
  SetPos(static_cast<float>(p.x), static_cast<float>(p.y));
}

void SpriteBase::SetPos(float x, float y) {
  TransformNode::SetPos(x, y);
  AddChangeBits(kChangeMoved);
}

void SpriteBase::SetFlags(uint16_t mask, bool on) {
  TransformNode::SetFlags(mask, on);
  if (mask == kNodeVisible) AddChangeBits(kChangeShown);
}

uint32_t SpriteBase::OnMessage(uint32_t code, intptr_t a, intptr_t b) {
  switch (code) {
    case kMsgAttached: AddChangeBits(kChangeShown); return 1;
    case kMsgDestroyed:
      if (!detail::IsEmpty(old_rect_) && Parent()) {
        // Goes by address, so the receiver has to copy it during the call; the sprite may be
        // deleted right after.
        Parent()->OnMessage(kMsgAddDirty, reinterpret_cast<intptr_t>(&old_rect_), 0);
      }
      return 1;
    case kMsgReportDirty:
      ReportDirty(reinterpret_cast<ScreenRootBase*>(a), reinterpret_cast<DirtyRectList*>(b));
      return 1;
    case kMsgCommit: Commit(); return 1;
    case kMsgInvalidate: AddChangeBits(static_cast<uint32_t>(a)); return 1;
    default: return TransformNode::OnMessage(code, a, b);
  }
}

void SpriteBase::GetPosRect(base::Rect* out) {
  if (!out) return;
  const int32_t x = detail::TruncateToInt32(X()), y = detail::TruncateToInt32(Y());
  *out = {x, y, x, y};
}

void SpriteBase::GetBounds(ScreenRootBase* /*root*/, base::Rect* /*out*/) {}

void SpriteBase::ReportDirty(ScreenRootBase* root, DirtyRectList* list) {
  ReportRect(old_rect_, list);
  ResetParams();
  // A GetBounds that writes nothing must yield an empty rectangle, not the one from the last
  // report.
  new_rect_ = {};
  GetBounds(root, &new_rect_);
  ReportRect(new_rect_, list);
}

void SpriteBase::ReportRect(const base::Rect& r, DirtyRectList* list) {
  if (list && change_bits_ && !detail::IsEmpty(r)) list->Add(r);
}

void SpriteBase::Commit() {
  old_rect_ = new_rect_;
  change_bits_ = 0;
}

}  // namespace vesqua::scene
