// The chat text's scrolling, frame by frame.
#include "game/chat_text_scroll.h"

#include <algorithm>

#include "scene/chat_text_view.h"

namespace vesqua::game {
namespace {

bool Inside(const base::Rect& r, int32_t x, int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

constexpr uint32_t kCancelPress = 0x2020;  // right button, cancel key

}  // namespace

// travel_ is the track's height less the bar's: a track from 100 to 300 with a bar of 40 gives
// 160.
ChatTextScroll::ChatTextScroll(scene::ChatTextView* view, const ChatTextAreas& areas, int64_t lines,
                               int64_t visible, Notify notify)
    : view_(view),
      areas_(areas),
      lines_(lines),
      visible_(visible),
      travel_(int64_t{areas.track.bottom} - areas.track.top - areas.bar_height),
      notify_(std::move(notify)),
      bar_{areas.track.left, areas.track.top, areas.track.left + areas.bar_width,
           areas.track.top + areas.bar_height} {}

void ChatTextScroll::Open() {
  BarMoved();
}

bool ChatTextScroll::Step(const script::InputSnapshot& input, uint32_t keys, bool cancel) {
  // A redraw flagged in one frame is done at the start of the next Step; the flag starts out set,
  // so the first Step draws the text.
  if (redraw_) {
    if (view_) view_->Redraw(static_cast<int32_t>(top_));
    redraw_ = false;
  }
  // A drag takes the whole frame: focus, wheel, keys and cancel are not looked at until it ends.
  if (dragging_) {
    Drag(input.mouse_y, input.held & script::kInputMouseLeft);
    return false;
  }
  const bool left_repeat = input.repeat & script::kInputMouseLeft;
  // A track no taller than the bar has nowhere to drag it.
  if (left_repeat && Inside(bar_, input.mouse_x, input.mouse_y) && lines_ > visible_ &&
      travel_ > 0) {
    dragging_ = true;
    grab_ = input.mouse_y - bar_.top;
    return false;
  }
  MoveFocus(input.mouse_x, input.mouse_y);
  Scroll(input, left_repeat, keys);
  return cancel && (input.pressed & kCancelPress);
}

// Needs travel_ above 0, which Step checks before it starts a drag: the clamp and the division
// below rely on it.
void ChatTextScroll::Drag(int32_t mouse_y, bool left_held) {
  const int64_t top = areas_.track.top;
  const int64_t y = std::clamp<int64_t>(int64_t{mouse_y} - grab_, top, top + travel_);
  const auto line =
      static_cast<int64_t>(static_cast<double>(y - top) / travel_ * (lines_ - visible_));
  // The bar moves only when the line changes, and then to the pointer's own pixel, not to the spot
  // PlaceBar would work out.
  if (line != top_) {
    bar_.top = static_cast<int32_t>(y);
    bar_.bottom = bar_.top + areas_.bar_height;
    top_ = line;
    redraw_ = true;
    BarMoved();
  }
  if (!left_held) dragging_ = false;
}

void ChatTextScroll::MoveFocus(int32_t x, int32_t y) {
  const int32_t focus = Inside(areas_.up, x, y)     ? 0
                        : Inside(areas_.down, x, y) ? 1
                        : Inside(bar_, x, y)        ? 2
                                                    : -1;
  if (focus == focus_) return;
  const int32_t old = focus_;
  focus_ = focus;
  // The area left is told before the one entered; focus_ already holds the new value during both
  // calls.
  if (old != -1) notify_(2, old, 0);
  if (focus != -1) notify_(1, focus, 0);
}

void ChatTextScroll::Scroll(const script::InputSnapshot& in, bool left_repeat, uint32_t keys) {
  const int32_t x = in.mouse_x;
  const int32_t y = in.mouse_y;
  if ((left_repeat && Inside(areas_.up, x, y)) || in.mouse_z > 0) {
    // At the first line this ends the whole scroll step, so page keys held in the same frame do
    // nothing.
    if (top_ == 0) return;
    --top_;
    if (view_) view_->ScrollUp();
    PlaceBar();
  }
  if ((left_repeat && Inside(areas_.down, x, y)) || in.mouse_z < 0) {
    if (top_ + visible_ >= lines_) return;
    ++top_;
    if (view_) view_->ScrollDown();
    PlaceBar();
  }
  if (lines_ <= visible_) return;
  const bool in_track = left_repeat && Inside(areas_.track, x, y);
  if ((in_track && y < bar_.top) || (keys & kChatPageUp)) {
    ShowTop(std::max<int64_t>(0, top_ - visible_));
  } else if ((in_track && y >= bar_.bottom) || (keys & kChatPageDown)) {
    ShowTop(std::min(top_ + visible_, lines_ - visible_));
  } else if (keys & kChatHome) {
    ShowTop(0);
  } else if (keys & kChatEnd) {
    ShowTop(lines_ - visible_);
  }
}

void ChatTextScroll::ShowTop(int64_t top) {
  top_ = top;
  PlaceBar();
  redraw_ = true;
}

void ChatTextScroll::PlaceBar() {
  const int64_t span = lines_ - visible_;
  const double at = span > 0 ? static_cast<double>(top_) / span * travel_ : 0;
  bar_.top = static_cast<int32_t>(at + areas_.track.top);
  bar_.bottom = bar_.top + areas_.bar_height;
  BarMoved();
}

}  // namespace vesqua::game
