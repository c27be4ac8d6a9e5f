// The text menu: the items' texts in a menu window with a focus bar, the
// focus following the mouse and the keys.
#include <algorithm>
#include <climits>
#include <memory>

#include "game/detail/menu_run.h"
#include "game/game_command.h"
#include "game/hover_tracker.h"
#include "game/menu_holder.h"
#include "graphics/blit_params.h"
#include "graphics/text_style.h"
#include "scene/menu_window.h"
#include "scene/picture_node.h"

namespace vesqua::game {
namespace {

// Runs a menu to its end: SetUp builds the window and prints the items once, then Run loops a
// frame at a time until a time-out (-2), a cancel (-1) or a decision (the item's index). In a
// frame the mouse comes first, then the keys, then the drawing of a changed focus, and last the
// test for cancel and decision. Focus merely records a change in focus_, previous_ and changed_;
// ShowFocus draws it later in the frame. The origin in ox_ and oy_ ties mouse positions to the
// window's item rectangles.
constexpr int32_t kInset = 8;

// Callers widen an operand to 64 bits before they add, so the sum itself cannot overflow;
// INT32_MAX + 8 then stays at INT32_MAX.
int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int16_t Clamp16(int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

class TextMenu {
 public:
  explicit TextMenu(MenuRun& run) : run_(run), m_(run.data) {}

  int Run() {
    SetUp();
    for (bool first = true;; first = false) {
      run_.NextFrame();
      if (run_.TimedOut()) {
        run_.PlayCancelSound();
        return -2;
      }
      Track(first);
      // The keys start from the focus the mouse may just have set, so they have the last word in a
      // frame.
      const int moved = run_.KeyMove(focus_);
      if (moved != focus_) Focus(moved);
      if (changed_) ShowFocus();
      // Tested before the decision, so a cancel wins when both fall in one frame.
      if (Cancelled()) {
        run_.PlayCancelSound();
        return -1;
      }
      // A decision on an item that cannot be selected is ignored and the loop goes on.
      if (Decided() && run_.Selectable(focus_)) {
        run_.PlayDecisionSound(focus_);
        run_.CallExtraFunction(focus_, 2);
        return focus_;
      }
    }
  }

 private:
  // default_kind 0 reads default_value as an index, 1 as a command to look for among the
  // selectable items. With kind 1, value 7, commands 3, 7, 7 and item 1 not selectable, the answer
  // is 2. Without a match the first selectable item stands.
  int InitialFocus() const {
    int focus = run_.FirstSelectable();
    if (m_.default_kind == 0 && run_.Selectable(m_.default_value)) focus = m_.default_value;
    if (m_.default_kind == 1) {
      for (int i = 0; i < run_.Count(); ++i) {
        if (run_.Selectable(i) && m_.items[i].command == m_.default_value) return i;
      }
    }
    return focus;
  }

  void SetUp() {
    MenuRuntime& rt = run_.rt;
    base::Rect bounds = run_.Bounds();
    run_.MakeHolder();
    rt.focus_picture = new scene::PictureNode(nullptr, nullptr, graphics::kBlitSourceAlpha);
    // The position is taken as the centre here. With bounds from 0 to 200 and pos.x 320, dx is
    // 220, and ox_ becomes 212 so that the inset brings the items back to 220.
    if (m_.align == 1) {
      const int32_t dx = Clamp32(int64_t{m_.pos.x} - (int64_t{bounds.right} - bounds.left) / 2);
      const int32_t dy = Clamp32(int64_t{m_.pos.y} - (int64_t{bounds.bottom} - bounds.top) / 2);
      bounds = {Clamp32(int64_t{bounds.left} + dx), Clamp32(int64_t{bounds.top} + dy),
                Clamp32(int64_t{bounds.right} + dx), Clamp32(int64_t{bounds.bottom} + dy)};
      ox_ = Clamp32(int64_t{bounds.left} - kInset);
      oy_ = Clamp32(int64_t{bounds.top} - kInset);
    } else {
      ox_ = Clamp32(int64_t{m_.pos.x} + bounds.left);
      oy_ = Clamp32(int64_t{m_.pos.y} + bounds.top);
    }
    // Both sizes must be non-zero to count. The origin is already settled, so centring goes by the
    // items' bounds and not by this size.
    if (m_.width != 0 && m_.height != 0) {
      bounds.right = Clamp32(int64_t{bounds.left} + m_.width);
      bounds.bottom = Clamp32(int64_t{bounds.top} + m_.height);
    }
    const int32_t width = Clamp32(int64_t{bounds.right} - bounds.left);
    // Needs the holder and the origin from above, as MakeWindow adds the window to the one and
    // places it by the other.
    MakeWindow(width, Clamp32(int64_t{bounds.bottom} - bounds.top));
    rt.holder->AddChild(rt.focus_picture);

    initial_ = InitialFocus();
    for (int i = 0; i < run_.Count(); ++i) {
      const base::Rect& r = m_.items[i].rect;
      // The width is that of the whole bounds for each item, while the height is the item's own.
      rt.window->SetItemRect(i, Clamp32(int64_t{r.left} + kInset), Clamp32(int64_t{r.top} + kInset),
                             width, Clamp32(int64_t{r.bottom} - r.top));
      Print(i, i == initial_);
    }
    // Holds only until the first ShowFocus, which passes focus_ instead.
    rt.window->SetFocusItem(run_.FirstSelectable());
    tracker_.Reset();
    tracker_.Select(initial_);
  }

  void MakeWindow(int32_t width, int32_t height) {
    MenuRuntime& rt = run_.rt;
    scene::MenuFont font;
    font.size = Clamp16(m_.font_size);
    font.spacing = Clamp16(m_.pitch);
    font.focus_colour = m_.cursor_colour;
    // Released again when a font cannot be had.
    struct Release {
      void operator()(scene::SceneNode* node) const { node->Release(); }
    };
    std::unique_ptr<scene::MenuWindow, Release> window(new scene::MenuWindow(
        Clamp32(int64_t{width} + 2 * kInset), Clamp32(int64_t{height} + 2 * kInset), m_.base_colour,
        run_.Count(), m_.style, font, m_.antialias != 0));
    scene::SurfaceTextRenderer& r = *window->Renderer();
    // Both style bits are cleared first, so the menu's data alone decides them; the renderer's
    // other flags are kept.
    uint32_t flags = r.GetFlags() & ~(graphics::kTextBold | graphics::kTextShadow);
    if (m_.bold) flags |= graphics::kTextBold;
    if (m_.shadow) flags |= graphics::kTextShadow;
    r.SetFlags(flags);
    window->Frame()->Params().level = Clamp16(m_.frame_level);
    if (!m_.frame) window->Frame()->Hide();
    rt.holder->AddChild(window.get());
    window->SetPos(static_cast<float>(ox_), static_cast<float>(oy_));
    // Until here an exception would release the window through the guard.
    rt.window = window.release();
  }

  void Print(int i, bool focused) {
    const MenuItem& item = m_.items[i];
    run_.rt.window->PrintItem(&run_.runner, item.rect.left,
                              Clamp32(int64_t{item.rect.top} + m_.pitch / 2),
                              focused ? item.focus_colour : item.colour, item.text);
  }

  void Focus(int i) {
    previous_ = focus_;
    focus_ = i;
    changed_ = true;
  }

  int32_t MouseX() const { return Clamp32(int64_t{run_.Input().mouse_x} - ox_); }
  int32_t MouseY() const { return Clamp32(int64_t{run_.Input().mouse_y} - oy_); }

  void Track(bool first) {
    if (first) {
      focus_ = initial_;
      // With -1 the first ShowFocus has no item to leave.
      previous_ = -1;
      changed_ = true;
    } else {
      const std::vector<base::Rect>& rects = run_.rt.window->ItemRects();
      const int hit = tracker_.Update(rects.data(), run_.Count(), MouseX(), MouseY());
      // The tracker must report a change as well as a hit, so a mouse at rest does not undo a move
      // by the keys.
      if (hit >= 0 && tracker_.TakeChanged() && hit != focus_ && run_.Selectable(hit)) Focus(hit);
    }
    bool over = false;
    for (int i = 0; i < run_.Count() && !over; ++i) {
      const base::Rect* r = run_.rt.window->ItemRect(i);
      // Right and bottom edges are excluded, so items that touch do not share a pixel.
      over = run_.Selectable(i) && MouseX() >= r->left && MouseX() < r->right &&
             MouseY() >= r->top && MouseY() < r->bottom;
    }
    run_.ShowCursorFor(over);
  }

  void ShowFocus() {
    changed_ = false;
    if (previous_ >= 0) {
      const MenuItem& item = m_.items[previous_];
      if (item.colour != item.focus_colour) Print(previous_, false);
      run_.Leave(previous_);
    }
    if (focus_ >= 0) {
      const MenuItem& item = m_.items[focus_];
      if (item.colour != item.focus_colour) Print(focus_, true);
      run_.Enter(focus_);
    }
    if (run_.rt.window) run_.rt.window->SetFocusItem(focus_);
  }

  // Mode 1 lets the cancel and right inputs through; mode 2 adds a left press that hits no item.
  // Mode 0 allows neither.
  bool Cancelled() const {
    return (run_.Pressed(kMenuCancel | kMenuRight) && m_.cancel_mode >= 1) ||
           (run_.Pressed(kMenuLeft) && !tracker_.IsHit() && m_.cancel_mode >= 2);
  }
  bool Decided() const {
    return (run_.Pressed(kMenuLeft) && tracker_.IsHit()) || run_.Pressed(kMenuOk);
  }

  MenuRun& run_;
  MenuData& m_;
  HoverTracker tracker_;
  int32_t ox_ = 0, oy_ = 0;
  int initial_ = -1;
  int focus_ = -1;
  int previous_ = -1;
  bool changed_ = false;
};

}  // namespace

int RunTextMenu(MenuRun& run) {
  return TextMenu(run).Run();
}

}  // namespace vesqua::game
