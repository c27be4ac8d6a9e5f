// Which item of a text menu the mouse is over, and whether the selection
// changed.
#pragma once

#include <cstdint>

#include "base/rect.h"

namespace vesqua::game {

class HoverTracker {
 public:
  // Hit-tests (x, y) against `count` rectangles (right and bottom edges
  // outside). On a hit of the item last hit at the same point: the current
  // selection, unchanged. On another hit: the hit item becomes the current
  // selection (the old one the previous), changed when they differ, and is
  // answered. No hit: the point is remembered and the current selection
  // answered.
  int Update(const base::Rect* rects, int count, int32_t x, int32_t y);
  // The last Update hit an item.
  bool IsHit() const { return current_hit_ >= 0; }
  // The changed flag, cleared.
  bool TakeChanged() {
    const bool was = changed_;
    changed_ = false;
    return was;
  }
  // Item i becomes the current selection; changed when it differs.
  void Select(int i);
  void Reset() { *this = HoverTracker(); }

  int Current() const { return current_; }
  int Previous() const { return previous_; }

 private:
  void Take(int i);

  int current_hit_ = -1;
  int last_hit_ = -1;
  int previous_ = -1;
  int current_ = -1;
  bool changed_ = false;
  int32_t last_x_ = INT32_MIN;
  int32_t last_y_ = INT32_MIN;
};

}  // namespace vesqua::game
