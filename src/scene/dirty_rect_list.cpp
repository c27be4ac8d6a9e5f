// The dirty list in union mode.
#include "scene/dirty_rect_list.h"

#include "scene/detail/geometry.h"

namespace vesqua::scene {

int32_t DirtyRectList::Add(const base::Rect& r) {
  if (count_ >= kCapacity) return count_;
  rect_ = detail::Union(rect_, r);
  count_ = 1;
  return count_;
}

void DirtyRectList::Reset() {
  count_ = 0;
  rect_ = {};
}

}  // namespace vesqua::scene
