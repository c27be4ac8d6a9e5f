// The text renderer over a page of its own: a transparent 32-bit picture
// node that the window adds under itself.
#pragma once

#include <cstdint>
#include <memory>

#include "base/ref.h"
#include "graphics/text_style.h"
#include "platform/glyphs.h"
#include "scene/gdi_font.h"
#include "scene/surface_picture_node.h"
#include "scene/text_renderer.h"

namespace vesqua::scene {

class TextPage;

// One lifetime for renderer and page: the page owns the renderer, so a
// window's teardown that releases the page frees the renderer and its
// fonts; deleting the renderer releases its page (taking it out of its
// parent).
class SurfaceTextRenderer final : public TextRenderer {
 public:
  // A renderer whose page is width x height, transparent, at (0, 0), with
  // blit flags 0x10000 (blended by its own transparency), not yet in any
  // parent. The style: text area (0, 0, width, height), flags bold and
  // shadow, the context's default font, no override font and no GdiFont.
  // Raises an ExceptionHandle when the default font cannot be had.
  static SurfaceTextRenderer* Create(int32_t width, int32_t height);
  ~SurfaceTextRenderer() override;

  // The page node: add it under the window and place it there.
  SurfacePictureNode* Page() const;
  graphics::Surface32* PageSurface() const;
  graphics::TextStyle& Style() { return style_; }
  // The oversampling font SetFont made; null before.
  GdiFont* Font() const { return gdi_font_.get(); }

  void Clear(uint32_t color) override;
  void SetCursor(int32_t x, int32_t y) override;
  int32_t NewLine() override;
  Point GetCursor() override;
  FontMetrics GetFontMetrics() override;
  uint32_t GetColour() override { return style_.text_color; }
  uint32_t GetOutlineColour() override { return style_.outline_color; }
  uint32_t GetShadowColour() override { return style_.shadow_color; }
  void SetColour(uint32_t color) override { style_.text_color = color; }
  void SetOutlineColour(uint32_t color) override { style_.outline_color = color; }
  void SetShadowColour(uint32_t color) override { style_.shadow_color = color; }
  void SetFont(int32_t size, int32_t spacing, const char* face) override;
  int32_t GetEventFlag() override { return style_.event_flag; }
  int32_t Width() override;
  int32_t Height() override;
  void Hide() override;
  void Show() override;
  // The same defaults as the interface's.
  void RenderOps(script::ScriptCommand* record, uint32_t color, uint32_t delay, const TextOp* ops,
                 CharCallback callback = nullptr, intptr_t argument = 0) override;
  void ExecuteOps(script::ScriptCommand* record, const TextOp* ops) override;
  uint32_t WaitClick(int icon, int voice_channel) override;
  void SetFlags(uint32_t flags) override { style_.flags = flags; }
  uint32_t GetFlags() override { return style_.flags; }

 private:
  friend class TextPage;
  explicit SurfaceTextRenderer(TextPage* page);
  void DrawOp(uint32_t code);
  void SetStyleFlag(uint32_t flag, uint32_t on) {
    style_.flags = on ? style_.flags | flag : style_.flags & ~flag;
  }
  void Pause(script::ScriptCommand* record, uint32_t n);

  TextPage* page_;  // owns this renderer; null once the page is going
  graphics::TextStyle style_;
  std::unique_ptr<platform::Font> override_font_;
  base::Ref<GdiFont> gdi_font_;
};

}  // namespace vesqua::scene
