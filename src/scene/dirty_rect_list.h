// The screen root's dirty list, always in union mode: one rectangle, the
// union of everything added since the last drawn frame.
#pragma once

#include <cstdint>

#include "base/rect.h"

namespace vesqua::scene {

class DirtyRectList {
 public:
  static constexpr int32_t kCapacity = 500;

  // The rectangle becomes the union of itself and `r` (an empty one adds
  // nothing) and the count 1. Answers the count.
  int32_t Add(const base::Rect& r);
  // No rectangles; the first one all 0.
  void Reset();

  int32_t Count() const { return count_; }
  // The union (all 0 while empty).
  const base::Rect& Bounds() const { return rect_; }

 private:
  int32_t count_ = 0;
  base::Rect rect_;
};

}  // namespace vesqua::scene
