// The scrolling view of pre-wrapped chat text: a page of whole lines that
// scrolls a line at a time, "@" switching a highlight on and off.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/text_style.h"
#include "platform/glyphs.h"
#include "scene/layer.h"
#include "scene/surface_picture_node.h"

namespace vesqua::scene {

// The highlight "@" turns on: yellow (0x00BBGGRR) in bold and shadow.
inline constexpr uint32_t kHighlightColor = 0x00FFFF;
inline constexpr uint32_t kHighlightFlags = graphics::kTextBold | graphics::kTextShadow;

class ChatTextView : public Layer {
 public:
  // A transparent width x height page (blended by its own transparency) as
  // the first child; white shadowed text in its own "ＭＳ ゴシック" font of
  // `font_size`, cell width font size + `char_spacing`, line height font
  // size + `line_spacing`. `lines` (CP932, each up to its end or a NUL) is
  // read, not owned: it must outlive the view and keep its lines while the
  // view shows them; null shows none. Raises an ExceptionHandle naming the
  // value when the line height is not positive, and one naming the face
  // when no Japanese font answers for it. Nothing is drawn until Redraw.
  ChatTextView(int32_t width, int32_t height, int32_t font_size, int32_t char_spacing,
               int32_t line_spacing, const std::vector<std::string>* lines);
  ~ChatTextView() override;

  // Clears the page and draws up to VisibleLines() lines from line `top`;
  // "@" toggles the highlight (drawn as nothing), which carries from line to
  // line; the style is back as it was afterwards. A top outside the lines
  // draws nothing. The top line becomes `top` either way.
  void Redraw(int32_t top);
  // One line earlier / later: the page's pixels move by a line and the line
  // that comes in is drawn, so the page equals Redraw(TopLine()). Nothing at
  // either end, and nothing on a view lower than one line.
  void ScrollUp();
  void ScrollDown();

  SurfacePictureNode* Page() const { return page_; }
  // The text colour (0x00BBGGRR) and the rest may be changed before Redraw.
  graphics::TextStyle& Style() { return style_; }
  int32_t VisibleLines() const { return visible_lines_; }
  int32_t TopLine() const { return top_line_; }
  int32_t LineCount() const { return line_count_; }
  int32_t LineHeight() const { return style_.line_height; }

 private:
  // Draws line `index` at cursor y = `y`, starting in the highlight when
  // `highlight` is set; the style ends as it began.
  void DrawLine(int32_t index, int32_t y, bool highlight);
  // Whether the highlight is on at the start of line `index` when the page
  // starts at line `top` (toggles of the lines between, by their parity).
  bool HighlightAt(int32_t top, int32_t index) const;
  bool TogglesOdd(int32_t index) const { return HighlightAt(index, index + 1); }
  void ClearRows(int32_t top, int32_t bottom);

  SurfacePictureNode* page_ = nullptr;  // a child: released with the layer
  const std::vector<std::string>* lines_;
  std::unique_ptr<platform::Font> font_;
  graphics::TextStyle style_;
  int32_t visible_lines_ = 0;
  int32_t top_line_ = 0;
  int32_t line_count_ = 0;
  // Parity of the "@" toggles before each line: entry i covers lines 0 to
  // i - 1 (line_count_ + 1 entries).
  std::vector<uint8_t> parity_before_;
};

}  // namespace vesqua::scene
