// The text menu's mouse tracking.
#include "game/hover_tracker.h"

#include "base/utility.h"

namespace vesqua::game {

// Lets the mouse and Select share one selection: a mouse resting on the item it last hit leaves a
// selection made through Select alone, while any movement over an item takes the selection back.
int HoverTracker::Update(const base::Rect* rects, int count, int32_t x, int32_t y) {
  current_hit_ = base::FindRectAt(rects, count, x, y);
  const bool still = x == last_x_ && y == last_y_;
  last_x_ = x;
  last_y_ = y;
  if (current_hit_ < 0) return current_;
  if (current_hit_ == last_hit_ && still) return current_;
  last_hit_ = current_hit_;
  Take(current_hit_);
  return current_hit_;
}

void HoverTracker::Select(int i) {
  Take(i);
}

void HoverTracker::Take(int i) {
  previous_ = current_;
  current_ = i;
  if (previous_ != current_) changed_ = true;
}

}  // namespace vesqua::game
