// A rectangle of pixels, for the platform's windows, displays and canvases.
#pragma once

#include <algorithm>
#include <cstdint>

namespace vesqua::platform {

// Left and top inside, right and bottom outside; empty when right <= left
// or bottom <= top.
struct IntRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  bool Empty() const { return right <= left || bottom <= top; }
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  // The smallest rectangle holding both; an empty one adds nothing.
  IntRect Union(const IntRect& o) const {
    if (o.Empty()) return *this;
    if (Empty()) return o;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
  }
  IntRect Intersect(const IntRect& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
  }
  bool operator==(const IntRect&) const = default;
};

}  // namespace vesqua::platform
