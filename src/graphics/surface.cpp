// Surfaces: reference counting, bounds, the dirty rectangle, duplication and
// the factory.
#include "graphics/surface.h"

#include <algorithm>

#include "base/ref.h"
#include "graphics/surface32.h"

namespace vesqua::graphics {
namespace {

bool IsEmpty(const base::Rect& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

Surface::Surface(uint32_t bits_per_pixel) : DibImage(bits_per_pixel) {}

Surface::~Surface() = default;

int Surface::Create(int32_t width, int32_t height) {
  // Cleared first, so a failed call cannot leave the old bounds for later clipping.
  bounds_ = {};
  if (!DibImage::Create(width, height)) return 0;
  bounds_ = {0, 0, width, height < 0 ? -height : height};
  return 1;
}

Surface* Surface::Duplicate(int mode, const base::Rect* rect) {
  if (mode == kDuplicateShare) {
    AddRef();
    return this;
  }
  if (mode != kDuplicateBlank && mode != kDuplicateCopy) return nullptr;
  // The Ref owns the new surface, so each early return below drops it; release() hands that
  // reference to the caller.
  base::Ref<Surface> copy = base::AdoptRef(CreateSurface(BitCount()));
  if (!copy) return nullptr;
  int32_t width = Width(), height = Height();
  // A blank duplicate ignores `rect`.
  if (mode == kDuplicateCopy && rect) {
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
  }
  if (!copy->Create(width, height)) return nullptr;
  // The blit also leaves the drawn area in the copy's dirty rectangle.
  if (mode == kDuplicateCopy) copy->Blt(0, 0, this, rect, nullptr, nullptr);
  return copy.release();
}

void Surface::StretchBlt(const base::Rect& /*dest*/, Surface* /*source*/,
                         const base::Rect& /*source_rect*/) {}

void Surface::AddDirtyRect(const base::Rect* rect) {
  if (!rect) {
    dirty_ = {0, 0, Width(), Height() < 0 ? -Height() : Height()};
    return;
  }
  base::Rect u = dirty_;
  // An empty rectangle must not join the union: from all 0, adding (10, 10, 20, 20) would give (0,
  // 0, 20, 20).
  if (IsEmpty(u)) {
    u = *rect;
  } else if (!IsEmpty(*rect)) {
    u = {std::min(u.left, rect->left), std::min(u.top, rect->top), std::max(u.right, rect->right),
         std::max(u.bottom, rect->bottom)};
  }
  u = {std::max(u.left, bounds_.left), std::max(u.top, bounds_.top),
       std::min(u.right, bounds_.right), std::min(u.bottom, bounds_.bottom)};
  // Cutting can cross the edges: in a surface 100 wide, left 120 and right 130 become 120 and 100,
  // stored as all 0.
  dirty_ = IsEmpty(u) ? base::Rect{} : u;
}

Surface* CreateSurface(uint32_t bits_per_pixel) {
  return bits_per_pixel == 32 ? new Surface32() : nullptr;
}

}  // namespace vesqua::graphics
