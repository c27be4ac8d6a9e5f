// The menu window: a framed list of text items with a focus bar over the
// focused item.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/rect.h"
#include "scene/layer.h"
#include "scene/surface_picture_node.h"
#include "scene/surface_text_renderer.h"

namespace vesqua::script {
class ScriptCommand;
}

namespace vesqua::scene {

// The item text's font and the focus bar's colour.
struct MenuFont {
  int16_t size = 16;
  int16_t spacing = 0;               // between items: an item is size + spacing high
  uint32_t focus_colour = 0xFFFFFF;  // 0xRRGGBB
};

// Its children: the frame, the focus bar and the renderer's page, both at
// (8, 8). Sizes that leave nothing (a window narrower than 16, a bar no
// higher than 0) give pictures that draw nothing. Made with new and owned
// by the tree like every node; main thread only.
class MenuWindow : public Layer {
 public:
  // The frame is width x height, opaque in `base_colour` (0xRRGGBB), with the
  // corners of `style` (1 or 2) cut from the skin sheet, blended by its own
  // transparency at level 128. The focus bar is (width - 16) x (size +
  // spacing) in the focus colour, blended at level 128 and hidden. The page
  // is (width - 16) x (height - 16) with the font of `font` ("ＭＳ 明朝"
  // antialiased, else the renderer's default face). `item_count` item
  // rectangles start empty. Raises an ExceptionHandle when a font cannot be
  // had.
  MenuWindow(int32_t width, int32_t height, uint32_t base_colour, int32_t item_count, int32_t style,
             const MenuFont& font, bool antialiased);

  // Item i = (x, y, x + width, y + height), relative to the window; nothing
  // for an index outside the items.
  void SetItemRect(int32_t i, int32_t x, int32_t y, int32_t width, int32_t height);
  // Item i's rectangle; null outside the items.
  const base::Rect* ItemRect(int32_t i) const;
  const std::vector<base::Rect>& ItemRects() const { return items_; }
  int32_t ItemCount() const { return static_cast<int32_t>(items_.size()); }
  // -1 hides the focus bar; an item moves it to the item's top-left corner
  // and shows it; any other index changes nothing.
  void SetFocusItem(int32_t i);
  // Prints `text` (markup, CP932) at (x, y) of the page in `colour`
  // (0xRRGGBB), without delay; events go to `record`'s interpreter.
  void PrintItem(script::ScriptCommand* record, int32_t x, int32_t y, uint32_t colour,
                 std::string_view text);

  SurfacePictureNode* Frame() const { return frame_; }
  SurfacePictureNode* FocusBar() const { return focus_bar_; }
  SurfaceTextRenderer* Renderer() const { return renderer_; }

 private:
  SurfacePictureNode* frame_;
  SurfacePictureNode* focus_bar_;
  SurfaceTextRenderer* renderer_ = nullptr;  // its page is a child and owns it
  std::vector<base::Rect> items_;
};

}  // namespace vesqua::scene
