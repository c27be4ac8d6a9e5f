// The menu window: frame, focus bar, item rectangles and item text.
#include "scene/menu_window.h"

#include <algorithm>
#include <climits>

#include "graphics/blit_params.h"
#include "scene/detail/geometry.h"
#include "scene/window_frame.h"

namespace vesqua::scene {
namespace {

constexpr int32_t kInset = 8;
constexpr int32_t kLevel = 128;

int32_t Less(int64_t size, int64_t minus) {
  // The clamp turns a window too small for its margins into an empty picture: width 10 less 16
  // gives 0, not -6.
  return static_cast<int32_t>(std::clamp<int64_t>(size - minus, 0, INT32_MAX));
}

SurfacePictureNode* MakeFrame(int32_t width, int32_t height, uint32_t base_colour, int32_t style) {
  auto* frame = new SurfacePictureNode(width, height, kFrameBlitFlags);
  frame->Params().level = kLevel;
  frame->OwnSurface()->Fill(nullptr, base_colour, 255);
  CutFrameCorners(frame->OwnSurface(), style);
  frame->AddChangeBits(kChangeShown);
  return frame;
}

SurfacePictureNode* MakeFocusBar(int32_t width, const MenuFont& font) {
  auto* bar = new SurfacePictureNode(
      Less(width, 2 * kInset), Less(int64_t{font.size} + font.spacing, 0), graphics::kBlitBlend);
  bar->Params().level = kLevel;
  bar->SetPos(static_cast<float>(kInset), static_cast<float>(kInset));
  bar->OwnSurface()->Fill(nullptr, font.focus_colour, 255);
  bar->Hide();
  return bar;
}

}  // namespace

MenuWindow::MenuWindow(int32_t width, int32_t height, uint32_t base_colour, int32_t item_count,
                       int32_t style, const MenuFont& font, bool antialiased)
    : frame_(MakeFrame(width, height, base_colour, style)), focus_bar_(MakeFocusBar(width, font)) {
  AddChild(frame_);
  AddChild(focus_bar_);
  renderer_ = SurfaceTextRenderer::Create(Less(width, 2 * kInset), Less(height, 2 * kInset));
  AddChild(renderer_->Page());
  renderer_->Page()->SetPos(static_cast<float>(kInset), static_cast<float>(kInset));
  if (antialiased) renderer_->SetFlags(renderer_->GetFlags() | graphics::kTextAntialiased);
  renderer_->SetFont(font.size, font.spacing, antialiased ? "ＭＳ 明朝" : nullptr);
  // A negative count becomes 0 here, as the cast to size_t would turn it into a huge size.
  items_.resize(static_cast<size_t>(std::max(item_count, 0)));
}

void MenuWindow::SetItemRect(int32_t i, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (i < 0 || i >= ItemCount()) return;
  // The far edges are summed in 64 bits and then clamped, so x 2147483000 with width 1000 ends at
  // 2147483647 instead of overflowing.
  items_[i] = {x, y, detail::ClampToInt32(int64_t{x} + width),
               detail::ClampToInt32(int64_t{y} + height)};
}

const base::Rect* MenuWindow::ItemRect(int32_t i) const {
  return i >= 0 && i < ItemCount() ? &items_[i] : nullptr;
}

void MenuWindow::SetFocusItem(int32_t i) {
  // -1 has to be caught before ItemRect, which answers null for it as for other indices outside
  // the items, and null leaves the bar as it is.
  if (i == -1) {
    focus_bar_->Hide();
    return;
  }
  const base::Rect* item = ItemRect(i);
  if (!item) return;
  // Only the position is copied: the bar keeps its own size and does not follow a later
  // SetItemRect until the item is focused again.
  focus_bar_->SetPos(static_cast<float>(item->left), static_cast<float>(item->top));
  focus_bar_->Show();
}

void MenuWindow::PrintItem(script::ScriptCommand* record, int32_t x, int32_t y, uint32_t colour,
                           std::string_view text) {
  // The cursor counts from the page, which stands at (8, 8), while item rectangles count from the
  // window: text at (0, 16) lies at (8, 24) in item terms.
  renderer_->SetCursor(x, y);
  renderer_->Print(record, colour, 0, text);
}

}  // namespace vesqua::scene
