// The chat text view: whole-page redraw, and scrolling by moving the page's
// pixels and drawing the one line that comes in.
#include "scene/chat_text_view.h"

#include <algorithm>
#include <climits>

#include "base/exception_handle.h"
#include "base/utility.h"
#include "graphics/font.h"
#include "graphics/surface32.h"
#include "scene/detail/geometry.h"
#include "scene/scene_context.h"

namespace vesqua::scene {
namespace {

constexpr uint32_t kPageBlitFlags = graphics::kBlitSourceAlpha;

// The renderers' SetFont description ("ＭＳ ゴシック", Shift-JIS, greyscale)
// at the view's size.
platform::LogFont ViewFont(int32_t size) {
  platform::LogFont d = SceneContext::SetFontDescription();
  d.height = size;
  return d;
}

// The line height, refused before anything is made when it cannot space
// lines (it divides the page height).
int32_t CheckedLineHeight(int32_t font_size, int32_t line_spacing) {
  const int64_t h = int64_t{font_size} + line_spacing;
  if (h <= 0) {
    VESQUA_THROW("ChatTextView: line height %lld (font %d + spacing %d) is not positive",
                 static_cast<long long>(h), font_size, line_spacing);
  }
  return detail::ClampToInt32(h);
}

// Calls `on` for each character of a line up to its end or a NUL; a lead
// byte just before the end ends the line.
template <typename F>
void ForEachChar(const std::string& line, F on) {
  const auto* p = reinterpret_cast<const unsigned char*>(line.c_str());
  const auto* end = p + line.size();
  while (p < end && *p) {
    if (base::IsSjisLeadByte(*p)) {
      if (p + 1 >= end || !p[1]) return;
      on(uint32_t{p[0]} << 8 | p[1]);
      p += 2;
    } else {
      on(uint32_t{*p});
      ++p;
    }
  }
}

bool TogglesParity(const std::string& line) {
  bool odd = false;
  ForEachChar(line, [&](uint32_t code) { odd ^= code == '@'; });
  return odd;
}

}  // namespace

ChatTextView::ChatTextView(int32_t width, int32_t height, int32_t font_size, int32_t char_spacing,
                           int32_t line_spacing, const std::vector<std::string>* lines)
    : lines_(lines) {
  const int32_t line_height = CheckedLineHeight(font_size, line_spacing);
  font_ = graphics::CreateFontIndirect(ViewFont(font_size));
  style_.default_font = font_.get();
  style_.text_area = {0, 0, std::max(width, 0), std::max(height, 0)};
  style_.text_color = 0xFFFFFF;
  style_.flags = graphics::kTextShadow;
  style_.cell_width = detail::ClampToInt32(int64_t{font_size} + char_spacing);
  style_.line_height = line_height;
  visible_lines_ = std::max(height, 0) / line_height;
  line_count_ = lines ? static_cast<int32_t>(std::min<size_t>(lines->size(), INT32_MAX)) : 0;
  parity_before_.assign(1, 0);
  for (int32_t i = 0; i < line_count_; ++i) {
    parity_before_.push_back(parity_before_.back() ^ TogglesParity((*lines)[i]));
  }
  page_ = new SurfacePictureNode(width, height, kPageBlitFlags);
  AddChild(page_);
}

ChatTextView::~ChatTextView() = default;

bool ChatTextView::HighlightAt(int32_t top, int32_t index) const {
  return parity_before_[index] != parity_before_[top];
}

void ChatTextView::ClearRows(int32_t top, int32_t bottom) {
  const base::Rect strip{0, top, style_.text_area.right, bottom};
  page_->OwnSurface()->Fill(&strip, 0, 0);
}

void ChatTextView::DrawLine(int32_t index, int32_t y, bool highlight) {
  const uint32_t color = style_.text_color;
  const uint32_t flags = style_.flags;
  auto set_highlight = [&](bool on) {
    style_.text_color = on ? kHighlightColor : color;
    style_.flags = on ? kHighlightFlags : flags;
  };
  set_highlight(highlight);
  style_.cursor_x = 0;
  style_.cursor_y = y;
  graphics::Surface32* surface = page_->OwnSurface();
  ForEachChar((*lines_)[index], [&](uint32_t code) {
    if (code == '@') {
      highlight = !highlight;
      set_highlight(highlight);
    } else {
      surface->DrawChar(&style_, code);
    }
  });
  set_highlight(false);
}

void ChatTextView::Redraw(int32_t top) {
  page_->OwnSurface()->Fill(nullptr, 0, 0);
  top_line_ = top;
  if (top < 0 || top >= line_count_) return;
  const int32_t last = std::min<int64_t>(int64_t{top} + visible_lines_, line_count_);
  for (int32_t i = top; i < last; ++i) {
    DrawLine(i, (i - top) * style_.line_height, HighlightAt(top, i));
  }
}

void ChatTextView::ScrollUp() {
  if (visible_lines_ <= 0 || top_line_ <= 0 || top_line_ > line_count_) return;
  const int32_t top = top_line_ - 1;
  // A line that flips the highlight changes every line below it.
  if (TogglesOdd(top)) return Redraw(top);
  graphics::Surface32* surface = page_->OwnSurface();
  const int32_t lh = style_.line_height;
  if (graphics::DeviceContext* dc = surface->GetDC()) {
    dc->ScrollDC(0, lh, nullptr, nullptr);
    surface->ReleaseDC();
  }
  ClearRows(0, lh);
  // The last line moved below the page's whole lines: what Redraw leaves
  // blank there.
  ClearRows(visible_lines_ * lh, style_.text_area.bottom);
  top_line_ = top;
  DrawLine(top, 0, false);
  page_->AddChangeBits(kChangeShown);
}

void ChatTextView::ScrollDown() {
  if (visible_lines_ <= 0 || top_line_ < 0) return;
  if (int64_t{top_line_} + visible_lines_ >= line_count_) return;
  const int32_t top = top_line_ + 1;
  if (TogglesOdd(top_line_)) return Redraw(top);
  graphics::Surface32* surface = page_->OwnSurface();
  const int32_t lh = style_.line_height;
  const int32_t height = style_.text_area.bottom;
  if (graphics::DeviceContext* dc = surface->GetDC()) {
    dc->ScrollDC(0, -lh, nullptr, nullptr);
    surface->ReleaseDC();
  }
  ClearRows(height - lh, height);
  top_line_ = top;
  const int32_t index = top + visible_lines_ - 1;
  DrawLine(index, (visible_lines_ - 1) * lh, HighlightAt(top, index));
  page_->AddChangeBits(kChangeShown);
}

}  // namespace vesqua::scene
