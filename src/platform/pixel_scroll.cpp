// Moving the pixels of a picture area, as a scrolled text page needs.
#include <algorithm>
#include <cstring>

#include "platform/glyphs.h"

namespace vesqua::platform {
namespace {

struct Box {
  int64_t left, top, right, bottom;
  bool Empty() const { return right <= left || bottom <= top; }
  Box Cut(const Box& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
  }
};

Box ToBox(const PixelRect& r) {
  return {r.left, r.top, r.right, r.bottom};
}

}  // namespace

void ScrollPixels(const PixelTarget& target, int32_t dx, int32_t dy, const PixelRect* scroll,
                  const PixelRect* clip) {
  if (!target.origin || (target.bits != 8 && target.bits != 32)) return;
  const Box all{0, 0, target.width, target.height};
  const Box source = scroll ? ToBox(*scroll).Cut(all) : all;
  const Box limit = clip ? ToBox(*clip).Cut(all) : all;
  const Box dest =
      Box{source.left + dx, source.top + dy, source.right + dx, source.bottom + dy}.Cut(limit);
  if (source.Empty() || dest.Empty()) return;
  const int64_t bpp = target.bits / 8;
  const size_t row_bytes = static_cast<size_t>((dest.right - dest.left) * bpp);
  // Rows are moved in the order that reads each before it is overwritten;
  // memmove takes care of the overlap within a row.
  const int64_t rows = dest.bottom - dest.top;
  for (int64_t i = 0; i < rows; ++i) {
    const int64_t y = dy > 0 ? dest.bottom - 1 - i : dest.top + i;
    uint8_t* to = target.origin + y * target.stride + dest.left * bpp;
    const uint8_t* from = target.origin + (y - dy) * target.stride + (dest.left - dx) * bpp;
    std::memmove(to, from, row_bytes);
  }
}

}  // namespace vesqua::platform
