// The message window's open and close effects: fades of the frame's level
// and wipes of its source area, one step per frame.
#include <algorithm>

#include "scene/detail/geometry.h"
#include "scene/message_window.h"
#include "script/context.h"

namespace vesqua::scene {
namespace {

constexpr int64_t kStep = 8;

void WaitFrame() {
  script::Host().WaitFrame();
}

void SetLevel(SurfacePictureNode* frame, int64_t level) {
  frame->Params().level = static_cast<int32_t>(level);
  frame->AddChangeBits(kChangeShown);
}

// The end of a fade, also when a wait throws: the level as it was, the
// page shown, the window shown (open) or hidden (close). Never waits.
struct FadeEnd {
  MessageWindow* window;
  int32_t level;
  bool open;
  ~FadeEnd() {
    SetLevel(window->Frame(), level);
    window->Renderer()->Show();
    if (open) {
      window->Show();
    } else {
      window->Hide();
    }
  }
};

// One axis of a wipe: the span of the frame's source rectangle and the
// frame's position along it.
struct WipeAxis {
  bool vertical;

  int32_t Start(const base::Rect& r) const { return vertical ? r.top : r.left; }
  int32_t Size(const base::Rect& r) const { return vertical ? r.bottom - r.top : r.right - r.left; }
  float Position(const SurfacePictureNode* frame) const {
    return vertical ? frame->Y() : frame->X();
  }
  // Shows span [lo, hi) of `area` (counted from its start) with the frame
  // `lo` past `base` along the axis.
  void Show(SurfacePictureNode* frame, const graphics::SourceArea& area, int32_t base, int32_t lo,
            int32_t hi) const {
    graphics::SourceArea a = area;
    const int32_t start = Start(area.rect);
    (vertical ? a.rect.top : a.rect.left) = start + lo;
    (vertical ? a.rect.bottom : a.rect.right) = start + std::max(lo, hi);
    frame->SetSourceArea(&a);
    const auto at = static_cast<float>(int64_t{base} + lo);
    frame->SetPos(vertical ? frame->X() : at, vertical ? at : frame->Y());
  }
};

// The end of a wipe, also when a wait throws: the frame's source area and
// position as they were, then the page shown with the window (open) or the
// window hidden (close). Never waits.
struct WipeEnd {
  MessageWindow* window;
  graphics::SourceArea area;
  float x, y;
  bool open;
  ~WipeEnd() {
    window->Frame()->SetSourceArea(&area);
    window->Frame()->SetPos(x, y);
    if (open) {
      window->Show();
      window->Renderer()->Show();
    } else {
      window->Hide();
    }
  }
};

// A wipe open from the centre line outward.
void OpenSteps(MessageWindow* w, const WipeAxis& axis, const graphics::SourceArea& area,
               int32_t size, int32_t base) {
  // The centre column: one pixel for an odd size, two for an even one. The
  // frame follows the column's left (top) edge, so the last step is at the
  // frame's own place.
  int64_t lo = size % 2 ? size / 2 : size / 2 - 1;
  int64_t hi = size / 2 + 1;
  auto show = [&] {
    lo = std::max<int64_t>(lo, 0);
    hi = std::min<int64_t>(hi, size);
    axis.Show(w->Frame(), area, base, static_cast<int32_t>(lo), static_cast<int32_t>(hi));
  };
  show();
  w->Show();
  WaitFrame();
  while (lo > 0 || hi < size) {
    lo -= kStep;
    hi += kStep;
    show();
    WaitFrame();
  }
}

// A wipe close from both edges inward.
void CloseSteps(MessageWindow* w, const WipeAxis& axis, const graphics::SourceArea& area,
                int32_t size, int32_t base) {
  axis.Show(w->Frame(), area, base, 0, size);
  WaitFrame();
  // An odd size loses its middle pixel with the last step.
  const int32_t remove = size % 2 ? size / 2 + 1 : size / 2;
  for (int32_t removed = 0; removed < remove;) {
    removed += static_cast<int32_t>(std::min<int64_t>(kStep, remove - removed));
    axis.Show(w->Frame(), area, base, removed, size - removed);
    WaitFrame();
  }
}

}  // namespace

void MessageWindow::Open() {
  if (Visible()) return;
  switch (effect_) {
    case kEffectFade: OpenFade(); break;
    case kEffectWipeHorizontal: Wipe(false, true); break;
    case kEffectWipeVertical: Wipe(true, true); break;
    default:
      Show();
      renderer_->Show();
      break;
  }
}

void MessageWindow::Close() {
  if (!Visible()) return;
  switch (effect_) {
    case kEffectFade: CloseFade(); break;
    case kEffectWipeHorizontal: Wipe(false, false); break;
    case kEffectWipeVertical: Wipe(true, false); break;
    default: Hide(); break;
  }
}

void MessageWindow::OpenFade() {
  const int32_t level = frame_->Params().level;
  FadeEnd end{this, level, true};
  if (level == 0) return;
  SetLevel(frame_, 0);
  renderer_->Hide();
  Show();
  WaitFrame();
  for (int64_t l = 0; l != level;) {
    l = std::min(l + kStep, int64_t{level});
    SetLevel(frame_, l);
    WaitFrame();
  }
}

void MessageWindow::CloseFade() {
  const int32_t level = frame_->Params().level;
  FadeEnd end{this, level, false};
  if (level == 0) return;
  renderer_->Hide();
  WaitFrame();
  for (int64_t l = level; l != 0;) {
    l = std::max(l - kStep, int64_t{0});
    SetLevel(frame_, l);
    WaitFrame();
  }
}

void MessageWindow::Wipe(bool vertical, bool open) {
  const WipeAxis axis{vertical};
  const graphics::SourceArea area = frame_->SourceArea();
  WipeEnd end{this, area, frame_->X(), frame_->Y(), open};
  renderer_->Hide();
  const int32_t size = axis.Size(area.rect);
  const int32_t base = detail::TruncateToInt32(axis.Position(frame_));
  if (open) {
    OpenSteps(this, axis, area, size, base);
  } else {
    CloseSteps(this, axis, area, size, base);
  }
}

}  // namespace vesqua::scene
