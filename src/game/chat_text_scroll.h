// The scrolling of an open chat text: the top line, the bar in its track,
// dragging and the focus, stepped once a frame by the input, telling the
// script's callback what moved. CHATTEXT OPEN drives it.
#pragma once

#include <cstdint>
#include <functional>

#include "base/rect.h"
#include "script/script_host.h"

namespace vesqua::scene {
class ChatTextView;
}

namespace vesqua::game {

// The page keys that repeat this frame.
enum ChatTextKeys : uint32_t {
  kChatPageUp = 1,    // key 0xC9
  kChatPageDown = 2,  // 0xD1
  kChatHome = 4,      // 0xC7
  kChatEnd = 8,       // 0xCF
};

// Areas in screen coordinates, left and top inside.
struct ChatTextAreas {
  base::Rect up;
  base::Rect down;
  base::Rect track;
  int32_t bar_width = 0;
  int32_t bar_height = 0;
};

class ChatTextScroll {
 public:
  // MODE 0 with the bar's left and top, MODE 1 (entered) and 2 (left) with
  // the focus (0 up button, 1 down button, 2 bar).
  using Notify = std::function<void(int32_t mode, int32_t a, int32_t b)>;

  // `view` shows `lines` lines, `visible` at a time; not owned, may be null
  // (nothing is drawn). The bar starts at the track's top left.
  ChatTextScroll(scene::ChatTextView* view, const ChatTextAreas& areas, int64_t lines,
                 int64_t visible, Notify notify);

  // MODE 0 for the bar where it starts.
  void Open();
  // One frame after the callback's MODE 3 answer: redraws when flagged,
  // drags, moves the focus and scrolls by the buttons, wheel, track and
  // keys. Answers true when the cancel press closes the view (with
  // `cancel` set).
  bool Step(const script::InputSnapshot& input, uint32_t keys, bool cancel);
  // While dragging: the bar follows the pointer; the line at the top goes
  // with it. Ends the drag when the left button is up.
  void Drag(int32_t mouse_y, bool left_held);

  int64_t TopLine() const { return top_; }
  const base::Rect& Bar() const { return bar_; }
  bool Dragging() const { return dragging_; }
  int32_t Focus() const { return focus_; }
  bool RedrawPending() const { return redraw_; }

 private:
  void MoveFocus(int32_t x, int32_t y);
  // Steps 7 and 8 of a frame: lines, pages, home and end.
  void Scroll(const script::InputSnapshot& input, bool left_repeat, uint32_t keys);
  void ShowTop(int64_t top);
  // The bar where the top line puts it, then MODE 0.
  void PlaceBar();
  void BarMoved() { notify_(0, bar_.left, bar_.top); }

  scene::ChatTextView* view_;
  ChatTextAreas areas_;
  int64_t lines_;
  int64_t visible_;
  int64_t travel_;  // how far the bar's top moves in the track
  Notify notify_;
  base::Rect bar_;
  int64_t top_ = 0;
  bool redraw_ = true;
  bool dragging_ = false;
  int32_t grab_ = 0;  // pointer y - bar top when the drag began
  int32_t focus_ = -1;
};

}  // namespace vesqua::game
