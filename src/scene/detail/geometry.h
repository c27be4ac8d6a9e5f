// Geometry helpers of the scene: rectangle emptiness, intersection and union,
// and truncation of computed coordinates.
#pragma once

#include <algorithm>
#include <cstdint>

#include "base/rect.h"

namespace vesqua::scene::detail {

// Empty when left >= right or top >= bottom.
inline bool IsEmpty(const base::Rect& r) {
  return r.left >= r.right || r.top >= r.bottom;
}

// The common part; all 0 when there is none.
inline base::Rect Intersect(const base::Rect& a, const base::Rect& b) {
  const base::Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom)};
  return IsEmpty(r) ? base::Rect{} : r;
}

// The smallest rectangle holding both; an empty one adds nothing (two empty
// ones give all 0).
inline base::Rect Union(const base::Rect& a, const base::Rect& b) {
  if (IsEmpty(a)) return IsEmpty(b) ? base::Rect{} : b;
  if (IsEmpty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// The nearest 32-bit value, for sums of script-given coordinates.
inline int32_t ClampToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Truncation toward zero, a value outside 32 bits taken as the nearest
// 32-bit value and NaN as 0.
inline int32_t TruncateToInt32(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace vesqua::scene::detail
